/*
 * Gives a QListWidget the calls and return codes of a list box: index-based editing, selection,
 * search, item data and tab stops. The items, their data and the selection live in the widget,
 * which each call looks up again; the methods returning int answer LB_ERR without it. Calls that
 * change items or selection block the widget's signals meanwhile, so its listeners hear only of
 * changes made elsewhere. Tab stops are drawn by a delegate that takes over the painting of the
 * item text.
 */
#include "platform/mfc/ui/listbox.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
constexpr int kListBoxDataRole = Qt::UserRole + 1;

// Draws an item's text in columns at the list's tab stops.
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(QObject* parent, QList<int> stops) : QStyledItemDelegate(parent), m_stops(std::move(stops)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QStringList parts = opt.text.split(QLatin1Char('\t'));
        // The style draws background, selection and icon with the text emptied; the columns are
        // then painted over that, or the text would appear twice.
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        painter->save();
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const int charWidth = opt.fontMetrics.averageCharWidth();
        int x = textRect.left();
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                // Stops are quarters of the average character width: with 8 pixels per character,
                // stop 40 lies at 40 * 8 / 4 = 80 pixels. A single stop repeats, so the next
                // column is at 160; with no stops the spacing is 32 units, here 64 pixels.
                const int stop = i - 1 < m_stops.size() ? m_stops[i - 1] * charWidth / 4
                                                        : (m_stops.isEmpty() ? 32 : m_stops.last()) * charWidth / 4 * i;
                // Text that runs past its stop pushes the next column one character width beyond
                // its end, so columns never overlap.
                x = std::max(x + charWidth, textRect.left() + stop);
            }
            const QRect r(x, textRect.top(), textRect.right() - x, textRect.height());
            painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, parts[i]);
            x += opt.fontMetrics.horizontalAdvance(parts[i]);
        }
        painter->restore();
    }

private:
    QList<int> m_stops;
};

bool multiSelect(const QListWidget* l)
{
    return l->selectionMode() == QAbstractItemView::MultiSelection
        || l->selectionMode() == QAbstractItemView::ExtendedSelection;
}
} // namespace

QListWidget* CListBox::List() const
{
    return qobject_cast<QListWidget*>(GetWidget());
}

int CListBox::AddString(LPCWSTR text)
{
    QListWidget* l = List();
    if (!l)
        return LB_ERR;
    const QString t = text ? QString::fromWCharArray(text) : QString();
    int at = l->count();
    // A list counts as sorted by Qt's own flag or by the dynamic property "sort".
    if (l->isSortingEnabled() || l->property("sort").toBool()) {
        at = 0;
        // Stops at the first greater item, ignoring case: "B" goes between "a" and "c", and an
        // equal text goes after those already there.
        while (at < l->count() && l->item(at)->text().compare(t, Qt::CaseInsensitive) <= 0)
            ++at;
    }
    // Blocks the list widget's own signals only; its model still tells the view of the new row.
    QSignalBlocker quiet(l);
    l->insertItem(at, t);
    // The hook for derived classes runs once the item is in the list, still with signals blocked.
    PrepareNewItem(at);
    return at;
}

int CListBox::InsertString(int index, LPCWSTR text)
{
    QListWidget* l = List();
    if (!l || index > l->count())
        return LB_ERR;
    // A negative index appends; an index equal to the count does too.
    if (index < 0)
        index = l->count();
    QSignalBlocker quiet(l);
    l->insertItem(index, text ? QString::fromWCharArray(text) : QString());
    PrepareNewItem(index);
    return index;
}

int CListBox::DeleteString(UINT index)
{
    QListWidget* l = List();
    if (!l || static_cast<int>(index) >= l->count())
        return LB_ERR;
    QSignalBlocker quiet(l);
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete l->takeItem(static_cast<int>(index));
    return l->count();
}

void CListBox::ResetContent()
{
    if (QListWidget* l = List()) {
        QSignalBlocker quiet(l);
        l->clear();
    }
}

int CListBox::GetCount() const
{
    QListWidget* l = List();
    return l ? l->count() : LB_ERR;
}

int CListBox::GetCurSel() const
{
    QListWidget* l = List();
    if (!l)
        return LB_ERR;
    // With multiple selection the answer is the current row, selected or not; with single
    // selection it is the selected row.
    if (multiSelect(l))
        return l->currentRow();
    const QList<QListWidgetItem*> sel = l->selectedItems();
    return sel.isEmpty() ? LB_ERR : l->row(sel.first());
}

int CListBox::SetCurSel(int index)
{
    QListWidget* l = List();
    if (!l)
        return LB_ERR;
    QSignalBlocker quiet(l);
    // The old selection goes before the index is checked, so a bad index also leaves nothing
    // selected. Only -1 counts as a wanted clearing and returns 0.
    l->clearSelection();
    if (index < 0 || index >= l->count()) {
        l->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        return index == -1 ? 0 : LB_ERR;
    }
    l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    l->scrollToItem(l->item(index));
    return index;
}

int CListBox::GetSel(int index) const
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    return l->item(index)->isSelected() ? 1 : 0;
}

int CListBox::SetSel(int index, BOOL select)
{
    QListWidget* l = List();
    if (!l)
        return LB_ERR;
    QSignalBlocker quiet(l);
    // Index -1 applies the state to all items.
    if (index == -1) {
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setSelected(select);
        return 0;
    }
    if (index < 0 || index >= l->count())
        return LB_ERR;
    l->item(index)->setSelected(select);
    return 0;
}

int CListBox::GetSelCount() const
{
    QListWidget* l = List();
    return l ? static_cast<int>(l->selectedItems().size()) : LB_ERR;
}

int CListBox::GetSelItems(int maxItems, int* items) const
{
    QListWidget* l = List();
    if (!l || !items)
        return LB_ERR;
    int n = 0;
    // Stops at maxItems, so the caller's array is not overrun; the indexes come in ascending
    // order.
    for (int i = 0; i < l->count() && n < maxItems; ++i)
        if (l->item(i)->isSelected())
            items[n++] = i;
    return n;
}

int CListBox::GetText(int index, CString& text) const
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count()) {
        text.Empty();
        return LB_ERR;
    }
    text = l->item(index)->text();
    return text.GetLength();
}

int CListBox::GetTextLen(int index) const
{
    QListWidget* l = List();
    return l && index >= 0 && index < l->count() ? static_cast<int>(l->item(index)->text().size()) : LB_ERR;
}

int CListBox::SetItemData(int index, DWORD_PTR data)
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    // Storing data makes the list report a changed item, hence the blocker.
    QSignalBlocker quiet(l);
    l->item(index)->setData(kListBoxDataRole, QVariant::fromValue<qulonglong>(data));
    return 0;
}

DWORD_PTR CListBox::GetItemData(int index) const
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return static_cast<DWORD_PTR>(LB_ERR);
    // An item that was never given data reads as 0.
    return static_cast<DWORD_PTR>(l->item(index)->data(kListBoxDataRole).toULongLong());
}

int CListBox::Find(int startAfter, LPCWSTR text, bool exact) const
{
    QListWidget* l = List();
    if (!l)
        return LB_ERR;
    const QString t = text ? QString::fromWCharArray(text) : QString();
    const int n = l->count();
    // The search starts behind startAfter and wraps round, testing that item last: with 5 items
    // and startAfter 3 the order is 4, 0, 1, 2, 3. A negative or too large value starts at 0, and
    // an empty list never reaches the modulo.
    const int first = startAfter < 0 || startAfter >= n ? 0 : startAfter + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        const QString item = l->item(i)->text();
        // Both kinds of match ignore case; the inexact one compares the beginning of the item.
        if (exact ? item.compare(t, Qt::CaseInsensitive) == 0 : item.startsWith(t, Qt::CaseInsensitive))
            return i;
    }
    return LB_ERR;
}

int CListBox::FindString(int startAfter, LPCWSTR text) const
{
    return Find(startAfter, text, false);
}

int CListBox::FindStringExact(int startAfter, LPCWSTR text) const
{
    return Find(startAfter, text, true);
}

int CListBox::SelectString(int startAfter, LPCWSTR text)
{
    const int i = FindString(startAfter, text);
    // A failed search returns before SetCurSel, so the present selection stays.
    return i == LB_ERR ? LB_ERR : SetCurSel(i);
}

int CListBox::GetTopIndex() const
{
    QListWidget* l = List();
    if (!l)
        return LB_ERR;
    // The item at the viewport's top left corner is the first visible one; with none there the
    // answer is 0.
    QListWidgetItem* top = l->itemAt(0, 0);
    return top ? l->row(top) : 0;
}

int CListBox::SetTopIndex(int index)
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    l->scrollToItem(l->item(index), QAbstractItemView::PositionAtTop);
    return 0;
}

int CListBox::GetCaretIndex() const
{
    QListWidget* l = List();
    return l ? l->currentRow() : LB_ERR;
}

int CListBox::SetCaretIndex(int index, BOOL)
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    QSignalBlocker quiet(l);
    // NoUpdate moves the current row without touching the selection, unlike SetCurSel.
    l->setCurrentRow(index, QItemSelectionModel::NoUpdate);
    return 0;
}

BOOL CListBox::SetTabStops(int count, const int* tabStops)
{
    QListWidget* l = List();
    if (!l)
        return FALSE;
    QList<int> stops;
    // A null array leaves the stops empty, and the delegate then uses its default spacing.
    for (int i = 0; i < count && tabStops; ++i)
        stops.append(tabStops[i]);
    // The view doesn't own its delegate, so setItemDelegate would leave the old one alive;
    // deleting it first keeps repeated calls from piling delegates up.
    delete l->itemDelegate();
    l->setItemDelegate(new TabStopDelegate(l, stops));
    return TRUE;
}

BOOL CListBox::SetTabStops(int eachDialogUnits)
{
    // One stop is enough for even spacing, as the delegate repeats it for later columns.
    return SetTabStops(1, &eachDialogUnits);
}
