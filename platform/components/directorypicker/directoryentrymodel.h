#pragma once
// CDirectoryEntryModel: the directory's entries as a table of name, number and kind, read straight
// from the entry list (a large directory makes no item per cell).
#include "platform/components/directorypicker/directorylist.h"

#include <QAbstractTableModel>
#include <array>

class CDirectoryEntryModel : public QAbstractTableModel {
public:
    CDirectoryEntryModel(const std::vector<CDirectoryList::Entry>& entries, std::array<QString, 3> titles,
                         std::array<QString, 4> kindTexts, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const std::vector<CDirectoryList::Entry>& m_entries;
    std::array<QString, 3> m_titles;
    std::array<QString, 4> m_kindTexts;
};
