#include "directory/scopepanerelations.h"

#include "directory/directoryids.h"
#include "platform/com/unknwn.h"

namespace {
constexpr GUID kNodeType = MakeGuid("cfc43aa3-7e16-400d-8833-ec8499c845b2");
} // namespace

CScopePaneRelations::CScopePaneRelations(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, {kNodeType, IDS_RELATIONS, 32, 33, 32, 0}, {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_TARGET, 150}})
{
}
