#pragma once
// CResultModel: the rows of the result pane as one model over plain items, so that a list of
// 100 000 rows costs one small record per row and no widget. Texts and images of callback
// items are asked from the snap-in when a view paints them.
#include "platform/mmc/mmcinterfaces.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <functional>
#include <vector>

class CResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Item {
        HRESULTITEM id = 0;
        LPARAM lParam = 0;
        int image = 0;
        bool scopeItem = false;
        bool callbackText = true;
        QString text; // column 0 when not a callback
    };
    // Texts and images of callback items: (item, column) -> text / image.
    using TextSource = std::function<QString(const Item& item, int column)>;
    using ImageSource = std::function<int(const Item& item)>;
    using IconSource = std::function<QIcon(int image)>;

    explicit CResultModel(QObject* parent = nullptr);

    void SetSources(TextSource text, ImageSource image, IconSource icon);
    void SetColumns(const QStringList& titles);
    void InsertColumn(int column, const QString& title);
    void RemoveColumn(int column);
    void SetColumnTitle(int column, const QString& title);
    const QStringList& Titles() const { return m_titles; }

    HRESULTITEM Insert(Item item);
    bool Remove(HRESULTITEM id);
    void Clear();
    int RowOf(HRESULTITEM id) const;
    const Item* ItemAt(int row) const { return row >= 0 && row < Count() ? &m_items[static_cast<size_t>(row)] : nullptr; }
    Item* Find(HRESULTITEM id);
    int Count() const { return static_cast<int>(m_items.size()); }
    void UpdateRow(int row) { UpdateRows(row, row); }
    // Rows first..last are drawn again; the range is clipped to the list.
    void UpdateRows(int first, int last);
    // Stable sort by a comparison that answers <0, 0, >0.
    void Sort(const std::function<int(const Item&, const Item&)>& compare, bool descending);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void Reindex() const;

    std::vector<Item> m_items;
    QStringList m_titles;
    mutable QHash<HRESULTITEM, int> m_rowOf;
    mutable bool m_indexValid = true;
    HRESULTITEM m_nextId = 1;
    TextSource m_text;
    ImageSource m_image;
    IconSource m_icon;
};
