#pragma once
// The store's schema and its migrations. Each migration moves the schema one version up and runs
// in one transaction; a store of a newer version than this library knows is never touched.
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

namespace ZConfigStore {

class CMStoreSchema {
public:
    enum Dialect { SQLite, PostgreSQL };
    // The highest key a store gives (the console holds keys in 32 bits), and what an addition past
    // it is told; SQLite's refusal names the table after the mark.
    static constexpr qint64 MaxKey = 2147483647;
    static constexpr const char* NumberingUsedUpMark = "quadrel numbering used up: ";
    static QString NumberingUsedUpText(const QString& table);
    static int CurrentVersion();
    // 0 for an empty database.
    static int Version(QSqlDatabase& db);
    // Runs the missing migrations; throws CMException ("SchemaVersionException") for a newer store.
    // Returns the number of migrations run. The key (the store's key file) seals secrets that an
    // earlier version kept in clear; a migration that needs it refuses without it.
    // upTo stops at that version (0: the current one), for stores of an earlier version in tests.
    static int Upgrade(QSqlDatabase& db, Dialect dialect, const QByteArray& key = QByteArray(), int upTo = 0);
    // Throws unless the store's schema is the current one.
    static void Check(QSqlDatabase& db);
    // A description of tables and columns, to compare schemas.
    static QString Describe(QSqlDatabase& db, Dialect dialect);
};

} // namespace ZConfigStore
