/*
 * Edits where call records are written and how far the numbers in them are hidden. LoadMembers
 * splits the stored path, byte limit and hidden-digit value into members for the controls, and
 * StoreMembers joins them again. A saving exchange in file mode checks path and size, and the
 * outcome of CheckCDRFolder, kept in m_bFolderValid, decides whether a changed path is written.
 * The mode buttons steer which controls are enabled. The connection text goes one way: a typed one
 * can replace the stored one, which is not shown.
 */
#include "server/pbxservercdrdialog.h"

#include "console/msgbox.h"
#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/edit.h"
#include "server/cdrpath.h"
#include "server/serverids.h"
#define IDS_APP_TITLE IDS_STORE_APP_TITLE
#include "store/accesscds.h"
#undef IDS_APP_TITLE

#include <QApplication>

namespace {
constexpr int kFolderChars = 512;
} // namespace

BEGIN_MESSAGE_MAP(CPBXServerCDRDialog, CServerSettingsPage)
ON_BN_CLICKED(IDC_CDR_MODE_NONE, &CPBXServerCDRDialog::OnModeClicked)
ON_BN_CLICKED(IDC_CDR_MODE_FILE, &CPBXServerCDRDialog::OnModeClicked)
ON_BN_CLICKED(IDC_CDR_MODE_DATABASE, &CPBXServerCDRDialog::OnModeClicked)
ON_BN_CLICKED(IDC_CDR_HIDE_NONE, &CPBXServerCDRDialog::OnModeClicked)
ON_BN_CLICKED(IDC_CDR_HIDE_COUNT, &CPBXServerCDRDialog::OnModeClicked)
ON_BN_CLICKED(IDC_CDR_HIDE_THIRD, &CPBXServerCDRDialog::OnModeClicked)
ON_BN_CLICKED(IDC_CDR_LIMIT, &CPBXServerCDRDialog::OnModeClicked)
ON_BN_CLICKED(IDC_CDR_TEST, &CPBXServerCDRDialog::OnTest)
END_MESSAGE_MAP()

CPBXServerCDRDialog::CPBXServerCDRDialog() : CServerSettingsPage(IDD_SERVER_CDR)
{
    using R = ServerSettingsRecord;
    // The carried fields have no control of their own in the table; LoadMembers and StoreMembers
    // translate them to and from the page's members.
    m_table.Spin(IDC_CDR_SPIN, kMinKB, kMaxKB, kStepKB)
        .Radio(IDC_CDR_MODE_NONE, &R::LogCDRMode, "LogCDRMode")
        .Carried(&R::CDRFileFolder, "CDRFileFolder")
        .Carried(&R::MaxCDRFileSize, "MaxCDRFileSize")
        .Carried(&R::HiddenCDRNumberDigits, "HiddenCDRNumberDigits")
        .Secret(IDC_CDR_CONNECTION, &R::CDRDBConn, "CDRDBConn");
    DeclareDialogButtons({IDC_CDR_TEST});
}

void CPBXServerCDRDialog::LoadMembers()
{
    const ServerSettingsRecord& r = m_values;
    // The record counts bytes and the page KB, so 5120000 >> 10 is shown as 5000. Zero means no
    // limit, and 5000 is then just the number put into the size field.
    m_bSizeLimit = r.MaxCDRFileSize != 0 ? TRUE : FALSE;
    // The stored limit is shown as it is, also outside the range the page offers.
    m_nMaxKB = !m_bSizeLimit ? 5000 : (r.MaxCDRFileSize >> 10);
    const CString defaultName = LoadText(IDS_CDR_DEFAULT_FILE);
    if (r.CDRFileFolder.IsEmpty()) {
        GetDocumentsFolder(&m_strFolder);
        m_strFileName = defaultName;
    } else {
        const CDRPathParts parts = SplitCDRPath(r.CDRFileFolder);
        m_strFolder = parts.folder;
        m_strFileName = parts.fileName.IsEmpty() ? defaultName : parts.fileName;
    }
    m_strShownFolder = m_strFolder;
    m_strShownFileName = m_strFileName;
    m_bFolderValid = TRUE;
    m_strConnection.Empty();
    // The store never hands a stored connection text back, only that there is one.
    m_connectionStored = !r.CDRDBConn.IsEmpty() || (m_access && m_access->IsCDRDBConnSet());
    // One number holds both the kind and the count: 0 hides nothing, 128 is the marker for
    // HideThird, and another value such as 3 is itself the count.
    if (r.HiddenCDRNumberDigits == 0) m_nHidden = HideNone;
    else if (r.HiddenCDRNumberDigits == kHiddenThirdMarker) m_nHidden = HideThird;
    else m_nHidden = HideCount;
    m_nHiddenCount = m_nHidden == HideCount ? static_cast<UINT>(r.HiddenCDRNumberDigits) : 0;
}

// Writes the members back into the record without disturbing what was not edited. For example, a
// limit of 1500000 bytes is shown as 1464 KB; writing 1464 << 10 back would turn it into 1499136,
// so the stored bytes are kept while the shown number is unchanged and the limit stays on.
void CPBXServerCDRDialog::StoreMembers()
{
    ServerSettingsRecord& r = m_values;
    // Only a typed connection text replaces the stored one.
    if (r.LogCDRMode == ModeDatabase && !m_strConnection.IsEmpty()) r.CDRDBConn = m_strConnection;
    // The held limit, as it is shown, stays as it is (also outside the range, or not whole KB).
    if (!m_bSizeLimit || r.MaxCDRFileSize <= 0 || m_nMaxKB != (r.MaxCDRFileSize >> 10))
        r.MaxCDRFileSize = m_bSizeLimit ? (m_nMaxKB << 10) : 0;
    if (m_bFolderValid && (m_strFolder != m_strShownFolder || m_strFileName != m_strShownFileName))
        r.CDRFileFolder = JoinCDRPath(m_strFolder, m_strFileName);
    r.HiddenCDRNumberDigits = m_nHidden == HideNone ? 0 : m_nHidden == HideThird ? kHiddenThirdMarker : static_cast<int>(m_nHiddenCount);
}

BOOL CPBXServerCDRDialog::OnInitDialog()
{
    const BOOL result = CServerSettingsPage::OnInitDialog();
    // This follows the base call because the exchange run there writes the still empty connection
    // text into the same edit.
    ShowSecretPlaceholder(this, IDC_CDR_CONNECTION, m_connectionStored);
    // The folder is typed: it names a place on the server's machine.
    if (CWnd* browse = GetDlgItem(IDC_CDR_BROWSE)) {
        browse->ShowWindow(SW_HIDE);
        browse->EnableWindow(FALSE);
    }
    UpdateControlStates();
    return result;
}

void CPBXServerCDRDialog::DoDataExchange(CDataExchange* pDX)
{
    CServerSettingsPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CDR_FOLDER, m_strFolder);
    DDV_MaxChars(pDX, m_strFolder, kFolderChars);
    DDX_Check(pDX, IDC_CDR_LIMIT, m_bSizeLimit);
    DDX_Text(pDX, IDC_CDR_FILE_NAME, m_strFileName);
    DDX_Radio(pDX, IDC_CDR_HIDE_NONE, m_nHidden);
    DDX_Text(pDX, IDC_CDR_HIDDEN_COUNT, m_nHiddenCount);
    DDX_Text(pDX, IDC_CDR_CONNECTION, m_strConnection);
    // The size passes through a local variable so that the typed number can be compared with
    // m_nMaxKB before it replaces it.
    int kb = m_nMaxKB;
    CBindingTable::ShowWhole(pDX, IDC_CDR_SIZE, [&] { DDX_Text(pDX, IDC_CDR_SIZE, kb); });
    // In the other modes a save ends here, so neither path nor size is judged and m_nMaxKB keeps
    // its earlier value.
    if (!pDX->m_bSaveAndValidate || m_values.LogCDRMode != ModeFile) return;
    // The server is asked about the path only when the administrator chose it: a file mode or a
    // path it already holds is not refused again.
    const bool pathChosen = m_loaded.LogCDRMode != ModeFile || m_strFolder != m_strShownFolder || m_strFileName != m_strShownFileName;
    if (pathChosen && !CheckCDRFolder(m_strFolder)) {
        pDX->PrepareEditCtrl(IDC_CDR_FOLDER);
        pDX->Fail();
    }
    if (m_bSizeLimit) {
        // A loaded limit of 50000 KB lies above the maximum of 32000 but passes while it is
        // unchanged. A newly typed 50000, or 50, is refused.
        if (kb != m_nMaxKB && (kb < kMinKB || kb > kMaxKB)) {
            CString text;
            text.FormatMessage(LoadText(IDS_CDR_SIZE_RANGE).GetString(), kMinKB, kMaxKB);
            Refuse(pDX, IDC_CDR_SIZE, IDS_CDR_CAPTION, text, true);
        }
        m_nMaxKB = kb;
    }
}

BOOL CPBXServerCDRDialog::CheckCDRFolder(const CString& folder)
{
    // An empty folder fails without a question to the server; the bare file name then serves only
    // as the path in the error message.
    const CString path = folder.IsEmpty() ? m_strFileName : JoinCDRPath(folder, m_strFileName);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BOOL ok = !folder.IsEmpty() && m_access && m_access->CheckCDRFilePath(path.GetString());
    // The normal cursor is restored before a message box can open.
    QApplication::restoreOverrideCursor();
    // A server whose disk this computer cannot see: the folder is taken unchecked, said once.
    if (!ok && !folder.IsEmpty() && m_access && m_access->GetLastErrorCode() == ACCESS_ERROR_NOT_CHECKABLE) {
        // The path last accepted unchecked is remembered, so the same path, in whatever letter
        // case, passes again without a message. A different path is announced anew.
        if (m_strUncheckedSaid.CompareNoCase(path) != 0)
            CMsgBox(GetSafeHwnd()).ShowInfoIdText(IDS_CDR_CAPTION, m_access->GetLastErrorText());
        m_strUncheckedSaid = path;
        ok = TRUE;
    }
    if (ok) {
        m_strFolder = folder;
        m_bFolderValid = TRUE;
        return TRUE;
    }
    CString text;
    text.FormatMessage(LoadText(IDS_CDR_FOLDER_INVALID).GetString(), path);
    CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_CDR_CAPTION, text);
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_CDR_FOLDER))) {
        edit->SetFocus();
        edit->SetSel(0, -1);
    }
    // While this flag is clear, StoreMembers leaves the stored path alone; a later check that
    // passes sets it again.
    m_bFolderValid = FALSE;
    return FALSE;
}

void CPBXServerCDRDialog::UpdateControlStates()
{
    // The subtraction yields the mode only if the three buttons have consecutive ids in the order
    // of Mode. With none checked, GetCheckedRadioButton gives 0, the result matches no mode and
    // the controls below are all disabled.
    const int mode = GetCheckedRadioButton(IDC_CDR_MODE_NONE, IDC_CDR_MODE_DATABASE) - IDC_CDR_MODE_NONE;
    const bool file = mode == ModeFile;
    const bool database = mode == ModeDatabase;
    const bool hiding = mode == ModeFile || mode == ModeDatabase;
    const bool limit = IsDlgButtonChecked(IDC_CDR_LIMIT) == BST_CHECKED;
    const bool count = IsDlgButtonChecked(IDC_CDR_HIDE_COUNT) == BST_CHECKED;
    for (int id : {IDC_CDR_FILE_NAME, IDC_CDR_FOLDER, IDC_CDR_LIMIT}) EnableControl(id, file);
    EnableControl(IDC_CDR_SIZE, file && limit);
    EnableControl(IDC_CDR_CONNECTION, database);
    EnableControl(IDC_CDR_TEST, database);
    for (int id : {IDC_CDR_HIDE_NONE, IDC_CDR_HIDE_COUNT, IDC_CDR_HIDE_THIRD}) EnableControl(id, hiding);
    EnableControl(IDC_CDR_HIDDEN_COUNT, hiding && count);
}

void CPBXServerCDRDialog::OnModeClicked()
{
    UpdateControlStates();
}

void CPBXServerCDRDialog::OnTest()
{
    if (!m_access) return;
    CString connection;
    // The text is read straight from the edit, so the test runs without the checks of a full
    // exchange and leaves the page's members as they are.
    GetDlgItemText(IDC_CDR_CONNECTION, connection);
    // With only the stored text behind the placeholder, the test asks for one and keeps nothing.
    if (connection.IsEmpty() && !AskSecret(this, IDS_SERVER_PAGE_CAPTION, IDS_CDR_CONNECTION_PROMPT, &connection))
        return;
    CString result;
    const CMsgBox box(GetSafeHwnd());
    if (m_access->TestCDRDBConnection(&connection, &result)) {
        box.ShowInfoIdText(IDS_SERVER_PAGE_CAPTION, LoadText(IDS_CDR_CONNECTION_OK));
        return;
    }
    CString text;
    text.FormatMessage(LoadText(IDS_CDR_CONNECTION_FAILED).GetString(), result);
    box.ShowInfoIdText(IDS_SERVER_PAGE_CAPTION, text);
}

void CPBXServerCDRDialog::OnSheetSaved()
{
    CServerSettingsPage::OnSheetSaved();
    // The typed text and the stored flag are passed by address, which lets the helper change both
    // after the save.
    TakeSecretStored(&ServerSettingsRecord::CDRDBConn, IDC_CDR_CONNECTION, &m_strConnection, &m_connectionStored);
}
