#pragma once
// CUserPropertiesAdminEnh: the user's mailbox on the mail server (verified there) and the codec
// the user's calls are recorded with.
#include "console/recordpage.h"
#include "platform/mfc/ui/combobox.h"
#include "users/userpropertypage.h"

// What the mailbox page edits, each member named as the user record's.
struct UserMailboxValues {
    CString ExchangeMailbox;
    // The mail server's ID of the mailbox, set by a verification.
    CString ExchangeMailboxID;
    int RecordingCodec = 0;
};

class CUserPropertiesAdminEnh : public CRecordPage<UserMailboxValues, CUserPropertyPage> {
public:
    static constexpr int AccountLimit = 80;

    CUserPropertiesAdminEnh();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnChangeAccount();
    void OnVerify();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strVerifiedName;
    CComboBox m_ctlCodecs;
};
