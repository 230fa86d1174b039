#pragma once
// CFaxSrvPropParametersPage: the fax service's transmission speed (item i: i x 2400) and level
// (item i: -i).
#include "fax/faxsettingspage.h"

class CFaxSrvPropParametersPage : public CFaxSettingsPage {
public:
    CFaxSrvPropParametersPage();
    BOOL OnInitDialog() override;

    static constexpr int BpsStep = 2400;
};
