/*
 * Wraps a QHeaderView so that column width, title and sort arrow can be read and set through
 * HDITEM records. The mask of a record picks which of its fields GetItem fills or SetItem applies.
 * Nothing is kept here: each call looks the widget up again and reads or changes the state of the
 * view or its model.
 */
#include "platform/mfc/ui/headerctrl.h"

#include <QHeaderView>

QHeaderView* CHeaderCtrl::Header() const
{
    return qobject_cast<QHeaderView*>(GetWidget());
}

int CHeaderCtrl::GetItemCount() const
{
    // With no header view the count is -1, which tells it apart from a header with 0 columns.
    QHeaderView* h = Header();
    return h ? h->count() : -1;
}

BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const
{
    QHeaderView* h = Header();
    if (!h || !item || index < 0 || index >= h->count())
        return FALSE;
    if (item->mask & HDI_WIDTH)
        item->cxy = h->sectionSize(index);
    if (item->mask & HDI_TEXT)
        item->text = h->model() ? h->model()->headerData(index, h->orientation()).toString() : QString();
    if (item->mask & HDI_FORMAT) {
        // The format is built afresh, so flags the caller left in fmt are lost.
        item->fmt = HDF_STRING;
        if (h->isSortIndicatorShown() && h->sortIndicatorSection() == index)
            item->fmt |= h->sortIndicatorOrder() == Qt::AscendingOrder ? HDF_SORTUP : HDF_SORTDOWN;
    }
    return TRUE;
}

BOOL CHeaderCtrl::SetItem(int index, const HDITEM* item)
{
    QHeaderView* h = Header();
    if (!h || !item || index < 0 || index >= h->count())
        return FALSE;
    if (item->mask & HDI_WIDTH)
        h->resizeSection(index, item->cxy);
    if (item->mask & HDI_TEXT && h->model())
        h->model()->setHeaderData(index, h->orientation(), item->text.q());
    if (item->mask & HDI_FORMAT) {
        if (item->fmt & (HDF_SORTUP | HDF_SORTDOWN))
            SetSortArrow(index, (item->fmt & HDF_SORTUP) != 0);
        else if (h->sortIndicatorSection() == index)
            SetSortArrow(-1, TRUE);
    }
    return TRUE;
}

void CHeaderCtrl::SetSortArrow(int column, BOOL ascending)
{
    QHeaderView* h = Header();
    if (!h)
        return;
    // Hiding leaves the section and order in the view, so GetSortColumn tests the shown flag
    // first.
    if (column < 0) {
        h->setSortIndicatorShown(false);
        return;
    }
    h->setSortIndicatorShown(true);
    h->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

int CHeaderCtrl::GetSortColumn() const
{
    QHeaderView* h = Header();
    return h && h->isSortIndicatorShown() ? h->sortIndicatorSection() : -1;
}

BOOL CHeaderCtrl::IsSortAscending() const
{
    QHeaderView* h = Header();
    // The order is told even while the arrow is hidden; GetSortColumn says whether it applies.
    return h && h->sortIndicatorOrder() == Qt::AscendingOrder ? TRUE : FALSE;
}
