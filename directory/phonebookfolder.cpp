#include "directory/phonebookfolder.h"

#include "directory/directoryids.h"
#include "console/pbxserver.h"
#include "platform/com/unknwn.h"

const CNodeKind& CPhonebookFolder::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("25ceb000-e49d-11d3-87c5-0020afe0094e"),
                                .nameId = IDS_PHONEBOOK,
                                .closedImage = 28,
                                .openImage = 29,
                                .rowImage = 28,
                                .columns = {{IDS_COLUMN_NAME, 200}, {IDS_COLUMN_DESCRIPTION, 250}, {IDS_COLUMN_NUMBER, 200}, {IDS_COLUMN_VISIBILITY, 150}},
                                .serverSlot = CPBXServer::SlotPhonebook,
                                .createServerChild = &MakeServerChild<CPhonebookFolder>};
    return kind;
}

CPhonebookFolder::CPhonebookFolder(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
}
