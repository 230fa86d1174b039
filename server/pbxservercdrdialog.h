#pragma once
// CPBXServerCDRDialog: a page of the server sheet (call detail records).
#include "server/serversettingspage.h"

class CPBXServer;

class CPBXServerCDRDialog : public CServerSettingsPage {
public:
    CPBXServerCDRDialog();

protected:
    void CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const override;
};
