/*
 * Edits the type and the remote servers of a link trunk, tests the remote address and opens the
 * presence dialog. The selected type decides which fields can be used. Saving runs the field
 * exchange first, then the rules that need no address check, and asks the access object about the
 * address only if the server was changed. The Test button asks the same question at any time but
 * reports the answer in full. Presence settings go into the caller's record, which the page keeps
 * by pointer.
 */
#include "trunks/trunkproplinkpage.h"

#include "console/msgbox.h"
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"
#include "store/pagefields.h"
#include "trunks/presencedlg.h"
#include "trunks/trunkids.h"

#include <QWidget>

namespace {
// Link type and combo box index are the same number, so the first entry has to be the link to a
// remote server.
constexpr int kLinkToRemote = 0;
constexpr int kStatusPoints = 8;
// CheckLinkAddress can also return other values; AnswerOf turns those into a question with the
// message id that came back.
enum AddressResult { kUnchecked = 0, kReachable = 1, kInvalid = 2 };
} // namespace

CTrunkPropLinkPage::CTrunkPropLinkPage() : CRecordPage<TrunkRecord>(IDD_TRUNK_LINK)
{
    m_table.ComboIndex(IDC_LINK_TYPE, &TrunkRecord::LinkType, "LinkType")
        .Text(IDC_LINK_REMOTE, &TrunkRecord::RemoteServer, "RemoteServer", kRemoteServerMax)
        .Text(IDC_LINK_STANDBY, &TrunkRecord::RemoteStandbyServer, "RemoteStandbyServer", kRemoteServerMax);
    DeclareDialogButtons({IDC_LINK_TEST, IDC_LINK_PRESENCE});
}

void CTrunkPropLinkPage::LoadFromRecord(TrunkRecord* record, CAccessCDS* access)
{
    m_record = record;
    m_access = access;
    if (!record)
        return;
    // Kept apart from m_values, which takes the edited type, so that saving can tell whether the
    // type changed.
    m_loadedLinkType = record->LinkType;
    Load(*record);
}

BOOL CTrunkPropLinkPage::OnInitDialog()
{
    // The entries must exist before the base class shows the record, because the type is selected
    // by its index.
    CComboBox types;
    if (types.Attach(GetDlgItemWidget(IDC_LINK_TYPE))) {
        types.ResetContent();
        // The words the change log reads a link's type as.
        for (const QString& text : CPageFields::Choices("ports", "LinkType"))
            types.AddString(CString(text).GetString());
        types.Detach();
    }
    const BOOL result = CRecordPage<TrunkRecord>::OnInitDialog();
    if (QWidget* status = GetDlgItemWidget(IDC_LINK_STATUS)) {
        QFont font = status->font();
        font.setPointSize(kStatusPoints);
        font.setBold(true);
        status->setFont(font);
        status->hide();
    }
    if (m_access && m_access->IsServerTypeOne()) {
        // EnableControls reads this flag, so the hidden standby field also stays disabled when the
        // type changes.
        m_standbyShown = FALSE;
        for (int id : {IDC_LINK_STANDBY, IDC_LINK_STANDBY_LABEL})
            if (CWnd* control = GetDlgItem(id))
                control->ShowWindow(SW_HIDE);
    }
    // Runs after the base class has selected the type, since the enabled state is taken from the
    // combo box.
    EnableControls();
    return result;
}

int CTrunkPropLinkPage::SelectedType() const
{
    CComboBox types;
    // Stays -1 without a control or a selection, which EnableControls treats as no remote link.
    int index = -1;
    if (types.Attach(GetDlgItemWidget(IDC_LINK_TYPE))) {
        index = types.GetCurSel();
        types.Detach();
    }
    return index;
}

void CTrunkPropLinkPage::EnableControls()
{
    const bool toRemote = SelectedType() == kLinkToRemote;
    for (int id : {IDC_LINK_REMOTE, IDC_LINK_TEST})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(toRemote);
    if (CWnd* standby = GetDlgItem(IDC_LINK_STANDBY))
        standby->EnableWindow(toRemote && m_standbyShown);
}

UINT CTrunkPropLinkPage::LeaveFault(int linkType, int loadedLinkType, BOOL loggedIn, const CString& remoteServer)
{
    // This rule comes first: a logged-in trunk whose type was changed to a remote link with no
    // server reports the login, not the missing name.
    if (linkType != loadedLinkType && loggedIn)
        return IDS_LINK_TYPE_LOGGED_IN;
    if (linkType == kLinkToRemote && remoteServer.IsEmpty())
        return IDS_REMOTE_SERVER_MISSING;
    return 0;
}

void CTrunkPropLinkPage::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<TrunkRecord>::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        return;
    // Only a changed type asks the store whether the trunk is logged in.
    const BOOL loggedIn = m_values.LinkType != m_loadedLinkType && m_access && m_record && m_access->IsTrunkLoggedIn(m_record->PortID);
    // The focus goes to the field that caused the refusal: the type for a logged-in trunk, the
    // remote server for a missing name.
    if (const UINT fault = LeaveFault(m_values.LinkType, m_loadedLinkType, loggedIn, m_values.RemoteServer)) {
        CMsgBox(GetSafeHwnd()).ShowInfoStr(m_psp.strTitle, LoadText(fault));
        if (fault == IDS_LINK_TYPE_LOGGED_IN)
            pDX->PrepareCtrl(IDC_LINK_TYPE);
        else
            pDX->PrepareEditCtrl(IDC_LINK_REMOTE);
        pDX->Fail();
    }
    // A changed remote server that is no host name or address at all is refused, as the wizard
    // refuses it; a doubtful or unchecked one is kept as typed.
    if (m_values.LinkType == kLinkToRemote && m_access && m_record && m_values.RemoteServer != m_record->RemoteServer) {
        int messageId = static_cast<int>(IDS_ADDRESS_UNCHECKED);
        // Only kInvalid stops the save. The message id is not used here, because a doubtful
        // address raises no question on saving.
        if (m_access->CheckLinkAddress(m_values.RemoteServer.GetString(), &messageId, m_record->PortID) == kInvalid) {
            CString text;
            text.FormatMessage(LoadText(IDS_ADDRESS_INVALID), m_values.RemoteServer.GetString());
            CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_ADDRESS_TEST, text);
            pDX->PrepareEditCtrl(IDC_LINK_REMOTE);
            pDX->Fail();
        }
    }
}

CTrunkPropLinkPage::AddressAnswer CTrunkPropLinkPage::AnswerOf(int result, int messageId)
{
    switch (result) {
    case kReachable: return {AnswerKind::Info, IDS_ADDRESS_REACHED, true};
    case kInvalid: return {AnswerKind::Error, IDS_ADDRESS_INVALID, false};
    case kUnchecked: return {AnswerKind::Error, IDS_ADDRESS_UNCHECKED, false};
    default: return {AnswerKind::Question, static_cast<UINT>(messageId), true};
    }
}

// Returns TRUE when the address may be used. With report FALSE a reachable or doubtful address is
// accepted silently, but errors are still shown. With report TRUE success is shown too, and the
// user decides about a doubtful address.
BOOL CTrunkPropLinkPage::CheckAddress(BOOL report)
{
    CString remote;
    GetDlgItemText(IDC_LINK_REMOTE, remote);
    QWidget* status = GetDlgItemWidget(IDC_LINK_STATUS);
    if (status) {
        status->show();
        // Painted at once, because the check below holds up the event loop and the text would
        // otherwise not appear in time.
        status->repaint();
    }
    // Without an access object this value stands, and the user gets the error for an unchecked
    // address.
    int result = kUnchecked;
    int messageId = static_cast<int>(IDS_ADDRESS_UNCHECKED);
    {
        // The block ends the wait cursor before a message box can open.
        CWaitCursor wait;
        if (m_access)
            result = m_access->CheckLinkAddress(remote.GetString(), &messageId, m_record ? m_record->PortID : 0);
    }
    if (status)
        status->hide();
    const AddressAnswer answer = AnswerOf(result, messageId);
    CString text;
    text.FormatMessage(LoadText(answer.textId), remote.GetString());
    const CMsgBox box(GetSafeHwnd());
    switch (answer.kind) {
    case AnswerKind::Info:
        if (report)
            box.ShowInfoStr(LoadText(IDS_ADDRESS_TEST), text);
        return TRUE;
    case AnswerKind::Error:
        box.ShowErrorIdText(IDS_ADDRESS_TEST, text);
        return FALSE;
    case AnswerKind::Question:
        return report ? box.AskYesNoIdText(IDS_ADDRESS_TEST, text, FALSE) : TRUE;
    }
    return FALSE;
}

void CTrunkPropLinkPage::OpenPresence()
{
    if (!m_record)
        return;
    CPresenceDlg dialog(m_access, m_record->PortID, m_record->PortBundleID, m_record, this);
    if (dialog.DoModal() != IDOK)
        return;
    // The dialog's settings reach the trunk record only after OK; cancelling leaves before this
    // step.
    dialog.StoreToTrunk();
    SetModified(TRUE);
}

BOOL CTrunkPropLinkPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CRecordPage<TrunkRecord>::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == BN_CLICKED && id == IDC_LINK_PRESENCE) {
        OpenPresence();
    } else if (code == BN_CLICKED && id == IDC_LINK_TEST) {
        if (!CheckAddress(TRUE))
            if (CWnd* edit = GetDlgItem(IDC_LINK_REMOTE)) {
                edit->SetFocus();
                // The range 0 to -1 selects the whole text, so typing replaces the refused
                // address.
                edit->SendMessage(EM_SETSEL, 0, -1);
            }
    } else if (code == CBN_SELCHANGE && id == IDC_LINK_TYPE) {
        EnableControls();
    } else if (code == EN_CHANGE && id == IDC_LINK_REMOTE) {
        // The text is read from the control, because m_values changes only when the page's data is
        // exchanged.
        CString remote;
        GetDlgItemText(IDC_LINK_REMOTE, remote);
        if (CWnd* test = GetDlgItem(IDC_LINK_TEST))
            test->EnableWindow(!remote.IsEmpty());
    }
    return handled;
}
