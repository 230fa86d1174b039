#pragma once
// CScopePaneNumberMappings: the number-mappings node of a server. Its result list holds every
// public number with the internal number, user or group and trunks it reaches (read anew at each
// listing); it creates one mapping or a range through the number-mapping wizard, changes a
// mapping's public number (also by double-click) and deletes mappings. Shown with right 5, every
// change needs right 6.
#include "console/serverchildfolder.h"
#include "store/numbermappingrecords.h"

#include <list>

class CAccessCDS;
class CAddNumberMappingWizard;

// One result row: the console's record and the mapping.
struct NumberMappingRow : FolderResultRecord {
    NumberMappingRecord record;
};

class CScopePaneNumberMappings : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneNumberMappings(SnapinRootState* root, CPBXServer* server);

    BOOL GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image) override;
    BOOL GetResultText(int column, LPARAM item, LPCWSTR* text) override;
    int GetResultImage(LPARAM item) override;
    BOOL AllowMultiSelect() override { return TRUE; }
    BOOL GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags) override;
    UINT OnCommand(LPARAM item, UINT command, FolderInsertion* out) override;
    DWORD GetToolbarState(LPARAM item) override;
    DWORD GetResultVerbs(LPARAM item) override;
    DWORD GetScopeVerbs() override;
    UINT OnDelete(int count, LPARAM* items) override;
    UINT OnDoubleClick(LPARAM item, BOOL* handled) override;
    UINT ReloadResultData(FolderInsertion* out) override;
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;
    void ReleaseData() override;

    BOOL CanWrite();
    CAccessCDS* Access() const;
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int CutRows() const override { return CountCut(m_rows, [](const NumberMappingRow& row) { return row.record.Cut; }); }
    // The wizard as the commands prepare it (public numbers, the mode's lists), before Run.
    void PrepareWizard(CAddNumberMappingWizard& wizard, int mode);

private:
    NumberMappingRow* RowOf(LPARAM item) const;
    void ReloadMappings();
    UINT NewMapping(FolderInsertion* out);
    UINT NewRange();
    UINT ChangeMapping(NumberMappingRow* row);
    // The store's failure under caption 714, when it left a code and a text.
    // A refused write: what was not stored, then the store's reason.
    void ShowStoreFailure(UINT notStoredId, const NumberMappingRecord* mapping = nullptr);

    std::list<NumberMappingRow> m_rows;
    // The rows of the listing before, until the console has let go of them.
    std::list<NumberMappingRow> m_earlier;
    std::list<NumberMappingRow>::iterator m_cursor;
    bool m_loaded = false;
    CString m_menuText[2];
    CString m_menuStatus[2];
};
