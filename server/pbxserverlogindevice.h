#pragma once
// CPBXServerLoginDevice: a page of the server sheet (log-on device).
#include "server/serversettingspage.h"

class CPBXServerLoginDevice : public CServerSettingsPage {
public:
    CPBXServerLoginDevice();

};
