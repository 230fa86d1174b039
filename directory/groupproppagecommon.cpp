/*
 * Edits a group's basic values as a GroupCommonValues record that Of copies out of the group and
 * To copies back. A table ties most fields to their controls, while the page itself handles the
 * calling type combo and the alias. On saving, DoDataExchange takes the controls into the record,
 * checks the timeout, then has CheckNames test the name and set the alias; a failure ends in
 * Refuse, which aborts the exchange. The selected calling type decides which controls are enabled,
 * and through that whether the timeout is checked.
 */
#include "directory/groupproppagecommon.h"

#include "directory/directoryids.h"
#include "directory/groupcallingtype.h"
#include "directory/groupdata.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"

BEGIN_MESSAGE_MAP(CGroupPropPageCommon, CBasePropertyPage)
ON_CBN_SELCHANGE(IDC_GROUP_CALLING_TYPE, &CGroupPropPageCommon::OnCallingTypeChanged)
END_MESSAGE_MAP()

GroupCommonValues GroupCommonValues::Of(const CGroupData& group)
{
    GroupCommonValues v;
    v.Name = group.Name;
    v.Comment = group.Comment;
    v.Everyone = group.IsEveryoneGroup ? TRUE : FALSE;
    v.MemberCalls = group.AllowMemCalls ? TRUE : FALSE;
    v.CallingType = group.CallingType;
    v.Timeout = CGroupCallingType::TextOfTimeout(group.CallingTimeout);
    v.Alias = group.InternalName;
    return v;
}

void GroupCommonValues::To(CGroupData* group) const
{
    // The comparison needs the group's old type, so it must come before the assignments below. The
    // flag is only raised here: changing the type there and back leaves it set until the members
    // page renumbers.
    if (CGroupCallingType::OrderChanges(group->CallingType, CallingType))
        group->OrderChanged = TRUE;
    group->Name = Name;
    group->Comment = Comment;
    group->InternalName = Alias;
    group->IsEveryoneGroup = Everyone;
    group->AllowMemCalls = MemberCalls;
    group->CallingType = CallingType;
    int timeout = -1;
    // Type 0 stores -1 even though its timeout field shows "0"; text that TimeoutOfText refuses
    // ends as -1 too.
    if (CallingType != 0 && CGroupCallingType::TimeoutOfText(Timeout, CGroupPropPageCommon::MaxTimeoutSeconds, &timeout))
        group->CallingTimeout = timeout;
    else
        group->CallingTimeout = -1;
}

CGroupPropPageCommon::CGroupPropPageCommon(CAccessCDS* access, const CString& currentName, BOOL canWrite)
    : CRecordPage<GroupCommonValues>(IDD_GROUP_COMMON), m_access(access), m_currentName(currentName), m_canWrite(canWrite)
{
    m_table.Text(IDC_GROUP_NAME, &GroupCommonValues::Name, "Name", NameLimit)
        .Text(IDC_GROUP_COMMENT, &GroupCommonValues::Comment, "Comment", 255)
        .Check(IDC_GROUP_EVERYONE, &GroupCommonValues::Everyone, "Everyone")
        .Check(IDC_GROUP_MEMBER_CALLS, &GroupCommonValues::MemberCalls, "MemberCalls")
        .Text(IDC_GROUP_TIMEOUT, &GroupCommonValues::Timeout, "Timeout")
        .Carried(&GroupCommonValues::CallingType, "CallingType")
        .Carried(&GroupCommonValues::Alias, "Alias");
}

BOOL CGroupPropPageCommon::OnInitDialog()
{
    const BOOL result = CRecordPage<GroupCommonValues>::OnInitDialog();
    m_callingType.SubclassDlgItem(IDC_GROUP_CALLING_TYPE, this);
    m_callingType.ResetContent();
    for (UINT textId : CGroupCallingType::ComboOrder()) {
        const int index = m_callingType.AddString(LoadText(textId).GetString());
        // The entry carries its text id, so SelectedType can find the type without relying on the
        // combo's order.
        m_callingType.SetItemData(index, textId);
        if (CGroupCallingType::TypeOfText(textId) == m_values.CallingType)
            m_callingType.SetCurSel(index);
    }
    if (m_callingType.GetCurSel() < 0)
        m_callingType.SetCurSel(0);
    // Needs the selection made above, because the rule asks SelectedType.
    ApplyCallingTypeRule();
    if (m_access)
        m_access->LoadAllGroups();
    if (!m_canWrite)
        if (CWnd* sheet = GetParent())
            if (CWnd* ok = sheet->GetDlgItem(IDOK))
                ok->EnableWindow(FALSE);
    return result;
}

int CGroupPropPageCommon::SelectedType() const
{
    // Before the combo exists, or with nothing selected in it, the record's own type stands.
    if (!m_callingType.GetSafeHwnd() || m_callingType.GetCurSel() < 0)
        return m_values.CallingType;
    return CGroupCallingType::TypeOfText(static_cast<UINT>(m_callingType.GetItemData(m_callingType.GetCurSel())));
}

void CGroupPropPageCommon::ApplyCallingTypeRule()
{
    CWnd* timeout = GetDlgItem(IDC_GROUP_TIMEOUT);
    CWnd* memberCalls = GetDlgItem(IDC_GROUP_MEMBER_CALLS);
    const bool atOnce = SelectedType() == 0;
    if (timeout) {
        // The default goes in only as the field turns from disabled to enabled. Leaving type 0
        // thus replaces the "0", while going from one nonzero type to another finds the field
        // enabled and keeps a typed 30.
        if (atOnce)
            timeout->SetWindowText(L"0");
        else if (!timeout->IsWindowEnabled())
            timeout->SetWindowText(LoadText(IDS_TIMEOUT_DEFAULT).GetString());
        timeout->EnableWindow(!atOnce);
    }
    for (int id : {IDC_GROUP_TIMEOUT_LABEL, IDC_GROUP_TIMEOUT_UNIT})
        if (CWnd* label = GetDlgItem(id))
            label->EnableWindow(!atOnce);
    if (memberCalls) {
        if (!atOnce)
            CheckDlgButton(IDC_GROUP_MEMBER_CALLS, BST_UNCHECKED);
        memberCalls->EnableWindow(atOnce);
    }
}

void CGroupPropPageCommon::OnCallingTypeChanged()
{
    ApplyCallingTypeRule();
    SetModified(TRUE);
}

CString CGroupPropPageCommon::AliasOf(const CString& name, BOOL everyone)
{
    // The flag comes before the names, so an everyone group gets "everyone" even when it bears the
    // sales group's name.
    if (everyone)
        return L"everyone";
    if (name.CompareNoCase(LoadText(IDS_SALES_GROUP_NAME)) == 0)
        return L"sales";
    if (name.CompareNoCase(LoadText(IDS_SUPPORT_GROUP_NAME)) == 0)
        return L"support";
    return CString();
}

UINT CGroupPropPageCommon::CheckNames(CAccessCDS* access, const CString& currentName, GroupCommonValues* v, BOOL everyoneEnabled,
                                      CString* text, const GroupCommonValues* stored)
{
    if (v->Name.IsEmpty()) {
        *text = LoadText(IDS_GROUP_NAME_HINT);
        return IDS_GROUP_NAME_HINT;
    }
    // A group being renamed can still be found under its old name. When "Sales" becomes "Orders",
    // finding "Sales" as the holder of an alias is therefore no conflict, whereas finding
    // "Support" is one.
    const auto another = [&](const CString& name) {
        return !name.IsEmpty() && name.CompareNoCase(v->Name) != 0 && name.CompareNoCase(currentName) != 0;
    };
    if (access) {
        if (!access->IsGroupNameUnique(v->Name, currentName)) {
            text->FormatMessage(IDS_GROUP_NAME_TAKEN, v->Name.GetString());
            return IDS_GROUP_NAME_TAKEN;
        }
        CString everyone;
        if (v->Everyone && everyoneEnabled && access->GetEveryoneGroupName(&everyone) && another(everyone)) {
            text->FormatMessage(IDS_EVERYONE_TAKEN, everyone.GetString());
            return IDS_EVERYONE_TAKEN;
        }
    }
    const CString alias = AliasOf(v->Name, v->Everyone);
    // Renaming "Team" to "Crew" calls for no alias before or after, so whatever alias the group
    // has is kept. Renaming "Team" to the sales group's name calls for none before and "sales"
    // after, so the lookup below runs.
    if (stored && alias == AliasOf(stored->Name, stored->Everyone)) {
        v->Alias = stored->Alias;
        return 0;
    }
    v->Alias = alias;
    CString holder;
    if (access && access->FindGroupNameByInternalName(v->Alias, &holder) && another(holder)) {
        v->Alias.Empty();
        text->FormatMessage(IDS_ALIAS_TAKEN, holder.GetString(), holder.GetString());
        return IDS_ALIAS_TAKEN;
    }
    return 0;
}

void CGroupPropPageCommon::Refuse(CDataExchange* pDX, int controlId, const CString& text)
{
    CString title;
    GetWindowText(title);
    MessageBox(text.GetString(), title.GetString(), MB_OK | MB_ICONINFORMATION);
    // The control at fault is recorded before Fail, which in MFC leaves the exchange by an
    // exception; that is why callers have no return after Refuse.
    pDX->PrepareEditCtrl(controlId);
    if (CWnd* control = GetDlgItem(controlId)) {
        control->SetFocus();
        control->SendMessage(EM_SETSEL, 0, -1);
    }
    pDX->Fail();
}

void CGroupPropPageCommon::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<GroupCommonValues>::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        return;
    // Trimming comes before the checks, so a name made of blanks is refused as empty.
    m_values.Name.Trim();
    m_values.CallingType = SelectedType();
    int timeout = -1;
    const CWnd* timeoutEdit = GetDlgItem(IDC_GROUP_TIMEOUT);
    // The field is disabled for type 0, where its text does not count and is not checked.
    if (timeoutEdit && timeoutEdit->IsWindowEnabled() && !CGroupCallingType::TimeoutOfText(m_values.Timeout, MaxTimeoutSeconds, &timeout)) {
        CString text;
        text.Format(L"%d", MaxTimeoutSeconds);
        Refuse(pDX, IDC_GROUP_TIMEOUT, LoadText(IDS_GROUP_TIMEOUT_RANGE) + text);
    }
    const CWnd* everyoneBox = GetDlgItem(IDC_GROUP_EVERYONE);
    CString text;
    UINT refused = 0;
    {
        // The inner block ends the wait cursor before a refusal's message box opens.
        CWaitCursor wait;
        refused = CheckNames(m_access, m_currentName, &m_values, everyoneBox && everyoneBox->IsWindowEnabled(), &text, &m_loaded);
    }
    if (refused)
        Refuse(pDX, IDC_GROUP_NAME, text);
}
