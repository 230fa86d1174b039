/*
 * Loads libpq at run time, collects the needed functions in one table and digs the raw connection
 * out of a Qt database. Callers combine the two: functions from Get(), the handle they work on
 * from Connection().
 */
#include "platform/storeclient/cmlibpq.h"
#include <dlfcn.h>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

namespace ZConfigStore {

const CMLibPq& CMLibPq::Get()
{
    // Filled once, on first use, and kept for the life of the process, so a failed load is not
    // tried again.
    static const CMLibPq pq = [] {
        CMLibPq f;
        // The library is never unloaded, which keeps the pointers valid. dlsym gives null for a
        // name the library lacks, so single members can be null even when loading succeeded.
        if (void* library = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL)) {
            f.encryptPassword = reinterpret_cast<decltype(f.encryptPassword)>(dlsym(library, "PQencryptPasswordConn"));
            f.freemem = reinterpret_cast<decltype(f.freemem)>(dlsym(library, "PQfreemem"));
            f.pass = reinterpret_cast<decltype(f.pass)>(dlsym(library, "PQpass"));
            f.sendQueryParams = reinterpret_cast<decltype(f.sendQueryParams)>(dlsym(library, "PQsendQueryParams"));
            f.getResult = reinterpret_cast<decltype(f.getResult)>(dlsym(library, "PQgetResult"));
            f.resultStatus = reinterpret_cast<decltype(f.resultStatus)>(dlsym(library, "PQresultStatus"));
            f.resultErrorField = reinterpret_cast<decltype(f.resultErrorField)>(dlsym(library, "PQresultErrorField"));
            f.resultErrorMessage = reinterpret_cast<decltype(f.resultErrorMessage)>(dlsym(library, "PQresultErrorMessage"));
            f.ntuples = reinterpret_cast<decltype(f.ntuples)>(dlsym(library, "PQntuples"));
            f.getvalue = reinterpret_cast<decltype(f.getvalue)>(dlsym(library, "PQgetvalue"));
            f.cmdTuples = reinterpret_cast<decltype(f.cmdTuples)>(dlsym(library, "PQcmdTuples"));
            f.clear = reinterpret_cast<decltype(f.clear)>(dlsym(library, "PQclear"));
            f.status = reinterpret_cast<decltype(f.status)>(dlsym(library, "PQstatus"));
            f.errorMessage = reinterpret_cast<decltype(f.errorMessage)>(dlsym(library, "PQerrorMessage"));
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
    // The cast below is valid only for a variant holding this pointer type, hence the check by
    // name, in both spellings. Other drivers' handles end here with null.
    if (!handle.isValid() || !type || (qstrcmp(type, "PGconn*") != 0 && qstrcmp(type, "pg_conn*") != 0))
        return nullptr;
    // constData() points at the stored pointer, so one more step reaches the connection, which
    // still belongs to the driver.
    return *static_cast<PGconn* const*>(handle.constData());
}

} // namespace ZConfigStore
