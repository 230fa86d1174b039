// CAccessCDS: access (rights) profiles with their rules, feature profiles with their features,
// the features the server offers, and the administration profiles as a list.
#include "store/accesscds.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "store/accessrecordops.h"
#include "console/util/siphelpers.h"

#include <algorithm>
#include <optional>
#include <QHash>

#include <unordered_map>

using namespace ZConfigStore;
using namespace ZConfigStore::ZUsers;

namespace {

// A stored rule as the sheet reads it (without its trunk group's name).
AccessProfileItemRecord RuleOfEntry(const CMAccessProfileItemEntry& rule)
{
    AccessProfileItemRecord item;
    // Null columns are skipped, so a rule without a trunk group or prefix keeps the record's
    // defaults for them. The code below treats a negative trunk group key as no group.
    item.Deny = rule.get_Deny() != FALSE;
    item.ProfileID = rule.get_ProfileID();
    item.ProfileItemID = rule.get_ProfileItemID();
    if (!rule.get_IsPortBundleIDNull())
        item.PortBundleID = rule.get_PortBundleID();
    if (!rule.get_IsPublicAccessPrefixNull())
        item.PublicAccessPrefix = CAccessCDS::StoreText(rule.get_PublicAccessPrefixPTR());
    // The called party is stored in another form than the sheet shows. It is converted here and
    // turned back by NumberFilterToStore in WriteRule, so comparisons between records use the
    // sheet's form on both sides.
    NumberFilterFromStore(&item.CalledParty, CAccessCDS::StoreText(rule.get_CalledPartyPTR()));
    return item;
}

// A rule in the sheet's terms: a stored rule as it reads and a rule of the sheet compare alike, so
// a rule nobody changed keeps its row and key whatever its stored form. A sheet's rule names its
// trunk group only with the group's name (as it is written); a stored one by its key.
QString RuleKeyOf(const AccessProfileItemRecord& item, bool stored = false)
{
    // Key 0 counts as a trunk group, only negative keys do not. With PortBundleID 7 and an empty
    // name, a stored rule gives "7" here and a sheet's rule gives an empty field.
    const bool group = item.PortBundleID >= 0 && (stored || !item.PortBundleName.IsEmpty());
    // The separator keeps neighbouring fields apart: without it, prefix "1" with called party "23"
    // and prefix "12" with called party "3" would both end in "123". The row's own key and the
    // profile's key are left out, so two rows saying the same thing get the same text.
    return QStringList{item.Deny ? QStringLiteral("1") : QStringLiteral("0"), group ? QString::number(item.PortBundleID) : QString(),
                       item.PublicAccessPrefix.q(), item.CalledParty.q()}
        .join(QChar(0x1f));
}

// Gives one text for each rule in the collection's order. WriteAccessProfileItems relies on that:
// entry i of the result describes row i of the collection.
QStringList RuleKeys(const CMAccessProfileItemEntryCollection& rules)
{
    QStringList keys;
    for (int i = 0; i < rules.get_Count(); ++i)
        keys << RuleKeyOf(RuleOfEntry(rules.get_Item(i)), true);
    return keys;
}

// A rule's fields into its row: a new row gets them all, a stored one only those the sheet changed
// (compared as the sheet shows them, so a stored form nobody edited stays).
void WriteRule(CMAccessProfileItemEntry& rule, const AccessProfileItemRecord& item, const AccessProfileItemRecord* was)
{
    // The same test as RuleKeyOf makes for a sheet's rule. The two must agree, or a rule could
    // compare as changed and then be written without a change, or the other way round.
    const bool group = !item.PortBundleName.IsEmpty() && item.PortBundleID >= 0;
    if (!was || item.PublicAccessPrefix != was->PublicAccessPrefix) {
        if (!item.PublicAccessPrefix.IsEmpty())
            rule.set_PublicAccessPrefix(item.PublicAccessPrefix.GetString());
        else
            rule.SetPublicAccessPrefixNull();
    }
    // -1 stands for "no trunk group" on the sheet's side. If the stored rule has group 7 and the
    // sheet's rule has no group name, -1 differs from 7 and the column is set to null; if both are
    // without a group, nothing is written.
    if (!was || (group ? item.PortBundleID : -1) != was->PortBundleID) {
        if (group)
            rule.set_PortBundleID(item.PortBundleID);
        else
            rule.SetPortBundleIDNull();
    }
    if (!was || item.CalledParty != was->CalledParty) {
        CString calledParty;
        rule.set_CalledParty(NumberFilterToStore(&calledParty, item.CalledParty)->GetString());
    }
    if (!was || item.Deny != was->Deny)
        rule.set_Deny(item.Deny ? TRUE : FALSE);
}

} // namespace

// Throws CMErrDuplicateKey when a row other than exceptId has this name in one of the name
// columns. The key column is read first, so column 0 is the row's key and the names start at 1.
// With exceptId 5 and the name "Sales", a row 8 named "sales " is a clash, and its stored spelling
// goes into the message.
void CAccessCDS::RefuseTakenName(CMZEnum enumerator, int keyField, std::initializer_list<int> nameFields, const CString& name,
                                 int exceptId, UINT textId, bool keepOwn)
{
    // Both sides are trimmed and compared without regard to case, so names that differ only in
    // outer spaces or capitals count as the same.
    const QString wanted = name.q().trimmed();
    std::vector<int> fields{keyField};
    fields.insert(fields.end(), nameFields.begin(), nameFields.end());
    QString holder;
    bool keeps = false; // the row keeps a name it has: duplicates of an earlier store stay as they are
    enumerator.ReadColumns(fields, [&](const QSqlQuery& row) {
        // Each name column is tested, so a name can clash with another row's name in a different
        // column, such as a feature profile's name with another one's display name.
        for (size_t i = 1; i < fields.size(); ++i) {
            const QString stored = row.value(static_cast<int>(i)).toString();
            if (stored.trimmed().compare(wanted, Qt::CaseInsensitive) != 0)
                continue;
            // The row being saved never counts as the holder; it only records that the name was
            // its own before. Of several other holders, the first one found is named in the
            // message.
            if (row.value(0).toInt() == exceptId)
                keeps = true;
            else if (holder.isEmpty())
                holder = stored;
        }
    });
    // With keepOwn, a row that already has the name may be saved although another row has it too.
    // Without keepOwn, any other holder refuses the save.
    if (holder.isEmpty() || (keeps && keepOwn))
        return;
    CString text;
    text.FormatMessage(LoadText(textId).GetString(), holder.toStdWString().c_str());
    throw CMUserDbException(CMErrDuplicateKey, text.q());
}

// Picks the table, key column, name columns and message for a kind of record. The add methods
// below pass 0 as exceptId, the update methods the key of the record they save. It throws instead
// of returning a result, so inside a transaction a taken name ends the whole write.
void CAccessCDS::RefuseTakenName(NamedKind kind, const CString& name, int exceptId)
{
    switch (kind) {
    case NamedKind::Location:
        RefuseTakenName(m_libManager.GetLocationEnum(), ZLocations::CMLocationEntry::LocationID, {ZLocations::CMLocationEntry::Name}, name,
                        exceptId, IDS_LOCATION_NAME_TAKEN);
        break;
    case NamedKind::RightsProfile:
        RefuseTakenName(m_libManager.GetAccessProfileEnum(), CMAccessProfileEntry::ProfileID, {CMAccessProfileEntry::Name}, name, exceptId,
                        IDS_PROFILE_NAME_TAKEN);
        break;
    case NamedKind::FeatureProfile:
        // A feature profile is known by its display name as well.
        RefuseTakenName(m_libManager.GetFeatureProfileEnum(), CMFeatureProfileEntry::FeatureProfileID,
                        {CMFeatureProfileEntry::Name, CMFeatureProfileEntry::DisplayName}, name, exceptId, IDS_PROFILE_NAME_TAKEN);
        break;
    case NamedKind::Group:
        RefuseTakenName(m_libManager.GetGroupEnum(), ZUsers::CMGroupEntry::GroupID, {ZUsers::CMGroupEntry::Name}, name, exceptId,
                        IDS_GROUP_NAME_TAKEN);
        break;
    case NamedKind::FaxChannel: {
        using ZConfigStore::ZFaxServer::CMFaxChannelEntry;
        // The last argument turns keepOwn off: a fax channel that already shares its name with
        // another channel is refused as well, even if its name was not edited.
        RefuseTakenName(CMZEnum(std::make_shared<CMZEnumData>(CMFaxChannelEntry::Definition(), m_libManager.Session())),
                        CMFaxChannelEntry::ChannelID, {CMFaxChannelEntry::Name}, name, exceptId, IDS_FAX_CHANNEL_NAME_HELD, false);
        break;
    }
    }
}

// Has three outcomes: TRUE with an empty refusal means the name is free, TRUE with a text means it
// is taken and the text says by whom, and FALSE means the check itself failed. Callers have to
// look at both the result and the text.
BOOL CAccessCDS::CheckNameFree(NamedKind kind, const CString& name, int exceptId, CString* refusal)
{
    if (!refusal)
        return FALSE;
    refusal->Empty();
    return CaptureStandard([&] {
        try {
            RefuseTakenName(kind, name, exceptId);
        } catch (const CMUserDbException& e) {
            // Only the duplicate name is an answer. Other database errors are thrown on to
            // CaptureStandard, so a failed read is not taken for a free name.
            if (e.get_ErrorCode() != CMErrDuplicateKey)
                throw;
            *refusal = CString(e.Message());
        }
    }) ? TRUE : FALSE;
}

// Creates the enumerator on first use and again whenever its proxy is no longer valid. The methods
// share this one object, so each runs its own filter before it reads: what an earlier call loaded
// must not be relied on.
void CAccessCDS::EnsureAccessProfileEnum()
{
    if (!m_accessProfileEnum.get_ProxyValid())
        m_accessProfileEnum = m_libManager.GetAccessProfileEnum();
}

// Works as EnsureAccessProfileEnum does, for the enumerator shared by the feature profile methods.
void CAccessCDS::EnsureFeatureProfileEnum()
{
    if (!m_featureProfileEnum.get_ProxyValid())
        m_featureProfileEnum = m_libManager.GetFeatureProfileEnum();
}

// ---- access profiles ----

int CAccessCDS::AccessProfileEntryToRecord(const CMAccessProfileEntry* entry, AccessProfileRecord* record)
{
    if (!entry || !record)
        return 0;
    // The counter is noted before the texts are read and compared afterwards; if it moved in
    // between, one of this record's texts was cut and Cut is set. Texts read later for the record
    // have to go between the two calls to be covered.
    const unsigned cut = CutTextsTaken();
    record->ProfileID = entry->get_IsProfileIDNull() ? -1 : entry->get_ProfileID();
    record->Name = entry->get_IsNameNull() ? CString() : StoreText(entry->get_NamePTR());
    record->Description = entry->get_IsDescriptionNull() ? CString() : StoreText(entry->get_DescriptionPTR());
    record->Cut = CutTextsTaken() != cut;
    return 1;
}

// Fills the list with the profile's rules in stored order and adds the trunk group names, which
// RuleOfEntry leaves out. The names matter beyond display: RuleKeyOf and WriteRule take a sheet's
// rule to have a trunk group only if its name is filled.
void CAccessCDS::ReadAccessProfileItems(CMAccessProfileEntry* entry, std::list<AccessProfileItemRecord>* items)
{
    if (!entry || !items)
        return;
    items->clear();
    // The trunk groups' names once, looked up by key for every rule.
    EnsurePortBundleEnum();
    // One query for all trunk groups replaces a lookup in the store for each rule.
    std::unordered_map<int, CString> trunkNames;
    m_portBundleEnum.ExecuteAllFilter();
    const auto bundles = m_portBundleEnum.get_PrimaryCollection();
    for (int i = 0; i < bundles.get_Count(); ++i) {
        const auto bundle = bundles.get_Item(i);
        trunkNames.emplace(bundle.get_PortBundleID(), bundle.get_IsNameNull() ? CString() : StoreText(bundle.get_NamePTR()));
    }
    // The names have been copied into the map by now, so the shared enumerator can be emptied
    // before the rules are read.
    m_portBundleEnum.Clear();
    const CMAccessProfileItemEntryCollection rules = entry->get_AccessProfileItemEntryCollection();
    for (int i = 0; i < rules.get_Count(); ++i) {
        AccessProfileItemRecord item = RuleOfEntry(rules.get_Item(i));
        // A rule whose trunk group is not in the map keeps its key but gets no name.
        if (item.PortBundleID >= 0)
            if (const auto name = trunkNames.find(item.PortBundleID); name != trunkNames.end())
                item.PortBundleName = name->second;
        items->push_back(std::move(item));
    }
}

int CAccessCDS::WriteAccessProfileItems(CMAccessProfileEntry* entry, const std::list<AccessProfileItemRecord>* items)
{
    if (!entry || !items)
        return 0;
    // A rule of the list is its stored row by key, else a stored row it reads as, else a new row;
    // a row that changed is changed in place, and only rows no rule took are removed.
    CMAccessProfileItemEntryCollection rules = entry->get_AccessProfileItemEntryCollection();
    const int count = rules.get_Count();
    // The texts are taken before any row is changed or removed, so they describe the rules as they
    // are stored now and share their indexes with taken.
    const QStringList stored = RuleKeys(rules);
    std::vector<bool> taken(static_cast<size_t>(count), false);
    QHash<int, int> byKey;
    QHash<QString, QList<int>> byRule;
    // Runs backwards so that each list in byRule ends with the lowest index. If rows 0 and 2 read
    // alike, the list is [2, 0] and back() gives row 0, so equal rules are matched in stored
    // order.
    for (int i = count - 1; i >= 0; --i) {
        byKey.insert(rules.get_Item(i).get_ProfileItemID(), i);
        byRule[stored[i]] << i;
    }
    // Each pair is the index of a stored row, or -1 for a new one, and the rule to write into it.
    std::vector<std::pair<int, const AccessProfileItemRecord*>> rows;
    // Matching by key comes first, so an edited rule finds its own row although its text has
    // changed. The rules returned in open found no row by key and are matched by text next.
    const std::vector<const AccessProfileItemRecord*> open =
        PairByKey(*items, [](const AccessProfileItemRecord& item) { return item.ProfileItemID; }, byKey, taken, rows);
    for (const AccessProfileItemRecord* item : open) {
        QList<int>& same = byRule[RuleKeyOf(*item)];
        // Rows already taken, by key or by an earlier equal rule, are dropped from the end, so one
        // stored row never serves two rules of the list.
        while (!same.isEmpty() && taken[static_cast<size_t>(same.back())])
            same.removeLast();
        if (same.isEmpty()) {
            rows.emplace_back(-1, item);
            continue;
        }
        // A rule matched by text needs no entry in rows, since its row already says the same.
        // Marking the row as taken is what saves it from the removal below.
        taken[static_cast<size_t>(same.back())] = true;
        same.removeLast();
    }
    // Goes from the end, because RemoveAt shifts the rows behind the removed one. With stored keys
    // 11, 12 and 13 and a list that holds 11, 13 and a new rule, only row 12 goes.
    for (int i = count - 1; i >= 0; --i)
        if (!taken[static_cast<size_t>(i)])
            rules.RemoveAt(i);
    for (const auto& [at, item] : rows) {
        CMAccessProfileItemEntry rule;
        const AccessProfileItemRecord* was = nullptr;
        AccessProfileItemRecord storedRule;
        if (at >= 0) {
            // The removals may have shifted the rows, so the index in at no longer serves to find
            // one; it only tells a stored row from a new one. The row is fetched by its key
            // instead, which the rule has because it was paired by that key.
            rule = rules.GetObjectByPrimaryKey(item->ProfileItemID);
            storedRule = RuleOfEntry(rule);
            was = &storedRule;
        }
        WriteRule(rule, *item, was);
        // The store keeps the rule with the profile it is written into.
        if (!was && !entry->get_IsProfileIDNull())
            rule.set_ProfileID(entry->get_ProfileID());
        // Only a new rule is added. A stored one is already in the collection, and adding it again
        // would duplicate it.
        if (!was)
            rules.Add(rule);
    }
    return 1;
}

void CAccessCDS::AccessProfileRecordToEntry(CMAccessProfileEntry& entry, const AccessProfileRecord& record)
{
    // An empty description is stored as null, and AccessProfileEntryToRecord turns null back into
    // an empty text, so the sheet sees no difference between the two.
    entry.set_Name(record.Name.GetString());
    if (record.Description.IsEmpty())
        entry.SetDescriptionNull();
    else
        entry.set_Description(record.Description.GetString());
}

// Starts a walk over all access profiles: it loads them, sets the position to 0 and returns the
// first. GetNextAccessProfile continues from the collection and position kept in the members, so
// only one walk can run at a time.
BOOL CAccessCDS::GetFirstAccessProfile(AccessProfileRecord* out)
{
    if (!out)
        return FALSE;
    m_accessProfileReadPosition = 0;
    if (!CaptureStandard([&] {
            EnsureAccessProfileEnum();
            m_accessProfileEnum.ExecuteAllFilter();
            m_accessProfiles = m_accessProfileEnum.get_PrimaryCollection();
        })) {
        // Drops the collection of an earlier walk, so that GetNextAccessProfile does not go on
        // with old rows after a failed start.
        m_accessProfiles = CMAccessProfilePrimaryCollection();
        return FALSE;
    }
    return GetNextAccessProfile(out);
}

// Returns FALSE both at the end of the list and when reading fails. The record comes without
// rules; GetAccessProfile reads those when asked.
BOOL CAccessCDS::GetNextAccessProfile(AccessProfileRecord* out)
{
    if (!out || !m_accessProfiles.get_ProxyValid())
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        if (m_accessProfileReadPosition >= m_accessProfiles.get_Count())
            return;
        const CMAccessProfileEntry entry = m_accessProfiles.get_Item(m_accessProfileReadPosition);
        AccessProfileEntryToRecord(&entry, out);
        out->Items.clear();
        // The values and version as read travel with the record, so that a later save or delete
        // can tell whether the row has changed in the store since.
        out->AsRead = entry.Values();
        out->Version = entry.get_RecordVersion();
        // Moves on only after the record is filled, so a read that throws leaves the position on
        // the same profile.
        ++m_accessProfileReadPosition;
        result = TRUE;
    });
    return result;
}

BOOL CAccessCDS::GetAccessProfile(int profileId, AccessProfileRecord* out, BOOL withItems)
{
    if (!out)
        return FALSE;
    return CaptureStandard([&] {
        EnsureAccessProfileEnum();
        m_accessProfileEnum.ExecuteIDFilter(profileId);
        CMAccessProfileEntry entry = m_accessProfileEnum.GetObjectByPrimaryKey(profileId);
        // A profile deleted in the meantime ends as an error here, and the call returns FALSE
        // instead of an empty record.
        if (!entry.get_ProxyValid())
            throw ZConfigStore::CMZSqlMapper::RecordGone(QStringLiteral("rights profile"));
        AccessProfileEntryToRecord(&entry, out);
        out->Items.clear();
        out->AsRead = entry.Values();
        out->Version = entry.get_RecordVersion();
        // The server's default is noted at the time of the read; UpdateAccessProfileAndDefault
        // passes it back when the sheet makes this profile the default.
        out->DefaultAsRead = m_libManager.GetGlobalConfigItems().DefaultCallAccessProfileAsRead();
        // An unset list means the rules were not read, while a set but empty one means the profile
        // had none. SaveOfList is given this value as it is, so the two must stay distinct.
        out->ItemsAsRead.reset();
        if (withItems) {
            ReadAccessProfileItems(&entry, &out->Items);
            out->ItemsAsRead = RuleKeys(entry.get_AccessProfileItemEntryCollection());
        }
    }) ? TRUE : FALSE;
}

// Writes into locals while the transaction runs and changes the caller's record only after it
// succeeded. After a failure the record still holds what the user entered and can be saved again.
BOOL CAccessCDS::AddAccessProfile(AccessProfileRecord* inOut)
{
    if (!inOut)
        return FALSE;
    int newId = -1;
    QVariantList asStored;
    qint64 version = 0;
    const BOOL ok = WriteInTransaction([&] {
        RefuseTakenName(NamedKind::RightsProfile, inOut->Name, 0);
        EnsureAccessProfileEnum();
        m_accessProfileEnum.ExecuteIDFilter(0);
        CMAccessProfileEntry entry;
        entry.SetDefaultValues();
        AccessProfileRecordToEntry(entry, *inOut);
        m_accessProfileEnum.get_PrimaryCollection().Add(entry);
        // The order matters: this update stores the profile's row, so its key is there when
        // WriteAccessProfileItems puts it into each new rule. The second update then stores the
        // rules.
        m_accessProfileEnum.Update();
        WriteAccessProfileItems(&entry, &inOut->Items);
        entry.Update(TRUE);
        newId = entry.get_ProfileID();
        // What it stored, as a read gives it: a later edit or removal compares with it.
        asStored = entry.Values();
        version = entry.get_RecordVersion();
    }) ? TRUE : FALSE;
    if (ok) {
        // Has to run before the assignments below, because it is handed the fields while they
        // still hold their old values.
        KeepForRollback(inOut->ProfileID, inOut->Items, inOut->AsRead, inOut->Version);
        inOut->ProfileID = newId;
        inOut->AsRead = asStored;
        inOut->Version = version;
        for (AccessProfileItemRecord& item : inOut->Items)
            item.ProfileID = newId;
    }
    return ok;
}

// Does the writing for both update methods and must run inside their transaction: it reports a
// taken name or a missing profile by throwing. The new read state goes into saved, not into
// record, so a save that is rolled back leaves the sheet's record as it was. Neither pointer may
// be null.
void CAccessCDS::WriteAccessProfile(int profileId, const AccessProfileRecord* record, BOOL withItems, AccessProfileRecord* saved)
{
    RefuseTakenName(NamedKind::RightsProfile, record->Name, profileId);
    EnsureAccessProfileEnum();
    m_accessProfileEnum.ExecuteIDFilter(profileId);
    CMAccessProfileEntry entry = m_accessProfileEnum.GetObjectByPrimaryKey(profileId);
    if (!entry.get_ProxyValid())
        throw ZConfigStore::CMZSqlMapper::RecordGone(QStringLiteral("rights profile"));
    // Gives the entry the values and version the sheet read before the edits go in, so the save is
    // measured against what the user saw and not against the row just loaded. A record without a
    // read state skips this.
    if (!record->AsRead.isEmpty())
        entry.ReadAs(record->AsRead, record->Version);
    // If the rules are not part of this save, the list the sheet read stays the basis for the next
    // one.
    saved->ItemsAsRead = record->ItemsAsRead;
    if (withItems) {
        // Rules the sheet left as read are not written again.
        QStringList mine;
        for (const AccessProfileItemRecord& item : record->Items)
            mine << RuleKeyOf(item);
        // Compares three lists of rule texts: the sheet's, the one it read and the one stored now.
        // As the texts leave out the row keys, only what the rules say counts. If the answer is
        // neither Refuse nor Write, the stored rules are not touched.
        const ListSave save = SaveOfList(mine, record->ItemsAsRead, RuleKeys(entry.get_AccessProfileItemEntryCollection()));
        if (save == ListSave::Refuse)
            RefuseChangedList(entry.Def(), entry.Values(), QStringLiteral("AccessProfileItems"));
        if (save == ListSave::Write)
            WriteAccessProfileItems(&entry, &record->Items);
        saved->ItemsAsRead = mine;
    }
    AccessProfileRecordToEntry(entry, *record);
    // The values are taken before the update and the version after it: the values are what the
    // sheet holds, the version belongs to the row as just saved.
    saved->AsRead = entry.Values();
    entry.Update(TRUE);
    saved->Version = entry.get_RecordVersion();
}

// The record takes over the new read state only once the transaction succeeded. The next save from
// the same sheet then compares with this one, not with the first read.
BOOL CAccessCDS::UpdateAccessProfile(int profileId, AccessProfileRecord* record, BOOL withItems)
{
    if (!record)
        return FALSE;
    AccessProfileRecord saved;
    if (!WriteInTransaction([&] { WriteAccessProfile(profileId, record, withItems, &saved); }))
        return FALSE;
    KeepForRollback(record->AsRead, record->ItemsAsRead, record->Version);
    record->AsRead = saved.AsRead;
    record->ItemsAsRead = saved.ItemsAsRead;
    record->Version = saved.Version;
    return TRUE;
}

// Saves the profile with its rules and, if asked, makes it the server's default, all in one
// transaction: if the default cannot be set, the profile is not saved either. With makeDefault
// FALSE the default stays untouched; this method never clears it.
BOOL CAccessCDS::UpdateAccessProfileAndDefault(int profileId, AccessProfileRecord* record, BOOL makeDefault)
{
    if (!record)
        return FALSE;
    AccessProfileRecord saved;
    const BOOL ok = WriteInTransaction([&] {
        WriteAccessProfile(profileId, record, TRUE, &saved);
        // The default is the server's: not chosen over another console's choice made since the read.
        if (makeDefault && record->DefaultAsRead)
            m_libManager.GetGlobalConfigItems().set_DefaultCallAccessProfileID(profileId, *record->DefaultAsRead);
        else if (makeDefault)
            m_libManager.GetGlobalConfigItems().set_DefaultCallAccessProfileID(profileId);
    }) ? TRUE : FALSE;
    if (ok) {
        // The cached default is handed over too, since it is replaced further down.
        KeepForRollback(record->AsRead, record->ItemsAsRead, record->Version, record->DefaultAsRead, m_cache.DefaultCallAccessProfileID);
        record->AsRead = saved.AsRead;
        record->ItemsAsRead = saved.ItemsAsRead;
        record->Version = saved.Version;
        // The sheet's own choice becomes the value it has read. If it read default 3 and made
        // profile 7 the default, the next save has to compare with 7; with 3 it would take its own
        // change for another console's.
        if (makeDefault && record->DefaultAsRead)
            record->DefaultAsRead = profileId;
    }
    if (ok && makeDefault)
        m_cache.DefaultCallAccessProfileID = profileId;
    return ok;
}

// Deletes the profile in a transaction that counts only once Complete is reached, so an exception
// on the way leaves the profile and its rules in place. The text passed to CaptureUserDb is the
// message for a profile that is still in use.
BOOL CAccessCDS::DeleteAccessProfile(int profileId, const AccessProfileRecord& read)
{
    return CaptureUserDb(IDS_ACCESS_PROFILE_IN_USE, [&] {
        CMTransactionScope scope(m_libManager);
        EnsureAccessProfileEnum();
        m_accessProfileEnum.ExecuteIDFilter(profileId);
        CMAccessProfilePrimaryCollection profiles = m_accessProfileEnum.get_PrimaryCollection();
        CMAccessProfileEntry entry = profiles.GetObjectByPrimaryKey(profileId);
        if (!entry.get_ProxyValid())
            throw ZConfigStore::CMZSqlMapper::RecordGone(QStringLiteral("rights profile"));
        // Its rules go with it: compared, with the row, by the version the list read.
        HoldAsRead(entry, read.AsRead, read.Version);
        profiles.Remove(entry);
        m_accessProfileEnum.Update();
        scope.Complete();
    }) ? TRUE : FALSE;
}

// Tells whether the list has a rule with the same content, ignoring case in the texts. The row key
// is not compared, so a rule that is itself in the list finds itself. Null entries are skipped.
BOOL CAccessCDS::HasAccessProfileItem(const AccessProfileItemRecord* item, const std::list<AccessProfileItemRecord*>* list)
{
    if (!item || !list)
        return FALSE;
    for (const AccessProfileItemRecord* other : *list) {
        if (other && other->Deny == item->Deny && other->ProfileID == item->ProfileID && other->PortBundleID == item->PortBundleID
            && other->CalledParty.CompareNoCase(item->CalledParty) == 0
            && other->PublicAccessPrefix.CompareNoCase(item->PublicAccessPrefix) == 0
            && other->PortBundleName.CompareNoCase(item->PortBundleName) == 0)
            return TRUE;
    }
    return FALSE;
}

// ---- feature profiles ----

int CAccessCDS::FeatureProfileRecordToEntry(CMFeatureProfileEntry* entry, const FeatureProfileRecord* record)
{
    // Copies the sheet's fields into the entry and brings its features in line, without storing
    // anything; the caller runs the update. It returns 0 only for a null argument, while a
    // conflict over the features goes to RefuseChangedList.
    if (!entry || !record)
        return 0;
    entry->set_Name(record->Name.GetString());
    entry->set_DisplayName(record->DisplayName.GetString());
    entry->set_Description(record->Description.GetString());
    // No limit is stored as null, and GetFeatureProfiles reads null back as NoLimit.
    if (record->HasLimit())
        entry->set_MaxUsers(record->MaxUsers);
    else
        entry->SetMaxUsersNull();
    // A feature is added or removed only where the sheet changed it since its read: another
    // console's change of another feature stays, and an entry nobody changed keeps its key.
    const auto holds = [](const std::vector<GUID>& ids, const GUID& id) { return std::ranges::find(ids, id) != ids.end(); };
    // The sheet's features are collected without duplicates, so a feature listed twice is added
    // once. The stored list is a snapshot taken before any removal, so later tests still see what
    // the store held.
    std::vector<GUID> mine, stored;
    for (const FeatureRecord& f : record->Features)
        if (!holds(mine, f.FeatureID))
            mine.push_back(f.FeatureID);
    CMFeatureEntryCollection features = entry->get_FeatureEntryCollection();
    for (int i = 0; i < features.get_Count(); ++i)
        stored.push_back(features.get_Item(i).get_FeatureID());
    // Decides for one feature from three answers: does the sheet have it, did it have it when
    // read, does the store have it now. With A and B read, A and C on the sheet and A, B and D
    // stored, B is removed and C added, while D stays because the sheet never touched it. Without
    // a read list the middle answer is left unset.
    const auto save = [&](const GUID& id) {
        const std::optional<bool> read =
            record->FeaturesAsRead ? std::optional<bool>(holds(*record->FeaturesAsRead, id)) : std::nullopt;
        const ListSave s = SaveOfList(holds(mine, id), read, holds(stored, id));
        if (s == ListSave::Refuse)
            RefuseChangedList(entry->Def(), entry->Values(), QStringLiteral("Features"));
        return s == ListSave::Write;
    };
    // Removes from the end so that the indexes still to be visited do not shift.
    for (int i = features.get_Count() - 1; i >= 0; --i)
        if (!holds(mine, features.get_Item(i).get_FeatureID()) && save(features.get_Item(i).get_FeatureID()))
            features.RemoveAt(i);
    for (const GUID& id : mine) {
        // A feature the store already has is passed over, even if another console added it after
        // the read, so it does not get a second row.
        if (holds(stored, id) || !save(id))
            continue;
        CMFeatureEntry added;
        added.set_FeatureID(id);
        // A profile being added may not have its key yet, because AddFeatureProfile calls this
        // before its update; the feature is then added without one.
        if (!entry->get_IsFeatureProfileIDNull())
            added.set_FeatureProfileID(entry->get_FeatureProfileID());
        features.Add(added);
    }
    return 1;
}

BOOL CAccessCDS::GetFeatureProfiles(std::vector<FeatureProfileRecord>* out)
{
    if (!out)
        return FALSE;
    // Emptied first and filled profile by profile, so after a failure it may hold the profiles
    // read up to then. Callers should use it only when the result is TRUE.
    out->clear();
    if (!CaptureStandard([&] {
            EnsureFeatureProfileEnum();
            m_featureProfileEnum.ExecuteAllFilter();
            const CMFeatureProfilePrimaryCollection profiles = m_featureProfileEnum.get_PrimaryCollection();
            out->reserve(static_cast<size_t>(profiles.get_Count()));
            // Read once and copied into each record, because any of the profiles may later be
            // opened and made the default.
            const QVariant defaultProfile = m_libManager.GetGlobalConfigItems().DefaultFeatureProfileAsRead();
            for (int i = 0; i < profiles.get_Count(); ++i) {
                const CMFeatureProfileEntry entry = profiles.get_Item(i);
                FeatureProfileRecord record;
                const unsigned cut = CutTextsTaken();
                record.FeatureProfileID = entry.get_IsFeatureProfileIDNull() ? 0 : entry.get_FeatureProfileID();
                record.Name = entry.get_IsNameNull() ? CString() : StoreText(entry.get_NamePTR());
                record.DisplayName = entry.get_IsDisplayNameNull() ? CString() : StoreText(entry.get_DisplayNamePTR());
                record.Description = entry.get_IsDescriptionNull() ? CString() : StoreText(entry.get_DescriptionPTR());
                record.Cut = CutTextsTaken() != cut;
                record.MaxUsers = entry.get_IsMaxUsersNull() ? FeatureProfileRecord::NoLimit : entry.get_MaxUsers();
                record.AsRead = entry.Values();
                record.Version = entry.get_RecordVersion();
                record.DefaultAsRead = defaultProfile;
                const CMFeatureEntryCollection features = entry.get_FeatureEntryCollection();
                // Set even if the profile has no features, so that "read and empty" differs from
                // "not read" when FeatureProfileRecordToEntry decides what to write.
                record.FeaturesAsRead.emplace();
                for (int f = 0; f < features.get_Count(); ++f) {
                    const CMFeatureEntry feature = features.get_Item(f);
                    FeatureRecord item;
                    if (!feature.get_IsFeatureIDNull())
                        item.FeatureID = feature.get_FeatureID();
                    item.EntryID = feature.get_IsEntryIDNull() ? 0 : feature.get_EntryID();
                    record.FeaturesAsRead->push_back(item.FeatureID);
                    record.Features.push_back(std::move(item));
                }
                out->push_back(std::move(record));
            }
        }))
        return FALSE;
    std::vector<int> ids;
    ids.reserve(out->size());
    for (const FeatureProfileRecord& r : *out)
        ids.push_back(r.FeatureProfileID);
    std::vector<int> counts;
    // The user counts are an extra: if they cannot be read, the profiles are still returned and
    // AssignedUsers is left as it was. counts[i] belongs to the profile at the same position.
    if (GetFeatureProfileUserCounts(&ids, &counts) && counts.size() == out->size())
        for (size_t i = 0; i < counts.size(); ++i)
            (*out)[i].AssignedUsers = counts[i];
    return TRUE;
}

BOOL CAccessCDS::AddFeatureProfile(FeatureProfileRecord* inOut)
{
    if (!inOut)
        return FALSE;
    int newId = 0;
    QVariantList asStored;
    qint64 version = 0;
    const BOOL ok = WriteInTransaction([&] {
        // A new profile has both of its names checked, each against the names and display names in
        // the store. An update checks only the display name.
        for (const CString* name : {&inOut->Name, &inOut->DisplayName})
            RefuseTakenName(NamedKind::FeatureProfile, *name, 0);
        EnsureFeatureProfileEnum();
        m_featureProfileEnum.ExecuteFilter(0);
        CMFeatureProfileEntry entry;
        // The entry joins the collection before it is filled. The edits made through it afterwards
        // still reach the stored row, and a single update writes the profile together with its
        // features.
        m_featureProfileEnum.get_PrimaryCollection().Add(entry);
        FeatureProfileRecordToEntry(&entry, inOut);
        m_featureProfileEnum.Update();
        if (!entry.get_IsFeatureProfileIDNull())
            newId = entry.get_FeatureProfileID();
        // What it stored, as a read gives it: a later edit or removal compares with it.
        asStored = entry.Values();
        version = entry.get_RecordVersion();
    }) ? TRUE : FALSE;
    if (ok) {
        KeepForRollback(inOut->FeatureProfileID, inOut->AsRead, inOut->Version);
        inOut->FeatureProfileID = newId;
        inOut->AsRead = asStored;
        inOut->Version = version;
    }
    return ok;
}

// Does the writing for both feature profile updates, inside their transaction, and throws on a
// taken name or a missing profile. It returns the values to keep as the new read state and leaves
// the record alone; the caller applies them after success.
QVariantList CAccessCDS::WriteFeatureProfile(int featureProfileId, const FeatureProfileRecord* record, qint64* version)
{
    // The name shown is the display name: no other profile may be known by it.
    RefuseTakenName(NamedKind::FeatureProfile, record->DisplayName, featureProfileId);
    EnsureFeatureProfileEnum();
    m_featureProfileEnum.ExecuteFilter(featureProfileId);
    CMFeatureProfileEntry entry = m_featureProfileEnum.GetObjectByPrimaryKey(featureProfileId);
    if (!entry.get_ProxyValid())
        throw ZConfigStore::CMZSqlMapper::RecordGone(QStringLiteral("feature profile"));
    // As for access profiles, the entry starts from what the sheet read, if the record has a read
    // state.
    if (!record->AsRead.isEmpty())
        entry.ReadAs(record->AsRead, record->Version);
    FeatureProfileRecordToEntry(&entry, record);
    // What the sheet now holds, not what another console stored meanwhile.
    const QVariantList asSaved = entry.Values();
    entry.Update(TRUE);
    *version = entry.get_RecordVersion();
    return asSaved;
}

// Makes the record look freshly read after a save, so the next save sees only later edits as
// changes. Without the new feature list, a feature just added would count as added again. Call it
// after KeepForRollback, which needs the old values.
void CAccessCDS::KeepFeatureProfileAsSaved(FeatureProfileRecord* record, const QVariantList& asSaved, qint64 version)
{
    record->AsRead = asSaved;
    record->Version = version;
    record->FeaturesAsRead.emplace();
    for (const FeatureRecord& f : record->Features)
        record->FeaturesAsRead->push_back(f.FeatureID);
}

BOOL CAccessCDS::UpdateFeatureProfile(int featureProfileId, FeatureProfileRecord* record)
{
    if (!record)
        return FALSE;
    QVariantList asSaved;
    qint64 version = 0;
    if (!WriteInTransaction([&] { asSaved = WriteFeatureProfile(featureProfileId, record, &version); }))
        return FALSE;
    KeepForRollback(record->AsRead, record->FeaturesAsRead, record->Version);
    KeepFeatureProfileAsSaved(record, asSaved, version);
    return TRUE;
}

// Saves profile and default together, as UpdateAccessProfileAndDefault does, so neither is kept
// without the other.
BOOL CAccessCDS::UpdateFeatureProfileAndDefault(int featureProfileId, FeatureProfileRecord* record, BOOL makeDefault)
{
    if (!record)
        return FALSE;
    QVariantList asSaved;
    qint64 version = 0;
    const BOOL ok = WriteInTransaction([&] {
        asSaved = WriteFeatureProfile(featureProfileId, record, &version);
        // The default is the server's: not chosen over another console's choice made since the read.
        if (makeDefault && record->DefaultAsRead)
            m_libManager.GetGlobalConfigItems().set_DefaultFeatureProfileID(featureProfileId, *record->DefaultAsRead);
        else if (makeDefault)
            m_libManager.GetGlobalConfigItems().set_DefaultFeatureProfileID(featureProfileId);
    }) ? TRUE : FALSE;
    if (ok) {
        // Takes the old read state and the cached default before the lines below replace them.
        KeepForRollback(record->AsRead, record->FeaturesAsRead, record->Version, record->DefaultAsRead, m_cache.DefaultFeatureProfileID);
        KeepFeatureProfileAsSaved(record, asSaved, version);
        if (makeDefault && record->DefaultAsRead)
            record->DefaultAsRead = featureProfileId;
    }
    // The cache follows only after success, so it does not name a default the server refused.
    if (ok && makeDefault)
        m_cache.DefaultFeatureProfileID = featureProfileId;
    return ok;
}

BOOL CAccessCDS::DeleteFeatureProfile(int featureProfileId, const FeatureProfileRecord& read)
{
    return CaptureUserDb(IDS_FEATURE_PROFILE_IN_USE, [&] {
        CMTransactionScope scope(m_libManager);
        EnsureFeatureProfileEnum();
        m_featureProfileEnum.ExecuteFilter(featureProfileId);
        CMFeatureProfilePrimaryCollection profiles = m_featureProfileEnum.get_PrimaryCollection();
        CMFeatureProfileEntry entry = profiles.GetObjectByPrimaryKey(featureProfileId);
        if (!entry.get_ProxyValid())
            throw ZConfigStore::CMZSqlMapper::RecordGone(QStringLiteral("feature profile"));
        // Its features go with it: compared, with the row, by the version the list read.
        HoldAsRead(entry, read.AsRead, read.Version);
        profiles.Remove(entry);
        m_featureProfileEnum.Update();
        scope.Complete();
    }) ? TRUE : FALSE;
}

// Fetches the user counts of several profiles with one call. Callers take counts[i] as the count
// of profileIds[i], so a result of any other length is reported as FALSE.
BOOL CAccessCDS::GetFeatureProfileUserCounts(const std::vector<int>* profileIds, std::vector<int>* counts)
{
    if (!counts || !profileIds)
        return FALSE;
    CaptureStandard([&] {
        EnsureFeatureProfileEnum();
        CMZIntList ids;
        for (int id : *profileIds)
            ids.Add(id);
        const CMZIntList found = m_featureProfileEnum.GetAssignedUserCounts(ids);
        counts->clear();
        for (int i = 0; i < found.get_Count(); ++i)
            counts->push_back(found.get_Item(i));
    });
    return counts->size() == profileIds->size() ? TRUE : FALSE;
}

// Answers whether one more user fits into the profile. The return value only says whether the
// check worked: a full profile still gives TRUE, with limitReached set to 1 and the last error
// filled in for display. User 0 stands for one who has no stored record to look up.
BOOL CAccessCDS::CheckFeatureProfileUserLimit(int featureProfileId, int userId, int* limitReached)
{
    if (featureProfileId <= 0 || userId < 0 || !limitReached)
        return FALSE;
    int maxUsers = -1;
    bool answered = false;
    if (!CaptureStandard([&] {
            if (userId != 0) {
                EnsureUserEnum();
                m_userEnum.Clear();
                m_userEnum.AddUserToEnumByUserID(userId);
                const auto user = m_userEnum.GetCurrentObject();
                // A user who already has this profile takes no further place, so saving them is
                // allowed even when the profile is full.
                if (!user.get_IsFeatureProfileIDNull() && user.get_FeatureProfileID() == featureProfileId) {
                    answered = true;
                    return;
                }
            }
            EnsureFeatureProfileEnum();
            m_featureProfileEnum.Clear();
            m_featureProfileEnum.ExecuteFilter(featureProfileId);
            const CMFeatureProfileEntry entry = m_featureProfileEnum.GetObjectByPrimaryKey(featureProfileId);
            if (!entry.get_ProxyValid())
                throw ZConfigStore::CMZSqlMapper::RecordGone(QStringLiteral("feature profile"));
            // Without a limit there is nothing to count, and the query for the number of users is
            // saved.
            if (entry.get_IsMaxUsersNull())
                answered = true;
            else
                maxUsers = entry.get_MaxUsers();
        }))
        return FALSE;
    if (answered) {
        *limitReached = 0;
        return TRUE;
    }
    const std::vector<int> ids{featureProfileId};
    std::vector<int> counts;
    if (!GetFeatureProfileUserCounts(&ids, &counts) || counts.size() != 1)
        return FALSE;
    // The user to be added is counted in. With a limit of 10, 9 assigned users give 10, which
    // still fits; 10 give 11 and the limit is reached.
    if (counts[0] + 1 > maxUsers) {
        *limitReached = 1;
        LastErrorCode = ACCESS_ERROR_PROFILE_FULL;
        LastErrorText.LoadString(IDS_FEATURE_PROFILE_FULL);
    } else {
        *limitReached = 0;
    }
    return TRUE;
}

// Asks about one feature by handing the facade a list with just that entry and reading the answer
// back from the list. A failed check also gives FALSE, so callers cannot tell it from a feature
// that is switched off.
BOOL CAccessCDS::IsFeatureEnabledForUser(int userId, GUID featureId)
{
    BOOL enabled = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        CMFeatureList list;
        CMFeature feature;
        feature.set_FeatureID(featureId);
        list.Add(featureId, feature);
        m_adminFacade.CheckFeatureList(userId, list);
        enabled = list.get_Item(featureId).get_Enabled();
    });
    return enabled;
}

BOOL CAccessCDS::IsCallRoutingEnabledForUser(int userId)
{
    return IsFeatureEnabledForUser(userId, CMFeatureListBase::get_ZClFeatureCallRouting());
}

// Lists the features the server offers with their localized texts, independent of any profile.
BOOL CAccessCDS::GetFeatureList(std::vector<FeatureRecord>* out)
{
    if (!out)
        return FALSE;
    out->clear();
    return CaptureStandard([&] {
        EnsureAdminFacade();
        const CMFeatureList list = m_adminFacade.CreateUserFeatureList();
        for (const GUID& id : list.GetFeatureIDs()) {
            const CMFeature& feature = list.get_Item(id);
            out->push_back(FeatureRecord{id, 0, CString(feature.NameLocalized()), CString(feature.DescriptionLocalized())});
        }
    }) ? TRUE : FALSE;
}

// ---- administration profiles ----

BOOL CAccessCDS::GetAdminProfiles(std::vector<AdminProfileListItem>* out, BOOL withHidden)
{
    if (!out)
        return FALSE;
    out->clear();
    return CaptureStandard([&] {
        EnsureAdminFacade();
        const auto view = m_adminFacade.GetAdminProfilesView();
        for (int i = 0; i < view.get_Count(); ++i) {
            const auto entry = view.get_Item(i);
            // A profile whose hidden flag is null counts as visible; only one that is explicitly
            // hidden is left out, and only if the caller did not ask for hidden ones.
            if (!withHidden && !entry.get_IsHiddenNull() && entry.get_Hidden())
                continue;
            out->push_back(AdminProfileListItem{entry.get_AdminProfileID(),
                                                entry.get_IsNameNull() ? CString() : StoreText(entry.get_NamePTR()),
                                                entry.get_IsDisplayNameNull() ? CString() : StoreText(entry.get_DisplayNamePTR()),
                                                entry.get_IsDescriptionNull() ? CString() : StoreText(entry.get_DescriptionPTR())});
        }
    }) ? TRUE : FALSE;
}

// Applies a sheet's additions and removals in list order within one transaction, so a change that
// throws undoes the ones before it. Members are either accounts, which are added or deleted as
// administrators, or users, who are moved between profiles.
BOOL CAccessCDS::ApplyAdminProfileMembers(int adminProfileId, const std::list<AdminProfileMemberChange>& changes)
{
    using Change = AdminProfileMemberChange;
    // Users taken out of the profile go to the default profile. A missing default is no error yet:
    // moveUser throws only when a change really needs it, so pure additions still work.
    const int fallback = GetDefaultAdminProfileID();
    return WriteInTransaction([&] {
        EnsureAdminFacade();
        EnsureUserEnum();
        // `from`: the profile the user must still be in (0: any); a user another console moved to
        // another profile meanwhile stays there.
        const auto moveUser = [&](int userId, int profileId, int from) {
            if (profileId <= 0)
                throw CMUserDbException(CMErrInvalidValue, QStringLiteral("The server has no default administration profile."));
            // The shared enumerator is emptied first, so that the current object is this user and
            // the update writes no one else.
            m_userEnum.Clear();
            m_userEnum.AddUserToEnumByUserID(userId);
            CMUserEntry user = m_userEnum.GetCurrentObject();
            // Example: user 12 is to leave profile 4 but is in profile 6 by now. 6 is not 4, so
            // nothing is written. A user who no longer exists is passed over in the same way, and
            // the null test must come first because the profile is read from the user.
            if (from > 0 && (user.IsNull() || user.get_AdminProfileID() != from))
                return;
            user.set_AdminProfileID(profileId);
            m_userEnum.Update();
        };
        for (const Change& c : changes) {
            if (c.State == Change::Add && c.MemberKind == Change::Account) {
                // A result of 0 or less means no administrator was created. It is turned into an
                // exception so that the transaction fails instead of leaving out one account
                // silently.
                if (m_adminFacade.AddAdminUser(c.Name.GetString(), adminProfileId) <= 0)
                    throw CMUserDbException(CMErrInvalidValue,
                                            QStringLiteral("The account %1 could not be made an administrator.").arg(c.Name.q()));
            } else if (c.State == Change::Add) {
                // An added user is moved whatever profile they are in now, which is what the 0
                // stands for.
                moveUser(c.ID, adminProfileId, 0);
            } else if (c.State == Change::Remove && c.MemberKind == Change::Account) {
                // An administrator another console removed already is removed; one it changed stays.
                m_adminFacade.DeleteAdminUser(c.ID, c.AsRead);
            } else if (c.State == Change::Remove) {
                // A user another console moved away already is left where they are now.
                moveUser(c.ID, fallback, adminProfileId);
            }
        }
    }) ? TRUE : FALSE;
}
