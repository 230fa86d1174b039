#pragma once
// CUserPropertiesAdminEnh: the user's mailbox on the mail server (verified there) and the codec
// the user's calls are recorded with.
#include "platform/mfc/ui/combobox.h"
#include "users/userpropertypage.h"

class CUserPropertiesAdminEnh : public CUserPropertyPage {
public:
    static constexpr int AccountLimit = 80;

    CUserPropertiesAdminEnh();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnChangeAccount();
    void OnVerify();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strAccount;
    CString m_strVerifiedName;
    CString m_strMailboxId;
    int m_nRecordingCodec = 0;
    CComboBox m_ctlCodecs;
};
