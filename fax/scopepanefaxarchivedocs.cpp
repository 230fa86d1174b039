#include "fax/scopepanefaxarchivedocs.h"

#include "fax/faxids.h"
#include "platform/com/unknwn.h"

const CNodeKind& CScopePaneFaxArchiveDocs::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("f8e555ac-4c00-11d3-80bc-00105a653379"),
                                .nameId = IDS_FAX_ARCHIVE_DOCS,
                                .closedImage = 80,
                                .openImage = 81,
                                .rowImage = 70,
                                .helpId = IDS_FAX_ARCHIVE_DOCS,
                                .columns = {{IDS_FAX_COLUMN_JOB, 100},
                                            {IDS_FAX_COLUMN_STATE, 150},
                                            {IDS_FAX_COLUMN_DATE, 100},
                                            {IDS_FAX_COLUMN_DESTINATION, 125},
                                            {IDS_FAX_COLUMN_STATE_TEXT, 150}}};
    return kind;
}

CScopePaneFaxArchiveDocs::CScopePaneFaxArchiveDocs(SnapinRootState* root, CPBXServer* server)
    : CScopePaneFaxDocs(root, server, Kind(), FAX_JOBS_ARCHIVE_MASK)
{
}

DWORD CScopePaneFaxArchiveDocs::GetScopeVerbs()
{
    return FolderFlags::VerbRefresh | FolderFlags::DefaultRefresh;
}
