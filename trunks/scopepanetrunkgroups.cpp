#include "trunks/scopepanetrunkgroups.h"

#include "trunks/trunkids.h"
#include "platform/com/unknwn.h"

namespace {
constexpr GUID kNodeType = MakeGuid("d0e447e8-516d-4712-b646-a9fe5b3650b6");
} // namespace

CScopePaneTrunkGroups::CScopePaneTrunkGroups(SnapinRootState* root, CPBXServer* server, int locationId)
    : CServerChildFolder(root, server, {kNodeType, IDS_TRUNK_GROUPS, 40, 41, 40, 0}, {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 250}}), m_locationId(locationId)
{
}
