#include "trunks/scopepaneroutingtable.h"

#include "trunks/trunkids.h"
#include "platform/com/unknwn.h"

namespace {
constexpr GUID kNodeType = MakeGuid("e20d8be0-e0c2-4e14-96fe-fcd81049d41e");
} // namespace

CScopePaneRoutingTable::CScopePaneRoutingTable(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, {kNodeType, IDS_ROUTING_TABLE, 44, 45, 44, 0}, {{IDS_COLUMN_DESCRIPTION, 250}, {IDS_COLUMN_NUMBER, 150}})
{
}
