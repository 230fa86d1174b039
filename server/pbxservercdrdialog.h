#pragma once
// CPBXServerCDRDialog: a page of the server sheet (call detail records).
#include "server/serversettingspage.h"

class CPBXServerCDRDialog : public CServerSettingsPage {
public:
    CPBXServerCDRDialog();

};
