/*
 * Lets the user choose the export file and guards an existing one against being replaced unasked.
 * The controls are bound to the wizard's m_choices, and UpdateData moves values between the two.
 * Browse and OnWizardNext both record an accepted path in m_confirmedPath, so the same path is not
 * asked about twice.
 */
#include "directory/expphonebookfileselectionpage.h"

#include "console/controls/filedialogex.h"
#include "console/util/stringhelpers.h"
#include "directory/directoryids.h"
#include "platform/mfc/ui/propertysheet.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>

CExpPhonebookFileSelectionPage::CExpPhonebookFileSelectionPage(CExportPhonebookWizard* wizard)
    : CBasePropertyPage(IDD_EXPORT_PHONEBOOK_FILE), m_wizard(wizard)
{
    Construct(IDD_EXPORT_PHONEBOOK_FILE, 0, IDS_EXPORT_FILE_TITLE, IDS_EXPORT_FILE_SUBTITLE);
    m_table.Text(IDC_EXPORT_PATH, &PhonebookExportChoices::Path, "Path")
        .Check(IDC_EXPORT_NEW_FILE, &PhonebookExportChoices::NewFile, "NewFile")
        .Check(IDC_EXPORT_HEADER, &PhonebookExportChoices::Header, "Header");
    BindFields(&m_table, &m_wizard->m_choices);
    m_wizard->m_choices.Path = DefaultPath();
}

CString CExpPhonebookFileSelectionPage::DefaultPath()
{
    CString folder;
    GetDocumentsFolder(&folder);
    CString name;
    // Short dates contain slashes in many locales, which a file name cannot hold. The extension is
    // added only after the name has been cleaned.
    MakeValidFileName(&name, LoadText(IDS_PHONEBOOK_DEFAULT_FILE) + CString(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)),
                      TRUE, L'.');
    return CString(QDir(folder.q()).filePath(name.q() + QStringLiteral(".csv")));
}

BOOL CExpPhonebookFileSelectionPage::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    // The path is read-only so that it changes through the save dialog, not by typing.
    if (CWnd* path = GetDlgItem(IDC_EXPORT_PATH))
        path->SendMessage(EM_SETREADONLY, TRUE);
    return result;
}

BOOL CExpPhonebookFileSelectionPage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return active;
}

BOOL CExpPhonebookFileSelectionPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_EXPORT_BROWSE && HIWORD(wParam) == BN_CLICKED) {
        Browse();
        return TRUE;
    }
    return CBasePropertyPage::OnCommand(wParam, lParam);
}

void CExpPhonebookFileSelectionPage::Browse()
{
    // Fetches the check marks first; otherwise the UpdateData(FALSE) below would overwrite them
    // with older values.
    UpdateData(TRUE);
    const CString filter = LoadText(IDS_CSV_FILE_FILTER);
    // The save dialog asks before it lets an existing file be chosen.
    CFileDialogEx dialog(FALSE, L"csv", m_wizard->m_choices.Path.GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         filter.GetString(), this);
    if (dialog.DoModal() != IDOK)
        return;
    m_wizard->m_choices.Path = dialog.GetPathName();
    m_wizard->m_confirmedPath = m_wizard->m_choices.Path;
    UpdateData(FALSE);
}

LRESULT CExpPhonebookFileSelectionPage::OnWizardNext()
{
    // An answer of -1 keeps the wizard on this page.
    if (!UpdateData(TRUE))
        return -1;
    const PhonebookExportChoices& c = m_wizard->m_choices;
    // Appending needs no question, nor does a path already confirmed. The default path was not
    // confirmed by anyone, so if that file exists the question comes here.
    if (c.NewFile && c.Path != m_wizard->m_confirmedPath && QFile::exists(c.Path.q())) {
        CString question, title;
        question.FormatMessage(IDS_PHONEBOOK_FILE_EXISTS, c.Path.GetString());
        GetWindowText(title);
        if (MessageBox(question.GetString(), title.GetString(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
            return -1;
        m_wizard->m_confirmedPath = c.Path;
    }
    return CBasePropertyPage::OnWizardNext();
}
