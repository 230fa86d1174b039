// Signal relations: the cache of the server's relations, additions and deletions for users and
// groups, the relations of one party, party names and the relations node's rows.
#include "store/accesscds.h"

using namespace ZConfigStore;
using ZConfigStore::ZUsers::CMSignalRelationEntry;

namespace {

// Keeps the signal relations between users and groups in a list, m_relations, with an index from a
// relation's identity to its ID, m_relationKeys, and reads, adds and deletes them through the
// admin facade. RecordOf turns store entries into records, and KeyOf gives the identity that
// additions are looked up by. List and index must change together; a failed addition or an outer
// rollback clears m_relationsLoaded, so that the next use reads both again. Party names come from
// four lists loaded on demand, and the aggregated rows are built with them.
SignalRelationRecord RecordOf(const CMSignalRelationEntry& e)
{
    SignalRelationRecord r;
    r.SigRelID = e.get_SigRelID();
    // A null group ID makes the party a user (kind 1), else it is a group (kind 2), and the target
    // follows the same rule. User 5 signalling to group 9 gives party 5 of kind 1 and target 9 of
    // kind 2.
    if (e.get_IsGroupIdNull()) {
        r.PartyID = e.get_UserId();
        r.PartyKind = 1;
    } else {
        r.PartyID = e.get_GroupId();
        r.PartyKind = 2;
    }
    r.PartySiteID = e.get_SiteId();
    if (!e.get_IsSignalToGroupIdNull()) {
        r.TargetID = e.get_SignalToGroupId();
        r.TargetKind = 2;
    } else {
        r.TargetID = e.get_SignalToUserId();
        r.TargetKind = 1;
    }
    r.TargetSiteID = e.get_SignalToSiteId();
    r.RelationKind = RelationKindOfType(e.get_Type());
    r.AsRead = e.Values();
    r.Version = e.get_RecordVersion();
    return r;
}

// What makes two relations equal: everything but the key.
std::array<int, 7> KeyOf(const SignalRelationRecord& r)
{
    // The kinds are included because a user and a group may have the same number. AsRead and
    // Version are left out too, so a relation added again under a new ID keeps its key.
    return {r.RelationKind, r.PartyKind, r.PartyID, r.PartySiteID, r.TargetKind, r.TargetID, r.TargetSiteID};
}

// The four party lists by kind and site: users, groups, users and groups of connected sites.
int PartyListIndex(int kind, bool local)
{
    // A local group gives 1 + 0 = 1, a user of a connected site 0 + 2 = 2. The load methods below
    // pass the same numbers to IndexPartyList, so both must change together.
    return (kind == 1 ? 0 : 1) + (local ? 0 : 2);
}

} // namespace

// ---- the cache ----

void CAccessCDS::ReadRelationCache()
{
    EnsureAdminFacade();
    // Cleared before the read and set only at its end: if the facade throws in between, the
    // half-filled cache counts as not loaded.
    m_relationsLoaded = FALSE;
    m_relations.clear();
    m_relationKeys.clear();
    const ZUsers::CMSignalRelationPrimaryCollection all = m_adminFacade.GetAllSignalRelations();
    m_relations.reserve(static_cast<size_t>(all.get_Count()));
    for (int i = 0; i < all.get_Count(); ++i) {
        m_relations.push_back(RecordOf(all.get_Item(i)));
        m_relationKeys[KeyOf(m_relations.back())] = m_relations.back().SigRelID;
    }
    m_relationsLoaded = TRUE;
}

BOOL CAccessCDS::LoadAllSignalRelations(BOOL reload)
{
    if (m_relationsLoaded && !reload)
        return TRUE;
    // The capture turns a store failure into FALSE. StoreRelation calls ReadRelationCache directly
    // instead, so that there the failure reaches AddRelation's capture.
    return CaptureStandard([&] { ReadRelationCache(); });
}

BOOL CAccessCDS::LoadAggregatedSignalRelations(BOOL reload)
{
    if (m_aggregatedLoaded && !reload)
        return TRUE;
    return CaptureStandard([&] {
        EnsureAdminFacade();
        m_aggregatedLoaded = FALSE;
        m_aggregatedRelations = m_adminFacade.GetAllSignalRelationsWithAggregatedType();
        m_aggregatedLoaded = TRUE;
    });
}

BOOL CAccessCDS::GetSignalRelation(int partyId, int partyKind, SignalRelationRecord* out, BOOL first)
{
    if (!out || !LoadAllSignalRelations(FALSE))
        return FALSE;
    if (first) {
        m_relationReadPosition = 0;
        m_relationIterating = TRUE;
    }
    if (!m_relationIterating || m_relationReadPosition >= m_relations.size())
        return FALSE;
    *out = m_relations[m_relationReadPosition++];
    // The position has moved on whether or not the relation matches, so one call looks at one
    // relation, and out is filled even without a match. A partyId of 0 accepts any relation;
    // otherwise the party may stand on either side.
    return partyId == 0 || (out->PartyID == partyId && out->PartyKind == partyKind)
        || (out->TargetID == partyId && out->TargetKind == partyKind);
}

BOOL CAccessCDS::FindEqualSignalRelation(const ZUsers::CMSignalRelationPrimaryCollection* collection, CMSignalRelationEntry* entry)
{
    if (!collection || !entry || collection->IsNull() || entry->IsNull())
        return FALSE;
    BOOL found = FALSE;
    CaptureStandard([&] {
        const auto key = KeyOf(RecordOf(*entry));
        for (int i = 0; i < collection->get_Count(); ++i) {
            const CMSignalRelationEntry item = collection->get_Item(i);
            if (KeyOf(RecordOf(item)) == key) {
                entry->set_SigRelID(item.get_SigRelID());
                found = TRUE;
                return;
            }
        }
    });
    return found;
}

BOOL CAccessCDS::RemoveCachedSignalRelation(int sigRelId)
{
    if (!LoadAllSignalRelations(FALSE))
        return FALSE;
    const auto it = std::find_if(m_relations.begin(), m_relations.end(),
                                 [sigRelId](const SignalRelationRecord& r) { return r.SigRelID == sigRelId; });
    if (it == m_relations.end())
        return FALSE;
    // The index entry goes first, because its key is computed from the record that the next line
    // erases.
    m_relationKeys.erase(KeyOf(*it));
    m_relations.erase(it);
    return TRUE;
}

int CAccessCDS::RemoveSignalRelationsOfParty(int id, int kind)
{
    if (!m_relationsLoaded)
        return 0;
    // A party of this server: its kind and ID on the local site. A party of a connected site with
    // the same number is another party.
    const auto names = [&](int partyId, int partyKind, int siteId) {
        return partyId == id && partyKind == kind && (siteId == 0 || siteId == m_localSiteId);
    };
    const size_t before = m_relations.size();
    for (auto it = m_relations.begin(); it != m_relations.end();) {
        if (names(it->PartyID, it->PartyKind, it->PartySiteID) || names(it->TargetID, it->TargetKind, it->TargetSiteID)) {
            m_relationKeys.erase(KeyOf(*it));
            it = m_relations.erase(it);
        } else {
            ++it;
        }
    }
    // Says whether anything was removed, not how many: three relations removed also give 1.
    return m_relations.size() != before ? 1 : 0;
}

// ---- additions and deletions ----

void CAccessCDS::StoreRelation(SignalRelationRecord* record, BOOL groupOwner)
{
    if (!m_relationsLoaded)
        ReadRelationCache();
    EnsureAdminFacade();
    if (const auto cached = m_relationKeys.find(KeyOf(*record)); cached != m_relationKeys.end()) {
        // The cache may hold a relation another console removed since: only one the store still
        // holds is taken for the one asked for, else it is added anew.
        const int id = cached->second;
        const ZUsers::CMSignalRelationPrimaryCollection stored =
            groupOwner ? m_adminFacade.GetGroupSignalRelations(record->PartyID, true) : m_adminFacade.GetUsersSignalRelations(record->PartyID, true);
        if (stored.ContainsObjectByPrimaryKey(id)) {
            const CMSignalRelationEntry held = stored.GetObjectByPrimaryKey(id);
            // An equal relation still in the store is answered as if just added: the record gets
            // its ID, current values and version, and nothing is written.
            record->SigRelID = id;
            record->AsRead = held.Values();
            record->Version = held.get_RecordVersion();
            return;
        }
        // This also erases the index element that cached points to, which is why the ID was copied
        // out before.
        RemoveCachedSignalRelation(id);
    }
    CMSignalRelationEntry entry;
    entry.SetDefaultValues();
    // On each side one ID is set and the other made null, which is how RecordOf tells users from
    // groups when the entry is read back.
    if (groupOwner) {
        entry.set_GroupId(record->PartyID);
        entry.SetUserIdNull();
    } else {
        entry.set_UserId(record->PartyID);
        entry.SetGroupIdNull();
    }
    entry.set_SiteId(record->PartySiteID);
    entry.set_Type(RelationTypeOfKind(record->RelationKind));
    if (record->TargetKind == 2) {
        entry.SetSignalToUserIdNull();
        entry.set_SignalToGroupId(record->TargetID);
    } else {
        entry.SetSignalToGroupIdNull();
        entry.set_SignalToUserId(record->TargetID);
    }
    entry.set_SignalToSiteId(record->TargetSiteID);
    m_adminFacade.AddSignalRelation(entry);
    record->SigRelID = entry.get_SigRelID();
    record->AsRead = entry.Values();
    record->Version = entry.get_RecordVersion();
    SignalRelationRecord stored = *record;
    // The cached copy takes its kinds from the branches chosen above, so its key is the one
    // RecordOf would give for the stored row. The caller's record keeps its own kinds.
    stored.PartyKind = groupOwner ? 2 : 1;
    stored.TargetKind = record->TargetKind == 2 ? 2 : 1;
    m_relations.push_back(stored);
    m_relationKeys[KeyOf(stored)] = stored.SigRelID;
}

int CAccessCDS::AddRelation(SignalRelationRecord* record, BOOL groupOwner)
{
    if (!record)
        return ACCESS_FAILED;
    // In a savepoint: a refused relation (a party another console removed) leaves the write
    // around it able to ask what is gone, on PostgreSQL too.
    if (!RunStepThatMayFail([&] { return CaptureStandard([&] { StoreRelation(record, groupOwner); }); })) {
        // The cache may no longer match the store: read it again next time.
        m_relationsLoaded = FALSE;
        return ACCESS_FAILED;
    }
    // An Apply rolled back after it leaves the cache unlike the store.
    OnOuterRollback([this] { m_relationsLoaded = FALSE; });
    return ACCESS_OK;
}

int CAccessCDS::PartyExists(int id, BOOL group)
{
    BOOL exists = FALSE;
    const bool asked = CaptureStandard([&] {
        if (group) {
            EnsureGroupEnum();
            exists = !m_groupEnum.AddUserToEnumByGroupID(id).IsNull();
            return;
        }
        EnsureAdminFacade();
        static const std::vector<int> idOnly{ZUsers::CMUserAdminView1Entry::UserID};
        exists = !m_adminFacade.GetUserAdminView1Where(ZUsers::CMUserAdminView1Entry::UserID, id, idOnly).GetObjectByPrimaryKey(id).IsNull();
    });
    // 1 is found, 0 not found, and -1 means the store could not be asked, so that a failure is not
    // taken for a missing party.
    return asked ? (exists ? 1 : 0) : -1;
}

BOOL CAccessCDS::ExistingUsers(std::unordered_set<int>* ids)
{
    // ids must not be null. It is filled row by row, so after FALSE it may be incomplete and must
    // not be used to conclude that a user is gone.
    ids->clear();
    return CaptureStandard([&] {
        EnsureAdminFacade();
        static const std::vector<int> idOnly{ZUsers::CMUserAdminView1Entry::UserID};
        // No key field: every row, of the key alone.
        const auto view = m_adminFacade.GetUserAdminView1Where(-1, 0, idOnly);
        for (int i = 0; i < view.get_Count(); ++i)
            ids->insert(view.get_Item(i).get_UserID());
    }) ? TRUE : FALSE;
}

int CAccessCDS::AddUserSignalRelation(SignalRelationRecord* record)
{
    return AddRelation(record, FALSE);
}

int CAccessCDS::AddGroupSignalRelation(SignalRelationRecord* record)
{
    return AddRelation(record, TRUE);
}

int CAccessCDS::DeleteRelation(const SignalRelationRecord& read)
{
    // The store goes first: when it refuses, the cache stays as it was. The values and version
    // come from the caller's own read, not from the cache.
    if (!CaptureStandard([&] {
            EnsureAdminFacade();
            m_adminFacade.DeleteSignalRelation(read.SigRelID, read.AsRead, read.Version);
        }))
        return ACCESS_FAILED;
    // The answer is ignored, as a relation absent from the cache is no failure here.
    RemoveCachedSignalRelation(read.SigRelID);
    OnOuterRollback([this] { m_relationsLoaded = FALSE; });
    return ACCESS_OK;
}

// The first argument is not used: the record read names the relation, so the user and group
// versions do the same.
int CAccessCDS::DeleteUserSignalRelation(int, const SignalRelationRecord& read)
{
    return DeleteRelation(read);
}

int CAccessCDS::DeleteGroupSignalRelation(int, const SignalRelationRecord& read)
{
    return DeleteRelation(read);
}

// ---- one party's relations ----

BOOL CAccessCDS::ReadPartyRelations(int partyId, BOOL group, std::vector<SignalRelationRecord>* out)
{
    if (!out)
        return FALSE;
    out->clear();
    return CaptureStandard([&] {
        EnsureAdminFacade();
        // Asked of the store on each call, not of the relation cache. After a failure part-way,
        // out may hold some of the rows.
        const ZUsers::CMSignalRelationPrimaryCollection rows =
            group ? m_adminFacade.GetGroupSignalRelations(partyId, true) : m_adminFacade.GetUsersSignalRelations(partyId, true);
        for (int i = 0; i < rows.get_Count(); ++i)
            out->push_back(RecordOf(rows.get_Item(i)));
    });
}

BOOL CAccessCDS::GetUserSignalRelations(int userId, std::vector<SignalRelationRecord>* out)
{
    return ReadPartyRelations(userId, FALSE, out);
}

BOOL CAccessCDS::GetGroupSignalRelations(int groupId, std::vector<SignalRelationRecord>* out)
{
    return ReadPartyRelations(groupId, TRUE, out);
}

// ---- party names ----

void CAccessCDS::LoadUserValueList()
{
    LoadPartyList(&m_userValueList, ZUsers::CMValueListUserID, L"UserID");
    IndexPartyList(0, m_userValueList, false);
}

void CAccessCDS::LoadGroupValueList()
{
    LoadPartyList(&m_groupValueList, ZUsers::CMValueListGroupID, L"GroupID");
    IndexPartyList(1, m_groupValueList, false);
}

void CAccessCDS::LoadExternalUserValueList()
{
    LoadPartyList(&m_externalUserValueList, ZUsers::CMValueListExternalUsers, L"ExternalUsers");
    IndexPartyList(2, m_externalUserValueList, true);
}

void CAccessCDS::LoadExternalGroupValueList()
{
    LoadPartyList(&m_externalGroupValueList, ZUsers::CMValueListExternalGroups, L"ExternalGroups");
    IndexPartyList(3, m_externalGroupValueList, true);
}

void CAccessCDS::IndexPartyList(int index, const CMValueList& list, bool external)
{
    std::vector<ValueListRecord> records;
    AppendPartyList(&records, list, external);
    auto& names = m_partyNames[index];
    // Old names are dropped first, so parties gone from the list lose theirs. The key holds site
    // and ID, which keeps equal IDs of different connected sites apart.
    names.clear();
    for (const ValueListRecord& r : records)
        names[{r.SiteID, r.ID}] = r.Text;
}

CString CAccessCDS::GetPartyName(int id, int siteId, int kind)
{
    if (kind != 1 && kind != 2)
        return CString();
    // 0 and the local site's own ID both mean this server, and the key uses 0 for both. With local
    // site 3, sites 0 and 3 look up {0, id} in a local list, and site 4 looks up {4, id} in an
    // external one.
    const bool local = siteId == 0 || siteId == m_localSiteId;
    const int index = PartyListIndex(kind, local);
    const std::pair<int, int> key{local ? 0 : siteId, id};
    auto& names = m_partyNames[index];
    auto it = names.find(key);
    if (it == names.end()) {
        // Not known yet (or new since the list was read): the list once more.
        switch (index) {
        case 0: LoadUserValueList(); break;
        case 1: LoadGroupValueList(); break;
        case 2: LoadExternalUserValueList(); break;
        default: LoadExternalGroupValueList(); break;
        }
        // The load refilled the container that names refers to, so the old iterator cannot be
        // used. A name still missing is not remembered: the next request for it loads the list
        // again.
        it = names.find(key);
        if (it == names.end())
            return CString();
    }
    return it->second;
}

void CAccessCDS::GetPartyName(int id, int siteId, int kind, wchar_t* buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return;
    const CString name = GetPartyName(id, siteId, kind);
    // One place is kept for the terminator, which wmemcpy does not add: a buffer of 260 takes at
    // most 259 characters, and a longer name is cut.
    const int n = std::min(name.GetLength(), bufferSize - 1);
    std::wmemcpy(buffer, name.GetString(), static_cast<size_t>(n));
    buffer[n] = L'\0';
}

// ---- the relations node's rows ----

BOOL CAccessCDS::GetAggregatedRelations(std::vector<ZCRelation*>* out, CFolder* owner)
{
    if (!out)
        return FALSE;
    // The vector owns its rows, so on entry it may hold only pointers from new, or null.
    for (ZCRelation* row : *out)
        delete row;
    out->clear();
    if (!LoadAggregatedSignalRelations(TRUE))
        return FALSE;
    constexpr int NameBuffer = 260;
    wchar_t buffer[NameBuffer];
    const bool read = CaptureStandard([&] {
        const int count = m_aggregatedRelations.get_Count();
        // With the space reserved, push_back below need not allocate, so a row already released
        // from its unique_ptr cannot be lost to a throw.
        out->reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const ZUsers::CMSignalRelationsAggregatedTypeEntry e = m_aggregatedRelations.get_Item(i);
            auto row = std::make_unique<ZCRelation>();
            const bool userParty = e.get_IsGroupIdNull();
            GetPartyName(userParty ? e.get_UserId() : e.get_GroupId(), e.get_SiteId(), userParty ? 1 : 2, buffer, NameBuffer);
            row->PartyName = buffer;
            const bool groupTarget = !e.get_IsSignalToGroupIdNull();
            GetPartyName(groupTarget ? e.get_SignalToGroupId() : e.get_SignalToUserId(), e.get_SignalToSiteId(), groupTarget ? 2 : 1,
                         buffer, NameBuffer);
            row->TargetName = buffer;
            const int type = e.get_IsTypeNull() ? 0 : e.get_Type();
            row->Owner = owner;
            row->Self = row.get();
            // Each flag tests one bit, and a null type counts as 0 and sets none. A type of 66,
            // which is 64 + 2, sets Flag1 and Flag3.
            row->Flag1 = (type & 2) != 0;
            row->Flag2 = (type & 1) != 0;
            row->Flag3 = (type & 64) != 0;
            row->Flag4 = (type & 128) != 0;
            out->push_back(row.release());
        }
    });
    if (!read) {
        // Rows built before the failure are deleted, so the caller gets either the complete list
        // or an empty one.
        for (ZCRelation* row : *out)
            delete row;
        out->clear();
        return FALSE;
    }
    return TRUE;
}
