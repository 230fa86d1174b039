#pragma once
// CPhonebookFolder: the phonebook node of a server. Its result list holds the entries of the
// server's editable phonebook (loaded on first use); it adds entries through the new-entry wizard,
// edits one on its page (a sheet per entry, run by a sheet controller) and deletes several at once.
// Writing needs right 8; the node itself is shown with right 7.
#include "console/serverchildfolder.h"
#include "console/sheetcontroller.h"
#include "directory/phonebookpropgeneralpage.h"
#include "store/phonebookrecords.h"

#include <list>
#include <memory>
#include <unordered_map>

class CAccessCDS;

// One row of the list: the console's record, the entry (owned) and the entry's sheet.
struct PhonebookRow : FolderResultRecord {
    PhonebookRecord* record = nullptr;
    std::unique_ptr<CSheetController> sheet;
    // False once the entry is deleted (the row waits until the console lets go of it).
    bool live = false;
    // The name, description and number columns ready for sorting, as the console compares texts:
    // a number by its value, anything else without regard to case. Made on the first sort by the
    // column, so opening the list costs nothing for them.
    struct SortKey {
        QString folded;
        bool number = false;
        bool ready = false;
        qulonglong value = 0;
    };
    SortKey sortKeys[3];
};

class CPhonebookFolder : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CPhonebookFolder(SnapinRootState* root, CPBXServer* server);
    ~CPhonebookFolder() override;

    BOOL GetScopeRowText(int column, LPCWSTR* text) override;
    BOOL GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image) override;
    BOOL GetResultText(int column, LPARAM item, LPCWSTR* text) override;
    BOOL CompareItems(int column, LPARAM item1, LPARAM item2, int* result) override;
    int GetResultImage(LPARAM item) override;
    BOOL AllowMultiSelect() override { return TRUE; }
    DWORD GetScopeVerbs() override;
    BOOL GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags) override;
    UINT OnCommand(LPARAM item, UINT command, FolderInsertion* out) override;
    DWORD GetToolbarState(LPARAM item) override;
    DWORD GetResultVerbs(LPARAM item) override;
    UINT OnDelete(int count, LPARAM* items) override;
    int GetResultPageCount(LPARAM item) override;
    BOOL CreateResultPage(LPARAM item, int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page) override;
    UINT OnPropertyChange(LPARAM param) override;
    UINT ReloadResultData(FolderInsertion* out) override;
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;
    void ReleaseData() override;

    // The entry's page values as they are stored now, with the row the save goes on from; false
    // for a row that is gone or a failed read (why says so).
    bool EntryValues(const PhonebookRow* row, PhonebookEntryValues* values, SheetMessage* why) const;
    // Saves the page's values for the row's entry (only what changed since values.AsRead, which it
    // renews); the row takes them when the store did.
    SheetSaveResult SaveEntry(PhonebookRow* row, PhonebookEntryValues& values);
    BOOL CanWrite();
    CAccessCDS* Access() const;
    int EntryCount() const { return static_cast<int>(m_rows.size()); }
    int CutRows() const override { return CountCut(m_rows, [](const PhonebookRow& row) { return row.record && row.record->Cut; }); }

private:
    PhonebookRow* RowOf(LPARAM item) const;
    PhonebookRow* Append(PhonebookRecord* record);
    static const PhonebookRow::SortKey& SortKeyOf(PhonebookRow* row, int column);
    void IndexRows();
    void Remove(PhonebookRow* row);
    void LoadRows();
    void FreeRows();
    bool AnySheetOpen() const;
    UINT AddEntry(FolderInsertion* out);

    std::list<PhonebookRow> m_rows;
    // Deleted rows wait here until the console has taken them out of its list.
    std::list<PhonebookRow> m_removed;
    std::list<PhonebookRow>::iterator m_cursor;
    // Where the live rows stand, so a deleted row is taken out at once; made on the first delete.
    std::unordered_map<const PhonebookRow*, std::list<PhonebookRow>::iterator> m_live;
    bool m_indexed = false;
    bool m_loaded = false;
    CString m_shownText;
    CString m_hiddenText;
    CString m_countText;
    CString m_menuText[3];
    CString m_menuStatus[3];
};
