#include "trunks/scopepanetrunkgroup.h"

#include "trunks/trunkids.h"
#include "console/pbxserver.h"
#include "platform/com/unknwn.h"

const CNodeKind& CScopePaneTrunkGroup::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("c6d492e2-5eb4-41bc-93e3-b5fc7daa4897"),
                                .nameId = IDS_TRUNKS,
                                .closedImage = 42,
                                .openImage = 43,
                                .rowImage = 42,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 250}},
                                .serverSlot = CPBXServer::SlotTrunksWithoutGroup,
                                .createServerChild = [](SnapinRootState* root, CPBXServer* server) -> CFolder* {
                                    return new CScopePaneTrunkGroup(root, server, -1, -1, 1);
                                }};
    return kind;
}

CScopePaneTrunkGroup::CScopePaneTrunkGroup(SnapinRootState* root, CPBXServer* server, int trunkGroupIndex, int locationId, int flag)
    : CServerChildFolder(root, server, Kind()), m_trunkGroupIndex(trunkGroupIndex), m_locationId(locationId), m_flag(flag)
{
}
