#include "server/activeconnects.h"

#include "server/serverids.h"
#include "server/serverimages.h"
#include "console/pbxserver.h"
#include "platform/com/unknwn.h"

const CNodeKind& CActiveConnects::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("f88de95e-611f-4734-b269-e5edb2206e18"),
                                .nameId = IDS_ACTIVE_CONNECTIONS,
                                .closedImage = kActiveConnectionsClosedImage,
                                .openImage = kActiveConnectionsOpenImage,
                                .rowImage = kActiveConnectionsClosedImage,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_NUMBER, 150}},
                                .serverSlot = CPBXServer::SlotActiveConnections,
                                .createServerChild = &MakeServerChild<CActiveConnects>};
    return kind;
}

CActiveConnects::CActiveConnects(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
}
