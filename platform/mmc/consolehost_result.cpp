// CConsoleHost, result pane: its rows, their selection and the view modes.
#include "platform/mmc/consolehost.h"
#include "platform/mmc/consolehostshared.h"

#include "platform/mmc/resultmodel.h"

#include <QAction>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QTreeView>

// ---------------------------------------------------------------------------------------------
// Result pane

QWidget* CConsoleHost::ResultWidget() const { return m_resultStack->currentWidget(); }

// Switches the result pane to a mode and moves the check mark in the View menu, so BuildMenus must
// have run. Three modes share m_list and each sets the sizes it needs, because the previous mode's
// values are still there.
void CConsoleHost::SetViewModeWidget(long mode)
{
    m_viewMode = mode;
    switch (mode) {
    case MMCLV_VIEWSTYLE_ICON:
        m_list->setViewMode(QListView::IconMode);
        m_list->setIconSize(QSize(32, 32));
        m_list->setGridSize(QSize(96, 72));
        m_list->setWordWrap(true);
        m_resultStack->setCurrentWidget(m_list);
        break;
    case MMCLV_VIEWSTYLE_SMALLICON:
        m_list->setViewMode(QListView::ListMode);
        m_list->setFlow(QListView::LeftToRight);
        m_list->setWrapping(true);
        m_list->setIconSize(QSize(16, 16));
        m_list->setGridSize(QSize(160, 22));
        m_resultStack->setCurrentWidget(m_list);
        break;
    case MMCLV_VIEWSTYLE_LIST:
        m_list->setViewMode(QListView::ListMode);
        m_list->setFlow(QListView::TopToBottom);
        m_list->setWrapping(true);
        m_list->setIconSize(QSize(16, 16));
        // An invalid size turns the grid off, so that each item takes its natural width.
        m_list->setGridSize(QSize());
        m_resultStack->setCurrentWidget(m_list);
        break;
    // The report view, and also any unknown value; m_viewMode is corrected so that the menu and
    // GetViewMode agree with what is shown.
    default:
        m_viewMode = MMCLV_VIEWSTYLE_REPORT;
        m_resultStack->setCurrentWidget(m_report);
        break;
    }
    for (QAction* a : m_viewMenu->actions())
        if (a->isCheckable()) a->setChecked(a->data().toInt() == m_viewMode);
}

int CConsoleHost::ResultRowCount() const { return m_resultModel->Count(); }
int CConsoleHost::ResultColumnCount() const { return static_cast<int>(m_resultModel->Titles().size()); }
QString CConsoleHost::ResultColumnTitle(int column) const { return m_resultModel->Titles().value(column); }
QString CConsoleHost::ResultText(int row, int column) const { return ResultCellText(row, column); }
// A row that does not exist gives 0, which is also a possible value of a real row.
LPARAM CConsoleHost::ResultParam(int row) const
{
    const CResultModel::Item* it = m_resultModel->ItemAt(row);
    return it ? it->lParam : 0;
}
// Returns -1 for a row that does not exist, as 0 is a valid image.
int CConsoleHost::ResultImage(int row) const
{
    const CResultModel::Item* it = m_resultModel->ItemAt(row);
    return it ? it->image : -1;
}
int CConsoleHost::ResultColumnWidth(int column) const { return m_report->columnWidth(column); }
void CConsoleHost::SetResultColumnWidth(int column, int width) { m_report->setColumnWidth(column, width); }

// Goes through the model's display role, as a view does, so a row with callback text is answered
// by the same route as on screen.
QString CConsoleHost::ResultCellText(int row, int column) const
{
    return m_resultModel->data(m_resultModel->index(row, column), Qt::DisplayRole).toString();
}

// Makes exactly these rows the selection and tells the snap-in once. Rows out of range are
// skipped, and an empty list clears the selection.
void CConsoleHost::SelectResultRows(const QList<int>& rows)
{
    QItemSelection selection;
    for (int r : rows)
        if (r >= 0 && r < m_resultModel->Count()) selection.select(m_resultModel->index(r, 0), m_resultModel->index(r, std::max(0, ResultColumnCount() - 1)));
    {
        // With its signals blocked the selection model causes no notifications of its own; the
        // single call at the end replaces them. The view does not hear of the change either, hence
        // the explicit repaint below.
        const QSignalBlocker block(m_report->selectionModel());
        m_report->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the focus to the last row given without touching the selection just made.
        if (!rows.isEmpty()) m_report->selectionModel()->setCurrentIndex(m_resultModel->index(rows.last(), 0), QItemSelectionModel::NoUpdate);
    }
    m_report->viewport()->update();
    OnResultSelectionChanged();
}

QList<int> CConsoleHost::SelectedResultRows() const
{
    QList<int> rows;
    // selectedRows reports only rows selected across all their columns, which is why
    // SelectResultRows selects from the first column to the last.
    for (const QModelIndex& i : m_report->selectionModel()->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Gets the data object from whoever owns the row: the component data for a child node shown as a
// row, the component for an ordinary result item. The pointer is empty for a missing row.
CComPtr<IDataObject> CConsoleHost::ResultDataObject(int row)
{
    CComPtr<IDataObject> object;
    const CResultModel::Item* it = m_resultModel->ItemAt(row);
    if (!it) return object;
    if (it->scopeItem) {
        if (m_data) m_data->QueryDataObject(it->lParam, CCT_SCOPE, &object);
    } else if (m_component) {
        m_component->QueryDataObject(it->lParam, CCT_RESULT, &object);
    }
    return object;
}

// Describes what commands act on: the data object, the object that extends its menu, and whether
// it is a scope item. No rows means the shown node, one row means that row, and several rows give
// one object for all of them.
CConsoleHost::Selection CConsoleHost::CurrentSelection()
{
    Selection s;
    // While the tree has the focus the rows are ignored even if they are still selected, so
    // commands go to the node.
    if (!m_scopeFocused) s.rows = SelectedResultRows();
    if (s.rows.isEmpty()) {
        s.scope = true;
        s.object = ScopeDataObject(m_shown);
        s.extender = m_data;
    } else if (s.rows.size() == 1) {
        const CResultModel::Item* it = m_resultModel->ItemAt(s.rows.first());
        // A single row can itself be a child node. Then scope is true although rows is not empty,
        // and the component data answers for it.
        s.scope = it->scopeItem;
        s.object = ResultDataObject(s.rows.first());
        s.extender = it->scopeItem ? static_cast<IUnknown*>(m_data) : static_cast<IUnknown*>(m_component);
    } else {
        s.scope = false;
        // The special cookie asks the component for one data object that covers the whole
        // selection.
        if (m_component) m_component->QueryDataObject(MMC_MULTI_SELECT_COOKIE, CCT_RESULT, &s.object);
        s.extender = m_component;
    }
    return s;
}

// Delivers a postponed selection change at once, for callers that need the verbs to be current.
// Without one it does nothing.
void CConsoleHost::TakePendingSelection()
{
    if (!m_selectionPending) return;
    m_selectionPending = false;
    OnResultSelectionChanged();
}

// Tells the snap-in what is selected now and refreshes the verbs. The order matters: the verbs are
// reset, the snap-in sets its own while it handles MMCN_SELECT, and UpdateVerbActions then carries
// the result to menus and bar.
void CConsoleHost::OnResultSelectionChanged()
{
    m_selectionPending = false;
    if (!m_component || !m_shown) return;
    ResetVerbs();
    Selection s = CurrentSelection();
    const bool scope = s.rows.isEmpty();
    // The low word says whether it is a scope item, the high word that it is being selected: a
    // node gives 0x00010001, a result row 0x00010000.
    const LPARAM arg = MAKELONG(scope || s.scope ? TRUE : FALSE, TRUE);
    m_component->Notify(s.object, MMCN_SELECT, arg, 0);
    if (CComQIPtr<IExtendControlbar> bar(static_cast<IUnknown*>(m_component.p)); bar)
        bar->ControlbarNotify(MMCN_SELECT, arg, reinterpret_cast<LPARAM>(s.object.p));
    UpdateVerbActions();
}

// Follows the focus between the tree and the result pane; a watched object other than the tree
// counts as the result pane. The event is passed on in each case.
bool CConsoleHost::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Only the administrator's own move counts: the focus a window gets back when it is
        // activated again, or after a menu, goes where it was.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool moved = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
        const bool scope = watched == m_tree;
        // Focus moving within the same pane changes nothing, so the snap-in is notified only when
        // the side changes.
        if (moved && scope != m_scopeFocused) {
            m_scopeFocused = scope;
            // The verbs are those of what has the focus now.
            OnResultSelectionChanged();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Selects the row, offers the double click to the snap-in and acts itself only if the snap-in
// declines. A row for a child node then opens that node; other rows run the default verb, if there
// is one.
void CConsoleHost::DoubleClickResultRow(int row)
{
    const CResultModel::Item* it = m_resultModel->ItemAt(row);
    if (!it || !m_component) return;
    if (SelectedResultRows() != QList<int>{row}) SelectResultRows({row});
    CComPtr<IDataObject> object = ResultDataObject(row);
    const HRESULT hr = m_component->Notify(object, MMCN_DBLCLICK, 0, 0);
    // S_FALSE asks the console for its default action. S_OK means the snap-in has handled the
    // click, and an error also ends it here.
    if (hr != S_FALSE) return;
    if (it->scopeItem) {
        // Opening a child scope item shows it.
        const LPARAM cookie = it->lParam;
        for (HSCOPEITEM child : ChildItems(m_shown))
            if (ScopeCookie(child) == cookie) {
                SelectScopeItem(child);
                return;
            }
        return;
    }
    if (m_defaultVerb != MMC_VERB_NONE) RunVerb(m_defaultVerb);
}

// Adds one result row and returns its id in itemID. Fields not named in the mask get defaults:
// parameter 0, image 0 and text by callback. Scope items are refused here.
HRESULT CConsoleHost::InsertItem(LPRESULTDATAITEM item)
{
    if (!item) return E_POINTER;
    if (item->bScopeItem) return E_INVALIDARG;
    CResultModel::Item it;
    it.lParam = (item->mask & RDI_PARAM) ? item->lParam : 0;
    it.image = (item->mask & RDI_IMAGE) ? item->nImage : 0;
    // MMC_CALLBACK is a marker and not a readable string, so it is recognised before the text is
    // copied.
    it.callbackText = !(item->mask & RDI_STR) || item->str == MMC_CALLBACK;
    if (!it.callbackText && item->str) it.text = QString::fromWCharArray(item->str);
    item->itemID = m_resultModel->Insert(it);
    if ((item->mask & RDI_STATE) && (item->nState & (LVIS_SELECTED | LVIS_FOCUSED)))
        ModifyItemState(0, item->itemID, item->nState, 0);
    return S_OK;
}

HRESULT CConsoleHost::DeleteItem(HRESULTITEM item, int)
{
    return m_resultModel->Remove(item) ? S_OK : E_INVALIDARG;
}

// Searches from the top and returns the first match, so of two items with the same parameter the
// upper one is found. Child nodes are skipped, as their parameter is a scope cookie. No match
// gives id 0 and S_FALSE.
HRESULT CConsoleHost::FindItemByLParam(LPARAM lParam, HRESULTITEM* item)
{
    if (!item) return E_POINTER;
    for (int r = 0; r < m_resultModel->Count(); ++r) {
        const CResultModel::Item* it = m_resultModel->ItemAt(r);
        if (!it->scopeItem && it->lParam == lParam) {
            *item = it->id;
            return S_OK;
        }
    }
    *item = 0;
    return S_FALSE;
}

// Removes the snap-in's result items but leaves the rows that stand for child nodes.
HRESULT CConsoleHost::DeleteAllRsltItems()
{
    // The ids are gathered first because each removal shifts the rows below it. With three rows,
    // one of them a child node, two ids are removed and one row stays.
    std::vector<HRESULTITEM> ids;
    for (int r = 0; r < m_resultModel->Count(); ++r)
        if (!m_resultModel->ItemAt(r)->scopeItem) ids.push_back(m_resultModel->ItemAt(r)->id);
    if (ids.size() == static_cast<size_t>(m_resultModel->Count())) {
        m_resultModel->Clear();
    } else {
        for (HRESULTITEM id : ids) m_resultModel->Remove(id);
    }
    return S_OK;
}

// Changes only the fields named in the mask. The row comes from nIndex if RDI_INDEX is set,
// otherwise from itemID.
HRESULT CConsoleHost::SetItem(LPRESULTDATAITEM item)
{
    if (!item) return E_POINTER;
    const int row = (item->mask & RDI_INDEX) ? item->nIndex : m_resultModel->RowOf(item->itemID);
    const CResultModel::Item* found = m_resultModel->ItemAt(row);
    if (!found) return E_INVALIDARG;
    // The model gives out read-only items. This one is edited in place, so UpdateRow at the end is
    // needed to announce the change.
    auto* it = const_cast<CResultModel::Item*>(found);
    if (item->mask & RDI_PARAM) it->lParam = item->lParam;
    if (item->mask & RDI_IMAGE) it->image = item->nImage;
    if (item->mask & RDI_STR) {
        it->callbackText = item->str == MMC_CALLBACK;
        it->text = it->callbackText || !item->str ? QString() : QString::fromWCharArray(item->str);
    }
    if (item->mask & RDI_STATE) {
        const UINT now = (m_report->selectionModel()->isRowSelected(row, {}) ? LVIS_SELECTED : 0u);
        // The new state replaces the selection bit: a selected row given state 0 yields remove =
        // LVIS_SELECTED and is deselected. The 0 for the id makes ModifyItemState use the row.
        ModifyItemState(row, 0, item->nState, now & ~item->nState);
    }
    m_resultModel->UpdateRow(row);
    return S_OK;
}

// Looks up by itemID, or by nIndex when the id is 0, and fills in both. The mask chooses which of
// the parameter, image and state are written.
HRESULT CConsoleHost::GetItem(LPRESULTDATAITEM item)
{
    if (!item) return E_POINTER;
    const int row = item->itemID ? m_resultModel->RowOf(item->itemID) : item->nIndex;
    const CResultModel::Item* it = m_resultModel->ItemAt(row);
    if (!it) return E_INVALIDARG;
    item->itemID = it->id;
    item->nIndex = row;
    item->bScopeItem = it->scopeItem;
    if (item->mask & RDI_PARAM) item->lParam = it->lParam;
    if (item->mask & RDI_IMAGE) item->nImage = it->image;
    if (item->mask & RDI_STATE) {
        item->nState = (m_report->selectionModel()->isRowSelected(row, {}) ? LVIS_SELECTED : 0u) |
                       (m_report->selectionModel()->currentIndex().row() == row ? LVIS_FOCUSED : 0u);
    }
    return S_OK;
}

// Finds the next row after nIndex that has at least the state bits in nState; start with -1 to
// search from the top. At the end nIndex is -1 and the result S_FALSE.
HRESULT CConsoleHost::GetNextItem(LPRESULTDATAITEM item)
{
    if (!item) return E_POINTER;
    const UINT want = item->nState;
    QItemSelectionModel* sel = m_report->selectionModel();
    const int current = sel->currentIndex().row();
    for (int row = std::max(0, item->nIndex + 1); row < m_resultModel->Count(); ++row) {
        const UINT state = (sel->isRowSelected(row, {}) ? LVIS_SELECTED : 0u) | (current == row ? LVIS_FOCUSED : 0u);
        if ((state & want) != want) continue;
        const CResultModel::Item* it = m_resultModel->ItemAt(row);
        item->nIndex = row;
        item->itemID = it->id;
        item->lParam = it->lParam;
        item->nImage = it->image;
        // nState is input and output, so a loop must set it again before each call. Asked for
        // selected rows, a row that also has the focus returns both bits, and reusing them would
        // pass over rows that are only selected.
        item->nState = state;
        item->bScopeItem = it->scopeItem;
        return S_OK;
    }
    item->nIndex = -1;
    return S_FALSE;
}

// Sets or clears state bits of one row, found by id, or by index when the id is 0. Setting the
// focus leaves the selection alone.
HRESULT CConsoleHost::ModifyItemState(int index, HRESULTITEM item, UINT add, UINT remove)
{
    const int row = item ? m_resultModel->RowOf(item) : index;
    if (row < 0 || row >= m_resultModel->Count()) return E_INVALIDARG;
    QItemSelectionModel* sel = m_report->selectionModel();
    const QModelIndex idx = m_resultModel->index(row, 0);
    if (add & LVIS_SELECTED) sel->select(idx, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (remove & LVIS_SELECTED) sel->select(idx, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    if (add & LVIS_FOCUSED) sel->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    return S_OK;
}

// Additions are applied before removals, so a style present in both ends up removed. Leaving
// single selection means extended selection.
HRESULT CConsoleHost::ModifyViewStyle(MMC_RESULT_VIEW_STYLE add, MMC_RESULT_VIEW_STYLE remove)
{
    if (add & MMC_SINGLESEL) m_report->setSelectionMode(QAbstractItemView::SingleSelection);
    if (remove & MMC_SINGLESEL) m_report->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (add & MMC_NOSORTHEADER) m_report->header()->setSectionsClickable(false);
    if (remove & MMC_NOSORTHEADER) m_report->header()->setSectionsClickable(true);
    // The list view takes over the report's mode, so selecting works alike in both.
    m_list->setSelectionMode(m_report->selectionMode());
    return S_OK;
}

HRESULT CConsoleHost::SetViewMode(long mode)
{
    // The four modes are the consecutive values from icon to list, so a range check is enough.
    if (mode < MMCLV_VIEWSTYLE_ICON || mode > MMCLV_VIEWSTYLE_LIST) return E_INVALIDARG;
    // While a custom view fills the pane the mode is only remembered, because switching the widget
    // would cover that view.
    if (m_resultStack->currentWidget() != m_customView) SetViewModeWidget(mode);
    else m_viewMode = mode;
    return S_OK;
}

HRESULT CConsoleHost::GetViewMode(long* mode)
{
    if (!mode) return E_POINTER;
    *mode = m_viewMode;
    return S_OK;
}

// Redraws a row whose data the snap-in has changed on its side, as with callback text.
HRESULT CConsoleHost::UpdateItem(HRESULTITEM item)
{
    const int row = m_resultModel->RowOf(item);
    if (row < 0) return E_INVALIDARG;
    m_resultModel->UpdateRow(row);
    return S_OK;
}

HRESULT CConsoleHost::Sort(int column, DWORD options, LPARAM userParam)
{
    // Before there are any columns the upper bound cannot be checked, so any column that is not
    // negative is accepted then.
    if (column < 0 || (ResultColumnCount() > 0 && column >= ResultColumnCount())) return E_INVALIDARG;
    SortRows(column, options, userParam);
    return S_OK;
}

// A null or empty text hides the bar, so it takes no room while there is nothing to say.
HRESULT CConsoleHost::SetDescBarText(LPOLESTR text)
{
    const QString t = text ? QString::fromWCharArray(text) : QString();
    m_description->setText(t);
    m_description->setVisible(!t.isEmpty());
    return S_OK;
}
