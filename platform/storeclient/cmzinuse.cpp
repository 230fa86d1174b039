/*
 * Finds out what deleting rows of a table would do to other tables, using the foreign keys read
 * from the database, the table catalog and a few fixed rules. RefuseIfUsed throws, with names,
 * when references block the delete. Walk follows cascading references level by level and reports
 * the rows that go and those that get a field cleared; ClearedBy and KeysClearedBy collect cleared
 * rows, and RefuseUnwritable checks such a list against the session's rights. Nothing here writes,
 * and the questions make sense only before the delete, while the referring rows still hold their
 * keys.
 */
#include "platform/storeclient/cmzinuse.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmstoreschema.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmzsecurityexception.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "platform/storeclient/cmztablecatalog.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace ZConfigStore {
namespace {

// How many of the records that use a row are named; the others are counted.
constexpr int kNamed = 3;

// A column of another table that keeps rows of a table: the table, the column, and the query
// that names the rows using one key.
struct Use {
    const CMZTableDef* child;
    QString column;
    QString namesSql;
    const char* namedBy;  // the table of the rows the names are of
};

// Uses the store keeps beyond its references: trunk groups keep their location (on SQLite a
// trigger, not a key, refuses it) and their rights profile (the key itself clears).
struct Rule {
    const char* table;
    const char* child;
    const char* column;
};
// Matched by table name in UsesOf. A rule that repeats a real foreign key does no harm, since a
// use is added once per table and column.
constexpr Rule kRules[] = {
    {"locations", "port_bundles", "LocationID"},
    {"access_profiles", "port_bundles", "ProfileID"},
};

// The names of the rows of `child` whose `column` holds the key, each once, in order, with how
// many there are: by the row's own name, or by the named row it belongs to.
QString NamesSql(const CMZTableDef& child, const QString& column, const char** namedBy)
{
    *namedBy = child.table;
    const auto q = [](const char* name) { return CMZSqlMapper::Quote(name); };
    // The child is always aliased c and the parent that lends its name n, so columns both tables
    // have stay unambiguous.
    QString from = q(child.table) + QStringLiteral(" c");
    QString name;
    if (child.nameField >= 0) {
        name = QStringLiteral("c.") + q(child.fields[static_cast<size_t>(child.nameField)].name);
    } else {
        // A child without a name column is named by a parent that lists it among its children. The
        // parent needs a name and a key of one column, because the join compares a single field.
        for (const CMZTableDef* parent : CMZTableCatalog::Definitions()) {
            if (parent->nameField < 0 || parent->primaryKey.size() != 1)
                continue;
            for (const CMZChildDef& link : parent->children)
                if (&link.table() == &child) {
                    from += QStringLiteral(" JOIN %1 n ON n.%2 = c.%3")
                                .arg(q(parent->table), q(parent->fields[static_cast<size_t>(parent->primaryKey[0])].name),
                                     q(child.fields[static_cast<size_t>(link.parentField)].name));
                    name = QStringLiteral("n.") + q(parent->fields[static_cast<size_t>(parent->nameField)].name);
                    *namedBy = parent->table;
                }
        }
    }
    // With no name to be had, a constant stands in: all matching rows fall into one group, which
    // is still enough to show that the key is used.
    if (name.isEmpty())
        name = QStringLiteral("''");
    // GROUP BY leaves each name once, and COUNT(*) OVER () counts those groups before LIMIT cuts
    // them, so every row read carries the full number of names. The limit is kNamed + 1 = 4, the
    // one extra letting RefuseIfUsed name a fourth user when it is the last.
    return QStringLiteral("SELECT %1, COUNT(*) OVER () FROM %2 WHERE c.%3 = ? GROUP BY 1 ORDER BY 1 LIMIT %4")
        .arg(name, from, CMZSqlMapper::Quote(column.toLatin1().constData()))
        .arg(kNamed + 1);
}

// The columns that block a delete from this table, each with its naming query.
const std::vector<Use>& UsesOf(CMSession& session, const CMZTableDef& def)
{
    // Worked out once per dialect and table and kept for the life of the process. The dialect is
    // part of the key because the two databases may keep the same use differently. Map nodes do
    // not move, so the returned reference stays valid when other tables are added.
    static std::map<std::pair<int, const CMZTableDef*>, std::vector<Use>> known;
    auto [it, first] = known.try_emplace({session.Dialect(), &def});
    if (!first)
        return it->second;
    std::vector<Use>& uses = it->second;
    const auto add = [&](const QString& table, const QString& column) {
        const CMZTableDef* child = CMZTableCatalog::Definition(table);
        if (!child || child->FieldIndex(column) < 0)
            return;
        // Rows that go with the deleted one do not keep it.
        for (const CMZChildDef& link : def.children)
            if (&link.table() == child && link.deletedWithParent && link.parentField == child->FieldIndex(column))
                return;
        // The same column can come from a foreign key and from kRules; added twice, its users
        // would be named and counted twice.
        for (const Use& u : uses)
            if (u.child == child && u.column == column)
                return;
        const char* namedBy = nullptr;
        QString sql = NamesSql(*child, column, &namedBy);
        uses.push_back({child, column, std::move(sql), namedBy});
    };
    for (const auto& [table, column] : CMZInUse::ReferencesTo(session, def.table, CMZInUse::OnDelete::Refuse))
        add(table, column);
    for (const Rule& r : kRules)
        if (qstrcmp(r.table, def.table) == 0)
            add(QLatin1String(r.child), QLatin1String(r.column));
    // The same order on either database, whichever way a use is kept.
    std::sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) {
        // Compared by table name, not by definition pointer, whose order means nothing. Without
        // the sort a use found through kRules would follow all the foreign keys on one database
        // and stand among them on the other.
        return std::make_pair(QLatin1String(a.child->table), a.column) < std::make_pair(QLatin1String(b.child->table), b.column);
    });
    return uses;
}

// A reference from a table's field to the rows of another: what goes with those rows (their
// children that go with them and every reference that cascades) or is cleared with them.
struct Link {
    const CMZTableDef* child;
    int field;
};

const std::vector<Link>& LinksOf(CMSession& session, const CMZTableDef& def, CMZInUse::OnDelete rule)
{
    // Kept like the uses in UsesOf, but also per delete rule, since cascading and clearing
    // references of one table are different lists.
    static std::map<std::tuple<int, const CMZTableDef*, CMZInUse::OnDelete>, std::vector<Link>> known;
    auto [it, first] = known.try_emplace({session.Dialect(), &def, rule});
    if (!first)
        return it->second;
    std::vector<Link>& links = it->second;
    const auto add = [&](const CMZTableDef* child, int field) {
        if (!child || field < 0)
            return;
        // A child deleted with its parent is often also a cascading foreign key; one link is
        // enough.
        for (const Link& l : links)
            if (l.child == child && l.field == field)
                return;
        links.push_back({child, field});
    };
    // The catalog's own children count only for Cascade; the references that clear come from the
    // database alone.
    if (rule == CMZInUse::OnDelete::Cascade)
        for (const CMZChildDef& link : def.children)
            if (link.deletedWithParent)
                add(&link.table(), link.parentField);
    for (const auto& [table, column] : CMZInUse::ReferencesTo(session, def.table, rule))
        if (const CMZTableDef* child = CMZTableCatalog::Definition(table))
            add(child, child->FieldIndex(column));
    return links;
}

// The rows of `table` whose fields hold one of the keys (and that meet `also`, when given), read in
// parts well inside what either database binds at once.
void ReadReferring(const std::shared_ptr<CMSession>& session, const CMZTableDef& table, const std::vector<int>& fields,
                   const QVariantList& keys, const std::function<void(const QVariantList&)>& each, const QString& also = {})
{
    constexpr qsizetype KeysPerRead = 500;
    // 1200 keys are read as 500, 500 and 200. With no keys the loop does not run and no query is
    // sent.
    for (qsizetype start = 0; start < keys.size(); start += KeysPerRead) {
        const QVariantList part = keys.mid(start, KeysPerRead);
        const QString marks = QStringList(part.size(), QStringLiteral("?")).join(QStringLiteral(", "));
        QStringList where;
        QVariantList binds;
        for (int f : fields) {
            where << QStringLiteral("%1 IN (%2)").arg(CMZSqlMapper::Quote(table.fields[static_cast<size_t>(f)].name), marks);
            // The key list is bound again for each field, because every IN has its own
            // placeholders: two fields and a full part make 1000 binds.
            binds += part;
        }
        // OR between the fields, so a row that refers through any of them is found. When a further
        // condition is given, the brackets around this keep it applied to every alternative.
        const QString referring = where.join(QStringLiteral(" OR "));
        for (const QVariantList& row : CMZChangeLog::ReadRows(
                 session, table, also.isEmpty() ? referring : QStringLiteral("(%1) AND (%2)").arg(also, referring), binds))
            each(row);
    }
}

} // namespace

// Goes breadth first from the rows to be deleted. Either callback may be empty: without cleared
// the clearing references are not queried, while without gone the cascading rows are still read,
// as their keys lead to the next level.
void CMZInUse::Walk(const std::shared_ptr<CMSession>& session, const CMZTableDef& def, const QVariantList& keys, const GoneRow& gone,
                    const ClearedRow& cleared)
{
    // One table's rows that would go, by key. The flag says whether the session may view them and
    // everything on the path to them.
    struct Level {
        const CMZTableDef* table;
        QVariantList keys;
        bool readable;
    };
    std::vector<Level> level{{&def, keys, true}};
    // Each table is entered once, the starting one included, so references that form a circle
    // cannot keep the walk going.
    std::set<const CMZTableDef*> seen{&def};
    while (!level.empty()) {
        std::vector<Level> next;
        for (const Level& parent : level) {
            if (parent.keys.isEmpty())
                continue;
            // Asked for every level, not only the first: rows that go by cascade clear references
            // to themselves as well.
            if (cleared)
                for (const Link& l : LinksOf(*session, *parent.table, OnDelete::Clear))
                    ReadReferring(session, *l.child, {l.field}, parent.keys, [&](const QVariantList& row) { cleared({l.child, l.field, row}); });
            // A table may point at the row by several fields (a relation from or to a user): read once.
            std::vector<std::pair<const CMZTableDef*, std::vector<int>>> tables;
            for (const Link& link : LinksOf(*session, *parent.table, OnDelete::Cascade)) {
                const auto at = std::find_if(tables.begin(), tables.end(), [&](const auto& t) { return t.first == link.child; });
                if (at != tables.end())
                    at->second.push_back(link.field);
                else
                    tables.emplace_back(link.child, std::vector<int>{link.field});
            }
            for (const auto& entry : tables) {
                // Named apart: a lambda below uses the table, and a structured binding cannot be captured everywhere.
                const auto* child = entry.first;
                const auto& fields = entry.second;
                if (!seen.insert(child).second)
                    continue;
                // Once a table on the path may not be viewed, everything below it stays unreadable
                // too. A negative role means that viewing needs none. The rows are walked all the
                // same; the callback is only told.
                const bool readable = parent.readable && (child->viewRole < 0 || session->HasRole(child->viewRole));
                const bool oneKey = child->primaryKey.size() == 1;
                QVariantList childKeys;
                ReadReferring(session, *child, fields, parent.keys, [&](const QVariantList& row) {
                    if (gone)
                        gone(*child, row, readable);
                    if (oneKey)
                        childKeys << row.value(child->primaryKey[0]);
                });
                // With a key of several columns there is no single value to look up, so the walk
                // ends at such a table after reporting its rows.
                if (oneKey)
                    next.push_back({child, childKeys, readable});
            }
        }
        level = std::move(next);
    }
}

std::vector<CMZInUse::Cleared> CMZInUse::ClearedBy(const std::shared_ptr<CMSession>& session, const CMZTableDef& def, const QVariantList& keys)
{
    std::vector<Cleared> found;
    Walk(session, def, keys, {}, [&](const Cleared& c) { found.push_back(c); });
    return found;
}

std::vector<CMZInUse::Cleared> CMZInUse::KeysClearedBy(const std::shared_ptr<CMSession>& session, const CMZTableDef& def, const QVariantList& keys)
{
    std::vector<Cleared> found;
    // These clearings come from the schema's own list instead of the foreign keys. Only rows that
    // point directly at the given keys are looked for, without following cascades, and the entry's
    // condition narrows them further.
    for (const CMStoreSchema::ClearedKey& k : CMStoreSchema::ClearedKeys()) {
        const CMZTableDef* child = CMZTableCatalog::Definition(k.table);
        if (k.parent != QLatin1String(def.table) || !child || child->FieldIndex(k.column) < 0)
            continue;
        const int field = child->FieldIndex(k.column);
        ReadReferring(session, *child, {field}, keys, [&](const QVariantList& row) { found.push_back({child, field, row}); }, k.condition);
    }
    return found;
}

void CMZInUse::RefuseUnwritable(const CMSession& session, const std::vector<Cleared>& cleared)
{
    for (const Cleared& c : cleared) {
        const CMZTableDef& t = *c.table;
        const int role = t.writeRole;
        // A negative role means that writing needs no particular right. The first row that fails
        // decides, and the message names it when its table has a name column.
        if (role < 0 || session.HasRole(role))
            continue;
        const QString name = t.nameField >= 0 ? c.row.value(t.nameField).toString() : QString();
        throw CMZSecurityException(
            QStringLiteral("Deleting this would also clear a setting of one of the %1%2, which your rights do not let you change, so nothing was deleted.")
                .arg(CMStoreSchema::TableInWords(QLatin1String(t.table)), name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name)));
    }
}

// Pairs of table and column that refer to the table with the given delete rule, read from the
// connected database itself.
std::vector<std::pair<QString, QString>> CMZInUse::ReferencesTo(CMSession& session, const char* table, OnDelete rule)
{
    const bool sqlite = session.Dialect() == CMStoreSchema::SQLite;
    QString actions;
    switch (rule) {
    // SQLite spells the actions out, while PostgreSQL keeps one letter for each: a for no action,
    // r for restrict, c for cascade, n for set null. The first two both refuse the delete, so they
    // are asked for together.
    case OnDelete::Refuse: actions = sqlite ? QStringLiteral("'NO ACTION', 'RESTRICT'") : QStringLiteral("'a', 'r'"); break;
    case OnDelete::Cascade: actions = sqlite ? QStringLiteral("'CASCADE'") : QStringLiteral("'c'"); break;
    case OnDelete::Clear: actions = sqlite ? QStringLiteral("'SET NULL'") : QStringLiteral("'n'"); break;
    }
    // The actions are fixed texts put into the statement; only the table name is bound. On
    // PostgreSQL the schema check leaves out a table of the same name elsewhere, and conkey[1]
    // takes the first column of the key.
    const QString sql = sqlite
        ? QStringLiteral("SELECT m.name, p.\"from\" FROM sqlite_master m, pragma_foreign_key_list(m.name) p "
                         "WHERE m.type = 'table' AND p.\"table\" = ? AND p.on_delete IN (%1) ORDER BY 1, 2")
              .arg(actions)
        : QStringLiteral("SELECT cl.relname, a.attname FROM pg_constraint c JOIN pg_class cl ON cl.oid = c.conrelid "
                         "JOIN pg_class t ON t.oid = c.confrelid JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1] "
                         "WHERE c.contype = 'f' AND c.confdeltype IN (%1) AND t.relname = ? "
                         "AND t.relnamespace = current_schema()::regnamespace ORDER BY 1, 2")
              .arg(actions);
    std::vector<std::pair<QString, QString>> refs;
    QSqlQuery q = session.Exec(sql, {QString::fromLatin1(table)});
    while (q.next())
        refs.emplace_back(q.value(0).toString(), q.value(1).toString());
    // Releases the statement's result at once, so that no open read is left on the connection.
    q.finish();
    return refs;
}

// Returns quietly when nothing uses the key. Otherwise it throws with up to four names in the
// message and the same users, with their tables, in the exception.
void CMZInUse::RefuseIfUsed(CMSession& session, const CMZTableDef& def, const QVariant& key)
{
    std::vector<CMZUse> usedBy;
    qint64 more = 0;
    QStringList names;
    for (const Use& u : UsesOf(session, def)) {
        QSqlQuery q = session.Exec(u.namesSql, {key});
        qint64 rows = 0, read = 0;
        for (; q.next(); ++read) {
            rows = q.value(1).toLongLong();
            // One beyond the few: named when it is the last, rather than counted as "1 more".
            if (static_cast<int>(usedBy.size()) <= kNamed) {
                usedBy.push_back({QLatin1String(u.namedBy), q.value(0).toString()});
                names << q.value(0).toString();
            } else {
                ++more;
            }
        }
        // Adds the names the LIMIT kept back. A use with 6 names yields 4 rows, each saying 6, so
        // 2 are added here. For a use without rows both numbers are 0.
        more += rows - read;
    }
    if (usedBy.empty())
        return;
    // If others remain, the fourth name is given up and counted with them. Six names leave 4 named
    // and 2 more, which becomes "A, B, C and 3 more"; exactly four are all named. The two lists
    // must shrink together to keep message and exception in step.
    if (more > 0 && static_cast<int>(usedBy.size()) > kNamed) {
        usedBy.pop_back();
        names.removeLast();
        ++more;
    }
    throw CMUserDbException(QStringLiteral("The record is still used by %1%2.")
                                .arg(names.join(QStringLiteral(", ")), more ? QStringLiteral(" and %1 more").arg(more) : QString()),
                            std::move(usedBy), more);
}

} // namespace ZConfigStore
