/*
 * Shows the outcome that the wizard's Write left in m_success and m_message. The texts are set on
 * each activation, not once in OnInitDialog, because going back and writing again can change the
 * result.
 */
#include "directory/expphonebookcompletionpage.h"

#include "directory/directoryids.h"
#include "directory/exportphonebookwizard.h"
#include "platform/mfc/ui/propertysheet.h"

CExpPhonebookCompletionPage::CExpPhonebookCompletionPage(CExportPhonebookWizard* wizard)
    : CBasePropertyPage(IDD_EXPORT_PHONEBOOK_COMPLETION), m_wizard(wizard)
{
    Construct(IDD_EXPORT_PHONEBOOK_COMPLETION);
    m_psp.dwFlags |= PSP_HIDEHEADER;
}

BOOL CExpPhonebookCompletionPage::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    m_status.SubclassDlgItem(IDC_EXPORT_STATUS, this);
    return result;
}

BOOL CExpPhonebookCompletionPage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet()) {
        // The write has already been attempted, so Cancel could no longer prevent it; OnWizardBack
        // enables it again.
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        if (CWnd* cancel = sheet->GetDlgItem(IDCANCEL))
            cancel->EnableWindow(FALSE);
    }
    SetDlgItemText(IDC_EXPORT_COMPLETION_TITLE,
                   LoadText(m_wizard->m_success ? IDS_PHONEBOOK_EXPORT_DONE : IDS_PHONEBOOK_EXPORT_FAILED).GetString());
    m_status.Show({{m_wizard->m_message, m_wizard->m_success ? PhonebookImportStatus::Information : PhonebookImportStatus::Error}});
    return active;
}

LRESULT CExpPhonebookCompletionPage::OnWizardBack()
{
    if (CPropertySheet* sheet = GetSheet())
        if (CWnd* cancel = sheet->GetDlgItem(IDCANCEL))
            cancel->EnableWindow(TRUE);
    // Returning a page id skips the summary page that lies between, so the user can choose another
    // file at once.
    return IDD_EXPORT_PHONEBOOK_FILE;
}
