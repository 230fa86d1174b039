#include "directory/impphonebookfileselectionpage.h"

#include "console/controls/filedialogex.h"
#include "console/util/stringhelpers.h"
#include "directory/directoryids.h"
#include "directory/importphonebookwizard.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/waitcursor.h"

#include <QDir>
#include <QFileInfo>

CImpPhonebookFileSelectionPage::CImpPhonebookFileSelectionPage(CImportPhonebookWizard* wizard)
    : CBasePropertyPage(IDD_IMPORT_PHONEBOOK_FILE), m_wizard(wizard)
{
    Construct(IDD_IMPORT_PHONEBOOK_FILE, 0, IDS_IMPORT_FILE_TITLE, IDS_IMPORT_FILE_SUBTITLE);
}

BOOL CImpPhonebookFileSelectionPage::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    SetDlgItemText(IDC_IMPORT_PATH, m_wizard->m_path.GetString());
    return result;
}

CString CImpPhonebookFileSelectionPage::TypedPath() const
{
    CString typed;
    GetDlgItemText(IDC_IMPORT_PATH, typed);
    QString path = typed.q().trimmed();
    if (path.isEmpty())
        return CString();
    if (path == u'~' || path.startsWith(QStringLiteral("~/")))
        path.replace(0, 1, QDir::homePath());
    if (QDir::isRelativePath(path)) {
        CString folder;
        GetDocumentsFolder(&folder);
        path = QDir(folder.q()).filePath(path);
    }
    return CString(QDir::cleanPath(path));
}

LRESULT CImpPhonebookFileSelectionPage::OnWizardNext()
{
    // A path typed since the last read is read now, with the same questions as a browsed one.
    CString typed;
    GetDlgItemText(IDC_IMPORT_PATH, typed);
    if (typed != m_wizard->m_path || !m_wizard->m_fileAccepted) {
        TakeFile(TypedPath());
        if (!m_wizard->m_fileAccepted)
            return -1;
    }
    return CBasePropertyPage::OnWizardNext();
}

BOOL CImpPhonebookFileSelectionPage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    UpdateButtons();
    return active;
}

void CImpPhonebookFileSelectionPage::UpdateButtons()
{
    // Next goes on with the accepted file, or reads a path typed since the last read; a file that
    // was not accepted offers no Next until another path is typed or browsed for.
    CString typed;
    GetDlgItemText(IDC_IMPORT_PATH, typed);
    const bool newPath = !typed.q().trimmed().isEmpty() && typed != m_wizard->m_path;
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(m_wizard->m_fileAccepted || newPath ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

BOOL CImpPhonebookFileSelectionPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_IMPORT_BROWSE && HIWORD(wParam) == BN_CLICKED) {
        Browse();
        return TRUE;
    }
    if (LOWORD(wParam) == IDC_IMPORT_PATH && HIWORD(wParam) == EN_CHANGE) {
        // What was read no longer stands for a path typed over it.
        CString typed;
        GetDlgItemText(IDC_IMPORT_PATH, typed);
        if (typed != m_wizard->m_path) {
            m_wizard->m_fileAccepted = FALSE;
            ShowPreview();
        }
        UpdateButtons();
        return TRUE;
    }
    return CBasePropertyPage::OnCommand(wParam, lParam);
}

void CImpPhonebookFileSelectionPage::ShowPreview()
{
    // The file a typed path names is shown at once; it is read again, with its questions, on Next.
    const CString path = TypedPath();
    if (path.IsEmpty() || !QFileInfo(path.q()).isFile()) {
        SetDlgItemText(IDC_IMPORT_CONTENT, L"");
        return;
    }
    CString message;
    {
        CWaitCursor wait;
        m_wizard->ReadFile(path, &message);
    }
    SetDlgItemText(IDC_IMPORT_CONTENT, m_wizard->Reader().RawText().GetString());
}

void CImpPhonebookFileSelectionPage::Browse()
{
    CString folder;
    const CString start = TypedPath();
    if (start.IsEmpty())
        GetDocumentsFolder(&folder);
    const CString filter = LoadText(IDS_CSV_FILE_FILTER);
    CFileDialogEx dialog(TRUE, L"csv", start.GetString(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                         filter.GetString(), this, folder.IsEmpty() ? nullptr : folder.GetString());
    if (dialog.DoModal() != IDOK)
        return;
    TakeFile(dialog.GetPathName());
}

void CImpPhonebookFileSelectionPage::TakeFile(const CString& path)
{
    m_wizard->m_path = path;
    m_wizard->m_fileAccepted = FALSE;
    SetDlgItemText(IDC_IMPORT_PATH, path.GetString());
    SetDlgItemText(IDC_IMPORT_CONTENT, LoadText(IDS_PHONEBOOK_FILE_READING).GetString());
    CString message;
    int result = 0;
    {
        CWaitCursor wait;
        result = m_wizard->ReadFile(path, &message);
    }
    SetDlgItemText(IDC_IMPORT_CONTENT, m_wizard->Reader().RawText().GetString());
    CString title;
    GetWindowText(title);
    if (result == CPhonebookCsvReader::ReadOk)
        m_wizard->m_fileAccepted = TRUE;
    else if (result == CPhonebookCsvReader::ReadCut)
        m_wizard->m_fileAccepted =
            MessageBox(message.GetString(), title.GetString(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    else if (!message.IsEmpty())
        // A line that cannot be read is a fault of the file the administrator should mend.
        MessageBox(message.GetString(), title.GetString(),
                   MB_OK | (result == CPhonebookCsvReader::ReadUnparsable ? MB_ICONWARNING : MB_ICONINFORMATION));
    if (m_wizard->m_fileAccepted)
        m_wizard->m_listChanged = TRUE;
    UpdateButtons();
}
