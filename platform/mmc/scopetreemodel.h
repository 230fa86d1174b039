#pragma once
// CScopeTreeModel: the console tree. Items carry the snap-in's cookie and the has-children mark;
// an item's children are asked for (MMCN_EXPAND) the first time it is opened, and only then.
#include "platform/mmc/mmcinterfaces.h"

#include <QHash>
#include <QIcon>
#include <QStandardItemModel>
#include <functional>

class CScopeTreeModel : public QStandardItemModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1, // HSCOPEITEM
        CookieRole,                // lParam
        ChildrenMarkRole,          // cChildren as the snap-in set it
        ExpandedOnceRole,          // MMCN_EXPAND was sent
        CallbackNameRole,          // the name comes from GetDisplayInfo
        ImageRole,
        OpenImageRole,
    };
    using NameSource = std::function<QString(QStandardItem* item)>;
    using IconSource = std::function<QIcon(int image)>;
    using ExpandHandler = std::function<void(HSCOPEITEM item)>;

    explicit CScopeTreeModel(QObject* parent = nullptr);
    void SetSources(NameSource name, IconSource icon, ExpandHandler expand);

    QStandardItem* NewItem(const SCOPEDATAITEM& data);
    // Empties the tree and keeps its one column (QStandardItemModel::clear drops it).
    void clear();
    void Apply(QStandardItem* item, const SCOPEDATAITEM& data);
    QStandardItem* ItemOf(HSCOPEITEM id) const { return m_items.value(id, nullptr); }
    HSCOPEITEM IdOf(const QStandardItem* item) const;
    HSCOPEITEM IdOf(const QModelIndex& index) const;
    // Forgets the ids of an item and its subtree (before it is removed from the model).
    void Forget(QStandardItem* item);
    // Sends MMCN_EXPAND for an item that never had it; true when it was sent now.
    bool EnsureExpanded(QStandardItem* item);

    QVariant data(const QModelIndex& index, int role) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    QHash<HSCOPEITEM, QStandardItem*> m_items;
    HSCOPEITEM m_nextId = 1;
    NameSource m_name;
    IconSource m_icon;
    ExpandHandler m_expand;
};
