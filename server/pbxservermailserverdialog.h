#pragma once
// CPBXServerMailServerDialog: a page of the server sheet (mail server).
#include "server/serversettingspage.h"

class CPBXServer;

class CPBXServerMailServerDialog : public CServerSettingsPage {
public:
    CPBXServerMailServerDialog();

protected:
    void CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const override;
};
