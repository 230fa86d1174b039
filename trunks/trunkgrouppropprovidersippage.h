#pragma once
// CTrunkGroupPropProviderSIPPage: the provider settings page of a SIP provider trunk group.
#include "trunks/trunkgroupprovidersettingspage.h"

class CTrunkGroupPropProviderSIPPage : public CTrunkGroupProviderSettingsPage {
public:
    CTrunkGroupPropProviderSIPPage();
};
