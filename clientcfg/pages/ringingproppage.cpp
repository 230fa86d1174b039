/*
 * Manages the ringing sounds for callers, shown as a three-column list. Rows 0 and 1 are fixed,
 * for internal and external calls, and live in single items of the client configuration; the rows
 * after them come from the user's RingingSounds. LoadUserData joins both into m_rows and
 * SaveUserData splits them again. Each list item carries its index in m_rows as item data, so
 * sorting rearranges the display and leaves m_rows in order. Code that goes from the list to a row
 * must use that index, and a deletion must renumber it.
 */
#include "clientcfg/pages/ringingproppage.h"

#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/clientpageprofile.h"
#include "clientcfg/pages/editringingsound.h"
#include "console/consoleids.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/listviewwidget.h"
#include "store/accesscds.h"
#include "users/userids.h"

#include <QFontMetrics>

// Selection changes and plain clicks both lead to OnListChanged, so the buttons follow the
// selection.
BEGIN_MESSAGE_MAP(CRingingPropPage, CUserPropertyPage)
ON_BN_CLICKED(IDC_RINGING_EDIT, &CRingingPropPage::OnEdit)
ON_BN_CLICKED(IDC_RINGING_ADD, &CRingingPropPage::OnAdd)
ON_BN_CLICKED(IDC_RINGING_DELETE, &CRingingPropPage::OnDelete)
ON_NOTIFY(NM_DBLCLK, IDC_RINGING_LIST, &CRingingPropPage::OnListDoubleClick)
ON_NOTIFY(LVN_KEYDOWN, IDC_RINGING_LIST, &CRingingPropPage::OnListKey)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_RINGING_LIST, &CRingingPropPage::OnListChanged)
ON_NOTIFY(NM_CLICK, IDC_RINGING_LIST, &CRingingPropPage::OnListChanged)
ON_NOTIFY(LVN_COLUMNCLICK, IDC_RINGING_LIST, &CRingingPropPage::OnColumnClick)
END_MESSAGE_MAP()

namespace {
const wchar_t* const kRingingSection = L"RingingProperties";
// The number of rows at the front of m_rows that can be neither deleted nor renamed. Loading,
// saving, editing and deleting rely on it.
constexpr int kFixedRows = 2;
constexpr int kDefaultSecondColumn = 20;
} // namespace

CRingingPropPage::CRingingPropPage() : CUserPropertyPage(IDD_RINGING)
{
    DeclareDialogButtons({IDC_RINGING_ADD, IDC_RINGING_EDIT});
}

BOOL CRingingPropPage::SetData(CUserData* user, CAccessServer* access)
{
    m_pAccess = access;
    return LoadUserData(user, dynamic_cast<CAccessCDS*>(access));
}

BOOL CRingingPropPage::SaveToUserData(CUserData* user)
{
    return SaveUserData(user);
}

BOOL CRingingPropPage::LoadUserData(CUserData* user, CAccessCDS* store)
{
    m_pUser = user;
    m_pStore = store;
    if (!user) return FALSE;
    const CClientConfig& c = user->ClientConfig;
    m_rows.clear();
    // The two fixed rows are built in the same form as the user's own, so that the list, the
    // editor and the comparison can treat them alike.
    Row internal, external;
    internal.Caption.LoadString(IDS_RINGING_INTERNAL_ROW);
    internal.CallerPattern = L"*";
    internal.SoundFile = c.ClientItem29.Get();
    internal.Mode = c.ClientItem31;
    internal.Volume = c.ClientItem76;
    external.Caption.LoadString(IDS_RINGING_EXTERNAL_ROW);
    // The external pattern is the location's prefix followed by "*": a prefix of "0" gives "0*".
    external.CallerPattern = user->LocationDefaultPAP + L"*";
    external.SoundFile = c.ClientItem30.Get();
    external.Mode = c.ClientItem32;
    external.Volume = c.ClientItem77;
    // The order matters: SaveUserData takes row 0 as internal and row 1 as external.
    m_rows.push_back(internal);
    m_rows.push_back(external);
    m_rows.insert(m_rows.end(), user->RingingSounds.begin(), user->RingingSounds.end());
    m_bItem47 = c.ClientItem47 ? TRUE : FALSE;
    m_bItem73 = c.ClientItem73 ? TRUE : FALSE;
    m_nItem81 = c.ClientItem81;
    return TRUE;
}

BOOL CRingingPropPage::SaveUserData(CUserData* user)
{
    if (!user) return FALSE;
    user->RingingSounds.clear();
    CClientConfig& c = user->ClientConfig;
    // Rows 0 and 1 exist only after a load, so the size is checked before they are read.
    if (m_rows.size() >= kFixedRows) {
        c.ClientItem29.Set(m_rows[0].SoundFile);
        c.ClientItem31 = m_rows[0].Mode;
        c.ClientItem76 = m_rows[0].Volume;
        c.ClientItem30.Set(m_rows[1].SoundFile);
        c.ClientItem32 = m_rows[1].Mode;
        c.ClientItem77 = m_rows[1].Volume;
        // The list goes back without the two fixed rows: of five rows, rows 2 to 4 become the
        // user's three sounds.
        user->RingingSounds.assign(m_rows.begin() + kFixedRows, m_rows.end());
    }
    c.ClientItem47 = m_bItem47;
    c.ClientItem73 = m_bItem73;
    c.ClientItem81 = m_nItem81;
    return TRUE;
}

void CRingingPropPage::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RINGING_LIST, m_ctlList);
    DDX_Check(pDX, IDC_RINGING_ITEM47, m_bItem47);
    DDX_Check(pDX, IDC_RINGING_ITEM73, m_bItem73);
    DDX_CBIndex(pDX, IDC_RINGING_ITEM81, m_nItem81);
}

void CRingingPropPage::SetItemTexts(int item, const Row& row)
{
    m_ctlList.SetItemText(item, 0, row.Caption.GetString());
    m_ctlList.SetItemText(item, 1, row.CallerPattern.GetString());
    m_ctlList.SetItemText(item, 2, row.SoundFile.GetString());
}

void CRingingPropPage::SelectItem(int item)
{
    // Callers may pass -1 for an empty list; nothing is selected then.
    if (item < 0 || item >= m_ctlList.GetItemCount()) return;
    // Other selections are removed first, because SelectedRow looks at the first selected item and
    // would otherwise answer with an old one.
    for (int selected = m_ctlList.GetNextItem(-1, LVNI_SELECTED); selected >= 0;
         selected = m_ctlList.GetNextItem(selected, LVNI_SELECTED))
        m_ctlList.SetItemState(selected, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_ctlList.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_ctlList.EnsureVisible(item, FALSE);
}

BOOL CRingingPropPage::OnSetActive()
{
    if (!CUserPropertyPage::OnSetActive()) return FALSE;
    // Columns and rows are inserted once; a later activation would add them a second time.
    if (m_bFirstActivation) {
        m_bFirstActivation = FALSE;
        static constexpr UINT titles[3] = {IDS_RINGING_COL_CAPTION, IDS_RINGING_COL_PATTERN, IDS_RINGING_COL_SOUND};
        for (int c = 0; c < 3; ++c) {
            CString title;
            title.LoadString(titles[c]);
            m_ctlList.InsertColumn(c, title.GetString());
        }
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const int item = m_ctlList.InsertItem(static_cast<int>(i), m_rows[i].Caption.GetString());
            SetItemTexts(item, m_rows[i]);
            // At this point item and row positions agree. The index is stored because sorting and
            // deleting will separate them.
            m_ctlList.SetItemData(item, i);
        }
        const CClientPageProfile profile(kRingingSection);
        const int first = profile.GetInt(L"Col0", 0);
        // A first width of 0 means that no widths have been saved yet, so the columns size
        // themselves. If only the second one is missing, it gets kDefaultSecondColumn.
        if (first > 0) {
            const int second = profile.GetInt(L"Col1", 0);
            m_ctlList.SetColumnWidth(0, first);
            m_ctlList.SetColumnWidth(1, second > 0 ? second : kDefaultSecondColumn);
        } else {
            m_ctlList.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
            m_ctlList.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER);
        }
        // The last column's width is not saved. In Win32 this setting makes the last column fill
        // the rest of the list.
        m_ctlList.SetColumnWidth(2, LVSCW_AUTOSIZE_USEHEADER);
        m_ctlList.SetExtendedStyle(m_ctlList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
        SelectItem(0);
    }
    UpdateButtons();
    return TRUE;
}

BOOL CRingingPropPage::OnKillActive()
{
    // Without a list window there are no widths to read, and the saved ones stay.
    if (m_ctlList.GetSafeHwnd()) {
        const CClientPageProfile profile(kRingingSection);
        profile.WriteInt(L"Col0", m_ctlList.GetColumnWidth(0));
        profile.WriteInt(L"Col1", m_ctlList.GetColumnWidth(1));
    }
    return CUserPropertyPage::OnKillActive();
}

int CRingingPropPage::SelectedRow() const
{
    const int item = m_ctlList.GetNextItem(-1, LVNI_SELECTED);
    if (item < 0) return -1;
    // Turns the list position into a row index. An index outside m_rows counts as no selection,
    // which lets callers use the result without a further check.
    const auto row = static_cast<size_t>(m_ctlList.GetItemData(item));
    return row < m_rows.size() ? static_cast<int>(row) : -1;
}

void CRingingPropPage::UpdateButtons()
{
    const int row = SelectedRow();
    EnableControl(IDC_RINGING_EDIT, row >= 0);
    // Row 1 can be edited but not deleted; from row 2 on both are possible.
    EnableControl(IDC_RINGING_DELETE, row >= kFixedRows);
}

void CRingingPropPage::OnListChanged(NMHDR*, LRESULT* result)
{
    UpdateButtons();
    if (result) *result = 0;
}

// Looks for another row with exactly this pattern. "except" is the row being edited, which may
// keep its own pattern; -1 excludes none, as for a new row.
BOOL CRingingPropPage::HasPattern(const CString& pattern, int except) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (static_cast<int>(i) != except && m_rows[i].CallerPattern == pattern) return TRUE;
    return FALSE;
}

void CRingingPropPage::OnAdd()
{
    CEditRingingSound editor(this);
    editor.m_pUser = m_pUser;
    editor.m_pAccess = m_pStore;
    editor.m_nPlayValue = kNewSoundPlayValue;
    editor.m_nVolume = kNewSoundVolume;
    editor.m_bVolumeLocked = m_nEdit != 0;
    if (editor.DoModal() != IDOK) return;
    // The check runs after the editor has closed, so a duplicate discards the entry before m_rows
    // or the list is touched.
    if (HasPattern(editor.m_strPattern, -1)) {
        SheetBox().ShowWarning(IDS_APP_TITLE, IDS_DUPLICATE_PATTERN);
        return;
    }
    // The existing rows, the two fixed ones included, take the new volume here; the new row gets
    // the same value below.
    if (editor.m_bApplyVolumeToAll)
        for (Row& r : m_rows) r.Volume = editor.m_nVolume;
    Row row;
    row.Caption = editor.m_strCaption;
    row.CallerPattern = editor.m_strPattern;
    row.SoundFile = editor.m_strSoundFile;
    row.Mode = editor.m_nPlayValue;
    row.Volume = editor.m_nVolume;
    m_rows.push_back(row);
    const int item = m_ctlList.InsertItem(m_ctlList.GetItemCount(), row.Caption.GetString());
    SetItemTexts(item, row);
    // The new row is last in m_rows, so with four rows before it the index is 4. It also goes to
    // the end of the list and is not sorted in until a column is clicked.
    m_ctlList.SetItemData(item, m_rows.size() - 1);
    SelectItem(item);
    UpdateButtons();
    SetModified(TRUE);
}

void CRingingPropPage::OnEdit()
{
    const int index = SelectedRow();
    if (index < 0) return;
    // The reference stays valid to the end, since nothing below adds or removes rows.
    Row& row = m_rows[static_cast<size_t>(index)];
    CEditRingingSound editor(this);
    editor.m_strCaption = row.Caption;
    editor.m_strPattern = row.CallerPattern;
    editor.m_strSoundFile = row.SoundFile;
    editor.m_nPlayValue = row.Mode;
    editor.m_nVolume = row.Volume;
    editor.m_pUser = m_pUser;
    editor.m_pAccess = m_pStore;
    editor.m_bVolumeLocked = m_nEdit != 0;
    editor.m_bKeepSelection = TRUE;
    // Tells the editor that this is one of the two fixed rows. Their caption and pattern are not
    // taken over below in either case.
    editor.m_bFixedRow = index < kFixedRows;
    if (editor.DoModal() != IDOK) return;
    // A changed pattern may not repeat another row's (as on Add).
    if (index >= kFixedRows && editor.m_strPattern != row.CallerPattern && HasPattern(editor.m_strPattern, index)) {
        SheetBox().ShowWarning(IDS_APP_TITLE, IDS_DUPLICATE_PATTERN);
        return;
    }
    if (index >= kFixedRows) {
        row.Caption = editor.m_strCaption;
        row.CallerPattern = editor.m_strPattern;
    }
    row.SoundFile = editor.m_strSoundFile;
    row.Mode = editor.m_nPlayValue;
    row.Volume = editor.m_nVolume;
    if (editor.m_bApplyVolumeToAll)
        for (Row& r : m_rows) r.Volume = editor.m_nVolume;
    // After a sort the row can stand anywhere in the list, so its item is found by the stored
    // index.
    for (int item = 0; item < m_ctlList.GetItemCount(); ++item)
        if (static_cast<int>(m_ctlList.GetItemData(item)) == index) SetItemTexts(item, row);
    UpdateButtons();
    SetModified(TRUE);
}

void CRingingPropPage::OnDelete()
{
    const int index = SelectedRow();
    // Covers both no selection (-1) and the two fixed rows. The Delete key relies on this check,
    // as OnListKey makes none of its own.
    if (index < kFixedRows) return;
    // The position is read before the item is deleted, because it also decides what is selected
    // next.
    const int item = m_ctlList.GetNextItem(-1, LVNI_SELECTED);
    m_rows.erase(m_rows.begin() + index);
    m_ctlList.DeleteItem(item);
    for (int i = 0; i < m_ctlList.GetItemCount(); ++i) {
        const auto data = static_cast<int>(m_ctlList.GetItemData(i));
        // Rows behind the deleted one have moved up by one. After deleting row 3, an item holding
        // 5 must hold 4, while items holding 0 to 2 stay.
        if (data > index) m_ctlList.SetItemData(i, data - 1);
    }
    // The item that moved into the gap is selected, or the new last one: deleting item 5 of six
    // selects item 4.
    SelectItem(std::min(item, m_ctlList.GetItemCount() - 1));
    UpdateButtons();
}

void CRingingPropPage::OnListDoubleClick(NMHDR*, LRESULT* result)
{
    OnEdit();
    if (result) *result = 0;
}

void CRingingPropPage::OnListKey(NMHDR* header, LRESULT* result)
{
    if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) OnDelete();
    if (result) *result = 0;
}

// Compares without regard to case. Equal captions are ordered by sound file, equal patterns by
// caption and then sound file, which keeps similar rows in a steady order.
int CRingingPropPage::CompareRows(const Row& a, const Row& b, int column)
{
    const auto cmp = [](const CString& x, const CString& y) { return x.CompareNoCase(y); };
    int r = 0;
    switch (column) {
    case 0:
        r = cmp(a.Caption, b.Caption);
        return r ? r : cmp(a.SoundFile, b.SoundFile);
    case 1:
        r = cmp(a.CallerPattern, b.CallerPattern);
        if (!r) r = cmp(a.Caption, b.Caption);
        return r ? r : cmp(a.SoundFile, b.SoundFile);
    default:
        return cmp(a.SoundFile, b.SoundFile);
    }
}

// Called by the list control with the item data of two items, which are indexes in m_rows, and the
// page passed by SortItems. An index out of range compares as equal.
int CRingingPropPage::CompareItems(LPARAM a, LPARAM b, LPARAM pageParam)
{
    const auto* page = reinterpret_cast<const CRingingPropPage*>(pageParam);
    const auto count = static_cast<LPARAM>(page->m_rows.size());
    if (a < 0 || b < 0 || a >= count || b >= count) return 0;
    // A set flag sorts ascending; a cleared one turns the sign and with it the order.
    const int sign = page->m_sortFlags[page->m_nSortColumn] ? 1 : -1;
    return sign * CompareRows(page->m_rows[static_cast<size_t>(a)], page->m_rows[static_cast<size_t>(b)], page->m_nSortColumn);
}

void CRingingPropPage::SortItems()
{
    m_ctlList.SortItems(&CRingingPropPage::CompareItems, reinterpret_cast<LPARAM>(this));
}

void CRingingPropPage::OnColumnClick(NMHDR* header, LRESULT* result)
{
    const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
    if (column >= 0 && column < 3) {
        m_nSortColumn = column;
        m_ctlList.GetHeaderCtrl()->SetSortArrow(column, m_sortFlags[column]);
        // Each column keeps its own direction, turned here before SortItems because CompareItems
        // reads the flag. A second click on the same column therefore reverses the order, while
        // the arrow call above receives the value from before the turn.
        m_sortFlags[column] = !m_sortFlags[column];
        SortItems();
        const int item = m_ctlList.GetNextItem(-1, LVNI_SELECTED);
        // The selected item may have moved out of view, so it is scrolled back.
        if (item >= 0) m_ctlList.EnsureVisible(item, FALSE);
        UpdateButtons();
    }
    if (result) *result = 0;
}
