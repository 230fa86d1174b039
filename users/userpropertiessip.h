#pragma once
// CUserPropertiesSIP: SIP log-on, the SIP user ID (unique among the server's users) and the SIP
// authentication: mode, user name and a write-only password.
#include "console/recordpage.h"
#include "platform/mfc/ui/combobox.h"
#include "users/userpropertypage.h"
#include "users/usersecretfield.h"

#include <functional>

// What the SIP page edits, each member named as the user record's; the password stays out of
// it: it is write-only.
struct UserSipValues {
    int SIPLoginAllowed = 0;
    CString SIPUserID;
    int SIPAuthMode = 2;
    CString SIPUserName;
};

class CUserPropertiesSIP : public CRecordPage<UserSipValues, CUserPropertyPage> {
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
    // After a stored Apply the secret shows as stored and is not handed over again.
    void OnSheetSaved() override;
    // The secret, which no row of the table holds, is named by its edit's label in a refusal.
    int ControlOfList(const QString& field) const override;
    void SetSipIdCheck(SipIdCheck check) { m_sipIdFree = std::move(check); }

    // The stored mode and the combo's index, both ways; -1 for a mode the combo does not hold.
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
    BOOL AuthenticationInForce() const
    {
        return m_values.SIPAuthMode == 1 || (m_values.SIPAuthMode == 2 && m_nServerMode == 1);
    }

    CUserSecretField m_password;
    int m_nServerMode = 1;
    SipIdCheck m_sipIdFree;
    CComboBox m_ctlMode;
};
