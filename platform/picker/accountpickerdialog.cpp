/*
 * Lists a directory's accounts once at construction, then lets the user narrow them and choose.
 * The list view shows a sorting and filtering proxy over the item model, and each item carries its
 * index into m_accounts, so the view's order does not matter when accept() collects the choice.
 * Run shows the dialog and copies out what accept() stored.
 */
#include "platform/picker/accountpickerdialog.h"

#include "platform/mfc/ui/modalhook.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
constexpr int kIndexRole = Qt::UserRole + 1;

QString displayName(const AccountEntry& e)
{
    return e.local ? e.name.q() : e.domain.q() + u'\\' + e.name.q();
}
} // namespace

// The directory pointer is kept for the look-up in accept(), so it must stay valid while the
// dialog is in use. A null one gives an empty list.
CAccountPickerDialog::CAccountPickerDialog(IAccountDirectory* directory, BOOL multiSelect, QWidget* parent)
    : QDialog(parent), m_directory(directory)
{
    setObjectName(QStringLiteral("accountPicker"));
    setWindowTitle(tr("Select Users"));
    auto* layout = new QVBoxLayout(this);
    auto* where = new QLabel(this);
    where->setTextFormat(Qt::PlainText);
    where->setText(tr("Accounts of %1").arg(directory ? directory->ComputerName().q() : QString()));
    layout->addWidget(where);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("accountFilter"));
    m_filter->setPlaceholderText(tr("Type a name to narrow the list"));
    layout->addWidget(m_filter);
    m_model = new QStandardItemModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("accountList"));
    m_list->setModel(m_proxy);
    // One item's size serves for all, which spares the view from measuring a very long list.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    layout->addWidget(m_list);
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->hide();
    layout->addWidget(m_message);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAccountPickerDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The typed text is matched literally, not as a pattern, anywhere in the shown name.
    connect(m_filter, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    connect(m_filter, &QLineEdit::textChanged, m_message, &QWidget::hide);
    connect(m_list, &QListView::doubleClicked, this, &CAccountPickerDialog::accept);
    resize(380, 420);

    if (directory)
        m_accounts = directory->ListAccounts(FALSE, kMaxListed);
    m_model->setRowCount(static_cast<int>(m_accounts.size()));
    for (std::size_t i = 0; i < m_accounts.size(); ++i) {
        auto* item = new QStandardItem(displayName(m_accounts[i]));
        // The position in m_accounts travels with the item, because the proxy's row numbers change
        // with sorting and filtering.
        item->setData(static_cast<qulonglong>(i), kIndexRole);
        m_model->setItem(static_cast<int>(i), item);
    }
    m_proxy->sort(0);
}

void CAccountPickerDialog::accept()
{
    // accept() can run again after a failed attempt, so earlier picks are dropped first.
    m_picked.clear();
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    for (const QModelIndex& row : rows) {
        const auto i = row.data(kIndexRole).toULongLong();
        if (i < m_accounts.size())
            m_picked.push_back(m_accounts[i]);
    }
    // A selection takes precedence; the typed text is looked up only when nothing is selected.
    if (m_picked.empty()) {
        // A name the list does not show (directories that are not listed whole) is looked up.
        AccountEntry found;
        const QString typed = m_filter->text().trimmed();
        // The order matters: the directory is asked only if there is text and a directory, and
        // found.group is read only after a successful look-up. Groups are refused like unknown
        // names.
        if (typed.isEmpty() || !m_directory || !m_directory->FindAccount(CString(typed), &found, nullptr)
            || found.group) {
            m_message->setText(typed.isEmpty() ? tr("Choose an account.") : tr("No user named %1 was found.").arg(typed));
            m_message->show();
            // Returning without QDialog::accept() keeps the dialog open for another try.
            return;
        }
        m_picked.push_back(found);
    }
    QDialog::accept();
}

BOOL CAccountPickerDialog::Run(std::vector<AccountEntry>* picked)
{
    // On cancel the caller's vector is left untouched; on success its old content is replaced.
    if (qmfc::RunModal(this, qmfc::ModalKind::Dialog) != QDialog::Accepted)
        return FALSE;
    if (picked)
        *picked = m_picked;
    return TRUE;
}
