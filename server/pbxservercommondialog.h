#pragma once
// CPBXServerCommonDialog: a page of the server sheet (common).
#include "server/serversettingspage.h"

class CPBXServer;

class CPBXServerCommonDialog : public CServerSettingsPage {
public:
    CPBXServerCommonDialog();

protected:
    void CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const override;
};
