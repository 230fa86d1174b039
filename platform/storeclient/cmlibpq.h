#pragma once
// The few libpq functions the store library calls itself. It does not link libpq: on a PostgreSQL
// store Qt's driver has loaded it with the connection, and with it libpq's own dependencies
// (Kerberos, LDAP, TLS …), which were a good part of opening a console on an SQLite store.
#include <libpq-fe.h>

class QSqlDatabase;

namespace ZConfigStore {

struct CMLibPq {
    decltype(&PQencryptPasswordConn) encryptPassword = nullptr;
    decltype(&PQfreemem) freemem = nullptr;
    decltype(&PQpass) pass = nullptr;

    // Null members where libpq cannot be loaded.
    static const CMLibPq& Get();
    // The libpq connection behind a Qt PostgreSQL connection, or null.
    static PGconn* Connection(const QSqlDatabase& db);
};

} // namespace ZConfigStore
