#include "directory/scopepaneadminprofiles.h"

#include "directory/directoryids.h"
#include "platform/com/unknwn.h"

namespace {
constexpr GUID kNodeType = MakeGuid("034b17f9-dab3-42c2-90a9-7b90dee5f819");
} // namespace

CScopePaneAdminProfiles::CScopePaneAdminProfiles(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, {kNodeType, IDS_ADMIN_PROFILES, 30, 31, 30, 0}, {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 250}})
{
}
