/*
 * Sets up the shared provider settings page with Stun and Realm.
 */
#include "trunks/trunkgrouppropproviderenumpage.h"

#include "trunks/trunkids.h"

CTrunkGroupPropProviderENUMPage::CTrunkGroupPropProviderENUMPage() : CTrunkGroupProviderSettingsPage(IDD_TG_ENUM, Stun | Realm) {}
