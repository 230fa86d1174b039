/*
 * Keeps the controls, the wizard's values and the wizard buttons in step for the pages derived
 * from it. Activation and each edit or click read the controls into the values, then ask Buttons
 * what to allow. Next and Back let the wizard name the page to go to.
 */
#include "fax/faxchannelwizardpage.h"

#include "platform/mfc/ui/propertysheet.h"

CFaxChannelWizardPage::CFaxChannelWizardPage(CFaxChannelWizard* wizard, UINT templateId, UINT titleId, UINT subtitleId)
    : CBasePropertyPage(templateId), m_wizard(wizard)
{
    Construct(templateId, 0, titleId, subtitleId);
    if (!titleId)
        m_psp.dwFlags |= PSP_HIDEHEADER;
    // The table is still empty here; the derived constructors add their fields after this one has
    // run.
    BindFields(&m_table, &m_wizard->Values());
}

void CFaxChannelWizardPage::UpdateButtons()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(Buttons());
}

BOOL CFaxChannelWizardPage::OnSetActive()
{
    const BOOL result = CBasePropertyPage::OnSetActive();
    // Buttons judges the wizard's values and not the controls, so the exchange has to come first.
    UpdateData(TRUE);
    UpdateButtons();
    return result;
}

BOOL CFaxChannelWizardPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CBasePropertyPage::OnCommand(wParam, lParam);
    const WORD code = HIWORD(wParam);
    if (code == EN_CHANGE || code == BN_CLICKED) {
        OnTextChanged(LOWORD(wParam));
        UpdateData(TRUE);
        UpdateButtons();
    }
    return result;
}

LRESULT CFaxChannelWizardPage::OnWizardNext()
{
    // Returning -1 keeps the wizard on this page when the exchange fails.
    if (!UpdateData(TRUE))
        return -1;
    const UINT next = m_wizard->GetNextPage(m_psp.templateId);
    return next ? static_cast<LRESULT>(next) : CBasePropertyPage::OnWizardNext();
}

LRESULT CFaxChannelWizardPage::OnWizardBack()
{
    // Unlike Next, Back goes on even when the exchange fails.
    UpdateData(TRUE);
    const UINT back = m_wizard->GetBackPage(m_psp.templateId);
    return back ? static_cast<LRESULT>(back) : CBasePropertyPage::OnWizardBack();
}
