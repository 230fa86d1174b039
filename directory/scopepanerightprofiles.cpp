#include "directory/scopepanerightprofiles.h"

#include "directory/directoryids.h"
#include "platform/com/unknwn.h"

namespace {
constexpr GUID kNodeType = MakeGuid("6457158b-96d0-4d8a-bcf8-a9f546f0af67");
} // namespace

CScopePaneRightProfiles::CScopePaneRightProfiles(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, {kNodeType, IDS_RIGHT_PROFILES, 24, 25, 24, 0}, {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 250}})
{
}
