#pragma once
// CTrunkGroupWizardLocationPage: the location of a new trunk group, proposed by its ID.
#include "trunks/trunkgroupwizardlistpage.h"

class CTrunkGroupWizardLocationPage : public CTrunkGroupWizardListPage {
public:
    explicit CTrunkGroupWizardLocationPage(CTrunkGroupWizard* wizard);

protected:
    bool IsProposed(int id, const ValueListItem& item) const override;
};
