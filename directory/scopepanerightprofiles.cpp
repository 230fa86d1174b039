#include "directory/scopepanerightprofiles.h"

#include "directory/directoryids.h"
#include "console/pbxserver.h"
#include "platform/com/unknwn.h"

const CNodeKind& CScopePaneRightProfiles::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("6457158b-96d0-4d8a-bcf8-a9f546f0af67"),
                                .nameId = IDS_RIGHT_PROFILES,
                                .closedImage = 24,
                                .openImage = 25,
                                .rowImage = 24,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 250}},
                                .serverSlot = CPBXServer::SlotRightProfiles,
                                .createServerChild = &MakeServerChild<CScopePaneRightProfiles>};
    return kind;
}

CScopePaneRightProfiles::CScopePaneRightProfiles(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
}
