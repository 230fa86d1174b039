/*
 * Serves as the page from which a user's further sheets and the rule editor are opened. The sheets
 * work on the same CUserData as this page, and RunSheet sends their saving through m_controller.
 * The rule editor changes the stored user instead, so RunRuleEditor loads the user again
 * afterwards and copies the forwardings into the record being edited.
 */
#include "users/userpropertiesmain.h"

#include "console/sheetcontroller.h"
#include "platform/mfc/ui/propertysheet.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"
#include "users/userpropadminsheet.h"
#include "users/userpropfaxclientsheet.h"
#include "users/userpropkeylistsheet.h"
#include "users/userpropnumbersheet.h"
#include "users/userpropskintonessheet.h"
#include "users/userrights.h"
#include "users/ruledesklauncher.h"
#include "users/ruledesklock.h"
#include "console/consoleids.h"
#include "console/msgbox.h"

#include <QAbstractButton>

BEGIN_MESSAGE_MAP(CUserPropertiesMain, CBasePropertyPage)
ON_BN_CLICKED(IDC_USER_ADMIN_SHEET, &CUserPropertiesMain::OnAdminSheet)
ON_BN_CLICKED(IDC_USER_KEYS_SHEET, &CUserPropertiesMain::OnKeysSheet)
ON_BN_CLICKED(IDC_USER_SKINS_SHEET, &CUserPropertiesMain::OnSkinsSheet)
ON_BN_CLICKED(IDC_USER_FAX_CLIENT_SHEET, &CUserPropertiesMain::OnFaxClientSheet)
ON_BN_CLICKED(IDC_USER_NUMBERS_SHEET, &CUserPropertiesMain::OnNumbersSheet)
ON_BN_CLICKED(IDC_USER_REDIRECTION, &CUserPropertiesMain::OnRedirection)
ON_BN_CLICKED(IDC_USER_RULE_EDITOR, &CUserPropertiesMain::OnRuleEditor)
END_MESSAGE_MAP()

CUserPropertiesMain::CUserPropertiesMain() : CBasePropertyPage(IDD_USER_MAIN) {}

BOOL CUserPropertiesMain::SetData(CUserData* user, CAccessCDS* access, CUserFolder* folder)
{
    if (!user || !access) return FALSE;
    m_pUser = user;
    m_pAccess = access;
    m_pFolder = folder;
    return TRUE;
}

CWnd* CUserPropertiesMain::Sheet() const
{
    return GetParent();
}

BOOL CUserPropertiesMain::OnInitDialog()
{
    CBasePropertyPage::OnInitDialog();
    if (!m_pAccess) return TRUE;
    const bool mayChange = m_pAccess->HasRight(RIGHT_CHANGE_USER) != FALSE;
    // Without the right to change users, OK is greyed. The cast allows for a parent that isn't a
    // property sheet.
    if (!mayChange)
        if (auto* sheet = dynamic_cast<CPropertySheet*>(Sheet()))
            if (QAbstractButton* ok = sheet->GetButton(PSBTN_OK)) ok->setEnabled(false);
    if (m_pUser) {
        // The rule editor and the forwardings dialog change the user: not without right 1.
        if (CWnd* b = GetDlgItem(IDC_USER_REDIRECTION)) b->EnableWindow(mayChange);
        // The rule editor also needs call routing to be enabled for this user.
        if (CWnd* b = GetDlgItem(IDC_USER_RULE_EDITOR))
            b->EnableWindow(mayChange && IsCallRoutingEnabled(m_pAccess, m_pUser->UserID));
    }
    if (CWnd* b = GetDlgItem(IDC_USER_FAX_CLIENT_SHEET)) b->EnableWindow(m_pAccess->IsFaxSetupDone());
    return TRUE;
}

// Shared by all buttons that open a sheet. The save callback and the opener must be set before
// DoModal, which returns only when the sheet is closed. Without a controller the callback reports
// success.
void CUserPropertiesMain::RunSheet(CUserPropSheet& sheet)
{
    // The modal sheet edits the console sheet's record: its Apply and OK save the record at once,
    // through the console sheet (with what its other pages hold), as every Apply does.
    sheet.SetSave([this](UserSheetData&, SheetMessage*) { return !m_controller || m_controller->Apply(); });
    sheet.SetOpener(m_controller);
    sheet.DoModal();
}

void CUserPropertiesMain::OnAdminSheet()
{
    CUserPropAdminSheet sheet(IDS_ADMIN_SHEET, Sheet(), m_pUser, m_pAccess, m_pFolder);
    RunSheet(sheet);
}

// Refreshes the client configuration from the store before the keys sheet shows it, but only if
// the user being edited has no unsaved change in it. A configuration marked unreadable is left
// alone.
void CUserPropertiesMain::ReadClientConfigAgain()
{
    if (!m_pUser || !m_pAccess || m_pUser->ClientConfigUnreadable)
        return;
    // The record as a save would write it now, against the record as read: any change stays.
    const QByteArray shown = m_pUser->ClientConfig.ToBlob();
    // These two calls write into ClientConfig itself. Its bytes are therefore kept in shown and
    // put back after the comparison, so that the check leaves the configuration as it was.
    m_pUser->SettingsToConfig();
    m_pUser->StoreIntrusionNumbersInClientConfig();
    const bool changed = m_pUser->ClientConfig.ToBlob() != m_pUser->ChildrenAsRead.clientConfigUnchanged;
    m_pUser->ClientConfig.ReadFromBlob(shown);
    if (changed)
        return;
    // Loaded into a record of its own, so that a failed load leaves the edited user untouched.
    CUserData fresh;
    fresh.UserID = m_pUser->UserID;
    fresh.AccessServer = m_pAccess;
    if (fresh.Load() != 0 || fresh.ClientConfigUnreadable)
        return;
    // The configuration and the copies in ChildrenAsRead have to move together: with the old
    // copies left in place, the next comparison would take the fresh data for an unsaved change.
    // ConfigToSettings comes last because it works from the configuration just read.
    m_pUser->ClientConfig.ReadFromBlob(fresh.ClientConfig.ToBlob());
    m_pUser->ClientConfigPresent = fresh.ClientConfigPresent;
    m_pUser->ChildrenAsRead.clientConfig = fresh.ChildrenAsRead.clientConfig;
    m_pUser->ChildrenAsRead.clientConfigUnchanged = fresh.ChildrenAsRead.clientConfigUnchanged;
    m_pUser->ConfigToSettings();
}

void CUserPropertiesMain::OnKeysSheet()
{
    // Must come before the sheet is built, so that the sheet starts from the refreshed record.
    ReadClientConfigAgain();
    CUserPropKeyListSheet sheet(IDS_KEYS_SHEET, Sheet(), m_pUser, m_pAccess);
    RunSheet(sheet);
}

void CUserPropertiesMain::OnSkinsSheet()
{
    CUserPropSkinTonesSheet sheet(IDS_SKINS_SHEET, Sheet(), m_pUser, m_pAccess);
    RunSheet(sheet);
}

void CUserPropertiesMain::OnFaxClientSheet()
{
    CUserPropFaxClientSheet sheet(IDS_FAX_CLIENT_SHEET, Sheet(), m_pUser, m_pAccess);
    RunSheet(sheet);
}

void CUserPropertiesMain::OnNumbersSheet()
{
    CUserPropNumberSheet sheet(IDS_NUMBERS_SHEET, Sheet(), m_pUser, m_pAccess);
    RunSheet(sheet);
}

namespace {
// What the rule editor changes in a user: the three forwardings, in the store's fields and in the
// client record's mirror of them.
void CopyForwardings(const CUserData& from, CUserData* to)
{
    to->DefaultFwd = from.DefaultFwd;
    to->DefaultFwdNum = from.DefaultFwdNum;
    to->FwdOnBusy = from.FwdOnBusy;
    to->FwdOnBusyNumber = from.FwdOnBusyNumber;
    to->FwdOnNoAnswer = from.FwdOnNoAnswer;
    to->FwdOnNoAnswerNumber = from.FwdOnNoAnswerNumber;
    to->FwdOnNoAnswerTimeout = from.FwdOnNoAnswerTimeout;
    const CClientConfig& f = from.ClientConfig;
    CClientConfig& t = to->ClientConfig;
    // ClientItem8 to ClientItem20 mirror the fields above. Copying only one half would leave the
    // record and its client configuration with different forwardings.
    t.ClientItem8 = f.ClientItem8;
    t.ClientItem9 = f.ClientItem9;
    t.ClientItem10 = f.ClientItem10;
    t.ClientItem11 = f.ClientItem11;
    t.ClientItem12 = f.ClientItem12;
    t.ClientItem13 = f.ClientItem13;
    t.ClientItem14 = f.ClientItem14;
    t.ClientItem15 = f.ClientItem15;
    t.ClientItem16 = f.ClientItem16;
    t.ClientItem17 = f.ClientItem17;
    t.ClientItem18 = f.ClientItem18;
    t.ClientItem19 = f.ClientItem19;
    t.ClientItem20 = f.ClientItem20;
}
} // namespace

// With rules set it opens the rules window, which needs the lock; otherwise it opens the
// redirection window, which doesn't take the lock.
void CUserPropertiesMain::RunRuleEditor(bool rules)
{
    CWnd* sheet = Sheet();
    CString caption;
    GetWindowText(caption);
    const CMsgBox box(sheet ? sheet->GetSafeHwnd() : GetSafeHwnd());
    // Puts the path into the message text. The launcher gets this function too, so its messages
    // appear in the same box with the same caption.
    const auto report = [&box, &caption](UINT textId, const CString& path) {
        CString text;
        text.FormatMessage(LoadText(textId).GetString(), path.GetString());
        box.ShowInfoStr(caption, text);
    };
    if (!m_pUser || !m_pAccess) {
        report(IDS_RULE_EDITOR_INCOMPLETE, CRuleDeskLauncher::LibraryPath());
        return;
    }
    // Whatever the menu offered: the rule editor changes the user.
    if (!m_pAccess->HasRight(RIGHT_CHANGE_USER))
        return;
    // Lives until the function returns, so that it covers both the run of the editor and the
    // reading afterwards.
    CRuleDeskLock lock;
    if (rules && !lock.Acquire()) {
        box.ShowInfo(IDS_RULE_EDITOR_RUNNING_CAPTION, IDS_RULE_EDITOR_RUNNING);
        return;
    }
    const wchar_t* server = nullptr;
    m_pAccess->GetServerName(&server);
    // A missing server name is passed on as an empty text.
    const CString serverName(server ? server : L"");
    // The reading below relies on Run coming back only when the editor has finished. If Run fails,
    // the edited record stays as it is.
    if (!CRuleDeskLauncher::Run(rules ? CRuleDeskLauncher::Window::Rules : CRuleDeskLauncher::Window::Redirection,
                                serverName, m_pAccess->GetLoginUserName(), m_pUser->UserID, report))
        return;
    // The sheet's other edits stay: only what the rule editor changes is read again.
    CUserData fresh;
    fresh.UserID = m_pUser->UserID;
    fresh.AccessServer = m_pAccess;
    // If the load fails, the forwardings shown before stay and the store's error text is
    // displayed.
    if (fresh.Load() == 0)
        CopyForwardings(fresh, m_pUser);
    else
        box.ShowErrorIdText(IDS_APP_TITLE, m_pAccess->GetLastErrorText());
    if (sheet)
        sheet->SetForegroundWindow();
}

void CUserPropertiesMain::OnRedirection()
{
    RunRuleEditor(false);
}

void CUserPropertiesMain::OnRuleEditor()
{
    RunRuleEditor(true);
}
