/*
 * Fills a two-column list from the caller's m_pSource, lets the user sort and select, and on OK
 * copies the chosen elements to m_result. m_pSource must be set before the dialog opens, since the
 * list is filled only in OnInitDialog. Its order must not change while the dialog is open: each
 * row carries its element's index as item data, and both the sorting and OnOK find the element
 * through it.
 */
#include "console/controls/selectnewmembers.h"

#include "console/controls/controlsids.h"

BEGIN_MESSAGE_MAP(CSelectNewMembers, CDialog)
ON_NOTIFY(NM_CLICK, IDC_MEMBER_LIST, &CSelectNewMembers::OnClickList)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_MEMBER_LIST, &CSelectNewMembers::OnItemChangedList)
ON_NOTIFY(NM_DBLCLK, IDC_MEMBER_LIST, &CSelectNewMembers::OnDblClkList)
ON_NOTIFY(HDN_ITEMCLICK, IDC_MEMBER_LIST, &CSelectNewMembers::OnHeaderClick)
END_MESSAGE_MAP()

namespace {
struct SortContext {
    const CArray<SelectionListElement>* source;
    int column;
    int mode;
    BOOL ascending;
};

// The list passes the item data of two rows, which are indexes into the source and not row
// positions. An index outside the source compares as equal, so GetAt is never called with it.
int compareRows(LPARAM a, LPARAM b, LPARAM param)
{
    const auto* context = reinterpret_cast<const SortContext*>(param);
    const INT_PTR n = context->source->GetSize();
    if (a < 0 || b < 0 || a >= n || b >= n)
        return 0;
    return CSelectNewMembers::CompareElements(context->source->GetAt(a), context->source->GetAt(b), context->column,
                                              context->mode, context->ascending);
}
} // namespace

CSelectNewMembers::CSelectNewMembers(CWnd* parent, int mode) : CDialog(IDD_SELECT_NEW_MEMBERS, parent), m_nMode(mode) {}

void CSelectNewMembers::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MEMBER_LIST, m_ctlList);
}

int CSelectNewMembers::CompareElements(const SelectionListElement& a, const SelectionListElement& b, int column,
                                       int mode, BOOL ascending)
{
    int result = 0;
    const bool aGroup = a.Flag != 0;
    const bool bGroup = b.Flag != 0;
    // The kind outranks the text: a user "Zoe" comes before a group "Admins" when ascending. The
    // final negation also reverses this, so groups lead when descending.
    if (aGroup != bGroup) {
        result = aGroup ? 1 : -1;
    } else {
        const CString& ta = column == 1 ? (mode == 1 ? a.TextB : a.TextA) : a.Name;
        const CString& tb = column == 1 ? (mode == 1 ? b.TextB : b.TextA) : b.Name;
        result = ta.q().compare(tb.q(), Qt::CaseInsensitive);
        // Brings the text comparison to -1, 0 or 1, the same scale as the comparison of kinds.
        result = result < 0 ? -1 : result > 0 ? 1 : 0;
    }
    return ascending ? result : -result;
}

void CSelectNewMembers::SortRows(int column, BOOL ascending)
{
    if (!m_pSource)
        return;
    // The context can live on the stack because SortItems finishes its comparisons before it
    // returns.
    SortContext context{m_pSource, column == 1 ? 1 : 0, m_nMode, ascending};
    m_ctlList.SortItems(compareRows, reinterpret_cast<LPARAM>(&context));
}

BOOL CSelectNewMembers::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_images.Create(IDB_MEMBER_IMAGES, 16, 2, RGB(0, 255, 0));
    m_ctlList.SetImageList(&m_images, LVSIL_SMALL);
    if (m_nMode == 0)
        m_ctlList.ModifyStyle(0, LVS_SINGLESEL);
    m_ctlList.SetExtendedStyle(m_ctlList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

    RECT window;
    m_ctlList.GetWindowRect(&window);
    const int w = window.right - window.left;
    // For a width of 300, mode 1 gives columns of 99 and 198 and mode 0 gives 149 and 149, so the
    // sum stays a little below the list's width.
    const int first = m_nMode == 1 ? w / 3 - 1 : w / 2 - 1;
    const int second = m_nMode == 1 ? w / 3 * 2 - 2 : w / 2 - 1;
    CString title;
    title.LoadString(IDS_COLUMN_MEMBER_NAME);
    m_ctlList.InsertColumn(0, title.GetString(), LVCFMT_LEFT, first);
    title.LoadString(m_nMode == 1 ? IDS_COLUMN_MEMBER_TEXT_B : IDS_COLUMN_MEMBER_TEXT_A);
    m_ctlList.InsertColumn(1, title.GetString(), LVCFMT_LEFT, second);

    if (m_pSource) {
        m_ctlList.SetItemCount(static_cast<int>(m_pSource->GetSize()));
        for (INT_PTR i = 0; i < m_pSource->GetSize(); ++i) {
            const SelectionListElement& e = m_pSource->GetAt(i);
            // The index i stays with the row as item data when sorting moves it; the image is 1
            // for a group and 0 for a user.
            const int row = m_ctlList.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, m_ctlList.GetItemCount(),
                                                 e.Name.GetString(), 0, 0, e.Flag ? 1 : 0, static_cast<LPARAM>(i));
            m_ctlList.SetItemText(row, 1, (m_nMode == 1 ? e.TextB : e.TextA).GetString());
        }
    }
    m_bAscending[0] = m_bAscending[1] = TRUE;
    // The header only draws the arrow, so the rows are sorted separately to match it.
    m_ctlList.GetHeaderCtrl()->SetSortArrow(0, TRUE);
    SortRows(0, TRUE);
    // Nothing is selected yet, so OK stays disabled until UpdateOk finds a selected row.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    return TRUE;
}

void CSelectNewMembers::UpdateOk()
{
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_ctlList.GetSelectedCount() > 0 ? TRUE : FALSE);
}

void CSelectNewMembers::OnClickList(NMHDR*, LRESULT* result)
{
    UpdateOk();
    if (result)
        *result = 0;
}

void CSelectNewMembers::OnItemChangedList(NMHDR*, LRESULT* result)
{
    // Selection can also change without a click, for instance by keyboard, so the button is
    // updated here too.
    UpdateOk();
    if (result)
        *result = 0;
}

void CSelectNewMembers::OnDblClkList(NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    // A double click with nothing selected must not close the dialog with an empty result.
    if (m_ctlList.GetSelectedCount() > 0)
        OnOK();
}

void CSelectNewMembers::OnHeaderClick(NMHDR* header, LRESULT* result)
{
    const auto* click = reinterpret_cast<NMHEADER*>(header);
    // Anything but column 1, a null header included, counts as the name column.
    const int column = click && click->iItem == 1 ? 1 : 0;
    // Each column keeps its own direction, which survives sorting by the other one.
    m_bAscending[column] = !m_bAscending[column];
    m_ctlList.GetHeaderCtrl()->SetSortArrow(column, m_bAscending[column]);
    SortRows(column, m_bAscending[column]);
    if (result)
        *result = 0;
}

void CSelectNewMembers::OnOK()
{
    // Drops what an earlier confirmation left, so m_result holds this selection alone.
    m_result.RemoveAll();
    POSITION pos = m_ctlList.GetFirstSelectedItemPosition();
    while (pos) {
        const int row = m_ctlList.GetNextSelectedItem(pos);
        // The selected row's position depends on the sorting, so the element is found through the
        // item data.
        const auto index = static_cast<INT_PTR>(m_ctlList.GetItemData(row));
        if (m_pSource && index >= 0 && index < m_pSource->GetSize())
            m_result.Add(m_pSource->GetAt(index));
    }
    CDialog::OnOK();
}
