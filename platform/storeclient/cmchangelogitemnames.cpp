#include "platform/storeclient/cmchangelogitemnames.h"

#include "platform/storeclient/cmchangelogtext.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmztablecatalog.h"

#include <QSqlQuery>
#include <algorithm>
#include <unordered_map>
#include <QStringList>

namespace ZConfigStore {
namespace {

// Tables of one row: an item of theirs is the area alone ("Server settings"); a server has one
// phone controller.
const char* const OneRowTables[] = {"global_config", "fax_server_config", "phone_controllers"};

// The configuration lists whose rows are known only by their own id: each is short, so it is
// read whole once when the log is read.
const char* const DescribedTables[] = {"routed_numbers", "time_slices", "access_profile_items", "feature_profile_entries",
                                       "signal_relations", "published_items", "port_number_ranges", "substituted_numbers",
                                       "user_intrusion_numbers", "line_out_number_replacements", "fax_forwardings",
                                       "phone_controller_ranges"};
// A routing record as the routing table titles it: its trunk group and its filter.
const char* const RoutingTable = "routed_numbers";
// A time slice by its routing record and its day (as a number: the console names the day).
const char* const TimeSlicesTable = "time_slices";
const char* const DayField = "DayOfWeek";
// Named by its two parties rather than by its fields.
const char* const RelationsTable = "signal_relations";
// Named by its trunk and its numbers as the number lists show them.
const char* const NumberRangesTable = "port_number_ranges";
// Keys of other rows that a list's row is known by, where the field's name does not say whose
// (a trunk publishes groups only).
const std::pair<const char*, const char*> DescribingKeys[] = {{"published_items.ItemID", "groups"}};

bool IsDescribed(const CMZTableDef& def)
{
    for (const char* table : DescribedTables)
        if (qstrcmp(def.table, table) == 0)
            return def.primaryKey.size() == 1;
    return false;
}

// The table whose rows own the rows of `def` through its field `field` (an access profile its
// rules), or null.
const CMZTableDef* OwnerOf(const CMZTableDef& def, int field)
{
    for (const CMZTableDef* owner : CMZTableCatalog::Definitions())
        for (const CMZChildDef& child : owner->children)
            if (&child.table() == &def && child.parentField == field)
                return owner;
    return nullptr;
}

// The described table whose own key is called name ("RoutedNumbersEntryID": the routed numbers), or null.
const CMZTableDef* DescribedTableKeyedBy(const char* name)
{
    for (const CMZTableDef* def : CMZTableCatalog::Definitions())
        if (IsDescribed(*def) && qstrcmp(def->fields[static_cast<size_t>(def->primaryKey[0])].name, name) == 0)
            return def;
    return nullptr;
}

// The named table whose one-field key is called name ("UserID": the users), or null.
const CMZTableDef* NamedTableKeyedBy(const char* name)
{
    for (const CMZTableDef* def : CMZTableCatalog::Definitions())
        if (def->nameField >= 0 && def->primaryKey.size() == 1 &&
            qstrcmp(def->fields[static_cast<size_t>(def->primaryKey[0])].name, name) == 0)
            return def;
    return nullptr;
}

// Fields whose names do not say which table's key they hold.
const std::pair<const char*, const char*> ReferenceFields[] = {
    {"LocalUserId", "users"},
    {"LocalSignalToUserId", "users"},
    {"UserRestriction", "users"},
    {"LocalGroupId", "groups"},
    {"LocalSignalToGroupId", "groups"},
    {"GroupRestriction", "groups"},
    {"LocationRestriction", "locations"},
    {"InternalNumberIDForUndeliverableCalls", "internal_numbers"},
    {"ProfileID", "access_profiles"},
    {"SiteID", "connected_sites"},
    {"SiteId", "connected_sites"},
    {"SignalToSiteId", "connected_sites"},
    {"RequestedBy", "admin_users"},
};

// The value of `field` in the lines of an entry ("Name: Anna" -> "Anna"); false when no line names it.
bool LineValue(const QString& lines, const char* field, QStringView* value)
{
    const QString head = QLatin1String(field) + QStringLiteral(": ");
    for (qsizetype at = lines.indexOf(head); at >= 0; at = lines.indexOf(head, at + 1)) {
        if (at > 0 && lines[at - 1] != u'\n')
            continue;
        const qsizetype start = at + head.size();
        qsizetype end = lines.indexOf(u'\n', start);
        if (end < 0)
            end = lines.size();
        *value = QStringView(lines).mid(start, end - start);
        return true;
    }
    return false;
}

// A name as one line of the log, no blanks at either end.
QString OneLine(const QString& name)
{
    return CMChangeLogText::OneLine(name).trimmed();
}

} // namespace

const CMZTableDef* CMChangeLogItemNames::Target(const CMZTableDef& def, int field)
{
    const CMZFieldDef& f = def.fields[static_cast<size_t>(field)];
    if (f.autoKey || CMZIsConfidential(f.type))
        return nullptr;
    // A row's own key of one field points elsewhere only by its name (a user's client
    // configuration by the user's ID).
    const bool ownKey = def.primaryKey.size() == 1 && def.primaryKey[0] == field;
    const CMZTableDef* target = nullptr;
    for (const auto& [name, table] : ReferenceFields)
        if (!ownKey && qstrcmp(f.name, name) == 0)
            target = CMZTableCatalog::Definition(QLatin1String(table));
    if (!target)
        target = NamedTableKeyedBy(f.name);
    if (!target)
        target = DescribedTableKeyedBy(f.name);
    // A key is a number: a text of the same name (a number profile's) is not one.
    const auto number = [](CMZFieldType t) { return t == CMZFieldType::Int || t == CMZFieldType::Int64; };
    if (!target || target == &def || !number(f.type) || !number(target->fields[static_cast<size_t>(target->primaryKey[0])].type))
        return nullptr;
    return target;
}

void CMChangeLogItemNames::ReadTargets()
{
    static const std::vector<const CMZTableDef*> targets = [] {
        std::vector<const CMZTableDef*> out;
        for (const CMZTableDef* def : CMZTableCatalog::Definitions())
            for (int f = 0; f < static_cast<int>(def->fields.size()); ++f)
                if (const CMZTableDef* t = Target(*def, f); t && std::find(out.begin(), out.end(), t) == out.end())
                    out.push_back(t);
        return out;
    }();
    for (const CMZTableDef* t : targets)
        t->nameField >= 0 ? (void)NamesOf(*t) : (void)DescriptionsOf(*t);
    // A relation's party of another site, by the name that site gave it, as the relations list names it.
    static const CMZTableDef* parties = CMZTableCatalog::Definition(QLatin1String("external_parties"));
    if (auto [it, first] = m_names.try_emplace(parties); parties && first && (parties->viewRole < 0 || m_session.HasRole(parties->viewRole))) {
        QSqlQuery q = m_session.Exec(QStringLiteral("SELECT \"SiteID\", \"Kind\", \"PartyID\", \"Name\" FROM \"external_parties\""));
        while (q.next())
            if (const QString name = q.value(3).toString(); !name.isEmpty())
                it->second.insert(PartyKey(q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toLongLong()), OneLine(name));
    }
}

qint64 CMChangeLogItemNames::PartyKey(qint64 site, int kind, qint64 party)
{
    return (site << 33) | (qint64(kind & 1) << 32) | qint64(quint32(party));
}

void CMChangeLogItemNames::Learn(const QString& item, const QString& shown, const QString& lines)
{
    // A list's row: its item names it by its own id, and was shown as what it said then.
    if (const Area* area = AreaOf(item); area && area->described) {
        bool number = false;
        if (const qint64 id = QStringView(item).mid(area->prefix.size()).toLongLong(&number);
            number && shown != item && shown.startsWith(area->prefix))
            m_learned[area->described].insert(id, shown.mid(area->prefix.size()));
        return;
    }
    const auto& named = NamedAreas();
    const auto found = std::find_if(named.begin(), named.end(), [&](const auto& n) { return item.startsWith(n.first); });
    if (found == named.end())
        return;
    const CMZTableDef* def = found->second;
    // A removed row's entry lists its key first; its item holds the name whole (its line stops at
    // a line break the name may hold).
    const QLatin1String keyField(def->fields[static_cast<size_t>(def->primaryKey[0])].name);
    const char* nameField = def->fields[static_cast<size_t>(def->nameField)].name;
    if (!lines.startsWith(keyField) || !QStringView(lines).mid(keyField.size()).startsWith(QLatin1String(": ")))
        return;
    QStringView key, nameLine;
    bool number = false;
    if (!LineValue(lines, keyField.data(), &key) || !LineValue(lines, nameField, &nameLine))
        return;
    const QString name = item.mid(found->first.size());
    // An item without a name shows the key instead.
    if (const qint64 id = key.toLongLong(&number); number && !name.isEmpty() && (!nameLine.isEmpty() || name != key))
        m_learned[def].insert(id, OneLine(name));
}

const std::vector<std::pair<QString, const CMZTableDef*>>& CMChangeLogItemNames::NamedAreas()
{
    // Named tables with a key of one field, by their items' prefix.
    static const std::vector<std::pair<QString, const CMZTableDef*>> named = [] {
        std::vector<std::pair<QString, const CMZTableDef*>> out;
        for (const CMZTableDef* def : CMZTableCatalog::Definitions())
            if (def->nameField >= 0 && def->primaryKey.size() == 1)
                out.emplace_back(CMZChangeLog::AreaName(*def) + QStringLiteral(": "), def);
        return out;
    }();
    return named;
}

QString CMChangeLogItemNames::KeyedWhenBlank(const QString& item, const QString& lines)
{
    // Most items have a name: only one of blanks and line breaks is looked at further.
    const qsizetype cut = item.indexOf(QLatin1String(": "));
    if (cut <= 0 || !CMZChangeLog::ShowsNothing(QStringView(item).mid(cut + 2)))
        return item;
    const auto& named = NamedAreas();
    const auto found = std::find_if(named.begin(), named.end(), [&](const auto& n) { return n.first.size() == cut + 2 && item.startsWith(n.first); });
    if (found == named.end())
        return item;
    // The entry of a row added or removed lists its key first.
    const CMZTableDef& def = *found->second;
    const QLatin1String keyField(def.fields[static_cast<size_t>(def.primaryKey[0])].name);
    QStringView key;
    if (!lines.startsWith(keyField) || !LineValue(lines, keyField.data(), &key))
        return item;
    bool number = false;
    (void)key.toLongLong(&number);
    return number ? found->first + key.toString() : item;
}

QString CMChangeLogItemNames::RowName(const CMZTableDef& target, qint64 key) const
{
    const auto& read = target.nameField >= 0 ? m_names : m_descriptions;
    if (const auto table = read.find(&target); table != read.end())
        if (const auto found = table->second.constFind(key); found != table->second.cend())
            return *found;
    // A removed row no list shows any longer: a blank name says nothing of it.
    if (const auto table = m_learned.find(&target); table != m_learned.end())
        if (const QString name = table->second.value(key); !name.isEmpty())
            return name;
    return QString();
}

const std::vector<CMChangeLogItemNames::Area>& CMChangeLogItemNames::Areas()
{
    static const std::vector<Area> areas = [] {
        std::vector<Area> out;
        // Only tables without a name of their own write keys into their items.
        for (const CMZTableDef* def : CMZTableCatalog::Definitions()) {
            if (def->nameField >= 0)
                continue;
            Area area{CMZChangeLog::AreaName(*def) + QStringLiteral(": "), {}, {}};
            for (const char* table : OneRowTables)
                if (qstrcmp(def->table, table) == 0)
                    area.whole = CMZChangeLog::AreaName(*def);
            bool named = !area.whole.isEmpty();
            for (int f : def->primaryKey) {
                // A row's own generated id names no other table's row, whatever its field is called
                // (a feature's entry and a phonebook entry both have an "EntryID").
                const CMZFieldDef& key = def->fields[static_cast<size_t>(f)];
                const CMZTableDef* target = key.autoKey ? nullptr : NamedTableKeyedBy(key.name);
                area.keyOf.push_back(target != def ? target : nullptr);
                named = named || area.keyOf.back();
            }
            if (!named && IsDescribed(*def)) {
                area.described = def;
                named = true;
            }
            if (named)
                out.push_back(std::move(area));
        }
        return out;
    }();
    return areas;
}

CMChangeLogItemNames::CMChangeLogItemNames(CMSession& session) : m_session(session), m_areas(Areas())
{
    // Read before the log itself: a shared store's connection runs one query at a time.
    for (const Area& area : m_areas) {
        for (const CMZTableDef* target : area.keyOf)
            if (target)
                NamesOf(*target);
        if (area.described)
            DescriptionsOf(*area.described);
    }
}

const CMChangeLogItemNames::Area* CMChangeLogItemNames::AreaOf(const QString& item)
{
    // Looked up for every entry a listing names: by the area's name, which ends at the first colon.
    struct ViewHash {
        size_t operator()(QStringView v) const noexcept { return qHash(v); }
    };
    static const std::unordered_map<QStringView, const Area*, ViewHash> byName = [] {
        std::unordered_map<QStringView, const Area*, ViewHash> out;
        for (const Area& area : Areas())
            out.emplace(QStringView(area.prefix).chopped(2), &area);
        return out;
    }();
    const qsizetype cut = item.indexOf(u':');
    if (cut <= 0 || !QStringView(item).mid(cut).startsWith(QLatin1String(": ")))
        return nullptr;
    const auto found = byName.find(QStringView(item).left(cut));
    return found != byName.end() ? found->second : nullptr;
}

bool CMChangeLogItemNames::Keyed(const QString& item)
{
    const Area* area = AreaOf(item);
    return area && area->whole.isEmpty();
}

CMChangeLogItemNames::CMChangeLogItemNames(CMSession& session, const QStringList& items) : m_session(session), m_areas(Areas())
{
    for (const QString& item : items) {
        for (const Area& area : m_areas) {
            if (!item.startsWith(area.prefix))
                continue;
            const QStringList keys = item.mid(area.prefix.size()).split(QStringLiteral(", "));
            bool number = false;
            if (area.described) {
                if (const qint64 id = keys.front().toLongLong(&number); number)
                    m_wanted[area.described] << id;
            } else if (keys.size() == static_cast<qsizetype>(area.keyOf.size())) {
                for (qsizetype i = 0; i < keys.size(); ++i)
                    if (const qint64 id = keys[i].toLongLong(&number); number && area.keyOf[static_cast<size_t>(i)])
                        m_wanted[area.keyOf[static_cast<size_t>(i)]] << id;
            }
            break;
        }
    }
    // The tables the wanted rows point to are read whole: they are the short lists that own them.
    const auto wanted = m_wanted;
    for (const auto& [def, keys] : wanted)
        def->nameField >= 0 ? (void)NamesOf(*def) : (void)DescriptionsOf(*def);
}

std::pair<QString, QVariantList> CMChangeLogItemNames::WantedOnly(const CMZTableDef& def, const QString& qualifier) const
{
    // A batch names few rows: bound one by one up to a bound, beyond it the table is read whole.
    constexpr qsizetype Bound = 500;
    const auto found = m_wanted.find(&def);
    if (found == m_wanted.end() || found->second.size() > Bound)
        return {};
    QVariantList binds;
    for (qint64 key : found->second)
        binds << key;
    return {QStringLiteral(" WHERE %3\"%1\" IN (%2)")
                .arg(QLatin1String(def.fields[static_cast<size_t>(def.primaryKey[0])].name),
                     QStringList(binds.size(), QStringLiteral("?")).join(QStringLiteral(", ")), qualifier),
            binds};
}

const QHash<qint64, QString>& CMChangeLogItemNames::NamesOf(const CMZTableDef& def)
{
    auto [it, first] = m_names.try_emplace(&def);
    // The whole table once, and only where the administrator may read it.
    if (first && (def.viewRole < 0 || m_session.HasRole(def.viewRole))) {
        const QString key = QLatin1String(def.fields[static_cast<size_t>(def.primaryKey[0])].name);
        const QString name = QLatin1String(def.fields[static_cast<size_t>(def.nameField)].name);
        const auto [where, binds] = WantedOnly(def);
        QSqlQuery q = m_session.Exec(QStringLiteral("SELECT \"%1\", \"%2\" FROM \"%3\"%4").arg(key, name, QLatin1String(def.table), where), binds);
        // A row without a name is held too, by an empty name (not null): it reads as its list
        // shows it, not by its key.
        while (q.next()) {
            const QString name = OneLine(q.value(1).toString());
            it->second.insert(q.value(0).toLongLong(), name.isNull() ? QStringLiteral("") : name);
        }
    }
    return it->second;
}

const QHash<qint64, QString>& CMChangeLogItemNames::DescriptionsOf(const CMZTableDef& def)
{
    if (const auto done = m_descriptions.find(&def); done != m_descriptions.end())
        return done->second;
    if (qstrcmp(def.table, RelationsTable) == 0)
        return RelationsOf(def);
    if (qstrcmp(def.table, NumberRangesTable) == 0)
        return NumberRangesOf(def);
    // What the row says: the rows it belongs to by their names (or descriptions) and its texts.
    struct Part {
        int field;
        const QHash<qint64, QString>* names; // null: the field's text itself
    };
    std::vector<Part> parts;
    const int key = def.primaryKey[0];
    const bool routing = qstrcmp(def.table, RoutingTable) == 0, timeSlice = qstrcmp(def.table, TimeSlicesTable) == 0;
    for (int f = 0; f < static_cast<int>(def.fields.size()); ++f) {
        const CMZFieldDef& field = def.fields[static_cast<size_t>(f)];
        if (f == key || CMZIsConfidential(field.type))
            continue;
        if (routing && qstrcmp(field.name, "PortBundleID") != 0 && qstrcmp(field.name, "NumberFilter") != 0)
            continue;
        if (timeSlice && qstrcmp(field.name, DayField) == 0) {
            parts.push_back({f, nullptr});
            continue;
        }
        // The row's owner by the relation that makes it its own, else a table keyed by the field's name.
        const CMZTableDef* owner = OwnerOf(def, f);
        const CMZTableDef* named = owner && owner->nameField >= 0 ? owner : NamedTableKeyedBy(field.name);
        for (const auto& [column, table] : DescribingKeys)
            if (QLatin1String(column) == QLatin1String(def.table) + u'.' + QLatin1String(field.name))
                named = CMZTableCatalog::Definition(QLatin1String(table));
        const CMZTableDef* described = owner && IsDescribed(*owner) ? owner : DescribedTableKeyedBy(field.name);
        // The tables it points to are read first: one query at a time.
        if (named && named != &def)
            parts.push_back({f, &NamesOf(*named)});
        else if (described && described != &def)
            parts.push_back({f, &DescriptionsOf(*described)});
        // An id no table description names (a feature's) as it is stored: the console names it.
        else if (field.type == CMZFieldType::Text || field.type == CMZFieldType::Guid)
            parts.push_back({f, nullptr});
    }
    QHash<qint64, QString>& out = m_descriptions[&def];
    if (parts.empty() || (def.viewRole >= 0 && !m_session.HasRole(def.viewRole)))
        return out;
    QStringList cols{QStringLiteral("\"%1\"").arg(QLatin1String(def.fields[static_cast<size_t>(key)].name))};
    for (const Part& p : parts)
        cols << QStringLiteral("\"%1\"").arg(QLatin1String(def.fields[static_cast<size_t>(p.field)].name));
    const auto [where, binds] = WantedOnly(def);
    QSqlQuery q = m_session.Exec(QStringLiteral("SELECT %1 FROM \"%2\"%3").arg(cols.join(QStringLiteral(", ")), QLatin1String(def.table), where), binds);
    while (q.next()) {
        QStringList texts;
        for (int i = 0; i < static_cast<int>(parts.size()); ++i) {
            const QVariant value = q.value(i + 1);
            if (value.isNull() || value.toString().isEmpty())
                continue;
            const QHash<qint64, QString>* names = parts[static_cast<size_t>(i)].names;
            texts << (names ? names->value(value.toLongLong(), value.toString()) : value.toString());
        }
        if (!texts.isEmpty())
            out.insert(q.value(0).toLongLong(), texts.join(routing ? QStringLiteral(": ") : QStringLiteral(", ")));
    }
    return out;
}

const QHash<qint64, QString>& CMChangeLogItemNames::NumberRangesOf(const CMZTableDef& def)
{
    const CMZTableDef* ports = CMZTableCatalog::Definition(QLatin1String("ports"));
    // The trunks first: one query at a time.
    const QHash<qint64, QString>& trunks = NamesOf(*ports);
    QHash<qint64, QString>& out = m_descriptions[&def];
    if (def.viewRole >= 0 && !m_session.HasRole(def.viewRole))
        return out;
    const auto [where, binds] = WantedOnly(def);
    QSqlQuery q = m_session.Exec(QStringLiteral("SELECT \"PortNumberRangeID\", \"PortID\", \"NumberType\", \"CountryCode\", \"AreaCode\", "
                                                "\"HeadNumber\", \"TailNumberStart\", \"TailNumberEnd\", \"Realm\" FROM \"%1\"%2")
                                     .arg(QLatin1String(def.table), where),
                                 binds);
    while (q.next()) {
        // As the number lists show a range: "sip:" and its address, or "+" and its numbers with
        // the span of their extensions.
        const QString head = q.value(5).toString(), first = q.value(6).toString(), last = q.value(7).toString();
        QString numbers;
        if (q.value(2).toInt() == 1)
            numbers = QStringLiteral("sip:") + head + q.value(8).toString();
        else if (q.value(2).toInt() == 0)
            numbers = u'+' + q.value(3).toString() + q.value(4).toString() + head +
                      (first != last ? QStringLiteral(" (%1 - %2)").arg(first, last) : first);
        QStringList texts;
        const QString trunk = trunks.value(q.value(1).toLongLong());
        for (const QString& text : {trunk, numbers})
            if (!text.isEmpty())
                texts << text;
        if (!texts.isEmpty())
            out.insert(q.value(0).toLongLong(), texts.join(QStringLiteral(", ")));
    }
    return out;
}

const QHash<qint64, QString>& CMChangeLogItemNames::RelationsOf(const CMZTableDef& def)
{
    QHash<qint64, QString>& out = m_descriptions[&def];
    if (def.viewRole >= 0 && !m_session.HasRole(def.viewRole))
        return out;
    // Each party by its name: one of this server from its users or groups (where the administrator
    // may read them), one of a connected site by the name that site gave it; else by its ID.
    const auto readable = [&](const CMZTableDef* named) { return named && (named->viewRole < 0 || m_session.HasRole(named->viewRole)); };
    const bool users = readable(NamedTableKeyedBy("UserID")), groups = readable(NamedTableKeyedBy("GroupID"));
    QStringList names, joins;
    const auto party = [&](const QString& to) {
        const QString p = QStringLiteral("p%1").arg(names.size());
        QStringList found;
        if (users) {
            joins << QStringLiteral("LEFT JOIN \"users\" %1u ON %1u.\"UserID\" = r.\"Local%2UserId\"").arg(p, to);
            found << p + QStringLiteral("u.\"Name\"");
        }
        if (groups) {
            joins << QStringLiteral("LEFT JOIN \"groups\" %1g ON %1g.\"GroupID\" = r.\"Local%2GroupId\"").arg(p, to);
            found << p + QStringLiteral("g.\"Name\"");
        }
        joins << QStringLiteral("LEFT JOIN \"external_parties\" %1e ON r.\"Local%2UserId\" IS NULL AND r.\"Local%2GroupId\" IS NULL "
                                "AND %1e.\"SiteID\" = r.\"%2SiteId\" AND %1e.\"Kind\" = CASE WHEN r.\"%2UserId\" IS NULL THEN 1 ELSE 0 END "
                                "AND %1e.\"PartyID\" = COALESCE(r.\"%2UserId\", r.\"%2GroupId\")")
                     .arg(p, to);
        found << p + QStringLiteral("e.\"Name\"") << QStringLiteral("CAST(r.\"%1UserId\" AS TEXT)").arg(to)
              << QStringLiteral("CAST(r.\"%1GroupId\" AS TEXT)").arg(to);
        names << QStringLiteral("COALESCE(%1)").arg(found.join(QStringLiteral(", ")));
    };
    party(QString());
    party(QStringLiteral("SignalTo"));
    const auto [where, binds] = WantedOnly(def, QStringLiteral("r."));
    QSqlQuery q = m_session.Exec(QStringLiteral("SELECT r.\"SigRelID\", %1 FROM \"signal_relations\" r %2%3")
                                     .arg(names.join(QStringLiteral(", ")), joins.join(u' '), where),
                                 binds);
    while (q.next())
        out.insert(q.value(0).toLongLong(), OneLine(q.value(1).toString()) + QStringLiteral(", ") + OneLine(q.value(2).toString()));
    return out;
}

QString CMChangeLogItemNames::Named(const QString& item)
{
    const Area* of = AreaOf(item);
    if (!of)
        return item;
    const Area& area = *of;
    if (!area.whole.isEmpty())
        return area.whole;
    if (area.described) {
        const QHash<qint64, QString>& rows = m_descriptions[area.described];
        bool number = false;
        const qint64 id = item.mid(area.prefix.size()).toLongLong(&number);
        const auto found = number ? rows.constFind(id) : rows.cend();
        return found != rows.cend() ? area.prefix + *found : item;
    }
    QStringList keys = item.mid(area.prefix.size()).split(QStringLiteral(", "));
    if (keys.size() != static_cast<qsizetype>(area.keyOf.size()))
        return item;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const CMZTableDef* target = area.keyOf[static_cast<size_t>(i)];
        bool number = false;
        const qint64 id = keys[i].toLongLong(&number);
        if (!target || !number)
            continue;
        NamesOf(*target);
        // As the store names the row now (a row without a name as its list shows it: blank),
        // else as a removal read in this listing named it.
        if (const QString name = RowName(*target, id); !name.isNull())
            keys[i] = name;
    }
    return area.prefix + keys.join(QStringLiteral(", "));
}

} // namespace ZConfigStore
