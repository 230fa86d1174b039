#pragma once
// The store's schema and its migrations. Each migration moves the schema one version up and runs
// in one transaction; a store of a newer version than this library knows is never touched.
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

namespace ZConfigStore {

class CMStoreSchema {
public:
    enum Dialect { SQLite, PostgreSQL };
    // The highest key a store gives (the console holds keys in 32 bits), and what an addition past
    // it is told; SQLite's refusal names the table after the mark.
    static constexpr qint64 MaxKey = 2147483647;
    static constexpr const char* NumberingUsedUpMark = "quadrel numbering used up: ";
    // fileOwner: the account owning an SQLite store's file, who answers for it; empty for a shared store.
    // boundInUse: a record holds MaxKey itself, so setting the numbering back alone frees nothing.
    static QString NumberingUsedUpText(const QString& table, const QString& fileOwner = QString(), bool boundInUse = false);
    // What the console calls a table's records ("trunk groups").
    static QString TableInWords(const QString& table);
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
    // For tests that cut an upgrade short: called with each statement an upgrade step sends, before
    // it is sent and (after = true) once it went through; a throw stands for the cut.
    using StatementHook = std::function<void(const QString& statement, bool after)>;
    static void SetStatementHook(StatementHook hook);
    // Tells the hook of a statement of the shared store's set-up step, which runs outside Upgrade.
    static void PassToHook(const QString& statement, bool after);
    // The columns that name a user's row by its key without a foreign key and are cleared when the
    // user goes (schema version 27): table, column, the parent table, and which rows of the table
    // name the parent (a condition on the table's own columns).
    struct ClearedKey {
        QString table, column, parent, condition;
    };
    static std::vector<ClearedKey> ClearedKeys();
    // The columns (table, column) of a shared store that the store computes itself: no
    // administrator's role writes them.
    static std::vector<std::pair<QString, QString>> ComputedColumns();
    // The advisory lock that one upgrader of a shared store holds for each step, so a second waits.
    static constexpr int UpgradeLock = 7004;
    // The owner's quadrel_lock_stamped(class, key): takes one of the store's advisory locks for the
    // transaction and marks it in "quadrel_lock_stamps" (schema version 34), so that a holder whose
    // snapshot misses an earlier holder's commit is refused as a concurrent change. `path`: the
    // function's fixed search path clause.
    static QString LockStampedFunction(const QString& path);
};

} // namespace ZConfigStore
