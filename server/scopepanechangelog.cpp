#include "server/scopepanechangelog.h"

#include "server/serverids.h"
#include "console/pbxserver.h"
#include "platform/com/unknwn.h"

const CNodeKind& CScopePaneChangeLog::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("a92ec4ca-a52b-4350-b3ff-6cacfba52b82"),
                                .nameId = IDS_CHANGE_LOG,
                                .closedImage = 18,
                                .openImage = 19,
                                .rowImage = 18,
                                .columns = {{IDS_COLUMN_DESCRIPTION, 300}},
                                .serverSlot = CPBXServer::SlotChangeLog,
                                .createServerChild = &MakeServerChild<CScopePaneChangeLog>};
    return kind;
}

CScopePaneChangeLog::CScopePaneChangeLog(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
}
