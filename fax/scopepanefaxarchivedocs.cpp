/*
 * Supplies the list of fax jobs that match the archive state mask. All reading, columns and
 * commands come from the shared document list. No refresh cycle is set up here, so the node is
 * read again only on request.
 */
#include "fax/scopepanefaxarchivedocs.h"

#include "fax/faxids.h"
#include "fax/faximages.h"
#include "platform/com/unknwn.h"

const CNodeKind& CScopePaneFaxArchiveDocs::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("f8e555ac-4c00-11d3-80bc-00105a653379"),
                                .nameId = IDS_FAX_ARCHIVE_DOCS,
                                .closedImage = kFaxArchiveDocsClosedImage,
                                .openImage = kFaxArchiveDocsOpenImage,
                                .rowImage = kFaxArchiveDocsClosedImage,
                                .helpId = IDS_FAX_ARCHIVE_DOCS,
                                .columns = Columns()};
    return kind;
}

CScopePaneFaxArchiveDocs::CScopePaneFaxArchiveDocs(SnapinRootState* root, CPBXServer* server)
    : CScopePaneFaxDocs(root, server, Kind(), FAX_JOBS_ARCHIVE_MASK)
{
}

// With no cycle to set, the node offers no Properties, and Refresh is its default verb.
DWORD CScopePaneFaxArchiveDocs::GetScopeVerbs()
{
    return FolderFlags::VerbRefresh | FolderFlags::DefaultRefresh;
}
