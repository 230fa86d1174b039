#pragma once
// CFaxListFolder<Row>: a fax node whose result list is read from the store at the start of every
// enumeration. The rows of the previous reading stay until the next one, so the console never
// holds a row that is gone.
#include "console/pbxserver.h"
#include "console/serverchildfolder.h"
#include "console/sheetcontroller.h"
#include "console/snapinrootstate.h"
#include "fax/faxchannelspropgeneralpage.h"
#include "fax/faxids.h"
#include "platform/mfc/ui/uidefs.h"
#include "store/accesscds.h"

#include <functional>
#include <map>
#include <memory>

#include <iterator>
#include <list>
#include <unordered_set>
#include <vector>

template <typename Row>
class CFaxListFolder : public CServerChildFolder {
public:
    using CServerChildFolder::CServerChildFolder;

    BOOL GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image) override
    {
        if (!cursor || !record)
            return FALSE;
        if (*cursor == 0) {
            m_retired.splice(m_retired.end(), m_rows);
            // Rows the console had two readings ago are no longer referred to.
            while (m_retired.size() > m_keep)
                m_retired.pop_front();
            ReadRows(m_rows);
            ++m_generation;
            for (Row& row : m_rows) {
                row.owner = this;
                row.value = reinterpret_cast<LPARAM>(&row);
                row.generation = m_generation;
            }
            m_keep = m_rows.size();
            m_cursor = m_rows.begin();
        }
        if (m_cursor == m_rows.end())
            return FALSE;
        *record = &*m_cursor;
        if (image)
            *image = RowImage();
        ++m_cursor;
        ++*cursor;
        return TRUE;
    }
    BOOL AllowMultiSelect() override { return TRUE; }
    void ReleaseData() override
    {
        if (m_cycleSheet)
            m_cycleSheet->Close();
        for (auto& [key, sheet] : m_sheets)
            if (sheet)
                sheet->Close();
        m_sheets.clear();
        m_rows.clear();
        m_retired.clear();
        m_cursor = m_rows.end();
        CServerChildFolder::ReleaseData();
    }

    // The row behind a result item of this node; null for anything else.
    Row* RowOf(LPARAM item) const
    {
        // The console hands back items of the last two readings, which this node still holds.
        auto* row = reinterpret_cast<Row*>(item);
        return row && static_cast<const CFolder*>(row->owner) == static_cast<const CFolder*>(this) &&
                       row->generation + 1 >= m_generation && row->generation <= m_generation
                   ? row
                   : nullptr;
    }
    const std::list<Row>& Rows() const { return m_rows; }
    int CutRows() const override { return CountCut(m_rows, [this](const Row& row) { return RowCut(row); }); }

    BOOL HasScopePages() override { return m_cycleTemplate != 0; }
    BOOL CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page) override
    {
        if (!m_cycleSheet)
            return FALSE;
        return m_cycleSheet->CreatePage(index, param, notifyHandle, page);
    }
    UINT OnPropertyChange(LPARAM param) override
    {
        if (m_cycleSheet && param == reinterpret_cast<LPARAM>(this))
            return m_cycleSheet->TakeRefresh();
        const Row* row = RowOf(param);
        return row ? OnRowPropertyChange(*row) : 0;
    }
    int RefreshCycle() const { return m_cycle; }

    CAccessCDS* Access() const { return m_server ? m_server->GetAccessCDS() : nullptr; }
    // The right to change the fax server, its channels and documents.
    BOOL CanWrite() const
    {
        CAccessCDS* access = Access();
        return access && access->HasRight(RIGHT_FAX_CHANGE);
    }

protected:
    virtual UINT OnRowPropertyChange(const Row&) { return 0; }
    // The row's record shows a stored text cut (its Cut, set by the store layer).
    virtual bool RowCut(const Row&) const { return false; }

    // The automatic refresh cycle in seconds (0: none), kept in the saved console under the server's
    // name and valueName, with a page of the node (templateId) that changes it.
    void UseRefreshCycle(const wchar_t* valueName, UINT templateId)
    {
        m_cycleName = m_server ? m_server->GetServerName() + L"::" + valueName : CString(valueName);
        m_cycleTemplate = templateId;
        int value = 0;
        UINT length = 0;
        if (m_root && m_root->ReadValue(m_cycleName, 1, sizeof(value), reinterpret_cast<BYTE*>(&value), &length) &&
            length == sizeof(value))
            m_cycle = value;
        SheetDef def;
        def.read = [this](SheetMessage*) -> std::unique_ptr<SheetData> {
            auto d = std::make_unique<CycleData>();
            d->values.On = m_cycle != 0 ? TRUE : FALSE;
            d->values.Cycle = m_cycle;
            return d;
        };
        def.pages.push_back(MakeSheetPage<CFaxChannelsPropGeneralPage, CycleData>(
            templateId, {},
            [templateId](CycleData& d) {
                auto* page = new CFaxChannelsPropGeneralPage(templateId);
                page->Load(d.values);
                return page;
            },
            [](CFaxChannelsPropGeneralPage& page, CycleData& d) { return page.Save(d.values); }));
        def.save = [this](SheetData& data) {
            const FaxRefreshValues& v = static_cast<CycleData&>(data).values;
            const int cycle = v.On ? v.Cycle : 0;
            SheetSaveResult result;
            result.saved = true;
            if (cycle != m_cycle) {
                m_cycle = cycle;
                if (m_root)
                    m_root->WriteValue(m_cycleName, 1, reinterpret_cast<const BYTE*>(&m_cycle), sizeof(m_cycle));
                result.refresh = FolderFlags::PropSelect;
            }
            return result;
        };
        m_cycleSheet = std::make_unique<CSheetController>(this, std::move(def));
    }
    bool CycleSheetOpen() const { return m_cycleSheet && m_cycleSheet->IsOpen(); }

    int m_cycle = 5;

    // A row's sheet, by the row's key: the rows are read anew while a sheet stays open.
    BOOL CreateRowPage(int key, const std::function<SheetDef()>& make, int index, LPARAM param, LONG_PTR notifyHandle,
                       HPROPSHEETPAGE_VALUE* page)
    {
        std::unique_ptr<CSheetController>& sheet = m_sheets[key];
        if (!sheet)
            sheet = std::make_unique<CSheetController>(this, make());
        return sheet->CreatePage(index, param, notifyHandle, page);
    }
    UINT TakeRowRefresh(int key)
    {
        const auto it = m_sheets.find(key);
        return it != m_sheets.end() && it->second ? it->second->TakeRefresh() : 0;
    }
    bool AnySheetOpen() const
    {
        for (const auto& [key, sheet] : m_sheets)
            if (sheet && sheet->IsOpen())
                return true;
        return false;
    }

    // The status line: the count of rows, one row's own text, or the count selected.
    BOOL StatusText(CString* text, int countOrItemFlag, const LPARAM* items, const std::function<CString(const Row&)>& one)
    {
        if (!text)
            return FALSE;
        const int rows = static_cast<int>(m_rows.size());
        if (countOrItemFlag == 0) {
            *text = CFolder::ItemCountText(rows);
            return TRUE;
        }
        if (countOrItemFlag == 1 && items) {
            const Row* row = RowOf(items[0]);
            if (!row)
                return FALSE;
            *text = one(*row);
            return TRUE;
        }
        text->Format(LoadText(IDS_FAX_ITEMS_SELECTED).GetString(), countOrItemFlag, rows);
        return TRUE;
    }

    // Deletes the selected rows after one question: items keep the rows that went. A failure is
    // reported (several: Yes goes on reporting, No goes on quietly, Cancel stops).
    struct Deletion {
        UINT captionId;
        CString question;
        std::function<bool(Row&)> remove;
        std::function<CString(const Row&)> failure;
        // The store's refusal in the list's words (none: as it is).
        std::function<CString(const Row&, const CString&)> reason = {};
    };
    UINT DeleteRows(int count, LPARAM* items, const Deletion& d)
    {
        const auto keepAll = [&] {
            for (int i = 0; items && i < count; ++i)
                items[i] = 0;
            return 0u;
        };
        CAccessCDS* access = Access();
        if (!access || count <= 0 || !items || !CanWrite() || !AskYesNoIdText(d.captionId, d.question, TRUE))
            return keepAll();
        bool report = true, cancelled = false;
        std::unordered_set<const Row*> deleted;
        for (int i = 0; i < count; ++i) {
            Row* row = RowOf(items[i]);
            const LPARAM slot = items[i];
            items[i] = 0;
            if (cancelled || !row)
                continue;
            BeginWaitCursor();
            const bool gone = d.remove(*row);
            EndWaitCursor();
            if (gone) {
                items[i] = slot;
                deleted.insert(row);
                continue;
            }
            if (!report)
                continue;
            CString text = d.failure(*row) + L"\n" + (d.reason ? d.reason(*row, access->GetLastErrorText()) : access->GetLastErrorText());
            if (count > 1)
                text += LoadText(IDS_FAX_GO_ON_DELETING);
            const int answer = ShowMessageBox(text, LoadText(d.captionId), count > 1 ? kDeleteMany : kDeleteOne);
            if (answer == IDCANCEL)
                cancelled = true;
            else if (answer == IDNO)
                report = false;
        }
        if (deleted.empty())
            return 0;
        // Deleted rows leave the list (and its count) at once; they go first when the next
        // reading retires rows, as the console no longer shows them.
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            const auto next = std::next(it);
            if (deleted.count(&*it))
                m_retired.splice(m_retired.begin(), m_rows, it);
            it = next;
        }
        return FolderFlags::DeleteItems;
    }

    // Reads the rows anew (the list is empty when called).
    virtual void ReadRows(std::list<Row>& rows) = 0;
    virtual int RowImage() const { return GetKind().rowImage; }

    std::list<Row> m_rows;

private:
    struct CycleData : SheetData {
        FaxRefreshValues values;
    };
    std::map<int, std::unique_ptr<CSheetController>> m_sheets;
    std::unique_ptr<CSheetController> m_cycleSheet;
    CString m_cycleName;
    UINT m_cycleTemplate = 0;
    std::list<Row> m_retired;
    typename std::list<Row>::iterator m_cursor = m_rows.end();
    size_t m_keep = 0;
    unsigned m_generation = 0;
    static constexpr UINT kDeleteOne = 16;   // error icon, OK
    static constexpr UINT kDeleteMany = 19;  // error icon, Yes/No/Cancel
};
