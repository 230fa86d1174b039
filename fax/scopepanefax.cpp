#include "fax/scopepanefax.h"

#include "fax/faxids.h"
#include "console/pbxserver.h"
#include "platform/com/unknwn.h"

const CNodeKind& CScopePaneFax::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("f8e555a9-4c00-11d3-80bc-00105a653379"),
                                .nameId = IDS_FAX_SERVER,
                                .closedImage = 12,
                                .openImage = 13,
                                .rowImage = 12,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 250}},
                                .serverSlot = CPBXServer::SlotFax,
                                .createServerChild = &MakeServerChild<CScopePaneFax>};
    return kind;
}

CScopePaneFax::CScopePaneFax(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
}
