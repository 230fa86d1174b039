// The editable phonebook: the first/next reader of plain records, single-entry writes, and the
// import's changes in one transaction.
#include "store/accesscds.h"
#include "platform/storeclient/cmzsqlmapper.h"

#include <QSqlQuery>

using namespace ZConfigStore;
using namespace ZConfigStore::ZAdmin;

namespace {

// Any nonzero Hide becomes true. The row's AsRead is not carried over here; the reads of updated
// entries travel apart, in updatesRead.
CMEditablePhoneBookChanges::Row ToStoreRow(const PhonebookImportRow& row)
{
    return {row.EntryID, row.Name.q(), row.Number.q(), row.Description.q(), row.Hide != FALSE};
}

const wchar_t* TextOf(const wchar_t* text)
{
    return text ? text : L"";
}

// A record's text on the heap, as FreePhonebookRecord frees it.
wchar_t* PhonebookHeapText(const QString& text)
{
    // toWCharArray writes no terminator and returns the count it wrote, so one extra place is
    // allocated and the NUL goes at that index: "Ann" takes four places and ends at index 3. The
    // count can be below size() where wchar_t is 32 bits wide and a surrogate pair becomes one
    // character. A null QString yields an allocated empty text, not a null pointer.
    auto* out = new wchar_t[static_cast<size_t>(text.size()) + 1];
    out[text.toWCharArray(out)] = L'\0';
    return out;
}

// The record's wide text ends at a NUL the stored text holds.
bool ShowsCut(const QString& text)
{
    return text.contains(QChar(u'\0'));
}

} // namespace

// Fetches the enumerator on first need and keeps it in the member, which the first/next reader and
// ReadPhonebookRows share. The calls stand inside CaptureStandard, so a failure here is handled
// like a failed read.
void CAccessCDS::EnsurePhonebookEnum()
{
    if (!m_phonebookEnum.get_ProxyValid())
        m_phonebookEnum = m_libManager.GetEditablePhonebookEnum();
}

BOOL CAccessCDS::GetFirstPhonebookEntry(PhonebookRecord** out)
{
    if (!out)
        return FALSE;
    if (!CaptureStandard([&] {
            EnsurePhonebookEnum();
            m_phonebookEnum.ExecuteFilter();
        }))
        return FALSE;
    return GetNextPhonebookEntry(out);
}

// Gives one heap record per call, which then belongs to the caller. FALSE covers a null out, the
// end of the list and an error alike.
BOOL CAccessCDS::GetNextPhonebookEntry(PhonebookRecord** out)
{
    if (!out)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsurePhonebookEnum();
        if (!m_phonebookEnum.MoveNext())
            return;
        CMEditablePhonebookEntry entry = m_phonebookEnum.GetCurrentObject();
        auto* record = new PhonebookRecord();
        record->Self = record;
        record->EntryID = entry.get_EntryID();
        CopyStoreStringToHeap(&record->Name, entry.get_NamePTR(), TRUE);
        CopyStoreStringToHeap(&record->Description, entry.get_DescriptionPTR(), TRUE);
        CopyStoreStringToHeap(&record->Number, entry.get_NumberPTR(), TRUE);
        record->Hide = entry.get_Hide() ? 1 : 0;
        // DeletePhonebookEntry compares a null description and an empty one as different values,
        // so the flag travels with the record.
        record->DescriptionNull = entry.get_IsDescriptionNull();
        *out = record;
        result = TRUE;
    });
    return result;
}

HRESULT CAccessCDS::AddPhonebookEntry(PhonebookRecord* record)
{
    if (!record) {
        LastErrorCode = 4;
        LastErrorText.Empty();
        return E_FAIL;
    }
    // Stays E_FAIL unless both the add and the read-back succeed; an exception from either leaves
    // the scope without Complete and the record without its new EntryID.
    HRESULT result = E_FAIL;
    QVariantList stored;
    CaptureStandard([&] {
        CMTransactionScope scope(m_libManager);
        EnsureAdminFacade();
        // The number goes in as the second and the third text (the store ignores the third).
        const int id = m_adminFacade.AddEditablePhoneBookEntry(TextOf(record->Name), TextOf(record->Number),
                                                               TextOf(record->Number), TextOf(record->Description),
                                                               record->Hide != FALSE);
        // What it stored, as the list reads it: a later removal compares with it.
        stored = PhonebookEntryOrThrow(id).Values();
        scope.Complete();
        record->EntryID = id;
        result = S_OK;
        LastErrorCode = 0;
        LastErrorText.Empty();
    });
    // A null Description was sent as the empty text, so the flag is taken from what the store
    // holds, not from the record's pointer.
    if (result == S_OK)
        HoldPhonebookAsSaved(record, stored);
    return result;
}

BOOL CAccessCDS::GetPhonebookEntry(int entryId, PhonebookImportRow* out, QVariantList* asRead)
{
    if (!out)
        return FALSE;
    return CaptureStandard([&] {
        const CMEditablePhonebookEntry entry = PhonebookEntryOrThrow(entryId);
        *out = {entryId, StoreText(entry.get_NamePTR()), StoreText(entry.get_NumberPTR()), StoreText(entry.get_DescriptionPTR()),
                entry.get_Hide() ? TRUE : FALSE};
        if (asRead)
            *asRead = entry.Values();
    }) ? TRUE : FALSE;
}

// Returns an entry that is not null or throws, so callers use it inside CaptureStandard or
// WriteInTransaction.
CMEditablePhonebookEntry CAccessCDS::PhonebookEntryOrThrow(int entryId)
{
    // An enumerator of its own: the first/next reader's stays where it is.
    CMEditablePhonebookEnum one = m_libManager.GetEditablePhonebookEnum();
    one.ExecuteIDFilter(entryId);
    CMEditablePhonebookEntry entry = one.GetObjectByPrimaryKey(entryId);
    if (entry.IsNull())
        ThrowMissing(QStringLiteral("The phonebook entry"));
    return entry;
}

void CAccessCDS::HoldPhonebookAsSaved(PhonebookRecord* row, const QVariantList& saved)
{
    if (row && saved.size() > CMEditablePhonebookEntry::Description)
        row->DescriptionNull = saved[CMEditablePhonebookEntry::Description].isNull() ? TRUE : FALSE;
}

// Returns 0 when saved and 6 otherwise. asRead goes in as the values the sheet showed and comes
// out as the values saved; a failed write leaves it unchanged.
int CAccessCDS::ModifyPhonebookEntry(int entryId, const PhonebookRecord* record, QVariantList* asRead)
{
    if (!record)
        return 6;
    QVariantList saved;
    const bool done = WriteInTransaction([&] {
        // Without what the sheet showed, another console's change would be written over unseen.
        if (!asRead || asRead->isEmpty())
            throw CMException(QStringLiteral("InvalidOperationException"),
                              QStringLiteral("This console holds no read of the entry, so it cannot tell whether another "
                                             "administrator changed it; open it again."));
        CMEditablePhonebookEntry entry = PhonebookEntryOrThrow(entryId);
        // The entry is given the sheet's read, not the one just made, before the setters and
        // Update run.
        entry.ReadAs(*asRead);
        entry.set_Name(TextOf(record->Name));
        entry.set_Number(TextOf(record->Number));
        entry.set_Description(TextOf(record->Description));
        entry.set_Hide(record->Hide != FALSE);
        entry.Update(TRUE);
        // Taken after Update but copied to asRead once the transaction is done, so a write that
        // failed does not become the base of the next save.
        saved = entry.Values();
    });
    if (!done)
        return 6;
    // The next save goes on from what this one read and wrote.
    KeepForRollback(*asRead);
    *asRead = saved;
    return 0;
}

int CAccessCDS::DeletePhonebookEntry(int entryId, const PhonebookRecord* listed)
{
    int result = 6;
    CaptureStandard([&] {
        EnsureAdminFacade();
        if (!listed)
            throw ZConfigStore::CMZSqlMapper::NoRead(QStringLiteral("entry"));
        // Name, number, description and hide, in this order and without the ID. A description that
        // was null goes in as a null QVariant, whatever the record's text pointer holds; otherwise
        // an untouched entry could look changed.
        const QVariantList read = {QString::fromWCharArray(TextOf(listed->Name)), QString::fromWCharArray(TextOf(listed->Number)),
                    listed->DescriptionNull ? QVariant() : QVariant(QString::fromWCharArray(TextOf(listed->Description))), listed->Hide != FALSE};
        m_adminFacade.DeleteEditablePhoneBookEntry(entryId, read);
        result = 0;
    });
    return result;
}

BOOL CAccessCDS::ImportPhonebookEntries(const PhonebookImportChanges& changes, std::vector<int>* newIds, std::vector<int>* leftAlone)
{
    CMEditablePhoneBookChanges storeChanges;
    storeChanges.deleteAll = changes.DeleteAll != FALSE;
    storeChanges.updates.reserve(changes.Updates.size());
    for (const PhonebookImportRow& row : changes.Updates)
        storeChanges.updates.push_back(ToStoreRow(row));
    storeChanges.updatesRead = changes.UpdatesRead;
    storeChanges.additions.reserve(changes.Additions.size());
    for (const PhonebookImportRow& row : changes.Additions)
        storeChanges.additions.push_back(ToStoreRow(row));
    // One facade call carries the deletion, updates and additions together. leftAlone goes
    // straight to the facade, while newIds is replaced, not appended to, and keeps its old content
    // if the call throws.
    return CaptureStandard([&] {
        EnsureAdminFacade();
        std::vector<int> keys = m_adminFacade.ImportEditablePhoneBookEntries(storeChanges, leftAlone);
        if (newIds)
            *newIds = std::move(keys);
    });
}

// Each row reaches two callbacks: the first appends the entry, the second fills AsRead of the
// entry just appended. This relies on ReadPhonebookRows calling them in that order.
BOOL CAccessCDS::ReadPhonebook(std::vector<PhonebookImportRow>* out)
{
    if (!out)
        return FALSE;
    out->clear();
    const bool read = ReadPhonebookRows(
        [&](int id, const QString& name, const QString& number, const QString& description, bool hide) {
            out->push_back({id, CString(name), CString(number), CString(description), hide ? TRUE : FALSE});
        },
        [&](const QSqlQuery& row) {
            // The row as read, which an update of the entry is compared with.
            QVariantList& asRead = out->back().AsRead;
            const int count = static_cast<int>(CMEditablePhonebookEntry::Definition().fields.size());
            asRead.reserve(count);
            for (int f = 0; f < count; ++f)
                asRead << row.value(f);
        });
    // Rows read before a failure are dropped, so a partial list cannot pass for the whole
    // phonebook.
    if (!read)
        out->clear();
    return read;
}

BOOL CAccessCDS::ReadPhonebookRecords(std::vector<PhonebookRecord*>* out)
{
    if (!out)
        return FALSE;
    // Pointers already in the list are dropped, not freed; a caller that reuses it has to free
    // them first.
    out->clear();
    const bool read = ReadPhonebookRows([&](int id, const QString& name, const QString& number, const QString& description, bool hide) {
        auto* record = new PhonebookRecord();
        record->Self = record;
        record->EntryID = id;
        record->Name = PhonebookHeapText(name);
        record->Description = PhonebookHeapText(description);
        record->Number = PhonebookHeapText(number);
        record->Hide = hide ? 1 : 0;
        // PhonebookHeapText made an empty text of a null description, so this flag is the record's
        // one trace of it.
        record->DescriptionNull = description.isNull() ? TRUE : FALSE;
        // The heap text holds every character, but a reader of the wide string stops at the first
        // NUL: Ann, NUL, Lee shows as Ann.
        record->Cut = ShowsCut(name) || ShowsCut(number) || ShowsCut(description);
        out->push_back(record);
    });
    if (!read) {
        for (PhonebookRecord* record : *out)
            FreePhonebookRecord(record, TRUE);
        out->clear();
    }
    return read;
}

BOOL CAccessCDS::ReadPhonebookRows(const PhonebookRowReader& each, const std::function<void(const QSqlQuery& row)>& row)
{
    // The whole phonebook at once (lists, exports, the import's names): rows as they come, no entries.
    using Entry = CMEditablePhonebookEntry;
    return CaptureStandard([&] {
        EnsurePhonebookEnum();
        m_phonebookEnum.ReadAll([&](const QSqlQuery& q) {
            // A null Hide converts to 0 and so reads as not hidden; any nonzero number counts as
            // hidden.
            each(q.value(Entry::EntryID).toInt(), CMZSqlMapper::ColumnText(q.value(Entry::Name)),
                 CMZSqlMapper::ColumnText(q.value(Entry::Number)), CMZSqlMapper::ColumnText(q.value(Entry::Description)),
                 q.value(Entry::Hide).toLongLong() != 0);
            if (row)
                row(q);
        });
    });
}
