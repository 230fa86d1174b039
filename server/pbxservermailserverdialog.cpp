/*
 * Edits the outgoing mail settings and can send a test message with the input as it stands. The
 * port and password pass through text members, filled by LoadMembers and taken back by
 * StoreMembers, while the other fields go through the table. On a save exchange DoDataExchange
 * checks the input against m_loaded. A stored password is not put in the box; m_passwordStored
 * remembers that one exists and is handed on for update after the sheet is saved. Edits in the
 * controls keep the Test button in step.
 */
#include "server/pbxservermailserverdialog.h"

#include "console/msgbox.h"
#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/edit.h"
#include "console/consoleids.h"
#include "server/serverids.h"
#include "server/serverportcheck.h"
// While store/accesscds.h is read, IDS_APP_TITLE stands for IDS_STORE_APP_TITLE, so its use of
// that name cannot clash with the same name from another header.
#define IDS_APP_TITLE IDS_STORE_APP_TITLE
#include "store/accesscds.h"
#undef IDS_APP_TITLE

#include <QApplication>

BEGIN_MESSAGE_MAP(CPBXServerMailServerDialog, CServerSettingsPage)
ON_BN_CLICKED(IDC_MAIL_TEST, &CPBXServerMailServerDialog::OnTest)
ON_BN_CLICKED(IDC_MAIL_AUTHENTICATION, &CPBXServerMailServerDialog::OnAuthenticationClicked)
ON_EN_KILLFOCUS(IDC_MAIL_SERVER, &CPBXServerMailServerDialog::UpdateTestButton)
ON_EN_KILLFOCUS(IDC_MAIL_SENDER, &CPBXServerMailServerDialog::UpdateTestButton)
ON_EN_CHANGE(IDC_MAIL_SERVER, &CPBXServerMailServerDialog::UpdateTestButton)
ON_EN_CHANGE(IDC_MAIL_PORT, &CPBXServerMailServerDialog::UpdateTestButton)
ON_EN_CHANGE(IDC_MAIL_SENDER, &CPBXServerMailServerDialog::UpdateTestButton)
ON_EN_CHANGE(IDC_MAIL_PASSWORD, &CPBXServerMailServerDialog::OnPasswordChanged)
END_MESSAGE_MAP()

CPBXServerMailServerDialog::CPBXServerMailServerDialog() : CServerSettingsPage(IDD_SERVER_MAIL_SERVER)
{
    using R = ServerSettingsRecord;
    m_table.Text(IDC_MAIL_SERVER, &R::MailServer, "MailServer")
        .Carried(&R::SmtpPort, "SmtpPort")
        .Text(IDC_MAIL_SENDER, &R::VoiceMailSenderAddress, "VoiceMailSenderAddress")
        .Check(IDC_MAIL_SSL, &R::VoicemailRetrievalDefaultSSL, "VoicemailRetrievalDefaultSSL")
        .Check(IDC_MAIL_AUTHENTICATION, &R::UseSMTPAuthentication, "UseSMTPAuthentication")
        .Text(IDC_MAIL_USER, &R::SMTPUser, "SMTPUser")
        .Secret(IDC_MAIL_PASSWORD, &R::SMTPPasswordDecrypted, "SMTPPassword");
    DeclareDialogButtons({IDC_MAIL_TEST});
}

void CPBXServerMailServerDialog::LoadMembers()
{
    m_strPort.Format(L"%d", m_values.SmtpPort);
    m_strShownPort = m_strPort;
    m_strPassword.Empty();
    // The box starts empty either way, so a stored password is recognised from the record or by
    // asking the access object.
    m_passwordStored = !m_values.SMTPPasswordDecrypted.IsEmpty() || (m_access && m_access->IsSMTPPasswordSet());
}

void CPBXServerMailServerDialog::StoreMembers()
{
    // The held port, as shown, stays as it is (also 0 for none).
    if (!PortEdited()) {
        m_values.SmtpPort = m_loaded.SmtpPort;
    } else {
        const PortCheck port = CheckPortText(m_strPort, false);
        // Blank means the default port, and refused text leaves the port as it is. Refused text
        // can get this far, because DoDataExchange checks nothing when the mail server is blank.
        m_values.SmtpPort = m_strPort.q().trimmed().isEmpty() ? kDefaultSmtpPort : port.messageId ? m_values.SmtpPort : port.port;
    }
    // An empty box means unchanged, not erased.
    if (!m_strPassword.IsEmpty()) m_values.SMTPPasswordDecrypted = m_strPassword;
}

BOOL CPBXServerMailServerDialog::OnInitDialog()
{
    const BOOL result = CServerSettingsPage::OnInitDialog();
    ShowSecretPlaceholder(this, IDC_MAIL_PASSWORD, m_passwordStored);
    OnAuthenticationClicked();
    // With authentication already on, the empty-password question stays off until the password box
    // changes. This comes last because filling the box can raise EN_CHANGE, whose handler turns
    // the question on.
    if (m_values.UseSMTPAuthentication && m_strPassword.IsEmpty()) m_bAskPassword = FALSE;
    return result;
}

void CPBXServerMailServerDialog::DoDataExchange(CDataExchange* pDX)
{
    CServerSettingsPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MAIL_PORT, m_strPort);
    DDX_Text(pDX, IDC_MAIL_PASSWORD, m_strPassword);
    if (!pDX->m_bSaveAndValidate || m_values.MailServer.q().trimmed().isEmpty()) return;
    // The checks judge what the administrator typed or switched on; what is only stored passes.
    const ServerSettingsRecord& was = m_loaded;
    // A new server brings the sender and user checks back even if those two fields were not
    // touched.
    const bool serverEdited = m_values.MailServer != was.MailServer;
    const CString caption = m_psp.strTitle;
    if (PortEdited() && !m_strPort.q().trimmed().isEmpty()) {
        const PortCheck port = CheckPortText(m_strPort, false);
        if (port.messageId) Refuse(pDX, IDC_MAIL_PORT, IDS_INPUT_ERROR, LoadText(port.messageId));
    }
    const CMsgBox box(GetSafeHwnd());
    if (serverEdited || m_values.VoiceMailSenderAddress != was.VoiceMailSenderAddress) {
        if (m_values.VoiceMailSenderAddress.IsEmpty()) Refuse(pDX, IDC_MAIL_SENDER, caption, LoadText(IDS_MAIL_SENDER_MISSING), true);
        if (!IsValidEmailAddress(m_values.VoiceMailSenderAddress))
            Refuse(pDX, IDC_MAIL_SENDER, caption, LoadText(IDS_MAIL_SENDER_INVALID), true);
    }
    if (!m_values.UseSMTPAuthentication) return;
    const bool authenticationEdited = serverEdited || !was.UseSMTPAuthentication;
    // A blank user passes if it was stored that way with authentication on and the server is
    // unchanged; switching authentication on now gets it refused.
    if ((authenticationEdited || m_values.SMTPUser != was.SMTPUser) && m_values.SMTPUser.q().trimmed().isEmpty())
        Refuse(pDX, IDC_MAIL_USER, caption, LoadText(IDS_MAIL_USER_MISSING), true);
    // A stored password counts as set.
    if (m_bAskPassword && m_strPassword.IsEmpty() && !m_passwordStored) {
        if (!box.AskYesNoStr(caption, LoadText(IDS_MAIL_PASSWORD_EMPTY), TRUE)) {
            // Fail throws, so after a no the flag below stays set and the question returns at the
            // next save; after a yes it rests until the password is edited.
            pDX->PrepareEditCtrl(IDC_MAIL_PASSWORD);
            pDX->Fail();
        }
        m_bAskPassword = FALSE;
    }
}

bool CPBXServerMailServerDialog::PortEdited() const
{
    // " 25 " against a shown "25" is no edit, while "025" is one.
    return m_strPort.q().trimmed() != m_strShownPort.q();
}

void CPBXServerMailServerDialog::OnAuthenticationClicked()
{
    const bool on = IsDlgButtonChecked(IDC_MAIL_AUTHENTICATION) == BST_CHECKED;
    for (int id : {IDC_MAIL_USER, IDC_MAIL_PASSWORD}) EnableControl(id, on);
    UpdateTestButton();
}

void CPBXServerMailServerDialog::UpdateTestButton()
{
    CString server, port, sender;
    GetDlgItemText(IDC_MAIL_SERVER, server);
    GetDlgItemText(IDC_MAIL_PORT, port);
    GetDlgItemText(IDC_MAIL_SENDER, sender);
    // A blank port passes, as the default is used then; "2a5" disables the button.
    bool digits = true;
    for (QChar c : port.q()) digits = digits && c.isDigit();
    const bool enabled = !server.q().trimmed().isEmpty() && digits && IsValidEmailAddress(sender);
    EnableControl(IDC_MAIL_TEST, enabled);
}

void CPBXServerMailServerDialog::OnPasswordChanged()
{
    m_bAskPassword = TRUE;
}

void CPBXServerMailServerDialog::OnTest()
{
    if (!m_access) return;
    CString server, port, sender, user, password;
    GetDlgItemText(IDC_MAIL_SERVER, server);
    GetDlgItemText(IDC_MAIL_PORT, port);
    GetDlgItemText(IDC_MAIL_SENDER, sender);
    const bool authentication = IsDlgButtonChecked(IDC_MAIL_AUTHENTICATION) == BST_CHECKED;
    if (authentication) {
        GetDlgItemText(IDC_MAIL_USER, user);
        GetDlgItemText(IDC_MAIL_PASSWORD, password);
        // Behind the placeholder the stored password stays unread: the test asks for one.
        if (password.IsEmpty() && m_passwordStored &&
            !AskSecret(this, IDS_MAIL_TEST_CAPTION, IDS_MAIL_PASSWORD_PROMPT, &password))
            return;
    }
    const PortCheck checked = CheckPortText(port, false);
    const int portNumber = port.q().trimmed().isEmpty() ? kDefaultSmtpPort : checked.port;
    const BOOL ssl = IsDlgButtonChecked(IDC_MAIL_SSL) == BST_CHECKED ? TRUE : FALSE;
    // Qt stacks override cursors, so each one set needs its restore; a return between the two
    // would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BOOL sent = m_access->SendTestEMail(&server, &sender, &user, &password, portNumber, ssl);
    QApplication::restoreOverrideCursor();
    const CMsgBox box(GetSafeHwnd());
    CString text;
    if (sent) {
        // The order of arguments matters: the message's %1 is the sender and %2 the server; in the
        // failure text %1 is the server.
        text.FormatMessage(LoadText(IDS_MAIL_TEST_SENT).GetString(), sender, server);
        box.ShowInfoIdText(IDS_MAIL_TEST_CAPTION, text);
        return;
    }
    text.FormatMessage(LoadText(IDS_MAIL_TEST_FAILED).GetString(), server);
    box.ShowErrorIdText(IDS_MAIL_TEST_CAPTION, text);
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_MAIL_SERVER))) {
        edit->SetFocus();
        edit->SetSel(0, -1);
    }
}

void CPBXServerMailServerDialog::OnSheetSaved()
{
    CServerSettingsPage::OnSheetSaved();
    // The flag passed by address later decides whether an empty box counts as set and whether
    // OnTest has to ask.
    TakeSecretStored(&ServerSettingsRecord::SMTPPasswordDecrypted, IDC_MAIL_PASSWORD, &m_strPassword, &m_passwordStored);
}
