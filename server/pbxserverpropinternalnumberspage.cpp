#include "server/pbxserverpropinternalnumberspage.h"

#include "console/pbxserver.h"
#include "server/serverids.h"

CPBXServerPropInternalNumbersPage::CPBXServerPropInternalNumbersPage() : CServerSettingsPage(IDD_SERVER_INTERNAL_NUMBERS) {}

void CPBXServerPropInternalNumbersPage::CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const
{
    to.NumberRangeStart = from.NumberRangeStart;
    to.NumberRangeEnd = from.NumberRangeEnd;
}
