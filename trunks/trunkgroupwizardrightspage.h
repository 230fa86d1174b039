#pragma once
// CTrunkGroupWizardRightsPage: the rights profile of a new trunk group; the proposed profile is
// the one named like it (whatever the case), not one whose name merely begins so.
#include "trunks/trunkgroupwizardlistpage.h"

class CTrunkGroupWizardRightsPage : public CTrunkGroupWizardListPage {
public:
    explicit CTrunkGroupWizardRightsPage(CTrunkGroupWizard* wizard);

protected:
    bool IsProposed(int id, const ValueListItem& item) const override;
};
