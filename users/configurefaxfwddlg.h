#pragma once
// CConfigureFaxFwdDlg: where the fax server forwards a user's faxes: the user's fax client,
// e-mail addresses with a file format, and fax printers. On OK every forwarding comes back as new.
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/listctrl.h"
#include "store/userrecords.h"
#include "store/valuelistrecord.h"

#include <vector>

class CAccessCDS;

class CConfigureFaxFwdDlg : public CDialog {
public:
    static constexpr int AddressLimit = 256;
    explicit CConfigureFaxFwdDlg(CWnd* parent = nullptr);
    void SetForwardings(const std::vector<_FaxForwardingDef>& forwardings, CAccessCDS* access);
    void GetForwardings(std::vector<_FaxForwardingDef>* out);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The forwarding to the user's fax client.
    static _FaxForwardingDef DefaultForwarding();
    // The format index of a stored format text; an unknown text is the first (TIFF).
    static int FormatIndex(const CString& data);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnAddMail();
    void OnRemoveMail();
    void OnAddPrinter();
    void OnRemovePrinter();
    void OnStateChanged();
    void OnListChanged(NMHDR*, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void EnableButtons();
    static void RemoveSelected(CListCtrl& list);

    std::vector<_FaxForwardingDef> m_forwardings;
    std::vector<ValueListRecord> m_printers;
    CAccessCDS* m_pAccess = nullptr;
    int m_bFaxClient = FALSE;
    CString m_strAddress;
    int m_nFormat = 0;
    CListCtrl m_ctlMails;
    CListCtrl m_ctlPrinters;
    CComboBox m_ctlFormat;
    CComboBox m_ctlPrinter;
};
