#include "server/scopepanechangelog.h"

#include "server/serverids.h"
#include "platform/com/unknwn.h"

namespace {
constexpr GUID kNodeType = MakeGuid("a92ec4ca-a52b-4350-b3ff-6cacfba52b82");
} // namespace

CScopePaneChangeLog::CScopePaneChangeLog(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, {kNodeType, IDS_CHANGE_LOG, 18, 19, 18, 0}, {{IDS_COLUMN_DESCRIPTION, 300}})
{
}
