#pragma once
// CPBXServerPropHoldMusicPage: a page of the server sheet (hold music).
#include "server/serversettingspage.h"

class CPBXServerPropHoldMusicPage : public CServerSettingsPage {
public:
    CPBXServerPropHoldMusicPage();

};
