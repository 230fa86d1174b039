// Record operations that the store areas share: phonebook release, routing comparisons, file
// record preparation, published items, and single store calls of the number and trunk areas.
#include "store/accesscds.h"

#include "console/util/siphelpers.h"
#include "platform/storeclient/cmpublisheditementry.h"
#include "platform/storeclient/cmzsqlmapper.h"

#include <algorithm>
#include <tuple>
#include <vector>

using namespace ZConfigStore;

namespace {

// Helpers shared by the store areas: free functions that work on the records or collections passed
// in, and CAccessCDS members that also use its server name and number enumerators. The routing
// overloads all end in one template for the fields and one sorted comparison for the time slices.
// The two number calls that answer BOOL first make sure their enumerator has a valid proxy, then
// ask the store, and turn a failure into FALSE.
constexpr int kUploadScope = 64;
constexpr int kCultureLength = 10;
constexpr int kPublishedItemType = 1;

// BOOL is an int, so two set flags may hold different non-zero values. Both are reduced to set or
// not set first: 1 and -1 agree, 1 and 0 do not.
bool SameFlag(BOOL a, BOOL b)
{
    return (a != FALSE) == (b != FALSE);
}

// TOther is RoutingRecord or RoutingTableRow, which must name these members alike. A field added
// to both types takes part in the comparison only once it is added here.
template <typename TOther> BOOL FieldsEqual(const RoutingRecord* a, const TOther* b)
{
    if (!a || !b)
        return FALSE;
    return SameFlag(a->GrantAccess, b->GrantAccess) && a->NumberFilter.CompareNoCase(b->NumberFilter) == 0 &&
                   a->Priority == b->Priority && SameFlag(a->NoFurtherRetries, b->NoFurtherRetries) &&
                   a->Prefix.CompareNoCase(b->Prefix) == 0 && a->PortBundleID == b->PortBundleID &&
                   a->Retries == b->Retries
               ? TRUE
               : FALSE;
}

// The slices as sorted (day, start, end) triples, so that two lists compare in n log n and every
// slice is matched once.
std::vector<std::tuple<int, int, int>> SliceTimes(const std::list<TimeSliceRecord>& slices)
{
    std::vector<std::tuple<int, int, int>> times;
    times.reserve(slices.size());
    for (const TimeSliceRecord& slice : slices)
        times.emplace_back(slice.DayOfWeek, slice.StartMinOfDay, slice.EndMinOfDay);
    // Sorting drops the order of entry but keeps duplicates: (2,0,60),(1,0,60) equals
    // (1,0,60),(2,0,60), while (1,0,60) twice equals neither.
    std::sort(times.begin(), times.end());
    return times;
}

} // namespace

// ---- phonebook ----

void CAccessCDS::FreePhonebookRecord(PhonebookRecord* record, BOOL del)
{
    if (!record || record->Self != record)
        return;
    // The texts are reset to null because with del FALSE the record lives on. Self is kept then,
    // so a later call with del TRUE still passes the test above and deletes null texts, which does
    // nothing.
    for (wchar_t** text : {&record->Name, &record->Description, &record->Number}) {
        delete[] *text;
        *text = nullptr;
    }
    if (del) {
        record->Self = nullptr;
        delete record;
    }
}

// ---- routing ----

BOOL RoutingRecordFieldsEqual(const RoutingRecord* a, const RoutingRecord* b)
{
    return FieldsEqual(a, b);
}

BOOL RoutingRecordFieldsEqual(const RoutingRecord* a, const RoutingTableRow* b)
{
    return FieldsEqual(a, b);
}

BOOL RoutingRecordTimeSlicesEqual(const std::list<TimeSliceRecord>& a, const std::list<TimeSliceRecord>& b)
{
    // The size test spares the sorting, and as both sizes agree after it, testing one list for
    // emptiness covers both.
    if (a.size() != b.size() || a.empty())
        return FALSE;
    return SliceTimes(a) == SliceTimes(b) ? TRUE : FALSE;
}

BOOL RoutingRecordTimeSlicesEqual(const RoutingRecord* a, const RoutingRecord* b)
{
    return a && b ? RoutingRecordTimeSlicesEqual(a->TimeSlices, b->TimeSlices) : FALSE;
}

BOOL RoutingRecordTimeSlicesEqual(const RoutingRecord* a, const RoutingTableRow* b)
{
    return a && b ? RoutingRecordTimeSlicesEqual(a->TimeSlices, b->TimeSlices) : FALSE;
}

// ---- files ----

BOOL InitFileRecord(FileRecord* record)
{
    if (!record)
        return FALSE;
    record->Name.Empty();
    record->Description.Empty();
    record->Category.Empty();
    record->UserName.Empty();
    record->LocalPath.Empty();
    record->Scope = kUploadScope;
    record->Reserved = 0;
    record->Culture = CString(L' ', kCultureLength);
    record->UserID = 0;
    record->Private = FALSE;
    record->SystemFile = FALSE;
    record->Hidden = FALSE;
    record->FileSize = 0;
    return TRUE;
}

// ---- trunks ----

void AddPublishedItems(ZPortBundle::CMPublishedItemEntryCollection* items, const std::set<int>& itemIds, int portId)
{
    if (!items)
        return;
    for (int id : itemIds) {
        ZPortBundle::CMPublishedItemEntry item;
        item.set_PortID(portId);
        item.set_ItemType(kPublishedItemType);
        item.set_ItemID(id);
        items->Add(item);
    }
}

void CAccessCDS::SetDefaultTrunkHost(TrunkRecord* record) const
{
    if (record)
        record->Host = m_serverName;
}

// ---- numbers ----

void CAccessCDS::EnsureInternalNumberEnum()
{
    // Fetched on first use and again whenever the proxy is no longer valid, so this has to run
    // before the enumerator is used.
    if (!m_internalNumberEnum.get_ProxyValid())
        m_internalNumberEnum = m_libManager.GetInternalNumberEnum();
}

void CAccessCDS::EnsurePublicNumberEnum()
{
    if (!m_publicNumberEnum.get_ProxyValid())
        m_publicNumberEnum = m_libManager.GetPublicNumberEnum();
}

BOOL CAccessCDS::IsExistingInternalNumber(const CString* number)
{
    if (!number)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureInternalNumberEnum();
        m_internalNumberEnum.ExecuteNumberFilter(number->GetString(), CMOrderByList());
        // Only a single match counts, and its enumeration stays loaded; with none or several it is
        // cleared. The return leaves the lambda, not the method.
        if (m_internalNumberEnum.Count() == 1) {
            result = TRUE;
            return;
        }
        m_internalNumberEnum.Clear();
    });
    return result;
}

BOOL CAccessCDS::DeletePublicNumberEntry(int publicNumberId, const ListedRow& listed)
{
    // Its callers say what was not removed, then this failure's text: a box here would show the
    // store's text alone before theirs.
    try {
        // Thrown inside the try, so that a missing listed row takes the same path as a refusal by
        // the store: OnQuietFailure, then FALSE.
        if (!listed)
            throw ZConfigStore::CMZSqlMapper::NoRead(QStringLiteral("mapping"));
        EnsurePublicNumberEnum();
        m_publicNumberEnum.DeletePublicNumberEntry(publicNumberId, *listed);
        return TRUE;
    } catch (...) {
        OnQuietFailure();
    }
    return FALSE;
}

CString NormalizedNumberFilter(const CString& filter)
{
    CString stored, entered;
    NumberFilterToStore(&stored, filter);
    return *NumberFilterFromStore(&entered, stored);
}
