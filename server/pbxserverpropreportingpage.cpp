#include "server/pbxserverpropreportingpage.h"

#include "server/serverids.h"

CPBXServerPropReportingPage::CPBXServerPropReportingPage() : CServerSettingsPage(IDD_SERVER_REPORTING)
{
    // The form shows none of these yet: they travel with the record.
    m_table
        .Carried(&ServerSettingsRecord::ReportEMailAddress, "ReportEMailAddress")
        .Carried(&ServerSettingsRecord::ReportDay, "ReportDay");
}
