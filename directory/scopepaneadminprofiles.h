#pragma once
// CScopePaneAdminProfiles: the administration profiles node of a server: one child per profile the
// server shows (hidden profiles have none). The server fixes the profiles; their members change.
#include "console/serverchildfolder.h"

class CScopePaneAdminProfiles : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneAdminProfiles(SnapinRootState* root, CPBXServer* server);

    BOOL AllowMultiSelect() override { return TRUE; }
    DWORD GetScopeVerbs() override;
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;
    void CreateChildren() override;
};
