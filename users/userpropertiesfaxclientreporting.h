#pragma once
// CUserPropertiesFaxClientReporting: which faxes the client keeps, and the confirmations of sent
// and failed faxes by e-mail and on a fax printer of the fax service.
#include "platform/mfc/ui/combobox.h"
#include "store/valuelistrecord.h"
#include "users/userfaxclientpage.h"

#include <vector>

class CUserPropertiesFaxClientReporting : public CUserFaxClientPage {
public:
    CUserPropertiesFaxClientReporting();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    std::vector<FaxFieldControl> FieldControls() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    void WriteFields(FaxClientSettingsRecord& settings) const override;
    // The server's restrictions of what may be kept and sent (each 1 where nothing is restricted).
    virtual void ReadRestrictions(int* keepFailed, int* keepSent, int* attachBoth);
    void OnStateChanged();
    DECLARE_MESSAGE_MAP()

private:
    void EnableControls();
    BOOL ServerTypeOne() const;
    void TakePrinter(CComboBox& combo, CString* name, CString* gateway) const;

    int m_bKeepSent = FALSE, m_bKeepFailed = FALSE;
    int m_bOkMail = FALSE, m_nOkMailMode = 0, m_nOkMailFormat = 0;
    int m_bOkPrinter = FALSE, m_nOkPrinterMode = 0;
    int m_bFailMail = FALSE, m_nFailMailMode = 0, m_nFailMailFormat = 0;
    int m_bFailPrinter = FALSE, m_nFailPrinterMode = 0;
    BOOL m_bNoPrinters = FALSE;
    std::vector<ValueListRecord> m_printers;
    CComboBox m_ctlOkMailMode;
    CComboBox m_ctlOkPrinter;
    CComboBox m_ctlFailPrinter;
};
