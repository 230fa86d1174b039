#pragma once
// CGridCtrl: a grid of text, combo and check cells over a QTableWidget of a form. Row 0 is the
// fixed header row (the table's header); rows 1.. are the table's rows. The owner hears of a cell
// whose editing ended (GVN_ENDLABELEDIT) and of a new current cell (GVN_SELCHANGED).
#include "platform/mfc/ui/wnd.h"

#include <QStringList>

class QTableWidget;

constexpr UINT GVN_FIRST = 0u - 1100u;
constexpr UINT GVN_ENDLABELEDIT = GVN_FIRST - 1;
constexpr UINT GVN_SELCHANGED = GVN_FIRST - 2;

struct NM_GRIDVIEW {
    NMHDR hdr;
    int iRow;
    int iColumn;
};

class CGridCtrl : public CWnd {
public:
    // Counts include the fixed row.
    BOOL SetRowCount(int rows);
    BOOL SetColumnCount(int columns);
    int GetRowCount() const;
    int GetColumnCount() const;
    // 0 or 1: whether row 0 is the header.
    BOOL SetFixedRowCount(int rows);
    int GetFixedRowCount() const { return m_fixedRows; }

    BOOL SetItemText(int row, int column, const CString& text);
    CString GetItemText(int row, int column) const;
    BOOL SetItemReadOnly(int row, int column, BOOL readOnly = TRUE);
    BOOL IsItemReadOnly(int row, int column) const;
    // The cell becomes a combo with these options; its text is the combo's text.
    BOOL SetCellCombo(int row, int column, const QStringList& options);
    QStringList GetComboOptions(int row, int column) const;
    // The cell becomes a check box.
    BOOL SetCellCheck(int row, int column);
    BOOL SetCheck(int row, int column, BOOL checked);
    BOOL GetCheck(int row, int column) const;
    BOOL SetColumnWidth(int column, int width);
    // Makes the cell current and selected, with the focus.
    BOOL SetFocusCell(int row, int column);
    void GetFocusCell(int* row, int* column) const;
    void Refresh();

    void PreSubclassWindow() override;
    QTableWidget* Table() const;

private:
    int TableRow(int row) const { return row - m_fixedRows; }
    bool Valid(int row, int column) const;
    void Notify(UINT code, int tableRow, int column);
    int m_fixedRows = 0;
    bool m_setting = false;
};
