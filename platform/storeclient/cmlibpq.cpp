#include "platform/storeclient/cmlibpq.h"
#include <dlfcn.h>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

namespace ZConfigStore {

const CMLibPq& CMLibPq::Get()
{
    static const CMLibPq pq = [] {
        CMLibPq f;
        if (void* library = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL)) {
            f.encryptPassword = reinterpret_cast<decltype(f.encryptPassword)>(dlsym(library, "PQencryptPasswordConn"));
            f.freemem = reinterpret_cast<decltype(f.freemem)>(dlsym(library, "PQfreemem"));
            f.pass = reinterpret_cast<decltype(f.pass)>(dlsym(library, "PQpass"));
        }
        return f;
    }();
    return pq;
}

PGconn* CMLibPq::Connection(const QSqlDatabase& db)
{
    if (!db.driver()) return nullptr;
    const QVariant handle = db.driver()->handle();
    const char* type = handle.typeName();
    if (!handle.isValid() || !type || (qstrcmp(type, "PGconn*") != 0 && qstrcmp(type, "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

} // namespace ZConfigStore
