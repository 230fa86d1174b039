#pragma once
// CAccountPickerDialog: the system's dialog for choosing accounts of a computer: a list of its
// users that a typed text narrows, one or several chosen; a typed name the list lacks is looked
// up in the directory when OK is pressed. Runs through the modal hook.
#include "platform/picker/iaccountdirectory.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListView;
class QSortFilterProxyModel;
class QStandardItemModel;

class CAccountPickerDialog : public QDialog {
    Q_OBJECT
public:
    CAccountPickerDialog(IAccountDirectory* directory, BOOL multiSelect, QWidget* parent = nullptr);

    // Runs the dialog; TRUE with the chosen accounts, FALSE when cancelled.
    BOOL Run(std::vector<AccountEntry>* picked);

    // Most accounts listed; more are reached by typing their name.
    static constexpr std::size_t kMaxListed = 200000;

    QLineEdit* FilterEdit() const { return m_filter; }
    QListView* AccountList() const { return m_list; }
    QLabel* MessageLabel() const { return m_message; }

public slots:
    void accept() override;

private:
    IAccountDirectory* m_directory;
    std::vector<AccountEntry> m_accounts;
    std::vector<AccountEntry> m_picked;
    QLineEdit* m_filter = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_message = nullptr;
    QStandardItemModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
};
