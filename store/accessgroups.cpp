// Groups: the groups list, one group whole, creation and deletion, members, and the name checks
// of the group pages. Writes of several records run in one store transaction.
#include "store/accesscds.h"
#include "platform/storeclient/cmzsqlmapper.h"

#include <climits>

using namespace ZConfigStore;

namespace {

// Reads, creates and deletes groups and edits their members through the store's entry objects,
// handing results out as heap records or copied values. The list, the member walk and the name
// checks each work on data kept in the object, so GetFirstGroup, GetFirstGroupMember and
// LoadAllGroups have to run before the calls that read from it. Deletion and member changes fetch
// their group through RequireGroup and, like creation, run inside WriteInTransaction, so that the
// steps of one change succeed or fail together. A throw inside a wrapped lambda reaches the caller
// as a failed result.
constexpr int GroupNumberCapacity = static_cast<int>(std::size(GroupNumberItem{}.Number)) - 1;

// A number the record cannot hold is refused rather than cut, so that no cut number is saved back.
void CopyGroupNumber(wchar_t (&target)[40], const CString& number, const CString& groupName)
{
    // The target holds 40 characters including the terminator: a number of 39 characters passes,
    // one of 40 throws. The throw ends the whole read in GetGroup, so no partly usable record
    // reaches the caller.
    if (number.GetLength() > GroupNumberCapacity)
        throw CMException(QStringLiteral("ArgumentException"),
                          QStringLiteral("The number \"%1\" of the group \"%2\" has %3 characters; a group's number can have at most %4 "
                                         "here. The group cannot be edited in this console.")
                              .arg(number.q(), groupName.q())
                              .arg(number.GetLength())
                              .arg(GroupNumberCapacity));
    // wcsncpy writes no terminator when the source fills the count it is given. Zeroing all 40
    // places first keeps the last one 0, as the copy touches at most 39.
    std::wmemset(target, 0, std::size(target));
    std::wcsncpy(target, number.GetString(), std::size(target) - 1);
}

// Unlike CopyGroupNumber, a longer text is shortened to N - 1 characters without an error.
// GetGroup uses it for the texts of substituted numbers, never for the group's own numbers.
template <size_t N> void CopyCut(wchar_t (&target)[N], const CString& text)
{
    std::wmemset(target, 0, N);
    std::wcsncpy(target, text.GetString(), N - 1);
}

} // namespace

void CAccessCDS::EnsureGroupEnum()
{
    // One enum object serves the single-group, creation, member and name-check calls, and its
    // contents outlast each call. Code that needs it to hold just its own group must clear it, as
    // AddGroup does.
    if (!m_groupEnum.get_ProxyValid())
        m_groupEnum = m_libManager.GetGroupEnum();
}

ZUsers::CMGroupEntry CAccessCDS::RequireGroup(int groupId)
{
    EnsureGroupEnum();
    // A missing group throws instead of returning a null entry, so the caller's remaining steps do
    // not run. Call it inside one of the capture or transaction wrappers, as the callers here do.
    ZUsers::CMGroupEntry group = m_groupEnum.AddUserToEnumByGroupID(groupId);
    if (group.IsNull())
        throw ZConfigStore::CMZSqlMapper::RecordGone(QStringLiteral("group"));
    return group;
}

// A group whose calls go to all members at once (0) or in turn by load (1) keeps no order.
int CAccessCDS::AppendedMemberPosition(int callingType, int memberCount)
{
    // Positions count from 0: with calling type 2, the first member gets 0 and a member joining
    // three others gets 3. With type 0 or 1 the result is 0 however many members there are.
    return memberCount < 1 || callingType == 0 || callingType == 1 ? 0 : memberCount;
}

// ---- the groups list ----

BOOL CAccessCDS::GetFirstGroup(GroupListRecord** out)
{
    // The cursor is reset before the load, so that after a failed load GetNextGroup returns FALSE
    // instead of walking on through the earlier view.
    m_groupViewRemaining = 0;
    m_groupViewIterating = FALSE;
    if (!LoadGroupView())
        return FALSE;
    m_groupViewRemaining = m_groupView.get_Count();
    if (m_groupViewRemaining <= 0)
        return FALSE;
    m_groupViewIterating = TRUE;
    return GetNextGroup(out);
}

BOOL CAccessCDS::GetNextGroup(GroupListRecord** out)
{
    if (!m_groupViewIterating)
        return FALSE;
    // The remaining count runs down while the index runs up: of 5 rows, 5 remaining gives index 0
    // and 2 remaining gives index 3. If the view was reloaded during the walk with fewer rows than
    // remain, the index turns negative and the walk ends.
    const int index = m_groupView.IsNull() ? -1 : m_groupView.get_Count() - m_groupViewRemaining;
    // A null out ends the walk as the last row does; a new one has to start with GetFirstGroup.
    if (m_groupViewRemaining <= 0 || !out || index < 0) {
        m_groupViewRemaining = 0;
        m_groupViewIterating = FALSE;
        return FALSE;
    }
    // The caller receives this record and has to release it; FreeGroupListRecord is the
    // counterpart, also used below when the read fails.
    auto* record = new (std::nothrow) GroupListRecord{};
    if (!record) {
        m_groupViewRemaining = 0;
        m_groupViewIterating = FALSE;
        return FALSE;
    }
    record->Self = record;
    // The counter is compared before and after the row is read, so Cut tells about this row's
    // texts alone and not about those of earlier rows.
    const unsigned cut = CutTextsTaken();
    const bool read = CaptureStandard([&] {
        const ZUsers::CMGroupAdminView1Entry row = m_groupView.get_Item(index);
        record->GroupID = row.get_GroupID();
        record->IsEveryoneGroup = row.get_IsEveryoneGroup() ? 1 : 0;
        record->CallingType = row.get_CallingType();
        record->Name = StoreHeapText(row.get_NamePTR());
        record->InternalName = StoreHeapText(row.get_InternalNamePTR());
        record->Comment = StoreHeapText(row.get_CommentPTR());
        record->GroupNumbers = DuplicateString(CAccessCDS::ListedNumbers(row.get_GroupNumbersPTR()).GetString());
        record->Listed = row.Data();
    });
    record->Cut = CutTextsTaken() != cut;
    // A row that fails midway is freed with whatever it already holds, and the walk stops there.
    // *out is assigned only for a complete record.
    if (!read) {
        FreeGroupListRecord(record);
        m_groupViewIterating = FALSE;
        return FALSE;
    }
    *out = record;
    // Counted down only after a complete read, since the next call derives its index from this
    // number.
    --m_groupViewRemaining;
    return TRUE;
}

BOOL CAccessCDS::LoadGroupView()
{
    // When the facade call throws, the assignment does not happen and m_groupView keeps its
    // earlier rows. GetGroupViewRecord looks in the same view, so a reload changes what it finds
    // too.
    return CaptureStandard([&] {
        EnsureAdminFacade();
        m_groupView = m_adminFacade.GetGroupAdminView1();
    });
}

int CAccessCDS::GetGroupViewRecord(int groupId, CString* name, CString* comment, CString* numbers, int* callingType, ListedRow* listed)
{
    // Stays failed unless the lambda reaches its end: no loaded view, an unknown key and a throw
    // all leave it so. The lookup does not load the view itself, so it answers from the last
    // LoadGroupView.
    int result = ACCESS_FAILED;
    CaptureStandard([&] {
        if (m_groupView.IsNull())
            return;
        const ZUsers::CMGroupAdminView1Entry row = m_groupView.GetObjectByPrimaryKey(groupId);
        if (row.IsNull())
            return;
        // Each output is optional, and a null pointer skips that column.
        if (name)
            *name = StoreText(row.get_NamePTR());
        if (comment)
            *comment = StoreText(row.get_CommentPTR());
        if (numbers)
            *numbers = CAccessCDS::ListedNumbers(row.get_GroupNumbersPTR());
        if (callingType)
            *callingType = row.get_CallingType();
        if (listed)
            *listed = row.Data();
        result = ACCESS_OK;
    });
    return result;
}

// ---- one group ----

int CAccessCDS::GetGroup(int groupId, GroupRecord** out)
{
    if (!out)
        return ACCESS_FAILED;
    auto* record = new (std::nothrow) GroupRecord{};
    if (!record)
        return ACCESS_FAILED;
    const bool read = CaptureMessageBoxOnly([&] {
        EnsureInternalNumberEnum();
        const ZUsers::CMGroupEntry group = RequireGroup(groupId);
        record->GroupID = groupId;
        // The name is kept as a text of its own because CopyGroupNumber needs it for its message
        // when a number is too long.
        const CString name = StoreText(group.get_NamePTR());
        record->Name = DuplicateString(name.GetString());
        record->InternalName = StoreHeapText(group.get_InternalNamePTR());
        record->Comment = StoreHeapText(group.get_CommentPTR());
        record->CallingType = group.get_CallingType();
        record->IsEveryoneGroup = group.get_IsEveryoneGroup() ? 1 : 0;
        record->AllowMemCalls = group.get_AllowMemCalls() ? 1 : 0;
        record->CallingTimeout = group.Read(ZUsers::CMGroupEntry::CallingTimeout, GroupCallingTimeoutReading()).toInt();
        record->AsRead = group.RowRead();
        // Its lists as the groups' view reads them, for a removal to compare with.
        EnsureAdminFacade();
        record->Listed = m_adminFacade.GetGroupAdminView1(groupId).GetObjectByPrimaryKey(groupId).Data();

        // Each internal number followed by its public numbers; the public numbers of all of them
        // come in one query.
        std::vector<GroupNumberItem> numbers;
        const auto add = [&](int id, wchar_t* number, BOOL hide, int internal) {
            GroupNumberItem item{};
            item.ID = id;
            CopyGroupNumber(item.Number, StoreText(number), name);
            item.IsInternal = internal;
            item.Hide = hide ? 1 : 0;
            numbers.push_back(item);
        };
        const ZUsers::CMInternalNumberEntryCollection internals = group.get_InternalNumberEntryCollection();
        // The flat list keeps the nesting by order alone: an internal number 20 with public
        // numbers A and B, then internal number 21, becomes 20, A, B, 21 with IsInternal 1, 0, 0,
        // 1. A public number belongs to the nearest internal one before it, so sorting the list
        // would lose that link.
        for (int i = 0; i < internals.get_Count(); ++i) {
            const ZUsers::CMInternalNumberEntry n = internals.get_Item(i);
            add(n.get_InternalNumberID(), n.get_NumberPTR(), n.get_Hide(), 1);
            const ZUsers::CMPublicNumberEntryCollection publics = n.get_PublicNumberEntryCollection();
            for (int j = 0; j < publics.get_Count(); ++j) {
                const ZUsers::CMPublicNumberEntry p = publics.get_Item(j);
                add(p.get_PublicNumberID(), p.get_NumberPTR(), p.get_Hide(), 0);
            }
        }
        // A group without numbers gets no array, so readers have to go by NumberCount and not by
        // the pointer. The count is set after the copy, when the items are in place.
        if (!numbers.empty()) {
            record->Numbers = new GroupNumberItem[numbers.size()];
            std::copy(numbers.begin(), numbers.end(), record->Numbers);
            record->NumberCount = static_cast<int>(numbers.size());
        }

        std::vector<_SubstitutedNumberDef> substituted;
        ReadSubstitutedNumbers(group.get_SubstitutedNumberEntryCollection(), TRUE, groupId, &substituted);
        if (!substituted.empty()) {
            record->Substituted = new GroupSubstitutedItem[substituted.size()];
            for (size_t i = 0; i < substituted.size(); ++i) {
                GroupSubstitutedItem& item = record->Substituted[i];
                item = GroupSubstitutedItem{};
                item.SubstitutedNumberID = substituted[i].SubstitutedNumberID;
                item.InternalNumberID = substituted[i].InternalNumberID;
                CopyCut(item.InternalNumber, substituted[i].InternalNumber);
                CopyCut(item.PublicNumbers, substituted[i].PublicNumbers);
                CopyCut(item.OwnerName, substituted[i].OwnerName);
            }
            record->SubstitutedCount = static_cast<int>(substituted.size());
        }
    });
    // FreeGroupRecord has to cope with a record filled only in part, since the read can stop at
    // any step above. *out is left as it was.
    if (!read) {
        FreeGroupRecord(record);
        return ACCESS_FAILED;
    }
    *out = record;
    return ACCESS_OK;
}

int CAccessCDS::AddGroup(const GroupRecord* in, GroupListRecord** out)
{
    if (!in) {
        LastErrorCode = ACCESS_ERROR_BAD_ARGUMENT;
        return ACCESS_FAILED;
    }
    int key = 0;
    const bool created = WriteInTransaction([&] {
        // The wizard's name check, again where it counts: another console may have taken it since.
        RefuseTakenName(NamedKind::Group, CString(in->Name ? in->Name : L""), 0);
        EnsureGroupEnum();
        // The shared enum may still hold groups from earlier calls. Clearing it leaves the new
        // group as the only entry when Update runs.
        m_groupEnum.Clear();
        ZUsers::CMGroupEntry group;
        group.SetDefaultValues();
        m_groupEnum.get_PrimaryCollection().Add(group);
        // A negative value means not given: -1 becomes 5000, while 0 is stored as 0. The calling
        // type follows the same rule with 0 as its default.
        group.set_CallingTimeout(in->CallingTimeout < 0 ? 5000 : in->CallingTimeout);
        group.set_CallingType(in->CallingType < 0 ? 0 : in->CallingType);
        if (in->Comment && *in->Comment)
            group.set_Comment(in->Comment);
        group.set_IsEveryoneGroup(in->IsEveryoneGroup != 0);
        group.set_Name(in->Name ? in->Name : L"");
        // An empty internal name is stored as null, not as an empty text.
        if (in->InternalName && *in->InternalName)
            group.set_InternalName(in->InternalName);
        else
            group.SetInternalNameNull();
        m_groupEnum.Update();
        // The key exists only once Update has stored the group. The relations and the number below
        // refer to it, which is why they follow in a second step of the same transaction.
        key = group.get_GroupID();

        // The group's relations with itself, of both kinds.
        for (int kind : {1, 2}) {
            SignalRelationRecord self{0, key, 0, 2, key, 0, 2, kind};
            StoreRelation(&self, TRUE);
        }
        // A finish rolled back leaves them in the cache but not in the store, where a group made
        // next may get the same key.
        OnOuterRollback([this] { m_relationsLoaded = FALSE; });

        if (in->NumberCount > 0 && in->Numbers) {
            ZUsers::CMInternalNumberEntry number;
            number.SetDefaultValues();
            group.get_InternalNumberEntryCollection().Add(number);
            number.set_GroupID(key);
            number.set_Hide(in->Numbers[0].Hide != 0);
            number.set_Number(in->Numbers[0].Number);
            // Two items: the second is the public number of the first.
            if (in->NumberCount == 2) {
                // This public number hangs under the internal one and not under the group. Its
                // Hide is set to FALSE whatever the second item says.
                ZUsers::CMPublicNumberEntry pub;
                pub.SetDefaultValues();
                number.get_PublicNumberEntryCollection().Add(pub);
                pub.set_Hide(FALSE);
                pub.set_Number(in->Numbers[1].Number);
            }
            group.Update(TRUE);
        }
    });
    if (!created) {
        // Relations cached inside the failed transaction are not in the store.
        m_relationsLoaded = FALSE;
        return ACCESS_FAILED;
    }
    // The group is already stored here, so a failed allocation still returns ACCESS_OK and leaves
    // *out unset. Callers should set *out to null beforehand.
    if (out) {
        auto* record = new (std::nothrow) GroupListRecord{};
        if (record) {
            record->Self = record;
            record->GroupID = key;
            if (in->NumberCount > 0 && in->Numbers)
                record->GroupNumbers = DuplicateString(in->Numbers[0].Number);
            record->IsEveryoneGroup = in->IsEveryoneGroup;
            record->Name = in->Name && *in->Name ? DuplicateString(in->Name) : nullptr;
            record->Comment = in->Comment && *in->Comment ? DuplicateString(in->Comment) : nullptr;
            record->InternalName = DuplicateString(in->InternalName ? in->InternalName : L"");
            record->CallingType = in->CallingType;
            *out = record;
        }
    }
    return ACCESS_OK;
}

int CAccessCDS::DeleteGroup(int groupId, const ListedRow& listed, const QVariantList& asRead)
{
    // For callers with no routing rows to hand over: the same deletion with an empty list.
    return DeleteGroup(groupId, listed, asRead, {});
}

int CAccessCDS::DeleteGroup(int groupId, const ListedRow& listed, const QVariantList& asRead, const std::vector<RoutingTableRow>& routing)
{
    const bool deleted = WriteInTransaction([&] {
        ZUsers::CMGroupEntry group = RequireGroup(groupId);
        // Compared with what the caller was shown before anything is removed, so that a mismatch
        // ends the deletion while the routing records and the group are still there.
        HoldAsListed(group, listed, asRead);
        // Goes before the group and in the same transaction: if removing the group fails, these
        // records are kept as well.
        RemoveRoutingRecordsRestrictedTo("groups", groupId, routing);
        m_groupEnum.get_PrimaryCollection().Remove(group);
        m_groupEnum.Update();
    });
    if (!deleted)
        return ACCESS_FAILED;
    // Runs only once the group is gone, so a refused deletion keeps its relations. The 2 is the
    // value AddGroup also gives for both sides of a group's own relations.
    RemoveSignalRelationsOfParty(groupId, 2);
    return ACCESS_OK;
}

// ---- members ----

BOOL CAccessCDS::GetFirstGroupMember(int groupId, UserListRecord** out)
{
    // Dropping the old rows first means that a failed call leaves nothing for GetNextGroupMember
    // to return from another group.
    m_memberRows.clear();
    m_memberReadPosition = 0;
    if (!out)
        return FALSE;
    const bool read = CaptureStandard([&] {
        const ZUsers::CMGroupEntry group = RequireGroup(groupId);
        const ZUsers::CMMembershipEntryCollection members = group.get_MembershipEntryCollection();
        // The user IDs are collected first so that one ReadUserNames call serves all members; a
        // group without members skips it.
        QList<int> ids;
        for (int i = 0; i < members.get_Count(); ++i)
            ids << members.get_Item(i).get_UserID();
        ValueListMap names;
        if (!ids.isEmpty())
            ReadUserNames(&names, ids);
        for (int i = 0; i < members.get_Count(); ++i) {
            const ZUsers::CMMembershipEntry m = members.get_Item(i);
            // A member whose name was not found stays in the list with an empty name.
            const auto name = names.find(m.get_UserID());
            m_memberRows.push_back({m.get_UserID(), name == names.end() ? CString() : CString(name->second.Text), m.get_Position()});
        }
    });
    if (!read) {
        m_memberRows.clear();
        return FALSE;
    }
    // A group without members returns FALSE here just as a failed read does.
    return GetNextGroupMember(out);
}

BOOL CAccessCDS::GetNextGroupMember(UserListRecord** out)
{
    // Rows come in the order of the membership collection, not sorted by Position. Each one is
    // handed out as a new record that the caller has to release.
    if (!out || m_memberReadPosition >= m_memberRows.size())
        return FALSE;
    const MemberRow& row = m_memberRows[m_memberReadPosition++];
    auto* record = new (std::nothrow) UserListRecord{};
    if (!record)
        return FALSE;
    record->Self = record;
    record->UserID = row.userId;
    record->Name = DuplicateString(row.name.GetString());
    record->Position = row.position;
    *out = record;
    return TRUE;
}

int CAccessCDS::AddGroupMember(int groupId, int userId, int position)
{
    const bool added = WriteInTransaction([&] {
        ZUsers::CMGroupEntry group = RequireGroup(groupId);
        ZUsers::CMMembershipEntryCollection members = group.get_MembershipEntryCollection();
        // Adding an existing member counts as success and changes nothing, not even the member's
        // position.
        if (members.ContainsObjectByPrimaryKey(groupId, userId))
            return;
        // INT_MIN asks for a place at the end; other negative values become 0, so -3 stores 0 and
        // 4 stores 4.
        const int p = position == INT_MIN ? AppendedMemberPosition(group.get_CallingType(), members.get_Count())
                                          : std::max(position, 0);
        ZUsers::CMMembershipEntry member;
        member.SetDefaultValues();
        members.Add(member);
        member.set_GroupID(groupId);
        member.set_UserID(userId);
        member.set_Position(p);
        // The group was found above: a refused reference is the user.
        ReferringTo("users", [&] { group.Update(TRUE); });
    });
    return added ? ACCESS_OK : ACCESS_FAILED;
}

int CAccessCDS::RemoveGroupMember(int groupId, int userId, int)
{
    // Leaving the lambda early still counts as a successful transaction, so this flag is what
    // tells a real removal from finding no such member.
    bool member = false;
    const bool removed = WriteInTransaction([&] {
        ZUsers::CMGroupEntry group = RequireGroup(groupId);
        ZUsers::CMMembershipEntryCollection members = group.get_MembershipEntryCollection();
        const ZUsers::CMMembershipEntry gone = members.GetObjectByPrimaryKey(groupId, userId);
        if (gone.IsNull())
            return;
        member = true;
        // Read before Remove, because the loop below compares the remaining members with it.
        const int p = gone.get_Position();
        members.Remove(gone);
        // The members after it move up by one.
        for (int i = 0; i < members.get_Count(); ++i) {
            ZUsers::CMMembershipEntry m = members.get_Item(i);
            // Removing position 1 from 0, 1, 2, 3 leaves 0, 1, 2. Where all members stand at 0,
            // none is greater than p and nothing moves.
            if (m.get_Position() >= 1 && m.get_Position() > p)
                m.set_Position(m.get_Position() - 1);
        }
        group.Update(TRUE);
    });
    // The transaction itself succeeded, so the reason for the failed result has to be set here.
    if (removed && !member) {
        LastErrorCode = ACCESS_ERROR_STORE;
        LastErrorText = L"The user is not a member of the group.";
    }
    return removed && member ? ACCESS_OK : ACCESS_FAILED;
}

// ---- names for the checks of the group pages ----

BOOL CAccessCDS::LoadAllGroups()
{
    // Emptied before the read, so that a failed load leaves no older names for the checks below to
    // go by.
    m_loadedGroups = ZUsers::CMGroupPrimaryCollection();
    return CaptureStandard([&] {
        EnsureGroupEnum();
        m_groupEnum.ExecuteAllFilter();
        m_loadedGroups = m_groupEnum.get_PrimaryCollection();
    });
}

BOOL CAccessCDS::IsGroupNameUnique(CString newName, CString currentName)
{
    // A group may keep its own name, also with other capitals: "Sales" to "sales" passes without a
    // look at the loaded groups.
    if (newName.CompareNoCase(currentName) == 0)
        return TRUE;
    BOOL unique = FALSE;
    // Without the loaded names nothing passes as unique.
    CaptureStandard([&] {
        if (m_loadedGroups.IsNull())
            return;
        for (int i = 0; i < m_loadedGroups.get_Count(); ++i)
            if (StoreText(m_loadedGroups.get_Item(i).get_NamePTR()).CompareNoCase(newName) == 0)
                return;
        unique = TRUE;
    });
    return unique;
}

BOOL CAccessCDS::FindGroupNameByInternalName(CString internalName, CString* name)
{
    if (!name)
        return FALSE;
    // The answer lies in *name: filled with the name of the group that uses the internal name, in
    // any capitals, or empty when no match was found. The return value is FALSE only for a null
    // pointer.
    name->Empty();
    if (internalName.IsEmpty())
        return TRUE;
    CaptureStandard([&] {
        if (m_loadedGroups.IsNull())
            return;
        for (int i = 0; i < m_loadedGroups.get_Count(); ++i) {
            const ZUsers::CMGroupEntry g = m_loadedGroups.get_Item(i);
            if (StoreText(g.get_InternalNamePTR()).CompareNoCase(internalName) == 0) {
                *name = StoreText(g.get_NamePTR());
                return;
            }
        }
    });
    return TRUE;
}

BOOL CAccessCDS::GetEveryoneGroupName(CString* name)
{
    BOOL found = FALSE;
    CaptureStandard([&] {
        if (m_loadedGroups.IsNull())
            return;
        for (int i = 0; i < m_loadedGroups.get_Count(); ++i) {
            const ZUsers::CMGroupEntry g = m_loadedGroups.get_Item(i);
            if (g.get_IsEveryoneGroup()) {
                // The name is optional, so a caller can ask just whether such a group exists.
                // Without one, *name is not touched.
                if (name)
                    *name = StoreText(g.get_NamePTR());
                found = TRUE;
                return;
            }
        }
    });
    return found;
}
