#pragma once
// CAddEditPhoneCtrlIPRange: one address range of the phone controller with the host that serves
// it and its standby host. The caller fills the texts before DoModal and reads them after.
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/ipaddressctrl.h"

class CAddEditPhoneCtrlIPRange : public CDialog {
public:
    CAddEditPhoneCtrlIPRange(CWnd* page, int mode, BOOL standbyDisabled, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CString m_strBegin;
    CString m_strEnd;
    CString m_strHost;
    CString m_strStandbyHost;
    int m_nRangeId = -1;
    int m_nMode = 0; // 0 add, 1 edit

protected:
    void OnBeginChanged();
    DECLARE_MESSAGE_MAP()

private:
    // A name without a domain becomes the host's full name; FALSE when there is none.
    static BOOL QualifyHost(CString* host);

    CIPAddressCtrl m_ctlBegin;
    CIPAddressCtrl m_ctlEnd;
    BOOL m_bStandbyDisabled = FALSE;
    bool m_bFilling = false;
};
