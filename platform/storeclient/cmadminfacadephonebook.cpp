// The admin facade's writes of the editable phonebook. Single entries and imports take one path,
// the bulk writer, so the change right is checked the same way for both.
#include "platform/storeclient/cmadminfacade.h"
#include "platform/storeclient/cmeditablephonebookentry.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmtransactionscope.h"
#include "platform/storeclient/cmzbulkwriter.h"

namespace ZConfigStore::ZAdmin {
namespace {

using Entry = CMEditablePhonebookEntry;

CMZBulkWriter PhonebookWriter(const std::shared_ptr<CMSession>& s)
{
    return CMZBulkWriter(s, Entry::Definition(), {Entry::Name, Entry::Number, Entry::Description, Entry::Hide});
}

QVariantList Values(const QString& name, const QString& number, const QString& description, bool hide)
{
    // A null text must reach the store as null: a QVariant holding it is not null.
    return {name, number, description.isNull() ? QVariant() : QVariant(description), hide};
}

QVariantList Values(const wchar_t* name, const wchar_t* number, const wchar_t* description, bool hide)
{
    // A missing name or number is stored empty (the columns hold no null); a missing description stays null.
    return Values(CMObject::FromWide(name ? name : L""), CMObject::FromWide(number ? number : L""),
                  CMObject::FromWide(description), hide);
}

} // namespace

int CMAdminFacade::AddEditablePhoneBookEntry(const wchar_t* name, const wchar_t* number, const wchar_t*,
                                             const wchar_t* description, bool hide)
{
    auto s = SessionOrThrow();
    CMTransactionScope scope(s);
    const std::vector<int> keys = PhonebookWriter(s).Insert({Values(name, number, description, hide)});
    scope.Complete();
    return keys.front();
}

void CMAdminFacade::DeleteEditablePhoneBookEntry(int entryId, const QVariantList& read)
{
    auto s = SessionOrThrow();
    CMTransactionScope scope(s);
    PhonebookWriter(s).Delete(entryId, read);
    scope.Complete();
}

std::vector<int> CMAdminFacade::ImportEditablePhoneBookEntries(const CMEditablePhoneBookChanges& changes, std::vector<int>* leftAlone)
{
    auto s = SessionOrThrow();
    CMTransactionScope scope(s);
    CMZBulkWriter writer = PhonebookWriter(s);
    if (changes.deleteAll)
        writer.DeleteAll();
    std::vector<QVariantList> rows;
    rows.reserve(changes.updates.size());
    for (const auto& u : changes.updates)
        rows.push_back(QVariantList{u.entryId} + Values(u.name, u.number, u.description, u.hide));
    std::vector<int> unchanged = writer.UpdateAsRead(rows, changes.updatesRead);
    if (leftAlone)
        *leftAlone = std::move(unchanged);
    rows.clear();
    rows.reserve(changes.additions.size());
    for (const auto& a : changes.additions)
        rows.push_back(Values(a.name, a.number, a.description, a.hide));
    std::vector<int> keys = writer.Insert(rows);
    scope.Complete();
    return keys;
}

} // namespace ZConfigStore::ZAdmin
