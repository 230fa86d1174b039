#pragma once
// CPBXServerPropInternalNumbersPage: a page of the server sheet (internal numbers).
#include "server/serversettingspage.h"

class CPBXServer;

class CPBXServerPropInternalNumbersPage : public CServerSettingsPage {
public:
    CPBXServerPropInternalNumbersPage();

protected:
    void CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const override;
};
