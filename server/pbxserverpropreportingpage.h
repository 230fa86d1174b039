#pragma once
// CPBXServerPropReportingPage: a page of the server sheet (reporting).
#include "server/serversettingspage.h"

class CPBXServerPropReportingPage : public CServerSettingsPage {
public:
    CPBXServerPropReportingPage();
    void OnSheetSaved() override
    {
        CServerSettingsPage::OnSheetSaved();
        m_bChanged = FALSE;
    }

    // Set when the administrator changed something on the page.
    BOOL m_bChanged = FALSE;
};
