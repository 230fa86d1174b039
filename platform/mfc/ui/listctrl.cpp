/*
 * Turns Win32-style list calls into work on the attached QmfcListView and its QmfcListModel. Rows,
 * texts, item data and check marks live in the model, while selection and focus live in the view's
 * selection model, so reads also see what the user changed. The control itself holds only the
 * style words, the selection mark, bare image list pointers and a wrapper for the header. View()
 * and Model() look the widget up afresh on every call, and before one is attached most calls just
 * return a failure or neutral value. Columns go in before the texts of their cells, because the
 * model refuses text for a column it lacks.
 */
#include "platform/mfc/ui/listctrl.h"

#include "platform/mfc/ui/formloader.h"
#include "platform/mfc/ui/imagelist.h"

#include <QHeaderView>
#include <algorithm>
#include <QItemSelectionModel>
#include <QListView>
#include <QScrollBar>
#include <QTreeView>

CListCtrl::~CListCtrl()
{
    // The header widget belongs to the tree view and is only borrowed here, so the link is dropped
    // before m_header itself is destroyed.
    m_header.Detach();
}

QmfcListView* CListCtrl::View() const
{
    // Null when no widget is attached or when it is of another class, which is why callers test
    // the result.
    return qobject_cast<QmfcListView*>(GetWidget());
}

QmfcListModel* CListCtrl::Model() const
{
    QmfcListView* v = View();
    return v ? v->model() : nullptr;
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    QWidget* parentWidget = parent ? parent->GetWidget() : nullptr;
    auto* view = new QmfcListView(parentWidget);
    view->setProperty(ControlIdProperty(), id);
    view->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // The flag is true only without a Qt parent, the case in which no parent widget will delete
    // the view.
    Attach(view, parentWidget == nullptr);
    if (parent)
        qmfc::ConnectControl(view, parent);
    m_style = style;
    view->setSingleSelection(style & LVS_SINGLESEL);
    view->setHeaderVisible(!(style & LVS_NOCOLUMNHEADER));
    // The type bits of the style serve directly as the view number, and SetView writes the number
    // back into the same bits.
    view->setViewMode(style & LVS_TYPEMASK);
    return TRUE;
}

int CListCtrl::InsertColumn(int column, LPCWSTR heading, int format, int width, int)
{
    QmfcListModel* m = Model();
    if (!m)
        return -1;
    const QString title = heading ? QString::fromWCharArray(heading) : QString();
    // A negative width means none was given: the heading is measured in the list's font and gets
    // 24 pixels on top, so a 50 pixel heading makes a 74 pixel column.
    if (width < 0)
        width = View()->fontMetrics().horizontalAdvance(title) + 24;
    return m->insertColumn(column, title, format, width);
}

int CListCtrl::InsertColumn(int column, const LVCOLUMN* c)
{
    if (!c)
        return -1;
    return InsertColumn(column, c->text.GetString(), c->mask & LVCF_FMT ? c->fmt : LVCFMT_LEFT,
                        c->mask & LVCF_WIDTH ? c->cx : -1);
}

BOOL CListCtrl::DeleteColumn(int column)
{
    QmfcListModel* m = Model();
    return m && m->removeColumnAt(column) ? TRUE : FALSE;
}

int CListCtrl::GetColumnWidth(int column) const
{
    QmfcListView* v = View();
    return v && column >= 0 && column < GetColumnCount() ? v->reportView()->columnWidth(column) : 0;
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    QmfcListView* v = View();
    if (!v || column < 0 || column >= GetColumnCount())
        return FALSE;
    // Only the last column can stretch. Any other width given to it turns stretching off again, or
    // the header would override the width set below.
    if (column == GetColumnCount() - 1)
        v->reportView()->header()->setStretchLastSection(width == LVSCW_AUTOSIZE_USEHEADER);
    if (width < 0)
        v->reportView()->resizeColumnToContents(column);
    else
        v->reportView()->setColumnWidth(column, width);
    // The width really reached is stored, not the argument, which may be -1 or -2. The view puts
    // stored widths back after a column is inserted or the model is reset.
    if (QmfcListModel::Column* c = v->model()->column(column))
        c->width = v->reportView()->columnWidth(column);
    return TRUE;
}

int CListCtrl::GetColumnCount() const
{
    QmfcListModel* m = Model();
    int n = 0;
    // Counts real columns one by one, because the model's columnCount() reports 1 even when there
    // are none.
    while (m && m->column(n))
        ++n;
    return n;
}

int CListCtrl::InsertItem(int index, LPCWSTR text, int image)
{
    QmfcListModel* m = Model();
    if (!m)
        return -1;
    // The result is the row actually used: index 99 in a list of three rows appends and returns 3.
    return m->insertRow(index, text ? QString::fromWCharArray(text) : QString(), image, 0);
}

int CListCtrl::InsertItem(const LVITEM* item)
{
    if (!item)
        return -1;
    return InsertItem(item->mask, item->iItem, item->text.GetString(), item->state, item->stateMask, item->iImage,
                      item->lParam);
}

int CListCtrl::InsertItem(UINT mask, int index, LPCWSTR text, UINT state, UINT stateMask, int image, LPARAM data)
{
    QmfcListModel* m = Model();
    if (!m)
        return -1;
    // A field whose mask bit is missing gets a neutral value: empty text, image -1 for no icon,
    // data 0.
    const int row = m->insertRow(index, (mask & LVIF_TEXT) && text ? QString::fromWCharArray(text) : QString(),
                                 (mask & LVIF_IMAGE) ? image : -1, (mask & LVIF_PARAM) ? data : 0);
    // State needs an existing row, and the returned row is used because the requested index may
    // have been out of range.
    if (mask & LVIF_STATE)
        SetItemState(row, state, stateMask);
    return row;
}

BOOL CListCtrl::SetItem(const LVITEM* item)
{
    QmfcListModel* m = Model();
    if (!m || !item || !m->row(item->iItem))
        return FALSE;
    if (item->mask & LVIF_TEXT)
        m->setText(item->iItem, item->iSubItem, item->text.q());
    // Image, data and state belong to the whole row, so they are taken only when the item names
    // column 0.
    if (item->iSubItem == 0) {
        if (item->mask & LVIF_IMAGE)
            SetItemImage(item->iItem, item->iImage);
        if (item->mask & LVIF_PARAM)
            m->row(item->iItem)->data = item->lParam;
        if (item->mask & LVIF_STATE)
            SetItemState(item->iItem, item->state, item->stateMask);
    }
    return TRUE;
}

BOOL CListCtrl::GetItem(LVITEM* item) const
{
    QmfcListModel* m = Model();
    if (!m || !item || !m->row(item->iItem))
        return FALSE;
    const QmfcListModel::Row* r = m->row(item->iItem);
    if (item->mask & LVIF_TEXT)
        item->text = m->text(item->iItem, item->iSubItem);
    if (item->mask & LVIF_IMAGE)
        item->iImage = r->image;
    if (item->mask & LVIF_PARAM)
        item->lParam = r->data;
    if (item->mask & LVIF_STATE)
        item->state = GetItemState(item->iItem, item->stateMask);
    return TRUE;
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCWSTR text)
{
    QmfcListModel* m = Model();
    return m && m->setText(index, subItem, text ? QString::fromWCharArray(text) : QString()) ? TRUE : FALSE;
}

CString CListCtrl::GetItemText(int index, int subItem) const
{
    QmfcListModel* m = Model();
    // Gives the text as stored, not the OneLine form that the views paint.
    return m ? CString(m->text(index, subItem)) : CString();
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data)
{
    QmfcListModel* m = Model();
    if (!m || !m->row(index))
        return FALSE;
    m->row(index)->data = static_cast<LPARAM>(data);
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int index) const
{
    QmfcListModel* m = Model();
    return m && m->row(index) ? static_cast<DWORD_PTR>(m->row(index)->data) : 0;
}

BOOL CListCtrl::SetItemImage(int index, int image)
{
    QmfcListModel* m = Model();
    if (!m || !m->row(index))
        return FALSE;
    m->row(index)->image = image;
    // The field was written directly, so the views have to be told to repaint the row.
    m->touchRow(index);
    return TRUE;
}

int CListCtrl::GetItemCount() const
{
    QmfcListModel* m = Model();
    return m ? m->rowCount() : 0;
}

BOOL CListCtrl::SetItemCount(int count)
{
    if (QmfcListModel* m = Model())
        m->reserve(count);
    return TRUE;
}

BOOL CListCtrl::DeleteItem(int index)
{
    QmfcListModel* m = Model();
    return m && m->removeRowAt(index) ? TRUE : FALSE;
}

BOOL CListCtrl::DeleteAllItems()
{
    QmfcListModel* m = Model();
    if (!m)
        return FALSE;
    m->removeAllRows();
    m_selectionMark = -1;
    return TRUE;
}

// Each group of bits in mask goes to the place that owns it: selection and focus to the selection
// model, the check image to the model's setData, cut and drop marks to the row. Bits outside mask
// stay as they are. Index -1 means every row, so state 0 with mask LVIS_SELECTED and index -1
// clears the selection.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    QmfcListView* v = View();
    if (!v)
        return FALSE;
    QmfcListModel* m = v->model();
    auto apply = [&](int row) {
        QmfcListModel::Row* r = m->row(row);
        if (!r)
            return;
        QItemSelectionModel* sel = v->selectionModel();
        const QModelIndex i = m->index(row, 0);
        if (mask & LVIS_SELECTED) {
            const bool on = state & LVIS_SELECTED;
            if (on != sel->isRowSelected(row, {})) {
                // The selection model does not know of single selection, so the other rows are
                // cleared here. Selecting all rows of such a list therefore leaves just the last
                // one selected.
                if (on && v->singleSelection())
                    sel->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                else
                    sel->select(i, (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                       | QItemSelectionModel::Rows);
            }
        }
        if (mask & LVIS_FOCUSED) {
            const bool on = state & LVIS_FOCUSED;
            // NoUpdate moves the focus without touching the selection.
            if (on)
                sel->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
            else if (sel->currentIndex().row() == row)
                sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
        if (mask & LVIS_STATEIMAGEMASK) {
            // The state image number sits above bit 12: 0x2000 gives 2, a checked box, and 0x1000
            // gives 1, an empty one. setData ignores the value while check boxes are off.
            const UINT image = (state & LVIS_STATEIMAGEMASK) >> 12;
            m->setData(i, image == 2 ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        }
        const UINT extraMask = mask & (LVIS_CUT | LVIS_DROPHILITED);
        if (extraMask) {
            // Replaces only the masked bits, so setting the drop mark keeps a cut mark that is
            // already there.
            r->extraState = (r->extraState & ~extraMask) | (state & extraMask);
            m->touchRow(row);
        }
    };
    if (index == -1) {
        for (int row = 0; row < m->rowCount(); ++row)
            apply(row);
    } else {
        if (!m->row(index))
            return FALSE;
        apply(index);
    }
    return TRUE;
}

UINT CListCtrl::GetItemState(int index, UINT mask) const
{
    QmfcListView* v = View();
    return v ? v->rowState(index) & mask : 0;
}

// Searches strictly after start, so -1 begins at the first row, and returns -1 when nothing is
// found. Without the focused or selected flag it is simply the next row.
int CListCtrl::GetNextItem(int start, int flags) const
{
    QmfcListView* v = View();
    if (!v)
        return -1;
    const int n = v->model()->rowCount();
    const QItemSelectionModel* sel = v->selectionModel();
    if (flags & LVNI_FOCUSED) {
        const int focus = sel->currentIndex().isValid() ? sel->currentIndex().row() : -1;
        if (focus > start && (!(flags & LVNI_SELECTED) || sel->isRowSelected(focus, {})))
            return focus;
        return -1;
    }
    if (flags & LVNI_SELECTED) {
        // Walk the selection ranges instead of every row: fast on long lists.
        int best = -1;
        for (const QItemSelectionRange& range : sel->selection()) {
            // The first row of this range after start. With start 5, range 4 to 9 offers 6, while
            // range 0 to 3 offers 6 too, which lies past its end and is dropped. The smallest
            // offer wins because ranges come in no fixed order.
            const int candidate = std::max(range.top(), start + 1);
            if (candidate <= range.bottom() && (best < 0 || candidate < best))
                best = candidate;
        }
        return best;
    }
    return start + 1 < n ? start + 1 : -1;
}

UINT CListCtrl::GetSelectedCount() const
{
    QmfcListView* v = View();
    if (!v)
        return 0;
    UINT count = 0;
    for (const QItemSelectionRange& range : v->selectionModel()->selection())
        count += static_cast<UINT>(range.bottom() - range.top() + 1);
    return count;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    const int first = GetNextItem(-1, LVNI_SELECTED);
    // A position is the row plus one, so that row 0 becomes 1 and null is left to mean the end.
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(first) + 1);
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    const int current = static_cast<int>(reinterpret_cast<intptr_t>(pos)) - 1;
    // The following row is looked up before the current one is returned, so a caller that deletes
    // the returned row shifts the rows pos refers to.
    const int next = GetNextItem(current, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(next) + 1);
    return current;
}

int CListCtrl::SetSelectionMark(int index)
{
    const int previous = m_selectionMark;
    m_selectionMark = index;
    return previous;
}

BOOL CListCtrl::GetCheck(int index) const
{
    QmfcListModel* m = Model();
    return m && m->row(index) && m->row(index)->checked ? TRUE : FALSE;
}

BOOL CListCtrl::SetCheck(int index, BOOL check)
{
    // Uses the state image numbers that SetItemState decodes, so a change made in code sends the
    // same notice as a click on the box. LVS_EX_CHECKBOXES has to be on first.
    return SetItemState(index, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
}

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle)
{
    const DWORD previous = m_exStyle;
    // The whole set is replaced: a style left out of exStyle is switched off.
    m_exStyle = exStyle;
    if (QmfcListView* v = View()) {
        v->setCheckBoxes(exStyle & LVS_EX_CHECKBOXES);
        v->setFullRowSelect(exStyle & LVS_EX_FULLROWSELECT);
        v->setGridLines(exStyle & LVS_EX_GRIDLINES);
    }
    return previous;
}

BOOL CListCtrl::ModifyStyle(DWORD remove, DWORD add)
{
    // Removal comes first, so a bit in both arguments ends up set. To go from report to icon view,
    // remove must hold the type bits.
    m_style = (m_style & ~remove) | add;
    if (QmfcListView* v = View()) {
        v->setSingleSelection(m_style & LVS_SINGLESEL);
        v->setHeaderVisible(!(m_style & LVS_NOCOLUMNHEADER));
        if ((remove | add) & LVS_TYPEMASK)
            v->setViewMode(m_style & LVS_TYPEMASK);
    }
    return TRUE;
}

DWORD CListCtrl::GetView() const
{
    QmfcListView* v = View();
    return v ? v->viewMode() : LV_VIEW_DETAILS;
}

int CListCtrl::SetView(DWORD view)
{
    QmfcListView* v = View();
    // A larger number would not fit the type bits of m_style.
    if (!v || view > LV_VIEW_LIST)
        return -1;
    v->setViewMode(view);
    m_style = (m_style & ~LVS_TYPEMASK) | view;
    return 1;
}

CImageList* CListCtrl::SetImageList(CImageList* list, int which)
{
    // The control keeps a bare pointer and never deletes the list. Anything but the normal and
    // state kinds lands in the small slot.
    CImageList** slot = which == LVSIL_NORMAL ? &m_normal : which == LVSIL_STATE ? &m_state : &m_small;
    CImageList* previous = *slot;
    *slot = list;
    if (QmfcListModel* m = Model(); m && which != LVSIL_STATE)
        m->setImageList(which, list ? list->Data() : nullptr);
    // Report rows follow the icon size of the small list.
    if (QmfcListView* v = View(); v && list && which == LVSIL_SMALL) {
        int cx = 16;
        int cy = 16;
        list->GetIconSize(&cx, &cy);
        v->reportView()->setIconSize(QSize(cx, cy));
    }
    return previous;
}

CImageList* CListCtrl::GetImageList(int which) const
{
    return which == LVSIL_NORMAL ? m_normal : which == LVSIL_STATE ? m_state : m_small;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, LPARAM sortParam)
{
    QmfcListModel* m = Model();
    if (!m || !compare)
        return FALSE;
    // The comparison receives the data of the two items, not their row numbers, so each row needs
    // data that tells it apart. A negative answer puts the first item before the second.
    m->sortRows([compare, sortParam](const QmfcListModel::Row& a, const QmfcListModel::Row& b) {
        return compare(a.data, b.data, sortParam) < 0;
    });
    return TRUE;
}

BOOL CListCtrl::EnsureVisible(int index, BOOL)
{
    QmfcListView* v = View();
    if (!v || !v->model()->row(index))
        return FALSE;
    const QModelIndex i = v->model()->index(index, 0);
    // Both views scroll, whichever of them is on show.
    v->reportView()->scrollTo(i);
    v->listView()->scrollTo(i);
    return TRUE;
}

int CListCtrl::GetTopIndex() const
{
    QmfcListView* v = View();
    if (!v)
        return 0;
    // The row just inside the top left corner of the viewport; an empty list gives 0.
    const QModelIndex top = v->reportView()->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

int CListCtrl::GetCountPerPage() const
{
    QmfcListView* v = View();
    if (!v)
        return 0;
    // An empty list has no row to measure and Qt answers -1, so 1 is the least divisor. A viewport
    // of 200 pixels with rows of 18 gives 11 whole rows.
    const int rowHeight = std::max(1, v->reportView()->sizeHintForRow(0));
    return std::max(1, v->reportView()->viewport()->height() / rowHeight);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl()
{
    QmfcListView* v = View();
    if (!v)
        return nullptr;
    // Attached on first use and again if the header widget has changed. The wrapper belongs to
    // this control, so callers must not delete it.
    if (m_header.GetWidget() != v->reportView()->header())
        m_header.Attach(v->reportView()->header());
    return &m_header;
}
