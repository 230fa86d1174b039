#include "platform/mmc/scopetreemodel.h"

#include "platform/mfc/ui/wnd.h"

#include <QTimer>

// Every item has its one column from the start: an item without columns gets it while its first
// child is inserted, and that change inside the insertion confuses views.
CScopeTreeModel::CScopeTreeModel(QObject* parent) : QStandardItemModel(0, 1, parent) {}

void CScopeTreeModel::clear()
{
    QStandardItemModel::clear();
    m_items.clear();
    setColumnCount(1);
}

void CScopeTreeModel::SetSources(NameSource name, IconSource icon, ExpandHandler expand)
{
    m_name = std::move(name);
    m_icon = std::move(icon);
    m_expand = std::move(expand);
}

QStandardItem* CScopeTreeModel::NewItem(const SCOPEDATAITEM& data)
{
    auto* item = new QStandardItem;
    item->setColumnCount(1);
    item->setEditable(false);
    const HSCOPEITEM id = m_nextId++;
    item->setData(QVariant::fromValue<qlonglong>(id), IdRole);
    item->setData(false, ExpandedOnceRole);
    item->setData(0, ChildrenMarkRole);
    m_items.insert(id, item);
    Apply(item, data);
    return item;
}

void CScopeTreeModel::Apply(QStandardItem* item, const SCOPEDATAITEM& data)
{
    if (data.mask & SDI_STR) {
        const bool callback = data.displayname == MMC_CALLBACK;
        item->setData(callback, CallbackNameRole);
        item->setText(callback || !data.displayname ? QString() : QString::fromWCharArray(data.displayname));
    }
    if (data.mask & SDI_IMAGE) item->setData(data.nImage, ImageRole);
    if (data.mask & SDI_OPENIMAGE) item->setData(data.nOpenImage, OpenImageRole);
    if (data.mask & SDI_PARAM) item->setData(QVariant::fromValue<qlonglong>(data.lParam), CookieRole);
    if (data.mask & SDI_CHILDREN) item->setData(data.cChildren, ChildrenMarkRole);
    if (data.mask & SDI_STATE) {
        if (data.nState == MMC_SCOPE_ITEM_STATE_EXPANDEDONCE) item->setData(true, ExpandedOnceRole);
        QFont f = item->font();
        f.setBold(data.nState == MMC_SCOPE_ITEM_STATE_BOLD);
        item->setFont(f);
    }
}

HSCOPEITEM CScopeTreeModel::IdOf(const QStandardItem* item) const
{
    return item ? static_cast<HSCOPEITEM>(item->data(IdRole).toLongLong()) : 0;
}

HSCOPEITEM CScopeTreeModel::IdOf(const QModelIndex& index) const { return IdOf(itemFromIndex(index)); }

void CScopeTreeModel::Forget(QStandardItem* item)
{
    if (!item) return;
    for (int r = 0; r < item->rowCount(); ++r) Forget(item->child(r));
    m_items.remove(IdOf(item));
}

bool CScopeTreeModel::EnsureExpanded(QStandardItem* item)
{
    if (!item || item->data(ExpandedOnceRole).toBool()) return false;
    item->setData(true, ExpandedOnceRole);
    if (m_expand) m_expand(IdOf(item));
    return true;
}

QVariant CScopeTreeModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        QStandardItem* item = itemFromIndex(index);
        if (item && item->data(CallbackNameRole).toBool() && m_name) return qmfc::OneLine(m_name(item));
        if (role == Qt::DisplayRole) return qmfc::OneLine(QStandardItemModel::data(index, role).toString());
    }
    if (role == Qt::DecorationRole && m_icon) {
        QStandardItem* item = itemFromIndex(index);
        if (item) return m_icon(item->data(ImageRole).toInt());
    }
    return QStandardItemModel::data(index, role);
}

bool CScopeTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid()) return QStandardItemModel::hasChildren(parent);
    QStandardItem* item = itemFromIndex(parent);
    if (item->rowCount() > 0) return true;
    // Not asked yet: the snap-in's mark decides whether the item shows that it can be opened.
    return !item->data(ExpandedOnceRole).toBool() && item->data(ChildrenMarkRole).toInt() != 0;
}

bool CScopeTreeModel::canFetchMore(const QModelIndex& parent) const
{
    if (!parent.isValid()) return false;
    // Only an item that shows it can be opened is asked for its children.
    QStandardItem* item = itemFromIndex(parent);
    return item && !item->data(ExpandedOnceRole).toBool() && item->data(ChildrenMarkRole).toInt() != 0;
}

void CScopeTreeModel::fetchMore(const QModelIndex& parent)
{
    // A view asks while it handles a change of the model; the snap-in inserts the children once
    // that change is through, not inside it.
    const HSCOPEITEM id = IdOf(parent);
    if (!id) return;
    QTimer::singleShot(0, this, [this, id] {
        if (QStandardItem* item = ItemOf(id)) EnsureExpanded(item);
    });
}
