/*
 * Lets a check box govern a group of fields: they are enabled only while it is checked, and Next
 * is withheld while it is checked and the name field is blank. Derived pages pass in the control
 * IDs and exchange the data themselves.
 */
#include "trunks/trunkgroupwizardswitchpage.h"

CTrunkGroupWizardSwitchPage::CTrunkGroupWizardSwitchPage(CTrunkGroupWizard* wizard, UINT templateId, UINT titleId,
                                                         UINT subtitleId, int checkId, int nameId, std::vector<int> fields)
    : CTrunkGroupWizardPage(wizard, templateId, titleId, subtitleId), m_checkId(checkId), m_nameId(nameId),
      m_fields(std::move(fields))
{
}

BOOL CTrunkGroupWizardSwitchPage::OnInitDialog()
{
    const BOOL result = CTrunkGroupWizardPage::OnInitDialog();
    // Comes after the base call, whose data exchange gives the check box its initial state.
    EnableFields();
    return result;
}

void CTrunkGroupWizardSwitchPage::EnableFields()
{
    const BOOL on = IsDlgButtonChecked(m_checkId) ? TRUE : FALSE;
    for (int id : m_fields)
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on);
}

DWORD CTrunkGroupWizardSwitchPage::Buttons()
{
    CString name;
    GetDlgItemText(m_nameId, name);
    name.Trim();
    // Unchecked, Next is open whatever the name holds; checked with a name of only spaces, just
    // Back remains.
    return !name.IsEmpty() || !IsDlgButtonChecked(m_checkId) ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK;
}

BOOL CTrunkGroupWizardSwitchPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CTrunkGroupWizardPage::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    if (id == m_checkId && HIWORD(wParam) == BN_CLICKED) {
        // A click changes both which fields accept input and whether a name is required.
        EnableFields();
        UpdateButtons();
    } else if (id == m_nameId && HIWORD(wParam) == EN_CHANGE) {
        UpdateButtons();
    }
    return result;
}
