#include "directory/scopepanelocations.h"

#include "directory/directoryids.h"
#include "console/pbxserver.h"
#include "platform/com/unknwn.h"

const CNodeKind& CScopePaneLocations::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("0a4c47ab-b4dc-4a87-ac21-a552f98b34ea"),
                                .nameId = IDS_LOCATIONS,
                                .closedImage = 20,
                                .openImage = 21,
                                .rowImage = 20,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 250}},
                                .serverSlot = CPBXServer::SlotLocations,
                                .createServerChild = &MakeServerChild<CScopePaneLocations>};
    return kind;
}

CScopePaneLocations::CScopePaneLocations(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
}
