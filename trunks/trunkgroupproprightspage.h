#pragma once
// CTrunkGroupPropRightsPage: the rights profile of a trunk group.
#include "trunks/trunkgrouplistpage.h"

class CTrunkGroupPropRightsPage : public CTrunkGroupListPage {
public:
    CTrunkGroupPropRightsPage();
};
