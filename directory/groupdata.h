#pragma once
// CGroupData: one group while its sheet or the new-group wizard is open: its settings, numbers,
// substituted numbers and members, with every change to the members kept as flags, written back
// in one store transaction.
#include "console/controls/selectionlistelement.h"
#include "directory/grouplistnumber.h"
#include "directory/groupmember.h"
#include "platform/mfc/carray.h"
#include "store/userrecords.h"
#include "platform/storeclient/cmzrowread.h"

#include <QVariantList>

#include <map>
#include <vector>

class CAccessServer;
class CAccessCDS;

class CGroupData {
public:
    explicit CGroupData(CAccessServer* access);

    // 0, or 6 without an access object or when the group cannot be read (what was read stays).
    int Load(int groupId);
    // Renumbers first when the order changed; 0, or 6 without an access object or on a failure
    // (the store's text is the access object's last error).
    int Save();
    // Every member not deleted is marked changed and numbered 0, 1, 2 ... for the ordered calling
    // types (2, 3), else 0.
    void RenumberMembers();
    void MarkMemberDeleted(int index);
    BOOL RemoveMember(int userId);
    CString GetMemberName(int userId) const;
    int AppendMember(CGroupMember member);
    int AddMember(const CString& name, int userId);
    // Every user that is not a member (members marked deleted count as none).
    void GetNonMembers(CArray<SelectionListElement>& out) const;
    // The new members of a just created group, in member order; the first failure's code ends it,
    // except for the operator user's.
    int AddMembersToStore(int groupId, int callingType);
    // After a save: the members as the store now holds them (new ones stored, changes written) and
    // the numbers read again, so that a further save writes only what changes next.
    void AfterSave();
    static bool IsOrdered(int callingType) { return callingType == 2 || callingType == 3; }

    CString Name;
    CString Comment;
    CString InternalName;
    BOOL IsEveryoneGroup = FALSE;
    int CallingType = 0;
    int CallingTimeout = -1; // milliseconds; -1: not set
    BOOL AllowMemCalls = FALSE;
    std::vector<GroupListNumber> Numbers;
    // The numbers as edited, written by their state flags (internal numbers with their public ones).
    std::vector<_InternalNumberDef> InternalNumbers;
    std::vector<_SubstitutedNumberDef> SubstitutedNumbers;
    std::vector<CGroupMember> Members;
    std::map<int, int> MemberIndex; // user ID -> index of the members read from the store
    CAccessCDS* Access = nullptr;
    BOOL OrderChanged = FALSE;
    int GroupID = 0;
    // The row as the sheet read it, with the group's version (CMZEntry::RowRead), handed back at the
    // save so that a field the sheet left is not written and one another console changed since is refused.
    ZConfigStore::CMZRowRead AsRead;
};
