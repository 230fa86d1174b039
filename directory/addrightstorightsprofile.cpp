/*
 * Edits one rule of a rights profile in a modal dialog. SetRights comes first, because
 * OnInitDialog turns the given rule into m_input and OnOK writes to the record. While the dialog
 * is open, clicks and text edits copy the controls into m_input, and UpdateControls then enables
 * the fields and OK to match. BuildRule makes the final rule, which OnOK either writes over the
 * edited one or appends.
 */
#include "directory/addrightstorightsprofile.h"

#include "directory/directoryids.h"
#include "console/numberfilterinput.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/wnd.h"
#include "store/accesscds.h"

BEGIN_MESSAGE_MAP(CAddRightsToRightsProfile, CDialog)
ON_BN_CLICKED(IDC_RULE_ALLOW, &CAddRightsToRightsProfile::OnKindOrPrefix)
ON_BN_CLICKED(IDC_RULE_DENY, &CAddRightsToRightsProfile::OnKindOrPrefix)
ON_BN_CLICKED(IDC_RULE_PREFIX_ENABLED, &CAddRightsToRightsProfile::OnKindOrPrefix)
ON_EN_CHANGE(IDC_RULE_ALLOWED_NUMBER, &CAddRightsToRightsProfile::OnTextChange)
ON_EN_CHANGE(IDC_RULE_DENIED_NUMBER, &CAddRightsToRightsProfile::OnTextChange)
ON_EN_CHANGE(IDC_RULE_PREFIX, &CAddRightsToRightsProfile::OnTextChange)
END_MESSAGE_MAP()

CAddRightsToRightsProfile::CAddRightsToRightsProfile(CWnd* parent) : CDialog(IDD_RIGHTS_RULE, parent) {}

// Only the pointers are kept, so record, store and rule must outlive the dialog.
void CAddRightsToRightsProfile::SetRights(AccessProfileRecord* record, CAccessCDS* access, BOOL newRule, AccessProfileItemRecord* rule)
{
    m_record = record;
    m_access = access;
    m_newRule = newRule;
    m_rule = rule;
}

// A text counts only while its switch is on: an empty denied number does not matter while deny is
// off.
BOOL CAddRightsToRightsProfile::CanAccept(const Input& in)
{
    return (!in.prefixEnabled || !in.prefix.IsEmpty()) && (!in.allow || !in.allowedNumber.IsEmpty())
        && (!in.deny || !in.deniedNumber.IsEmpty());
}

AccessProfileItemRecord CAddRightsToRightsProfile::BuildRule(const Input& in, int profileId,
                                                             const std::vector<TrunkGroupListItem>& trunkGroups)
{
    AccessProfileItemRecord rule;
    rule.ProfileID = profileId;
    rule.Deny = in.deny != FALSE;
    rule.CalledParty = in.allow ? in.allowedNumber : in.deniedNumber;
    rule.PublicAccessPrefix = in.prefixEnabled ? in.prefix : CString();
    // The first group with exactly this name wins. When no name matches, as with the entry for no
    // trunk group, the bundle fields keep their defaults.
    for (const TrunkGroupListItem& group : trunkGroups)
        if (group.Name == in.trunkGroup) {
            rule.PortBundleID = group.PortBundleID;
            rule.PortBundleName = group.Name;
            break;
        }
    return rule;
}

void CAddRightsToRightsProfile::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RULE_TRUNK_GROUP, m_trunkGroupBox);
    DDX_Check(pDX, IDC_RULE_ALLOW, m_input.allow);
    DDX_Check(pDX, IDC_RULE_DENY, m_input.deny);
    DDX_Check(pDX, IDC_RULE_PREFIX_ENABLED, m_input.prefixEnabled);
    DDX_Text(pDX, IDC_RULE_ALLOWED_NUMBER, m_input.allowedNumber);
    DDV_MaxChars(pDX, m_input.allowedNumber, RuleNumberChars);
    DDX_Text(pDX, IDC_RULE_DENIED_NUMBER, m_input.deniedNumber);
    DDV_MaxChars(pDX, m_input.deniedNumber, RuleNumberChars);
    DDX_Text(pDX, IDC_RULE_PREFIX, m_input.prefix);
    DDV_MaxChars(pDX, m_input.prefix, RulePrefixChars);
    DDX_CBString(pDX, IDC_RULE_TRUNK_GROUP, m_input.trunkGroup);
}

BOOL CAddRightsToRightsProfile::OnInitDialog()
{
    if (m_access)
        m_access->GetTrunkGroupList(&m_trunkGroups);
    // Starting from a fresh Input drops what an earlier showing of the dialog left behind.
    m_input = Input();
    m_input.trunkGroup = LoadText(IDS_RULE_NO_TRUNK_GROUP);
    if (!m_newRule && m_rule) {
        m_input.allow = m_rule->Deny ? FALSE : TRUE;
        m_input.deny = m_rule->Deny ? TRUE : FALSE;
        (m_rule->Deny ? m_input.deniedNumber : m_input.allowedNumber) = m_rule->CalledParty;
        // The rule has no separate prefix switch; a prefix that is not empty turns it on.
        m_input.prefixEnabled = m_rule->PublicAccessPrefix.IsEmpty() ? FALSE : TRUE;
        m_input.prefix = m_rule->PublicAccessPrefix;
        if (!m_rule->PortBundleName.IsEmpty())
            m_input.trunkGroup = m_rule->PortBundleName;
    }
    // Filling an edit notifies its change at once; a handler reading the controls then would take
    // the ones not yet filled (an empty trunk group box, an empty prefix) as the input.
    m_filling = true;
    CDialog::OnInitDialog();
    for (const auto& [id, limit] : {std::pair{IDC_RULE_ALLOWED_NUMBER, RuleNumberChars}, std::pair{IDC_RULE_DENIED_NUMBER, RuleNumberChars},
                                    std::pair{IDC_RULE_PREFIX, RulePrefixChars}})
        if (CWnd* edit = GetDlgItem(id))
            edit->SendMessage(EM_LIMITTEXT, limit, 0);
    for (const TrunkGroupListItem& group : m_trunkGroups)
        m_trunkGroupBox.AddString(group.Name.GetString());
    // Added last, so no later row can shift its index; it is the fallback when the rule's trunk
    // group is no longer in the list.
    const int none = m_trunkGroupBox.AddString(LoadText(IDS_RULE_NO_TRUNK_GROUP).GetString());
    const int chosen = m_trunkGroupBox.FindStringExact(-1, m_input.trunkGroup.GetString());
    m_trunkGroupBox.SetCurSel(chosen >= 0 ? chosen : none);
    // The base class filled the controls while the trunk group box was still empty, so they are
    // filled again now that it has its rows.
    UpdateData(FALSE);
    m_filling = false;
    UpdateControls();
    // 0 leaves the caption of the dialog template.
    if (m_captionId)
        SetWindowText(LoadText(m_captionId).GetString());
    return TRUE;
}

void CAddRightsToRightsProfile::OnKindOrPrefix()
{
    OnTextChange();
}

void CAddRightsToRightsProfile::OnTextChange()
{
    if (m_filling)
        return;
    UpdateData(TRUE);
    UpdateControls();
}

void CAddRightsToRightsProfile::UpdateControls()
{
    if (CWnd* w = GetDlgItem(IDC_RULE_ALLOWED_NUMBER))
        w->EnableWindow(m_input.allow);
    if (CWnd* w = GetDlgItem(IDC_RULE_DENIED_NUMBER))
        w->EnableWindow(m_input.deny);
    if (CWnd* w = GetDlgItem(IDC_RULE_PREFIX))
        w->EnableWindow(m_input.prefixEnabled);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(CanAccept(m_input));
}

void CAddRightsToRightsProfile::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The number as typed, in the form a read of the stored rule shows; one loaded and not edited stays.
    const int numberId = m_input.allow ? IDC_RULE_ALLOWED_NUMBER : IDC_RULE_DENIED_NUMBER;
    CString& number = m_input.allow ? m_input.allowedNumber : m_input.deniedNumber;
    // On refusal the dialog stays open; otherwise number, a reference into m_input, is what
    // BuildRule reads next.
    if (!TakeNumberFilter(this, numberId, number))
        return;
    if (!m_record) {
        CDialog::OnOK();
        return;
    }
    const AccessProfileItemRecord rule = BuildRule(m_input, m_record->ProfileID, m_trunkGroups);
    if (!m_newRule && m_rule) {
        // BuildRule does not set ProfileItemID, so the key is saved across the assignment; without
        // this the edited rule would lose its identity.
        const int key = m_rule->ProfileItemID;
        *m_rule = rule;
        m_rule->ProfileItemID = key;
        CDialog::OnOK();
        return;
    }
    // The check takes a list of pointers; these point into the record's own rules and are used
    // only for this comparison.
    std::list<AccessProfileItemRecord*> existing;
    for (AccessProfileItemRecord& r : m_record->Items)
        existing.push_back(&r);
    if (CAccessCDS::HasAccessProfileItem(&rule, &existing)) {
        MessageBox(LoadText(IDS_RULE_EXISTS).GetString(), LoadText(IDS_APP_TITLE).GetString(), MB_OK);
        // The dialog stays open so that the input can be changed.
        return;
    }
    m_record->Items.push_back(rule);
    CDialog::OnOK();
}
