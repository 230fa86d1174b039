#pragma once
// CPbxServerChargesDialog: the charges page of the server sheet: the currency and the value of one
// charging unit, typed with the user's decimal separator.
#include "console/controls/maskednumberedit.h"
#include "server/serversettingspage.h"

class CPbxServerChargesDialog : public CServerSettingsPage {
public:
    CPbxServerChargesDialog();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    static constexpr int kIntegerDigits = 9;
    static constexpr int kFractionDigits = 7;
    CString m_strCharge;

protected:
    void LoadMembers() override;

private:
    CMaskedNumberEdit m_ctlCharge;
};
