/*
 * Supplies the list of fax jobs that match the active state mask. The constructor hands that mask
 * and the node's kind to the shared document list, which does the reading, the columns and the
 * commands, and then sets up a refresh cycle. That cycle decides both whether automatic refresh is
 * among the scope verbs and which interval is reported.
 */
#include "fax/scopepanefaxactivedocs.h"

#include "fax/faxids.h"
#include "fax/faximages.h"
#include "platform/com/unknwn.h"

namespace {
const wchar_t* const kActiveCycleValue = L"RefreshCycleActiveDocs";
} // namespace

const CNodeKind& CScopePaneFaxActiveDocs::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("f8e555ab-4c00-11d3-80bc-00105a653379"),
                                .nameId = IDS_FAX_ACTIVE_DOCS,
                                .closedImage = kFaxActiveDocsClosedImage,
                                .openImage = kFaxActiveDocsOpenImage,
                                .rowImage = kFaxActiveDocsClosedImage,
                                .helpId = IDS_FAX_ACTIVE_DOCS,
                                .columns = Columns()};
    return kind;
}

CScopePaneFaxActiveDocs::CScopePaneFaxActiveDocs(SnapinRootState* root, CPBXServer* server)
    : CScopePaneFaxDocs(root, server, Kind(), FAX_JOBS_ACTIVE_MASK)
{
    UseRefreshCycle(kActiveCycleValue, IDD_FAX_DOCS_REFRESH);
}

DWORD CScopePaneFaxActiveDocs::GetScopeVerbs()
{
    using namespace FolderFlags;
    return VerbProperties | VerbRefresh | DefaultProperties | (m_cycle != 0 ? AutoRefresh : 0);
}

// Returning 0 stops the automatic refresh. The limit itself already counts as too long, so the
// cycle applies only below it.
int CScopePaneFaxActiveDocs::GetRefreshInterval()
{
    // A long queue is refreshed by hand: reading it every few seconds would cost too much.
    if (AnySheetOpen() || CycleSheetOpen() || Rows().size() >= static_cast<size_t>(FAX_ACTIVE_DOCS_REFRESH_LIMIT))
        return 0;
    return m_cycle;
}
