/*
 * Shows the directory entries in a sortable, searchable table and remembers which one was chosen.
 * The caller's filter removes entries for good at construction, while the search field only hides
 * rows in a proxy between model and view. Rows on screen therefore differ from positions in the
 * list, and Current translates between them. The chosen entry is a pointer into the dialog's list,
 * valid only while the dialog lives.
 */
#include "platform/components/directorypicker/directorypickerdialog.h"

#include "platform/components/directorypicker/directoryentrymodel.h"
#include "platform/components/directorypicker/directorypickerids.h"
#include "platform/mfc/cstring.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString Text(UINT id)
{
    return LoadText(id).q();
}
} // namespace

CDirectoryPickerDialog::CDirectoryPickerDialog(std::vector<CDirectoryList::Entry> entries, const QRegularExpression& filter,
                                               bool viewOnly, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(Text(IDS_DIRPICK_CAPTION));
    // Filtering comes before the model is made, since the model reads m_entries by reference and
    // entry pointers must stay valid. With the pattern "an%", "Anna" stays and "Joanna" goes, as
    // the expression must match the whole name.
    std::erase_if(entries, [&filter](const CDirectoryList::Entry& e) { return !filter.match(e.name).hasMatch(); });
    m_entries = std::move(entries);

    auto* model = new CDirectoryEntryModel(
        m_entries, {Text(IDS_DIRPICK_NAME), Text(IDS_DIRPICK_NUMBER), Text(IDS_DIRPICK_KIND)},
        {Text(IDS_DIRPICK_KIND_USER), Text(IDS_DIRPICK_KIND_GROUP), Text(IDS_DIRPICK_KIND_PHONEBOOK), Text(IDS_DIRPICK_KIND_PERSONAL)},
        this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(model);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    // The search looks at names and numbers.
    m_proxy->setFilterKeyColumn(-1);

    auto* label = new QLabel(Text(IDS_DIRPICK_SEARCH), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setClearButtonEnabled(true);
    label->setBuddy(m_search);
    // The text is taken literally, so "+49" finds a plus sign. Key column -1 lets a match in any
    // column keep the row, the kind's text included.
    connect(m_search, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("entries"));
    m_view->setModel(m_proxy);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(0, Qt::AscendingOrder);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_view->setColumnWidth(0, 220);
    m_view->setColumnWidth(1, 160);

    auto* buttons = new QDialogButtonBox(viewOnly ? QDialogButtonBox::Close : QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Close has the reject role, so this connection also serves the view-only dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (!viewOnly) {
        QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
        // Nothing is selected at the start, so there is nothing to accept yet.
        ok->setEnabled(false);
        // The selection model is the one setModel installed; connecting before that call would
        // miss it.
        connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, ok] { ok->setEnabled(Current() != nullptr); });
        // The slot is virtual, so a double click runs the accept of this class and records the
        // entry.
        connect(m_view, &QTableView::doubleClicked, this, &QDialog::accept);
    }

    auto* layout = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(label);
    searchRow->addWidget(m_search, 1);
    layout->addLayout(searchRow);
    layout->addWidget(m_view, 1);
    layout->addWidget(buttons);
    resize(560, 420);
    m_search->setFocus();
}

const CDirectoryList::Entry* CDirectoryPickerDialog::Current() const
{
    // Selected rows are counted in the proxy's order. If "Anna" sorts first but was read eighth,
    // row 0 maps to source row 7 and the result is the entry at index 7.
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    const int row = m_proxy->mapToSource(rows.front()).row();
    return row >= 0 && row < static_cast<int>(m_entries.size()) ? &m_entries[static_cast<size_t>(row)] : nullptr;
}

void CDirectoryPickerDialog::accept()
{
    // Recorded before the base class closes the dialog, so Picked is ready when exec returns.
    m_picked = Current();
    QDialog::accept();
}
