#pragma once
// CTrunkGroupPropProviderSIPGwPage: the provider settings page of a SIP gateway trunk group.
#include "trunks/trunkgroupprovidersettingspage.h"

class CTrunkGroupPropProviderSIPGwPage : public CTrunkGroupProviderSettingsPage {
public:
    CTrunkGroupPropProviderSIPGwPage();
};
