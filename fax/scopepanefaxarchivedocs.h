/*
 * Narrows the shared document list to archived jobs, with Refresh as the only scope verb.
 */
#pragma once
// CScopePaneFaxArchiveDocs: the finished fax documents.
#include "fax/scopepanefaxdocs.h"

class CScopePaneFaxArchiveDocs : public CScopePaneFaxDocs {
public:
    static const CNodeKind& Kind();
    CScopePaneFaxArchiveDocs(SnapinRootState* root, CPBXServer* server);
    DWORD GetScopeVerbs() override;
};
