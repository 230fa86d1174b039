#include "platform/storeclient/cmuserphonebookenum.h"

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
    entries.RemoveAll();
    for (const Row& row : rows) {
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
