/*
 * Edits the relations between an owner and other parties, one party at a time. A list row carries
 * the party's index in the relation data's Members as item data, and m_shown holds the index whose
 * bits stand in the check rows, or -1. Before another party is shown, WriteShown puts the rows
 * back into the data; Collect does the same when the page is left. Code that replaces or removes
 * data sets m_shown to -1 first, so that old check marks are not written to the wrong party.
 */
#include "users/relationspage.h"

#include "console/actctxguard.h"
#include "console/controls/selectnewmembers.h"
#include "directory/directoryids.h"
#include "directory/relationdata.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CRelationsPage, CBasePropertyPage)
ON_BN_CLICKED(IDC_RELATION_ADD, &CRelationsPage::OnAdd)
ON_BN_CLICKED(IDC_RELATION_REMOVE, &CRelationsPage::OnRemove)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_RELATION_PARTIES, &CRelationsPage::OnItemChanged)
END_MESSAGE_MAP()

namespace {
// Both text tables follow the order of RowBits (1, 4, 2, 8) and must change together with it.
constexpr UINT RowTexts[4] = {IDS_RELATION_ROW_1, IDS_RELATION_ROW_4, IDS_RELATION_ROW_2, IDS_RELATION_ROW_8};
constexpr UINT PartyTexts[4] = {IDS_RELATION_PARTY_1, IDS_RELATION_PARTY_4, IDS_RELATION_PARTY_2, IDS_RELATION_PARTY_8};
} // namespace

CRelationsPage::CRelationsPage(UINT templateId) : CBasePropertyPage(templateId)
{
    DeclareDialogButtons({IDC_RELATION_ADD});
}

// The data is kept by pointer, so it must live as long as the page uses it. Nothing is redrawn
// here; the list is filled by FillList.
void CRelationsPage::SetRelationData(CRelationData* data, int localSiteId, const std::vector<int>& looseSiteIds)
{
    m_data = data;
    m_localSiteId = localSiteId;
    m_looseSites = looseSiteIds;
}

// The own site, or site 0, gives 0. Another site gives 1 | 4 = 5, and 7 when it is in the loose
// list. Bit 8 is not held back here for a party of any site.
int CRelationsPage::ReadOnlyBits(int partySiteId) const
{
    if (partySiteId == 0 || partySiteId == m_localSiteId)
        return 0;
    const bool loose = std::find(m_looseSites.begin(), m_looseSites.end(), partySiteId) != m_looseSites.end();
    return 1 | 4 | (loose ? 2 : 0);
}

BOOL CRelationsPage::OnInitDialog()
{
    CBasePropertyPage::OnInitDialog();
    m_rows.SubclassDlgItem(IDC_RELATION_ROWS, this);
    for (UINT text : RowTexts)
        m_rows.AddItemId(this, text);
    m_list.SubclassDlgItem(IDC_RELATION_PARTIES, this);
    m_images.Create(IDB_GROUP_MEMBER_IMAGES, 16, 20, RGB(0, 255, 0));
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    m_list.InsertColumn(0, LoadText(IDS_COLUMN_NAME).GetString(), LVCFMT_LEFT, 200);
    FillList();
    return TRUE;
}

void CRelationsPage::FillList()
{
    // Deleting the rows can send LVN_ITEMCHANGED. With -1 WriteShown does nothing then, so the old
    // check marks cannot reach data that was read anew.
    m_shown = -1;
    m_list.DeleteAllItems();
    if (m_data) {
        for (size_t i = 0; i < m_data->Members.size(); ++i)
            if (!m_data->Members[i].Removed)
                InsertRow(static_cast<int>(i));
        // OnSetActive takes this flag as the sign that the list is out of date, so it is cleared
        // once the rows match the data.
        m_data->Modified = FALSE;
        ShowOwnerValues();
    }
    if (m_list.GetItemCount() > 0)
        SelectRow(0);
    else
        ShowNone();
}

void CRelationsPage::OnSheetSaved()
{
    // Before the window exists there is nothing to refill; OnInitDialog will fill the list from
    // the current data.
    if (GetSafeHwnd())
        FillList();
}

BOOL CRelationsPage::OnSetActive()
{
    // Another operation (a manager/secretary wizard) changed the relations: show them again.
    if (m_data && m_data->Modified && GetSafeHwnd())
        FillList();
    return CBasePropertyPage::OnSetActive();
}

// Returns the row at which the list placed the item. Other rows may move down, so a party is found
// again by its item data, not by a remembered row.
int CRelationsPage::InsertRow(int memberIndex)
{
    const CRelationMember& m = m_data->Members[static_cast<size_t>(memberIndex)];
    return m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, 0, m.Name.GetString(), 0, 0,
                             m.IsUser ? IMG_MEMBER_USER : IMG_MEMBER_GROUP, static_cast<LPARAM>(memberIndex));
}

void CRelationsPage::SelectRow(int row)
{
    if (row < 0 || row >= m_list.GetItemCount())
        return;
    // Must come before the selection changes, while the rows still hold the former party's check
    // marks.
    WriteShown();
    // One party at a time: remove and the rows act on the selected one.
    for (int other = m_list.GetNextItem(-1, LVNI_SELECTED); other >= 0; other = m_list.GetNextItem(other, LVNI_SELECTED))
        if (other != row)
            m_list.SetItemState(other, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Called directly because a row that is already selected sends no change, yet its party must
    // be shown.
    ShowParty(static_cast<int>(m_list.GetItemData(row)));
}

void CRelationsPage::ShowNone()
{
    m_shown = -1;
    m_rows.UncheckAndDisableAll();
    // ShowParty puts the party's name into the row texts, so the neutral ones are set again.
    for (int i = 0; i < 4; ++i)
        m_rows.SetItemTextId(i, RowTexts[i]);
    SetDlgItemText(IDC_RELATION_LABEL, LoadText(IDS_RELATION_LABEL_NONE).GetString());
    if (CWnd* remove = GetDlgItem(IDC_RELATION_REMOVE))
        remove->EnableWindow(FALSE);
}

void CRelationsPage::ShowParty(int memberIndex)
{
    if (!m_data || memberIndex < 0 || memberIndex >= static_cast<int>(m_data->Members.size())) {
        ShowNone();
        return;
    }
    const CRelationMember& m = m_data->Members[static_cast<size_t>(memberIndex)];
    m_rows.EnableAll();
    const int readOnly = ReadOnlyBits(m.PartySiteID);
    for (int i = 0; i < 4; ++i) {
        CString text;
        text.FormatMessage(PartyTexts[i], m.Name.GetString());
        m_rows.SetItemText(i, text);
        const int bit = RowBits[i];
        // A locked bit is shown checked whatever WantedBits says, and the user cannot clear it.
        if (m.LockedBits & bit) {
            m_rows.SetCheck(i, BST_CHECKED);
            m_rows.EnableItem(i, FALSE);
        } else {
            // A party of another site shows its stored state; this console cannot change it.
            m_rows.SetCheck(i, (m.WantedBits & bit) ? BST_CHECKED : BST_UNCHECKED);
            // With read-only bits 5, rows 0 and 1 (bits 1 and 4) are disabled, and rows 2 and 3
            // (bits 2 and 8) stay open.
            m_rows.EnableItem(i, (readOnly & bit) == 0);
        }
    }
    CString label;
    label.FormatMessage(m.IsUser ? IDS_RELATION_LABEL_USER : IDS_RELATION_LABEL_GROUP, m.Name.GetString());
    SetDlgItemText(IDC_RELATION_LABEL, label.GetString());
    if (CWnd* remove = GetDlgItem(IDC_RELATION_REMOVE))
        remove->EnableWindow(TRUE);
    // From here on WriteShown takes the rows as this member's, so it is set after they are filled.
    m_shown = memberIndex;
}

void CRelationsPage::WriteShown()
{
    if (!m_data || m_shown < 0 || m_shown >= static_cast<int>(m_data->Members.size()))
        return;
    const CRelationMember& m = m_data->Members[static_cast<size_t>(m_shown)];
    const int readOnly = ReadOnlyBits(m.PartySiteID);
    BOOL wanted[4];
    for (int i = 0; i < 4; ++i) {
        const int bit = RowBits[i];
        // A read-only bit is passed on as stored, so writing back cannot change it.
        wanted[i] = (readOnly & bit) ? ((m.WantedBits & bit) != 0) : m_rows.GetCheck(i);
    }
    // Rows are in the order 1, 4, 2, 8.
    const int before = m.WantedBits;
    // The arguments go in as bits 1, 2, 4, 8, hence the swapped middle pair: if just row 1 is
    // checked, the third argument, bit 4, is TRUE.
    m_data->SetMemberRelations(m_shown, wanted[0], wanted[2], wanted[1], wanted[3]);
    // The page counts as changed only if the bits differ, so merely moving through the list does
    // not mark it.
    if (m_data->Members[static_cast<size_t>(m_shown)].WantedBits != before)
        SetModified(TRUE);
}

// One click can send several changes, for the row losing the selection and the one gaining it.
// Those that leave the shown party the same are ignored.
void CRelationsPage::OnItemChanged(NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    const int member = row >= 0 ? static_cast<int>(m_list.GetItemData(row)) : -1;
    if (member == m_shown)
        return;
    WriteShown();
    if (member >= 0)
        ShowParty(member);
    else
        ShowNone();
}

void CRelationsPage::OnAdd()
{
    if (!m_data)
        return;
    CArray<SelectionListElement> candidates;
    m_data->GetCandidates(candidates, TRUE);
    if (candidates.IsEmpty()) {
        MessageBox(LoadText(IDS_NO_PARTIES_TO_ADD).GetString(), LoadText(IDS_NO_PARTIES_CAPTION).GetString(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    CSelectNewMembers dialog(this, 1);
    // The dialog gets a pointer to the local array, which outlives it because DoModal returns
    // before the function ends.
    dialog.m_pSource = &candidates;
    CActCtxGuard context(nullptr);
    if (dialog.DoModal() == IDOK)
        AddParties(dialog.m_result);
}

void CRelationsPage::AddParties(const CArray<SelectionListElement>& chosen)
{
    if (!m_data)
        return;
    // Saves the edits of the shown party before the loop gives up m_shown.
    WriteShown();
    for (INT_PTR i = 0; i < chosen.GetSize(); ++i) {
        const SelectionListElement& e = chosen.GetAt(i);
        const size_t before = m_data->Members.size();
        const int index = m_data->AddMember(e.Name, e.ID, e.SiteID, e.Flag != 0);
        // A party listed before is shown again where it stands.
        int row = -1;
        for (int r = 0; r < m_list.GetItemCount() && row < 0; ++r)
            if (static_cast<int>(m_list.GetItemData(r)) == index)
                row = r;
        if (row < 0 || m_data->Members.size() != before)
            row = row < 0 ? InsertRow(index) : row;
        // The rows were written before the loop and not edited since. Without the reset SelectRow
        // would write them back over what AddMember may have set for the same party. After the
        // loop the last chosen party is the selected one.
        m_shown = -1;
        SelectRow(row);
    }
    SetModified(TRUE);
}

void CRelationsPage::OnRemove()
{
    RemoveSelected();
}

// The remaining rows keep their item data, so this relies on RemoveMember leaving the other
// members at their indexes. Without a selection nothing happens.
void CRelationsPage::RemoveSelected()
{
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (!m_data || row < 0)
        return;
    m_data->RemoveMember(static_cast<int>(m_list.GetItemData(row)));
    // Reset before the row goes, as its deletion can send LVN_ITEMCHANGED and the removed party's
    // rows would be written back.
    m_shown = -1;
    m_list.DeleteItem(row);
    ShowNone();
    SetModified(TRUE);
}

void CRelationsPage::Collect()
{
    // Without a window there are no check rows to read, and the data stays as it is.
    if (!m_data || !GetSafeHwnd())
        return;
    WriteShown();
}

BOOL CRelationsPage::OnKillActive()
{
    // If the base class refuses to leave the page, nothing is collected yet.
    if (!CBasePropertyPage::OnKillActive())
        return FALSE;
    Collect();
    return TRUE;
}
