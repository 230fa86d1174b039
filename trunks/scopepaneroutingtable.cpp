#include "trunks/scopepaneroutingtable.h"

#include "trunks/trunkids.h"
#include "console/pbxserver.h"
#include "platform/com/unknwn.h"

const CNodeKind& CScopePaneRoutingTable::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("e20d8be0-e0c2-4e14-96fe-fcd81049d41e"),
                                .nameId = IDS_ROUTING_TABLE,
                                .closedImage = 44,
                                .openImage = 45,
                                .rowImage = 44,
                                .columns = {{IDS_COLUMN_DESCRIPTION, 250}, {IDS_COLUMN_NUMBER, 150}},
                                .serverSlot = CPBXServer::SlotRoutingTable,
                                .createServerChild = &MakeServerChild<CScopePaneRoutingTable>};
    return kind;
}

CScopePaneRoutingTable::CScopePaneRoutingTable(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
}
