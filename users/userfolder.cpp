#include "users/userfolder.h"

#include "users/userids.h"
#include "console/pbxserver.h"
#include "platform/com/unknwn.h"

const CNodeKind& CUserFolder::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("a36892b0-ecca-437f-9fc4-4c1b0e91eae5"),
                                .nameId = IDS_USERS,
                                .closedImage = 8,
                                .openImage = 9,
                                .rowImage = 8,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_NUMBERS, 120}, {IDS_COLUMN_DESCRIPTION, 200}},
                                .serverSlot = CPBXServer::SlotUsers,
                                .createServerChild = [](SnapinRootState* root, CPBXServer* server) -> CFolder* {
                                    return new CUserFolder(root, server, 0, -1);
                                }};
    return kind;
}

CUserFolder::CUserFolder(SnapinRootState* root, CPBXServer* server, UINT folderKind, int folderId)
    : CServerChildFolder(root, server, Kind()), m_folderKind(folderKind), m_folderId(folderId)
{
}
