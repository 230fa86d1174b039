#include "users/userfolder.h"

#include "users/userids.h"
#include "platform/com/unknwn.h"

namespace {
constexpr GUID kNodeType = MakeGuid("a36892b0-ecca-437f-9fc4-4c1b0e91eae5");
} // namespace

CUserFolder::CUserFolder(SnapinRootState* root, CPBXServer* server, UINT folderKind, int folderId)
    : CServerChildFolder(root, server, {kNodeType, IDS_USERS, 8, 9, 8, 0}, {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_NUMBERS, 120}, {IDS_COLUMN_DESCRIPTION, 200}}), m_folderKind(folderKind), m_folderId(folderId)
{
}
