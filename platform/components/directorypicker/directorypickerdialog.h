#pragma once
// CDirectoryPickerDialog: the directory as a list of names, numbers and kinds with a search field.
// To pick, an entry is chosen with OK or a double click; to view, the list only closes.
#include "platform/components/directorypicker/directorylist.h"

#include <QDialog>

class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

class CDirectoryPickerDialog : public QDialog {
public:
    // Entries whose name the filter does not let through are left out.
    CDirectoryPickerDialog(std::vector<CDirectoryList::Entry> entries, const QRegularExpression& filter, bool viewOnly,
                           QWidget* parent);
    // The entry chosen when the dialog was accepted; null when none.
    const CDirectoryList::Entry* Picked() const { return m_picked; }

    void accept() override;

private:
    const CDirectoryList::Entry* Current() const;

    std::vector<CDirectoryList::Entry> m_entries;
    const CDirectoryList::Entry* m_picked = nullptr;
    QLineEdit* m_search = nullptr;
    QTableView* m_view = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
};
