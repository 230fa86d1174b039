#include "directory/scopepanelocations.h"

#include "directory/directoryids.h"
#include "platform/com/unknwn.h"

namespace {
constexpr GUID kNodeType = MakeGuid("0a4c47ab-b4dc-4a87-ac21-a552f98b34ea");
} // namespace

CScopePaneLocations::CScopePaneLocations(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, {kNodeType, IDS_LOCATIONS, 20, 21, 20, 0}, {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 250}})
{
}
