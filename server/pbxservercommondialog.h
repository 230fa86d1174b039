#pragma once
// CPBXServerCommonDialog: a page of the server sheet (common).
#include "server/serversettingspage.h"

class CPBXServerCommonDialog : public CServerSettingsPage {
public:
    CPBXServerCommonDialog();

};
