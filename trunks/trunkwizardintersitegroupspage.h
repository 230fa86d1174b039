#pragma once
// CTrunkWizardIntersiteGroupsPage: the groups whose presence a new link trunk publishes to the
// other site; the list is read once, when the page is first shown.
#include "trunks/trunkwizardpage.h"

#include <set>

class CTrunkWizardIntersiteGroupsPage : public CTrunkWizardPage {
public:
    explicit CTrunkWizardIntersiteGroupsPage(CTrunkWizard* wizard);
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override { return BackAfterReading(); }

    std::set<int> m_groupIds;
    BOOL m_filled = FALSE;

protected:
    bool CheckBeforeNext() override;
};
