#include "directory/scopepanenumbermappings.h"

#include "directory/directoryids.h"
#include "platform/com/unknwn.h"

namespace {
constexpr GUID kNodeType = MakeGuid("60a3eea6-162e-4c27-9d6f-a864a4e93da6");
} // namespace

CScopePaneNumberMappings::CScopePaneNumberMappings(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, {kNodeType, IDS_NUMBER_MAPPINGS, 22, 23, 22, 0}, {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_NUMBER, 200}})
{
}
