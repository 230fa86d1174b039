#pragma once
// CScopePaneFaxActiveDocs: the documents still in the fax queue, refreshed automatically while
// fewer than a thousand are listed and no document's sheet is open.
#include "fax/scopepanefaxdocs.h"

class CScopePaneFaxActiveDocs : public CScopePaneFaxDocs {
public:
    static const CNodeKind& Kind();
    CScopePaneFaxActiveDocs(SnapinRootState* root, CPBXServer* server);
    DWORD GetScopeVerbs() override;
    int GetRefreshInterval() override;
};
