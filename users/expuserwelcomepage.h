#pragma once
// CExpUserWelcomePage: the first page of the user-list export: what the wizard does.
#include "console/basepropertypage.h"

class CExpUserWelcomePage : public CBasePropertyPage {
public:
    CExpUserWelcomePage();
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
};
