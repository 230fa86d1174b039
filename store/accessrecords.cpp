// Release of the records the access layer hands out, and the small readers without a store area.
#include "store/accesscds.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "platform/storeclient/cmztablecatalog.h"
#include "store/changelogwords.h"

#include <cstdlib>
#include <cwchar>

// Ties an entry to what was read of it before a removal, words a removal's failure, releases
// records handed out by the access layer, and answers small questions on number ranges and value
// lists. Before a removal the entry first takes the listed row or the values read, then holds its
// lists; with neither, NoRead is thrown. The release methods free the texts a record owns before
// the record itself.
void CAccessCDS::HoldAsListed(ZConfigStore::CMZEntry& entry, const ListedRow& listed, const QVariantList& asRead, const std::vector<int>& read)
{
    if (listed)
        entry.ReadAs(*listed, read);
    else if (!asRead.isEmpty())
        entry.ReadAs(asRead);
    else
        throw ZConfigStore::CMZSqlMapper::NoRead(QStringLiteral("record"));
    entry.HoldListsForRemoval();
    // This check needs the listed row, so it is skipped when the entry was held by asRead alone.
    if (listed)
        ZConfigStore::CMZSqlMapper::RequireListsAsListed(m_libManager.Session(), *listed);
}

void CAccessCDS::HoldAsRead(ZConfigStore::CMZEntry& entry, const QVariantList& asRead, qint64 version)
{
    // Empty values mean there was no read to hold the entry to, so this stops before the entry is
    // touched.
    if (asRead.isEmpty())
        throw ZConfigStore::CMZSqlMapper::NoRead(QStringLiteral("record"));
    entry.ReadAs(asRead, version);
    entry.HoldListsForRemoval();
}

CString CAccessCDS::RemovalFailureText(const char* table, const CString& listed) const
{
    const ZConfigStore::CMZTableDef* def = ZConfigStore::CMZTableCatalog::Definition(QLatin1String(table));
    const auto label = [def, table](const QString& field) {
        const int f = def ? def->FieldIndex(field) : -1;
        // A list of the record (its rows in a table of their own) by its name in words.
        if (f < 0)
            return def ? CChangeLogWords::SplitName(field) : QString();
        // The page's own label comes first; the change log's word serves only when the page has
        // none.
        const CPageFields::Field page = CPageFields::Of(table, def->fields[static_cast<size_t>(f)].name);
        return page.label.isEmpty() ? CChangeLogWords::FieldWord(*def, f) : page.label;
    };
    // A record gone is named by its kind, as every kind's own read says it.
    if (const QString word = CChangeLogWords::RowWord(QLatin1String(table));
        !word.isEmpty() && LastErrorText.q() == ZConfigStore::CMZSqlMapper::RecordGone().Message())
        return CString(ZConfigStore::CMZSqlMapper::RecordGone(word).Message());
    return CString(ZConfigStore::CMZSqlMapper::NameRefusal(LastErrorText.q(), label, listed.q()));
}

void CAccessCDS::FreeUserRecord(UserListRecord* record)
{
    if (!record || record->Self != record)
        return;
    // delete[] does nothing on null, so unfilled texts need no test as long as they are null. A
    // text member added to the record must join this list or it leaks.
    for (wchar_t* text : {record->Name, record->Comment, record->Profile, record->FeatureProfile, record->Location,
                          record->InternalNumbers, record->PublicNumbers, record->SubstitutedNumbers,
                          record->DefaultFwdNumber, record->H323Alias, record->SIPUserID, record->BusyFwdNumber,
                          record->NoAnswerFwdNumber, record->NTAccounts, record->Devices, record->ShortName,
                          record->InternalFaxNumbers, record->PublicFaxNumbers, record->FaxForwarding})
        delete[] text;
    record->Self = nullptr;
    delete record;
}

void CAccessCDS::FreeGroupListRecord(GroupListRecord* record)
{
    if (!record || record->Self != record)
        return;
    for (wchar_t* text : {record->Name, record->Comment, record->GroupNumbers, record->InternalName})
        delete[] text;
    record->Self = nullptr;
    delete record;
}

void CAccessCDS::FreeGroupRecord(GroupRecord* record)
{
    if (!record)
        return;
    delete[] record->Name;
    delete[] record->Comment;
    delete[] record->InternalName;
    delete[] record->Numbers;
    delete[] record->Substituted;
    delete record;
}

void CAccessCDS::FreeLCRRateRecord(LCRRateRecord* record)
{
    if (!record || record->Self != record)
        return;
    delete[] record->Name;
    delete[] record->ProviderName;
    delete[] record->DialCode;
    record->Self = nullptr;
    delete record;
}

// Blocks the layer hands out are allocated with malloc.
void CAccessCDS::FreeBlock(void* block)
{
    // free accepts null. The records above are released with delete and must not come here.
    std::free(block);
}

int CAccessCDS::GetNumberRangeLength()
{
    return m_numberRangeStart.GetLength();
}

BOOL CAccessCDS::IsInNumberRange(const wchar_t* number)
{
    // A range that lacks either end sets no limit. This test comes before the one for null, so a
    // null number passes then as well.
    if (m_numberRangeStart.IsEmpty() || m_numberRangeEnd.IsEmpty())
        return TRUE;
    if (!number)
        return FALSE;
    // Numbers compare by value, not as text, and both ends belong to the range. With 100 to 199,
    // the numbers 100, 150 and 199 lie inside and 200 does not; 0150 counts as 150.
    const auto value = [](const wchar_t* text) { return static_cast<unsigned long>(std::wcstol(text, nullptr, 10)); };
    const unsigned long n = value(number);
    return value(m_numberRangeStart) <= n && n <= value(m_numberRangeEnd) ? TRUE : FALSE;
}

CString* CAccessCDS::GetNameById(CString* out, int id, const ValueListMap* map)
{
    if (!out)
        return nullptr;
    // Emptied before the lookup, so an ID of 0 or less, a missing map or an unknown ID leaves an
    // empty text and not the caller's old one.
    out->Empty();
    if (id <= 0 || !map)
        return out;
    const auto item = map->find(id);
    if (item != map->end())
        *out = item->second.Text;
    return out;
}
