#pragma once
// CTrunkGroupWizardTypePage: the kind of the new trunk group and its provider profile; for a SIP
// provider the custom entry comes first and stands for settings of the administrator's own.
#include "store/serveradminrecords.h"
#include "trunks/trunkgroupwizardpage.h"

#include <list>

class CTrunkGroupWizardTypePage : public CTrunkGroupWizardPage {
public:
    explicit CTrunkGroupWizardTypePage(CTrunkGroupWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    DWORD Buttons() override;

    CString m_customText;
    const std::list<ProviderProfileRecord>* m_profiles = nullptr;
    BOOL m_custom = FALSE;
    CString m_providerId;
    CString m_providerSettingsName;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillProviders();
    CString SelectedProvider() const;
};
