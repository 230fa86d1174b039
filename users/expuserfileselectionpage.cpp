/*
 * Lets the user pick the CSV file and its two options and keeps them in the export's choices
 * through the field bindings. The constructor fills in the defaults, Browse replaces the path, and
 * leaving the page stores the check boxes.
 */
#include "users/expuserfileselectionpage.h"

#include "console/controls/filedialogex.h"
#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/propertysheet.h"
#include "users/exportuserlistwizard.h"
#include "users/userids.h"

#include <QDate>
#include <QDir>
#include <QLocale>

CExpUserFileSelectionPage::CExpUserFileSelectionPage(CExportUserListWizard* wizard)
    : CBasePropertyPage(IDD_EXPUSER_FILE), m_wizard(wizard)
{
    Construct(IDD_EXPUSER_FILE, 0, IDS_EXPUSER_FILE_TITLE, IDS_EXPUSER_FILE_SUBTITLE);
    m_table.Text(IDC_EXPUSER_PATH, &UserListExportChoices::Path, "Path")
        .Check(IDC_EXPUSER_OVERWRITE, &UserListExportChoices::Overwrite, "Overwrite")
        .Check(IDC_EXPUSER_HEADER, &UserListExportChoices::Header, "Header");
    UserListExportChoices& c = m_wizard->Export().Choices();
    BindFields(&m_table, &c);
    // Set before the dialog exists, so the first transfer to the controls shows these values.
    c.Path = DefaultPath();
    c.Overwrite = TRUE;
    c.Header = TRUE;
}

CString CExpUserFileSelectionPage::DefaultPath()
{
    CString folder;
    GetDocumentsFolder(&folder);
    CString name;
    // A short date such as 3/14/2025 has slashes that a file name cannot hold. Only the name is
    // cleaned, before the folder is joined on, so the path's own separators stay.
    MakeValidFileName(&name, LoadText(IDS_EXPUSER_DEFAULT_FILE) + CString(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)),
                      TRUE, L'.');
    return CString(QDir(folder.q()).filePath(name.q() + QStringLiteral(".csv")));
}

BOOL CExpUserFileSelectionPage::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    // The user changes the path only through Browse, not by typing.
    if (CWnd* path = GetDlgItem(IDC_EXPUSER_PATH))
        path->SendMessage(EM_SETREADONLY, TRUE);
    return result;
}

BOOL CExpUserFileSelectionPage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return active;
}

BOOL CExpUserFileSelectionPage::OnKillActive()
{
    // A failed transfer returns FALSE and keeps the page active.
    return UpdateData(TRUE) && CBasePropertyPage::OnKillActive();
}

BOOL CExpUserFileSelectionPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_EXPUSER_BROWSE && HIWORD(wParam) == BN_CLICKED) {
        Browse();
        return TRUE;
    }
    return CBasePropertyPage::OnCommand(wParam, lParam);
}

void CExpUserFileSelectionPage::Browse()
{
    // Saves the check boxes first; the UpdateData(FALSE) below would otherwise set them back to
    // their stored values.
    UpdateData(TRUE);
    UserListExportChoices& c = m_wizard->Export().Choices();
    const CString filter = LoadText(IDS_EXPUSER_FILE_FILTER);
    CFileDialogEx dialog(FALSE, L"csv", c.Path.GetString(), OFN_HIDEREADONLY,
                         filter.GetString(), this);
    if (dialog.DoModal() != IDOK)
        return;
    c.Path = dialog.GetPathName();
    UpdateData(FALSE);
}
