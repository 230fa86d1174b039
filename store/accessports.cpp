// Trunks: the cached trunk view for the nodes, the whole trunk as a record and back, adding and
// deleting trunks with the public numbers that depend on them, and saving a trunk's number ranges
// with the question about the public numbers the change abandons. Every write is one transaction.
#include "store/accesscds.h"
#include "console/controls/publicnumberselectiondlg.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmzsqlmapper.h"

#include <QSqlQuery>
#include <algorithm>
#include <map>

using namespace ZConfigStore;
using namespace ZConfigStore::ZPortBundle;

namespace {

// The authentication list knows none (0) and on (1); anything else, null too, is the server's
// setting (2), as the SIP account page shows it.
QVariant AuthModeAsShown(const QVariant& stored)
{
    // A stored 1 stays 1, while 7 or -1 becomes 2.
    const int mode = stored.toInt();
    return mode == 0 || mode == 1 ? mode : 2;
}
// GetTrunkData reads through this and WritePortFields writes through it, so both sides translate
// the stored mode alike.
const CMZReading kAuthModeReading{QVariant(2), &AuthModeAsShown};

// A realm as stored: trimmed, with one leading at sign unless empty.
CString RealmAsStored(const CString& realm)
{
    // "voice.example" and " @voice.example " both become "@voice.example", and blanks alone become
    // the empty text. Applying it twice changes nothing more, so a realm already in stored form
    // may pass through again.
    QString text = realm.q().trimmed();
    if (!text.isEmpty() && !text.startsWith(u'@'))
        text.prepend(u'@');
    return CString(text);
}

// A realm as the pages show it: trimmed, without its leading at sign.
CString RealmAsShown(const CString& realm)
{
    // The second trim catches blanks behind the at sign: "@ voice" is shown as "voice".
    QString text = realm.q().trimmed();
    if (text.startsWith(u'@'))
        text = text.mid(1).trimmed();
    return CString(text);
}

// The inverse of ReadTransportBits. WritePortFields sets the whole stored value from this result,
// so a new transport flag has to be added in both functions or a save would drop it.
int TransportBits(const TrunkRecord& r)
{
    return (r.TransportData4 ? CMTransportData4 : 0) | (r.TransportData2 ? CMTransportData2 : 0) |
           (r.TransportData8 ? CMTransportData8 : 0) | (r.TransportData1 ? CMTransportData1 : 0);
}

// A template because the view's entries and the trunk's own entries are different types with the
// same getters. A null value reads as no bit set.
template <typename Entry> void ReadTransportBits(const Entry& e, TrunkRecord* out)
{
    const int bits = e.get_IsTransportDataTypeNull() ? 0 : e.get_TransportDataType();
    out->TransportData4 = (bits & CMTransportData4) ? 1 : 0;
    out->TransportData2 = (bits & CMTransportData2) ? 1 : 0;
    out->TransportData8 = (bits & CMTransportData8) ? 1 : 0;
    out->TransportData1 = (bits & CMTransportData1) ? 1 : 0;
}

// A range's fields as stored, into a trunk's range or a row of the range view.
template <typename Entry> void SetRangeFields(Entry& e, const NumberRangeRecord& r)
{
    // The defaults come first, as they would otherwise overwrite the fields set below. The range's
    // ID is not copied, so the entry does not take over the page's temporary one.
    e.SetDefaultValues();
    e.set_NumberType(r.NumberType);
    e.set_CountryCode(r.CountryCode);
    e.set_AreaCode(r.AreaCode);
    e.set_HeadNumber(r.HeadNumber);
    e.set_TailNumberStart(r.TailNumberStart);
    e.set_TailNumberEnd(r.TailNumberEnd);
    e.set_Realm(RealmAsStored(r.Realm));
}

// A trunk's stored range as the pages hold it.
NumberRangeRecord RangeRecordOf(const CMPortNumberRangeEntry& r)
{
    NumberRangeRecord n;
    n.ID = r.get_PortNumberRangeID();
    n.NumberType = r.get_NumberType();
    n.CountryCode = CAccessCDS::StoreText(r.get_CountryCodePTR());
    n.AreaCode = CAccessCDS::StoreText(r.get_AreaCodePTR());
    n.HeadNumber = CAccessCDS::StoreText(r.get_HeadNumberPTR());
    n.TailNumberStart = CAccessCDS::StoreText(r.get_TailNumberStartPTR());
    n.TailNumberEnd = CAccessCDS::StoreText(r.get_TailNumberEndPTR());
    // A realm is taken over for SIP ranges alone; for the other number types it stays empty in the
    // record.
    if (n.NumberType == NUMBER_RANGE_SIP)
        n.Realm = RealmAsShown(CAccessCDS::StoreText(r.get_RealmPTR()));
    return n;
}

// Whether a range would be stored as one the trunk holds, as the store compares them (an empty
// text and none alike).
bool SameRange(const CMPortNumberRangeEntry& a, const CMPortNumberRangeEntry& b)
{
    // The loop relies on the compared fields lying side by side from NumberType to Realm; a field
    // added between them joins the comparison by itself. toString gives the empty text for a null,
    // which is why null and empty count as equal.
    for (int f = CMPortNumberRangeEntry::NumberType; f <= CMPortNumberRangeEntry::Realm; ++f)
        if (a.Data()->Value(f).toString() != b.Data()->Value(f).toString())
            return false;
    return true;
}

// Puts the range into the trunk's own collection without storing it; the caller's later Update of
// the group does that.
void AddRange(CMPortEntry& port, const NumberRangeRecord& r)
{
    CMPortNumberRangeEntry range;
    SetRangeFields(range, r);
    port.get_PortNumberRangeEntryCollection().Add(range);
}

// Searches the given group alone, so a trunk that exists in another group is reported as gone too.
// It throws, so callers run it inside one of the capturing wrappers.
CMPortEntry PortOrThrow(const CMPortBundleEntry& group, int portId)
{
    CMPortEntry port = group.get_PortEntryCollection().GetObjectByPrimaryKey(portId);
    if (port.IsNull())
        throw ZConfigStore::CMZSqlMapper::RecordGone(QStringLiteral("trunk"));
    return port;
}

} // namespace

// Returns 1 on success and 0 on failure. The three methods that follow answer from this cached
// view without asking the store, so their answers are as old as the last successful load. If the
// facade throws, the assignment is not reached and the earlier view stays.
int CAccessCDS::LoadTrunkView()
{
    int result = 0;
    CaptureStandard([&] {
        EnsureAdminFacade();
        m_trunkView = m_adminFacade.GetTrunkAdminView1();
        result = 1;
    });
    return result;
}

// Fills just the fields the view has. Codecs, number ranges, the SIP account and the values needed
// for saving stay as they were in the record; GetTrunkData supplies those.
BOOL CAccessCDS::GetTrunkViewRecord(int portId, TrunkRecord* out)
{
    if (!out || m_trunkView.IsNull())
        return FALSE;
    const CMTrunkAdminView1Entry e = m_trunkView.GetObjectByPrimaryKey(portId);
    if (e.IsNull())
        return FALSE;
    // The count is taken before the texts are read and compared afterwards: 4 before and 5 after
    // means that a text of this record was cut. A StoreText call added for this record has to stay
    // between the two readings.
    const unsigned cut = CutTextsTaken();
    out->PortID = e.get_PortID();
    out->PortBundleID = e.get_PortBundleID();
    out->Enabled = e.get_IsEnabledNull() ? FALSE : e.get_Enabled();
    out->LoggedIn = e.get_IsLoginTimeNull() ? FALSE : TRUE;
    out->Name = StoreText(e.get_NamePTR());
    out->Description = StoreText(e.get_DescriptionPTR());
    out->Host = StoreText(e.get_HostPTR());
    out->PortBundleType = e.get_IsPortBundleTypeNull() ? 0 : e.get_PortBundleType();
    out->PortBundleName = StoreText(e.get_PortBundleNamePTR());
    out->RemoteServer = StoreText(e.get_RemoteServerPTR());
    out->MaxCalls = e.get_IsMaxCallsNull() ? 0 : e.get_MaxCalls();
    out->SiteConnectionType = e.get_IsSiteConnectionTypeNull() ? 0 : e.get_SiteConnectionType();
    out->SyncDataType = e.get_IsSyncDataTypeNull() ? 0 : e.get_SyncDataType();
    ReadTransportBits(e, out);
    // DeletePort hands this row to HoldAsListed, to compare the trunk with what the list showed.
    out->Listed = e.Data();
    out->Cut = CutTextsTaken() != cut;
    return TRUE;
}

// FALSE also stands for a view not loaded yet and for a trunk the view does not have.
BOOL CAccessCDS::IsTrunkLoggedIn(int portId)
{
    if (m_trunkView.IsNull())
        return FALSE;
    const CMTrunkAdminView1Entry e = m_trunkView.GetObjectByPrimaryKey(portId);
    return !e.IsNull() && !e.get_IsLoginTimeNull();
}

// Collects the trunks that pass both filters, where -1 switches a filter off. A view not loaded
// yet gives TRUE with an empty list, so the result alone does not tell "no trunks" from "not
// loaded".
BOOL CAccessCDS::GetTrunkIDs(std::vector<int>* out, int portBundleId, int locationId)
{
    if (!out)
        return FALSE;
    out->clear();
    if (m_trunkView.IsNull())
        return TRUE;
    for (int i = 0; i < m_trunkView.get_Count(); ++i) {
        const CMTrunkAdminView1Entry e = m_trunkView.get_Item(i);
        // A trunk without a location counts as -1. Asked for location 3, it is left out, since -1
        // is not 3; asked for -1, it is listed like the others.
        const int location = e.get_IsLocationIDNull() ? -1 : e.get_LocationID();
        if ((locationId == -1 || locationId == location) && (portBundleId == -1 || portBundleId == e.get_PortBundleID()))
            out->push_back(e.get_PortID());
    }
    return TRUE;
}

// Reads the whole trunk through its group, so portBundleId has to be the group that holds it.
// Besides the fields for the pages it fills AsRead, Version and PublishedItemIDsAsRead, which
// UpdatePort needs to notice changes made elsewhere in the meantime.
BOOL CAccessCDS::GetTrunkData(int portId, int portBundleId, TrunkRecord* out)
{
    if (!out)
        return FALSE;
    // Turns TRUE at the very end. An exception partway leaves the record partly filled, so the
    // caller must not use it after FALSE.
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsurePortBundleEnum();
        const CMPortBundleEntry group = TrunkGroupOrThrow(m_portBundleEnum, portBundleId);
        const CMPortEntry p = PortOrThrow(group, portId);
        out->PortID = portId;
        out->PortBundleID = p.get_PortBundleID();
        out->Enabled = p.get_Enabled();
        // The login state is not read here; GetTrunkViewRecord and IsTrunkLoggedIn take it from
        // the cached view.
        out->LoggedIn = FALSE;
        out->Name = StoreText(p.get_NamePTR());
        out->Description = StoreText(p.get_DescriptionPTR());
        out->Host = StoreText(p.get_HostPTR());
        out->PortBundleType = group.get_PortBundleType();
        out->CodecG711 = p.get_CodecG711();
        out->CodecG729 = p.get_CodecG729();
        out->CodecT38 = p.get_CodecT38();
        out->MaxCalls = p.get_MaxCalls();
        out->MaxIncommingCalls = p.get_MaxIncommingCalls();
        out->MaxOutgoingCalls = p.get_MaxOutgoingCalls();
        out->SiteConnectionType = p.get_SiteConnectionType();
        out->SyncDataType = p.get_SyncDataType();
        ReadTransportBits(p, out);
        out->NumberRanges.clear();
        const CMPortNumberRangeEntryCollection ranges = p.get_PortNumberRangeEntryCollection();
        for (int i = 0; i < ranges.get_Count(); ++i) {
            out->NumberRanges.push_back(RangeRecordOf(ranges.get_Item(i)));
        }
        // Not a stored flag: the trunk counts as an extension when its group uses the extension
        // profile for inbound called numbers.
        out->IsExtension = StoreText(group.get_InBoundCalledNumberConversionPTR()) == kExtensionNumberProfile ? TRUE : FALSE;
        out->ProviderSettingsName = StoreText(group.get_ProviderSettingsNamePTR());
        out->NonMatchingNumberBehavior = p.get_NonMatchingNumberBehavior();
        out->NonMatchingNumberCallingNumber = StoreText(p.get_NonMatchingNumberCallingNumberPTR());
        // -1 stands for null here and in LinkType. WritePortFields skips both at -1, so saving a
        // trunk that has none does not invent a value.
        out->CAPIController = p.get_IsCAPIControllerNull() ? -1 : p.get_CAPIController();
        out->LinkType = p.get_IsLinkTypeNull() ? -1 : p.get_LinkType();
        out->RemoteServer = StoreText(p.get_RemoteServerPTR());
        out->RemoteStandbyServer = StoreText(p.get_RemoteKelvaneStandByServerPTR());
        out->SIPUserID = StoreText(p.get_SIPUserIDPTR());
        out->SIPUserName = StoreText(p.get_SIPUserNamePTR());
        // Secrets are never handed back: the pages learn only whether one is set.
        out->SIPPassword.Empty();
        out->SIPPasswordSet = p.get_IsSIPPasswordSet();
        out->SIPAuthMode = p.Read(CMPortEntry::SIPAuthMode, kAuthModeReading).toInt();
        out->StaticPresharedKey.Empty();
        out->StaticPresharedKeySet = p.get_IsStaticPresharedKeySet();
        // The set is replaced, so a reused record does not publish removed items again.
        out->PublishedItemIDs.clear();
        const CMPublishedItemEntryCollection items = p.get_PublishedItemEntryCollection();
        for (int i = items.get_Count() - 1; i >= 0; --i)
            out->PublishedItemIDs.insert(items.get_Item(i).get_ItemID());
        // A second copy, because the page edits the first. UpdatePort compares the two with the
        // stored items to tell the page's change from another console's.
        out->PublishedItemIDsAsRead = out->PublishedItemIDs;
        out->AsRead = p.Values();
        out->Version = p.get_RecordVersion();
        // An unset Listed tells DeletePort that the record comes from a full read, to be compared
        // by AsRead and Version.
        out->Listed.reset();
        result = TRUE;
    });
    return result;
}

// Writes the fields that depend on the trunk's kind, for AddPort and UpdatePort alike. It changes
// the entry without storing it; both callers update the group afterwards. The kind comes from the
// stored group, so fields of another kind left in the record are ignored.
void CAccessCDS::WritePortFields(CMPortEntry& entry, const TrunkRecord& r, int kind, bool adding)
{
    if ((kind == TRUNK_KIND_ANALOG || kind == TRUNK_KIND_ISDN) && r.CAPIController != -1)
        entry.set_CAPIController(r.CAPIController);
    if (kind == TRUNK_KIND_LINK && r.LinkType != -1) {
        // Link type 0 is the one that keeps server addresses. With type 1, both columns become
        // null even if the record still holds addresses, so a switch of type leaves no old server
        // behind. At type 0 an empty standby server is stored as null, not as empty text.
        entry.set_LinkType(r.LinkType);
        if (r.LinkType == 0)
            entry.set_RemoteServer(r.RemoteServer);
        else
            entry.SetRemoteServerNull();
        if (r.LinkType == 0 && !r.RemoteStandbyServer.IsEmpty())
            entry.set_RemoteKelvaneStandByServer(r.RemoteStandbyServer);
        else
            entry.SetRemoteKelvaneStandByServerNull();
    }
    if (kind == TRUNK_KIND_SIP_PROVIDER || kind == TRUNK_KIND_SIP_GATEWAY || kind == TRUNK_KIND_LINK) {
        // A stored trunk's account is written where the page changed it: a null reads as the
        // empty text the page showed, so one left as shown stays as stored.
        if (adding) {
            entry.set_SIPUserID(r.SIPUserID);
            entry.set_SIPUserName(r.SIPUserName);
        } else {
            entry.Put(CMPortEntry::SIPUserID, r.SIPUserID.q());
            entry.Put(CMPortEntry::SIPUserName, r.SIPUserName.q());
        }
        // Only a newly typed password is written: the store never gives the old one back.
        if (!r.SIPPassword.IsEmpty())
            entry.set_SIPPasswordDecrypted(r.SIPPassword);
    }
    if (kind == TRUNK_KIND_SIP_GATEWAY || kind == TRUNK_KIND_LINK) {
        // A new trunk gets the mode directly. For a stored one, a null shown as 2 and left at 2
        // stays null, because Put compares through the same reading the page was filled with.
        if (adding)
            entry.set_SIPAuthMode(r.SIPAuthMode);
        else
            entry.Put(CMPortEntry::SIPAuthMode, r.SIPAuthMode, kAuthModeReading);
    }
    // An empty key means that none was typed, as the pages do not get the stored one back. The
    // stored key therefore stays; it cannot be cleared this way.
    if (!r.StaticPresharedKey.IsEmpty())
        entry.set_StaticPresharedKeyDecrypted(r.StaticPresharedKey);
    entry.set_SiteConnectionType(r.SiteConnectionType);
    entry.set_SyncDataType(r.SyncDataType);
    entry.set_TransportDataType(TransportBits(r));
}

// Creates the trunk with its ranges and published items in one transaction. The record gets its
// PortID after success; on failure it keeps the old one.
BOOL CAccessCDS::AddPort(TrunkRecord* record)
{
    if (!record)
        return FALSE;
    int newId = 0;
    const bool done = WriteInTransaction([&] {
        EnsurePortBundleEnum();
        CMPortBundleEntry group = TrunkGroupOrThrow(m_portBundleEnum, record->PortBundleID);
        CMPortEntry entry;
        entry.SetDefaultValues();
        entry.set_Name(record->Name);
        // An empty description is not written, which leaves the column at its default.
        if (!record->Description.IsEmpty())
            entry.set_Description(record->Description);
        // A new trunk starts enabled and with behavior 0, whatever the record says in these two
        // fields.
        entry.set_Enabled(TRUE);
        entry.set_NonMatchingNumberBehavior(0);
        entry.set_CodecG711(record->CodecG711);
        entry.set_CodecG729(record->CodecG729);
        entry.set_CodecT38(record->CodecT38);
        entry.set_MaxCalls(record->MaxCalls);
        entry.set_MaxIncommingCalls(record->MaxIncommingCalls);
        entry.set_MaxOutgoingCalls(record->MaxOutgoingCalls);
        entry.set_Host(record->Host);
        // A range that was added and deleted again on the page before the first save is not
        // stored.
        for (const NumberRangeRecord& r : record->NumberRanges)
            if (!r.Deleted)
                AddRange(entry, r);
        group.get_PortEntryCollection().Add(entry);
        // By the stored group's kind, not the record's; secrets are sealed once the entry is the store's.
        WritePortFields(entry, *record, group.get_PortBundleType(), true);
        // The items join the trunk's own collection: they are stored with its new key.
        CMPublishedItemEntryCollection items = entry.get_PublishedItemEntryCollection();
        // The trunk has no key yet, hence the 0 in place of a port ID; UpdatePort passes the real
        // one.
        AddPublishedItems(&items, record->PublishedItemIDs, 0);
        group.Update(true);
        // The new key is known once Update has stored the trunk, so it cannot be read any earlier.
        newId = entry.get_PortID();
    });
    if (!done)
        return FALSE;
    record->PortID = newId;
    return TRUE;
}

// Saves the trunk's fields and published items, provided that the stored trunk still fits what the
// record was read from. Number ranges are not written here; SaveTrunkNumberRanges does that.
BOOL CAccessCDS::UpdatePort(TrunkRecord* record)
{
    if (!record)
        return FALSE;
    // Results are gathered in these locals and reach the record after the transaction has
    // succeeded, so a failed save leaves the record as the page had it.
    const std::set<int> published = record->PublishedItemIDs;
    std::set<int> added;
    QVariantList asSaved;
    qint64 version = 0;
    const bool done = WriteInTransaction([&] {
        EnsurePortBundleEnum();
        CMPortBundleEntry group = TrunkGroupOrThrow(m_portBundleEnum, record->PortBundleID);
        CMPortEntry entry = PortOrThrow(group, record->PortID);
        // The record's read and version go to the entry before any setter, so that the save is
        // judged against what the page showed and not against the group just loaded.
        entry.ReadAs(record->AsRead, record->Version);
        entry.set_Name(record->Name);
        entry.set_Description(record->Description);
        entry.set_Host(record->Host);
        entry.set_Enabled(record->Enabled);
        entry.set_CodecG711(record->CodecG711);
        entry.set_CodecG729(record->CodecG729);
        entry.set_CodecT38(record->CodecT38);
        entry.set_MaxCalls(record->MaxCalls);
        entry.set_MaxIncommingCalls(record->MaxIncommingCalls);
        entry.set_MaxOutgoingCalls(record->MaxOutgoingCalls);
        entry.set_NonMatchingNumberBehavior(record->NonMatchingNumberBehavior);
        // An empty calling number leaves the stored one in place.
        if (!record->NonMatchingNumberCallingNumber.IsEmpty())
            entry.set_NonMatchingNumberCallingNumber(record->NonMatchingNumberCallingNumber);
        WritePortFields(entry, *record, group.get_PortBundleType(), false);
        CMPublishedItemEntryCollection items = entry.get_PublishedItemEntryCollection();
        std::set<int> stored;
        for (int i = 0; i < items.get_Count(); ++i)
            stored.insert(items.get_Item(i).get_ItemID());
        // Three lists decide: what the page wants, what it was shown and what the trunk holds now.
        // Besides refusing and writing there is the outcome in which neither branch runs and the
        // stored items stay untouched.
        const ListSave save = SaveOfList(published, record->PublishedItemIDsAsRead, stored);
        if (save == ListSave::Refuse)
            RefuseChangedList(entry.Def(), entry.Values(), QStringLiteral("PublishedItems"));
        if (save == ListSave::Write) {
            // Starts as all wanted items and shrinks to those not stored yet. With 3 and 5 stored
            // and 5 and 8 wanted, 3 is removed, 5 is kept and struck from the set, and 8 is left
            // to add. A second stored copy of 5 would go, as its ID is already struck.
            added = published;
            for (int i = 0; i < items.get_Count();) {
                const int id = items.get_Item(i).get_ItemID();
                if (added.erase(id)) {
                    ++i;
                } else {
                    // The index stays put after a removal, because the next item moves into this
                    // place.
                    items.RemoveAt(i);
                }
            }
            AddPublishedItems(&items, added, record->PortID);
        }
        group.Update(true);
        // Read after Update, so the next save is compared with the trunk as this one left it.
        asSaved = entry.Values();
        version = entry.get_RecordVersion();
    });
    if (!done)
        return FALSE;
    // Has to run before the assignments below, since it takes the values they replace.
    KeepForRollback(record->PublishedItemIDs, record->PublishedItemIDsAsRead, record->AsRead, record->Version, record->SIPPassword,
                    record->SIPPasswordSet);
    record->PublishedItemIDs = added;
    record->PublishedItemIDsAsRead = published;
    record->AsRead = asSaved;
    record->Version = version;
    record->Listed.reset();
    // A typed password is handed over once: the next save of this record writes none.
    if (!record->SIPPassword.IsEmpty())
        record->SIPPasswordSet = TRUE;
    record->SIPPassword.Empty();
    return TRUE;
}

// The return value tells whether the question could be answered; the answer itself is in *has,
// which is FALSE after a failure. IDs below 1 are rejected without asking the store.
BOOL CAccessCDS::PortHasDependentPublicNumbers(int portId, BOOL* has)
{
    if (!has || portId < 1)
        return FALSE;
    *has = FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        *has = m_adminFacade.GetDependantPublicNumbersByPort(portId).get_Count() > 0 ? TRUE : FALSE;
        result = TRUE;
    });
    return result;
}

// Deletes the trunk together with the public numbers that depend on it, in one transaction: if one
// number cannot go, Complete is not reached.
BOOL CAccessCDS::DeletePort(int portId, int portBundleId, const TrunkRecord* listed)
{
    if (portId < 1 || portBundleId < 1)
        return FALSE;
    bool done = false;
    CaptureUserDb(IDS_TRUNK_IN_USE, [&] {
        CMTransactionScope scope(m_libManager);
        EnsureAdminFacade();
        EnsurePublicNumberEnum();
        EnsurePortBundleEnum();
        CMPortBundleEntry group = TrunkGroupOrThrow(m_portBundleEnum, portBundleId);
        // Three cases follow. A record from GetTrunkData has no Listed row and is held by AsRead
        // and Version; a record from the view is held by its Listed row; without a record an empty
        // ListedRow is passed.
        CMPortEntry port = PortOrThrow(group, portId);
        // Its number ranges go with it: compared, with the row, by the version its list or sheet
        // read, under the row's lock before anything goes.
        if (listed && !listed->Listed)
            HoldAsRead(port, listed->AsRead, listed->Version);
        else
            HoldAsListed(port, listed ? listed->Listed : ListedRow(), QVariantList());
        // Each number goes only as read here: one another console changed since stays, and the
        // deletion is refused.
        std::vector<QVariantList> read;
        // The IDs and their read values run in parallel: the value at index i belongs to the ID at
        // index i, and the loop below depends on it.
        const QStringList dependent = m_adminFacade.GetDependantPublicNumbersByPort(portId, &read).Items();
        for (qsizetype i = 0; i < dependent.size(); ++i)
            m_publicNumberEnum.DeletePublicNumberEntry(dependent[i].toInt(), read[static_cast<size_t>(i)]);
        // The trunk goes after the numbers that depend on it, so none of them still refers to it
        // when the group is updated.
        group.get_PortEntryCollection().Remove(port);
        group.Update(true);
        scope.Complete();
        done = true;
    });
    return done ? TRUE : FALSE;
}

// Applies the page's added and deleted ranges to a trunk and deletes the public numbers left
// without a range, after asking. FALSE means failure or a declined question; the latter leaves the
// last error cleared. ranges has to be the page's list with its marks, not just the ranges to
// keep.
BOOL CAccessCDS::SaveTrunkNumberRanges(int portBundleId, int portId, std::vector<NumberRangeRecord> ranges,
                                       std::list<int>* internalNumberIds)
{
    // The sign of the ID and the mark together say what to do: 12 and deleted is a removal, -1 and
    // not deleted an addition. 12 without the mark is unchanged, and -1 with it was dropped again
    // before saving. If just the last two occur, no transaction is opened.
    const bool anyChange = std::any_of(ranges.begin(), ranges.end(), [](const NumberRangeRecord& r) {
        return (r.ID > 0 && r.Deleted) || (r.ID < 0 && !r.Deleted);
    });
    if (!anyChange)
        return TRUE;
    // Set when the user says no. The lambda then returns normally, so done is true, and this flag
    // is what keeps the method from reporting a save.
    bool declined = false;
    std::list<int> changed;
    const bool done = WriteInTransaction([&] {
        EnsureAdminFacade();
        EnsurePortBundleEnum();
        EnsurePublicNumberEnum();
        CMPortBundleEntry group = TrunkGroupOrThrow(m_portBundleEnum, portBundleId);
        CMPortEntry port = PortOrThrow(group, portId);
        // What the ranges would be after the change.
        CMNumberRangeAdminView1PrimaryCollection view = m_adminFacade.GetNumberRangeAdminView1();
        for (const NumberRangeRecord& r : ranges) {
            if (r.ID > 0 && r.Deleted) {
                // A range that is no longer in the view needs no removal.
                const CMNumberRangeAdminViewEntry stored = view.GetObjectByPrimaryKey(r.ID);
                if (!stored.IsNull())
                    view.Remove(stored);
            } else if (r.ID < 0 && !r.Deleted) {
                CMNumberRangeAdminViewEntry added;
                SetRangeFields(added, r);
                // SetRangeFields does not set the owner, and a row of this view gets none from a
                // collection, so trunk and group are named here. The view serves the question
                // about abandoned numbers and is not itself stored.
                added.set_PortID(portId);
                added.set_PortBundleID(portBundleId);
                view.Add(added);
            }
        }
        std::vector<QVariantList> abandonedRead;
        const CMZIntList abandoned = m_adminFacade.GetAbandonedPublicNumbersByNumberRangeList(view, &abandonedRead);
        if (abandoned.get_Count() > 0) {
            // Asked before any number or range is changed, so a no can simply return.
            if (!CAccessMessageBox::AskYesNo(LoadText(IDS_STORE_CAPTION), LoadText(IDS_ABANDONED_PUBLIC_NUMBERS))) {
                declined = true;
                return;
            }
            QList<int> ids = abandoned.Items();
            // The links to internal numbers are read before the loop deletes the public numbers
            // that hold them.
            QSqlQuery owners = m_libManager.Session()->Exec(
                QStringLiteral("SELECT \"PublicNumberID\", \"InternalNumberID\" FROM \"public_numbers\" WHERE \"InternalNumberID\" IS NOT NULL"));
            std::map<int, int> internalOf;
            while (owners.next())
                internalOf[owners.value(0).toInt()] = owners.value(1).toInt();
            // If public number 21 belongs to internal number 40 and 22 to none, both are deleted
            // but just 40 is noted. An internal number with two abandoned public numbers is noted
            // twice. The read at the same index makes sure that a number is deleted as it was
            // seen.
            for (qsizetype i = 0; i < ids.size(); ++i) {
                if (const auto it = internalOf.find(ids[i]); it != internalOf.end())
                    changed.push_back(it->second);
                m_publicNumberEnum.DeletePublicNumberEntry(ids[i], abandonedRead[static_cast<size_t>(i)]);
            }
        }
        CMPortNumberRangeEntryCollection stored = port.get_PortNumberRangeEntryCollection();
        // Another console may have added the same range since the page read the trunk.
        for (const NumberRangeRecord& r : ranges) {
            if (r.ID >= 0 || r.Deleted)
                continue;
            // Built for the comparison and then discarded. Going through SetRangeFields gives its
            // realm the stored form, without which "voice" would not match a stored "@voice".
            CMPortNumberRangeEntry candidate;
            SetRangeFields(candidate, r);
            for (int i = 0; i < stored.get_Count(); ++i) {
                const CMPortNumberRangeEntry held = stored.get_Item(i);
                // A stored range deleted in this same save does not count as a duplicate, so a
                // range may be deleted and entered again in one go.
                const bool goes = std::any_of(ranges.begin(), ranges.end(), [&](const NumberRangeRecord& d) {
                    return d.Deleted && d.ID == held.get_PortNumberRangeID();
                });
                if (!goes && SameRange(candidate, held))
                    throw CMUserDbException(CMErrDuplicateKey,
                                            QStringLiteral("The trunk already has the number range %1; another administrator may have "
                                                           "added it.")
                                                .arg(CPublicNumberSelectionDlg::RangeText(RangeRecordOf(held)).q()));
            }
        }
        // The ranges change after all additions have passed the check above; both kinds of change
        // are stored by the single Update below.
        for (const NumberRangeRecord& r : ranges) {
            if (r.ID < 0 && !r.Deleted) {
                AddRange(port, r);
            } else if (r.ID > 0 && r.Deleted) {
                const CMPortNumberRangeEntry range = stored.GetObjectByPrimaryKey(r.ID);
                // A range already gone from the trunk is passed over, since the wanted state is
                // reached.
                if (!range.IsNull())
                    stored.Remove(range);
            }
        }
        group.Update(true);
    });
    if (!done)
        return FALSE;
    if (declined) {
        // Declined is no failure: no store text goes with it.
        LastErrorText.Empty();
        LastErrorCode = 0;
        return FALSE;
    }
    // Appended, so a caller can gather the numbers of several trunks in one list. Nothing is added
    // after a failure or a declined question.
    if (internalNumberIds)
        internalNumberIds->insert(internalNumberIds->end(), changed.begin(), changed.end());
    return TRUE;
}

// Returns out itself, null included. The result does not show whether the read failed: an empty
// set can mean that, or that none of the numbers has an owner.
std::set<int>* CAccessCDS::GetOwnersOfInternalNumbers(std::set<int>* out, const std::list<int>* internalNumberIds)
{
    if (!out)
        return out;
    out->clear();
    if (!internalNumberIds || internalNumberIds->empty())
        return out;
    CaptureStandard([&] {
        // One read of every number's owner rather than a query per number.
        QSqlQuery q = m_libManager.Session()->Exec(
            QStringLiteral("SELECT \"InternalNumberID\", \"UserID\" FROM \"internal_numbers\" WHERE \"UserID\" IS NOT NULL"));
        std::map<int, int> ownerOf;
        while (q.next())
            ownerOf[q.value(0).toInt()] = q.value(1).toInt();
        // Numbers without a user are missing from the map and are passed over. Two numbers of the
        // same user yield that user once, as the result is a set.
        for (int id : *internalNumberIds)
            if (const auto it = ownerOf.find(id); it != ownerOf.end())
                out->insert(it->second);
    });
    return out;
}
