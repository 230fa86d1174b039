/*
 * Edits line-out number replacements in four list controls backed by one vector. SetReplacements
 * fills the vector before the dialog opens, OnInitDialog spreads its undeleted entries over the
 * lists, and GetReplacements hands it back. Each row carries its entry's ID as item data and
 * EntryOf leads from there back to the vector, so IDs must be unique. OnCommand and OnNotify turn
 * clicks into AddTo, EditIn and DeleteIn, which change vector and list together.
 */
#include "trunks/configurenumberreplacementsdlg.h"

#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/listcolumnfit.h"
#include "platform/mfc/ui/listviewwidget.h"
#include "trunks/addnumberreplacementdlg.h"
#include "trunks/trunkgrouppagehelpers.h"
#include "trunks/trunkids.h"

namespace {

// The lists with their types and the first of their three buttons (add, edit, delete).
struct ReplacementList {
    int listId;
    int replacementType;
    int partyType;
    int addId;
};
// The position in this table is the list number used throughout, also as the index into m_lists,
// so the order matters to callers of AddTo, EditIn and DeleteIn.
constexpr ReplacementList kReplacementLists[4] = {
    {IDC_REPLACE_LIST_1_0, 1, 0, IDC_REPLACE_ADD_1_0},
    {IDC_REPLACE_LIST_1_1, 1, 1, IDC_REPLACE_ADD_1_1},
    {IDC_REPLACE_LIST_0_0, 0, 0, IDC_REPLACE_ADD_0_0},
    {IDC_REPLACE_LIST_0_1, 0, 1, IDC_REPLACE_ADD_0_1},
};
// The edit and delete buttons of a list must have the two IDs that follow its add button.
constexpr int kEditOffset = 1;
constexpr int kDeleteOffset = 2;

// Gives -1 for a pair of types that none of the lists shows.
int ListOfTypes(int replacementType, int partyType)
{
    for (int i = 0; i < 4; ++i)
        if (kReplacementLists[i].replacementType == replacementType && kReplacementLists[i].partyType == partyType)
            return i;
    return -1;
}

} // namespace

CConfigureNumberReplacementsDlg::CConfigureNumberReplacementsDlg(CWnd* parent) : CDialog(IDD_NUMBER_REPLACEMENTS, parent) {}

void CConfigureNumberReplacementsDlg::SetReplacements(const std::vector<LineOutNumberReplacementRecord>& replacements)
{
    m_replacements = replacements;
}

void CConfigureNumberReplacementsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < 4; ++i)
        DDX_Control(pDX, kReplacementLists[i].listId, m_lists[i]);
}

BOOL CConfigureNumberReplacementsDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_lists; the columns and rows below need
    // that.
    CDialog::OnInitDialog();
    for (CListCtrl& list : m_lists)
        SetupEvenColumns(list, {IDS_COLUMN_REPLACE_NUMBER, IDS_COLUMN_REPLACEMENT});
    // Append decrements before use. With no negative ID loaded the first new entry gets -1; with
    // -1 and then -2 loaded, m_nextId ends at -2 and the next entry gets -3.
    m_nextId = 0;
    for (const LineOutNumberReplacementRecord& r : m_replacements) {
        // New entries take IDs below every one the list holds.
        if (r.ID < m_nextId)
            m_nextId = r.ID - 1;
        // Deleted entries and those whose types fit no list get no row but stay in m_replacements,
        // so they are still handed back.
        const int list = ListOfTypes(r.ReplacementType, r.PartyType);
        if (!r.Deleted && list >= 0)
            AppendRow(list, r);
    }
    for (CListCtrl& list : m_lists)
        FitListColumnsToContents(list);
    UpdateButtons();
    return TRUE;
}

void CConfigureNumberReplacementsDlg::AppendRow(int list, const LineOutNumberReplacementRecord& entry)
{
    CListCtrl& l = m_lists[list];
    const int row = l.InsertItem(l.GetItemCount(), entry.Number.GetString());
    l.SetItemText(row, 1, entry.Replacement.GetString());
    // Going through LPARAM keeps the sign of a negative ID; EditIn and DeleteIn cast back the same
    // way.
    l.SetItemData(row, static_cast<DWORD_PTR>(static_cast<LPARAM>(entry.ID)));
}

void CConfigureNumberReplacementsDlg::Append(int list, const CString& number, const CString& replacement)
{
    LineOutNumberReplacementRecord entry;
    entry.ID = --m_nextId;
    entry.ReplacementType = kReplacementLists[list].replacementType;
    entry.PartyType = kReplacementLists[list].partyType;
    entry.Number = number;
    entry.Replacement = replacement;
    AppendRow(list, entry);
    m_replacements.push_back(entry);
}

// The pointer leads into m_replacements and holds only until Append grows the vector.
LineOutNumberReplacementRecord* CConfigureNumberReplacementsDlg::EntryOf(int id)
{
    for (LineOutNumberReplacementRecord& r : m_replacements)
        if (r.ID == id)
            return &r;
    return nullptr;
}

void CConfigureNumberReplacementsDlg::AddTo(int list)
{
    CAddNumberReplacementDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    Append(list, dialog.m_number, dialog.m_replacement);
    FitListColumnsToContents(m_lists[list]);
    if (dialog.m_reverse) {
        const ReplacementList& l = kReplacementLists[list];
        // The reverse pair swaps the two texts and flips both types: list 0 has types 1 and 0, so
        // its reverse goes to types 0 and 1, which is list 3.
        const int other = ListOfTypes(1 - l.replacementType, 1 - l.partyType);
        Append(other, dialog.m_replacement, dialog.m_number);
        FitListColumnsToContents(m_lists[other]);
    }
    UpdateButtons();
}

void CConfigureNumberReplacementsDlg::EditIn(int list)
{
    CListCtrl& l = m_lists[list];
    // A double-click can arrive with no row selected, in which case nothing is edited.
    const int row = l.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    LineOutNumberReplacementRecord* entry = EntryOf(static_cast<int>(static_cast<LPARAM>(l.GetItemData(row))));
    if (!entry)
        return;
    CAddNumberReplacementDlg dialog(this);
    dialog.m_hideReverse = TRUE;
    dialog.m_number = entry->Number;
    dialog.m_replacement = entry->Replacement;
    if (dialog.DoModal() != IDOK)
        return;
    // The entry is changed in place and keeps its ID, so the row's item data still leads to it.
    entry->Number = dialog.m_number;
    entry->Replacement = dialog.m_replacement;
    l.SetItemText(row, 0, entry->Number.GetString());
    l.SetItemText(row, 1, entry->Replacement.GetString());
    FitListColumnsToContents(l);
}

void CConfigureNumberReplacementsDlg::DeleteIn(int list)
{
    CListCtrl& l = m_lists[list];
    l.SetRedraw(FALSE);
    // From the bottom up, because deleting a row moves the later ones up by one.
    for (int row = l.GetItemCount() - 1; row >= 0; --row) {
        if (!(l.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        // An entry added in this same session is also only marked, and goes back to the caller
        // with its negative ID.
        if (LineOutNumberReplacementRecord* entry = EntryOf(static_cast<int>(static_cast<LPARAM>(l.GetItemData(row)))))
            entry->Deleted = TRUE;
        l.DeleteItem(row);
    }
    l.SetRedraw(TRUE);
    UpdateButtons();
}

void CConfigureNumberReplacementsDlg::UpdateButtons()
{
    for (int i = 0; i < 4; ++i) {
        // A list that has no window yet counts as having nothing selected.
        const UINT selected = m_lists[i].GetSafeHwnd() ? m_lists[i].GetSelectedCount() : 0;
        if (CWnd* edit = GetDlgItem(kReplacementLists[i].addId + kEditOffset))
            edit->EnableWindow(selected == 1);
        if (CWnd* del = GetDlgItem(kReplacementLists[i].addId + kDeleteOffset))
            del->EnableWindow(selected >= 1);
    }
}

BOOL CConfigureNumberReplacementsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        const int id = LOWORD(wParam);
        for (int i = 0; i < 4; ++i) {
            const int add = kReplacementLists[i].addId;
            if (id == add)
                AddTo(i);
            else if (id == add + kEditOffset)
                EditIn(i);
            else if (id == add + kDeleteOffset)
                DeleteIn(i);
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CConfigureNumberReplacementsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (const auto* header = reinterpret_cast<const NMHDR*>(lParam))
        for (int i = 0; i < 4; ++i)
            if (static_cast<int>(header->idFrom) == kReplacementLists[i].listId) {
                if (header->code == LVN_ITEMCHANGED)
                    UpdateButtons();
                else if (header->code == NM_DBLCLK)
                    EditIn(i);
            }
    return CDialog::OnNotify(wParam, lParam, result);
}
