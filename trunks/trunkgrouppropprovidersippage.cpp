/*
 * Sets up the shared provider settings page with Stun, Realm, ProxyAndRegistrar and Interval.
 */
#include "trunks/trunkgrouppropprovidersippage.h"

#include "trunks/trunkids.h"

CTrunkGroupPropProviderSIPPage::CTrunkGroupPropProviderSIPPage() : CTrunkGroupProviderSettingsPage(IDD_TG_SIP, Stun | Realm | ProxyAndRegistrar | Interval) {}
