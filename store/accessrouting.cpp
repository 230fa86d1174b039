// The routing table: routed numbers of the trunk groups as routing records and rows, their writes,
// the store-wide duplicate test, and the trunk-group list the routing pages choose from.
#include "store/accesscds.h"

#include "platform/storeclient/cmzsqlmapper.h"
#include "console/util/siphelpers.h"
#include "store/accessrecordops.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

using namespace ZConfigStore;
using namespace ZConfigStore::ZPortBundle;

namespace {

constexpr int kAutomaticPriority = 1001;

// The group is gone: the sheet's own sentence before this names it as the console does.
QString TrunkGroupText()
{
    return QStringLiteral("The trunk group");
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

// Deleted by its key alone: the list it was chosen in names it.
QString RoutedNumberText()
{
    return QStringLiteral("The routing record");
}

// A time slice as a save compares it: day, first minute and end (0 being the end of the day), its
// key left out; a record's slices in sorted order, so that the order they are held in is no change.
using SliceKey = std::array<int, 3>;
SliceKey KeyOf(int day, int start, int end)
{
    return {day, start, end == 0 ? kRoutingMinutesPerDay : end};
}
SliceKey KeyOf(const CMTimeSliceEntry& s)
{
    return KeyOf(s.get_DayOfWeek(), s.get_StartMinOfDay(), s.get_EndMinOfDay());
}
std::vector<SliceKey> SliceKeys(const std::list<TimeSliceRecord>& slices)
{
    std::vector<SliceKey> keys;
    keys.reserve(slices.size());
    for (const TimeSliceRecord& s : slices)
        keys.push_back(KeyOf(s.DayOfWeek, s.StartMinOfDay, s.EndMinOfDay));
    std::sort(keys.begin(), keys.end());
    return keys;
}
std::vector<SliceKey> SliceKeys(const CMTimeSliceEntryCollection& slices)
{
    std::vector<SliceKey> keys;
    keys.reserve(static_cast<size_t>(slices.get_Count()));
    for (int i = 0; i < slices.get_Count(); ++i)
        keys.push_back(KeyOf(slices.get_Item(i)));
    std::sort(keys.begin(), keys.end());
    return keys;
}

// What the routing table shows of a routed number's slices: one window for the days of the mask
// (bit d + 1 for day d; bit 0 is not used), from its first slice.
std::list<TimeSliceRecord> ShownSlices(int routedNumberId, int mask, int start, int end)
{
    std::list<TimeSliceRecord> shown;
    for (int day = 0; day < kRoutingDaysPerWeek; ++day)
        if (mask & (1 << (day + 1)))
            shown.push_back(TimeSliceRecord{0, routedNumberId, day, start, end});
    return shown;
}

// The same made of the slices as read in the order of their keys, as the view makes it: the days
// they cover, the window of the first.
std::list<TimeSliceRecord> ShownSlices(int routedNumberId, const std::list<TimeSliceRecord>& slices)
{
    if (slices.empty())
        return {};
    int mask = 0;
    for (const TimeSliceRecord& s : slices)
        mask |= 1 << (s.DayOfWeek + 1);
    return ShownSlices(routedNumberId, mask, slices.front().StartMinOfDay, slices.front().EndMinOfDay);
}

void AddSlice(CMTimeSliceEntryCollection& slices, const TimeSliceRecord& s, const CMRoutedNumberEntry& number)
{
    CMTimeSliceEntry slice;
    slice.SetDefaultValues();
    slice.set_DayOfWeek(s.DayOfWeek);
    slice.set_StartMinOfDay(s.StartMinOfDay);
    slice.set_EndMinOfDay(s.EndMinOfDay);
    slice.set_RoutedNumbersEntryID(number.get_IsRoutedNumbersEntryIDNull() ? 0 : number.get_RoutedNumbersEntryID());
    slices.Add(slice);
}

// The sheet's slices onto the stored ones, each row changed in place where it can be: a slice is
// the stored one of its key, else the stored one with the same times, else one of its day (its
// start or end changed), else it is added; stored slices nobody took are removed.
void WriteSliceEdit(CMTimeSliceEntryCollection& slices, const std::list<TimeSliceRecord>& wanted, const CMRoutedNumberEntry& number)
{
    const int count = slices.get_Count();
    std::vector<bool> taken(static_cast<size_t>(count), false);
    QHash<int, int> byKey;
    std::map<SliceKey, std::vector<int>> byTimes;
    std::map<int, std::vector<int>> byDay;
    for (int i = count - 1; i >= 0; --i) {
        const CMTimeSliceEntry s = slices.get_Item(i);
        byKey.insert(s.get_EntryID(), i);
        byTimes[KeyOf(s)].push_back(i);
        byDay[s.get_DayOfWeek()].push_back(i);
    }
    // The lowest untaken index of a list (each holds its indexes in descending order).
    const auto takeFrom = [&taken](std::vector<int>& at) {
        while (!at.empty() && taken[static_cast<size_t>(at.back())])
            at.pop_back();
        if (at.empty())
            return -1;
        const int i = at.back();
        taken[static_cast<size_t>(i)] = true;
        return i;
    };
    std::vector<std::pair<int, const TimeSliceRecord*>> moved;
    const std::vector<const TimeSliceRecord*> open =
        PairByKey(wanted, [](const TimeSliceRecord& s) { return s.EntryID; }, byKey, taken, moved);
    std::vector<const TimeSliceRecord*> rest, added;
    for (const TimeSliceRecord* s : open)
        if (takeFrom(byTimes[KeyOf(s->DayOfWeek, s->StartMinOfDay, s->EndMinOfDay)]) < 0)
            rest.push_back(s);
    for (const TimeSliceRecord* s : rest) {
        const int i = takeFrom(byDay[s->DayOfWeek]);
        if (i >= 0)
            moved.emplace_back(i, s);
        else
            added.push_back(s);
    }
    for (const auto& [i, s] : moved) {
        CMTimeSliceEntry slice = slices.get_Item(i);
        const SliceKey was = KeyOf(slice), now = KeyOf(s->DayOfWeek, s->StartMinOfDay, s->EndMinOfDay);
        if (was[0] != now[0])
            slice.set_DayOfWeek(s->DayOfWeek);
        if (was[1] != now[1])
            slice.set_StartMinOfDay(s->StartMinOfDay);
        if (was[2] != now[2])
            slice.set_EndMinOfDay(s->EndMinOfDay);
    }
    for (int i = count - 1; i >= 0; --i)
        if (!taken[static_cast<size_t>(i)])
            slices.RemoveAt(i);
    for (const TimeSliceRecord* s : added)
        AddSlice(slices, *s, number);
}

} // namespace

// Named as the routing table, its sheet's title and its delete question name it: by trunk group and
// filter, not by a description the administrator may just have edited.
QString CAccessCDS::RoutingRecordText(const RoutingRecord& record, const CString& groupName)
{
    const CString& group = record.PortBundleName.IsEmpty() ? groupName : record.PortBundleName;
    if (!group.IsEmpty() && !record.NumberFilter.IsEmpty())
        return QStringLiteral("The routing record %1: %2").arg(group.q(), record.NumberFilter.q());
    const CString& name = record.Description.IsEmpty() ? record.NumberFilter : record.Description;
    return name.IsEmpty() ? RoutedNumberText() : QStringLiteral("The routing record \"%1\"").arg(name.q());
}

void CAccessCDS::ThrowMissing(const QString& what)
{
    throw CMUserDbException(CMErrNotFound, ZConfigStore::CMZSqlMapper::GoneText(what));
}

CMPortBundleEntry CAccessCDS::TrunkGroupOrThrow(CMPortBundleEnum& groups, int id)
{
    groups.ExecuteIDFilter(id);
    CMPortBundleEntry group = groups.GetObjectByPrimaryKey(id);
    if (group.IsNull())
        ThrowMissing(TrunkGroupText());
    return group;
}

bool CAccessCDS::RoutingRecordToEntry(CMRoutedNumberEntry* entry, RoutingRecord* record)
{
    if (!entry || !record)
        return true;
    // A stored routed number goes on from the row its sheet read: a field left as read is not written.
    if (!record->AsRead.isEmpty())
        entry->ReadAs(record->AsRead);
    entry->set_Enabled(record->Enabled != 0);
    entry->set_GrantAccess(record->GrantAccess != 0);
    entry->set_NoFurtherRetries(record->NoFurtherRetries != 0);
    // An empty text goes on as the row it was read from held it: a moved record's copy keeps no value
    // where the stored one had none.
    const auto readNull = [record](int field) { return field < record->AsRead.size() && record->AsRead[field].isNull(); };
    if (record->Description.IsEmpty() && readNull(CMRoutedNumberEntry::Description))
        entry->SetDescriptionNull();
    else
        entry->set_Description(record->Description);
    if (record->Prefix.IsEmpty() && readNull(CMRoutedNumberEntry::Prefix))
        entry->SetPrefixNull();
    else
        entry->set_Prefix(record->Prefix);
    // Stored as 16-bit numbers.
    entry->set_Priority(static_cast<std::int16_t>(record->Priority));
    entry->set_Retries(static_cast<std::int16_t>(record->Retries));
    CString stored;
    entry->set_NumberFilter(*NumberFilterToStore(&stored, record->NumberFilter));

    if (record->SourceNumberRestriction.IsEmpty())
        entry->SetSourceNumberRestrictionNull();
    else
        entry->set_SourceNumberRestriction(record->SourceNumberRestriction);
    if (record->UserRestriction != 0)
        entry->set_UserRestriction(record->UserRestriction);
    else
        entry->SetUserRestrictionNull();
    if (record->GroupRestriction != 0)
        entry->set_GroupRestriction(record->GroupRestriction);
    else
        entry->SetGroupRestrictionNull();
    if (record->LocationRestriction != 0)
        entry->set_LocationRestriction(record->LocationRestriction);
    else
        entry->SetLocationRestrictionNull();

    for (TimeSliceRecord& s : record->TimeSlices)
        if (s.EndMinOfDay == 0)
            s.EndMinOfDay = kRoutingMinutesPerDay;
    CMTimeSliceEntryCollection slices = entry->get_TimeSliceEntryCollection();
    std::vector<SliceKey> mine = SliceKeys(record->TimeSlices);
    if (!entry->get_IsNew()) {
        const std::optional<std::vector<SliceKey>> read =
            record->TimeSlicesAsRead ? std::optional(SliceKeys(*record->TimeSlicesAsRead)) : std::nullopt;
        const ListSave save = SaveOfList(mine, read, SliceKeys(slices));
        if (save == ListSave::Refuse)
            return false;
        if (save == ListSave::Leave)
            return true;
        WriteSliceEdit(slices, record->TimeSlices, *entry);
        return true;
    }
    for (const TimeSliceRecord& s : record->TimeSlices)
        AddSlice(slices, s, *entry);
    return true;
}

bool CAccessCDS::RoutingRecordAsRead(const RoutingRecord& record, RoutingRecord* asRead)
{
    if (record.AsRead.size() != static_cast<qsizetype>(CMRoutedNumberEntry::Definition().fields.size()) || !record.TimeSlicesAsRead)
        return false;
    // The row as read, through the same reading the sheet's record came from; put as it stands,
    // never set, since what another writer stored may be more than a page lets one type.
    CMRoutedNumberEntry read;
    for (qsizetype f = 0; f < record.AsRead.size(); ++f)
        if (!record.AsRead[f].isNull())
            read.Data()->Put(static_cast<int>(f), record.AsRead[f]);
    RoutedNumberEntryToRecord(&read, asRead, record.PortBundleName);
    asRead->TimeSlices = *record.TimeSlicesAsRead;
    return true;
}

bool CAccessCDS::RoutingRecordLeftAlone(const RoutingRecord& record)
{
    RoutingRecord asRead;
    if (!RoutingRecordAsRead(record, &asRead) || SliceKeys(record.TimeSlices) != SliceKeys(asRead.TimeSlices))
        return false;
    RoutingRecord mine = record;
    mine.AsRead.clear();
    mine.TimeSlicesAsRead.reset();
    mine.TimeSlices = asRead.TimeSlices;
    return mine == asRead;
}

bool CAccessCDS::RemoveRoutedNumberAsRead(CMRoutedNumberEntryCollection& numbers, int routedNumberId, const ListedRow& listed,
                                          const QVariantList& asRead, const std::optional<std::list<TimeSliceRecord>>& slicesAsRead)
{
    const CMZTableDef& def = CMRoutedNumberEntry::Definition();
    if ((!listed && asRead.size() != static_cast<qsizetype>(def.fields.size())) || !slicesAsRead)
        throw CMException(QStringLiteral("InvalidOperationException"),
                          QStringLiteral("The routing record is removed only as it was read; read it again."));
    CMRoutedNumberEntry entry = numbers.GetObjectByPrimaryKey(routedNumberId);
    if (entry.IsNull())
        return false;
    // The row is compared with the read in its deletion; its slices are read again under its lock,
    // each removed only as read there, and compared as a whole with what the administrator saw.
    HoldAsListed(entry, listed, asRead);
    if (SliceKeys(entry.get_TimeSliceEntryCollection()) != SliceKeys(*slicesAsRead))
        RefuseChangedList(def, entry.Values(), QStringLiteral("TimeSlices"));
    numbers.Remove(entry);
    return true;
}

void CAccessCDS::HoldRoutedNumberAsRead(const CMRoutedNumberEntry& entry, RoutingRecord* record)
{
    record->AsRead = entry.Values();
    record->TimeSlicesAsRead = record->TimeSlices;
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
    const unsigned cut = CutTextsTaken();
    CopyRoutedNumberFields(*entry, out);
    out->PortBundleName = StoreText(entry->get_PortBundleNamePTR());
    out->TimeSlices = ShownSlices(out->RoutedNumbersEntryID, entry->get_IsDayOfWeekNull() ? 0 : entry->get_DayOfWeek(),
                                  entry->get_IsStartMinOfDayNull() ? 0 : entry->get_StartMinOfDay(),
                                  entry->get_IsEndMinOfDayNull() ? kRoutingMinutesPerDay : entry->get_EndMinOfDay());
    out->UserRestrictionName = StoreText(entry->get_UserRestrictionNamePTR());
    out->GroupRestrictionName = StoreText(entry->get_GroupRestrictionNamePTR());
    out->LocationRestrictionName = StoreText(entry->get_LocationRestrictionNamePTR());
    out->Listed = entry->Data();
    out->Cut = CutTextsTaken() != cut;
    return 1;
}

int CAccessCDS::AutomaticRoutingEntryToRow(CMAutomaticRoutingTableAdminViewEntry* entry, RoutingTableRow* out)
{
    if (!entry || !out)
        return 0;
    const unsigned cut = CutTextsTaken();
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
    out->Cut = CutTextsTaken() != cut;
    return 1;
}

BOOL CAccessCDS::AddRoutingRecord(RoutingRecord* record, int portBundleId)
{
    return AddRoutedNumber(record, portBundleId, true);
}

BOOL CAccessCDS::AddRoutedNumber(RoutingRecord* record, int portBundleId, bool refuseEqual)
{
    if (!record || portBundleId < 1) {
        LastErrorCode = ACCESS_ERROR_BAD_ARGUMENT;
        LastErrorText = L"The routing record has no trunk group.";
        return FALSE;
    }
    RoutingRecord added = *record;
    const bool done = WriteInTransaction([&] {
        EnsurePortBundleEnum();
        CMPortBundleEntry group = TrunkGroupOrThrow(m_portBundleEnum, portBundleId);
        CMRoutedNumberEntry entry;
        entry.SetDefaultValues();
        RoutingRecordToEntry(&entry, &added);
        group.get_RoutedNumberEntryCollection().Add(entry);
        group.Update(true);
        added.RoutedNumbersEntryID = entry.get_RoutedNumbersEntryID();
        if (refuseEqual)
            RefuseEqualRoutedNumbers(portBundleId, {{added.RoutedNumbersEntryID, nullptr}}, StoreText(group.get_NamePTR()));
        HoldRoutedNumberAsRead(entry, &added);
    });
    if (!done)
        return FALSE;
    // A rolled-back Apply takes back the key of the row that went with it.
    KeepForRollback(*record);
    *record = std::move(added);
    return TRUE;
}

BOOL CAccessCDS::ModifyRoutedNumber(RoutingRecord* record)
{
    if (!record)
        return FALSE;
    RoutingRecord saved = *record;
    const bool done = WriteInTransaction([&] {
        EnsurePortBundleEnum();
        CMPortBundleEntry group = TrunkGroupOrThrow(m_portBundleEnum, saved.PortBundleID);
        CMRoutedNumberEntry entry = group.get_RoutedNumberEntryCollection().GetObjectByPrimaryKey(saved.RoutedNumbersEntryID);
        if (entry.IsNull())
            ThrowMissing(RoutingRecordText(saved));
        if (!RoutingRecordToEntry(&entry, &saved))
            RefuseChangedList(entry.Def(), entry.Values(), QStringLiteral("TimeSlices"));
        group.Update(true);
        HoldRoutedNumberAsRead(entry, &saved);
    });
    // The next save goes on from what this one read and wrote; a refused one leaves the record as it was.
    if (done) {
        KeepForRollback(*record);
        *record = std::move(saved);
    }
    return done ? TRUE : FALSE;
}

BOOL CAccessCDS::DeleteRoutedNumber(const RoutingTableRow& shown)
{
    return WriteInTransaction([&] {
        EnsurePortBundleEnum();
        CMPortBundleEntry group = TrunkGroupOrThrow(m_portBundleEnum, shown.PortBundleID);
        CMRoutedNumberEntryCollection numbers = group.get_RoutedNumberEntryCollection();
        if (!RemoveRoutedNumberAsRead(numbers, shown.RoutedNumbersEntryID, shown.Listed, {}, shown.TimeSlicesAsRead))
            ThrowMissing(RoutedNumberText());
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
    // The old record goes as the sheet read it, compared like a removal from the routing table.
    const RoutingRecord read = *record;
    const bool done = WriteInTransaction([&] {
        // The routing table's sheet runs no duplicate test for a move.
        if (!AddRoutedNumber(record, record->PortBundleID, false))
            throw CMException(QStringLiteral("InvalidOperationException"), LastErrorText.q());
        CMPortBundleEntry group = TrunkGroupOrThrow(m_portBundleEnum, fromPortBundleId);
        CMRoutedNumberEntryCollection numbers = group.get_RoutedNumberEntryCollection();
        if (!RemoveRoutedNumberAsRead(numbers, read.RoutedNumbersEntryID, {}, read.AsRead, read.TimeSlicesAsRead))
            ThrowMissing(RoutingRecordText(read));
        group.Update(true);
    });
    if (!done)
        *record = read;
    return done ? TRUE : FALSE;
}

BOOL CAccessCDS::GetRoutingRecord(int routedNumberId, int portBundleId, RoutingRecord* out)
{
    if (!out || routedNumberId == 0 || portBundleId == 0)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsurePortBundleEnum();
        EnsureAdminFacade();
        // The record and its slices in one snapshot, so that what its save compares belongs together.
        m_adminFacade.ReadInOneSnapshot([&] {
            CMPortBundleEntry group = TrunkGroupOrThrow(m_portBundleEnum, portBundleId);
            CMRoutedNumberEntry entry = group.get_RoutedNumberEntryCollection().GetObjectByPrimaryKey(routedNumberId);
            if (entry.IsNull())
                ThrowMissing(RoutedNumberText());
            RoutedNumberEntryToRecord(&entry, out, StoreText(group.get_NamePTR()));
            HoldRoutedNumberAsRead(entry, out);
        });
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
        CMRoutingTableAdminView1PrimaryCollection view;
        std::list<TimeSliceRecord> slices;
        // The row and its slices in one snapshot, so that what its removal compares belongs together.
        m_adminFacade.ReadInOneSnapshot([&] {
            view = m_adminFacade.GetRoutingTableAdminView1(routedNumberId, false);
            m_adminFacade.ReadTimeSlices(routedNumberId, [&](int id, int day, int start, int end) {
                slices.push_back(TimeSliceRecord{0, id, day, start, end});
            });
        });
        CMRoutingTableAdminView1Entry entry = view.GetObjectByPrimaryKey(routedNumberId);
        if (entry.IsNull())
            ThrowMissing(RoutedNumberText());
        result = RoutingTableEntryToRow(&entry, out);
        out->TimeSlices = ShownSlices(routedNumberId, slices);
        out->TimeSlicesAsRead = std::move(slices);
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

void CAccessCDS::RefuseEqualRoutedNumbers(int portBundleId, const std::vector<std::pair<int, const RoutingRecord*>>& written,
                                          const CString& groupName)
{
    if (written.empty())
        return;
    EnsurePortBundleEnum();
    // Another console's check of the group's records waits from here to this transaction's end, and
    // this one reads what a check before it let through.
    m_portBundleEnum.LockRoutedNumbers(portBundleId);
    const CMRoutedNumberPrimaryCollection numbers = m_portBundleEnum.GetRoutedNumbers(portBundleId);
    std::vector<RoutingRecord> stored(static_cast<size_t>(numbers.get_Count()));
    for (int i = 0; i < numbers.get_Count(); ++i) {
        CMRoutedNumberEntry entry = numbers.get_Item(i);
        RoutingRecord& r = stored[static_cast<size_t>(i)];
        RoutedNumberEntryToRecord(&entry, &r, groupName);
        r.NumberFilter = NormalizedNumberFilter(r.NumberFilter);
    }
    const auto equal = [](const RoutingRecord& a, const RoutingRecord& b) {
        return RoutingRecordFieldsEqual(&a, &b) && RoutingRecordTimeSlicesEqual(&a, &b);
    };
    for (const auto& [id, saved] : written) {
        const auto mine = std::ranges::find(stored, id, &RoutingRecord::RoutedNumbersEntryID);
        if (mine == stored.end())
            continue;
        // A record that kept what the test compares keeps an equal one an earlier store holds.
        if (RoutingRecord asRead; saved && RoutingRecordAsRead(*saved, &asRead)) {
            asRead.NumberFilter = NormalizedNumberFilter(asRead.NumberFilter);
            if (equal(*mine, asRead))
                continue;
        }
        for (const RoutingRecord& other : stored) {
            if (other.RoutedNumbersEntryID == id || !equal(*mine, other))
                continue;
            const QString described = other.Description.IsEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(other.Description.q());
            throw CMUserDbException(CMErrDuplicateKey, QStringLiteral("%1 equals a routing record stored meanwhile%2: an equal routing "
                                                                      "record already exists.")
                                                           .arg(RoutingRecordText(*mine, groupName), described));
        }
    }
}

BOOL CAccessCDS::GetRoutingTable(std::vector<RoutingTableRow>* out)
{
    if (!out)
        return FALSE;
    out->clear();
    return CaptureStandard([&] {
        EnsureAdminFacade();
        CMAutomaticRoutingTableAdminViewPrimaryCollection automatic;
        CMRoutingTableAdminView1PrimaryCollection regular;
        QHash<int, size_t> rowOf;
        // The rows and the slices of every row in one query each, in one snapshot: each row holds
        // the slices that belong to it, as its Delete compares them. The days and window shown are
        // made of those slices, which leaves that work to no query.
        m_adminFacade.ReadInOneSnapshot([&] {
            regular = m_adminFacade.GetRoutingTableAdminView2(automatic, false);
            out->reserve(static_cast<size_t>(regular.get_Count() + automatic.get_Count()));
            rowOf.reserve(regular.get_Count());
            for (int i = 0; i < regular.get_Count(); ++i) {
                CMRoutingTableAdminView1Entry entry = regular.get_Item(i);
                RoutingTableRow& row = out->emplace_back();
                RoutingTableEntryToRow(&entry, &row);
                row.TimeSlicesAsRead.emplace();
                rowOf.insert(row.RoutedNumbersEntryID, out->size() - 1);
            }
            m_adminFacade.ReadTimeSlices(0, [&](int id, int day, int start, int end) {
                const auto at = rowOf.constFind(id);
                if (at != rowOf.constEnd())
                    (*out)[*at].TimeSlicesAsRead->push_back(TimeSliceRecord{0, id, day, start, end});
            });
        });
        for (RoutingTableRow& row : *out)
            row.TimeSlices = ShownSlices(row.RoutedNumbersEntryID, *row.TimeSlicesAsRead);
        for (int i = 0; i < automatic.get_Count(); ++i) {
            CMAutomaticRoutingTableAdminViewEntry entry = automatic.get_Item(i);
            AutomaticRoutingEntryToRow(&entry, &out->emplace_back());
        }
    }) ? TRUE : FALSE;
}

namespace {

// The field of the routing table's rows that restricts a routed number to a row of this table.
int RestrictionField(const char* table)
{
    using V = CMRoutingTableAdminView1Entry;
    if (qstrcmp(table, "users") == 0)
        return V::UserRestriction;
    if (qstrcmp(table, "groups") == 0)
        return V::GroupRestriction;
    if (qstrcmp(table, "locations") == 0)
        return V::LocationRestriction;
    return -1;
}

} // namespace

CString CAccessCDS::RoutingRowName(const RoutingTableRow& row)
{
    // As the routing table's delete question names a row.
    CString name = row.PortBundleName + L": " + row.NumberFilter;
    name.Replace(L'\t', L' ');
    return name;
}

BOOL CAccessCDS::GetRoutingRecordsRestrictedTo(const char* table, const std::vector<int>& keys, std::vector<RoutingTableRow>* out)
{
    if (!out)
        return FALSE;
    out->clear();
    const int field = RestrictionField(table);
    if (field < 0 || keys.empty())
        return TRUE;
    return CaptureStandard([&] {
        EnsureAdminFacade();
        // Each row with the slices that belong to it, as the routing table reads them.
        m_adminFacade.ReadInOneSnapshot([&] {
            constexpr size_t KeysPerRead = 500;
            for (size_t start = 0; start < keys.size(); start += KeysPerRead) {
                QVariantList part;
                for (size_t i = start; i < std::min(keys.size(), start + KeysPerRead); ++i)
                    part << keys[i];
                const CMRoutingTableAdminView1PrimaryCollection rows = m_adminFacade.GetRoutingTableRestrictedTo(field, part);
                for (int i = 0; i < rows.get_Count(); ++i) {
                    CMRoutingTableAdminView1Entry entry = rows.get_Item(i);
                    RoutingTableEntryToRow(&entry, &out->emplace_back());
                }
            }
            for (RoutingTableRow& row : *out) {
                row.TimeSlicesAsRead.emplace();
                m_adminFacade.ReadTimeSlices(row.RoutedNumbersEntryID, [&](int id, int day, int start, int end) {
                    row.TimeSlicesAsRead->push_back(TimeSliceRecord{0, id, day, start, end});
                });
            }
        });
        for (RoutingTableRow& row : *out)
            row.TimeSlices = ShownSlices(row.RoutedNumbersEntryID, *row.TimeSlicesAsRead);
    }) ? TRUE : FALSE;
}

void CAccessCDS::RemoveRoutingRecordsRestrictedTo(const char* table, int key, const std::vector<RoutingTableRow>& named)
{
    const int field = RestrictionField(table);
    if (field < 0)
        return;
    std::vector<const RoutingTableRow*> mine;
    for (const RoutingTableRow& row : named)
        if (row.Listed && row.Listed->Value(field).toInt() == key)
            mine.push_back(&row);
    // Read after the party's row is held, so that no record is restricted to it from here on: one
    // restricted to it since the question was asked is named, and nothing goes.
    EnsureAdminFacade();
    const CMRoutingTableAdminView1PrimaryCollection now = m_adminFacade.GetRoutingTableRestrictedTo(field, {key});
    for (int i = 0; i < now.get_Count(); ++i) {
        CMRoutingTableAdminView1Entry entry = now.get_Item(i);
        const int id = entry.get_RoutedNumbersEntryID();
        if (std::ranges::any_of(mine, [id](const RoutingTableRow* r) { return r->RoutedNumbersEntryID == id; }))
            continue;
        RoutingTableRow row;
        RoutingTableEntryToRow(&entry, &row);
        CString text;
        text.FormatMessage(IDS_STORE_ROUTING_RESTRICTED_SINCE, RoutingRowName(row).GetString());
        throw CMUserDbException(CMErrConcurrency, text.q());
    }
    if (mine.empty())
        return;
    EnsurePortBundleEnum();
    for (const RoutingTableRow* row : mine) {
        CMPortBundleEntry group = TrunkGroupOrThrow(m_portBundleEnum, row->PortBundleID);
        CMRoutedNumberEntryCollection numbers = group.get_RoutedNumberEntryCollection();
        if (!RemoveRoutedNumberAsRead(numbers, row->RoutedNumbersEntryID, row->Listed, {}, row->TimeSlicesAsRead))
            ThrowMissing(QStringLiteral("The routing record %1").arg(RoutingRowName(*row).q()));
        group.Update(true);
    }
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
