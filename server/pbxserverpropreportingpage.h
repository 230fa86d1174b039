#pragma once
// CPBXServerPropReportingPage: a page of the server sheet (reporting).
#include "server/serversettingspage.h"

class CPBXServer;

class CPBXServerPropReportingPage : public CServerSettingsPage {
public:
    CPBXServerPropReportingPage();

protected:
    void CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const override;
public:
    // Set when the administrator changed something on the page.
    BOOL m_bChanged = FALSE;
};
