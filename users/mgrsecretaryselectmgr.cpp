/*
 * Offers the users who can complete the pair in a one-column list and lets the wizard go on while
 * one is selected. SetEntries must come before the dialog is created, because OnInitDialog fills
 * the list once. Each row carries its user ID as item data, which SelectedUserId reads back for
 * the buttons and for the wizard. The mode decides the label: TRUE lists manager candidates, FALSE
 * secretary candidates.
 */
#include "users/mgrsecretaryselectmgr.h"

#include "platform/mfc/ui/propertysheet.h"
#include "users/mgrsecretarywizard.h"
#include "users/userfolder.h"
#include "users/userids.h"

#include <QApplication>
#include <QStyle>

BEGIN_MESSAGE_MAP(CMgrSecretarySelectMgr, CPropertyPage)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_MSW_USERS, &CMgrSecretarySelectMgr::OnItemChanged)
END_MESSAGE_MAP()

namespace {
constexpr int kUserImage = 4;
constexpr int kColumnMargin = 4;
} // namespace

CMgrSecretarySelectMgr::CMgrSecretarySelectMgr(UINT titleId, UINT subtitleId, BOOL mode)
    : CPropertyPage(IDD_MSW_SELECT, 0, titleId, subtitleId), m_mode(mode)
{
}

// Keeps the pointer and not a copy, so the vector has to outlive the filling of the list.
void CMgrSecretarySelectMgr::SetEntries(const std::vector<UserSelectionEntry>* entries, int excludedId)
{
    m_entries = entries;
    m_excludedId = excludedId;
}

void CMgrSecretarySelectMgr::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MSW_USERS, m_list);
}

BOOL CMgrSecretarySelectMgr::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    SetDlgItemText(IDC_MSW_SELECT_LABEL, LoadText(m_mode ? IDS_MSW_MANAGER_CANDIDATES : IDS_MSW_SECRETARY_CANDIDATES).GetString());
    // The bitmap is cut into images 16 pixels wide, with pure green as the transparent colour.
    m_images.Create(IDB_MGR_IMAGES, 16, 20, RGB(0, 255, 0));
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    RECT r{};
    m_list.GetWindowRect(&r);
    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Leaves room for a vertical scroll bar, so that the column does not need a horizontal one. A
    // list 300 wide with a bar of 17 gets a column of 300 - 17 - 4 = 279.
    m_list.InsertColumn(0, LoadText(IDS_MSW_COLUMN_USER).GetString(), LVCFMT_LEFT, r.right - r.left - scrollBar - kColumnMargin);
    if (m_entries) {
        // In the users list's name order, whichever of the pair is chosen.
        for (const UserSelectionEntry* e : CUserFolder::InNameOrder(*m_entries)) {
            // Fax users cannot be paired; -1 marks a user already paired with the page's user.
            if (e->faxType != 0 || e->userId == -1 || e->userId == m_excludedId)
                continue;
            // Inserting at the current count appends the row, which preserves the name order.
            m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, m_list.GetItemCount(), e->name.GetString(), 0, 0, kUserImage,
                              static_cast<LPARAM>(e->userId));
        }
    }
    // A first row selected from the start makes Next available at once.
    if (m_list.GetItemCount() > 0)
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return TRUE;
}

// 0 serves as "none", so the callers treat an ID of 0 as no selection.
int CMgrSecretarySelectMgr::SelectedUserId() const
{
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    return row < 0 ? 0 : static_cast<int>(m_list.GetItemData(row));
}

void CMgrSecretarySelectMgr::UpdateButtons()
{
    // This is the wizard's first page, hence no Back button.
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(SelectedUserId() != 0 ? PSWIZB_NEXT : 0);
}

BOOL CMgrSecretarySelectMgr::OnSetActive()
{
    const BOOL shown = CPropertyPage::OnSetActive();
    UpdateButtons();
    return shown;
}

void CMgrSecretarySelectMgr::OnItemChanged(NMHDR*, LRESULT* result)
{
    // Changes of a row include losing the selection, so this also disables Next.
    UpdateButtons();
    if (result)
        *result = 0;
}

LRESULT CMgrSecretarySelectMgr::OnWizardNext()
{
    return m_wizard ? m_wizard->NextPage(IDD_MSW_SELECT) : IDD_MSW_SELECT;
}

LRESULT CMgrSecretarySelectMgr::OnWizardBack()
{
    return m_wizard ? m_wizard->PreviousPage(IDD_MSW_SELECT) : IDD_MSW_SELECT;
}
