#include "directory/phonebookfolder.h"

#include "directory/directoryids.h"
#include "platform/com/unknwn.h"

namespace {
constexpr GUID kNodeType = MakeGuid("25ceb000-e49d-11d3-87c5-0020afe0094e");
} // namespace

CPhonebookFolder::CPhonebookFolder(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, {kNodeType, IDS_PHONEBOOK, 28, 29, 28, 0}, {{IDS_COLUMN_NAME, 200}, {IDS_COLUMN_DESCRIPTION, 250}, {IDS_COLUMN_NUMBER, 200}, {IDS_COLUMN_VISIBILITY, 150}})
{
}
