// Trunk groups: the cached view for the nodes, the whole group as a record and back, the defaults
// and presets of a new group, the number information of the trunk wizard, the link-address check
// and the names of the kinds. Every write is one transaction.
#include "store/accesscds.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "store/accessrecordops.h"

#include <QHash>
#include <QSqlQuery>
#include <map>
#include <optional>
#include <tuple>

using namespace ZConfigStore;
using namespace ZConfigStore::ZPortBundle;

namespace {

constexpr int kSipPortDefault = TrunkGroupRecord::kSipPortDefault;
// The standard STUN port. It is the start value of a new group and also what a null port reads as,
// in GetTrunkGroupData and in WriteSipSettings alike; the two must agree, or an untouched null
// would be saved as a number.
constexpr int kStunPortDefault = 3478;
constexpr int kReRegistrationDefault = 120;
constexpr int kNewGroupDtmfMode = 1;
// The view's sort attribute: the group's name.
constexpr int kSortByName = CMTrunkGroupAdminView1Entry::Name;

// A function-local static is built at its first use, so the map does not depend on the order in
// which static objects are initialised.
std::map<int, CString>& TypeNames()
{
    static std::map<int, CString> names;
    return names;
}

// Edit state of an item of a group's lists.
enum class EditAction { None, Remove, Write, Add };
// The sign of the key tells the items apart: above 0 is stored, below 0 is new, 0 is ignored. Key
// 12 deleted gives Remove, key -3 gives Add, and key -3 deleted gives None, because an item made
// and dropped before the save never reached the store.
EditAction EditActionOf(int id, BOOL deleted)
{
    if (id > 0)
        return deleted ? EditAction::Remove : EditAction::Write;
    if (id < 0 && !deleted)
        return EditAction::Add;
    return EditAction::None;
}

// One item of a group's list by its edit state: removed, written into its stored entry, or added
// as a new one (write fills the entry). A stored item that is gone is a failure naming it by `what`,
// unless it was removed here too. A removed item is compared with `asRead` (the sheet's read of it,
// CMZEntry::Values), as an edit of it would be: another console's change of it is not removed unseen.
template <typename Entry, typename Collection, typename Write>
void ApplyEditState(Collection& items, int id, BOOL deleted, const QString& what, const QVariantList& asRead, Write write)
{
    const EditAction action = EditActionOf(id, deleted);
    if (action == EditAction::None)
        return;
    Entry item;
    if (action == EditAction::Add) {
        // A new item starts from the defaults, so fields that `write` does not set still hold a
        // value.
        item.SetDefaultValues();
    } else {
        item = items.GetObjectByPrimaryKey(id);
        // Removed here and already gone from the store: as the administrator wanted.
        if (action == EditAction::Remove) {
            if (!item.IsNull()) {
                item.ReadAs(asRead);
                items.Remove(item);
            }
            return;
        }
        // An edit has nothing left to write to, so the exception ends the whole save instead of
        // dropping the change silently. A removal does not get here, as it returned above.
        if (item.IsNull()) {
            CString text;
            text.FormatMessage(LoadText(IDS_ROUTING_RECORD_GONE_FROM_GROUP).GetString(), CString(what).GetString());
            throw CMUserDbException(CMErrNotFound, text.q());
        }
    }
    // The item is filled before it is added, so a `write` that throws leaves no half-filled item
    // in the collection.
    write(item);
    if (action == EditAction::Add)
        items.Add(item);
}

// Serves both the row of the administration view and the trunk group's own entry, so a field named
// here must exist in both types. A null switch is read as off. It overwrites PortBundleID too,
// which GetTrunkGroupData has to undo.
template <typename Entry> void CopyViewFields(const Entry& e, TrunkGroupRecord* out)
{
    out->PortBundleID = e.get_PortBundleID();
    out->Name = CAccessCDS::StoreText(e.get_NamePTR());
    out->Description = CAccessCDS::StoreText(e.get_DescriptionPTR());
    out->AccessPrefix = CAccessCDS::StoreText(e.get_AccessPrefixPTR());
    out->EnableCallRecording = e.get_IsEnableCallRecordingNull() ? FALSE : e.get_EnableCallRecording();
    out->PortBundleType = e.get_PortBundleType();
    out->CustomProviderSettingsEnabled = e.get_IsCustomProviderSettingsEnabledNull() ? FALSE : e.get_CustomProviderSettingsEnabled();
    out->ProviderID = CAccessCDS::StoreText(e.get_ProviderIDPTR());
    out->ProviderSettingsName = CAccessCDS::StoreText(e.get_ProviderSettingsNamePTR());
    out->InBoundCalledNumberConversion = CAccessCDS::StoreText(e.get_InBoundCalledNumberConversionPTR());
    out->InBoundCallingNumberConversion = CAccessCDS::StoreText(e.get_InBoundCallingNumberConversionPTR());
    out->OutBoundCalledNumberConversion = CAccessCDS::StoreText(e.get_OutBoundCalledNumberConversionPTR());
    out->OutBoundCallingNumberConversion = CAccessCDS::StoreText(e.get_OutBoundCallingNumberConversionPTR());
    out->MasterPBXPublicAccessPrefix = CAccessCDS::StoreText(e.get_MasterPBXPublicAccessPrefixPTR());
}

// What the provider page shows where the group stores no provider or no conversion: the kind's
// first listed provider (and its name) and the first number format. A null read so is left null
// by a save that keeps it.
struct ProviderShown {
    QString providerId, settingsName, conversion;
};
// One pass finds two profiles: the first one listed and the one whose ID equals the stored
// provider. An empty providerId takes its settings name from the first profile; an ID that no
// profile has leaves the name null. Without profiles both texts stay null, and without number
// formats the conversion does too.
ProviderShown ProviderAsShown(const std::list<ProviderProfileRecord>* profiles, const std::vector<NumberFormatProfileRecord>& numbers,
                              int kind, const QString& providerId)
{
    ProviderShown shown;
    const ProviderProfileRecord* first = nullptr;
    const ProviderProfileRecord* named = nullptr;
    if (profiles)
        for (const ProviderProfileRecord& p : *profiles) {
            // For a SIP provider group the entry with the custom defaults is passed over before
            // both tests, so it is neither shown as the first provider nor found by its ID.
            if (kind == TRUNK_KIND_SIP_PROVIDER && p.ProviderID.CompareNoCase(kCustomDefaultsProvider) == 0)
                continue;
            if (!first)
                first = &p;
            if (!named && p.ProviderID.q() == providerId)
                named = &p;
        }
    if (first)
        shown.providerId = first->ProviderID.q();
    if (const ProviderProfileRecord* p = providerId.isEmpty() ? first : named)
        shown.settingsName = p->ProviderName.q();
    if (!numbers.empty())
        shown.conversion = numbers.front().ProfileID.q();
    return shown;
}

// The provider fields of a group with the readings that give what the page shows.
struct ProviderField {
    // Each row ties a stored field to the record's member and to the text shown in its place when
    // it is empty. GetTrunkGroupData reads and UpdateTrunkGroup writes through the same table, so
    // both sides judge a field alike. ProviderSettingsName is handled apart from it, since its
    // reading also depends on the custom settings switch.
    int field;
    CString TrunkGroupRecord::*member;
    QString ProviderShown::*shown;
};
const ProviderField kProviderFields[] = {
    {CMPortBundleEntry::ProviderID, &TrunkGroupRecord::ProviderID, &ProviderShown::providerId},
    {CMPortBundleEntry::InBoundCalledNumberConversion, &TrunkGroupRecord::InBoundCalledNumberConversion, &ProviderShown::conversion},
    {CMPortBundleEntry::InBoundCallingNumberConversion, &TrunkGroupRecord::InBoundCallingNumberConversion, &ProviderShown::conversion},
    {CMPortBundleEntry::OutBoundCalledNumberConversion, &TrunkGroupRecord::OutBoundCalledNumberConversion, &ProviderShown::conversion},
    {CMPortBundleEntry::OutBoundCallingNumberConversion, &TrunkGroupRecord::OutBoundCallingNumberConversion, &ProviderShown::conversion},
};

// A provider field as the page shows it: where the group stores none, null or empty, what the page
// shows there (`reading` reads a null so).
QString ProviderFieldAsShown(const CMPortBundleEntry& e, int field, const CMZReading& reading)
{
    // The second step is for a stored empty text, which is not null and so does not get the
    // replacement from the first read. With "A" as the first provider, a stored null and a stored
    // "" both come out as "A", and a stored "B" stays "B".
    const QString read = e.Read(field, reading).toString();
    return read.isEmpty() ? reading.Read(CMZFieldType::Text, QVariant()).toString() : read;
}
// Puts a provider field the administrator changed from what the page showed; one left alone stays
// as stored, an empty one too.
void PutProviderField(CMPortBundleEntry& e, int field, const QString& value, const CMZReading& reading)
{
    // If the group stores "" and the page showed "A", a record that still says "A" writes nothing
    // and the store keeps its "". Without this test, opening and saving a group would fix the
    // first provider in it for good.
    if (value != ProviderFieldAsShown(e, field, reading))
        e.Put(field, value, reading);
}

void AddWholeWeek(CMRoutedNumberEntry& number)
{
    // One slice a day, for the days 0 to kRoutingDaysPerWeek - 1, each from minute 0 to the day's
    // full number of minutes.
    for (int day = 0; day < kRoutingDaysPerWeek; ++day) {
        CMTimeSliceEntry slice;
        slice.SetDefaultValues();
        slice.set_DayOfWeek(day);
        slice.set_StartMinOfDay(0);
        slice.set_EndMinOfDay(kRoutingMinutesPerDay);
        number.get_TimeSliceEntryCollection().Add(slice);
    }
}

// A line-out number replacement as a save compares it: its four fields, or none where it is
// removed or not stored.
using ReplacementFields = std::optional<std::tuple<int, int, QString, QString>>;
// A deleted record and a missing entry both give no fields, so a replacement deleted here and gone
// from the store meanwhile compare as equal.
ReplacementFields FieldsOf(const LineOutNumberReplacementRecord& r)
{
    if (r.Deleted)
        return std::nullopt;
    return std::tuple(r.ReplacementType, r.PartyType, r.Number.q(), r.Replacement.q());
}
ReplacementFields FieldsOf(const CMPortBundleLineOutNumReplEntry& e)
{
    if (e.IsNull())
        return std::nullopt;
    return std::tuple(e.get_ReplacementType(), e.get_PartyType(), CAccessCDS::StoreText(e.get_NumberPTR()).q(),
                      CAccessCDS::StoreText(e.get_ReplacementPTR()).q());
}
void WriteFields(CMPortBundleLineOutNumReplEntry& item, const LineOutNumberReplacementRecord& r)
{
    item.set_ReplacementType(r.ReplacementType);
    item.set_PartyType(r.PartyType);
    item.set_Number(r.Number);
    item.set_Replacement(r.Replacement);
}

int IntOr(bool isNull, int value, int fallback)
{
    // Both values are arguments, so the getter of a null field has already run when this chooses;
    // its result is then dropped.
    return isNull ? fallback : value;
}

} // namespace

CString GetTrunkGroupTypeName(int kind)
{
    // The names are loaded at the first question, so no caller has to call InitTrunkGroupTypeNames
    // beforehand. A kind without a name gives an empty text.
    if (TypeNames().empty())
        InitTrunkGroupTypeNames();
    const auto it = TypeNames().find(kind);
    return it == TypeNames().end() ? CString() : it->second;
}

void InitTrunkGroupTypeNames()
{
    auto& names = TypeNames();
    // Emptied first, so a further call builds the list afresh from what LoadText gives at that
    // time.
    names.clear();
    names[TRUNK_KIND_ANALOG] = LoadText(IDS_TRUNK_KIND_ANALOGUE);
    names[TRUNK_KIND_ISDN] = LoadText(IDS_TRUNK_KIND_ISDN);
    names[TRUNK_KIND_SIP_PROVIDER] = LoadText(IDS_TRUNK_KIND_SIP_PROVIDER);
    names[TRUNK_KIND_ENUM] = LoadText(IDS_TRUNK_KIND_ENUM);
    names[TRUNK_KIND_LINK] = LoadText(IDS_TRUNK_KIND_LINK);
    names[TRUNK_KIND_SIP_GATEWAY] = LoadText(IDS_TRUNK_KIND_SIP_GATEWAY);
}

// Fills m_trunkGroupSorted, from which GetTrunkGroupViewRecord then takes its rows; an index given
// there counts in the order set up here. The result becomes 1 as the last step, so a failure on
// the way returns 0.
int CAccessCDS::LoadTrunkGroupView(int* count, int locationId)
{
    int result = 0;
    CaptureStandard([&] {
        EnsureAdminFacade();
        m_trunkGroupView = m_adminFacade.GetTrunkGroupAdminView1();
        m_trunkGroupSorted = m_trunkGroupView.CreateSortableFilterCollection();
        // A negative location means the groups of all locations, sorted by name. Any other number,
        // 0 included, filters by that location, and no sort is asked for here.
        if (locationId < 0)
            m_trunkGroupSorted.Sort(kSortByName);
        else
            m_trunkGroupSorted.FilterByField(L"LocationID", locationId);
        if (count)
            *count = m_trunkGroupSorted.get_Count();
        result = 1;
    });
    return result;
}

BOOL CAccessCDS::GetTrunkGroupViewRecord(int key, TrunkGroupRecord* out, BOOL byIndex)
{
    // Without an earlier LoadTrunkGroupView there is no collection to look in.
    if (!out || m_trunkGroupSorted.IsNull())
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        // With byIndex the key is already the position and the loop does not run. Otherwise index
        // starts at -1 and the loop stops at the first row with that PortBundleID; if there is
        // none, index stays -1, the answer is FALSE and the record is left untouched.
        int index = byIndex ? key : -1;
        for (int i = 0; index < 0 && i < m_trunkGroupSorted.get_Count(); ++i)
            if (m_trunkGroupSorted.get_Item(i).get_PortBundleID() == key)
                index = i;
        if (index < 0)
            return;
        const CMTrunkGroupAdminView1Entry entry = m_trunkGroupSorted.get_Item(index);
        // The counter only grows as texts are converted, so a difference after the reads below
        // means that at least one text of this record lost its part behind a NUL. The mark has to
        // be taken before the first StoreText.
        const unsigned cut = CutTextsTaken();
        CopyViewFields(entry, out);
        out->LocationID = IntOr(entry.get_IsLocationIDNull(), entry.get_LocationID(), -1);
        out->LocationName = StoreText(entry.get_LocationNamePTR());
        out->ProfileID = IntOr(entry.get_IsProfileIDNull(), entry.get_ProfileID(), 0);
        out->AccessProfileName = StoreText(entry.get_AccessProfileNamePTR());
        // The row as the list showed it. DeleteTrunkGroup hands it on, so that the group is held
        // against what the administrator saw.
        out->Listed = entry.Data();
        out->Cut = CutTextsTaken() != cut;
        result = TRUE;
    });
    return result;
}

// Sets the start values of a new group. Fields not named here, among them PortBundleID,
// ProviderID, the lists and AsRead, keep what the record held, so a caller that reuses a record
// has to empty those itself.
void CAccessCDS::InitTrunkGroupRecord(TrunkGroupRecord* record)
{
    if (!record)
        return;
    record->Name.Empty();
    record->Description.Empty();
    record->PortBundleType = TRUNK_KIND_ISDN;
    record->CustomProviderSettingsEnabled = FALSE;
    record->SIPSTUNEnable = TRUE;
    record->SIPSTUNServerName.Empty();
    record->SIPSTUNServerPort = kStunPortDefault;
    record->SIPProxyName.Empty();
    record->SIPProxyPort = kSipPortDefault;
    record->SIPRealm.Empty();
    record->DTMFMode = kNewGroupDtmfMode;
    record->SIPRegistrarEnable = TRUE;
    record->SIPRegistrarInterval = kReRegistrationDefault;
    record->SIPRegistrarName.Empty();
    record->SIPRegistrarPort = kSipPortDefault;
    record->AccessProfileName = LoadText(IDS_DEFAULT_ACCESS_PROFILE);
    // -1 stands for no location. It stays so unless the default location is found below, and
    // AddTrunkGroup sets a location only when the ID is above 0.
    record->LocationID = -1;
    record->LocationName.Empty();
    const int locationId = GetDefaultLocationID();
    ValueListMap locations;
    // List 7 holds the locations by ID. A default location that is not in the list is not taken,
    // since there would be no name to show with it.
    if (locationId > 0 && GetValueListMap(&locations, 7)) {
        if (const auto it = locations.find(locationId); it != locations.end()) {
            record->LocationID = locationId;
            record->LocationName = it->second.Text;
        }
    }
}

// Used by AddTrunkGroup and UpdateTrunkGroup with the same rules; `adding` tells whether there are
// stored values to respect. It changes the entry and does not store it: the caller's Update does
// that.
void CAccessCDS::WriteSipSettings(CMPortBundleEntry& entry, const TrunkGroupRecord& r, bool adding)
{
    using F = CMPortBundleEntry;
    const int kind = r.PortBundleType;
    // A new group gets every value; a stored one only what reads otherwise than it was read
    // (GetTrunkGroupData: a null switch as off, a null port or interval as its default).
    const auto put = [&](int field, const QVariant& value, const CMZReading& reading) {
        if (!adding)
            entry.Put(field, value, reading);
        else if (value.isNull())
            entry.SetFieldNull(field);
        else
            entry.SetValue(field, value);
    };
    const CMZReading typed = CMZReading::Typed();
    const CMZReading sipPort{QVariant(kSipPortDefault)};
    // A null port reads as 3478. A record with 3478 therefore leaves the null alone, and one with
    // 3479 is written.
    const CMZReading stunPort{QVariant(kStunPortDefault)};
    const CMZReading interval{QVariant(kReRegistrationDefault)};
    // What a switch turned off in this save clears; one that was off already leaves alone.
    const bool stunOff = !r.SIPSTUNEnable && (adding || !entry.ReadsAs(F::SIPSTUNEnable, false, typed));
    // Both flags are settled before the switches are put below, so they judge each switch as the
    // entry had it before this save. A new group counts as turned off whenever its switch is off,
    // so its fields are set to null.
    const bool registrarOff = !r.SIPRegistrarEnable && (adding || !entry.ReadsAs(F::SIPRegistrarEnable, false, typed));
    if (kind == TRUNK_KIND_SIP_PROVIDER || kind == TRUNK_KIND_ENUM || kind == TRUNK_KIND_SIP_GATEWAY)
        put(F::DTMFMode, r.DTMFMode, typed);
    if (kind == TRUNK_KIND_SIP_PROVIDER || kind == TRUNK_KIND_ENUM) {
        put(F::SIPSTUNEnable, r.SIPSTUNEnable != 0, typed);
        put(F::SIPRealm, r.SIPRealm.q(), {});
    }
    if (kind == TRUNK_KIND_SIP_PROVIDER) {
        put(F::SIPProxyName, r.SIPProxyName.q(), {});
        put(F::SIPProxyPort, r.SIPProxyPort, sipPort);
        put(F::SIPRegistrarEnable, r.SIPRegistrarEnable != 0, typed);
    }
    // From here on the record's switches decide and not the kind, apart from the gateway's
    // interval. For the STUN server there are three outcomes: switch on writes name and port,
    // switch turned off now clears them, and switch off before leaves stored values as they are.
    if (r.SIPSTUNEnable) {
        put(F::SIPSTUNServerName, r.SIPSTUNServerName.q(), {});
        put(F::SIPSTUNServerPort, r.SIPSTUNServerPort, stunPort);
    } else if (stunOff) {
        entry.SetSIPSTUNServerNameNull();
        entry.SetSIPSTUNServerPortNull();
    }
    // A SIP gateway keeps its interval with registration off.
    if (r.SIPRegistrarEnable || kind == TRUNK_KIND_SIP_GATEWAY)
        put(F::SIPRegistrarInterval, r.SIPRegistrarInterval, interval);
    else if (registrarOff)
        entry.SetSIPRegistrarIntervalNull();
    // A new group with registration on but no registrar name falls to the branch below and gets
    // null for name and port. In a stored group an emptied name is put like any other change.
    if (r.SIPRegistrarEnable && (!adding || !r.SIPRegistrarName.IsEmpty())) {
        put(F::SIPRegistrarName, r.SIPRegistrarName.q(), {});
        put(F::SIPRegistrarPort, r.SIPRegistrarPort, sipPort);
    } else if (adding || registrarOff) {
        entry.SetSIPRegistrarNameNull();
        entry.SetSIPRegistrarPortNull();
    }
}

// Returns the entries written or added, each with its position in r.RoutedNumbers. The keys of
// added numbers exist only after the caller's Update, and UpdateTrunkGroup then reads them through
// these entries; this relies on a copied entry still standing for the same row. Numbers left alone
// or removed are not in the result.
std::vector<std::pair<size_t, CMRoutedNumberEntry>> CAccessCDS::WriteRoutedNumbers(CMPortBundleEntry& entry, const TrunkGroupRecord& r,
                                                                                    bool adding)
{
    std::vector<std::pair<size_t, CMRoutedNumberEntry>> written;
    CMRoutedNumberEntryCollection numbers = entry.get_RoutedNumberEntryCollection();
    for (size_t at = 0; at < r.RoutedNumbers.size(); ++at) {
        const RoutingRecord& number = r.RoutedNumbers[at];
        // Left alone: another console's change or deletion of it meanwhile is no concern of this save.
        if (!adding && number.RoutedNumbersEntryID > 0 && !number.Deleted && RoutingRecordLeftAlone(number))
            continue;
        // Removed as it was read, its time slices too; one gone already is as the administrator wanted.
        if (number.Deleted && number.RoutedNumbersEntryID > 0) {
            // As stored removals end here, ApplyEditState below is left with edits, additions and
            // new numbers deleted again, which it ignores.
            RemoveRoutedNumberAsRead(numbers, number.RoutedNumbersEntryID, {}, number.AsRead, number.TimeSlicesAsRead);
            continue;
        }
        ApplyEditState<CMRoutedNumberEntry>(numbers, number.RoutedNumbersEntryID, number.Deleted, CAccessCDS::RoutingRecordText(number, r.Name),
                                            number.AsRead, [&](CMRoutedNumberEntry& item) {
                                                // Noted inside the write step, so an item that
                                                // ApplyEditState skips does not appear in the
                                                // result.
                                                written.emplace_back(at, item);
                                                // The stored values have to be taken before
                                                // RoutingRecordToEntry overwrites the item. A new
                                                // item has none, and its empty list also switches
                                                // off the comparison of fields further down.
                                                const QVariantList stored = item.get_IsNew() ? QVariantList() : item.Values();
                                                // The conversion takes a pointer it may write
                                                // through, and the caller's record is const here.
                                                RoutingRecord copy = number;
                                                // Refused as the routed number's own: its field, or its time slices.
                                                if (!RoutingRecordToEntry(&item, &copy))
                                                    RefuseChangedList(item.Def(), stored, QStringLiteral("TimeSlices"));
                                                // A field of the record that this sheet and another console both
                                                // changed since the read.
                                                const QVariantList mine = item.Values();
                                                // The three lists are compared position by position,
                                                // so their lengths must match. With a field read as
                                                // 1, set to 2 here and to 3 by another console, the
                                                // save is refused and names that field; if the other
                                                // console changed a different field, both changes
                                                // can stand.
                                                if (number.AsRead.size() == stored.size() && mine.size() == stored.size())
                                                    for (qsizetype f = 0; f < mine.size(); ++f)
                                                        if (SaveOfList(mine[f], std::optional(number.AsRead[f]), stored[f]) == ListSave::Refuse)
                                                            RefuseChangedList(item.Def(), stored,
                                                                              QString::fromLatin1(item.Def().fields[static_cast<size_t>(f)].name));
                                                // A new group's routed number applies all week unless it says otherwise.
                                                if (adding && item.get_TimeSliceEntryCollection().get_Count() == 0)
                                                    AddWholeWeek(item);
                                            });
    }
    return written;
}

// Goes through the record's replacements and compares each stored one in three states: as the
// sheet has it, as it was read, and as the store has it now. The result holds two lists in step,
// what the sheet shows next and what its next save compares with. `added` gives the positions in
// both whose keys are still to be filled in after Update.
CAccessCDS::ReplacementsSaved CAccessCDS::WriteLineOutNumberReplacements(CMPortBundleEntry& entry, const TrunkGroupRecord& record)
{
    ReplacementsSaved saved;
    CMPortBundleLineOutNumReplEntryCollection items = entry.GetLineOutNumRepls();
    const auto& asRead = record.LineOutNumberReplacementsAsRead;
    // The pointers lead into the record's own list, which is const and unchanged for as long as
    // this runs.
    QHash<int, const LineOutNumberReplacementRecord*> readById;
    if (asRead)
        for (const LineOutNumberReplacementRecord& a : *asRead)
            readById.insert(a.ID, &a);
    for (const LineOutNumberReplacementRecord& r : record.LineOutNumberReplacements) {
        if (r.ID <= 0) {
            // A new replacement deleted before the save has nothing in the store. It is left out
            // of the saved lists too, so the sheet does not carry it on.
            if (r.ID == 0 || r.Deleted)
                continue;
            CMPortBundleLineOutNumReplEntry item;
            item.SetDefaultValues();
            WriteFields(item, r);
            items.Add(item);
            // Taken before the two push_back calls, so the size is the position the new item is
            // about to get: with two replacements kept so far it is 2.
            saved.added.emplace_back(saved.list.size(), item);
            saved.list.push_back(r);
            saved.asRead.push_back(r);
            continue;
        }
        const LineOutNumberReplacementRecord* read = readById.value(r.ID);
        CMPortBundleLineOutNumReplEntry stored = items.GetObjectByPrimaryKey(r.ID);
        const std::optional<ReplacementFields> readFields = asRead ? std::optional(read ? FieldsOf(*read) : std::nullopt) : std::nullopt;
        const ListSave save = SaveOfList(FieldsOf(r), readFields, FieldsOf(stored));
        if (save == ListSave::Refuse)
            RefuseChangedList(entry.Def(), entry.Values(), QStringLiteral("LineOutNumberReplacements"),
                              &CMPortBundleLineOutNumReplEntry::Definition());
        if (save == ListSave::Write) {
            // The replacement was changed here but is no longer stored. That is a failure, not a
            // reason to add it again under a new key.
            if (stored.IsNull())
                ThrowMissing(QStringLiteral("A number replacement of the trunk group"));
            if (r.Deleted)
                items.Remove(stored);
            else
                WriteFields(stored, r);
        }
        // What the sheet goes on from: a replacement left alone keeps what was read of it.
        if (r.Deleted)
            continue;
        saved.list.push_back(r);
        // A replacement left alone goes on with the older reading even if another console has
        // changed it since. Taking the store's present values here would make that change look as
        // if this sheet had seen it.
        saved.asRead.push_back(save == ListSave::Leave && read ? *read : r);
    }
    return saved;
}

// The record gets its key and read state only after the transaction has succeeded; until then they
// are held in local variables. A failed save leaves the record as it was, and it can be saved
// again as a new group.
BOOL CAccessCDS::AddTrunkGroup(TrunkGroupRecord* record)
{
    if (!record)
        return FALSE;
    // The number conversions of a new group come from its provider's profile and not from the
    // record, so the profiles must be read before the group is built.
    if (!GetProviderProfiles(record->PortBundleType))
        ReadProviderProfiles();
    int newId = 0;
    CMZRowRead asStored;
    const bool done = WriteInTransaction([&] {
        EnsurePortBundleEnum();
        m_portBundleEnum.ExecuteAllFilter();
        CMPortBundleEntry entry;
        entry.SetDefaultValues();
        entry.set_Name(record->Name);
        entry.set_Description(record->Description);
        entry.set_PortBundleType(record->PortBundleType);
        entry.set_CustomProviderSettingsEnabled(record->CustomProviderSettingsEnabled);
        entry.set_ProviderID(record->ProviderID);
        entry.set_ProviderSettingsName(record->ProviderSettingsName);
        // If the kind still has no profiles, the conversions keep what SetDefaultValues gave them.
        if (const std::list<ProviderProfileRecord>* profiles = GetProviderProfiles(record->PortBundleType)) {
            // A custom provider takes its number formats from the profile with the custom
            // defaults. Both IDs are compared without regard to case, and the first profile that
            // fits ends the search.
            const bool custom = record->ProviderID.CompareNoCase(L"Custom") == 0;
            for (const ProviderProfileRecord& p : *profiles) {
                if (p.ProviderID.CompareNoCase(record->ProviderID) == 0 ||
                    (custom && p.ProviderID.CompareNoCase(kCustomDefaultsProvider) == 0)) {
                    entry.set_InBoundCalledNumberConversion(p.InboundCalledNumberFormat);
                    entry.set_InBoundCallingNumberConversion(p.InboundCallingNumberFormat);
                    entry.set_OutBoundCalledNumberConversion(p.OutboundCalledNumberFormat);
                    entry.set_OutBoundCallingNumberConversion(p.OutboundCallingNumberFormat);
                    break;
                }
            }
        }
        WriteSipSettings(entry, *record, true);
        WriteRoutedNumbers(entry, *record, true);
        // 0 or less means that none was chosen, and the entry keeps its default.
        if (record->ProfileID > 0)
            entry.set_ProfileID(record->ProfileID);
        if (record->LocationID > 0)
            entry.set_LocationID(record->LocationID);
        m_portBundleEnum.get_PrimaryCollection().Add(entry);
        m_portBundleEnum.Update();
        // The key can be read only after Update, which stores the new row.
        newId = entry.get_PortBundleID();
        // What it stored, as a read gives it: a later edit or removal compares with it.
        asStored = entry.RowStored();
    });
    if (!done)
        return FALSE;
    // Has to be given the old key and read state, so it comes before the assignments.
    KeepForRollback(record->PortBundleID, record->AsRead);
    record->PortBundleID = newId;
    record->AsRead = asStored;
    return TRUE;
}

// Writes into copies: numbersAsSaved, replacementsSaved and asSaved take the new state, and the
// record receives them only once the transaction is done. After a failure the sheet still has its
// edits, its negative keys and what it read, so the same save can be tried again.
BOOL CAccessCDS::UpdateTrunkGroup(int portBundleId, TrunkGroupRecord* record)
{
    if (!record)
        return FALSE;
    // The first number format is part of what the page showed for an empty conversion. Without the
    // formats that text would be null here, and an untouched field would look changed.
    if (NumberProfiles().empty())
        ReadProviderProfiles();
    CMZRowRead asSaved;
    std::vector<RoutingRecord> numbersAsSaved = record->RoutedNumbers;
    ReplacementsSaved replacementsSaved;
    const BOOL done = WriteInTransaction([&] {
        EnsurePortBundleEnum();
        CMPortBundleEntry entry = TrunkGroupOrThrow(m_portBundleEnum, portBundleId);
        // The group as the sheet read it, its version stated under its row's lock before any of its
        // lists is read below.
        if (record->AsRead.isEmpty())
            throw CMZSqlMapper::NoRead(QStringLiteral("trunk group"));
        entry.ReadAs(record->AsRead);
        entry.set_Name(record->Name);
        entry.set_Description(record->Description);
        // An emptied prefix is stored as null and not as an empty text.
        if (record->AccessPrefix.IsEmpty())
            entry.SetAccessPrefixNull();
        else
            entry.set_AccessPrefix(record->AccessPrefix);
        entry.set_EnableCallRecording(record->EnableCallRecording);
        entry.set_CustomProviderSettingsEnabled(record->CustomProviderSettingsEnabled);
        // Worked out from the provider the group still stores, as GetTrunkGroupData did for the
        // page. It must come before the loop, which may put a new provider into the entry.
        const ProviderShown shown = ProviderAsShown(GetProviderProfiles(entry.get_PortBundleType()), NumberProfiles(),
                                                    entry.get_PortBundleType(), entry.Read(CMPortBundleEntry::ProviderID, {}).toString());
        for (const ProviderField& f : kProviderFields)
            PutProviderField(entry, f.field, (record->*f.member).q(), CMZReading(QVariant(shown.*f.shown)));
        // With custom settings on, the page shows the stored name itself, so a null has no
        // replacement. With them off, it shows the name of the provider where none is stored.
        PutProviderField(entry, CMPortBundleEntry::ProviderSettingsName, record->ProviderSettingsName.q(),
                         CMZReading(record->CustomProviderSettingsEnabled ? QVariant() : QVariant(shown.settingsName)));
        entry.set_MasterPBXPublicAccessPrefix(record->MasterPBXPublicAccessPrefix);

        replacementsSaved = WriteLineOutNumberReplacements(entry, *record);
        const auto numbersWritten = WriteRoutedNumbers(entry, *record, false);
        if (record->ProfileID > 0)
            entry.set_ProfileID(record->ProfileID);
        else
            entry.SetProfileIDNull();
        if (record->LocationID > 0)
            entry.set_LocationID(record->LocationID);
        else
            entry.SetLocationIDNull();
        WriteSipSettings(entry, *record, false);
        // The keys of added numbers and replacements, and the row that goes back to the record,
        // are read only after this.
        entry.Update(true);
        asSaved = entry.RowStored();
        // Each written number goes by its key, together with the record it was edited from, or
        // null if it was added in this save.
        std::vector<std::pair<int, const RoutingRecord*>> written;
        for (const auto& [at, item] : numbersWritten)
            written.emplace_back(item.get_RoutedNumbersEntryID(), record->RoutedNumbers[at].RoutedNumbersEntryID > 0 ? &record->RoutedNumbers[at] : nullptr);
        // Needs the keys given by Update, so it runs after it but still inside the transaction: a
        // refusal here takes back the whole save.
        RefuseEqualRoutedNumbers(portBundleId, written, record->Name);
        // The position is the same in both lists, so the new key goes into what the sheet shows
        // and into what it compares with. Without it, the next save would add the replacement
        // again.
        for (const auto& [at, item] : replacementsSaved.added)
            replacementsSaved.list[at].ID = replacementsSaved.asRead[at].ID = item.get_EntryID();
        // An added routed number goes on under its key, so that the same list saved again does
        // not add it twice; a written one from what it wrote, one left alone from what was read of
        // it; a removed one is gone from the list.
        for (const auto& [at, item] : numbersWritten) {
            RoutingRecord& number = numbersAsSaved[at];
            if (number.RoutedNumbersEntryID <= 0) {
                number.RoutedNumbersEntryID = item.get_RoutedNumbersEntryID();
                number.PortBundleID = portBundleId;
                for (TimeSliceRecord& s : number.TimeSlices)
                    s.RoutedNumbersEntryID = number.RoutedNumbersEntryID;
            }
            HoldRoutedNumberAsRead(item, &number);
        }
        // Only after the loop above, because its positions count the deleted numbers as well. With
        // number 0 deleted and number 1 written, erasing first would move number 1 to position 0
        // and the key would go to the wrong record.
        std::erase_if(numbersAsSaved, [](const RoutingRecord& number) { return number.Deleted; });
    }) ? TRUE : FALSE;
    // The next save goes on from what this one read and wrote, not from what others wrote since.
    if (done) {
        // Comes before the assignments and moves below, as it needs the old contents of these four
        // fields.
        KeepForRollback(record->AsRead, record->RoutedNumbers, record->LineOutNumberReplacements,
                        record->LineOutNumberReplacementsAsRead);
        record->AsRead = asSaved;
        // The row from the list is older than this save. With it gone, DeleteTrunkGroup has the
        // fresh AsRead to go by.
        record->Listed.reset();
        record->RoutedNumbers = std::move(numbersAsSaved);
        record->LineOutNumberReplacements = std::move(replacementsSaved.list);
        record->LineOutNumberReplacementsAsRead = std::move(replacementsSaved.asRead);
    }
    return done;
}

// `listed` may be null; an empty row and no values are then handed on. A group that is already
// gone is a failure here, unlike an item of its lists, because TrunkGroupOrThrow finds nothing to
// remove.
BOOL CAccessCDS::DeleteTrunkGroup(int portBundleId, const TrunkGroupRecord* listed)
{
    return WriteInTransaction([&] {
        EnsurePortBundleEnum();
        CMPortBundleEntry entry = TrunkGroupOrThrow(m_portBundleEnum, portBundleId);
        // Before the removal, so that the entry carries what the administrator saw when it is
        // removed.
        HoldAsListed(entry, listed ? listed->Listed : ListedRow(), listed ? listed->AsRead.values : QVariantList());
        m_portBundleEnum.get_PrimaryCollection().Remove(entry);
        m_portBundleEnum.Update();
    });
}

// Each output may be null if the caller does not want it. Settings name and extension flag are
// filled before the location is looked up, so after a result of 0 they may be set already while
// the two codes are not.
int CAccessCDS::GetTrunkGroupNumberInfo(int portBundleId, CString* countryCode, CString* areaCode, BOOL* isExtension,
                                        CString* providerSettingsName)
{
    int result = 0;
    CaptureStandard([&] {
        EnsurePortBundleEnum();
        const CMPortBundleEntry group = TrunkGroupOrThrow(m_portBundleEnum, portBundleId);
        const CString conversion = StoreText(group.get_InBoundCalledNumberConversionPTR());
        if (providerSettingsName)
            *providerSettingsName = StoreText(group.get_ProviderSettingsNamePTR());
        // Judged by the conversion as stored. The format that the provider page shows for an empty
        // one is not applied here.
        if (isExtension)
            *isExtension = conversion == kExtensionNumberProfile ? TRUE : FALSE;
        CString country, area;
        if (!group.get_IsLocationIDNull()) {
            // The dialling data by column name: a store without it gives empty codes.
            QSqlQuery q = m_libManager.Session()->Exec(QStringLiteral("SELECT * FROM \"locations\" WHERE \"LocationID\" = ?"),
                                                       {group.get_LocationID()});
            if (q.next()) {
                // Naming the columns in the SELECT would make the query fail in a store that has
                // none of them. With * the row still comes, and value() gives an invalid variant
                // whose text is empty.
                country = CString(q.value(QStringLiteral("CountryCode")).toString());
                area = CString(q.value(QStringLiteral("AreaCode")).toString());
            }
        }
        // Written also when the group has no location or its row is missing, so the caller gets
        // empty codes and not old ones.
        if (countryCode)
            *countryCode = country;
        if (areaCode)
            *areaCode = area;
        result = 1;
    });
    return result;
}

// Returns the answer as 1 to 4, or 0 if the check itself did not work. The result and message are
// preset to that failure, so a negative return, an unknown answer or an exception needs no
// handling of its own. Answer 1 is the good case and gives message 0; answer 4 gives
// IDS_LINK_TAKEN.
int CAccessCDS::CheckLinkAddress(const wchar_t* address, int* messageId, int exceptPortId)
{
    int answerId = IDS_LINK_CHECK_FAILED;
    int result = 0;
    CaptureStandard([&] {
        EnsureAdminFacade();
        int answer = 0;
        if (m_adminFacade.CheckLinkAddress(address ? address : L"", answer, exceptPortId) < 0)
            return;
        switch (answer) {
        case 1: result = 1; answerId = 0; break;
        case 2: result = 2; answerId = IDS_LINK_MALFORMED; break;
        case 3: result = 3; answerId = IDS_LINK_NO_SITE; break;
        case 4: result = 4; answerId = IDS_LINK_TAKEN; break;
        default: break;
        }
    });
    if (messageId)
        *messageId = answerId;
    return result;
}

// Reads the group as the sheet shows it and also keeps what was read: AsRead,
// LineOutNumberReplacementsAsRead and the readings in each routed number. UpdateTrunkGroup
// compares with these and refuses a record without AsRead.
BOOL CAccessCDS::GetTrunkGroupData(int portBundleId, TrunkGroupRecord* out)
{
    if (!out)
        return FALSE;
    if (NumberProfiles().empty())
        ReadProviderProfiles();
    ValueListMap profiles, locations;
    // List 4 gives the names of the access profiles and list 7 those of the locations. Both are
    // fetched before the snapshot, and if either fails the record is still untouched.
    if (!GetValueListMap(&profiles, 4) || !GetValueListMap(&locations, 7))
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsurePortBundleEnum();
        EnsureAdminFacade();
        // The group, its replacements, its routing records and their slices in one snapshot.
        m_adminFacade.ReadInOneSnapshot([&] {
            CMPortBundleEntry e = TrunkGroupOrThrow(m_portBundleEnum, portBundleId);
            // CopyViewFields writes the key of the entry into the record. The caller's own value
            // is kept and put back.
            const int id = out->PortBundleID;
            CopyViewFields(e, out);
            out->PortBundleID = id;
            // Needs the provider exactly as stored, which CopyViewFields has just copied. The loop
            // below replaces it with the one shown.
            const ProviderShown shown = ProviderAsShown(GetProviderProfiles(out->PortBundleType), NumberProfiles(), out->PortBundleType, out->ProviderID.q());
            for (const ProviderField& f : kProviderFields)
                out->*f.member = CString(ProviderFieldAsShown(e, f.field, CMZReading(QVariant(shown.*f.shown))));
            if (!out->CustomProviderSettingsEnabled)
                out->ProviderSettingsName = CString(ProviderFieldAsShown(e, CMPortBundleEntry::ProviderSettingsName, CMZReading(QVariant(shown.settingsName))));
            out->LineOutNumberReplacements.clear();
            const CMPortBundleLineOutNumReplEntryCollection replacements = e.GetLineOutNumRepls();
            for (int i = 0; i < replacements.get_Count(); ++i) {
                const CMPortBundleLineOutNumReplEntry r = replacements.get_Item(i);
                out->LineOutNumberReplacements.push_back({r.get_EntryID(), r.get_ReplacementType(), r.get_PartyType(),
                                                          StoreText(r.get_NumberPTR()), StoreText(r.get_ReplacementPTR()), FALSE});
            }
            // An independent copy, so edits to the sheet's list do not change what the next save
            // compares with.
            out->LineOutNumberReplacementsAsRead = out->LineOutNumberReplacements;
            out->RoutedNumbers.clear();
            CMRoutedNumberEntryCollection numbers = e.get_RoutedNumberEntryCollection();
            for (int i = 0; i < numbers.get_Count(); ++i) {
                CMRoutedNumberEntry n = numbers.get_Item(i);
                RoutingRecord r;
                RoutedNumberEntryToRecord(&n, &r, out->Name);
                // Keeps the stored fields and time slices beside the editable ones;
                // WriteRoutedNumbers compares with them and removes by them.
                HoldRoutedNumberAsRead(n, &r);
                out->RoutedNumbers.push_back(std::move(r));
            }
            // No location is -1, but no profile is 0. UpdateTrunkGroup turns either back into
            // null, as it stores only IDs above 0.
            out->LocationID = IntOr(e.get_IsLocationIDNull(), e.get_LocationID(), -1);
            GetNameById(&out->LocationName, out->LocationID, &locations);
            out->ProfileID = IntOr(e.get_IsProfileIDNull(), e.get_ProfileID(), 0);
            GetNameById(&out->AccessProfileName, out->ProfileID, &profiles);
            out->SIPSTUNEnable = e.get_IsSIPSTUNEnableNull() ? FALSE : e.get_SIPSTUNEnable();
            out->SIPSTUNServerName = StoreText(e.get_SIPSTUNServerNamePTR());
            // The replacement for a null must be the one WriteSipSettings uses in its reading,
            // here and for the other ports and the interval.
            out->SIPSTUNServerPort = IntOr(e.get_IsSIPSTUNServerPortNull(), e.get_SIPSTUNServerPort(), kStunPortDefault);
            out->SIPProxyName = StoreText(e.get_SIPProxyNamePTR());
            out->SIPProxyPort = IntOr(e.get_IsSIPProxyPortNull(), e.get_SIPProxyPort(), kSipPortDefault);
            out->SIPRealm = StoreText(e.get_SIPRealmPTR());
            // A stored null reads as 0, not as the mode 1 that a new group starts with.
            out->DTMFMode = IntOr(e.get_IsDTMFModeNull(), e.get_DTMFMode(), 0);
            out->SIPRegistrarEnable = e.get_IsSIPRegistrarEnableNull() ? FALSE : e.get_SIPRegistrarEnable();
            out->SIPRegistrarInterval = IntOr(e.get_IsSIPRegistrarIntervalNull(), e.get_SIPRegistrarInterval(), kReRegistrationDefault);
            out->SIPRegistrarName = StoreText(e.get_SIPRegistrarNamePTR());
            out->SIPRegistrarPort = IntOr(e.get_IsSIPRegistrarPortNull(), e.get_SIPRegistrarPort(), kSipPortDefault);
            // Taken inside the snapshot, so the row a later save compares with belongs to the same
            // state as the lists read above.
            out->AsRead = e.RowRead();
            out->Listed.reset();
        });
        result = TRUE;
    });
    return result;
}
