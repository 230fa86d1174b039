/*
 * Binds the sorting header to the report view's own header, and turns a column click into a new
 * column and direction before running the caller's sort.
 */
#include "console/controls/sortlistctrl.h"

#include <QHeaderView>
#include <QTreeView>

CSortListCtrl::~CSortListCtrl()
{
    // The view owns the header widget, so the wrapper lets go of it first.
    m_ctlHeader.Detach();
}

void CSortListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    if (QmfcListView* v = View())
        m_ctlHeader.SubclassWindow(v->reportView()->header());
}

void CSortListCtrl::SortByClick(const NMHDR* header, int* column, BOOL* ascending, const std::function<void()>& sort)
{
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(header);
    if (nm->iSubItem == *column) {
        *ascending = !*ascending;
    } else {
        *column = nm->iSubItem;
        *ascending = TRUE;
    }
    SetRedraw(FALSE);
    sort();
    SetRedraw(TRUE);
}
