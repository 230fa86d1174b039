#include "directory/scopepaneusergroups.h"

#include "directory/directoryids.h"
#include "platform/com/unknwn.h"

namespace {
constexpr GUID kNodeType = MakeGuid("f6bc6359-dd58-409f-b1a9-e391946f8014");
} // namespace

CScopePaneUserGroups::CScopePaneUserGroups(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, {kNodeType, IDS_GROUPS, 0, 1, 0, 0}, {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 200}, {IDS_COLUMN_NUMBERS, 120}, {IDS_COLUMN_CALLING_TYPE, 200}})
{
}
