/*
 * Stores in the wizard's shared choices how a row with an existing name is treated; the value is
 * taken over when the page is left.
 */
#include "directory/impphonebookupdatemodepage.h"

#include "directory/directoryids.h"
#include "platform/mfc/ui/propertysheet.h"

CImpPhonebookUpdateModePage::CImpPhonebookUpdateModePage(CImportPhonebookWizard* wizard) : CBasePropertyPage(IDD_IMPORT_PHONEBOOK_MODE), m_wizard(wizard)
{
    Construct(IDD_IMPORT_PHONEBOOK_MODE, 0, IDS_IMPORT_MODE_TITLE, IDS_IMPORT_MODE_SUBTITLE);
    // Names the first button of the group; Mode is the chosen button's position, so the buttons
    // must keep the order of the mode values.
    m_table.Radio(IDC_IMPORT_MODE_UPDATE, &PhonebookImportChoices::Mode, "Mode");
    BindFields(&m_table, &m_wizard->m_choices);
}

BOOL CImpPhonebookUpdateModePage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return active;
}

BOOL CImpPhonebookUpdateModePage::OnKillActive()
{
    return UpdateData(TRUE) && CBasePropertyPage::OnKillActive();
}
