/*
 * Builds a wizard's opening page without the header area and offers only the Next button each time
 * the page becomes active.
 */
#include "directory/phonebookwizardwelcomepage.h"

#include "platform/mfc/ui/propertysheet.h"

CPhonebookWizardWelcomePage::CPhonebookWizardWelcomePage(UINT templateId) : CBasePropertyPage(templateId)
{
    Construct(templateId);
    m_psp.dwFlags |= PSP_HIDEHEADER;
}

BOOL CPhonebookWizardWelcomePage::OnSetActive()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_NEXT);
    return CBasePropertyPage::OnSetActive();
}
