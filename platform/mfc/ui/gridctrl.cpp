/*
 * Runs a grid control on a QTableWidget. Callers count rows with the fixed row included, and the
 * table does not: with one fixed row, row 0 is the table's horizontal header and row 1 its first
 * row. The cell methods check the position with Valid, turn the row into a table row and work on
 * the item or the widget in the cell; Notify adds m_fixedRows back before a change goes to the
 * owner. While m_setting is true, changes made by the class's own code raise no GVN_ENDLABELEDIT.
 */
#include "platform/mfc/ui/gridctrl.h"

#include "platform/mfc/ui/formloader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QTableWidget>

namespace {
// A check cell: a centred box in a plain widget.
QCheckBox* CheckOf(QWidget* cell)
{
    return cell ? cell->findChild<QCheckBox*>() : nullptr;
}
} // namespace

QTableWidget* CGridCtrl::Table() const
{
    return qobject_cast<QTableWidget*>(GetWidget());
}

// Connects the table's signals once this object has its widget. The handlers capture this, so the
// object must live as long as they can fire.
void CGridCtrl::PreSubclassWindow()
{
    QTableWidget* t = Table();
    if (!t) return;
    t->verticalHeader()->hide();
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectItems);
    QObject::connect(t, &QTableWidget::currentCellChanged, t, [this](int row, int column, int, int) {
        // The row is -1 when the table loses its current cell, which is not reported.
        if (row >= 0) Notify(GVN_SELCHANGED, row, column);
    });
    QObject::connect(t, &QTableWidget::itemChanged, t, [this](QTableWidgetItem* item) {
        // itemChanged fires for changes made in code too; m_setting filters out those this class
        // makes.
        if (!m_setting) Notify(GVN_ENDLABELEDIT, item->row(), item->column());
    });
}

bool CGridCtrl::Valid(int row, int column) const
{
    const QTableWidget* t = Table();
    // With one fixed row and 5 table rows, rows 0 to 5 pass.
    return t && row >= 0 && column >= 0 && row < GetRowCount() && column < t->columnCount();
}

void CGridCtrl::Notify(UINT code, int tableRow, int column)
{
    QTableWidget* t = Table();
    if (!t) return;
    NM_GRIDVIEW nm{};
    nm.hdr.code = code;
    nm.iRow = tableRow + m_fixedRows;
    nm.iColumn = column;
    qmfc::SendNotifyNotification(t, &nm.hdr);
}

BOOL CGridCtrl::SetRowCount(int rows)
{
    QTableWidget* t = Table();
    if (!t || rows < m_fixedRows) return FALSE;
    t->setRowCount(rows - m_fixedRows);
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int columns)
{
    QTableWidget* t = Table();
    if (!t || columns < 0) return FALSE;
    t->setColumnCount(columns);
    return TRUE;
}

int CGridCtrl::GetRowCount() const
{
    const QTableWidget* t = Table();
    return t ? t->rowCount() + m_fixedRows : 0;
}

int CGridCtrl::GetColumnCount() const
{
    const QTableWidget* t = Table();
    return t ? t->columnCount() : 0;
}

BOOL CGridCtrl::SetFixedRowCount(int rows)
{
    QTableWidget* t = Table();
    // The fixed row is shown by the one horizontal header, so only 0 and 1 are possible.
    if (!t || rows < 0 || rows > 1) return FALSE;
    // Taken before m_fixedRows changes, since GetRowCount adds it. The total stays the same: a
    // grid of 6 rows goes from 6 table rows to 5 when the header row is turned on.
    const int total = GetRowCount();
    m_fixedRows = rows;
    t->horizontalHeader()->setVisible(rows == 1);
    t->setRowCount(std::max(0, total - rows));
    return TRUE;
}

BOOL CGridCtrl::SetItemText(int row, int column, const CString& text)
{
    if (!Valid(row, column)) return FALSE;
    QTableWidget* t = Table();
    m_setting = true;
    if (row < m_fixedRows) {
        auto* header = t->horizontalHeaderItem(column);
        if (!header) t->setHorizontalHeaderItem(column, header = new QTableWidgetItem);
        header->setText(text.q());
    } else if (auto* combo = qobject_cast<QComboBox*>(t->cellWidget(TableRow(row), column))) {
        // A cell widget covers the item beneath it, so the text has to go into the combo.
        const QSignalBlocker block(combo);
        combo->setCurrentText(text.q());
    } else {
        auto* item = t->item(TableRow(row), column);
        // Cells have no item until one is needed; the table owns the new one.
        if (!item) t->setItem(TableRow(row), column, item = new QTableWidgetItem);
        item->setText(text.q());
    }
    m_setting = false;
    return TRUE;
}

CString CGridCtrl::GetItemText(int row, int column) const
{
    if (!Valid(row, column)) return CString();
    const QTableWidget* t = Table();
    if (row < m_fixedRows) {
        const auto* header = t->horizontalHeaderItem(column);
        return header ? CString(header->text()) : CString();
    }
    if (const auto* combo = qobject_cast<QComboBox*>(t->cellWidget(TableRow(row), column))) return CString(combo->currentText());
    const auto* item = t->item(TableRow(row), column);
    return item ? CString(item->text()) : CString();
}

BOOL CGridCtrl::SetItemReadOnly(int row, int column, BOOL readOnly)
{
    if (!Valid(row, column) || row < m_fixedRows) return FALSE;
    QTableWidget* t = Table();
    // Changing the flags emits itemChanged as well, which would look like an edit without
    // m_setting.
    m_setting = true;
    auto* item = t->item(TableRow(row), column);
    if (!item) t->setItem(TableRow(row), column, item = new QTableWidgetItem);
    item->setFlags(readOnly ? item->flags() & ~Qt::ItemIsEditable : item->flags() | Qt::ItemIsEditable);
    m_setting = false;
    return TRUE;
}

BOOL CGridCtrl::IsItemReadOnly(int row, int column) const
{
    // Header and out-of-range cells count as read-only, a valid cell without an item as editable.
    if (!Valid(row, column) || row < m_fixedRows) return TRUE;
    const auto* item = Table()->item(TableRow(row), column);
    return item && !(item->flags() & Qt::ItemIsEditable) ? TRUE : FALSE;
}

BOOL CGridCtrl::SetCellCombo(int row, int column, const QStringList& options)
{
    if (!Valid(row, column) || row < m_fixedRows) return FALSE;
    QTableWidget* t = Table();
    const int tableRow = TableRow(row);
    auto* combo = qobject_cast<QComboBox*>(t->cellWidget(tableRow, column));
    if (!combo) {
        combo = new QComboBox;
        combo->setEditable(true);
        QObject::connect(combo, &QComboBox::currentTextChanged, combo, [this, tableRow, column] {
            if (!m_setting) Notify(GVN_ENDLABELEDIT, tableRow, column);
        });
        t->setCellWidget(tableRow, column, combo);
    }
    // clear and addItems change the current text, so signals are blocked until the old text is put
    // back. The combo is editable, so the text "b" survives the new options "a" and "c".
    const QSignalBlocker block(combo);
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(options);
    combo->setCurrentText(text);
    return TRUE;
}

QStringList CGridCtrl::GetComboOptions(int row, int column) const
{
    QStringList options;
    if (!Valid(row, column) || row < m_fixedRows) return options;
    if (const auto* combo = qobject_cast<QComboBox*>(Table()->cellWidget(TableRow(row), column)))
        for (int i = 0; i < combo->count(); ++i) options << combo->itemText(i);
    return options;
}

BOOL CGridCtrl::SetCellCheck(int row, int column)
{
    if (!Valid(row, column) || row < m_fixedRows) return FALSE;
    QTableWidget* t = Table();
    if (CheckOf(t->cellWidget(TableRow(row), column))) return TRUE;
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(new QCheckBox(cell));
    // The table takes over cell and deletes the widget that was there before, such as a combo.
    t->setCellWidget(TableRow(row), column, cell);
    return TRUE;
}

BOOL CGridCtrl::SetCheck(int row, int column, BOOL checked)
{
    if (!Valid(row, column) || row < m_fixedRows) return FALSE;
    QCheckBox* box = CheckOf(Table()->cellWidget(TableRow(row), column));
    // There is no box until SetCellCheck has made one.
    if (!box) return FALSE;
    box->setChecked(checked != FALSE);
    return TRUE;
}

BOOL CGridCtrl::GetCheck(int row, int column) const
{
    if (!Valid(row, column) || row < m_fixedRows) return FALSE;
    const QCheckBox* box = CheckOf(Table()->cellWidget(TableRow(row), column));
    return box && box->isChecked() ? TRUE : FALSE;
}

BOOL CGridCtrl::SetColumnWidth(int column, int width)
{
    QTableWidget* t = Table();
    if (!t || column < 0 || column >= t->columnCount()) return FALSE;
    t->setColumnWidth(column, width);
    return TRUE;
}

BOOL CGridCtrl::SetFocusCell(int row, int column)
{
    if (!Valid(row, column) || row < m_fixedRows) return FALSE;
    QTableWidget* t = Table();
    // A new current cell also fires the handler from PreSubclassWindow, so this call sends
    // GVN_SELCHANGED.
    t->setCurrentCell(TableRow(row), column);
    if (QWidget* cell = t->cellWidget(TableRow(row), column)) cell->setFocus();
    else t->setFocus();
    return TRUE;
}

void CGridCtrl::GetFocusCell(int* row, int* column) const
{
    const QTableWidget* t = Table();
    // Either pointer may be null; without a current cell both results are -1.
    if (row) *row = t && t->currentRow() >= 0 ? t->currentRow() + m_fixedRows : -1;
    if (column) *column = t ? t->currentColumn() : -1;
}

void CGridCtrl::Refresh()
{
    // The cells are painted on the viewport, so that is the widget to update.
    if (QTableWidget* t = Table()) t->viewport()->update();
}
