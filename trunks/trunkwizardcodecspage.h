#pragma once
// CTrunkWizardCodecsPage: the codecs of a new trunk. T.38 is proposed for ISDN trunks only, and
// the proposal follows the trunk group until the administrator changes a check.
#include "console/controls/quadrelbuddycheckbox.h"
#include "console/controls/quadrelchecklistbox.h"
#include "trunks/trunkwizardpage.h"

class CTrunkWizardCodecsPage : public CTrunkWizardPage {
public:
    explicit CTrunkWizardCodecsPage(CTrunkWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    int m_g711 = 1;
    int m_g729 = 1;
    int m_t38 = 0;
    BOOL m_changedByHand = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CQuadrelCheckListBox m_list;
    CQuadrelBuddyCheckBox m_buddy;
};
