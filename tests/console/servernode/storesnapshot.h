#pragma once
// Every row of every table of a store, by table and key, as the store's owner reads it: what a step
// wrote is the difference of two copies (cells changed, rows added, rows removed), and a copy can be
// written back, so that the next step starts from the same rows.
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <set>
#include <memory>
#include <vector>

namespace ZConfigStore {
class CMSession;
}

// The tables of the store and their columns, read once.
struct StoreShape {
    struct Table {
        QStringList columns;
        // The primary key's columns (every column where the table has none).
        std::vector<int> key;
        // Columns that may hold NULL and are neither key nor reference to another table.
        std::vector<int> nullable;
        // Columns the database works out itself: never written.
        std::set<int> generated;
    };
    std::map<QString, Table> tables;

    // Every table but those left out.
    static StoreShape Read(ZConfigStore::CMSession& session, const QSet<QString>& leaveOut);
};

struct StoreSnapshot {
    // Per table: rows by the text of their key.
    std::map<QString, std::map<QString, QVariantList>> rows;
    // Tables whose read failed, with the store's text: their rows are not known.
    QStringList unread;

    // The table's rows, or none.
    const std::map<QString, QVariantList>& RowsOf(const QString& table) const;

    static StoreSnapshot Take(ZConfigStore::CMSession& session, const StoreShape& shape);
};

// One difference between two copies: a cell (`column` set), or a row added or removed.
struct StoreChange {
    enum Kind { Cell, Added, Removed };
    Kind kind;
    QString table;
    QString key;
    QString column;
    QString before;
    QString after;
    // "table.column", "table: row key added" / "... removed".
    QString Text() const;
};

std::vector<StoreChange> DiffStores(const StoreShape& shape, const StoreSnapshot& before, const StoreSnapshot& after);
// The texts (with before and after) of the changes that `may` does not name: "-table" rows removed,
// "+table" rows added, "table.column" cells.
QStringList ChangesNotIn(const std::vector<StoreChange>& changes, const QStringList& may);
// Writes `to` back where `now` differs from it; what could not be written back, as texts.
QStringList RestoreStore(ZConfigStore::CMSession& session, const StoreShape& shape, const StoreSnapshot& to, const StoreSnapshot& now);
// Sets each nullable column of the rows that `changes` added or changed to NULL, one statement a
// column, where the table takes it, but those of `keep` ("table.column"); the columns set, as "table.column".
QStringList NullRows(ZConfigStore::CMSession& session, const StoreShape& shape, const StoreSnapshot& now,
                     const std::vector<StoreChange>& changes, const QStringList& keep = {});
