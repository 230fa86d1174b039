#include "directory/scopepanerelations.h"

#include "directory/directoryids.h"
#include "console/pbxserver.h"
#include "platform/com/unknwn.h"

const CNodeKind& CScopePaneRelations::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("cfc43aa3-7e16-400d-8833-ec8499c845b2"),
                                .nameId = IDS_RELATIONS,
                                .closedImage = 32,
                                .openImage = 33,
                                .rowImage = 32,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_TARGET, 150}},
                                .serverSlot = CPBXServer::SlotRelations,
                                .createServerChild = &MakeServerChild<CScopePaneRelations>};
    return kind;
}

CScopePaneRelations::CScopePaneRelations(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
}
