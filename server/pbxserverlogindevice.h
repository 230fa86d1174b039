#pragma once
// CPBXServerLoginDevice: a page of the server sheet (log-on device).
#include "server/serversettingspage.h"

class CPBXServer;

class CPBXServerLoginDevice : public CServerSettingsPage {
public:
    CPBXServerLoginDevice();

protected:
    void CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const override;
};
