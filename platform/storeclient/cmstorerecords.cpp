#include "platform/storeclient/cmstorerecords.h"

#include <map>
#include <set>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmztablecatalog.h"

namespace ZConfigStore {
namespace records {

std::vector<QVariantList> SchemaRows(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw CMUserDbException(CMErrSchema, QStringLiteral("The store's schema could not be read: %1").arg(q.lastError().text()));
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec())
        throw CMUserDbException(CMErrSchema, QStringLiteral("The store's schema could not be read: %1").arg(q.lastError().text()));
    std::vector<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

void RunChange(QSqlDatabase& db, const QString& sql)
{
    CMStoreSchema::PassToHook(sql, false);
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw CMUserDbException(CMErrSchema, QStringLiteral("The store's schema could not be changed: %1").arg(q.lastError().text()));
    CMStoreSchema::PassToHook(sql, true);
}

QString Quote(const QString& identifier)
{
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString Column()
{
    return Quote(QLatin1String(CMStoreRecords::VersionColumn));
}

// The name of a trigger (or function) of the version of a table: short enough for PostgreSQL.
QString TriggerName(const QString& table, const QString& what)
{
    return QStringLiteral("quadrel_rv_%1%2").arg(table.left(40), what);
}

// A versioned ancestor of a table and the expression that gives its key from the row (`row`: NEW
// or OLD), nearest first.
struct Ancestor {
    QString table;
    QString key;      // the ancestor's key column
    QString keyOf;    // SQL giving its key from the row
    int depth;
};

void Ancestors(const CMStoreRecords::Model& m, const QString& table, const QString& expression, const QString& row, int depth,
               std::vector<Ancestor>& out)
{
    for (const CMStoreRecords::Reference& r : m.ownership) {
        if (r.table != table || r.columns.size() != 1)
            continue;
        // From the row itself its column; further up, the parent's column of the row below.
        const QString keyOf = expression.isEmpty()
                                  ? row + u'.' + Quote(r.columns[0])
                                  : expression.arg(Quote(r.columns[0]));
        out.push_back({r.parent, r.parentColumns[0], keyOf, depth});
        const QString next = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 = %4)").arg(QStringLiteral("%1"), Quote(r.parent), Quote(r.parentColumns[0]), keyOf);
        Ancestors(m, r.parent, next, row, depth + 1, out);
    }
}

} // namespace records
using namespace records;

QStringList CMStoreRecords::Model::PrimaryKey(const QString& table) const
{
    for (const auto& [t, key] : keys)
        if (t == table)
            return key;
    return {};
}

bool CMStoreRecords::CrossesRecords(const Reference& r)
{
    // A routing record restricted to a user, group or location is a record of its trunk group.
    static const QStringList restrictions = {QStringLiteral("UserRestriction"), QStringLiteral("GroupRestriction"),
                                             QStringLiteral("LocationRestriction")};
    if (r.table == QLatin1String("routed_numbers") && r.columns.size() == 1 && restrictions.contains(r.columns[0]))
        return true;
    return r.onDelete != QLatin1String("CASCADE") && r.onDelete != QLatin1String("NO ACTION") && r.onDelete != QLatin1String("RESTRICT");
}

bool CMStoreRecords::IsRecordTable(const QString& table)
{
    static const std::set<QString> records = [] {
        std::set<QString> out;
        for (const CMZTableRule& rule : CMZTableCatalog::Rules())
            if (!rule.insert.isEmpty() && (!rule.update.isEmpty() || !rule.remove.isEmpty()))
                out.insert(rule.table);
        // The server's named settings: items the telephone server writes too, each a setting of
        // the server's record rather than one of its own.
        out.erase(QStringLiteral("global_config_items"));
        return out;
    }();
    return records.count(table) > 0;
}

CMStoreRecords::Model CMStoreRecords::Read(QSqlDatabase& db, CMStoreSchema::Dialect dialect)
{
    Model m;
    std::map<QString, QStringList> notNull;
    if (dialect == CMStoreSchema::SQLite) {
        for (const QVariantList& r : SchemaRows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name")))
            m.tables << r.at(0).toString();
        for (const QString& t : m.tables) {
            QStringList key;
            for (const QVariantList& r : SchemaRows(db, QStringLiteral("SELECT name, pk, \"notnull\" FROM pragma_table_info(?) ORDER BY pk"), {t})) {
                if (r.at(1).toInt() > 0)
                    key << r.at(0).toString();
                if (r.at(2).toInt() != 0 || r.at(1).toInt() > 0)
                    notNull[t] << r.at(0).toString();
            }
            m.keys.emplace_back(t, key);
        }
        for (const QString& t : m.tables) {
            std::map<int, Reference> byId;
            for (const QVariantList& r : SchemaRows(db, QStringLiteral("SELECT id, \"table\", \"from\", \"to\", on_delete FROM pragma_foreign_key_list(?) ORDER BY id, seq"), {t})) {
                Reference& ref = byId[r.at(0).toInt()];
                ref.table = t;
                ref.parent = r.at(1).toString();
                ref.columns << r.at(2).toString();
                if (!r.at(3).isNull())
                    ref.parentColumns << r.at(3).toString();
                ref.onDelete = r.at(4).toString().toUpper();
            }
            for (auto& [id, ref] : byId) {
                if (ref.parentColumns.isEmpty())
                    ref.parentColumns = m.PrimaryKey(ref.parent);
                m.references.push_back(ref);
            }
        }
    } else {
        for (const QVariantList& r : SchemaRows(db, QStringLiteral("SELECT c.relname FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace "
                                                           "AND c.relkind IN ('r', 'p') ORDER BY 1")))
            m.tables << r.at(0).toString();
        for (const QVariantList& r : SchemaRows(db, QStringLiteral("SELECT c.relname, a.attname FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid "
                                                           "JOIN LATERAL unnest(i.indkey) WITH ORDINALITY k(n, o) ON true "
                                                           "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.n "
                                                           "WHERE i.indisprimary AND c.relnamespace = current_schema()::regnamespace ORDER BY c.relname, k.o"))) {
            const QString t = r.at(0).toString();
            auto at = std::find_if(m.keys.begin(), m.keys.end(), [&](const auto& k) { return k.first == t; });
            if (at == m.keys.end())
                m.keys.emplace_back(t, QStringList{r.at(1).toString()});
            else
                at->second << r.at(1).toString();
        }
        for (const QVariantList& r : SchemaRows(db, QStringLiteral("SELECT c.relname, a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                                           "WHERE c.relnamespace = current_schema()::regnamespace AND a.attnum > 0 "
                                                           "AND NOT a.attisdropped AND a.attnotnull")))
            notNull[r.at(0).toString()] << r.at(1).toString();
        for (const QVariantList& r : SchemaRows(db, QStringLiteral(
                 "SELECT cl.relname, p.relname, c.confdeltype, "
                 "(SELECT string_agg(a.attname, ',' ORDER BY k.o) FROM unnest(c.conkey) WITH ORDINALITY k(n, o) "
                 "JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = k.n), "
                 "(SELECT string_agg(a.attname, ',' ORDER BY k.o) FROM unnest(c.confkey) WITH ORDINALITY k(n, o) "
                 "JOIN pg_attribute a ON a.attrelid = c.confrelid AND a.attnum = k.n) "
                 "FROM pg_constraint c JOIN pg_class cl ON cl.oid = c.conrelid JOIN pg_class p ON p.oid = c.confrelid "
                 "WHERE c.contype = 'f' AND cl.relnamespace = current_schema()::regnamespace ORDER BY 1, c.conname"))) {
            Reference ref;
            ref.table = r.at(0).toString();
            ref.parent = r.at(1).toString();
            static const std::map<QString, QString> actions = {{"c", "CASCADE"}, {"n", "SET NULL"}, {"d", "SET DEFAULT"}, {"r", "RESTRICT"}, {"a", "NO ACTION"}};
            ref.onDelete = actions.at(r.at(2).toString());
            ref.columns = r.at(3).toString().split(u',');
            ref.parentColumns = r.at(4).toString().split(u',');
            m.references.push_back(ref);
        }
    }
    for (Reference& ref : m.references) {
        const QStringList key = m.PrimaryKey(ref.table);
        ref.inKey = std::all_of(ref.columns.begin(), ref.columns.end(), [&](const QString& c) { return key.contains(c); });
        ref.nullable = std::any_of(ref.columns.begin(), ref.columns.end(), [&](const QString& c) { return !notNull[ref.table].contains(c); });
    }
    for (const QString& t : m.tables)
        if (IsRecordTable(t))
            m.records << t;
    for (const Reference& ref : m.references)
        if (m.records.contains(ref.table) && m.records.contains(ref.parent) && !CrossesRecords(ref) &&
            (ref.onDelete == QLatin1String("CASCADE") || ref.inKey))
            m.ownership.push_back(ref);
    // A record's row: one no row owns of necessity, or one that others belong to.
    for (const QString& t : m.records) {
        const bool owned = std::any_of(m.ownership.begin(), m.ownership.end(), [&](const Reference& r) { return r.table == t && !r.nullable; });
        const bool owns = std::any_of(m.ownership.begin(), m.ownership.end(), [&](const Reference& r) { return r.parent == t; });
        if (!owned || owns)
            m.versioned << t;
    }
    return m;
}

void CMStoreRecords::AddVersionColumns(QSqlDatabase& db, CMStoreSchema::Dialect dialect)
{
    const Model m = Read(db, dialect);
    for (const QString& t : m.versioned) {
        const bool has = !SchemaRows(db, dialect == CMStoreSchema::PostgreSQL
                                             ? QStringLiteral("SELECT 1 FROM pg_attribute WHERE attrelid = to_regclass(quote_ident(?)) AND attname = ? AND NOT attisdropped")
                                             : QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ?"),
                                     {t, QLatin1String(VersionColumn)}).empty();
        if (has)
            continue;
        RunChange(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3 NOT NULL DEFAULT 1")
                    .arg(Quote(t), Column(), dialect == CMStoreSchema::PostgreSQL ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER")));
        // A new row's version is its writer's transaction, as every change's (ApplyTriggers).
        if (dialect == CMStoreSchema::PostgreSQL)
            RunChange(db, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT txid_current()").arg(Quote(t), Column()));
    }
}

void CMStoreRecords::ApplyTriggers(QSqlDatabase& db, CMStoreSchema::Dialect dialect)
{
    const Model m = Read(db, dialect);
    const QString col = Column();
    if (dialect == CMStoreSchema::SQLite) {
        for (const QVariantList& r : SchemaRows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'quadrel\\_rv\\_%' ESCAPE '\\'")))
            RunChange(db, QStringLiteral("DROP TRIGGER %1").arg(Quote(r.at(0).toString())));
        for (const QString& t : m.records) {
            // Its own version: every change of the row but one that sets the version itself.
            if (m.versioned.contains(t))
                RunChange(db, QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 FOR EACH ROW WHEN NEW.%3 IS OLD.%3 BEGIN "
                                       "UPDATE %2 SET %3 = OLD.%3 + 1 WHERE rowid = NEW.rowid; END")
                            .arg(Quote(TriggerName(t, QStringLiteral("_self"))), Quote(t), col));
            // The parents' versions (theirs in turn bump theirs).
            QStringList inserted, deleted, updated;
            for (const Reference& r : m.ownership) {
                if (r.table != t)
                    continue;
                const auto match = [&](const QString& row) {
                    QStringList parts;
                    for (qsizetype i = 0; i < r.columns.size(); ++i)
                        parts << QStringLiteral("%1 = %2.%3").arg(Quote(r.parentColumns[i]), row, Quote(r.columns[i]));
                    return parts.join(QStringLiteral(" AND "));
                };
                const QString bump = QStringLiteral("UPDATE %1 SET %2 = %2 + 1 WHERE ").arg(Quote(r.parent), col);
                inserted << bump + match(QStringLiteral("NEW")) + u';';
                deleted << bump + match(QStringLiteral("OLD")) + u';';
                updated << bump + QStringLiteral("(%1) OR (%2);").arg(match(QStringLiteral("OLD")), match(QStringLiteral("NEW")));
            }
            if (inserted.isEmpty())
                continue;
            const struct {
                const char* event;
                const char* suffix;
                const QStringList& body;
            } events[] = {{"INSERT", "_ins", inserted}, {"DELETE", "_del", deleted}, {"UPDATE", "_upd", updated}};
            for (const auto& e : events)
                RunChange(db, QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW BEGIN %4 END")
                            .arg(Quote(TriggerName(t, QLatin1String(e.suffix))), QLatin1String(e.event), Quote(t), e.body.join(u' ')));
        }
        return;
    }

    // PostgreSQL: one owner's function per table, before an insert or update (the record's row is
    // taken first, so a writer of a child waits for a removal that holds the record before it
    // touches a row the removal takes), after a delete (a row removed with its parent in one
    // statement finds the parent gone). The version is the writing transaction's: a record written
    // twice in one transaction is stamped once.
    QSqlQuery path(db);
    if (!path.exec(QStringLiteral("SELECT quote_ident(current_schema())")) || !path.next())
        throw CMUserDbException(CMErrSchema, QStringLiteral("The store's schema could not be changed: its schema name cannot be read."));
    const QString searchPath = QStringLiteral("SET search_path = %1, pg_temp").arg(path.value(0).toString());
    path.finish();
    QStringList batch;
    // Whether a removal holds the record (RemovalLockClass): asked by a writer of a row below it
    // that finds the record's row held by another, before it waits for that row while holding its
    // own. Taken (shared) for the writer's transaction, so a removal that comes later waits for it;
    // only where the record's row is held, so a writer of many rows keeps no lock per record.
    batch << QStringLiteral("CREATE OR REPLACE FUNCTION quadrel_record_removed(t text, k text) RETURNS boolean LANGUAGE sql %1 AS $$ "
                            "SELECT NOT pg_try_advisory_xact_lock_shared(%2, hashtext(t || ':' || k)) $$")
                 .arg(searchPath)
                 .arg(RemovalLockClass)
          << QStringLiteral("REVOKE ALL ON FUNCTION quadrel_record_removed(text, text) FROM PUBLIC");
    for (const QVariantList& r : SchemaRows(db, QStringLiteral("SELECT quote_ident(c.relname), quote_ident(t.tgname) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                                       "WHERE t.tgname LIKE 'quadrel\\_rv\\_%' AND c.relnamespace = current_schema()::regnamespace")))
        batch << (QStringLiteral("DROP TRIGGER %1 ON %2").arg(r.at(1).toString(), r.at(0).toString()));
    for (const QString& t : m.records) {
        std::vector<Ancestor> olds, news;
        Ancestors(m, t, {}, QStringLiteral("OLD"), 0, olds);
        Ancestors(m, t, {}, QStringLiteral("NEW"), 0, news);
        const bool versioned = m.versioned.contains(t);
        if (olds.empty() && !versioned)
            continue;
        // The record furthest up first, as every writer takes them.
        // A row that belongs to a record already (an update's or a removal's OLD) is held by this
        // writer before the trigger runs: where a removal holds the record's row, the writer is
        // refused rather than waiting for it, since the removal takes this row next. A row that
        // joins a record holds nothing the record's removal takes, and waits.
        const auto bumps = [&](std::vector<Ancestor> list, bool held) {
            std::stable_sort(list.begin(), list.end(), [](const Ancestor& a, const Ancestor& b) { return a.depth > b.depth; });
            QString sql;
            for (const Ancestor& a : list) {
                if (held)
                    sql += QStringLiteral("PERFORM 1 FROM %1 WHERE %2 = %3 FOR NO KEY UPDATE SKIP LOCKED; "
                                          "IF NOT FOUND AND EXISTS (SELECT 1 FROM %1 WHERE %2 = %3) AND quadrel_record_removed(%4, (%3)::text) THEN "
                                          "RAISE EXCEPTION USING ERRCODE = 'serialization_failure', MESSAGE = format("
                                          "'The row belongs to the record %s %s, which another administrator is deleting; it was not written.', %4, %3); "
                                          "END IF; ")
                               .arg(Quote(a.table), Quote(a.key), a.keyOf, QStringLiteral("'%1'").arg(a.table));
                sql += QStringLiteral("UPDATE %1 SET %2 = v WHERE %3 = %4 AND %2 <> v; ").arg(Quote(a.table), col, Quote(a.key), a.keyOf);
            }
            return sql;
        };
        const QString function = Quote(TriggerName(t, QString()));
        batch << (QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %2 AS $$ "
                               "DECLARE v bigint := txid_current(); BEGIN "
                               "IF TG_OP <> 'INSERT' THEN %3END IF; "
                               "IF TG_OP <> 'DELETE' THEN %4%5RETURN NEW; END IF; "
                               "RETURN OLD; END $$")
                    .arg(function, searchPath, bumps(olds, true), bumps(news, false),
                         versioned ? QStringLiteral("NEW.%1 := v; ").arg(col) : QString()));
        batch << (QStringLiteral("REVOKE ALL ON FUNCTION %1() FROM PUBLIC").arg(function));
        // A record's own row takes its version from the column's default when it is added.
        const QString before = olds.empty() ? QStringLiteral("UPDATE") : QStringLiteral("INSERT OR UPDATE");
        batch << (QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %4()")
                    .arg(Quote(TriggerName(t, QStringLiteral("_w"))), before, Quote(t), function));
        if (!olds.empty())
            batch << (QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %3()")
                        .arg(Quote(TriggerName(t, QStringLiteral("_d"))), Quote(t), function));
    }
    // One statement: the upgrade sends the store's triggers at once, not a statement per table.
    if (!batch.isEmpty())
        RunChange(db, batch.join(QStringLiteral(";\n")));
}

} // namespace ZConfigStore
