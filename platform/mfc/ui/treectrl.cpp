/*
 * Maps tree control calls onto a QTreeWidget, with the QTreeWidgetItem pointer itself serving as
 * the HTREEITEM. Texts, user data and image indexes live in column 0 of the items, so the control
 * keeps no table of its own besides the image list pointer. TVI_ROOT and the other TVI_ values are
 * markers, not items, and must be sorted out before a handle is dereferenced.
 */
#include "platform/mfc/ui/treectrl.h"

#include "platform/mfc/ui/imagelist.h"

#include <QTreeWidget>

namespace {
constexpr int kDataRole = Qt::UserRole + 1;
// The image index is stored apart from the icon so that SetImageList can rebuild icons from
// another list.
constexpr int kImageRole = Qt::UserRole + 2;

// Only casts, without a check: callers rule out null and marker values before using the result as
// an item.
QTreeWidgetItem* item(HTREEITEM h)
{
    return static_cast<QTreeWidgetItem*>(h);
}
} // namespace

QTreeWidget* CTreeCtrl::Tree() const
{
    return qobject_cast<QTreeWidget*>(GetWidget());
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(text, -1, -1, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, int image, int, HTREEITEM parent, HTREEITEM after)
{
    QTreeWidget* t = Tree();
    if (!t)
        return nullptr;
    auto* it = new QTreeWidgetItem;
    it->setText(0, text ? QString::fromWCharArray(text) : QString());
    it->setData(0, kImageRole, image);
    if (image >= 0 && m_images)
        it->setIcon(0, m_images->ExtractIcon(image));
    QTreeWidgetItem* p = parent == TVI_ROOT || !parent ? t->invisibleRootItem() : item(parent);
    // Appending is the default; it also covers a null position and a sibling that is not a child
    // of this parent.
    int at = p->childCount();
    if (after == TVI_FIRST) {
        at = 0;
    } else if (after == TVI_SORT) {
        at = 0;
        // Stops at the first child that sorts after the new text, so equal texts keep insertion
        // order. With "apple" and "Pear" present, "banana" passes the first, stops at the second
        // and lands at index 1. This relies on the children being sorted already.
        while (at < p->childCount() && p->child(at)->text(0).compare(it->text(0), Qt::CaseInsensitive) <= 0)
            ++at;
    } else if (after != TVI_LAST && after) {
        const int i = p->indexOfChild(item(after));
        if (i >= 0)
            at = i + 1;
    }
    // Text, data and icon are set before the item joins the tree, and the insertion itself runs
    // with the widget's signals blocked.
    QSignalBlocker quiet(t);
    p->insertChild(at, it);
    return it;
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM h)
{
    if (!h || !Tree())
        return FALSE;
    if (h == TVI_ROOT)
        return DeleteAllItems();
    // Deleting the item takes it out of the tree and destroys its children with it, so handles
    // into that subtree become invalid.
    delete item(h);
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    QTreeWidget* t = Tree();
    if (!t)
        return FALSE;
    t->clear();
    return TRUE;
}

CString CTreeCtrl::GetItemText(HTREEITEM h) const
{
    return h ? CString(item(h)->text(0)) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM h, LPCWSTR text)
{
    if (!h)
        return FALSE;
    item(h)->setText(0, text ? QString::fromWCharArray(text) : QString());
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM h) const
{
    // An item that never had data set yields 0.
    return h ? static_cast<DWORD_PTR>(item(h)->data(0, kDataRole).toULongLong()) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM h, DWORD_PTR data)
{
    if (!h)
        return FALSE;
    item(h)->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM h, int image, int)
{
    if (!h)
        return FALSE;
    item(h)->setData(0, kImageRole, image);
    item(h)->setIcon(0, m_images ? m_images->ExtractIcon(image) : QIcon());
    return TRUE;
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    QTreeWidget* t = Tree();
    return t && t->topLevelItemCount() ? t->topLevelItem(0) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM h) const
{
    QTreeWidget* t = Tree();
    // Null and TVI_ROOT both mean the top level, whose items Qt keeps under an invisible root.
    QTreeWidgetItem* p = !h || h == TVI_ROOT ? (t ? t->invisibleRootItem() : nullptr) : item(h);
    return p && p->childCount() ? p->child(0) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM h) const
{
    QTreeWidget* t = Tree();
    if (!h || !t)
        return nullptr;
    // Qt reports no parent for a top-level item, so its siblings are looked up under the invisible
    // root.
    QTreeWidgetItem* p = item(h)->parent() ? item(h)->parent() : t->invisibleRootItem();
    const int i = p->indexOfChild(item(h));
    return i >= 0 && i + 1 < p->childCount() ? p->child(i + 1) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM h) const
{
    QTreeWidget* t = Tree();
    if (!h || !t)
        return nullptr;
    QTreeWidgetItem* p = item(h)->parent() ? item(h)->parent() : t->invisibleRootItem();
    const int i = p->indexOfChild(item(h));
    // Index 0 has nothing before it and -1 means not found; both give null.
    return i > 0 ? p->child(i - 1) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM h) const
{
    return h ? item(h)->parent() : nullptr;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    QTreeWidget* t = Tree();
    return t ? t->currentItem() : nullptr;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM h)
{
    QTreeWidget* t = Tree();
    if (!t)
        return FALSE;
    // A null handle clears the current item.
    t->setCurrentItem(item(h));
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM h, UINT code)
{
    if (!h)
        return FALSE;
    QTreeWidgetItem* it = item(h);
    // Toggle flips the present state; otherwise TVE_EXPAND opens the item and any other code
    // closes it.
    it->setExpanded(code == TVE_TOGGLE ? !it->isExpanded() : code == TVE_EXPAND);
    return TRUE;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM h) const
{
    return h && item(h)->childCount() > 0 ? TRUE : FALSE;
}

UINT CTreeCtrl::GetCount() const
{
    QTreeWidget* t = Tree();
    if (!t)
        return 0;
    UINT n = 0;
    // The iterator walks the whole tree, so items under collapsed parents count as well.
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        ++n;
    return n;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM h)
{
    QTreeWidget* t = Tree();
    if (!t || !h)
        return FALSE;
    t->scrollToItem(item(h));
    return TRUE;
}

BOOL CTreeCtrl::SortChildren(HTREEITEM h)
{
    QTreeWidget* t = Tree();
    QTreeWidgetItem* p = !h || h == TVI_ROOT ? (t ? t->invisibleRootItem() : nullptr) : item(h);
    if (!p)
        return FALSE;
    p->sortChildren(0, Qt::AscendingOrder);
    return TRUE;
}

BOOL CTreeCtrl::GetCheck(HTREEITEM h) const
{
    // An item without a check state reads as unchecked.
    return h && item(h)->checkState(0) == Qt::Checked ? TRUE : FALSE;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM h, BOOL check)
{
    if (!h)
        return FALSE;
    item(h)->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int)
{
    CImageList* previous = m_images;
    // The list is not copied, and later inserts and image changes draw from it, so it must stay
    // alive while set here.
    m_images = list;
    if (QTreeWidget* t = Tree()) {
        for (QTreeWidgetItemIterator it(t); *it; ++it) {
            const int image = (*it)->data(0, kImageRole).toInt();
            (*it)->setIcon(0, list && image >= 0 ? list->ExtractIcon(image) : QIcon());
        }
    }
    return previous;
}
