#include "platform/storeclient/cmchangelogitemnames.h"

#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmztablecatalog.h"

#include <QSqlQuery>
#include <QStringList>

namespace ZConfigStore {
namespace {

const char* const ServerSettingsTable = "global_config";

// The named table whose one-field key is called name ("UserID": the users), or null.
const CMZTableDef* NamedTableKeyedBy(const char* name)
{
    for (const CMZTableDef* def : CMZTableCatalog::Definitions())
        if (def->nameField >= 0 && def->primaryKey.size() == 1 &&
            qstrcmp(def->fields[static_cast<size_t>(def->primaryKey[0])].name, name) == 0)
            return def;
    return nullptr;
}

} // namespace

CMChangeLogItemNames::CMChangeLogItemNames(CMSession& session) : m_session(session)
{
    // Only tables without a name of their own write keys into their items.
    for (const CMZTableDef* def : CMZTableCatalog::Definitions()) {
        if (def->nameField >= 0)
            continue;
        Area area{CMZChangeLog::AreaName(*def) + QStringLiteral(": "), {}, {}};
        if (qstrcmp(def->table, ServerSettingsTable) == 0)
            area.whole = QStringLiteral("Server settings");
        bool named = !area.whole.isEmpty();
        for (int f : def->primaryKey) {
            const CMZTableDef* target = NamedTableKeyedBy(def->fields[static_cast<size_t>(f)].name);
            area.keyOf.push_back(target != def ? target : nullptr);
            named = named || area.keyOf.back();
        }
        if (named)
            m_areas.push_back(std::move(area));
    }
    // Read before the log itself: a shared store's connection runs one query at a time.
    for (const Area& area : m_areas)
        for (const CMZTableDef* target : area.keyOf)
            if (target)
                NamesOf(*target);
}

const QHash<qint64, QString>& CMChangeLogItemNames::NamesOf(const CMZTableDef& def)
{
    auto [it, first] = m_names.try_emplace(&def);
    // The whole table once, and only where the administrator may read it.
    if (first && (def.viewRole < 0 || m_session.HasRole(def.viewRole))) {
        const QString key = QLatin1String(def.fields[static_cast<size_t>(def.primaryKey[0])].name);
        const QString name = QLatin1String(def.fields[static_cast<size_t>(def.nameField)].name);
        QSqlQuery q = m_session.Exec(QStringLiteral("SELECT \"%1\", \"%2\" FROM \"%3\"").arg(key, name, QLatin1String(def.table)));
        while (q.next())
            it->second.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    return it->second;
}

QString CMChangeLogItemNames::Named(const QString& item)
{
    for (const Area& area : m_areas) {
        if (!item.startsWith(area.prefix))
            continue;
        if (!area.whole.isEmpty())
            return area.whole;
        QStringList keys = item.mid(area.prefix.size()).split(QStringLiteral(", "));
        if (keys.size() != static_cast<qsizetype>(area.keyOf.size()))
            return item;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const CMZTableDef* target = area.keyOf[static_cast<size_t>(i)];
            bool number = false;
            const qint64 id = keys[i].toLongLong(&number);
            if (!target || !number)
                continue;
            const QHash<qint64, QString>& names = NamesOf(*target);
            const auto found = names.constFind(id);
            if (found != names.cend())
                keys[i] = *found;
        }
        return area.prefix + keys.join(QStringLiteral(", "));
    }
    return item;
}

} // namespace ZConfigStore
