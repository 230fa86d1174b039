#pragma once
// CTrunkGroupPropProviderENUMPage: the provider settings page of a ENUM trunk group.
#include "trunks/trunkgroupprovidersettingspage.h"

class CTrunkGroupPropProviderENUMPage : public CTrunkGroupProviderSettingsPage {
public:
    CTrunkGroupPropProviderENUMPage();
};
