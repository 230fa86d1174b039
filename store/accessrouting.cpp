// The routing table: routed numbers of the trunk groups as routing records and rows, their writes,
// the store-wide duplicate test, and the trunk-group list the routing pages choose from.
#include "store/accesscds.h"

#include "console/util/siphelpers.h"

#include <QSet>

#include <cstdint>

using namespace ZConfigStore;
using namespace ZConfigStore::ZPortBundle;

namespace {

constexpr int kAutomaticPriority = 1001;

QString TrunkGroupText(int id)
{
    return QStringLiteral("The trunk group %1").arg(id);
}

// The fields a routed number and its routing-table row share, from either entry.
template <typename Entry, typename Out> void CopyRoutedNumberFields(Entry& entry, Out* out)
{
    out->Enabled = entry.get_Enabled();
    out->GrantAccess = entry.get_GrantAccess();
    out->NoFurtherRetries = entry.get_NoFurtherRetries();
    out->Priority = entry.get_Priority();
    out->Retries = entry.get_Retries();
    out->RoutedNumbersEntryID = entry.get_RoutedNumbersEntryID();
    out->PortBundleID = entry.get_PortBundleID();
    out->Description = CAccessCDS::StoreText(entry.get_DescriptionPTR());
    NumberFilterFromStore(&out->NumberFilter, CAccessCDS::StoreText(entry.get_NumberFilterPTR()));
    out->Prefix = CAccessCDS::StoreText(entry.get_PrefixPTR());
    out->SourceNumberRestriction = CAccessCDS::StoreText(entry.get_SourceNumberRestrictionPTR());
}

QString RoutedNumberText(int id)
{
    return QStringLiteral("The routing record %1").arg(id);
}

} // namespace

void CAccessCDS::ThrowMissing(const QString& what)
{
    throw CMUserDbException(CMErrNotFound,
                            QStringLiteral("%1 is no longer in the store; another administrator may have deleted it.").arg(what));
}

CMPortBundleEntry CAccessCDS::TrunkGroupOrThrow(CMPortBundleEnum& groups, int id)
{
    groups.ExecuteIDFilter(id);
    CMPortBundleEntry group = groups.GetObjectByPrimaryKey(id);
    if (group.IsNull())
        ThrowMissing(TrunkGroupText(id));
    return group;
}

void CAccessCDS::RoutingRecordToEntry(CMRoutedNumberEntry* entry, RoutingRecord* record)
{
    if (!entry || !record)
        return;
    entry->set_Enabled(record->Enabled != 0);
    entry->set_GrantAccess(record->GrantAccess != 0);
    entry->set_NoFurtherRetries(record->NoFurtherRetries != 0);
    entry->set_Description(record->Description);
    entry->set_Prefix(record->Prefix);
    // Stored as 16-bit numbers.
    entry->set_Priority(static_cast<std::int16_t>(record->Priority));
    entry->set_Retries(static_cast<std::int16_t>(record->Retries));
    CString stored;
    entry->set_NumberFilter(*NumberFilterToStore(&stored, record->NumberFilter));

    CMTimeSliceEntryCollection slices = entry->get_TimeSliceEntryCollection();
    slices.RemoveAll();
    for (TimeSliceRecord& s : record->TimeSlices) {
        if (s.EndMinOfDay == 0)
            s.EndMinOfDay = kRoutingMinutesPerDay;
        CMTimeSliceEntry slice;
        slice.SetDefaultValues();
        slice.set_DayOfWeek(s.DayOfWeek);
        slice.set_EndMinOfDay(s.EndMinOfDay);
        slice.set_RoutedNumbersEntryID(entry->get_IsRoutedNumbersEntryIDNull() ? 0 : entry->get_RoutedNumbersEntryID());
        slice.set_StartMinOfDay(s.StartMinOfDay);
        slices.Add(slice);
    }

    if (record->SourceNumberRestriction.IsEmpty())
        entry->SetSourceNumberRestrictionNull();
    else
        entry->set_SourceNumberRestriction(record->SourceNumberRestriction);
    entry->SetUserRestrictionNull();
    entry->SetGroupRestrictionNull();
    entry->SetLocationRestrictionNull();
    if (record->UserRestriction != 0)
        entry->set_UserRestriction(record->UserRestriction);
    if (record->GroupRestriction != 0)
        entry->set_GroupRestriction(record->GroupRestriction);
    if (record->LocationRestriction != 0)
        entry->set_LocationRestriction(record->LocationRestriction);
}

int CAccessCDS::RoutedNumberEntryToRecord(CMRoutedNumberEntry* entry, RoutingRecord* out, const CString& portBundleName)
{
    if (!entry || !out)
        return 0;
    out->Deleted = FALSE;
    CopyRoutedNumberFields(*entry, out);
    out->PortBundleName = portBundleName;
    out->TimeSlices.clear();
    const CMTimeSliceEntryCollection slices = entry->get_TimeSliceEntryCollection();
    for (int i = 0; i < slices.get_Count(); ++i) {
        const CMTimeSliceEntry s = slices.get_Item(i);
        out->TimeSlices.push_back(TimeSliceRecord{s.get_EntryID(), s.get_RoutedNumbersEntryID(), s.get_DayOfWeek(),
                                                  s.get_StartMinOfDay(), s.get_EndMinOfDay()});
    }
    out->UserRestriction = entry->get_IsUserRestrictionNull() ? 0 : entry->get_UserRestriction();
    out->GroupRestriction = entry->get_IsGroupRestrictionNull() ? 0 : entry->get_GroupRestriction();
    out->LocationRestriction = entry->get_IsLocationRestrictionNull() ? 0 : entry->get_LocationRestriction();
    return 1;
}

int CAccessCDS::RoutingTableEntryToRow(CMRoutingTableAdminView1Entry* entry, RoutingTableRow* out)
{
    if (!entry || !out)
        return 0;
    CopyRoutedNumberFields(*entry, out);
    out->PortBundleName = StoreText(entry->get_PortBundleNamePTR());
    // One window for the days of the mask (bit d + 1 for day d; bit 0 is not used).
    out->TimeSlices.clear();
    const int mask = entry->get_DayOfWeek();
    const int start = entry->get_IsStartMinOfDayNull() ? 0 : entry->get_StartMinOfDay();
    const int end = entry->get_IsEndMinOfDayNull() ? kRoutingMinutesPerDay : entry->get_EndMinOfDay();
    for (int day = 0; day < kRoutingDaysPerWeek; ++day)
        if (mask & (1 << (day + 1)))
            out->TimeSlices.push_back(TimeSliceRecord{0, out->RoutedNumbersEntryID, day, start, end});
    out->UserRestrictionName = StoreText(entry->get_UserRestrictionNamePTR());
    out->GroupRestrictionName = StoreText(entry->get_GroupRestrictionNamePTR());
    out->LocationRestrictionName = StoreText(entry->get_LocationRestrictionNamePTR());
    return 1;
}

int CAccessCDS::AutomaticRoutingEntryToRow(CMAutomaticRoutingTableAdminViewEntry* entry, RoutingTableRow* out)
{
    if (!entry || !out)
        return 0;
    out->Enabled = TRUE;
    out->GrantAccess = TRUE;
    out->NoFurtherRetries = TRUE;
    out->Priority = kAutomaticPriority;
    out->Retries = 0;
    out->RoutedNumbersEntryID = 0;
    out->PortBundleID = 0;
    out->Description = L"Automatic";
    out->NumberFilter.Format(L"* (%s)", StoreText(entry->get_MasterServerPTR()).GetString());
    out->Prefix.Empty();
    out->PortBundleName = StoreText(entry->get_NamePTR());
    out->TimeSlices.clear();
    return 1;
}

BOOL CAccessCDS::AddRoutingRecord(RoutingRecord* record, int portBundleId)
{
    if (!record || portBundleId < 1) {
        LastErrorCode = ACCESS_ERROR_BAD_ARGUMENT;
        LastErrorText = L"The routing record has no trunk group.";
        return FALSE;
    }
    int newId = 0;
    const bool done = WriteInTransaction([&] {
        EnsurePortBundleEnum();
        CMPortBundleEntry group = TrunkGroupOrThrow(m_portBundleEnum, portBundleId);
        CMRoutedNumberEntry entry;
        entry.SetDefaultValues();
        RoutingRecordToEntry(&entry, record);
        group.get_RoutedNumberEntryCollection().Add(entry);
        group.Update(true);
        newId = entry.get_RoutedNumbersEntryID();
    });
    if (!done)
        return FALSE;
    record->RoutedNumbersEntryID = newId;
    return TRUE;
}

BOOL CAccessCDS::ModifyRoutedNumber(RoutingRecord* record)
{
    if (!record)
        return FALSE;
    return WriteInTransaction([&] {
        EnsurePortBundleEnum();
        CMPortBundleEntry group = TrunkGroupOrThrow(m_portBundleEnum, record->PortBundleID);
        CMRoutedNumberEntry entry = group.get_RoutedNumberEntryCollection().GetObjectByPrimaryKey(record->RoutedNumbersEntryID);
        if (entry.IsNull())
            ThrowMissing(RoutedNumberText(record->RoutedNumbersEntryID));
        RoutingRecordToEntry(&entry, record);
        group.Update(true);
    });
}

BOOL CAccessCDS::DeleteRoutedNumber(int routedNumberId, int portBundleId)
{
    return WriteInTransaction([&] {
        EnsurePortBundleEnum();
        CMPortBundleEntry group = TrunkGroupOrThrow(m_portBundleEnum, portBundleId);
        CMRoutedNumberEntryCollection numbers = group.get_RoutedNumberEntryCollection();
        CMRoutedNumberEntry entry = numbers.GetObjectByPrimaryKey(routedNumberId);
        if (entry.IsNull())
            ThrowMissing(RoutedNumberText(routedNumberId));
        numbers.Remove(entry);
        group.Update(true);
    });
}

BOOL CAccessCDS::MoveRoutedNumber(RoutingRecord* record, int fromPortBundleId)
{
    if (!record || record->PortBundleID < 1) {
        LastErrorCode = ACCESS_ERROR_BAD_ARGUMENT;
        LastErrorText = L"The routing record has no trunk group.";
        return FALSE;
    }
    const int oldId = record->RoutedNumbersEntryID;
    const bool done = WriteInTransaction([&] {
        if (!AddRoutingRecord(record, record->PortBundleID) || !DeleteRoutedNumber(oldId, fromPortBundleId))
            throw CMException(QStringLiteral("InvalidOperationException"), LastErrorText.q());
    });
    if (!done)
        record->RoutedNumbersEntryID = oldId;
    return done ? TRUE : FALSE;
}

BOOL CAccessCDS::GetRoutingRecord(int routedNumberId, int portBundleId, RoutingRecord* out)
{
    if (!out || routedNumberId == 0 || portBundleId == 0)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsurePortBundleEnum();
        CMPortBundleEntry group = TrunkGroupOrThrow(m_portBundleEnum, portBundleId);
        CMRoutedNumberEntry entry = group.get_RoutedNumberEntryCollection().GetObjectByPrimaryKey(routedNumberId);
        if (entry.IsNull())
            ThrowMissing(RoutedNumberText(routedNumberId));
        RoutedNumberEntryToRecord(&entry, out, StoreText(group.get_NamePTR()));
        result = TRUE;
    });
    return result;
}

BOOL CAccessCDS::GetRoutingTableRecord(int routedNumberId, RoutingTableRow* out)
{
    if (!out)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        const CMRoutingTableAdminView1PrimaryCollection view = m_adminFacade.GetRoutingTableAdminView1(routedNumberId);
        CMRoutingTableAdminView1Entry entry = view.GetObjectByPrimaryKey(routedNumberId);
        if (entry.IsNull())
            ThrowMissing(RoutedNumberText(routedNumberId));
        result = RoutingTableEntryToRow(&entry, out);
    });
    return result;
}

BOOL CAccessCDS::RoutingRecordExists(RoutingRecord* record, const RoutingRecord* edited, const std::vector<RoutingRecord>* held)
{
    if (!record)
        return FALSE;
    LastErrorCode = ACCESS_ERROR_NONE;
    LastErrorText.Empty();
    record->NumberFilter = NormalizedNumberFilter(record->NumberFilter);
    QSet<int> skipped;
    if (edited)
        skipped.insert(edited->RoutedNumbersEntryID);
    if (held)
        for (const RoutingRecord& r : *held)
            skipped.insert(r.RoutedNumbersEntryID);
    BOOL found = FALSE;
    // The trunk group is one of the compared fields: only its routed numbers can be equal.
    const bool done = CaptureStandard([&] {
        EnsurePortBundleEnum();
        const CMRoutedNumberPrimaryCollection numbers = m_portBundleEnum.GetRoutedNumbers(record->PortBundleID);
        RoutingRecord stored;
        for (int i = 0; i < numbers.get_Count() && !found; ++i) {
            CMRoutedNumberEntry entry = numbers.get_Item(i);
            if (skipped.contains(entry.get_RoutedNumbersEntryID()))
                continue;
            RoutedNumberEntryToRecord(&entry, &stored);
            stored.NumberFilter = NormalizedNumberFilter(stored.NumberFilter);
            found = RoutingRecordFieldsEqual(record, &stored) && RoutingRecordTimeSlicesEqual(record, &stored);
        }
    });
    return done ? found : TRUE;
}

BOOL CAccessCDS::GetRoutingTable(std::vector<RoutingTableRow>* out)
{
    if (!out)
        return FALSE;
    out->clear();
    return CaptureStandard([&] {
        EnsureAdminFacade();
        CMAutomaticRoutingTableAdminViewPrimaryCollection automatic;
        const CMRoutingTableAdminView1PrimaryCollection regular = m_adminFacade.GetRoutingTableAdminView2(automatic);
        out->reserve(static_cast<size_t>(regular.get_Count() + automatic.get_Count()));
        for (int i = 0; i < regular.get_Count(); ++i) {
            CMRoutingTableAdminView1Entry entry = regular.get_Item(i);
            RoutingTableEntryToRow(&entry, &out->emplace_back());
        }
        for (int i = 0; i < automatic.get_Count(); ++i) {
            CMAutomaticRoutingTableAdminViewEntry entry = automatic.get_Item(i);
            AutomaticRoutingEntryToRow(&entry, &out->emplace_back());
        }
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::GetTrunkGroupList(std::vector<TrunkGroupListItem>* out)
{
    if (!out)
        return FALSE;
    out->clear();
    return CaptureStandard([&] {
        EnsureAdminFacade();
        const CMTrunkGroupAdminView1PrimaryCollection view = m_adminFacade.GetTrunkGroupAdminView1();
        out->reserve(static_cast<size_t>(view.get_Count()));
        for (int i = 0; i < view.get_Count(); ++i) {
            const CMTrunkGroupAdminView1Entry entry = view.get_Item(i);
            out->push_back(TrunkGroupListItem{entry.get_PortBundleID(), StoreText(entry.get_NamePTR()),
                                              StoreText(entry.get_DescriptionPTR()),
                                              entry.get_IsPortBundleTypeNull() ? 0 : entry.get_PortBundleType()});
        }
    }) ? TRUE : FALSE;
}
