/*
 * Keeps a list as plain rows in one model and shows it through two stacked Qt views, a tree for
 * report mode and a list view for the other modes. Both share the model and one selection model,
 * so rows, selection and focus survive a change of mode. Row changes go through the model's
 * methods, which announce them to the views with Qt signals. The view turns selection, focus,
 * check and header signals, and the mouse and key events it filters, into Win32-style notices for
 * m_notifier; without a notifier nothing is sent. Column widths are kept in the model and put back
 * whenever the header has been rebuilt.
 */
#include "platform/mfc/ui/listviewwidget.h"

#include "platform/mfc/ui/wnd.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QTreeView>
#include <algorithm>
#include <numeric>

// ---- model ----

int QmfcListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int QmfcListModel::columnCount(const QModelIndex& parent) const
{
    // At least one column, so that rows show their first text even before a column is inserted.
    return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(m_columns.size()));
}

QVariant QmfcListModel::data(const QModelIndex& index, int role) const
{
    const Row* r = row(index.row());
    if (!r)
        return {};
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // A row stores only the texts set so far, so a cell past their end is empty rather than an
        // error.
        return c < r->texts.size() ? qmfc::OneLine(r->texts[c]) : QString();
    case Qt::DecorationRole: {
        if (c != 0 || r->image < 0)
            return {};
        // The normal list is used when large icons are on, otherwise the small one; if just one of
        // the two is set, it serves both cases.
        const auto& list = m_largeIcons && m_normal ? m_normal : (m_small ? m_small : m_normal);
        if (list && r->image < list->icons.size())
            return list->icons[r->image];
        return {};
    }
    case Qt::CheckStateRole:
        if (c == 0 && m_checkBoxes)
            return r->checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (c < m_columns.size()) {
            // The low two bits of the format hold the alignment; other format bits are ignored
            // here.
            const int f = m_columns[c].format & 3;
            return QVariant::fromValue(Qt::AlignVCenter
                                       | (f == LVCFMT_RIGHT ? Qt::AlignRight : f == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft));
        }
        return {};
    default:
        return {};
    }
}

bool QmfcListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Row* r = row(index.row());
    // Only the check mark can be changed this way; text goes through setText.
    if (!r || role != Qt::CheckStateRole || !m_checkBoxes)
        return false;
    const int now = value.toInt() == Qt::Checked ? 1 : 0;
    // An unchanged mark counts as success but sends no signal, so the owner gets no empty notice.
    if (now == r->checked)
        return true;
    const int before = r->checked;
    // Stored before the signals go out, because the checkChanged handler reads the row's state
    // again.
    r->checked = now;
    const QModelIndex first = this->index(index.row(), 0);
    emit dataChanged(first, first, {Qt::CheckStateRole});
    emit checkChanged(index.row(), before, now);
    return true;
}

QVariant QmfcListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Also covers the placeholder column of a list without columns, which has no title.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    if (role == Qt::TextAlignmentRole) {
        const int f = m_columns[section].format & 3;
        return QVariant::fromValue(Qt::AlignVCenter
                                   | (f == LVCFMT_RIGHT ? Qt::AlignRight : f == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft));
    }
    return {};
}

Qt::ItemFlags QmfcListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_checkBoxes && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

int QmfcListModel::insertRow(int at, const QString& text, int image, LPARAM data)
{
    const int n = static_cast<int>(m_rows.size());
    // An index out of range appends, and the caller learns the real row from the result.
    if (at < 0 || at > n)
        at = n;
    beginInsertRows({}, at, at);
    Row r;
    // Only the first text is stored; setText adds the others as they are needed.
    r.texts.append(text);
    r.image = image;
    r.data = data;
    m_rows.insert(m_rows.begin() + at, std::move(r));
    endInsertRows();
    return at;
}

bool QmfcListModel::removeRowAt(int r)
{
    if (!row(r))
        return false;
    beginRemoveRows({}, r, r);
    m_rows.erase(m_rows.begin() + r);
    endRemoveRows();
    return true;
}

void QmfcListModel::removeAllRows()
{
    // A reset drops selection and focus without selection signals, so the owner gets no item
    // notices for the rows that go.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

bool QmfcListModel::setText(int r, int column, const QString& text)
{
    Row* p = row(r);
    // columnCount() is at least 1, so column 0 takes text even before any column exists.
    if (!p || column < 0 || column >= columnCount())
        return false;
    // Fills the gap with empty texts: setting column 3 of a row with one text leaves it with four.
    while (p->texts.size() <= column)
        p->texts.append(QString());
    p->texts[column] = text;
    const QModelIndex i = index(r, column);
    emit dataChanged(i, i, {Qt::DisplayRole});
    return true;
}

QString QmfcListModel::text(int r, int column) const
{
    const Row* p = row(r);
    return p && column >= 0 && column < p->texts.size() ? p->texts[column] : QString();
}

void QmfcListModel::touchRow(int r)
{
    // No roles are named, so the views refresh everything about the row: text, icon and check
    // mark.
    if (row(r))
        emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}

int QmfcListModel::insertColumn(int at, const QString& title, int format, int width)
{
    const int n = static_cast<int>(m_columns.size());
    if (at < 0 || at > n)
        at = n;
    // The first real column replaces the placeholder column an empty list shows.
    if (n == 0) {
        // The column count is 1 before and after, so announcing an insertion would make the views
        // count two. The texts stay put, and the first text of each row now stands under the new
        // heading.
        beginResetModel();
        m_columns.insert(at, Column{title, width, format});
        endResetModel();
        return at;
    }
    beginInsertColumns({}, at, at);
    m_columns.insert(at, Column{title, width, format});
    // Later texts move along with their columns: A, B with a column inserted at 1 becomes A,
    // empty, B. A row whose texts end before the new column needs no change.
    for (Row& r : m_rows)
        if (at < r.texts.size())
            r.texts.insert(at, QString());
    endInsertColumns();
    return at;
}

bool QmfcListModel::removeColumnAt(int c)
{
    if (c < 0 || c >= m_columns.size())
        return false;
    // A reset rather than a removal, because taking the last column away brings the placeholder
    // back and the count stays 1.
    beginResetModel();
    m_columns.removeAt(c);
    for (Row& r : m_rows)
        if (c < r.texts.size())
            r.texts.removeAt(c);
    endResetModel();
    return true;
}

void QmfcListModel::setCheckBoxes(bool on)
{
    if (on == m_checkBoxes)
        return;
    m_checkBoxes = on;
    // The range needs a last row, so an empty list sends nothing.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

void QmfcListModel::setImageList(int which, std::shared_ptr<QmfcImageListData> list)
{
    if (which == LVSIL_NORMAL)
        m_normal = std::move(list);
    else
        m_small = std::move(list);
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

// Sorts row numbers first and moves the rows afterwards, which gives the old-to-new map that keeps
// selection and focus on their rows. Rows that compare equal keep their order.
void QmfcListModel::sortRows(const std::function<bool(const Row&, const Row&)>& less)
{
    const int n = static_cast<int>(m_rows.size());
    if (n < 2)
        return;
    // Has to come before any row moves: the views and the selection model save their positions on
    // this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // Reads m_rows, which must therefore stay whole until the sort is done.
        return less(m_rows[static_cast<std::size_t>(a)], m_rows[static_cast<std::size_t>(b)]);
    });
    std::vector<Row> sorted;
    sorted.reserve(static_cast<std::size_t>(n));
    std::vector<int> newPos(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        sorted.push_back(std::move(m_rows[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]));
        // The inverse of order: order 2, 0, 1 gives newPos 1, 2, 0, so old row 0 is now row 1.
        newPos[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = i;
    }
    m_rows = std::move(sorted);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from)
        to.append(index(newPos[static_cast<std::size_t>(i.row())], i.column()));
    // Moves the saved indexes to the new places of their rows; without it the selection would stay
    // at the old row numbers.
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---- view ----

QmfcListView::QmfcListView(QWidget* parent) : QWidget(parent)
{
    m_model = new QmfcListModel(this);
    m_selection = new QItemSelectionModel(m_model, this);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_report = new QTreeView(this);
    m_report->setModel(m_model);
    // Comes after setModel, which gives the view a selection model of its own that this one
    // replaces.
    m_report->setSelectionModel(m_selection);
    m_report->setRootIsDecorated(false);
    m_report->setItemsExpandable(false);
    // Lets Qt measure one row for all, which keeps long lists fast.
    m_report->setUniformRowHeights(true);
    m_report->setAllColumnsShowFocus(true);
    m_report->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_report->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_report->header()->setStretchLastSection(false);
    // A column takes any width it is given, as narrow as the caller asks.
    m_report->header()->setMinimumSectionSize(0);
    m_report->header()->setSectionsMovable(false);
    m_report->header()->setSectionsClickable(true);
    // Leaves the context menu to the parent widget.
    m_report->setContextMenuPolicy(Qt::NoContextMenu);
    m_list = new QListView(this);
    m_list->setModel(m_model);
    m_list->setSelectionModel(m_selection);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setLayoutMode(QListView::Batched);
    m_stack->addWidget(m_report);
    m_stack->addWidget(m_list);
    setFocusProxy(m_report);
    // Mouse events arrive at a view's viewport and key events at the view itself, so both are
    // watched.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(m_report), static_cast<QAbstractItemView*>(m_list)}) {
        v->viewport()->installEventFilter(this);
        v->installEventFilter(this);
    }

    connect(m_selection, &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                const int focus = m_selection->currentIndex().row();
                auto each = [&](const QItemSelection& sel, bool nowSelected) {
                    for (const QItemSelectionRange& range : sel) {
                        for (int r = range.top(); r <= range.bottom(); ++r) {
                            // A row is reported once, through the range that starts at its first
                            // column.
                            if (range.left() != 0)
                                continue;
                            const UINT now = rowState(r);
                            // The signal comes after the change, so rowState gives the new state
                            // and the old one is rebuilt by flipping the selected bit.
                            const UINT before = nowSelected ? (now & ~LVIS_SELECTED) : (now | LVIS_SELECTED);
                            Q_UNUSED(focus);
                            sendItemChanged(r, before, now);
                        }
                    }
                };
                // The owner hears of rows losing the selection before those gaining it.
                each(deselected, false);
                each(selected, true);
            });
    connect(m_selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                if (before.isValid()) {
                    // The focus has already moved on, so the state read here lacks the bit and the
                    // old state is made by adding it. The row gaining focus is treated the other
                    // way round.
                    const UINT s = rowState(before.row());
                    sendItemChanged(before.row(), s | LVIS_FOCUSED, s);
                }
                if (now.isValid()) {
                    const UINT s = rowState(now.row());
                    sendItemChanged(now.row(), s & ~LVIS_FOCUSED, s);
                }
            });
    connect(m_model, &QmfcListModel::checkChanged, this, [this](int row, int before, int now) {
        // The check image is a number, not a flag, so the present one is cut out before the old
        // and new ones are put in.
        const UINT base = rowState(row) & ~LVIS_STATEIMAGEMASK;
        sendItemChanged(row, base | INDEXTOSTATEIMAGEMASK(before ? 2 : 1), base | INDEXTOSTATEIMAGEMASK(now ? 2 : 1));
    });
    // One click sends two notices, first the header's own and then the list's, which carries the
    // column in iSubItem and -1 as its row.
    connect(m_report->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        NMHEADER hd;
        hd.hdr.code = HDN_ITEMCLICK;
        hd.iItem = section;
        notify(&hd.hdr);
        NMLISTVIEW lv;
        lv.hdr.code = LVN_COLUMNCLICK;
        lv.iItem = -1;
        lv.iSubItem = section;
        notify(&lv.hdr);
    });
    // A width the user drags is stored too, or the next applyColumnWidths would undo it.
    connect(m_report->header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (QmfcListModel::Column* c = m_model->column(section))
            c->width = size;
    });
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &QmfcListView::applyColumnWidths);
    connect(m_model, &QAbstractItemModel::modelReset, this, &QmfcListView::applyColumnWidths);
}

// Puts the state word together from its owners: cut and drop marks from the row, selection and
// focus from the selection model, the check image from the model. With check boxes off the image
// bits stay 0. A row that does not exist has state 0.
UINT QmfcListView::rowState(int row) const
{
    const QmfcListModel::Row* r = m_model->row(row);
    if (!r)
        return 0;
    UINT s = r->extraState;
    if (m_selection->isRowSelected(row, {}))
        s |= LVIS_SELECTED;
    // Without a current index this row number is -1 and matches no row.
    if (m_selection->currentIndex().row() == row)
        s |= LVIS_FOCUSED;
    if (m_model->checkBoxes())
        s |= INDEXTOSTATEIMAGEMASK(r->checked ? 2 : 1);
    return s;
}

void QmfcListView::sendItemChanged(int row, UINT oldState, UINT newState)
{
    if (!m_notifier || oldState == newState)
        return;
    NMLISTVIEW nm;
    nm.hdr.code = LVN_ITEMCHANGED;
    nm.iItem = row;
    nm.uOldState = oldState;
    nm.uNewState = newState;
    nm.uChanged = LVIF_STATE;
    // The item's data goes along, so the owner can tell which item changed without asking for it.
    if (const QmfcListModel::Row* r = m_model->row(row))
        nm.lParam = r->data;
    notify(&nm.hdr);
}

LRESULT QmfcListView::notify(NMHDR* header)
{
    // Without a notifier the answer is 0, which eventFilter takes as a key not handled.
    return m_notifier ? m_notifier(header) : 0;
}

void QmfcListView::setViewMode(DWORD view)
{
    m_view = view;
    if (view == LV_VIEW_DETAILS) {
        m_stack->setCurrentWidget(m_report);
        // Keyboard focus has to follow the view on show, here and at the end for the other modes.
        setFocusProxy(m_report);
        return;
    }
    // Tells data() which image list to prefer for this mode.
    m_model->setLargeIcons(view == LV_VIEW_ICON);
    if (view == LV_VIEW_ICON) {
        // QListView keeps properties that were set explicitly when its mode changes, so both
        // branches set the whole group. Otherwise the flow of list mode would carry over into icon
        // mode.
        m_list->setViewMode(QListView::IconMode);
        m_list->setIconSize(QSize(32, 32));
        m_list->setFlow(QListView::LeftToRight);
        m_list->setWrapping(true);
        m_list->setResizeMode(QListView::Adjust);
    } else {
        m_list->setViewMode(QListView::ListMode);
        m_list->setIconSize(QSize(16, 16));
        // List mode fills a column downwards before starting the next; small icons run across and
        // wrap.
        m_list->setFlow(view == LV_VIEW_LIST ? QListView::TopToBottom : QListView::LeftToRight);
        m_list->setWrapping(true);
        m_list->setResizeMode(QListView::Adjust);
    }
    m_stack->setCurrentWidget(m_list);
    setFocusProxy(m_list);
}

void QmfcListView::setSingleSelection(bool on)
{
    // Both views take the mode, since they share the selection. It limits what the user can
    // select, not what code does through the selection model.
    m_single = on;
    const auto mode = on ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection;
    m_report->setSelectionMode(mode);
    m_list->setSelectionMode(mode);
}

void QmfcListView::setGridLines(bool on)
{
    m_grid = on;
    // QTreeView has no grid of its own, so the lines are drawn as the right and bottom borders of
    // the cells.
    m_report->setStyleSheet(on ? QStringLiteral("QTreeView::item { border-right: 1px solid palette(midlight);"
                                                " border-bottom: 1px solid palette(midlight); }"
                                                "QTreeView::item:selected { background: palette(highlight);"
                                                " color: palette(highlighted-text); }")
                               : QString());
}

void QmfcListView::setFullRowSelect(bool on)
{
    m_report->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    m_report->setAllColumnsShowFocus(on);
}

void QmfcListView::setHeaderVisible(bool on)
{
    m_report->setHeaderHidden(!on);
}

void QmfcListView::applyColumnWidths()
{
    // The placeholder column has no Column record and is passed over.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (QmfcListModel::Column* col = m_model->column(c))
            m_report->setColumnWidth(c, col->width);
}

// Gives the Win32 key code for a Qt key, or 0 for a key that is not reported to the owner.
static UINT virtualKeyOf(const QKeyEvent* key)
{
    const int k = key->key();
    // Qt numbers digits and capital letters by their character codes, as Win32 does, so they pass
    // unchanged. Function keys go by distance: F5 is VK_F1 plus 4.
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z))
        return static_cast<UINT>(k);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return VK_F1 + static_cast<UINT>(k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    default:
        return 0;
    }
}

// Reports clicks and keys to the owner before the view handles them. Mouse events always go on to
// the view afterwards; a key stops here if the owner has taken it.
bool QmfcListView::eventFilter(QObject* watched, QEvent* event)
{
    const bool onViewport = watched == m_report->viewport() || watched == m_list->viewport();
    // A click is reported on release. Qt sends a release after a double click as well, so the
    // owner gets NM_CLICK, NM_DBLCLK and NM_CLICK again.
    if (onViewport && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QAbstractItemView* view = watched == m_report->viewport() ? static_cast<QAbstractItemView*>(m_report)
                                                                  : static_cast<QAbstractItemView*>(m_list);
        const QModelIndex at = view->indexAt(mouse->position().toPoint());
        NMITEMACTIVATE nm;
        // A click on empty space is still reported, with -1 as the row.
        nm.iItem = at.isValid() ? at.row() : -1;
        nm.iSubItem = at.isValid() ? at.column() : 0;
        nm.ptAction = POINT{mouse->position().toPoint().x(), mouse->position().toPoint().y()};
        // A double click with the right button counts as a right click; buttons other than left
        // and right send nothing.
        if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
            nm.hdr.code = NM_DBLCLK;
        else if (mouse->button() == Qt::LeftButton)
            nm.hdr.code = NM_CLICK;
        else if (mouse->button() == Qt::RightButton)
            nm.hdr.code = NM_RCLICK;
        else
            return false;
        notify(&nm.hdr);
    } else if ((watched == m_report || watched == m_list) && event->type() == QEvent::KeyPress) {
        NMLVKEYDOWN nm;
        nm.hdr.code = LVN_KEYDOWN;
        nm.wVKey = static_cast<WORD>(virtualKeyOf(static_cast<QKeyEvent*>(event)));
        // An owner that answers -1 has handled the key itself (the space key of a check list).
        if (nm.wVKey && notify(&nm.hdr) == -1)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
