/*
 * Describes the signal_relations table as one shared definition, which carries a function that
 * picks the role for changing a relation from the row itself.
 */
#include "platform/storeclient/cmsignalrelationentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

namespace {

// A relation is changed with the change right of its owner: a group's, else a user's.
int RelationWriteRole(const CMZEntryData& row)
{
    // GroupId alone decides: a row with GroupId 7 needs CMRoleGroupsChange even if UserId is set
    // too, and a null GroupId gives CMRoleUsersChange without a look at UserId.
    return row.values[CMSignalRelationEntry::GroupId].IsNull() ? CMRoleUsersChange : CMRoleGroupsChange;
}

} // namespace

const CMZTableDef& CMSignalRelationEntry::Definition()
{
    using T = CMZFieldType;
    // Built on the first call and then shared by reference; the initializers are matched by
    // position, so their order must stay.
    static const CMZTableDef def{
        "CMSignalRelationEntry",
        "signal_relations",
        {
            {"SigRelID", T::Int, false, {}, true},
            {"UserId", T::Int},
            {"GroupId", T::Int},
            {"SiteId", T::Int, false, 0},
            {"SignalToUserId", T::Int},
            {"SignalToGroupId", T::Int},
            {"SignalToSiteId", T::Int, false, 0},
            {"Type", T::Int, false, 1},
            {"LocalUserId", T::Int},
            {"LocalGroupId", T::Int},
            {"LocalSignalToUserId", T::Int},
            {"LocalSignalToGroupId", T::Int},
        },
        {SigRelID},
        -1,
        CMRoleRelations,
        {},
        CMRoleUsers,
        &RelationWriteRole,
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
