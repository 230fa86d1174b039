/*
 * Builds a four-column check-box list and fills it row by row. SetUp has to run before AddRow,
 * which relies on its columns and its two visibility texts.
 */
#include "directory/phonebookentrylist.h"

#include "directory/directoryids.h"
#include "platform/mfc/ui/listviewwidget.h"

namespace {
constexpr int RowImage = 3;
// The order here is the column order; AddRow's subitem numbers 1 to 3 follow it.
constexpr UINT Columns[] = {IDS_COLUMN_NAME, IDS_COLUMN_NUMBER_EXPORT, IDS_COLUMN_DESCRIPTION_EXPORT, IDS_COLUMN_VISIBILITY};
constexpr int ColumnWidth = 120;
} // namespace

void CPhonebookEntryList::SetUp()
{
    m_shownText.LoadString(IDS_PHONEBOOK_SHOWN);
    m_hiddenText.LoadString(IDS_PHONEBOOK_HIDDEN);
    SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    int column = 0;
    for (UINT id : Columns)
        InsertColumn(column++, LoadText(id).GetString(), LVCFMT_LEFT, ColumnWidth);
}

void CPhonebookEntryList::AddRow(const CString& name, const CString& number, const CString& description, BOOL hidden, LPARAM data)
{
    // Column 0 gets its text with the insertion; the returned index addresses the other columns
    // and the check box.
    const int item = InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, GetItemCount(), name.GetString(), 0, 0, RowImage, data);
    SetItemText(item, 1, number.GetString());
    SetItemText(item, 2, description.GetString());
    SetItemText(item, 3, (hidden ? m_hiddenText : m_shownText).GetString());
    SetCheck(item, TRUE);
}
