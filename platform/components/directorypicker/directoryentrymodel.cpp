/*
 * Answers a Qt view's questions about the entries cell by cell, without copying the list. The
 * entries are held by reference, so the vector must outlive the model's use and stay unchanged
 * while a view shows it.
 */
#include "platform/components/directorypicker/directoryentrymodel.h"

CDirectoryEntryModel::CDirectoryEntryModel(const std::vector<CDirectoryList::Entry>& entries, std::array<QString, 3> titles,
                                           std::array<QString, 4> kindTexts, QObject* parent)
    : QAbstractTableModel(parent), m_entries(entries), m_titles(std::move(titles)), m_kindTexts(std::move(kindTexts))
{
}

int CDirectoryEntryModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no rows beneath them.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int CDirectoryEntryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
}

QVariant CDirectoryEntryModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const CDirectoryList::Entry& e = m_entries[static_cast<size_t>(index.row())];
    switch (index.column()) {
    case 0: return e.name;
    case 1: return e.number;
    // The kind is the index, so the texts must follow the order of the enum: User is 0, Personal
    // is 3.
    case 2: return m_kindTexts[static_cast<size_t>(e.kind)];
    default: return {};
    }
}

QVariant CDirectoryEntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return m_titles[static_cast<size_t>(section)];
}
