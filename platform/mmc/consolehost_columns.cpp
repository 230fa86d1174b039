// CConsoleHost, columns: headers, widths and sorting, and the column sets the console file keeps.
#include "platform/mmc/consolehost.h"
#include "platform/mmc/consolehostshared.h"

#include "platform/mmc/resultmodel.h"

#include <QHash>
#include <QHeaderView>
#include <QTreeView>
#include <new>

using qmmc::host::GetFixedData;

namespace {
// Longer ids are refused by SetKey, so one of 257 bytes gets no column set.
constexpr int kMaxColumnSetBytes = 256;

// Copies the text with its terminating null into CoTaskMemAlloc memory, which the receiver of the
// out parameter frees with CoTaskMemFree. Returns null when the allocation fails.
LPOLESTR CoText(const QString& s)
{
    const std::wstring w = s.toStdWString();
    auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((w.size() + 1) * sizeof(wchar_t)));
    if (out) std::copy(w.c_str(), w.c_str() + w.size() + 1, out);
    return out;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Columns

QByteArray CConsoleHost::ColumnSetOf(HSCOPEITEM item)
{
    // The raw GUID bytes of the node type are the key, so nodes of one type share widths and
    // sorting. When the data object does not give the format the key is empty, and SaveColumnState
    // then stores nothing.
    GUID type{};
    CComPtr<IDataObject> object = ScopeDataObject(item);
    if (GetFixedData(object, CCF_NODETYPE, &type, sizeof type)) return QByteArray(reinterpret_cast<const char*>(&type), sizeof type);
    return {};
}

void CConsoleHost::SaveColumnState()
{
    // Without columns there is nothing to record, and going on would replace the stored columns of
    // this set with an empty list.
    if (m_columnSetShown.isEmpty() || m_resultModel->Titles().isEmpty()) return;
    CConsoleFile::ColumnSet& set = m_file.columnSets[m_columnSetShown];
    set.columns.clear();
    for (int c = 0; c < m_resultModel->Titles().size(); ++c) {
        CConsoleFile::Column col;
        col.index = c;
        col.hidden = m_report->isColumnHidden(c);
        // Qt reports width 0 for a hidden column, which is why ApplyColumnState sets only widths
        // above 0.
        col.width = m_report->columnWidth(c);
        set.columns.push_back(col);
    }
    set.sortColumn = m_sortColumn;
    set.sortOptions = m_sortOptions;
}

void CConsoleHost::FitColumnsToContents()
{
    // Texts are not cut where the snap-in's widths are too narrow; wider ones stay as asked. Only the
    // rows in view are measured. A node without columns has the console's own name column.
    for (int c = 0; c < m_resultModel->columnCount(); ++c) {
        if (m_report->isColumnHidden(c)) continue;
        const int asked = m_report->columnWidth(c);
        m_report->resizeColumnToContents(c);
        // Sizing to contents can also shrink a column. Asked 120 with texts needing 80 goes back
        // to 120; texts needing 200 keep 200.
        if (m_report->columnWidth(c) < asked) m_report->setColumnWidth(c, asked);
    }
}

void CConsoleHost::ApplyColumnState()
{
    auto it = m_file.columnSets.find(m_columnSetShown);
    // With no stored set the widths and order the snap-in gave stay in force.
    if (it == m_file.columnSets.end()) return;
    const int count = static_cast<int>(m_resultModel->Titles().size());
    for (const CConsoleFile::Column& c : it->columns) {
        if (c.index >= count) continue;
        m_report->setColumnHidden(c.index, c.hidden);
        if (c.width > 0) m_report->setColumnWidth(c.index, c.width);
    }
    // A stored sort column of -1 means unsorted. The user parameter is not part of a column set,
    // so a restored sort passes 0.
    if (it->sortColumn >= 0 && it->sortColumn < count) SortRows(it->sortColumn, it->sortOptions, 0);
}

void CConsoleHost::SortRows(int column, DWORD options, LPARAM userParam)
{
    // A negative column leaves the order and the remembered sort state as they were.
    if (column < 0) return;
    m_sortColumn = column;
    m_sortOptions = options;
    m_sortUserParam = userParam;
    const bool descending = options & RSI_DESCENDING;
    CComQIPtr<IResultDataCompareEx> compare(static_cast<IUnknown*>(m_component.p));
    // Texts are read once per row when the snap-in leaves the comparison to the console.
    QHash<HRESULTITEM, QString> texts;
    // Keyed by item id and not by row, because the comparison below is handed items and not their
    // positions.
    if (!compare)
        for (int r = 0; r < m_resultModel->Count(); ++r) texts.insert(m_resultModel->ItemAt(r)->id, ResultCellText(r, column));
    m_resultModel->Sort(
        [&](const CResultModel::Item& a, const CResultModel::Item& b) {
            // Returns before the sign is turned for descending order, so scope items lead in both
            // directions.
            if (a.scopeItem != b.scopeItem) return a.scopeItem ? -1 : 1; // scope items lead
            int r = 0;
            if (compare) {
                RDITEMHDR ha{a.scopeItem ? RDCI_ScopeItem : 0, a.lParam, 0};
                RDITEMHDR hb{b.scopeItem ? RDCI_ScopeItem : 0, b.lParam, 0};
                RDCOMPARE rc;
                rc.nColumn = column;
                rc.lUserParam = userParam;
                rc.prdch1 = &ha;
                rc.prdch2 = &hb;
                // A comparison the snap-in fails counts as equal, so r holds a defined value
                // whatever the call left in it.
                if (FAILED(compare->Compare(&rc, &r))) r = 0;
            } else {
                r = texts.value(a.id).compare(texts.value(b.id), Qt::CaseInsensitive);
            }
            return descending ? -r : r;
        },
        false);
    // With RSI_NOSORTICON the header indicator is left as it was; it is not hidden.
    if (!(options & RSI_NOSORTICON)) {
        m_report->header()->setSortIndicatorShown(true);
        m_report->header()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

void CConsoleHost::ClickColumn(int column)
{
    if (!m_component || column < 0 || column >= ResultColumnCount()) return;
    // A second click on the column sorted ascending turns it round; any other click sorts
    // ascending. With column 2 sorted ascending, clicking 2 gives descending, clicking 2 again
    // ascending, and clicking 1 ascending by column 1.
    const DWORD options = (column == m_sortColumn && !(m_sortOptions & RSI_DESCENDING)) ? RSI_DESCENDING : 0;
    const HRESULT hr = m_component->Notify(nullptr, MMCN_COLUMN_CLICK, column, options);
    // A failure code from the snap-in cancels the click: rows, sort state and stored set stay
    // unchanged.
    if (FAILED(hr)) return;
    SortRows(column, options, 0);
    // Must follow SortRows, which sets the sort column and options that are stored here.
    SaveColumnState();
}

// ---- IHeaderCtrl ----

HRESULT CConsoleHost::InsertColumn(int column, LPCWSTR title, int, int width)
{
    // An index equal to the count appends: with 3 columns, 0 to 3 are accepted.
    if (column < 0 || column > ResultColumnCount() || column >= CConsoleFile::kMaxColumns) return E_INVALIDARG;
    m_resultModel->InsertColumn(column, title ? QString::fromWCharArray(title) : QString());
    // The model has to hold the column before the view can hide or size it. Widths of 0 or below,
    // other than the hide value, get the default of 120.
    if (width == MMCLV_HIDE_COLUMN)
        m_report->setColumnHidden(column, true);
    else if (width > 0)
        m_report->setColumnWidth(column, width);
    else
        m_report->setColumnWidth(column, 120);
    return S_OK;
}

HRESULT CConsoleHost::DeleteColumn(int column)
{
    if (column < 0 || column >= ResultColumnCount()) return E_INVALIDARG;
    m_resultModel->RemoveColumn(column);
    return S_OK;
}

HRESULT CConsoleHost::SetColumnText(int column, LPCWSTR title)
{
    if (column < 0 || column >= ResultColumnCount()) return E_INVALIDARG;
    m_resultModel->SetColumnTitle(column, title ? QString::fromWCharArray(title) : QString());
    return S_OK;
}

HRESULT CConsoleHost::GetColumnText(int column, LPOLESTR* title)
{
    if (!title) return E_POINTER;
    if (column < 0 || column >= ResultColumnCount()) return E_INVALIDARG;
    *title = CoText(m_resultModel->Titles().at(column));
    // On success the caller owns the text.
    return *title ? S_OK : E_OUTOFMEMORY;
}

HRESULT CConsoleHost::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= ResultColumnCount()) return E_INVALIDARG;
    if (width == MMCLV_HIDE_COLUMN) {
        m_report->setColumnHidden(column, true);
    } else {
        // Any width but the hide value shows the column again; 0 does just that and leaves the
        // width alone.
        m_report->setColumnHidden(column, false);
        if (width == MMCLV_AUTO_WIDTH) m_report->resizeColumnToContents(column);
        else if (width > 0) m_report->setColumnWidth(column, width);
    }
    return S_OK;
}

HRESULT CConsoleHost::GetColumnWidth(int column, int* width)
{
    if (!width) return E_POINTER;
    if (column < 0 || column >= ResultColumnCount()) return E_INVALIDARG;
    *width = m_report->columnWidth(column);
    return S_OK;
}

// ---- IColumnData ----

namespace {
// Turns an id into a key of the stored sets; empty for a null, zero-length or over-long id, which
// the callers answer with E_INVALIDARG. An id holding the raw bytes of a node type GUID gives the
// same key as ColumnSetOf, which is how a call can match the node shown.
QByteArray SetKey(const SColumnSetID* id)
{
    if (!id || id->cBytes == 0 || id->cBytes > kMaxColumnSetBytes) return {};
    return QByteArray(reinterpret_cast<const char*>(id->id), static_cast<qsizetype>(id->cBytes));
}
} // namespace

HRESULT CConsoleHost::SetColumnConfigData(SColumnSetID* id, MMC_COLUMN_SET_DATA* data)
{
    const QByteArray key = SetKey(id);
    // Zero columns with a null array is valid and empties the set's column list.
    if (key.isEmpty() || !data || data->nNumCols < 0 || data->nNumCols > CConsoleFile::kMaxColumns || (data->nNumCols && !data->pColData))
        return E_INVALIDARG;
    // Creates the set when it is new; for an existing one the sort column and options are kept.
    CConsoleFile::ColumnSet& set = m_file.columnSets[key];
    set.columns.clear();
    for (int i = 0; i < data->nNumCols; ++i) {
        const MMC_COLUMN_DATA& c = data->pColData[i];
        set.columns.push_back({c.nColIndex, c.nWidth, (c.dwFlags & HDI_HIDDEN) != 0});
    }
    // The node on show takes the new layout at once, including a re-sort when the set has a sort
    // column.
    if (key == m_columnSetShown) ApplyColumnState();
    return S_OK;
}

HRESULT CConsoleHost::GetColumnConfigData(SColumnSetID* id, MMC_COLUMN_SET_DATA** data)
{
    if (!data) return E_POINTER;
    *data = nullptr;
    const QByteArray key = SetKey(id);
    if (key.isEmpty()) return E_INVALIDARG;
    // Widths changed in the view since the last save are stored first, so the snap-in reads the
    // current ones.
    if (key == m_columnSetShown) SaveColumnState();
    auto it = m_file.columnSets.constFind(key);
    // A set made by SetColumnSortData alone has sorting but no columns, and fails here too.
    if (it == m_file.columnSets.cend() || it->columns.isEmpty()) return E_FAIL;
    const int n = static_cast<int>(it->columns.size());
    // Header and array share one block, so a single CoTaskMemFree of the returned pointer releases
    // both.
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(sizeof(MMC_COLUMN_SET_DATA) + n * sizeof(MMC_COLUMN_DATA)));
    if (!block) return E_OUTOFMEMORY;
    auto* set = new (block) MMC_COLUMN_SET_DATA;
    set->nNumCols = n;
    set->pColData = reinterpret_cast<MMC_COLUMN_DATA*>(block + sizeof(MMC_COLUMN_SET_DATA));
    for (int i = 0; i < n; ++i) {
        const CConsoleFile::Column& c = it->columns.at(i);
        new (&set->pColData[i]) MMC_COLUMN_DATA{c.index, c.hidden ? HDI_HIDDEN : 0u, c.width, 0};
    }
    *data = set;
    return S_OK;
}

HRESULT CConsoleHost::SetColumnSortData(SColumnSetID* id, MMC_SORT_SET_DATA* data)
{
    const QByteArray key = SetKey(id);
    if (key.isEmpty() || !data || data->nNumItems < 0 || (data->nNumItems && !data->pSortData)) return E_INVALIDARG;
    CConsoleFile::ColumnSet& set = m_file.columnSets[key];
    // One sort column is kept: the first entry counts, further ones are ignored, and no entries
    // mean -1, unsorted.
    set.sortColumn = data->nNumItems ? data->pSortData[0].nColIndex : -1;
    set.sortOptions = data->nNumItems ? data->pSortData[0].dwSortOptions : 0;
    // The live state has to follow, or the next SaveColumnState would write the old sorting back
    // over the set. The rows on show are not re-sorted here.
    if (key == m_columnSetShown) {
        m_sortColumn = set.sortColumn;
        m_sortOptions = set.sortOptions;
    }
    return S_OK;
}

HRESULT CConsoleHost::GetColumnSortData(SColumnSetID* id, MMC_SORT_SET_DATA** data)
{
    if (!data) return E_POINTER;
    *data = nullptr;
    const QByteArray key = SetKey(id);
    if (key.isEmpty()) return E_INVALIDARG;
    int column = -1;
    DWORD options = 0;
    // For the node on show the live state counts, since SortRows changes it without storing it in
    // the set.
    if (key == m_columnSetShown) {
        column = m_sortColumn;
        options = m_sortOptions;
    } else if (auto it = m_file.columnSets.constFind(key); it != m_file.columnSets.cend()) {
        column = it->sortColumn;
        options = it->sortOptions;
    }
    if (column < 0) return E_FAIL;
    // One block again, header first and the single sort entry behind it, freed by the caller in
    // one call.
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(sizeof(MMC_SORT_SET_DATA) + sizeof(MMC_SORT_DATA)));
    if (!block) return E_OUTOFMEMORY;
    auto* set = new (block) MMC_SORT_SET_DATA;
    set->nNumItems = 1;
    set->pSortData = new (block + sizeof(MMC_SORT_SET_DATA)) MMC_SORT_DATA{column, options, 0};
    *data = set;
    return S_OK;
}
