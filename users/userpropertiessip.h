#pragma once
// CUserPropertiesSIP: SIP log-on, the SIP user ID (unique among the server's users) and the SIP
// authentication: mode, user name and a write-only password.
#include "platform/mfc/ui/combobox.h"
#include "users/userpropertypage.h"
#include "users/usersecretfield.h"

#include <functional>

class CUserPropertiesSIP : public CUserPropertyPage {
public:
    static constexpr int TextLimit = 256;
    // Whether no other user than the one edited through `editing` has the ID (ignoring case);
    // *owner names the one who has it. Given by the users node that opened the sheet.
    using SipIdCheck = std::function<BOOL(const CString& id, CUserData* editing, CString* owner)>;

    CUserPropertiesSIP();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void SetSipIdCheck(SipIdCheck check) { m_sipIdFree = std::move(check); }

    // The stored mode and the combo's index, both ways.
    static int IndexOfMode(int mode);
    static int ModeOfIndex(int index);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnStateChanged();
    void OnRemovePassword();
    DECLARE_MESSAGE_MAP()

private:
    void EnableControls();
    BOOL Refuse(int controlId, const CString& text);
    BOOL AuthenticationInForce() const { return m_nModeIndex == 2 || (m_nModeIndex == 0 && m_nServerMode == 1); }

    int m_bAllowed = FALSE;
    CString m_strUserId;
    CString m_strAuthName;
    int m_nModeIndex = 0;
    CUserSecretField m_password;
    int m_nServerMode = 1;
    SipIdCheck m_sipIdFree;
    CComboBox m_ctlMode;
};
