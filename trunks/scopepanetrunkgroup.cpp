#include "trunks/scopepanetrunkgroup.h"

#include "trunks/trunkids.h"
#include "platform/com/unknwn.h"

namespace {
constexpr GUID kNodeType = MakeGuid("c6d492e2-5eb4-41bc-93e3-b5fc7daa4897");
} // namespace

CScopePaneTrunkGroup::CScopePaneTrunkGroup(SnapinRootState* root, CPBXServer* server, int trunkGroupIndex, int locationId, int flag)
    : CServerChildFolder(root, server, {kNodeType, IDS_TRUNKS, 42, 43, 42, 0}, {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 250}}), m_trunkGroupIndex(trunkGroupIndex), m_locationId(locationId), m_flag(flag)
{
}
