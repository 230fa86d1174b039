/*
 * Offers the box that decides whether the existing entries go first, with a text that explains its
 * current state. The page deletes nothing; it stores the choice in the wizard's shared record when
 * it is left.
 */
#include "directory/impphonebookdeletionpage.h"

#include "directory/directoryids.h"
#include "platform/mfc/ui/propertysheet.h"

CImpPhonebookDeletionPage::CImpPhonebookDeletionPage(CImportPhonebookWizard* wizard) : CBasePropertyPage(IDD_IMPORT_PHONEBOOK_DELETION), m_wizard(wizard)
{
    Construct(IDD_IMPORT_PHONEBOOK_DELETION, 0, IDS_IMPORT_DELETION_TITLE, IDS_IMPORT_DELETION_SUBTITLE);
    m_table.Check(IDC_IMPORT_DELETE_ALL, &PhonebookImportChoices::DeleteAll, "DeleteAll");
    BindFields(&m_table, &m_wizard->m_choices);
}

BOOL CImpPhonebookDeletionPage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // Needed here as well, since opening the page or coming back to it sends no click.
    ShowWhatHappens();
    return active;
}

BOOL CImpPhonebookDeletionPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CBasePropertyPage::OnCommand(wParam, lParam);
    if (LOWORD(wParam) == IDC_IMPORT_DELETE_ALL && HIWORD(wParam) == BN_CLICKED)
        ShowWhatHappens();
    return handled;
}

// Reads the box itself, because the shared choice keeps its earlier value until OnKillActive.
void CImpPhonebookDeletionPage::ShowWhatHappens()
{
    SetDlgItemText(IDC_IMPORT_DELETE_TEXT, LoadText(IsDlgButtonChecked(IDC_IMPORT_DELETE_ALL) ? IDS_IMPORT_DELETE_ON : IDS_IMPORT_DELETE_OFF).GetString());
}

BOOL CImpPhonebookDeletionPage::OnKillActive()
{
    return UpdateData(TRUE) && CBasePropertyPage::OnKillActive();
}
