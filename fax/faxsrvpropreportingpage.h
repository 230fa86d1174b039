#pragma once
// CFaxSrvPropReportingPage: what fax clients may choose, and the confirmations of every
// transmission the server sends by e-mail or prints.
#include "fax/faxprintercombo.h"
#include "fax/faxsettingspage.h"

class CFaxSrvPropReportingPage : public CFaxSettingsPage {
public:
    CFaxSrvPropReportingPage();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ApplyEnabling();

    CFaxPrinterCombo m_printer;
};
