/*
 * Offers one value list of the store in a combo box. The chosen ID goes into the wizard's values
 * at the start, on a new selection and again in CheckNext. The derived page's Kind supplies the
 * controls, the list and the target field, and DefaultId() the entry to start with.
 */
#include "users/newuserwizardprofilepage.h"

#include "users/newuserwizard.h"
#include "users/newuserwizardprofilecombo.h"
#include "users/userids.h"

CNewUserWizardProfilePage::CNewUserWizardProfilePage(CNewUserWizard* wizard, const Kind& kind)
    : CNewUserWizardPage(wizard, kind.templateId, kind.titleId, kind.subtitleId), m_kind(kind)
{
}

BOOL CNewUserWizardProfilePage::OnInitDialog()
{
    const BOOL result = CNewUserWizardPage::OnInitDialog();
    m_combo.SubclassDlgItem(m_kind.comboId, this);
    NewUserWizardProfileCombo::Fill(m_combo, m_wizard->Access(), m_kind.valueListKind, DefaultId(),
                                    m_kind.fallbackTextId ? LoadText(m_kind.fallbackTextId) : CString(), &m_map);
    // Stores the preselected entry too, so the field is set even when the user changes nothing.
    TakeSelection();
    return result;
}

void CNewUserWizardProfilePage::TakeSelection()
{
    Values().*m_kind.member = NewUserWizardProfileCombo::TakeSelection(m_combo, m_map, this, IDC_NU_DESCRIPTION);
}

BOOL CNewUserWizardProfilePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == m_kind.comboId && HIWORD(wParam) == CBN_SELCHANGE)
        TakeSelection();
    return CNewUserWizardPage::OnCommand(wParam, lParam);
}

BOOL CNewUserWizardProfilePage::CheckNext()
{
    TakeSelection();
    return TRUE;
}
