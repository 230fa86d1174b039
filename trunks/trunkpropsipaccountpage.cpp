/*
 * Edits the SIP user ID, user name and password of a trunk and its authentication mode. The three
 * texts go through the field table, while the mode travels in m_values and is translated to and
 * from a list entry in DoDataExchange. Loading blanks the password; a cue banner based on
 * m_passwordSet tells its state instead and is renewed after a save.
 */
#include "trunks/trunkpropsipaccountpage.h"

#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/edit.h"
#include "store/accesscds.h"
#include "trunks/trunkids.h"

namespace {
// Entries of the list: the server's setting, no authentication, authentication.
constexpr int kIndexServer = 0, kIndexNone = 1, kIndexOn = 2;
// The stored numbers differ from the list positions: the server's setting is entry 0 but mode 2,
// so an index must not be stored directly.
constexpr int kModeNone = 0, kModeOn = 1, kModeServer = 2;
} // namespace

CTrunkPropSIPAccountPage::CTrunkPropSIPAccountPage() : CRecordPage<TrunkRecord>(IDD_TRUNK_SIP_ACCOUNT)
{
    m_table.Text(IDC_SIPACCOUNT_USER_ID, &TrunkRecord::SIPUserID, "SIPUserID")
        .Text(IDC_SIPACCOUNT_USER_NAME, &TrunkRecord::SIPUserName, "SIPUserName")
        .Text(IDC_SIPACCOUNT_PASSWORD, &TrunkRecord::SIPPassword, "SIPPassword")
        .Carried(&TrunkRecord::SIPAuthMode, "SIPAuthMode");
}

// An unknown mode, such as 5, also falls to the server entry.
int CTrunkPropSIPAccountPage::AuthIndexOfMode(int mode)
{
    return mode == kModeNone ? kIndexNone : mode == kModeOn ? kIndexOn : kIndexServer;
}

// No selection (-1) gives the server mode, 2.
int CTrunkPropSIPAccountPage::AuthModeOfIndex(int index)
{
    return index == kIndexNone ? kModeNone : index == kIndexOn ? kModeOn : kModeServer;
}

void CTrunkPropSIPAccountPage::LoadFromRecord(const TrunkRecord& record, CAccessCDS* access)
{
    m_access = access;
    m_passwordSet = record.SIPPasswordSet;
    TrunkRecord shown = record;
    // Blanked in the copy, so the edit starts empty and later holds only what is typed.
    shown.SIPPassword.Empty();
    Load(shown);
}

BOOL CTrunkPropSIPAccountPage::OnInitDialog()
{
    CComboBox list;
    // The list is filled before the base call, whose data exchange selects an entry by index and
    // needs the entries to exist.
    if (list.Attach(GetDlgItemWidget(IDC_SIPACCOUNT_AUTH))) {
        list.ResetContent();
        // The order has to match the kIndex constants.
        for (UINT text : {IDS_AUTH_SERVER, IDS_AUTH_NONE, IDS_AUTH_ON})
            list.AddString(LoadText(text).GetString());
        list.SetCurSel(0);
        list.Detach();
    }
    const BOOL result = CRecordPage<TrunkRecord>::OnInitDialog();
    if (auto* password = static_cast<CEdit*>(GetDlgItem(IDC_SIPACCOUNT_PASSWORD)); password && m_access)
        password->SetCueBanner(m_access->SecretStateText(m_passwordSet).GetString());
    EnableAccount();
    return result;
}

void CTrunkPropSIPAccountPage::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<TrunkRecord>::DoDataExchange(pDX);
    int index = AuthIndexOfMode(m_values.SIPAuthMode);
    DDX_CBIndex(pDX, IDC_SIPACCOUNT_AUTH, index);
    // Converted back only when saving: after a mere display, an unknown mode is still unchanged in
    // m_values.
    if (pDX->m_bSaveAndValidate)
        m_values.SIPAuthMode = AuthModeOfIndex(index);
}

// Asks the control itself, because m_values gets a new choice only at the next saving exchange.
// Without authentication the name and password are disabled; the user ID stays open.
void CTrunkPropSIPAccountPage::EnableAccount()
{
    CComboBox list;
    int index = kIndexServer;
    if (list.Attach(GetDlgItemWidget(IDC_SIPACCOUNT_AUTH))) {
        index = list.GetCurSel();
        list.Detach();
    }
    for (int id : {IDC_SIPACCOUNT_USER_NAME, IDC_SIPACCOUNT_PASSWORD})
        if (CWnd* edit = GetDlgItem(id))
            edit->EnableWindow(index != kIndexNone);
}

BOOL CTrunkPropSIPAccountPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CRecordPage<TrunkRecord>::OnCommand(wParam, lParam);
    if (HIWORD(wParam) == CBN_SELCHANGE && LOWORD(wParam) == IDC_SIPACCOUNT_AUTH)
        EnableAccount();
    return handled;
}

void CTrunkPropSIPAccountPage::OnSheetSaved()
{
    CRecordPage<TrunkRecord>::OnSheetSaved();
    // A save that handed over no password leaves the flag as it was.
    if (ForgetHandedSecret(&TrunkRecord::SIPPassword, IDC_SIPACCOUNT_PASSWORD))
        m_passwordSet = TRUE;
    if (auto* password = static_cast<CEdit*>(GetDlgItem(IDC_SIPACCOUNT_PASSWORD)); password && m_access)
        password->SetCueBanner(m_access->SecretStateText(m_passwordSet).GetString());
}
