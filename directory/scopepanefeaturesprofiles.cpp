#include "directory/scopepanefeaturesprofiles.h"

#include "directory/directoryids.h"
#include "platform/com/unknwn.h"

namespace {
constexpr GUID kNodeType = MakeGuid("9a23003c-67b4-4af5-8632-8d2bb671deea");
} // namespace

CScopePaneFeaturesProfiles::CScopePaneFeaturesProfiles(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, {kNodeType, IDS_FEATURE_PROFILES, 26, 27, 26, 0}, {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 250}})
{
}
