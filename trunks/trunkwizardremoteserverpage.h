#pragma once
// CTrunkWizardRemoteServerPage: the other site's server (and its standby) of a new link trunk. The
// address is checked with the button or, silently, on Next; an unknown or taken address passes
// only when the administrator accepts it.
#include "trunks/trunkwizardpage.h"

class CTrunkWizardRemoteServerPage : public CTrunkWizardPage {
public:
    explicit CTrunkWizardRemoteServerPage(CTrunkWizard* wizard);
    BOOL OnInitDialog() override;
    DWORD Buttons() override;

    BOOL m_verified = FALSE;
    CString m_lastTested;
    CString m_address;
    CString m_standby;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool CheckBeforeNext() override;

private:
    // Whether the address is accepted; with report, a success is told too.
    BOOL CheckAddress(bool report);
    void ShowNote(bool shown);
};
