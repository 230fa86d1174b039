#pragma once
// CMChangeLogItemNames: a change-log item of a row without a name of its own ("Membership: 3, 16")
// as the administrator knows it ("Membership: Sales team, Anna Berger"); a row of a configuration
// list known only by its own id ("Access Profile Item: 6") by what it belongs to and says
// ("Access Profile Item: Standard, 0049*"), a signal relation by its two parties, a table of one
// row ("Global Config: 1") by its area alone. The entries keep the keys
// they were written with (a later write finds its item by them); the names are put in as the log
// is read, each kind of name read once per reading, so a removed user keeps showing its key.
// Made before the log's own query runs.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <utility>
#include <vector>

namespace ZConfigStore {

class CMSession;
struct CMZTableDef;

class CMChangeLogItemNames {
public:
    explicit CMChangeLogItemNames(CMSession& session);
    // Names for these items only, as an entry is written: each table they point to read once, for
    // the keys they name (a shared store's connection must be free).
    CMChangeLogItemNames(CMSession& session, const QStringList& items);
    // Whether an item holds keys this names (no store call).
    static bool Keyed(const QString& item);
    // The item with its keys named where the store knows them; any other item as it is.
    QString Named(const QString& item);

    // The table a field's value is the key of (a user's location, a routing record's trunk group),
    // named or described here; null for the row's own key and for values that name no row.
    static const CMZTableDef* Target(const CMZTableDef& def, int field);
    // Reads the names of every table a field points to, for RowName (before the log's own query),
    // and of the parties of other sites.
    void ReadTargets();
    // The key RowName knows a party of another site by (in the external parties' table): its site,
    // whether it is a user (0) or a group (1), and its number there.
    static qint64 PartyKey(qint64 site, int kind, qint64 party);
    // Keeps the name a removed row had, from its removal's entry (a named table's row by its key
    // and name lines, a list's row by the item it was shown as), so that a key of a row the store no
    // longer has (a user deleted with its relations) is still named.
    void Learn(const QString& item, const QString& shown, const QString& lines);
    // An item written before a row named by blanks or line breaks was named by its key ("User:   "),
    // by the key its entry's lines (of the row added or removed) give; any other item as it is.
    static QString KeyedWhenBlank(const QString& item, const QString& lines);
    // The name of the row of `target` with this key: as the store names it now, else as the entries
    // read so far named it; empty (not null) for a row the store holds without a name; null when
    // neither names it. Reads nothing.
    QString RowName(const CMZTableDef& target, qint64 key) const;

private:
    struct Area {
        QString prefix;                          // "Membership: "
        std::vector<const CMZTableDef*> keyOf;   // by key field: the named table it points to, or null
        QString whole;                           // the item's text when the area is one row of its own
        const CMZTableDef* described = nullptr;  // a list's row keyed by its own id, named by its row
    };
    static const std::vector<Area>& Areas();
    // The named tables with a key of one field, by their items' prefix ("User: ").
    static const std::vector<std::pair<QString, const CMZTableDef*>>& NamedAreas();
    // The area of an item ("Membership: 3, 16"), or null.
    static const Area* AreaOf(const QString& item);
    // The condition and binds that read only the wanted rows of a table; none: the whole table.
    // The key's column is qualified by `qualifier` ("r.") where the query joins other tables.
    std::pair<QString, QVariantList> WantedOnly(const CMZTableDef& def, const QString& qualifier = QString()) const;
    // Names by key (as text) of a named table, read once (only the wanted keys when some are).
    const QHash<qint64, QString>& NamesOf(const CMZTableDef& def);
    // What a list's row is, by its own key: the names of the rows it belongs to and its texts,
    // the table read once.
    const QHash<qint64, QString>& DescriptionsOf(const CMZTableDef& def);
    // A signal relation by its two parties ("Anna Berger, Sales team"), the table read once.
    const QHash<qint64, QString>& RelationsOf(const CMZTableDef& def);
    // A trunk's number range by its trunk and its numbers ("Potsdam 1, +4930301 (100 - 199)"), the table read once.
    const QHash<qint64, QString>& NumberRangesOf(const CMZTableDef& def);

    CMSession& m_session;
    const std::vector<Area>& m_areas;
    std::map<const CMZTableDef*, QList<qint64>> m_wanted;
    std::map<const CMZTableDef*, QHash<qint64, QString>> m_names;
    std::map<const CMZTableDef*, QHash<qint64, QString>> m_descriptions;
    std::map<const CMZTableDef*, QHash<qint64, QString>> m_learned;
};

} // namespace ZConfigStore
