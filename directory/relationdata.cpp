/*
 * Holds the signal relations between one owner, a user or a group, and its members, and writes the
 * changes back. Load turns store rows into four bits per member plus two relations of the owner
 * with itself; the editing methods change the wanted bits, and Save writes where wanted and stored
 * differ. AddStoredRelation and OnRelationDeleted follow changes made outside Save. Load adds to
 * the existing list and Save leaves the stored bits as they were, so Reload is the way to a fresh
 * state. ApplyGroupRelations derives the locked bits of users from the groups listed beside them.
 */
#include "directory/relationdata.h"
#include "store/accesscds.h"

#include <unordered_set>

namespace {

// The order matters: AddStoredRelation pairs entry i of its array with entry i here, so added[2]
// is bit 4, type 1 leading to the owner.
constexpr int RelationBits[] = {1, 2, 4, 8};
// Names of parties are kept to this many characters.
constexpr int PartyNameLength = 100;

// Bits 1 and 4 stand for relation type 1, bits 2 and 8 for type 2; 1 and 2 lead from the owner.
int TypeOfBit(int bit)
{
    return bit == 1 || bit == 4 ? 1 : 2;
}

bool FromOwner(int bit)
{
    return bit == 1 || bit == 2;
}

} // namespace

// An access object of another class leaves Access null; Load and Save then do nothing and return
// 0. The owner kinds, 1 for a user and 2 for a group, are the same numbers the records use for
// their parties.
CRelationData::CRelationData(CAccessServer* access, BOOL ownerIsUser)
    : Access(dynamic_cast<CAccessCDS*>(access)), OwnerKind(ownerIsUser ? 1 : 2)
{
    if (Access)
        OwnerSiteID = Access->GetLocalSiteID();
}

CString CRelationData::PartyName(int id, int siteId, int kind) const
{
    // The zeroed buffer gives an empty name if nothing is written to it. Callers must have checked
    // Access before.
    wchar_t buffer[PartyNameLength + 1] = {};
    Access->GetPartyName(id, siteId, kind, buffer, PartyNameLength + 1);
    return CString(buffer);
}

int CRelationData::FindMember(int partyId, int partySiteId, BOOL isUser) const
{
    for (size_t i = 0; i < Members.size(); ++i) {
        const CRelationMember& m = Members[i];
        // Two local site ids count as equal even if their numbers differ. User 5 and group 5 stay
        // apart through the kind, and removed members are found too, which lets an entry be
        // revived instead of doubled.
        const bool sameSite = m.PartySiteID == partySiteId || (IsLocalSite(m.PartySiteID) && IsLocalSite(partySiteId));
        if (m.PartyID == partyId && sameSite && (m.IsUser != 0) == (isUser != 0))
            return static_cast<int>(i);
    }
    return -1;
}

int CRelationData::Load(int ownerId)
{
    // Kept even when the read fails or there is no store, so that Reload can try the same owner
    // again.
    OwnerID = ownerId;
    if (!Access)
        return 0;
    std::vector<SignalRelationRecord> rows;
    const BOOL read = OwnerKind == 2 ? Access->GetGroupSignalRelations(ownerId, &rows) : Access->GetUserSignalRelations(ownerId, &rows);
    if (!read)
        return kReadFailed;
    // The site must be local as well: a party of a connected site with the owner's number is
    // someone else.
    const auto isOwner = [&](int id, int siteId, int kind) { return id == OwnerID && kind == OwnerKind && IsLocalSite(siteId); };
    for (const SignalRelationRecord& r : rows) {
        // Rows of other relation kinds never enter the list, so Save does not touch them.
        if (r.RelationKind != 1 && r.RelationKind != 2)
            continue;
        const bool fromOwner = isOwner(r.PartyID, r.PartySiteID, r.PartyKind);
        const bool toOwner = isOwner(r.TargetID, r.TargetSiteID, r.TargetKind);
        // A relation of the owner with itself has no other party and so makes no member. The
        // record is kept because its deletion needs it.
        if (fromOwner && toOwner) {
            if (r.RelationKind == 1) {
                Self1Stored = Self1Wanted = TRUE;
                Self1 = r;
            } else {
                Self2Stored = Self2Wanted = TRUE;
                Self2 = r;
            }
            continue;
        }
        // The direction decides between bits 1 and 2 and bits 4 and 8, and the other end becomes
        // the member. For owner 7, a row of kind 2 from party 12 to 7 gives bit 8 for member 12.
        int bit = 0, partyId = 0, partySite = 0, partyKind = 0;
        if (fromOwner) {
            bit = r.RelationKind == 1 ? 1 : 2;
            partyId = r.TargetID, partySite = r.TargetSiteID, partyKind = r.TargetKind;
        } else if (toOwner) {
            bit = r.RelationKind == 1 ? 4 : 8;
            partyId = r.PartyID, partySite = r.PartySiteID, partyKind = r.PartyKind;
        } else {
            continue;
        }
        // Several rows with the same party share one member, each adding its own bit.
        int index = FindMember(partyId, partySite, partyKind == 1);
        if (index < 0) {
            Members.emplace_back(PartyName(partyId, partySite, partyKind), partyId, partySite, partyKind == 1);
            index = static_cast<int>(Members.size()) - 1;
        }
        Members[static_cast<size_t>(index)].SetStoredRelation(bit, r);
    }
    // Has to wait until all rows are read, as a group may come after the users it locks.
    ApplyGroupRelations();
    return 0;
}

int CRelationData::Reload()
{
    // Load merges into what is there, so everything read or edited before must go first; unsaved
    // changes are lost.
    Members.clear();
    Self1Wanted = Self2Wanted = Self1Stored = Self2Stored = FALSE;
    Self1 = Self2 = SignalRelationRecord();
    return Load(OwnerID);
}

void CRelationData::ApplyGroupRelations()
{
    bool users = false, groups = false;
    for (CRelationMember& m : Members) {
        // The locks are built anew each time. Clearing them before the early return below also
        // releases users whose last group has gone from the list.
        if (m.IsUser) {
            m.LockedBits = 0;
            users = true;
        } else {
            groups = true;
        }
    }
    if (!users || !groups || !Access)
        return;
    for (const CRelationMember& g : Members) {
        // Only a group of this server has members here; a connected site's group with the same
        // number is another group.
        if (g.IsUser || g.Removed || g.WantedBits == 0 || !IsLocalSite(g.PartySiteID))
            continue;
        // The wanted bits count, not the stored ones, so an unsaved change to a group locks its
        // users at once. A user in two listed groups with wanted bits 1 and 4 ends with 1 | 4 = 5
        // locked.
        std::unordered_set<int> groupUsers;
        UserListRecord* row = nullptr;
        for (BOOL more = Access->GetFirstUser(&row, 1, g.PartyID); more; more = Access->GetNextUser(&row)) {
            // The id is copied before the record is freed, and the pointer is cleared so that the
            // next call does not start from a freed record.
            groupUsers.insert(row->UserID);
            Access->FreeUserRecord(row);
            row = nullptr;
        }
        for (CRelationMember& u : Members)
            if (u.IsUser && IsLocalSite(u.PartySiteID) && groupUsers.count(u.PartyID))
                u.LockedBits |= g.WantedBits;
    }
}

int CRelationData::FindOrAppendMember(CRelationMember member)
{
    const int index = FindMember(member.PartyID, member.PartySiteID, member.IsUser);
    // Adding a listed party again replaces its wanted bits instead of merging them: wanted 4
    // becomes 1 | 2 = 3. The stored bits stay, so Save still knows what the store holds.
    if (index >= 0) {
        CRelationMember& m = Members[static_cast<size_t>(index)];
        m.WantedBits = 1 | 2;
        m.Removed = FALSE;
        m.Changed = TRUE;
        return index;
    }
    member.WantedBits = 1 | 2;
    member.Changed = TRUE;
    Members.push_back(member);
    return static_cast<int>(Members.size()) - 1;
}

int CRelationData::AddMember(const CString& name, int partyId, int partySiteId, BOOL isUser)
{
    return FindOrAppendMember(CRelationMember(name, partyId, partySiteId, isUser));
}

void CRelationData::RemoveMember(int index)
{
    if (index < 0 || index >= static_cast<int>(Members.size()))
        return;
    // The entry stays in the list, since Save needs its stored records to delete them, and the
    // indexes of the other members do not move.
    CRelationMember& m = Members[static_cast<size_t>(index)];
    m.WantedBits = 0;
    m.Removed = TRUE;
    m.Changed = TRUE;
}

void CRelationData::SetMemberRelations(int index, BOOL bit1, BOOL bit2, BOOL bit4, BOOL bit8)
{
    if (index < 0 || index >= static_cast<int>(Members.size()))
        return;
    CRelationMember& m = Members[static_cast<size_t>(index)];
    const int before = m.WantedBits;
    m.SetWantedRelations(bit1, bit2, bit4, bit8);
    // Setting the relations a member already has does not mark it as changed.
    if (m.WantedBits != before)
        m.Changed = TRUE;
    // Only groups lock bits of others, so a change to a user needs no new calculation.
    if (!m.IsUser)
        ApplyGroupRelations();
}

void CRelationData::AddStoredRelation(int ownerId, int partyId, int ownerSiteId, int partySiteId, const SignalRelationRecord* added[4])
{
    if (ownerId != OwnerID || !IsLocalSite(ownerSiteId) || !Access)
        return;
    // The party is taken as a user here, both in the search and for the name.
    int index = FindMember(partyId, partySiteId, TRUE);
    if (index < 0) {
        Members.emplace_back(PartyName(partyId, partySiteId, 1), partyId, partySiteId, TRUE);
        index = static_cast<int>(Members.size()) - 1;
    }
    // Taken only after the possible emplace_back, which can move the elements and leave an earlier
    // reference dangling.
    CRelationMember& m = Members[static_cast<size_t>(index)];
    for (size_t i = 0; i < 4; ++i)
        if (added[i])
            m.SetStoredRelation(RelationBits[i], *added[i]);
    m.Removed = FALSE;
    ApplyGroupRelations();
    Modified = TRUE;
}

void CRelationData::OnRelationDeleted(int ownerId, int partyId, int, int partySiteId)
{
    // Set before the owner is compared, so a deletion for another owner also counts as a
    // modification.
    Modified = TRUE;
    if (ownerId != OwnerID)
        return;
    const int index = FindMember(partyId, partySiteId, TRUE);
    if (index < 0)
        return;
    CRelationMember& m = Members[static_cast<size_t>(index)];
    // Stored and wanted bits are cleared together, which leaves no difference between them.
    m.StoredBits = m.WantedBits = m.LockedBits = 0;
    m.Removed = TRUE;
    m.Changed = TRUE;
}

void CRelationData::GetCandidates(CArray<SelectionListElement>& out, BOOL includeConnected)
{
    out.RemoveAll();
    if (!Access)
        return;
    const auto listed = [&](int id, int siteId, bool user) {
        const int index = FindMember(id, siteId, user);
        // A removed member is offered again, and choosing it revives its entry through
        // FindOrAppendMember.
        return index >= 0 && !Members[static_cast<size_t>(index)].Removed;
    };
    const auto add = [&](const std::vector<ValueListRecord>& parties, bool user, bool local) {
        for (const ValueListRecord& p : parties) {
            // Local parties go out with site 0, those of connected sites with their own site id.
            const int site = local ? 0 : p.SiteID;
            // The owner is left out by number and kind together: for owner user 5, group 5 is
            // still offered.
            if (local && p.ID == OwnerID && (user ? 1 : 2) == OwnerKind)
                continue;
            if (listed(p.ID, site, user))
                continue;
            out.Add({user ? 1 : 0, p.ID, p.Text, CString(), p.Description, site});
        }
    };
    std::vector<ValueListRecord> parties;
    Access->GetGroupValueList(&parties);
    add(parties, false, true);
    // Emptied before each read so that no party of the previous list is offered again under the
    // wrong kind or site.
    parties.clear();
    Access->GetUserValueList(&parties);
    add(parties, true, true);
    if (includeConnected) {
        parties.clear();
        Access->GetExternalUserValueList(&parties);
        add(parties, true, false);
        parties.clear();
        Access->GetExternalGroupValueList(&parties);
        add(parties, false, false);
    }
}

int CRelationData::Save()
{
    if (!Access)
        return 0;
    // All the relations in one store transaction (within the sheet's Apply where there is one):
    // the first that fails stops the save, and none of them is stored.
    int failure = 0;
    // Keeps the first result other than 0 and returns false from then on; with results 0, 5 the
    // save stops and returns 5.
    const auto note = [&failure](int result) {
        if (result != 0 && failure == 0)
            failure = result;
        return failure == 0;
    };
    // The party of a refused write that another console removed is named, not the store's text.
    const auto nameGone = [&](const CRelationMember& m) {
        // Copied first, because the PartyExists calls below may replace the store's text.
        const CString storeText = Access->LastErrorText;
        CString named;
        // The member is looked at before the owner, and only on the local site. Only the answer 0
        // counts as gone; any other result leaves the store's text in place.
        if (IsLocalSite(m.PartySiteID) && Access->PartyExists(m.PartyID, !m.IsUser) == 0)
            named.FormatMessage(LoadText(m.IsUser ? IDS_RELATION_USER_GONE : IDS_RELATION_GROUP_GONE).GetString(), m.Name.GetString());
        else if (Access->PartyExists(OwnerID, OwnerKind == 2) == 0)
            named = LoadText(OwnerKind == 2 ? IDS_RELATION_OWNER_GROUP_GONE : IDS_RELATION_OWNER_USER_GONE);
        // Without a better sentence the store's text stays.
        Access->LastErrorText = named.IsEmpty() ? storeText : named;
    };
    const auto write = [&] {
        for (const CRelationMember& m : Members) {
            const int partyKind = m.IsUser ? 1 : 2;
            for (int bit : RelationBits) {
                BOOL add = FALSE;
                const SignalRelationRecord* stored = nullptr;
                if (!m.GetChange(bit, &add, &stored))
                    continue;
                if (add) {
                    SignalRelationRecord r{};
                    r.RelationKind = TypeOfBit(bit);
                    // The record starts at the owner for bits 1 and 2 and at the member for 4 and
                    // 8; the kind of the starting party picks the group or the user call. Bit 8
                    // with group 9 gives a type 2 record from group 9 to the owner, added through
                    // the group call.
                    if (FromOwner(bit)) {
                        r.PartyID = OwnerID, r.PartySiteID = OwnerSiteID, r.PartyKind = OwnerKind;
                        r.TargetID = m.PartyID, r.TargetSiteID = m.PartySiteID, r.TargetKind = partyKind;
                    } else {
                        r.PartyID = m.PartyID, r.PartySiteID = m.PartySiteID, r.PartyKind = partyKind;
                        r.TargetID = OwnerID, r.TargetSiteID = OwnerSiteID, r.TargetKind = OwnerKind;
                    }
                    if (!note(r.PartyKind == 2 ? Access->AddGroupSignalRelation(&r) : Access->AddUserSignalRelation(&r))) {
                        nameGone(m);
                        return false;
                    }
                } else {
                    // A deletion follows the same rule: it is addressed to the side the relation
                    // starts from, with the record as it was read.
                    const bool groupSide = FromOwner(bit) ? OwnerKind == 2 : !m.IsUser;
                    const int sideId = FromOwner(bit) ? OwnerID : m.PartyID;
                    if (!note(groupSide ? Access->DeleteGroupSignalRelation(sideId, *stored)
                                        : Access->DeleteUserSignalRelation(sideId, *stored))) {
                        nameGone(m);
                        return false;
                    }
                }
            }
        }
        // Relations of the owner with itself are written after those of the members, and equal
        // flags mean nothing to do. The second type is tried only if the first succeeded.
        const auto self = [&](BOOL wanted, BOOL stored, int kind, const SignalRelationRecord& read) {
            if (wanted == stored)
                return true;
            if (wanted) {
                SignalRelationRecord r{0, OwnerID, OwnerSiteID, OwnerKind, OwnerID, OwnerSiteID, OwnerKind, kind};
                return note(OwnerKind == 2 ? Access->AddGroupSignalRelation(&r) : Access->AddUserSignalRelation(&r));
            }
            return note(OwnerKind == 2 ? Access->DeleteGroupSignalRelation(OwnerID, read) : Access->DeleteUserSignalRelation(OwnerID, read));
        };
        return self(Self1Wanted, Self1Stored, 1, Self1) && self(Self2Wanted, Self2Stored, 2, Self2);
    };
    // The write can fail as a whole although every step returned 0; -1 keeps that from looking
    // like success.
    if (!Access->RunAsOneWrite(write, nullptr) && failure == 0)
        failure = -1;
    return failure;
}
