#include "server/activeconnects.h"

#include "server/serverids.h"
#include "platform/com/unknwn.h"

namespace {
constexpr GUID kNodeType = MakeGuid("f88de95e-611f-4734-b269-e5edb2206e18");
} // namespace

CActiveConnects::CActiveConnects(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, {kNodeType, IDS_ACTIVE_CONNECTIONS, 16, 17, 16, 0}, {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_NUMBER, 150}})
{
}
