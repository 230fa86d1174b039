#pragma once
// CEditNTAccount: the account name typed by hand where no account picker is at hand; OK only for
// a name the server's accounts know.
#include "platform/mfc/ui/dialog.h"

class CAccessServer;

class CEditNTAccount : public CDialog {
public:
    explicit CEditNTAccount(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strAccount;
    CAccessServer* m_pAccess = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnChangeAccount();
    DECLARE_MESSAGE_MAP()
};
