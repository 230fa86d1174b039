#pragma once
// CTrunkWizardGroupPage: the trunk group of the new trunk, chosen from the list or created on the
// spot with the trunk-group wizard; it holds the chosen group's kind and number settings.
#include "store/routingrecords.h"
#include "trunks/trunkwizardpage.h"

#include <vector>

class CTrunkWizardGroupPage : public CTrunkWizardPage {
public:
    explicit CTrunkWizardGroupPage(CTrunkWizard* wizard);
    BOOL OnInitDialog() override;
    LRESULT OnWizardNext() override;
    DWORD Buttons() override;

    std::vector<TrunkGroupListItem> m_groups;
    int m_portBundleId = 0;
    int m_kind = 0;
    CString m_countryCode;
    CString m_areaCode;
    BOOL m_extension = TRUE;
    CString m_providerSettingsName;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void NewTrunkGroup();
    void AddGroup(const TrunkGroupListItem& group);
};
