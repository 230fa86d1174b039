#include "platform/storeclient/cmzinuse.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "platform/storeclient/cmztablecatalog.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <map>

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
    QString from = q(child.table) + QStringLiteral(" c");
    QString name;
    if (child.nameField >= 0) {
        name = QStringLiteral("c.") + q(child.fields[static_cast<size_t>(child.nameField)].name);
    } else {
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
    if (name.isEmpty())
        name = QStringLiteral("''");
    return QStringLiteral("SELECT %1, COUNT(*) OVER () FROM %2 WHERE c.%3 = ? GROUP BY 1 ORDER BY 1 LIMIT %4")
        .arg(name, from, CMZSqlMapper::Quote(column.toLatin1().constData()))
        .arg(kNamed + 1);
}

const std::vector<Use>& UsesOf(CMSession& session, const CMZTableDef& def)
{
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
        return std::make_pair(QLatin1String(a.child->table), a.column) < std::make_pair(QLatin1String(b.child->table), b.column);
    });
    return uses;
}

} // namespace

std::vector<std::pair<QString, QString>> CMZInUse::ReferencesTo(CMSession& session, const char* table, OnDelete rule)
{
    const bool refuse = rule == OnDelete::Refuse;
    const QString sql = session.Dialect() == CMStoreSchema::SQLite
        ? QStringLiteral("SELECT m.name, p.\"from\" FROM sqlite_master m, pragma_foreign_key_list(m.name) p "
                         "WHERE m.type = 'table' AND p.\"table\" = ? AND p.on_delete IN (%1) ORDER BY 1, 2")
              .arg(refuse ? QStringLiteral("'NO ACTION', 'RESTRICT'") : QStringLiteral("'CASCADE'"))
        : QStringLiteral("SELECT cl.relname, a.attname FROM pg_constraint c JOIN pg_class cl ON cl.oid = c.conrelid "
                         "JOIN pg_class t ON t.oid = c.confrelid JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1] "
                         "WHERE c.contype = 'f' AND c.confdeltype IN (%1) AND t.relname = ? "
                         "AND t.relnamespace = current_schema()::regnamespace ORDER BY 1, 2")
              .arg(refuse ? QStringLiteral("'a', 'r'") : QStringLiteral("'c'"));
    std::vector<std::pair<QString, QString>> refs;
    QSqlQuery q = session.Exec(sql, {QString::fromLatin1(table)});
    while (q.next())
        refs.emplace_back(q.value(0).toString(), q.value(1).toString());
    q.finish();
    return refs;
}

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
        more += rows - read;
    }
    if (usedBy.empty())
        return;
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
