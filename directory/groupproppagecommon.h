#pragma once
// CGroupPropPageCommon: a group's name, comment, everyone flag, calling type with its timeout and
// member calls; its checks refuse a name another group has, a second everyone group and an alias
// another group carries.
#include "console/recordpage.h"
#include "platform/mfc/ui/combobox.h"

class CAccessCDS;
class CGroupData;

struct GroupCommonValues {
    CString Name;
    CString Comment;
    int Everyone = FALSE;
    int MemberCalls = FALSE;
    int CallingType = 0;
    CString Timeout; // seconds as typed; blank for none
    CString Alias;   // not shown; the checks set it from the name

    static GroupCommonValues Of(const CGroupData& group);
    // Into the group; the members are renumbered on saving when the type moved between ordered
    // and unordered.
    void To(CGroupData* group) const;
};

class CGroupPropPageCommon : public CRecordPage<GroupCommonValues> {
public:
    static constexpr int NameLimit = 80;
    static constexpr int MaxTimeoutSeconds = 2147483;
    // currentName: the group's stored name (empty for a group not yet stored).
    CGroupPropPageCommon(CAccessCDS* access, const CString& currentName, BOOL canWrite);
    BOOL OnInitDialog() override;

    // The alias a group of that name gets: "everyone" for the everyone group, "sales" and
    // "support" for the groups named like texts 9592 and 9593 (any case), else none.
    static CString AliasOf(const CString& name, BOOL everyone);
    // The checks in the order the administrator meets them; 0 when all pass, else the refusal's
    // text id with its text in *text. Another group is one whose name differs from both names.
    // The alias follows the name and the everyone flag: with the group's stored values given, it
    // is set anew only when they call for another alias than the stored ones did, so an alias the
    // group got otherwise stays.
    static UINT CheckNames(CAccessCDS* access, const CString& currentName, GroupCommonValues* values, BOOL everyoneEnabled,
                           CString* text, const GroupCommonValues* stored = nullptr);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCallingTypeChanged();
    DECLARE_MESSAGE_MAP()

private:
    // Type 0 sends calls to all at once: no timeout, member calls possible; the others the reverse.
    void ApplyCallingTypeRule();
    int SelectedType() const;
    void Refuse(CDataExchange* pDX, int controlId, const CString& text);

    CAccessCDS* m_access;
    CComboBox m_callingType;
    CString m_currentName;
    BOOL m_canWrite;
};
