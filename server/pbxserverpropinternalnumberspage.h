#pragma once
// CPBXServerPropInternalNumbersPage: a page of the server sheet (internal numbers).
#include "server/serversettingspage.h"

class CPBXServerPropInternalNumbersPage : public CServerSettingsPage {
public:
    CPBXServerPropInternalNumbersPage();

};
