/*
 * Records a store's tables as plain values, so that two moments can be compared row by row and the
 * earlier one put back. A StoreShape is read from the database's own catalogue first; its column
 * order is the order of the values in a snapshot's rows, and its key, nullable and generated lists
 * hold positions in it. Snapshots taken with that shape are compared by DiffStores, matching rows
 * by the text of their key, and RestoreStore turns the differences back into statements. Use one
 * shape for both snapshots and for the calls that follow, since positions and table names are
 * looked up in it unchecked.
 */
#include "platform/storeclient/cmstorerecords.h"
#include "storesnapshot.h"

#include "platform/storeclient/cmsession.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>

namespace {

using ZConfigStore::CMSession;

// Doubles embedded quotes as SQL identifiers require, so a"b becomes "a""b". Names need this
// because a bind can stand only for a value; the quotes also keep PostgreSQL from folding
// mixed-case names to lower case.
QString Quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

bool IsSQLite(CMSession& session)
{
    return session.Dialect() == ZConfigStore::CMStoreSchema::SQLite;
}

// One column of a query's result as text. A failed query gives the same empty list as one without
// rows, so callers cannot tell the two apart.
QStringList Column(CMSession& session, const QString& sql, const QVariantList& binds = {}, int column = 0)
{
    QSqlQuery q(session.Db());
    q.prepare(sql);
    for (const QVariant& b : binds) q.addBindValue(b);
    QStringList out;
    if (!q.exec()) return out;
    while (q.next()) out << q.value(column).toString();
    return out;
}

// A value as the comparison sees it: NULL apart from every text, bytes by their content.
QString ValueText(const QVariant& v)
{
    // Text is put in quotes further down, so a cell holding the word NULL reads 'NULL' and differs
    // from a real null.
    if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = v.toByteArray();
        // The size and the first 12 hex digits of the MD5 keep messages short while a changed file
        // of equal length still shows as a difference.
        return QStringLiteral("%1 bytes %2").arg(bytes.size()).arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(12)));
    }
    return u'\'' + v.toString() + u'\'';
}

// The text that identifies a row in a snapshot's map: the key's values in column order, such as
// '7','en' for a key of two columns. It goes through ValueText, so a null key value is distinct
// from an empty one.
QString KeyText(const StoreShape::Table& t, const QVariantList& row)
{
    QStringList parts;
    for (int k : t.key) parts << ValueText(row.value(k));
    return parts.join(u',');
}

// "WHERE" over the key's columns, with its binds.
QString KeyWhere(const StoreShape::Table& t, const QVariantList& row, QVariantList* binds)
{
    QStringList parts;
    for (int k : t.key) {
        const QVariant& v = row.value(k);
        // In SQL a comparison with = ? bound to null is never true, so the row would not be found;
        // the null is written into the condition and takes no bind.
        if (v.isNull()) {
            parts << Quoted(t.columns[k]) + QStringLiteral(" IS NULL");
        } else {
            // Binds are appended, not replaced: an UPDATE has already put its SET values in the
            // list, and positional marks are filled from left to right.
            parts << Quoted(t.columns[k]) + QStringLiteral(" = ?");
            *binds << v;
        }
    }
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// Runs one statement and reports failure instead of throwing, so callers can go on or try again.
// The error text is written only on failure.
bool Run(CMSession& session, const QString& sql, const QVariantList& binds, QString* error = nullptr)
{
    QSqlQuery q(session.Db());
    if (!q.prepare(sql)) {
        if (error) *error = q.lastError().text();
        return false;
    }
    for (const QVariant& b : binds) q.addBindValue(b);
    const bool ran = q.exec();
    if (!ran && error) *error = q.lastError().text();
    return ran;
}

} // namespace

// Builds the description of each table from the catalogue. The two branches fill the same sets of
// names, which the loop at the end turns into positions.
StoreShape StoreShape::Read(CMSession& session, const QSet<QString>& leaveOut)
{
    StoreShape shape;
    const bool lite = IsSQLite(session);
    const QStringList names = lite ? Column(session, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))
                                   : Column(session, QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                                                    "current_schema() AND table_type = 'BASE TABLE'"));
    for (const QString& name : names) {
        // The store's own bookkeeping (the marks its locks leave) is no record's rows.
        if (leaveOut.contains(name) || name == QLatin1String("quadrel_lock_stamps")) continue;
        Table t;
        QSet<QString> key, references, notNull;
        if (lite) {
            QSqlQuery q(session.Db());
            q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(name)));
            while (q.next()) {
                // A record's version is the store's own mark of every write: no page writes it.
                if (q.value(1).toString() == QLatin1String(ZConfigStore::CMStoreRecords::VersionColumn)) continue;
                t.columns << q.value(1).toString();
                // In the rows of table_info, value 1 is the column's name, 3 its NOT NULL flag and
                // 5 its place in the primary key, counted from 1, with 0 for a column outside it.
                if (q.value(3).toInt() != 0) notNull << q.value(1).toString();
                if (q.value(5).toInt() > 0) key << q.value(1).toString();
            }
            // Value 3 of foreign_key_list is the referencing column in this table.
            for (const QString& from : Column(session, QStringLiteral("PRAGMA foreign_key_list(%1)").arg(Quoted(name)), {}, 3)) references << from;
        } else {
            QSqlQuery q(session.Db());
            q.prepare(QStringLiteral("SELECT column_name, is_nullable, is_generated FROM information_schema.columns WHERE table_schema = "
                                     "current_schema() AND table_name = ? ORDER BY ordinal_position"));
            q.addBindValue(name);
            q.exec();
            while (q.next()) {
                if (q.value(0).toString() == QLatin1String(ZConfigStore::CMStoreRecords::VersionColumn)) continue;
                t.columns << q.value(0).toString();
                if (q.value(1).toString() != QLatin1String("YES")) notNull << q.value(0).toString();
                // The position is taken after the append, hence size minus one. PostgreSQL refuses
                // explicit values for such columns, so RestoreStore leaves them out of its INSERT
                // and SET lists.
                if (q.value(2).toString() == QLatin1String("ALWAYS")) t.generated.insert(static_cast<int>(t.columns.size() - 1));
            }
            const QString constrained = QStringLiteral("SELECT k.column_name FROM information_schema.table_constraints c JOIN "
                                                       "information_schema.key_column_usage k ON k.constraint_name = c.constraint_name AND "
                                                       "k.table_schema = c.table_schema AND k.table_name = c.table_name WHERE c.table_schema = "
                                                       "current_schema() AND c.table_name = ? AND c.constraint_type = '%1'");
            for (const QString& c : Column(session, constrained.arg(QLatin1String("PRIMARY KEY")), {name})) key << c;
            for (const QString& c : Column(session, constrained.arg(QLatin1String("FOREIGN KEY")), {name})) references << c;
        }
        for (int i = 0; i < t.columns.size(); ++i) {
            const QString& c = t.columns[i];
            // Without a primary key every column becomes part of the key. A changed cell then
            // changes the row's identity, and DiffStores reports one row removed and one added
            // instead of a cell.
            if (key.isEmpty() || key.contains(c)) t.key.push_back(i);
            // Key columns are tested separately because SQLite does not flag a primary key column
            // as NOT NULL unless it was declared so. References and generated columns are left out
            // as well, so NullRows does not try them.
            if (!notNull.contains(c) && !key.contains(c) && !references.contains(c) && !t.generated.count(i)) t.nullable.push_back(i);
        }
        shape.tables.emplace(name, std::move(t));
    }
    return shape;
}

// Reads the tables of the shape one after another, with no transaction of its own around them.
StoreSnapshot StoreSnapshot::Take(CMSession& session, const StoreShape& shape)
{
    StoreSnapshot snapshot;
    for (const auto& [name, t] : shape.tables) {
        auto& rows = snapshot.rows[name];
        QSqlQuery q(session.Db());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT * FROM %1").arg(Quoted(name)))) {
            // A table that cannot be read keeps an empty row map and is named in unread. A
            // comparison alone would show its rows as removed, so unread is what tells the two
            // cases apart.
            snapshot.unread << name + QStringLiteral(": ") + q.lastError().text();
            continue;
        }
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < t.columns.size(); ++i) row << q.value(i);
            // Moving the row here is sound: std::move is only a cast, and the key text is complete
            // before emplace takes the row's content.
            rows.emplace(KeyText(t, row), std::move(row));
        }
    }
    return snapshot;
}

// Returns a reference into the snapshot, valid as long as the snapshot lives. The shared empty map
// lets callers loop over a table the snapshot does not have.
const std::map<QString, QVariantList>& StoreSnapshot::RowsOf(const QString& table) const
{
    static const std::map<QString, QVariantList> none;
    const auto found = rows.find(table);
    return found == rows.end() ? none : found->second;
}

QString StoreChange::Text() const
{
    switch (kind) {
    // A cell's text leaves the key out, so tests can compare it with a fixed name such as
    // global_config.CallsEnabled; the same column changed in two rows gives the same text twice.
    case Cell: return QStringLiteral("%1.%2").arg(table, column);
    case Added: return QStringLiteral("%1: row %2 added").arg(table, key);
    case Removed: return QStringLiteral("%1: row %2 removed").arg(table, key);
    }
    return {};
}

// Walks the earlier rows for removals and changed cells, then the later rows for additions. Values
// are compared as ValueText, so the number 1 and the text 1 count as equal.
std::vector<StoreChange> DiffStores(const StoreShape& shape, const StoreSnapshot& before, const StoreSnapshot& after)
{
    std::vector<StoreChange> changes;
    for (const auto& [name, t] : shape.tables) {
        const auto& a = before.RowsOf(name);
        const auto& b = after.RowsOf(name);
        for (const auto& [key, row] : a) {
            const auto other = b.find(key);
            if (other == b.end()) {
                changes.push_back({StoreChange::Removed, name, key, {}, {}, {}});
                continue;
            }
            for (int i = 0; i < t.columns.size(); ++i) {
                const QString x = ValueText(row.value(i)), y = ValueText(other->second.value(i));
                if (x != y) changes.push_back({StoreChange::Cell, name, key, t.columns[i], x, y});
            }
        }
        for (const auto& [key, row] : b)
            if (!a.count(key)) changes.push_back({StoreChange::Added, name, key, {}, {}, {}});
    }
    return changes;
}

// Brings the store from now back to the state in to. Returns the errors of the statements still
// refused at the end; an empty list means each one ran.
QStringList RestoreStore(CMSession& session, const StoreShape& shape, const StoreSnapshot& to, const StoreSnapshot& now)
{
    // Statements in the order a store with references takes them: rows added go, rows removed come
    // back, then the cells; one that a reference refuses is tried again after the others.
    struct Statement {
        QString sql;
        QVariantList binds;
    };
    std::vector<Statement> pending;
    for (const auto& [name, t] : shape.tables) {
        const auto& a = to.RowsOf(name);
        const auto& b = now.RowsOf(name);
        for (const auto& [key, row] : b)
            if (!a.count(key)) {
                Statement s;
                // The condition comes from the row as it is now, the only snapshot that has it.
                s.sql = QStringLiteral("DELETE FROM %1").arg(Quoted(name)) + KeyWhere(t, row, &s.binds);
                pending.push_back(std::move(s));
            }
    }
    for (const auto& [name, t] : shape.tables) {
        const auto& a = to.RowsOf(name);
        const auto& b = now.RowsOf(name);
        for (const auto& [key, row] : a) {
            const auto other = b.find(key);
            Statement s;
            if (other == b.end()) {
                QStringList columns, marks;
                for (int i = 0; i < t.columns.size(); ++i) {
                    if (t.generated.count(i)) continue;
                    columns << Quoted(t.columns[i]);
                    marks << QStringLiteral("?");
                    s.binds << row.value(i);
                }
                s.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Quoted(name), columns.join(u','), marks.join(u','));
            } else {
                QStringList sets;
                for (int i = 0; i < t.columns.size(); ++i)
                    if (!t.generated.count(i) && ValueText(row.value(i)) != ValueText(other->second.value(i))) {
                        sets << Quoted(t.columns[i]) + QStringLiteral(" = ?");
                        s.binds << row.value(i);
                    }
                // An unchanged row needs no statement, and an UPDATE with an empty SET list would
                // not parse.
                if (sets.isEmpty()) continue;
                s.sql = QStringLiteral("UPDATE %1 SET %2").arg(Quoted(name), sets.join(u',')) + KeyWhere(t, row, &s.binds);
            }
            pending.push_back(std::move(s));
        }
    }
    QStringList errors;
    // If a parent row's DELETE comes before its child's, the first pass refuses the parent and
    // removes the child, and the second removes the parent. Three passes bound the retries. On
    // PostgreSQL a failure inside an open transaction makes later statements fail too, so this
    // relies on statements committing one by one.
    for (int pass = 0; pass < 3 && !pending.empty(); ++pass) {
        std::vector<Statement> refused;
        // Cleared on each pass so that a refusal which a later pass overcame is not reported.
        errors.clear();
        for (Statement& s : pending) {
            QString error;
            if (!Run(session, s.sql, s.binds, &error)) {
                errors << s.sql + QStringLiteral(": ") + error;
                refused.push_back(std::move(s));
            }
        }
        pending = std::move(refused);
    }
    return errors;
}

// Sets to null the nullable columns of the rows that were added or changed, except those keep
// names as table.column, and returns the columns that took it.
QStringList NullRows(CMSession& session, const StoreShape& shape, const StoreSnapshot& now, const std::vector<StoreChange>& changes,
                     const QStringList& keep)
{
    QStringList set;
    QSet<QString> done;
    for (const StoreChange& c : changes) {
        // A setting's row is the setting: without its value it is not set.
        if (c.kind == StoreChange::Removed || c.table == QLatin1String("global_config_items") || done.contains(c.table + u'\n' + c.key)) continue;
        // A row with several changed cells appears once for each of them; it is handled at the
        // first.
        done << c.table + u'\n' + c.key;
        const StoreShape::Table& t = shape.tables.at(c.table);
        const auto& rows = now.RowsOf(c.table);
        const auto row = rows.find(c.key);
        if (row == rows.end()) continue;
        for (int i : t.nullable) {
            if (row->second.value(i).isNull() || keep.contains(c.table + u'.' + t.columns[i])) continue;
            QVariantList binds;
            const QString sql = QStringLiteral("UPDATE %1 SET %2 = NULL").arg(Quoted(c.table), Quoted(t.columns[i])) + KeyWhere(t, row->second, &binds);
            // One UPDATE for each column, so a column whose null the store refuses, by a check for
            // instance, does not hold back the others; it is just not listed.
            if (Run(session, sql, binds)) set << c.table + u'.' + t.columns[i];
        }
    }
    return set;
}

// The changes that the may list does not cover. An entry covers a whole table or column, not one
// row: +stored_files allows any number of rows added there, but a cell changed in that table is
// still returned.
QStringList ChangesNotIn(const std::vector<StoreChange>& changes, const QStringList& may)
{
    QStringList out;
    for (const StoreChange& c : changes) {
        const QString as = c.kind == StoreChange::Cell      ? c.table + u'.' + c.column
                           : c.kind == StoreChange::Removed ? u'-' + c.table
                                                            : u'+' + c.table;
        if (!may.contains(as)) out << c.Text() + QStringLiteral(" (") + c.before + QStringLiteral(" -> ") + c.after + u')';
    }
    return out;
}
