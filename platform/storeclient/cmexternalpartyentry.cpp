#include "platform/storeclient/cmexternalpartyentry.h"

namespace ZConfigStore::ZAdmin {

const CMZTableDef& CMExternalPartyEntry::Definition()
{
    using T = CMZFieldType;
    // Every administrator reads them (the relation pages offer them); only the telephone server writes them.
    static const CMZTableDef def{
        "CMExternalPartyEntry",
        "external_parties",
        {
            {"SiteID", T::Int, false},
            {"Kind", T::Int, false},
            {"PartyID", T::Int, false},
            {"Name", T::Text},
            {"Description", T::Text},
        },
        {SiteID, Kind, PartyID},
        Name,
        -1,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZAdmin
