#pragma once
// CScopePaneFaxForwardings: per fax number of a user, its public numbers and where the user's
// received faxes go; read anew at every enumeration.
#include "fax/faxlistfolder.h"
#include "store/faxrecords.h"

struct FaxForwardingRow : FolderResultRecord {
    unsigned generation = 0;
    FaxForwardingViewRecord forwarding;
};

class CScopePaneFaxForwardings : public CFaxListFolder<FaxForwardingRow> {
public:
    static const CNodeKind& Kind();
    CScopePaneFaxForwardings(SnapinRootState* root, CPBXServer* server);

    BOOL GetResultText(int column, LPARAM item, LPCWSTR* text) override;
    DWORD GetResultVerbs(LPARAM item) override;
    DWORD GetScopeVerbs() override;
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;

protected:
    void ReadRows(std::list<FaxForwardingRow>& rows) override;

private:
    CString m_yes;
    CString m_no;
};
