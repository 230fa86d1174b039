/*
 * Sets up the shared provider settings page with Interval alone.
 */
#include "trunks/trunkgrouppropprovidersipgwpage.h"

#include "trunks/trunkids.h"

CTrunkGroupPropProviderSIPGwPage::CTrunkGroupPropProviderSIPGwPage() : CTrunkGroupProviderSettingsPage(IDD_TG_SIP_GATEWAY, Interval) {}
