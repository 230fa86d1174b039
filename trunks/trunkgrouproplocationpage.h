#pragma once
// CTrunkGroupPropLocationPage: the location of a trunk group (fixed on a location's nodes).
#include "trunks/trunkgrouplistpage.h"

class CTrunkGroupPropLocationPage : public CTrunkGroupListPage {
public:
    CTrunkGroupPropLocationPage();
};
