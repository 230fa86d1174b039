#pragma once
// CScopePaneFaxDocs: the fax documents of some states, read anew at every enumeration, with the
// commands that control them, deletion, and three read-only pages per document.
#include "console/sheetcontroller.h"
#include "fax/faxlistfolder.h"
#include "store/faxrecords.h"

#include <map>
#include <memory>

struct FaxDocRow : FolderResultRecord {
    unsigned generation = 0;
    FaxJobQueueRecord job;
    CString timeText;
};

class CScopePaneFaxDocs : public CFaxListFolder<FaxDocRow> {
public:
    CScopePaneFaxDocs(SnapinRootState* root, CPBXServer* server, const CNodeKind& kind, unsigned stateMask);
    ~CScopePaneFaxDocs() override;

    BOOL GetResultText(int column, LPARAM item, LPCWSTR* text) override;
    BOOL CompareItems(int column, LPARAM item1, LPARAM item2, int* result) override;
    BOOL GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags) override;
    UINT OnCommand(LPARAM item, UINT command, FolderInsertion* out) override;
    DWORD GetResultVerbs(LPARAM item) override;
    UINT OnDelete(int count, LPARAM* items) override;
    int GetResultPageCount(LPARAM item) override;
    BOOL CreateResultPage(LPARAM item, int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page) override;
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;

    // The columns of both documents nodes.
    static std::vector<std::pair<UINT, int>> Columns();
    // Whether a command of the row menu is offered for a document in the state.
    static bool CommandEnabled(UINT command, int status);
    // A date as a point on the time line, also before 30 December 1899.
    static double LinearDate(DATE date);

protected:
    void ReadRows(std::list<FaxDocRow>& rows) override;
    bool RowCut(const FaxDocRow& row) const override { return row.job.Cut; }

private:
    unsigned m_mask;
    CString m_text;
    CString m_menuText[4];
    CString m_menuStatus[4];
};
