/*
 * Stores an icon index as each item's data and derives the displayed icon from it in ShowIcon.
 * Adding or inserting a string sets the data and then shows the icon, in that order, and a new
 * image list redraws the icons of all items.
 */
#include "console/controls/iconlistbox.h"

#include "platform/mfc/ui/imagelist.h"

#include <QFontMetrics>
#include <QListWidget>

void CIconListBox::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
    if (QListWidget* l = List()) {
        l->setIconSize(QSize(16, 16));
        // Lets Qt apply one item's size to all, which holds because ShowIcon gives each the same
        // height.
        l->setUniformItemSizes(true);
    }
}

void CIconListBox::ShowIcon(int index)
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return;
    QListWidgetItem* item = l->item(index);
    // The signed cast brings a stored -1 back as -1, which clears the icon.
    const int icon = static_cast<int>(static_cast<LONG_PTR>(GetItemData(index)));
    item->setIcon(m_pImageList && icon >= 0 ? m_pImageList->ExtractIcon(icon) : QIcon());
    item->setSizeHint(QSize(-1, kItemHeight));
}

int CIconListBox::AddString(LPCWSTR text)
{
    const int index = CListBox::AddString(text);
    if (index >= 0) {
        // 0 is a valid icon index, so "no icon" has to be written explicitly.
        SetItemData(index, static_cast<DWORD_PTR>(-1));
        ShowIcon(index);
    }
    return index;
}

int CIconListBox::InsertString(int index, LPCWSTR text, int icon)
{
    const int at = CListBox::InsertString(index, text);
    if (at >= 0) {
        SetItemData(at, static_cast<DWORD_PTR>(static_cast<LONG_PTR>(icon)));
        ShowIcon(at);
    }
    return at;
}

void CIconListBox::SetImageList(CImageList* list)
{
    // The list is only referenced, so it must outlive its use here; null removes the icons.
    m_pImageList = list;
    for (int i = 0; i < GetCount(); ++i)
        ShowIcon(i);
}

void CIconListBox::UpdateHorizontalExtent()
{
    QListWidget* l = List();
    if (!l)
        return;
    const QFontMetrics metrics(l->font());
    int widest = 0;
    for (int i = 0; i < l->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(l->item(i)->text()));
    if (m_pImageList)
        widest += 20;
    // The extent only grows: a widest text of 180 with an image list gives 200, and a later 120 +
    // 20 leaves it at 200.
    if (m_nHorizontalExtent < widest)
        m_nHorizontalExtent = widest;
    l->viewport()->update();
}
