#pragma once
// CTrunkWizardIntersiteSettingsPage: what a new link trunk synchronises and which presence
// changes travel over it.
#include "trunks/trunkwizardpage.h"

class CTrunkWizardIntersiteSettingsPage : public CTrunkWizardPage {
public:
    explicit CTrunkWizardIntersiteSettingsPage(CTrunkWizard* wizard);
    LRESULT OnWizardBack() override { return BackAfterReading(); }

    int m_sync = 0;
    int m_send = 1;
    int m_receive = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
