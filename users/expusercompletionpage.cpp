/*
 * Shows the outcome of the last Write as a result text and an icon row with the export's message.
 * OnSetActive rebuilds both at each visit, as Back can lead to another write, and it turns the
 * sheet's Cancel off; OnWizardBack turns it on again.
 */
#include "users/expusercompletionpage.h"

#include "platform/mfc/ui/propertysheet.h"
#include "users/expuserpagelook.h"
#include "users/exportuserlistwizard.h"
#include "users/userids.h"

#include <QApplication>
#include <QStyle>

namespace {
constexpr int kIconSize = 16;
constexpr int kErrorIcon = 0;
constexpr int kInformationIcon = 1;
// Empty lines below the result keep the list's look of a page.
constexpr int kTrailingLines = 11;
} // namespace

CExpUserCompletionPage::CExpUserCompletionPage(CExportUserListWizard* wizard)
    : CBasePropertyPage(IDD_EXPUSER_COMPLETION), m_wizard(wizard)
{
    Construct(IDD_EXPUSER_COMPLETION);
    m_psp.dwFlags |= PSP_HIDEHEADER;
}

BOOL CExpUserCompletionPage::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    ExpUserPageLook::SetTitleFont(GetDlgItemWidget(IDC_EXPUSER_COMPLETION_TITLE));
    m_status.SubclassDlgItem(IDC_EXPUSER_STATUS, this);
    m_icons.Create(kIconSize, kIconSize, 0, 2, 0);
    // The order must match kErrorIcon 0 and kInformationIcon 1, which index this list.
    for (QStyle::StandardPixmap icon : {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxInformation})
        m_icons.Add(QApplication::style()->standardIcon(icon));
    m_status.SetImageList(&m_icons);
    return result;
}

BOOL CExpUserCompletionPage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet()) {
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        if (CWnd* cancel = sheet->GetDlgItem(IDCANCEL))
            cancel->EnableWindow(FALSE);
    }
    const BOOL ok = m_wizard->Succeeded();
    SetDlgItemText(IDC_EXPUSER_RESULT, LoadText(ok ? IDS_EXPUSER_DONE : IDS_EXPUSER_FAILED).GetString());
    // Without the reset, the lines of an earlier write would stay above the new ones.
    m_status.ResetContent();
    m_status.InsertString(-1, (CString(L" ") + m_wizard->Message()).GetString(), ok ? kInformationIcon : kErrorIcon);
    m_status.UpdateHorizontalExtent();
    for (int i = 0; i < kTrailingLines; ++i)
        m_status.AddString(L"");
    return active;
}

LRESULT CExpUserCompletionPage::OnWizardBack()
{
    // The button belongs to the sheet, so it would stay disabled on the earlier pages.
    if (CPropertySheet* sheet = GetSheet())
        if (CWnd* cancel = sheet->GetDlgItem(IDCANCEL))
            cancel->EnableWindow(TRUE);
    // A dialog ID sends the sheet to that page, past the summary page that a plain Back would
    // show.
    return IDD_EXPUSER_FILE;
}
