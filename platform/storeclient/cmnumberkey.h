#pragma once
// A dialled number's key: what keeps it unique is the number as the telephone system dials it, so
// "201 ", "201" with a no-break space or a tab, and full-width "２０１" are all 201 (Unicode NFKC,
// white space trimmed at both ends, upper case as before). The store computes it in SQL as
// quadrel_number_key(text): on PostgreSQL a function of the schema (version 33), on SQLite one this
// library adds to each connection it opens, so a writer without it cannot write numbers at all.
#include <QString>

class QSqlDatabase;

namespace ZConfigStore {

class CMNumberKey {
public:
    static constexpr const char* Function = "quadrel_number_key";
    static QString Of(const QString& number);
    // Adds the SQL function to an SQLite connection; false where it cannot (nothing to do elsewhere).
    static bool AddTo(const QSqlDatabase& db);
    // The white space trimmed after NFKC, as a PostgreSQL literal (U&'...'); asciiOnly leaves out
    // what a database of another encoding than UTF-8 cannot hold.
    static QString TrimmedCharactersSql(bool asciiOnly);
};

} // namespace ZConfigStore
