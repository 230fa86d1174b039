/*
 * Describes the connected_sites table once, as a static definition that the constructors and the
 * generic store code read. The identity columns stand first, and Name serves as the record's
 * display field.
 */
#include "platform/storeclient/cmconnectedsiteentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZAdmin {

const CMZTableDef& CMConnectedSiteEntry::Definition()
{
    // The initializers are positional, and the key and name are given as Field enumerators, so the
    // column list must keep the enum's order. LinkType starts at 0, which is
    // CMSiteConnectionTight.
    static const CMZTableDef def{
        "CMConnectedSiteEntry",
        "connected_sites",
        {
            {"ConnectedQuadrelID", CMZFieldType::Int, false, {}, true},
            {"SiteGUID", CMZFieldType::Guid, false},
            {"Name", CMZFieldType::Text},
            {"IsLocalSite", CMZFieldType::Bool, false, false},
            {"LinkType", CMZFieldType::Int, false, 0},
            {"LastConfirmation", CMZFieldType::DateTime},
            {"MasterServer", CMZFieldType::Text},
            {"StandbyServer", CMZFieldType::Text},
        },
        {ConnectedQuadrelID},
        Name,
        CMRoleServerProperties,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZAdmin
