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
    // A statement with binary parameters (bulk writes), sent while the caller prepares the next,
    // and its result.
    decltype(&PQsendQueryParams) sendQueryParams = nullptr;
    decltype(&PQgetResult) getResult = nullptr;
    decltype(&PQresultStatus) resultStatus = nullptr;
    decltype(&PQresultErrorField) resultErrorField = nullptr;
    decltype(&PQresultErrorMessage) resultErrorMessage = nullptr;
    decltype(&PQntuples) ntuples = nullptr;
    decltype(&PQgetvalue) getvalue = nullptr;
    decltype(&PQcmdTuples) cmdTuples = nullptr;
    decltype(&PQclear) clear = nullptr;
    decltype(&PQstatus) status = nullptr;
    decltype(&PQerrorMessage) errorMessage = nullptr;

    // Null members where libpq cannot be loaded.
    static const CMLibPq& Get();
    // The libpq connection behind a Qt PostgreSQL connection, or null.
    static PGconn* Connection(const QSqlDatabase& db);
};

} // namespace ZConfigStore
