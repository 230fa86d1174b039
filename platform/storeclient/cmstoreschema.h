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
