#pragma once
// CPBXServerMailServerDialog: the mail server page of the server sheet: the SMTP server voicemail
// mails go through, the sender address, SSL and SMTP authentication, with a test mail. The stored
// SMTP password is never shown; only a typed one is written.
#include "server/serversettingspage.h"

class CPBXServerMailServerDialog : public CServerSettingsPage {
public:
    CPBXServerMailServerDialog();

    BOOL OnInitDialog() override;
    void OnSheetSaved() override;
    void DoDataExchange(CDataExchange* pDX) override;

    static constexpr int kDefaultSmtpPort = 25;
    CString m_strPort;
    // The port as first shown: while the edit still reads so, the stored port stays.
    CString m_strShownPort;
    // Only what was typed.
    CString m_strPassword;
    bool m_passwordStored = false;
    // Asks about an empty password once; typing in the password edit arms it again.
    BOOL m_bAskPassword = TRUE;

protected:
    void LoadMembers() override;
    void StoreMembers() override;
    bool PortEdited() const;
    void OnAuthenticationClicked();
    void UpdateTestButton();
    void OnPasswordChanged();
    void OnTest();
    DECLARE_MESSAGE_MAP()
};
