/*
 * Lists the export's rows with check marks and passes changed marks back to the export.
 * OnInitDialog reads the rows; a click on the groups or first-only option lets the export change
 * them, and Fill then rebuilds the list. A list index is also the export's row number, so both
 * must keep the same order. Marks set by the user or by ToggleSelected come back through
 * LVN_ITEMCHANGED in OnNotify, which also updates the Next button.
 */
#include "users/expuserselectpage.h"

#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/waitcursor.h"
#include "users/exportuserlistwizard.h"
#include "users/userids.h"

#include <QHeaderView>
#include <QTreeView>

namespace {
constexpr int kImageSize = 16;
constexpr int kImageGrowth = 4;
constexpr int kFitContents = -1;
constexpr UINT kColumns[] = {IDS_COLUMN_NAME, IDS_EXPUSER_COLUMN_NUMBER, IDS_COLUMN_COMMENT};
// The member strip holds a person and a group; a fax user is shown as a person.
constexpr int kPersonImage = 0;
constexpr int kGroupImage = 1;
constexpr int kGroupKind = 0;

// Kind 0 gives the group image; any other kind gives the person.
int RowImage(int kind)
{
    return kind == kGroupKind ? kGroupImage : kPersonImage;
}
} // namespace

CExpUserSelectPage::CExpUserSelectPage(CExportUserListWizard* wizard) : CBasePropertyPage(IDD_EXPUSER_SELECT), m_wizard(wizard)
{
    Construct(IDD_EXPUSER_SELECT, 0, IDS_EXPUSER_SELECT_TITLE, IDS_EXPUSER_SELECT_SUBTITLE);
    m_table.Check(IDC_EXPUSER_GROUPS, &UserListExportChoices::IncludeGroups, "IncludeGroups")
        .Check(IDC_EXPUSER_DESCRIPTIONS, &UserListExportChoices::Descriptions, "Descriptions")
        .Check(IDC_EXPUSER_FIRST_ONLY, &UserListExportChoices::FirstOnly, "FirstOnly");
    BindFields(&m_table, &m_wizard->Export().Choices());
}

BOOL CExpUserSelectPage::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    m_list.SubclassDlgItem(IDC_EXPUSER_ROWS, this);
    m_images.Create(IDB_EXPUSER_ROW_IMAGES, kImageSize, kImageGrowth, RGB(0, 255, 0));
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    int column = 0;
    for (UINT id : kColumns)
        m_list.InsertColumn(column++, LoadText(id).GetString());
    {
        CWaitCursor wait;
        // Read must come before Fill, which shows what the export holds. The wait cursor lasts
        // until the end of this block.
        m_wizard->Export().Read(m_wizard->Access());
        Fill();
    }
    // Widths are fitted after Fill because the fit measures the texts present in the list.
    for (int c = 0; c < column; ++c)
        m_list.SetColumnWidth(c, kFitContents);
    // The description column takes the rest of the list's width, also once the page is laid out.
    if (QmfcListView* view = m_list.View())
        view->reportView()->header()->setStretchLastSection(true);
    return result;
}

void CExpUserSelectPage::Fill()
{
    const CUserListExport& e = m_wizard->Export();
    // Inserting a row and setting its mark raise LVN_ITEMCHANGED. Without the flag, OnNotify would
    // store the mark of a row before SetCheck has set it, and a checked row could end up unchecked
    // in the export.
    m_filling = true;
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    for (int row = 0; row < e.RowCount(); ++row) {
        const ExportListItem& item = e.Row(row);
        const int at = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, row, item.Name.GetString(), 0, 0, RowImage(item.Kind),
                                         item.First);
        m_list.SetItemText(at, 1, item.Number.GetString());
        m_list.SetItemText(at, 2, item.Description.GetString());
        m_list.SetCheck(at, item.Selected);
    }
    m_list.SetRedraw(TRUE);
    m_filling = false;
}

void CExpUserSelectPage::SetButtons()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(m_wizard->Export().CheckedCount() > 0 ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

BOOL CExpUserSelectPage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    SetButtons();
    return active;
}

BOOL CExpUserSelectPage::OnKillActive()
{
    return UpdateData(TRUE) && CBasePropertyPage::OnKillActive();
}

BOOL CExpUserSelectPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if ((id == IDC_EXPUSER_GROUPS || id == IDC_EXPUSER_FIRST_ONLY) && HIWORD(wParam) == BN_CLICKED) {
        // The choice must hold the new check box state before it is passed on below. The
        // descriptions box changes no rows, so its click goes to the base class and OnKillActive
        // stores it.
        UpdateData(TRUE);
        CUserListExport& e = m_wizard->Export();
        CWaitCursor wait;
        if (id == IDC_EXPUSER_GROUPS)
            e.SetIncludeGroups(e.Choices().IncludeGroups);
        else
            e.SetFirstOnly(e.Choices().FirstOnly);
        Fill();
        SetButtons();
        return TRUE;
    }
    return CBasePropertyPage::OnCommand(wParam, lParam);
}

// With row 2 checked, rows 5 and 7 unchecked and all three selected, row 2 decides and all three
// end up unchecked. The changes reach the export through OnNotify.
void CExpUserSelectPage::ToggleSelected()
{
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    if (!pos)
        return;
    const int first = m_list.GetNextSelectedItem(pos);
    const BOOL check = !m_list.GetCheck(first);
    m_list.SetCheck(first, check);
    while (pos)
        m_list.SetCheck(m_list.GetNextSelectedItem(pos), check);
}

BOOL CExpUserSelectPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == static_cast<UINT_PTR>(IDC_EXPUSER_ROWS)) {
        if (header->code == LVN_ITEMCHANGED && !m_filling) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // An index of -1 stands for a change to all items and has no row. Selection changes
            // arrive here too and just store the same mark again.
            if (change->iItem >= 0 && change->iItem < m_wizard->Export().RowCount())
                m_wizard->Export().SetChecked(change->iItem, m_list.GetCheck(change->iItem));
            SetButtons();
        } else if (header->code == LVN_KEYDOWN) {
            // ToggleSelected sets the marks for space itself, so the answer is -1 for that key and
            // 0 for others.
            const bool space = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_SPACE;
            if (space)
                ToggleSelected();
            if (result)
                *result = space ? -1 : 0;
            return TRUE;
        }
    }
    return CBasePropertyPage::OnNotify(wParam, lParam, result);
}
