#pragma once
// CScopePaneRoutingTable: The routing table node of a server: every routing record of every trunk
// group, then the read-only rows of automatic routing. Records are made in the routing-record
// sheet, edited in a console sheet of four pages (also moved to another trunk group) and deleted.
#include "console/nodekind.h"
#include "console/serverchildfolder.h"
#include "console/sheetcontroller.h"
#include "store/routingrecords.h"
#include "trunks/routingtabletexts.h"

#include <memory>
#include <vector>

class CAccessCDS;

// One row of the list; the console's cookie. An item whose sheet is open outlives a refresh.
struct RoutingTableItem : FolderResultRecord {
    RoutingTableRow row;
    std::unique_ptr<CSheetController> sheet;
};

class CScopePaneRoutingTable : public CServerChildFolder {
public:
    static const CNodeKind& Kind();
    CScopePaneRoutingTable(SnapinRootState* root, CPBXServer* server);
    ~CScopePaneRoutingTable() override;

    BOOL AllowMultiSelect() override { return TRUE; }
    DWORD GetScopeVerbs() override;
    DWORD GetResultVerbs(LPARAM item) override;
    BOOL GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image) override;
    BOOL GetResultText(int column, LPARAM item, LPCWSTR* text) override;
    int GetResultImage(LPARAM item) override;
    int GetResultImageOfRecord(LPARAM item) override { return GetResultImage(item); }
    BOOL GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags) override;
    DWORD GetToolbarState(LPARAM item) override;
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;
    UINT OnCommand(LPARAM item, UINT command, FolderInsertion* out) override;
    UINT OnDelete(int count, LPARAM* items) override;
    int GetResultPageCount(LPARAM item) override;
    BOOL CreateResultPage(LPARAM item, int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page) override;
    UINT OnPropertyChange(LPARAM param) override;
    void ReleaseData() override;

    // The rows as listed (tests and the status text).
    size_t GetRowCount() const { return m_items.size(); }
    int CutRows() const override { return CountCut(m_items, [](const auto& item) { return item->row.Cut; }); }
    const RoutingTableRow* GetRow(size_t index) const;

private:
    CAccessCDS* Access() const;
    RoutingTableItem* LiveItem(LPARAM item) const;
    void Reload();
    UINT NewRecord();
    SheetDef ItemSheetDef(RoutingTableItem* item);
    CString RowInsert(const RoutingTableRow& row) const;

    std::vector<std::unique_ptr<RoutingTableItem>> m_items;
    // Items no longer listed that the console or an open sheet may still hold: deleted here, or
    // of open sheets whose records a refresh no longer listed.
    std::vector<std::unique_ptr<RoutingTableItem>> m_detached;
    BOOL m_loaded = FALSE;
    CString m_text;
    CRoutingTableTexts m_texts;
};
