#pragma once
// CTrunkGroupWizardSwitchPage: a trunk-group wizard page whose check box switches a server on or
// off (the registrar, STUN): the server's fields are enabled only while it is on, and Next needs
// the server's name while it is on.
#include "trunks/trunkgroupwizardpage.h"

#include <vector>

class CTrunkGroupWizardSwitchPage : public CTrunkGroupWizardPage {
public:
    CTrunkGroupWizardSwitchPage(CTrunkGroupWizard* wizard, UINT templateId, UINT titleId, UINT subtitleId, int checkId,
                                int nameId, std::vector<int> fields);
    BOOL OnInitDialog() override;
    DWORD Buttons() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableFields();

    int m_checkId;
    int m_nameId;
    std::vector<int> m_fields;
};
