#pragma once
// CPBXServerPropHoldMusicPage: a page of the server sheet (hold music).
#include "server/serversettingspage.h"

class CPBXServer;

class CPBXServerPropHoldMusicPage : public CServerSettingsPage {
public:
    CPBXServerPropHoldMusicPage();

protected:
    void CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const override;
};
