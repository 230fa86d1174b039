#include "directory/scopepanefeaturesprofiles.h"

#include "directory/directoryids.h"
#include "console/pbxserver.h"
#include "platform/com/unknwn.h"

const CNodeKind& CScopePaneFeaturesProfiles::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("9a23003c-67b4-4af5-8632-8d2bb671deea"),
                                .nameId = IDS_FEATURE_PROFILES,
                                .closedImage = 26,
                                .openImage = 27,
                                .rowImage = 26,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 250}},
                                .serverSlot = CPBXServer::SlotFeatureProfiles,
                                .createServerChild = &MakeServerChild<CScopePaneFeaturesProfiles>};
    return kind;
}

CScopePaneFeaturesProfiles::CScopePaneFeaturesProfiles(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
}
