/*
 * Holds an editable copy of one group and moves it between the store and the pages. Load copies
 * the group's row, numbers and members; edits then mark members as New, Deleted or Changed instead
 * of removing them, so indexes into Members stay valid. Save hands the whole object to the store,
 * and AfterSave must follow a successful save to clear the flags and pick up the stored numbers.
 * For a group just created, AddMembersToStore adds the new members one by one.
 */
#include "directory/groupdata.h"
#include "store/accesscds.h"

#include <algorithm>
#include <unordered_set>

// The cast gives null for an access object of another kind; the methods that use the store test
// for that.
CGroupData::CGroupData(CAccessServer* access) : Access(dynamic_cast<CAccessCDS*>(access)) {}

int CGroupData::Load(int groupId)
{
    // Cleared before anything can fail, so that after a failed load no user id leads to a member
    // of the group loaded before.
    MemberIndex.clear();
    GroupID = groupId;
    if (!Access)
        return ACCESS_FAILED;
    GroupRecord* record = nullptr;
    const int result = Access->GetGroup(groupId, &record);
    if (result != ACCESS_OK || !record)
        return ACCESS_FAILED;
    Name = record->Name;
    Comment = record->Comment;
    InternalName = record->InternalName;
    CallingType = record->CallingType;
    CallingTimeout = record->CallingTimeout;
    IsEveryoneGroup = record->IsEveryoneGroup;
    AllowMemCalls = record->AllowMemCalls;
    AsRead = record->AsRead;
    Numbers.clear();
    InternalNumbers.clear();
    for (int i = 0; i < record->NumberCount; ++i) {
        const GroupNumberItem& item = record->Numbers[i];
        Numbers.push_back({CString(item.Number), item.IsInternal, item.Hide, item.ID});
        // The same numbers as the numbers page edits them: each internal number with its public ones.
        if (item.IsInternal) {
            _InternalNumberDef def;
            def.Number = item.Number;
            def.Hide = item.Hide;
            def.State = NUMBER_STATE_STORED;
            def.InternalNumberID = item.ID;
            InternalNumbers.push_back(def);
        } else if (!InternalNumbers.empty()) {
            // A public number belongs to the last internal number before it: the order 101, A, B,
            // 102, C gives 101 with A and B, and 102 with C. A public number that comes first goes
            // into Numbers alone.
            _InternalNumberDef& owner = InternalNumbers.back();
            owner.PublicNumbers.push_back({CString(item.Number), item.Hide, owner.InternalNumberID, item.ID, NUMBER_STATE_STORED});
        }
    }
    SubstitutedNumbers.clear();
    for (int i = 0; i < record->SubstitutedCount; ++i) {
        const GroupSubstitutedItem& item = record->Substituted[i];
        _SubstitutedNumberDef def;
        def.SubstitutedNumberID = item.SubstitutedNumberID;
        def.InternalNumberID = item.InternalNumberID;
        def.InternalNumber = item.InternalNumber;
        def.PublicNumbers = item.PublicNumbers;
        def.OwnerName = item.OwnerName;
        def.State = NUMBER_STATE_STORED;
        SubstitutedNumbers.push_back(def);
    }
    // Everything needed has been copied by now; record must not be used after this call.
    Access->FreeGroupRecord(record);

    Members.clear();
    UserListRecord* row = nullptr;
    for (BOOL more = Access->GetFirstGroupMember(groupId, &row); more; more = Access->GetNextGroupMember(&row)) {
        CGroupMember member(row->Name, row->UserID);
        member.Position = member.ReadPosition = row->Position;
        Members.push_back(member);
        Access->FreeUserRecord(row);
        row = nullptr;
    }
    // A stable sort keeps the store's order among equal positions, as when every position is 0.
    std::stable_sort(Members.begin(), Members.end(),
                     [](const CGroupMember& a, const CGroupMember& b) { return a.Position < b.Position; });
    for (size_t i = 0; i < Members.size(); ++i) {
        // Closes gaps: stored positions 0, 2, 5 become 0, 1, 2, while ReadPosition keeps the
        // stored values.
        Members[i].Position = static_cast<int>(i);
        MemberIndex[Members[i].UserID] = static_cast<int>(i);
    }
    return ACCESS_OK;
}

int CGroupData::Save()
{
    if (OrderChanged) {
        RenumberMembers();
        // Cleared even if the write below fails; the members remain marked Changed, so the next
        // Save still carries their new places.
        OrderChanged = FALSE;
    }
    if (!Access)
        return ACCESS_FAILED;
    return Access->SetGroupData(this) ? ACCESS_OK : ACCESS_FAILED;
}

void CGroupData::RenumberMembers()
{
    int position = 0;
    for (CGroupMember& m : Members) {
        if (m.Deleted)
            continue;
        // Has to be worked out before Changed is set below. A member already changed or new has a
        // reason of its own to be written, so it is not counted as merely renumbered.
        m.Renumbered = m.Renumbered || (!m.Changed && !m.New);
        m.Changed = TRUE;
        // Deleted members use up no place: for an ordered type, A, a deleted B and C give A 0 and
        // C 1.
        m.Position = IsOrdered(CallingType) ? position++ : 0;
    }
}

void CGroupData::MarkMemberDeleted(int index)
{
    if (index >= 0 && index < static_cast<int>(Members.size()))
        Members[static_cast<size_t>(index)].Deleted = TRUE;
}

BOOL CGroupData::RemoveMember(int userId)
{
    // The index knows members that were loaded or already saved; one just appended is not found
    // here until AfterSave and is deleted through its position in Members.
    const auto it = MemberIndex.find(userId);
    if (it == MemberIndex.end())
        return FALSE;
    MarkMemberDeleted(it->second);
    return TRUE;
}

CString CGroupData::GetMemberName(int userId) const
{
    const auto it = MemberIndex.find(userId);
    if (it == MemberIndex.end() || it->second >= static_cast<int>(Members.size()))
        return CString();
    return Members[static_cast<size_t>(it->second)].Name;
}

int CGroupData::AppendMember(CGroupMember member)
{
    member.New = TRUE;
    Members.push_back(member);
    // The returned index is how the caller reaches the new member, which is not yet in
    // MemberIndex.
    return static_cast<int>(Members.size()) - 1;
}

int CGroupData::AddMember(const CString& name, int userId)
{
    return AppendMember(CGroupMember(name, userId));
}

void CGroupData::GetNonMembers(CArray<SelectionListElement>& out) const
{
    out.RemoveAll();
    if (!Access)
        return;
    std::unordered_set<int> members;
    // A member marked deleted is left out of the set, so the user is offered again before the
    // deletion is saved.
    for (const CGroupMember& m : Members)
        if (!m.Deleted)
            members.insert(m.UserID);
    UserListRecord* row = nullptr;
    for (BOOL more = Access->GetFirstUser(&row, 0, 0); more; more = Access->GetNextUser(&row)) {
        if (!members.count(row->UserID))
            out.Add({1, row->UserID, CString(row->Name), CString(), CString(row->Comment), 0});
        Access->FreeUserRecord(row);
        row = nullptr;
    }
}

int CGroupData::AddMembersToStore(int groupId, int callingType)
{
    CString operatorName;
    operatorName.LoadString(IDS_OPERATOR_NAME);
    // Without a store or a group key there is nothing to add, and this counts as success.
    if (!Access || groupId == 0)
        return ACCESS_OK;
    // For types 0, 1 and -1 every member is added at position 0; otherwise the places count up
    // from 0.
    const bool counts = callingType != 0 && callingType != 1 && callingType != -1;
    int position = 0;
    for (const CGroupMember& m : Members) {
        if (!m.New || m.Deleted)
            continue;
        const int result = Access->AddGroupMember(groupId, m.UserID, position);
        // Advances before the result is looked at, so a tolerated failure leaves a gap: if the
        // second of three members is the operator and fails, the third still gets 2.
        if (counts)
            ++position;
        if (result != ACCESS_OK && m.Name.CompareNoCase(operatorName) != 0)
            return result;
    }
    return ACCESS_OK;
}

void CGroupData::AfterSave()
{
    for (size_t i = 0; i < Members.size(); ++i) {
        CGroupMember& m = Members[i];
        if (m.New && !m.Deleted)
            MemberIndex[m.UserID] = static_cast<int>(i);
        // Must run before the flags are cleared, since they tell whose position was written. From
        // here on, a later move is measured against the position just saved.
        if ((m.New || m.Changed) && !m.Deleted)
            m.ReadPosition = m.Position;
        m.New = FALSE;
        m.Changed = FALSE;
        m.Renumbered = FALSE;
    }
    if (!Access)
        return;
    // Only the numbers: the members stay where the pages show them.
    CGroupData stored(Access);
    // Read into a separate object, so the member list and its indexes stay as they are. If the
    // read fails, the numbers on hand are kept.
    if (stored.Load(GroupID) == ACCESS_OK) {
        Numbers = stored.Numbers;
        InternalNumbers = stored.InternalNumbers;
        SubstitutedNumbers = stored.SubstitutedNumbers;
    }
}
