#include "directory/scopepaneusergroups.h"

#include "directory/directoryids.h"
#include "console/pbxserver.h"
#include "platform/com/unknwn.h"

const CNodeKind& CScopePaneUserGroups::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("f6bc6359-dd58-409f-b1a9-e391946f8014"),
                                .nameId = IDS_GROUPS,
                                .closedImage = 0,
                                .openImage = 1,
                                .rowImage = 0,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 200}, {IDS_COLUMN_NUMBERS, 120}, {IDS_COLUMN_CALLING_TYPE, 200}},
                                .serverSlot = CPBXServer::SlotGroups,
                                .createServerChild = &MakeServerChild<CScopePaneUserGroups>};
    return kind;
}

CScopePaneUserGroups::CScopePaneUserGroups(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
}
