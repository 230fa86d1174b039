/*
 * Keeps the result rows in a vector whose position is the row number, and finds a row from its id
 * through a hash that is rebuilt only when a look-up needs it. Insert hands out the id that
 * callers later give to RowOf, Find and Remove. Changes to rows are announced with Qt's insert,
 * remove, reset or layout signals, so attached views stay in step. When a view paints, data()
 * answers from the item itself or, for callback items, through the functions given to SetSources.
 */
#include "platform/mmc/resultmodel.h"

#include "platform/mfc/ui/wnd.h"

#include <algorithm>

CResultModel::CResultModel(QObject* parent) : QAbstractTableModel(parent) {}

// An empty function is allowed: data() tests each one before calling it and then answers an empty
// text, no icon, or the image number stored in the item.
void CResultModel::SetSources(TextSource text, ImageSource image, IconSource icon)
{
    m_text = std::move(text);
    m_image = std::move(image);
    m_icon = std::move(icon);
}

void CResultModel::SetColumns(const QStringList& titles)
{
    beginResetModel();
    m_titles = titles;
    endResetModel();
}

void CResultModel::InsertColumn(int column, const QString& title)
{
    // Without titles the list still has its one name column: the first title names it.
    if (m_titles.isEmpty()) {
        m_titles.push_back(title);
        emit headerDataChanged(Qt::Horizontal, 0, 0);
        return;
    }
    // Out-of-range positions are pulled in: with 3 titles, 9 becomes 3 (append) and -1 becomes 0.
    column = std::clamp(column, 0, static_cast<int>(m_titles.size()));
    beginInsertColumns({}, column, column);
    m_titles.insert(column, title);
    endInsertColumns();
}

void CResultModel::RemoveColumn(int column)
{
    if (column < 0 || column >= m_titles.size()) return;
    // columnCount() stays 1 without titles, so dropping the last title changes only the header;
    // announcing a removed column here would contradict the count.
    if (m_titles.size() == 1) {
        m_titles.clear();
        emit headerDataChanged(Qt::Horizontal, 0, 0);
        return;
    }
    beginRemoveColumns({}, column, column);
    m_titles.removeAt(column);
    endRemoveColumns();
}

void CResultModel::SetColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= m_titles.size()) return;
    m_titles[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

HRESULTITEM CResultModel::Insert(Item item)
{
    // Whatever id the caller filled in is overwritten. Ids only count up, and Clear does not
    // restart them, so an old id finds no row instead of a newer item.
    item.id = m_nextId++;
    const int row = Count();
    beginInsertRows({}, row, row);
    m_items.push_back(std::move(item));
    // A stale index is left alone, because the next RowOf rebuilds it from all items anyway.
    if (m_indexValid) m_rowOf.insert(m_items.back().id, row);
    endInsertRows();
    return m_items.back().id;
}

bool CResultModel::Remove(HRESULTITEM id)
{
    const int row = RowOf(id);
    if (row < 0) return false;
    beginRemoveRows({}, row, row);
    // After the erase Count() is one less: of 5 rows, removing row 4 leaves 4 == Count() and the
    // index valid, while removing row 1 marks it stale.
    m_items.erase(m_items.begin() + row);
    m_rowOf.remove(id);
    // Rows behind it moved up; the index is rebuilt on the next look-up.
    if (row != Count()) m_indexValid = false;
    endRemoveRows();
    return true;
}

void CResultModel::Clear()
{
    beginResetModel();
    m_items.clear();
    m_rowOf.clear();
    m_indexValid = true;
    endResetModel();
}

// Const because RowOf calls it during look-ups; the hash and its flag are mutable for that reason.
void CResultModel::Reindex() const
{
    m_rowOf.clear();
    m_rowOf.reserve(static_cast<qsizetype>(m_items.size()));
    for (size_t i = 0; i < m_items.size(); ++i) m_rowOf.insert(m_items[i].id, static_cast<int>(i));
    m_indexValid = true;
}

int CResultModel::RowOf(HRESULTITEM id) const
{
    if (!m_indexValid) Reindex();
    return m_rowOf.value(id, -1);
}

// The pointer goes into the vector, so use it before the next insert, removal or sort. Changes
// made through it send no signal; call UpdateRow to have them drawn.
CResultModel::Item* CResultModel::Find(HRESULTITEM id)
{
    const int row = RowOf(id);
    return row < 0 ? nullptr : &m_items[static_cast<size_t>(row)];
}

void CResultModel::UpdateRows(int first, int last)
{
    // With 10 rows, -2..50 becomes 0..9; an empty list gives last = -1 and nothing is emitted.
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    if (first > last) return;
    emit dataChanged(index(first, 0), index(last, std::max(0, columnCount() - 1)));
}

void CResultModel::Sort(const std::function<int(const Item&, const Item&)>& compare, bool descending)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<HRESULTITEM> ids;
    ids.reserve(static_cast<size_t>(before.size()));
    // Rows are about to move, so each persistent index is remembered by its item's id and mapped
    // to the new row after the sort.
    for (const QModelIndex& i : before) ids.push_back(m_items[static_cast<size_t>(i.row())].id);
    std::stable_sort(m_items.begin(), m_items.end(), [&](const Item& a, const Item& b) {
        const int r = compare(a, b);
        // Descending flips the test instead of reversing the result, so equal items keep their
        // order both ways.
        return descending ? r > 0 : r < 0;
    });
    // Must run before the loop below, which reads m_rowOf directly without the validity check in
    // RowOf.
    Reindex();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k) after.push_back(index(m_rowOf.value(ids[static_cast<size_t>(k)]), before[k].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int CResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int CResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(m_titles.size()));
}

QVariant CResultModel::data(const QModelIndex& index, int role) const
{
    const Item* item = ItemAt(index.row());
    if (!item) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        if (!item->callbackText) return index.column() == 0 ? qmfc::OneLine(item->text) : QString();
        return m_text ? qmfc::OneLine(m_text(*item, index.column())) : QString();
    }
    if (role == Qt::DecorationRole && index.column() == 0 && m_icon) {
        // The image callback is asked only if a source is set; otherwise the stored number goes to
        // the icon source as it is.
        const int image = item->image == MMC_IMAGECALLBACK && m_image ? m_image(*item) : item->image;
        return m_icon(image);
    }
    return {};
}

QVariant CResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // A node that inserts no columns (the static root) lists its items under the console's own one.
    if (m_titles.isEmpty() && section == 0) return QObject::tr("Name");
    return section < m_titles.size() ? m_titles[section] : QString();
}
