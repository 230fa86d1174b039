#include "trunks/scopepanetrunkgroups.h"

#include "trunks/trunkids.h"
#include "console/pbxserver.h"
#include "trunks/scopepanetrunkgroup.h"
#include "platform/com/unknwn.h"

const CNodeKind& CScopePaneTrunkGroups::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("d0e447e8-516d-4712-b646-a9fe5b3650b6"),
                                .nameId = IDS_TRUNK_GROUPS,
                                .closedImage = 40,
                                .openImage = 41,
                                .rowImage = 40,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 250}},
                                .childKinds = {CScopePaneTrunkGroup::Kind().nodeType},
                                .serverSlot = CPBXServer::SlotTrunkGroups,
                                .createServerChild = [](SnapinRootState* root, CPBXServer* server) -> CFolder* {
                                    return new CScopePaneTrunkGroups(root, server, -1);
                                }};
    return kind;
}

CScopePaneTrunkGroups::CScopePaneTrunkGroups(SnapinRootState* root, CPBXServer* server, int locationId)
    : CServerChildFolder(root, server, Kind()), m_locationId(locationId)
{
}
