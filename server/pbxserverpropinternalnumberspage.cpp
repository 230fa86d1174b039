#include "server/pbxserverpropinternalnumberspage.h"

#include "server/serverids.h"

CPBXServerPropInternalNumbersPage::CPBXServerPropInternalNumbersPage() : CServerSettingsPage(IDD_SERVER_INTERNAL_NUMBERS)
{
    // The form shows none of these yet: they travel with the record.
    m_table
        .Carried(&ServerSettingsRecord::NumberRangeStart, "NumberRangeStart")
        .Carried(&ServerSettingsRecord::NumberRangeEnd, "NumberRangeEnd");
}
