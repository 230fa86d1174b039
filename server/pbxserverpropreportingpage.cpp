#include "server/pbxserverpropreportingpage.h"

#include "console/pbxserver.h"
#include "server/serverids.h"

CPBXServerPropReportingPage::CPBXServerPropReportingPage() : CServerSettingsPage(IDD_SERVER_REPORTING) {}

void CPBXServerPropReportingPage::CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const
{
    to.ReportEMailAddress = from.ReportEMailAddress;
    to.ReportDay = from.ReportDay;
}
