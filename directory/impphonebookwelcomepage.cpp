/*
 * Opens the wizard with nothing to enter, offering Next alone because no page comes before it.
 */
#include "directory/impphonebookwelcomepage.h"

#include "directory/directoryids.h"
#include "directory/importphonebookwizard.h"
#include "platform/mfc/ui/propertysheet.h"

CImpPhonebookWelcomePage::CImpPhonebookWelcomePage(CImportPhonebookWizard* wizard) : CBasePropertyPage(IDD_IMPORT_PHONEBOOK_WELCOME), m_wizard(wizard)
{
    Construct(IDD_IMPORT_PHONEBOOK_WELCOME);
    // Added with OR, so the flags already set in the page's structure stay.
    m_psp.dwFlags |= PSP_HIDEHEADER;
}

BOOL CImpPhonebookWelcomePage::OnSetActive()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_NEXT);
    return CBasePropertyPage::OnSetActive();
}
