/*
 * Keeps check and enabled states in the QListWidget items themselves, so they move and vanish with
 * their rows. PrepareNewItem gives a new row its check box; the other methods then address rows by
 * index and ignore or report one that is out of range.
 */
#include "platform/mfc/ui/checklistbox.h"

#include <QListWidget>

void CCheckListBox::PrepareNewItem(int index)
{
    QListWidget* l = List();
    if (!l)
        return;
    // The index must name an existing row, as the item is used untested.
    QListWidgetItem* item = l->item(index);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

void CCheckListBox::SetCheck(int index, int check)
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return;
    // Changing an item makes the list emit itemChanged, which is blocked until return so that only
    // other changes are reported.
    QSignalBlocker quiet(l);
    l->item(index)->setCheckState(check == BST_CHECKED ? Qt::Checked
                                  : check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
}

int CCheckListBox::GetCheck(int index) const
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    switch (l->item(index)->checkState()) {
    case Qt::Checked:
        return BST_CHECKED;
    case Qt::PartiallyChecked:
        return BST_INDETERMINATE;
    default:
        return BST_UNCHECKED;
    }
}

void CCheckListBox::Enable(int index, BOOL enabled)
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return;
    // Changing flags emits itemChanged too. The check state is kept while a row is disabled.
    QSignalBlocker quiet(l);
    QListWidgetItem* item = l->item(index);
    item->setFlags(enabled ? (item->flags() | Qt::ItemIsEnabled) : (item->flags() & ~Qt::ItemIsEnabled));
}

BOOL CCheckListBox::IsEnabled(int index) const
{
    QListWidget* l = List();
    // A missing list or row counts as disabled.
    return l && index >= 0 && index < l->count() && (l->item(index)->flags() & Qt::ItemIsEnabled) ? TRUE : FALSE;
}
