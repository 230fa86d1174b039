/*
 * Shows what the run left in the wizard, taking title and status lines from the shared outcome
 * when the page becomes active. Finish is then the one wizard button left, and Cancel is disabled.
 */
#include "directory/impphonebookcompletionpage.h"

#include "directory/directoryids.h"
#include "directory/importphonebookwizard.h"
#include "platform/mfc/ui/propertysheet.h"

CImpPhonebookCompletionPage::CImpPhonebookCompletionPage(CImportPhonebookWizard* wizard)
    : CBasePropertyPage(IDD_IMPORT_PHONEBOOK_COMPLETION), m_wizard(wizard)
{
    Construct(IDD_IMPORT_PHONEBOOK_COMPLETION);
    m_psp.dwFlags |= PSP_HIDEHEADER;
}

BOOL CImpPhonebookCompletionPage::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    m_status.SubclassDlgItem(IDC_IMPORT_STATUS, this);
    return result;
}

BOOL CImpPhonebookCompletionPage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    // Set before the outcome is looked at, so a failed import counts as run too.
    m_wizard->m_result = TRUE;
    if (CPropertySheet* sheet = GetSheet()) {
        sheet->SetWizardButtons(PSWIZB_FINISH);
        if (CWnd* cancel = sheet->GetDlgItem(IDCANCEL))
            cancel->EnableWindow(FALSE);
    }
    // May be null: the title then reports failure over an empty list. An outcome that did not run
    // still lists its status lines.
    const PhonebookImportOutcome* outcome = m_wizard->m_outcome.get();
    SetDlgItemText(IDC_IMPORT_COMPLETION_TITLE,
                   outcome && outcome->ran ? outcome->title.GetString() : LoadText(IDS_PHONEBOOK_IMPORT_FAILED).GetString());
    m_status.Show(outcome ? outcome->status : std::vector<PhonebookImportStatus>{});
    return active;
}
