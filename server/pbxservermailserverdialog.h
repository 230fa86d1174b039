#pragma once
// CPBXServerMailServerDialog: a page of the server sheet (mail server).
#include "server/serversettingspage.h"

class CPBXServerMailServerDialog : public CServerSettingsPage {
public:
    CPBXServerMailServerDialog();

};
