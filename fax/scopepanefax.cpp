#include "fax/scopepanefax.h"

#include "fax/faxids.h"
#include "platform/com/unknwn.h"

namespace {
constexpr GUID kNodeType = MakeGuid("f8e555a9-4c00-11d3-80bc-00105a653379");
} // namespace

CScopePaneFax::CScopePaneFax(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, {kNodeType, IDS_FAX_SERVER, 12, 13, 12, 0}, {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 250}})
{
}
