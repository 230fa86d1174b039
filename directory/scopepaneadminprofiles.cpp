#include "directory/scopepaneadminprofiles.h"

#include "directory/directoryids.h"
#include "console/pbxserver.h"
#include "platform/com/unknwn.h"

const CNodeKind& CScopePaneAdminProfiles::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("034b17f9-dab3-42c2-90a9-7b90dee5f819"),
                                .nameId = IDS_ADMIN_PROFILES,
                                .closedImage = 30,
                                .openImage = 31,
                                .rowImage = 30,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 250}},
                                .serverSlot = CPBXServer::SlotAdminProfiles,
                                .createServerChild = &MakeServerChild<CScopePaneAdminProfiles>};
    return kind;
}

CScopePaneAdminProfiles::CScopePaneAdminProfiles(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
}
