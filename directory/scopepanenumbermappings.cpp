#include "directory/scopepanenumbermappings.h"

#include "directory/directoryids.h"
#include "console/pbxserver.h"
#include "platform/com/unknwn.h"

const CNodeKind& CScopePaneNumberMappings::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("60a3eea6-162e-4c27-9d6f-a864a4e93da6"),
                                .nameId = IDS_NUMBER_MAPPINGS,
                                .closedImage = 22,
                                .openImage = 23,
                                .rowImage = 22,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_NUMBER, 200}},
                                .serverSlot = CPBXServer::SlotNumberMappings,
                                .createServerChild = &MakeServerChild<CScopePaneNumberMappings>};
    return kind;
}

CScopePaneNumberMappings::CScopePaneNumberMappings(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
}
