#pragma once
// CScopePaneChangeLogPeriod: one period (a calendar month) of the server's change log; its result
// list holds the period's entries, narrowed by the filter its property page sets. Each node reads
// its entries anew whenever an enumeration of its list starts.
#include "console/serverchildfolder.h"
#include "server/widetextpool.h"
#include "store/changelogrecords.h"

#include <vector>

class CAccessCDS;
class CLogPeriodPropFilterPage;

struct ChangeLogFilter {
    CString User, ItemName, Kind, OriginalValue, ModifiedValue;
    // Case-insensitive, field by field.
    bool SameAs(const ChangeLogFilter& other) const;
    bool Takes(const ChangeLogRecord& entry) const;
};

class CScopePaneChangeLogPeriod : public CServerChildFolder {
public:
    static const CNodeKind& Kind();
    CScopePaneChangeLogPeriod(SnapinRootState* root, CPBXServer* server, const ChangeLogPeriodRecord& period);

    const ChangeLogPeriodRecord& Period() const { return m_period; }
    void SetPeriod(const ChangeLogPeriodRecord& period);
    bool IsOpenPeriod() const;
    // "Current", or the begin and end dates.
    CString PeriodText() const;
    const ChangeLogFilter& Filter() const { return m_filter; }
    void SetFilter(const ChangeLogFilter& filter) { m_filter = filter; }
    int EntryCount() const { return static_cast<int>(m_entries.size()); }

    void GetDisplayName(LPCWSTR* out) override;
    BOOL GetScopeRowText(int column, LPCWSTR* text) override;
    BOOL GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image) override;
    BOOL GetResultText(int column, LPARAM item, LPCWSTR* text) override;
    // An entry opened: every field whole, also values of several lines the list cuts short.
    UINT OnDoubleClick(LPARAM item, BOOL* handled) override;
    CString EntryText(LPARAM item) const;
    // The date column sorts by the entries' dates, not by their texts.
    BOOL CompareItems(int column, LPARAM item1, LPARAM item2, int* result) override;
    DWORD GetScopeVerbs() override;
    BOOL HasScopePages() override { return TRUE; }
    BOOL CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page) override;
    UINT OnPropertyChange(LPARAM param) override;
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;
    BOOL CompareScopeItems(CFolder* other, int column, int* result) override;
    BOOL AllowMultiSelect() override { return TRUE; }

private:
    // A row's cells, wide, in m_texts: the list reads them as they stand, each on one line. A value
    // of several lines (one field a line) is shown with its lines joined; whole keeps it as stored.
    struct Row : FolderResultRecord {
        const wchar_t* cells[6] = {};
        const wchar_t* whole[2] = {}; // original and modified value, when they differ from their cells
        COleDateTime date;
    };
    void LoadEntries();
    CAccessCDS* Access() const;
    const Row* RowOf(LPARAM item) const;

    CLogPeriodPropFilterPage* m_page = nullptr;
    bool m_applied = false;
    ChangeLogPeriodRecord m_period;
    std::vector<Row> m_entries;
    // The rows' texts; who and the kind, which many entries share, once each.
    CWideTextPool m_texts;
    ChangeLogFilter m_filter;
    CString m_text;
    CString m_name;
    // Set by the enumeration that read the entries, cleared at its end: each node its own.
    bool m_loaded = false;
};
