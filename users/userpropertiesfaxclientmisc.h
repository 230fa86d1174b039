/*
 * Holds the fax client page for confirmations and archiving, with the limits that its check and
 * its save share.
 */
#pragma once
// CUserPropertiesFaxClientMisc: the client's confirmations and how long faxes are archived.
#include "platform/mfc/ui/edit.h"
#include "users/userfaxclientpage.h"

class CUserPropertiesFaxClientMisc : public CUserFaxClientPage {
public:
    static constexpr int DefaultArchiveDays = 30;
    static constexpr int MaxArchiveDays = 360;
    CUserPropertiesFaxClientMisc();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

protected:
    std::vector<FaxFieldControl> FieldControls() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    void WriteFields(FaxClientSettingsRecord& settings) const override;
    void OnArchiveClicked();
    DECLARE_MESSAGE_MAP()

private:
    // One state per confirmation box, in the order of the id and member arrays in the source file.
    int m_checks[5] = {};
    int m_bArchive = FALSE;
    // Kept as text so that an invalid entry survives until it is checked.
    CString m_strDays;
    CEdit m_ctlDays;
};
