#pragma once
// What the store keeps as one record: a row and every row that belongs to it, read from the
// database's own foreign keys. A reference that removes its rows with their parent (ON DELETE
// CASCADE), or that is part of the row's own key, makes the row belong to the parent. Each record's
// row carries a version (RecordColumn) that triggers change on every insert, update and delete of
// it or of a row that belongs to it, whoever writes it.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>
#include "platform/storeclient/cmstoreschema.h"

namespace ZConfigStore {

class CMStoreRecords {
public:
    static constexpr const char* VersionColumn = "RecordVersion";
    // On PostgreSQL a removal that holds a record's row first takes this advisory lock of the
    // record (class, hashtext("table:key")) for its transaction: a writer of a row below the record
    // that finds the record's row held by a removal is refused rather than waiting for it while
    // holding a row the removal will take.
    static constexpr int RemovalLockClass = 0x514D;

    struct Reference {
        QString table;
        QStringList columns;
        QString parent;
        QStringList parentColumns;
        QString onDelete;   // "CASCADE", "SET NULL", "NO ACTION", ...
        bool nullable = true;
        bool inKey = false; // its columns are part of the row's primary key
    };
    struct Model {
        QStringList tables;          // every table of the store
        QStringList records;         // the tables whose rows are records' rows
        QStringList versioned;       // the tables that carry a version
        std::vector<Reference> references;
        std::vector<Reference> ownership;  // the references that make a row belong to its parent
        QStringList PrimaryKey(const QString& table) const;
        std::vector<std::pair<QString, QStringList>> keys;
    };

    // References that cross from one record to another with a cascade or by clearing: they do not
    // make the row belong to the parent. Until the store stops cascading across records these are
    // named here.
    static bool CrossesRecords(const Reference& r);
    // Whether the rows of a table are rows of a record the console writes: the administrators add
    // and change or remove them (CMZTableCatalog::Rules). The change log, the schema's version and
    // the server's own lists (calls, devices, reports, mailboxes, features, ...) are not.
    static bool IsRecordTable(const QString& table);

    static Model Read(QSqlDatabase& db, CMStoreSchema::Dialect dialect);
    // Adds the version column to the tables that carry one (the schema step that brings it).
    static void AddVersionColumns(QSqlDatabase& db, CMStoreSchema::Dialect dialect);
    // Makes every version trigger anew from the foreign keys: after every upgrade that ran a step
    // (an SQLite table rebuilt loses its triggers). Inside the caller's transaction.
    static void ApplyTriggers(QSqlDatabase& db, CMStoreSchema::Dialect dialect);
    // The schema version that brought record versions.
    static constexpr int SchemaVersion = 35;
};

} // namespace ZConfigStore
