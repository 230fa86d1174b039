/*
 * Lets the administrator choose the trunk group or create a new one. The combo box carries the
 * group ids and m_groups the matching kinds. On Next, the choice is passed to the wizard, whose
 * row and number data decide which pages follow.
 */
#include "trunks/trunkwizardgrouppage.h"

#include "console/msgbox.h"
#include "platform/mfc/ui/combobox.h"
#include "store/accesscds.h"
#include "trunks/trunkgroupwizard.h"
#include "trunks/trunkids.h"
#include "trunks/trunktexts.h"
#include "trunks/trunkwizard.h"

CTrunkWizardGroupPage::CTrunkWizardGroupPage(CTrunkWizard* wizard)
    : CTrunkWizardPage(wizard, IDD_TW_GROUP, IDS_TW_GROUP_TITLE, IDS_TW_GROUP_SUB)
{
}

BOOL CTrunkWizardGroupPage::OnInitDialog()
{
    const BOOL result = CTrunkWizardPage::OnInitDialog();
    m_groups.clear();
    if (CAccessCDS* access = m_wizard->Access())
        access->GetTrunkGroupList(&m_groups);
    CComboBox combo;
    if (combo.Attach(GetDlgItemWidget(IDC_TW_GROUP))) {
        // The id travels as item data, so a choice is found by id and not by its position in
        // m_groups.
        for (const TrunkGroupListItem& g : m_groups)
            combo.SetItemData(combo.AddString(g.Name.GetString()), static_cast<DWORD_PTR>(g.PortBundleID));
        // With no groups nothing gets selected, and Buttons then offers Back only.
        combo.SetCurSel(0);
        combo.Detach();
    }
    return result;
}

DWORD CTrunkWizardGroupPage::Buttons()
{
    CComboBox combo;
    bool chosen = false;
    if (combo.Attach(GetDlgItemWidget(IDC_TW_GROUP))) {
        chosen = combo.GetCurSel() >= 0;
        combo.Detach();
    }
    return chosen ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK;
}

// The wizard's row and number data must be set before Next is asked, since Next reads both. An
// analogue group, for example, selects row 1, so the analogue number page follows.
LRESULT CTrunkWizardGroupPage::OnWizardNext()
{
    CComboBox combo;
    int sel = -1;
    if (combo.Attach(GetDlgItemWidget(IDC_TW_GROUP))) {
        sel = combo.GetCurSel();
        m_portBundleId = sel >= 0 ? static_cast<int>(combo.GetItemData(sel)) : 0;
        combo.Detach();
    }
    // Stays 0 when nothing is selected or the id is not in m_groups.
    m_kind = 0;
    if (sel >= 0) {
        for (const TrunkGroupListItem& g : m_groups)
            if (g.PortBundleID == m_portBundleId) {
                m_kind = g.PortBundleType;
                break;
            }
        m_wizard->SetRow(m_kind);
        m_wizard->FetchGroupNumberData();
    }
    return StayOr(m_wizard->Next(IDD_TW_GROUP));
}

BOOL CTrunkWizardGroupPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CTrunkWizardPage::OnCommand(wParam, lParam);
    if (LOWORD(wParam) == IDC_TW_NEW_GROUP && HIWORD(wParam) == BN_CLICKED)
        NewTrunkGroup();
    else if (LOWORD(wParam) == IDC_TW_GROUP && HIWORD(wParam) == CBN_SELCHANGE)
        UpdateButtons();
    return result;
}

// Only an added group changes the page; after a cancel or a failure the list and the selection
// stay as they were.
void CTrunkWizardGroupPage::NewTrunkGroup()
{
    CAccessCDS* access = m_wizard->Access();
    if (!access)
        return;
    TrunkGroupRecord created;
    switch (CTrunkGroupWizard::CreateTrunkGroup(access, m_wizard->LocationId(), &created)) {
    case CTrunkGroupWizard::Outcome::Cancelled: return;
    case CTrunkGroupWizard::Outcome::Failed:
        // The administrator learns why; the page stays as it was.
        CMsgBox(GetSafeHwnd())
            .ShowErrorIdText(IDS_ERROR_CAPTION, NotCreatedText(IDS_TRUNK_GROUP_NOTHING_STORED, created.Name, access->GetLastErrorText()));
        return;
    case CTrunkGroupWizard::Outcome::Added: break;
    }
    AddGroup({.PortBundleID = created.PortBundleID, .Name = created.Name, .Description = CString(),
              .PortBundleType = created.PortBundleType});
}

// The group must go into m_groups as well as the combo box, or OnWizardNext would not find its
// kind.
void CTrunkWizardGroupPage::AddGroup(const TrunkGroupListItem& group)
{
    m_groups.push_back(group);
    CComboBox combo;
    if (combo.Attach(GetDlgItemWidget(IDC_TW_GROUP))) {
        const int index = combo.AddString(group.Name.GetString());
        combo.SetItemData(index, static_cast<DWORD_PTR>(group.PortBundleID));
        combo.SetCurSel(index);
        combo.Detach();
    }
    // Selecting from code sends no CBN_SELCHANGE, so Next has to be enabled here, for instance
    // when this is the first group.
    UpdateButtons();
}
