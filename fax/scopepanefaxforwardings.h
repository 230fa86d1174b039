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
    int GetResultPageCount(LPARAM item) override;
    BOOL CreateResultPage(LPARAM item, int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page) override;
    BOOL IsSheetOpen() override;
    void ActivateSheet() override;
    void ReleaseData() override;

    // The user whose sheet is open (or opening).
    int SheetUserID() const { return m_sheetUser; }
    // That user as the list named it when the sheet opened.
    const CString& SheetUserName() const { return m_sheetUserName; }

protected:
    void ReadRows(std::list<FaxForwardingRow>& rows) override;
    bool RowCut(const FaxForwardingRow& row) const override { return row.forwarding.Cut; }
    UINT OnRowPropertyChange(const FaxForwardingRow& row) override;

private:
    // One user's sheet at a time.
    std::unique_ptr<CSheetController> m_sheet;
    int m_sheetUser = 0;
    CString m_sheetUserName;
    CString m_yes;
    CString m_no;
};
