/*
 * Keeps a trunk's ranges of one number type in m_ranges and a list control in step with them. A
 * row carries its range's ID as item data, and edits and deletions find the range by it, since
 * m_ranges also holds Deleted ranges that have no row. The buttons and a double click change the
 * vector and the rows together and mark the page modified. After a save, ReplaceRanges swaps the
 * temporary IDs for stored keys.
 */
#include "trunks/trunkrangespage.h"

#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/listviewwidget.h"
#include "trunks/trunkgrouppagehelpers.h"

#include <algorithm>

CTrunkRangesPage::CTrunkRangesPage(UINT templateId, int numberType, Controls controls)
    : CRecordPage<TrunkRecord>(templateId), m_numberType(numberType), m_controls(controls)
{
    DeclareDialogButtons({controls.add, controls.edit, controls.del});
}

// Fills only the vector; the rows follow in OnInitDialog, once the control exists.
void CTrunkRangesPage::LoadRanges(const TrunkRecord& record, CAccessCDS* access)
{
    m_access = access;
    m_nextTempId = 0;
    m_ranges.clear();
    for (const NumberRangeRecord& r : record.NumberRanges)
        if (r.NumberType == m_numberType)
            m_ranges.push_back(r);
}

void CTrunkRangesPage::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<TrunkRecord>::DoDataExchange(pDX);
    DDX_Control(pDX, m_controls.list, m_list);
}

BOOL CTrunkRangesPage::OnInitDialog()
{
    const BOOL result = CRecordPage<TrunkRecord>::OnInitDialog();
    const std::vector<UINT> titles = ColumnTitles();
    // The columns must exist before FillRows sets texts in them.
    SetupEvenColumns(m_list, titles);
    FillRows();
    return result;
}

void CTrunkRangesPage::WriteRow(int row, const NumberRangeRecord& range)
{
    const std::vector<CString> texts = RowTexts(range);
    for (size_t column = 0; column < texts.size(); ++column)
        m_list.SetItemText(row, static_cast<int>(column), texts[column].GetString());
    // Cast through the signed type, so a temporary ID such as -1 reads back as -1.
    m_list.SetItemData(row, static_cast<DWORD_PTR>(static_cast<LPARAM>(range.ID)));
}

void CTrunkRangesPage::FillRows()
{
    // ReplaceRanges may come before the list has a window; OnInitDialog then fills the rows.
    if (!m_list.GetSafeHwnd())
        return;
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    for (const NumberRangeRecord& r : m_ranges)
        if (!r.Deleted)
            WriteRow(m_list.InsertItem(m_list.GetItemCount(), L""), r);
    m_list.SetRedraw(TRUE);
}

void CTrunkRangesPage::ReplaceRanges(const std::vector<NumberRangeRecord>& stored)
{
    m_ranges.clear();
    for (const NumberRangeRecord& r : stored)
        if (r.NumberType == m_numberType && !r.Deleted)
            m_ranges.push_back(r);
    FillRows();
}

// The pointer goes into m_ranges and is valid only until the vector grows or shrinks.
NumberRangeRecord* CTrunkRangesPage::RangeOf(int id)
{
    for (NumberRangeRecord& r : m_ranges)
        if (r.ID == id && !r.Deleted)
            return &r;
    return nullptr;
}

// A stored range has to stay in the vector, marked, so that the save can tell the store to remove
// it; a new one is unknown there and can simply go. An ID of 0 or more without a live range
// changes nothing.
void CTrunkRangesPage::Drop(int id)
{
    if (id < 0) {
        m_ranges.erase(std::remove_if(m_ranges.begin(), m_ranges.end(), [id](const NumberRangeRecord& r) { return r.ID == id; }),
                       m_ranges.end());
    } else if (NumberRangeRecord* r = RangeOf(id)) {
        r->Deleted = TRUE;
    }
}

NumberRangeRecord CTrunkRangesPage::NewRange(const NumberRangeRecord& texts)
{
    NumberRangeRecord range = texts;
    // Counts down: -1, -2 and so on, which keeps new ranges apart from stored ones.
    range.ID = --m_nextTempId;
    range.NumberType = m_numberType;
    range.Deleted = FALSE;
    return range;
}

void CTrunkRangesPage::AddRange()
{
    NumberRangeRecord texts;
    bool unchanged = false;
    if (!AskRange(nullptr, &texts, &unchanged))
        return;
    const NumberRangeRecord range = NewRange(texts);
    WriteRow(m_list.InsertItem(m_list.GetItemCount(), L""), range);
    m_ranges.push_back(range);
    SetModified(TRUE);
}

void CTrunkRangesPage::EditRange()
{
    // With several rows selected, the first one is edited.
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    const int id = static_cast<int>(static_cast<LPARAM>(m_list.GetItemData(row)));
    const NumberRangeRecord* old = RangeOf(id);
    if (!old)
        return;
    NumberRangeRecord texts;
    bool unchanged = false;
    // An accept that changed nothing keeps the stored range (and its public numbers).
    if (!AskRange(old, &texts, &unchanged) || unchanged)
        return;
    // An edit is a removal plus a new range: stored range 12 is marked Deleted and one with a
    // temporary ID takes over its row. The new range joins the end of m_ranges, which works
    // because rows refer to IDs. The old pointer must not be used from here on.
    Drop(id);
    const NumberRangeRecord range = NewRange(texts);
    WriteRow(row, range);
    m_ranges.push_back(range);
    SetModified(TRUE);
}

void CTrunkRangesPage::DeleteRanges()
{
    m_list.SetRedraw(FALSE);
    bool any = false;
    // Runs from the bottom up, so deleting a row does not shift those still to be visited.
    for (int row = m_list.GetItemCount() - 1; row >= 0; --row) {
        if (!(m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        Drop(static_cast<int>(static_cast<LPARAM>(m_list.GetItemData(row))));
        m_list.DeleteItem(row);
        any = true;
    }
    m_list.SetRedraw(TRUE);
    if (any)
        SetModified(TRUE);
}

BOOL CTrunkRangesPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CRecordPage<TrunkRecord>::OnCommand(wParam, lParam);
    if (HIWORD(wParam) != BN_CLICKED)
        return handled;
    const int id = LOWORD(wParam);
    if (id == m_controls.add)
        AddRange();
    else if (id == m_controls.edit)
        EditRange();
    else if (id == m_controls.del)
        DeleteRanges();
    return handled;
}

BOOL CTrunkRangesPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // EditRange goes by the selection, so a double click with no row selected does nothing.
    if (header && static_cast<int>(header->idFrom) == m_controls.list && header->code == NM_DBLCLK)
        EditRange();
    return CRecordPage<TrunkRecord>::OnNotify(wParam, lParam, result);
}
