#include "directory/impphonebookcompletionpage.h"

#include "directory/directoryids.h"
#include "directory/importphonebookwizard.h"
#include "platform/mfc/ui/propertysheet.h"

#include <QApplication>
#include <QStyle>

namespace {
constexpr int IconSize = 16;
} // namespace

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
    // The error, information and warning icons, in the order of the status lines' kinds.
    m_icons.Create(IconSize, IconSize, 0, 3, 0);
    for (QStyle::StandardPixmap icon : {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning})
        m_icons.Add(QApplication::style()->standardIcon(icon));
    m_status.SetImageList(&m_icons);
    return result;
}

BOOL CImpPhonebookCompletionPage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    m_wizard->m_result = TRUE;
    if (CPropertySheet* sheet = GetSheet()) {
        sheet->SetWizardButtons(PSWIZB_FINISH);
        if (CWnd* cancel = sheet->GetDlgItem(IDCANCEL))
            cancel->EnableWindow(FALSE);
    }
    const PhonebookImportOutcome* outcome = m_wizard->m_outcome.get();
    SetDlgItemText(IDC_IMPORT_COMPLETION_TITLE,
                   outcome && outcome->ran ? outcome->title.GetString() : LoadText(IDS_PHONEBOOK_IMPORT_FAILED).GetString());
    m_status.ResetContent();
    if (outcome)
        for (const PhonebookImportStatus& line : outcome->status)
            m_status.InsertString(-1, (CString(L" ") + line.Text).GetString(), line.Icon);
    m_status.UpdateHorizontalExtent();
    return active;
}
