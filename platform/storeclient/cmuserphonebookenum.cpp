#include "platform/storeclient/cmuserphonebookenum.h"

#include <map>
#include <tuple>

namespace ZConfigStore::ZUsers {

void CMUserPhonebookEnum::ExecuteUserFilter(int userId)
{
    CMOrderByList order;
    order.Add(L"EntryID");
    ExecuteFieldFilter(CMUserPhonebookEntry::UserID, userId, order);
}

void CMUserPhonebookEnum::ReplaceUserEntries(int userId, const std::vector<Row>& rows)
{
    ExecuteUserFilter(userId);
    CMUserPhonebookPrimaryCollection entries = get_PrimaryCollection();
    // An entry the rows hold as it is stays as it is (a missing text reads as an empty one): rows
    // that are stored already write nothing, and only the others are removed or added. Compared
    // field by field: any character may stand in a text.
    using Key = std::tuple<QString, QString, QString>;
    const auto key = [](const QVariant& name, const QVariant& number, const QVariant& description) {
        return Key{name.toString(), number.toString(), description.toString()};
    };
    std::multimap<Key, std::size_t> wanted;
    for (std::size_t i = 0; i < rows.size(); ++i)
        wanted.emplace(key(rows[i].name, rows[i].number, rows[i].description), i);
    std::vector<bool> kept(rows.size(), false);
    std::vector<CMUserPhonebookEntry> gone;
    for (int i = 0; i < entries.get_Count(); ++i) {
        CMUserPhonebookEntry entry = entries.get_Item(i);
        const auto data = entry.Data();
        const auto found = wanted.find(key(data->Value(CMUserPhonebookEntry::Name), data->Value(CMUserPhonebookEntry::Number),
                                           data->Value(CMUserPhonebookEntry::Description)));
        if (found == wanted.end()) {
            gone.push_back(entry);
            continue;
        }
        kept[found->second] = true;
        wanted.erase(found);
    }
    for (const CMUserPhonebookEntry& entry : gone)
        entries.Remove(entry);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (kept[i])
            continue;
        const Row& row = rows[i];
        CMUserPhonebookEntry entry;
        const auto data = entry.Data();
        data->Put(CMUserPhonebookEntry::UserID, userId);
        data->Put(CMUserPhonebookEntry::Name, row.name.isNull() ? QString(QLatin1String("")) : row.name);
        data->Put(CMUserPhonebookEntry::Number, row.number.isNull() ? QString(QLatin1String("")) : row.number);
        data->Put(CMUserPhonebookEntry::Description, row.description.isNull() ? QVariant() : QVariant(row.description));
        entries.Add(entry);
    }
    Update();
}

} // namespace ZConfigStore::ZUsers
