// Locations: the store's entry to and from the plain record, the default location and every
// public access prefix. Each write is one transaction: record, prefixes, undeliverable-calls
// number and (when asked) the default location land together or not at all.
#include "store/accesscds.h"
#include "platform/storeclient/cmlocationadminview1entry.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "console/util/timezonelist.h"

#include <algorithm>

using namespace ZConfigStore;
using namespace ZConfigStore::ZLocations;

namespace {

// The prefix rows as a location reads them: in store order, each as stored (up to a NUL, where the
// console's texts end; `cut` set then), joined by ";".
CString ShownPrefixes(const QStringList& stored, bool* cut = nullptr)
{
    QStringList items;
    for (const QString& prefix : stored) {
        const qsizetype end = prefix.indexOf(QChar(u'\0'));
        if (end >= 0 && cut)
            *cut = true;
        items << CAccessCDS::PublicAccessPrefixItem(end < 0 ? prefix : prefix.left(end));
    }
    return CString(items.join(u';'));
}

// The prefixes as the record's read holds them; none without a read.
QStringList PrefixesAsRead(const LocationRecord& r)
{
    return r.Listed ? CMLocationAdminView1Entry::Prefixes(*r.Listed) : QStringList();
}

} // namespace

void CAccessCDS::EnsureLocationEnum()
{
    if (!m_locationEnum.get_ProxyValid())
        m_locationEnum = m_libManager.GetLocationEnum();
}

CMLocationPrimaryCollection CAccessCDS::ReadAllLocations()
{
    EnsureLocationEnum();
    m_locationEnum.ExecuteAllFilter();
    return m_locationEnum.get_PrimaryCollection();
}

void CAccessCDS::FillLocationRecord(const CMLocationEntry& entry, LocationRecord* out)
{
    using L = CMLocationEntry;
    out->LocationID = entry.get_LocationID();
    out->Cut = false;
    out->Name = HeldText(entry, L::Name, &out->Cut);
    out->Description = HeldText(entry, L::Description, &out->Cut);
    out->CountryCode = HeldText(entry, L::CountryCode, &out->Cut);
    out->AreaCode = HeldText(entry, L::AreaCode, &out->Cut);
    out->InternationalCallPrefix = HeldText(entry, L::InternationalCallPrefix, &out->Cut);
    out->LongDistCallPrefix = HeldText(entry, L::LongDistCallPrefix, &out->Cut);
    out->Listed = CMLocationAdminView1Entry::AsListed(entry);
    out->PublicAccessPrefixes = ShownPrefixes(PrefixesAsRead(*out), &out->Cut);
    out->UndeliverableCallsNumberID = 0;
    out->UndeliverableCallsNumber.Empty();
    if (!entry.get_IsInternalNumberIDForUndeliverableCallsNull()) {
        const int id = entry.get_InternalNumberIDForUndeliverableCalls();
        // The caller has read the numbers this entry may name.
        const ZUsers::CMInternalNumberPrimaryCollection numbers = m_internalNumberEnum.get_PrimaryCollection();
        if (numbers.ContainsObjectByPrimaryKey(id)) {
            out->UndeliverableCallsNumberID = id;
            out->UndeliverableCallsNumber = StoreText(numbers.GetObjectByPrimaryKey(id).get_NumberPTR());
        }
    }
    // No zone reads as none; a zone the list does not know leaves the record's zone as it was.
    CTimeZoneList& zones = CTimeZoneList::Global();
    const CString zone = StoreText(entry.get_SystemTimeZoneIDPTR());
    int index = -1;
    if (zone.IsEmpty()) {
        out->TimeZoneIndex = -1;
        out->TimeZoneName.Empty();
    } else if (zones.FindByName(zone, &index) && index >= 0 && index < zones.GetCount()) {
        out->TimeZoneIndex = index;
        out->TimeZoneName = zones[index].DisplayName;
    }
    out->MaxInterlocationCalls = entry.get_IsMaxInterlocationCallsNull() ? -1 : entry.get_MaxInterlocationCalls();
}

void CAccessCDS::ReadUndeliverableNumbersOf(const CMLocationPrimaryCollection& locations)
{
    QList<int> ids;
    for (int i = 0; i < locations.get_Count(); ++i) {
        const CMLocationEntry e = locations.get_Item(i);
        if (!e.get_IsInternalNumberIDForUndeliverableCallsNull())
            ids << e.get_InternalNumberIDForUndeliverableCalls();
    }
    EnsureInternalNumberEnum();
    m_internalNumberEnum.ExecuteIDsFilter(ids);
}

int CAccessCDS::LocationEntryToRecord(CMLocationEntry* entry, LocationRecord* out)
{
    if (!entry || !out)
        return 0;
    int result = 0;
    CaptureStandard([&] {
        EnsureInternalNumberEnum();
        FillLocationRecord(*entry, out);
        result = 1;
    });
    return result;
}

BOOL CAccessCDS::GetLocation(int locationId, LocationRecord* out)
{
    if (!out)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureLocationEnum();
        m_locationEnum.ExecuteIDFilter(locationId);
        const CMLocationPrimaryCollection locations = m_locationEnum.get_PrimaryCollection();
        if (!locations.ContainsObjectByPrimaryKey(locationId))
            return;
        ReadUndeliverableNumbersOf(locations);
        FillLocationRecord(locations.GetObjectByPrimaryKey(locationId), out);
        result = TRUE;
    });
    return result;
}

BOOL CAccessCDS::GetLocations(std::vector<LocationRecord>* out)
{
    if (!out)
        return FALSE;
    out->clear();
    return CaptureStandard([&] {
        const CMLocationPrimaryCollection locations = ReadAllLocations();
        ReadUndeliverableNumbersOf(locations);
        out->reserve(static_cast<size_t>(locations.get_Count()));
        for (int i = 0; i < locations.get_Count(); ++i) {
            LocationRecord r;
            FillLocationRecord(locations.get_Item(i), &r);
            out->push_back(r);
        }
    }) ? TRUE : FALSE;
}

void CAccessCDS::InitLocationRecord(LocationRecord* record)
{
    if (!record)
        return;
    *record = LocationRecord();
    CTimeZoneList& zones = CTimeZoneList::Global();
    int index = 0;
    // The computer's zone, else the first of the list.
    if (!zones.FindCurrent(&index) || index < 0 || index >= zones.GetCount())
        index = 0;
    record->TimeZoneIndex = index;
    if (index < zones.GetCount())
        record->TimeZoneName = zones[index].DisplayName;
}

QStringList CAccessCDS::PublicAccessPrefixList(const CString& text)
{
    QStringList out;
    const QString& s = text.q();
    for (qsizetype at = 0; at <= s.size();) {
        QString piece;
        qsizetype end = at;
        while (end < s.size() && s[end].isSpace())
            ++end;
        if (end < s.size() && s[end] == u'"') {
            // Quoted: up to the closing quote, then what stands before the next separator.
            for (++end; end < s.size(); ++end) {
                if (s[end] == u'"' && !(end + 1 < s.size() && s[end + 1] == u'"'))
                    break;
                if (s[end] == u'"')
                    ++end;
                piece += s[end];
            }
            const qsizetype next = s.indexOf(u';', std::min(end + 1, s.size()));
            piece += s.mid(end + 1, (next < 0 ? s.size() : next) - end - 1);
            end = next < 0 ? s.size() : next;
        } else {
            end = s.indexOf(u';', at);
            if (end < 0)
                end = s.size();
            piece = s.mid(at, end - at);
        }
        // Only the ends of a prefix are blanks to drop; the administrator's inner blanks stay.
        if (const QString prefix = piece.trimmed(); !prefix.isEmpty())
            out << prefix;
        at = end + 1;
    }
    return out;
}

QString CAccessCDS::PublicAccessPrefixItem(const QString& prefix)
{
    if (!prefix.contains(u';') && !prefix.trimmed().startsWith(u'"'))
        return prefix;
    return u'"' + QString(prefix).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

int CAccessCDS::InternalNumberIDOf(const CString& number)
{
    if (number.IsEmpty())
        return 0;
    EnsureInternalNumberEnum();
    m_internalNumberEnum.ExecuteNumberFilter(number.GetString());
    return m_internalNumberEnum.MoveFirst() ? m_internalNumberEnum.GetCurrentObject().get_InternalNumberID() : 0;
}

void CAccessCDS::LocationRecordToEntry(CMLocationEntry& entry, LocationRecord* r, bool add)
{
    entry.set_Name(r->Name.GetString());
    // A new location keeps the store's default description when none is given.
    if (!add || !r->Description.IsEmpty())
        entry.set_Description(r->Description.GetString());
    entry.set_CountryCode(r->CountryCode.GetString());
    entry.set_AreaCode(r->AreaCode.GetString());
    entry.set_InternationalCallPrefix(r->InternationalCallPrefix.GetString());
    entry.set_LongDistCallPrefix(r->LongDistCallPrefix.GetString());

    CMPublicAccessPrefixEntryCollection prefixes = entry.get_PublicAccessPrefixEntryCollection();
    const QStringList pieces = PublicAccessPrefixList(r->PublicAccessPrefixes);
    if (add) {
        for (const QString& piece : pieces) {
            CMPublicAccessPrefixEntry p;
            p.SetDefaultValues();
            p.set_Prefix(CString(piece).GetString());
            prefixes.Add(p);
        }
        entry.set_DefaultPublicAccessPrefix(pieces.isEmpty() ? L"" : CString(pieces.first()).GetString());
    } else {
        WritePrefixEdit(entry, pieces, r);
    }
    r->UndeliverableCallsNumberID = InternalNumberIDOf(r->UndeliverableCallsNumber);
    if (r->UndeliverableCallsNumberID != 0) {
        entry.set_InternalNumberIDForUndeliverableCalls(r->UndeliverableCallsNumberID);
    } else {
        entry.SetInternalNumberIDForUndeliverableCallsNull();
        r->UndeliverableCallsNumber.Empty();
    }

    // A zone of the list is written; none clears a zone of the list, while a zone the list does not
    // know (which the pages show as none) stays.
    const CTimeZoneList& zones = CTimeZoneList::Global();
    int storedZone = -1;
    if (r->TimeZoneIndex >= 0 && r->TimeZoneIndex < zones.GetCount())
        entry.set_SystemTimeZoneID(zones[r->TimeZoneIndex].KeyName.GetString());
    else if (r->TimeZoneIndex == -1 && !add && zones.FindByName(StoreText(entry.get_SystemTimeZoneIDPTR()), &storedZone))
        entry.SetSystemTimeZoneIDNull();

    if (r->MaxInterlocationCalls == -1)
        entry.SetMaxInterlocationCallsNull();
    else
        entry.set_MaxInterlocationCalls(r->MaxInterlocationCalls);
}

void CAccessCDS::WritePrefixEdit(CMLocationEntry& entry, const QStringList& pieces, const LocationRecord* r)
{
    // Both comparisons stay in one pair of terms: the edit is the trimmed list against the trimmed
    // read; another console's change is the rows as stored against the rows as read.
    if (pieces == PublicAccessPrefixList(ShownPrefixes(PrefixesAsRead(*r))))
        return;
    CMPublicAccessPrefixEntryCollection prefixes = entry.get_PublicAccessPrefixEntryCollection();
    // The rows a prefix list shows; a blank or empty row shows nothing and is left as it is.
    std::vector<int> rows;
    QStringList shown;
    for (int i = 0; i < prefixes.get_Count(); ++i) {
        const QString prefix = StoreText(prefixes.get_Item(i).get_PrefixPTR()).q().trimmed();
        if (!prefix.isEmpty()) {
            rows.push_back(i);
            shown << prefix;
        }
    }
    if (shown == pieces)
        return;
    CMZSqlMapper::RequireListsAsListed(m_libManager.Session(), *r->Listed);

    // Rows before the first and after the last edited prefix stay with their keys. Rows are read in
    // key order, so a prefix put between others moves the ones after it down a row.
    const qsizetype stored = shown.size(), wanted = pieces.size();
    qsizetype head = 0, tail = 0;
    while (head < stored && head < wanted && shown[head] == pieces[head])
        ++head;
    while (tail < stored - head && tail < wanted - head && shown[stored - 1 - tail] == pieces[wanted - 1 - tail])
        ++tail;
    if (head + tail == wanted) {
        for (qsizetype i = stored - tail - 1; i >= head; --i)
            prefixes.RemoveAt(rows[static_cast<size_t>(i)]);
    } else {
        for (qsizetype i = head; i < stored && i < wanted; ++i)
            if (shown[i] != pieces[i])
                prefixes.get_Item(rows[static_cast<size_t>(i)]).set_Prefix(CString(pieces[i]).GetString());
        for (qsizetype i = stored - 1; i >= wanted; --i)
            prefixes.RemoveAt(rows[static_cast<size_t>(i)]);
        for (qsizetype i = stored; i < wanted; ++i) {
            CMPublicAccessPrefixEntry p;
            p.SetDefaultValues();
            p.set_LocationID(r->LocationID);
            p.set_Prefix(CString(pieces[i]).GetString());
            prefixes.Add(p);
        }
    }
    // The default is the first prefix: written only when the first one changed.
    if (head == 0)
        entry.set_DefaultPublicAccessPrefix(pieces.isEmpty() ? L"" : CString(pieces.first()).GetString());
}

BOOL CAccessCDS::UpdateLocation(int locationId, LocationRecord* record, BOOL makeDefault)
{
    if (!record)
        return FALSE;
    ListedRow saved;
    const BOOL done = WriteInTransaction([&] {
        // Without what the sheet read, another console's change would be written over unseen.
        if (!record->Listed)
            throw CMZSqlMapper::NoRead(QStringLiteral("location"));
        RefuseTakenName(NamedKind::Location, record->Name, locationId);
        EnsureLocationEnum();
        m_locationEnum.ExecuteIDFilter(locationId);
        CMLocationEntry entry = m_locationEnum.get_PrimaryCollection().GetObjectByPrimaryKey(locationId);
        if (!entry.get_ProxyValid())
            throw ZConfigStore::CMZSqlMapper::RecordGone(QStringLiteral("location"));
        entry.ReadAs(*record->Listed);
        // Its version stated under its row's lock before its prefixes are read below.
        entry.HoldAsRead();
        LocationRecordToEntry(entry, record, false);
        entry.Update(true);
        saved = CMLocationAdminView1Entry::AsListed(entry);
        // The default changes only with the record it belongs to.
        if (makeDefault)
            m_libManager.GetGlobalConfigItems().set_DefautLocationID(locationId);
    }) ? TRUE : FALSE;
    if (done) {
        KeepForRollback(record->Listed, m_cache.DefaultLocationID);
        record->Listed = saved;
    }
    if (done && makeDefault)
        m_cache.DefaultLocationID = locationId;
    return done;
}

BOOL CAccessCDS::AddLocation(LocationRecord* record, BOOL makeDefault)
{
    if (!record)
        return FALSE;
    int newId = 0;
    ListedRow stored;
    const BOOL done = WriteInTransaction([&] {
        RefuseTakenName(NamedKind::Location, record->Name, 0);
        EnsureLocationEnum();
        m_locationEnum.Clear();
        CMLocationEntry entry;
        entry.SetDefaultValues();
        entry.set_DefaultPublicAccessPrefix(L"");
        LocationRecordToEntry(entry, record, true);
        m_locationEnum.get_PrimaryCollection().Add(entry);
        m_locationEnum.Update();
        newId = entry.get_LocationID();
        // What it stored, as the list reads it: a later edit or removal compares with it.
        stored = CMLocationAdminView1Entry::AsListed(entry);
        if (makeDefault)
            m_libManager.GetGlobalConfigItems().set_DefautLocationID(newId);
    }) ? TRUE : FALSE;
    if (done) {
        KeepForRollback(record->LocationID, record->Listed, m_cache.DefaultLocationID);
        record->LocationID = newId;
        record->Listed = stored;
        if (makeDefault)
            m_cache.DefaultLocationID = newId;
    }
    return done;
}

BOOL CAccessCDS::DeleteLocation(int locationId, const LocationRecord& read, const std::vector<RoutingTableRow>& routing)
{
    return CaptureUserDb(IDS_LOCATION_IN_USE, [&] {
        ZConfigStore::CMTransactionScope scope(m_libManager);
        EnsureLocationEnum();
        m_locationEnum.Clear();
        m_locationEnum.ExecuteIDFilter(locationId);
        CMLocationPrimaryCollection locations = m_locationEnum.get_PrimaryCollection();
        CMLocationEntry entry = locations.GetObjectByPrimaryKey(locationId);
        if (!entry.get_ProxyValid())
            return;
        // The row and its prefixes as its node showed them, compared as an edit of them is.
        HoldAsListed(entry, read.Listed, {});
        RemoveRoutingRecordsRestrictedTo("locations", locationId, routing);
        locations.Remove(entry);
        m_locationEnum.Update();
        scope.Complete();
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::ReadDefaultLocation(int* locationId, CString* name, CString* description)
{
    if (!locationId || !name || !description)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureLocationEnum();
        m_locationEnum.ExecuteFilterDefaultLocation();
        if (!m_locationEnum.MoveFirst())
            return;
        const CMLocationEntry e = m_locationEnum.GetCurrentObject();
        *locationId = e.get_LocationID();
        *name = StoreText(e.get_NamePTR());
        *description = StoreText(e.get_DescriptionPTR());
        result = TRUE;
    });
    return result;
}

BOOL CAccessCDS::GetAllPublicAccessPrefixes(std::vector<CString>* out, std::vector<CString>* owners, std::vector<int>* ownerIds)
{
    if (!out)
        return FALSE;
    out->clear();
    if (owners)
        owners->clear();
    if (ownerIds)
        ownerIds->clear();
    return CaptureStandard([&] {
        const CMLocationPrimaryCollection locations = ReadAllLocations();
        for (int i = 0; i < locations.get_Count(); ++i) {
            const CMLocationEntry location = locations.get_Item(i);
            const CMPublicAccessPrefixEntryCollection prefixes = location.get_PublicAccessPrefixEntryCollection();
            for (int j = 0; j < prefixes.get_Count(); ++j) {
                out->push_back(StoreText(prefixes.get_Item(j).get_PrefixPTR()));
                if (owners)
                    owners->push_back(StoreText(location.get_NamePTR()));
                if (ownerIds)
                    ownerIds->push_back(location.get_LocationID());
            }
        }
    }) ? TRUE : FALSE;
}
