/*
 * Edits whether calls are recorded and where the recordings go. LoadUserData fills the members
 * from the user's client configuration, data exchange moves them to and from the controls, and
 * SaveUserData writes back what differs. UpdateControls derives the enabled state from the
 * members, so handlers read the controls first and call it afterwards. When the page is not
 * editable, the folder can still be changed if recording is on and item 64 is off; UpdateControls,
 * OnKillActive and SaveUserData each apply that condition.
 */
#include "clientcfg/pages/recordcallsproperties.h"

#include "clientcfg/pages/clientpageids.h"
#include "console/controls/folderbrowser.h"
#include "platform/mfc/ui/dataexchange.h"
#include "users/userdata.h"
#include "console/consoleids.h"
#include "users/userids.h"

#include <QRegularExpression>

BEGIN_MESSAGE_MAP(CRecordCallsProperties, CUserPropertyPage)
ON_BN_CLICKED(IDC_RECORD_ALLOWED, &CRecordCallsProperties::OnRecordingClicked)
ON_BN_CLICKED(IDC_RECORD_FOLDER_DEFAULT, &CRecordCallsProperties::OnFolderMode)
ON_BN_CLICKED(IDC_RECORD_FOLDER_OWN, &CRecordCallsProperties::OnFolderMode)
ON_BN_CLICKED(IDC_RECORD_BROWSE, &CRecordCallsProperties::OnBrowse)
END_MESSAGE_MAP()

namespace {
constexpr int kRecordControls[] = {IDC_RECORD_ALLOWED, IDC_RECORD_ITEM64, IDC_RECORD_FOLDER,
                                   IDC_RECORD_BROWSE, IDC_RECORD_FOLDER_DEFAULT, IDC_RECORD_FOLDER_OWN};
} // namespace

CRecordCallsProperties::CRecordCallsProperties() : CUserPropertyPage(IDD_RECORD_CALLS)
{
    DeclareDialogButtons({IDC_RECORD_BROWSE});
}

BOOL CRecordCallsProperties::IsRecordingFolderForm(const CString& folder)
{
    // The backslash after the colon is required: "C:\Calls" passes, "C:Calls" and "C:/Calls" do
    // not.
    static const QRegularExpression drive(QStringLiteral(R"(^[A-Za-z]:\\)"));
    // Server and share must both be present, so "\\server\share" passes and "\\server" does not.
    static const QRegularExpression unc(QStringLiteral(R"(^\\\\[^\\/]+\\[^\\/]+)"));
    const QString f = folder.q();
    // Blanks at either end are refused rather than trimmed, since the text is stored as typed.
    if (f.trimmed() != f || f.isEmpty()) return FALSE;
    return drive.match(f).hasMatch() || unc.match(f).hasMatch() || f.startsWith(u'/');
}

BOOL CRecordCallsProperties::SetData(CUserData* user, CAccessServer* access)
{
    m_pAccess = access;
    return LoadUserData(user);
}

BOOL CRecordCallsProperties::SaveToUserData(CUserData* user)
{
    if (user != m_pUser) m_pUser = user;
    return SaveUserData();
}

BOOL CRecordCallsProperties::LoadUserData(CUserData* user)
{
    m_pUser = user;
    if (!user) {
        m_bAllowed = m_bItem64 = m_bItem57 = FALSE;
        m_strFolder.Empty();
        return FALSE;
    }
    const CClientConfig& c = user->ClientConfig;
    m_bAllowed = c.ClientItem56 ? TRUE : FALSE;
    m_bItem64 = c.ClientItem64 ? TRUE : FALSE;
    m_bItem57 = c.ClientItem57 ? TRUE : FALSE;
    m_strFolder = c.ClientItem60.Get();
    // The folder mode is not stored: an empty folder means the default (0), any other text the
    // user's own folder (1).
    m_nFolderMode = m_strFolder.IsEmpty() ? 0 : 1;
    return TRUE;
}

BOOL CRecordCallsProperties::SaveUserData()
{
    if (!m_pUser) return FALSE;
    CClientConfig& c = m_pUser->ClientConfig;
    // Each item is written only when it differs from what the record holds (a stored 5 shows as
    // ticked and stays). Item 57 follows the recording box whenever the page hands over an edit
    // (on a page that is not editable it is switched on), so a page left as shown writes nothing.
    const bool allowedChanged = (m_bAllowed != FALSE) != (c.ClientItem56 != 0);
    const bool item64Changed = (m_bItem64 != FALSE) != (c.ClientItem64 != 0);
    const bool folderChanged = m_strFolder != c.ClientItem60.Get();
    const auto follow57 = [&c](BOOL on) {
        if ((c.ClientItem57 != 0) != (on != FALSE)) c.ClientItem57 = on;
    };
    if (Editable()) {
        if (allowedChanged) c.ClientItem56 = m_bAllowed;
        if (item64Changed) c.ClientItem64 = m_bItem64;
        if (folderChanged) c.ClientItem60.Set(m_strFolder);
        if (allowedChanged || item64Changed || folderChanged) follow57(m_bAllowed);
    } else if (folderChanged && c.ClientItem64 == 0 && c.ClientItem56) {
        c.ClientItem60.Set(m_strFolder);
        follow57(TRUE);
    }
    return TRUE;
}

void CRecordCallsProperties::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_RECORD_ALLOWED, m_bAllowed);
    DDX_Check(pDX, IDC_RECORD_ITEM64, m_bItem64);
    DDX_Text(pDX, IDC_RECORD_FOLDER, m_strFolder);
    // MFC ties a DDV check to the control exchanged just before it, so this line must directly
    // follow the folder's DDX_Text.
    DDV_MaxChars(pDX, m_strFolder, kRecordFolderMax);
    // DDX_Radio takes the first button of the group and yields the position: 0 for the default
    // folder, 1 for the user's own.
    DDX_Radio(pDX, IDC_RECORD_FOLDER_DEFAULT, m_nFolderMode);
}

void CRecordCallsProperties::UpdateControls()
{
    if (!m_pUser) {
        for (int id : kRecordControls) EnableControl(id, FALSE);
        return;
    }
    if (Editable()) {
        // Item 64 cannot stay on without recording. This changes the member alone, so
        // OnRecordingClicked calls UpdateData(FALSE) afterwards to clear the box on screen.
        if (!m_bAllowed) m_bItem64 = FALSE;
        EnableControl(IDC_RECORD_ALLOWED, TRUE);
        EnableControl(IDC_RECORD_ITEM64, m_bAllowed);
        EnableControl(IDC_RECORD_FOLDER_DEFAULT, TRUE);
        EnableControl(IDC_RECORD_FOLDER_OWN, TRUE);
        EnableControl(IDC_RECORD_BROWSE, TRUE);
        EnableControl(IDC_RECORD_FOLDER, m_nFolderMode == 1);
        return;
    }
    const BOOL folderOpen = !m_bItem64 && m_bAllowed;
    EnableControl(IDC_RECORD_ALLOWED, FALSE);
    EnableControl(IDC_RECORD_ITEM64, FALSE);
    for (int id : {IDC_RECORD_FOLDER_DEFAULT, IDC_RECORD_FOLDER_OWN, IDC_RECORD_BROWSE}) EnableControl(id, folderOpen);
    EnableControl(IDC_RECORD_FOLDER, folderOpen && m_nFolderMode == 1);
}

BOOL CRecordCallsProperties::OnInitDialog()
{
    CUserPropertyPage::OnInitDialog();
    UpdateControls();
    UpdateData(FALSE);
    return TRUE;
}

BOOL CRecordCallsProperties::OnSetActive()
{
    if (!CUserPropertyPage::OnSetActive()) return FALSE;
    // On the first activation OnInitDialog has just filled the controls; later ones show the
    // members again.
    if (!m_bFirstActivation) UpdateData(FALSE);
    m_bFirstActivation = FALSE;
    UpdateControls();
    return TRUE;
}

void CRecordCallsProperties::OnRecordingClicked()
{
    if (!Editable()) return;
    UpdateData(TRUE);
    UpdateControls();
    UpdateData(FALSE);
}

void CRecordCallsProperties::OnFolderMode()
{
    UpdateData(TRUE);
    UpdateControls();
}

void CRecordCallsProperties::OnBrowse()
{
    // Takes over what is typed but not yet read, so that the dialog starts at that folder and the
    // UpdateData(FALSE) below does not undo other edits.
    UpdateData(TRUE);
    CString title, chosen;
    title.LoadString(IDS_RECORD_FOLDER_TITLE);
    BrowseForFolder(&chosen, GetSafeHwnd(), CSIDL_DESKTOP, title.GetString(), m_strFolder.GetString(), BIF_RETURNONLYFSDIRS);
    // An empty answer means no folder was chosen; the mode and the old folder stay.
    if (chosen.IsEmpty()) return;
    m_nFolderMode = 1;
    m_strFolder = chosen;
    UpdateData(FALSE);
    UpdateControls();
    SetModified(TRUE);
}

BOOL CRecordCallsProperties::OnKillActive()
{
    // The base call comes first, as MFC's version reads the controls into the members checked
    // below.
    if (!CUserPropertyPage::OnKillActive()) return FALSE;
    if (!m_pUser || (!Editable() && (!m_bAllowed || m_bItem64))) return TRUE;
    if (m_nFolderMode == 0) {
        // Choosing the default drops a folder typed earlier. Empty is also the form in which the
        // default is stored, so the next load shows mode 0 again.
        m_strFolder.Empty();
        UpdateData(FALSE);
        return TRUE;
    }
    // The folder belongs to the computer of the user's client: it is neither looked up nor made
    // here, only its form is checked.
    if (m_strFolder.IsEmpty() || !IsRecordingFolderForm(m_strFolder)) {
        SheetBox().ShowError(IDS_APP_TITLE, m_strFolder.IsEmpty() ? IDS_RECORD_FOLDER_TITLE : IDS_RECORD_FOLDER_FORM);
        FocusControl(IDC_RECORD_FOLDER);
        // FALSE keeps the page active, with the focus on the field to correct.
        return FALSE;
    }
    return TRUE;
}
