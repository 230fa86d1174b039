/*
 * Offers the groups whose IDs are not yet in the caller's set and inserts the selected ones on OK.
 * Both pointers are borrowed and must outlive the dialog; the set is changed only in OnOK, so
 * Cancel leaves it as it was.
 */
#include "trunks/newpublishedgroupdlg.h"

#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/listviewwidget.h"
#include "trunks/trunkgrouppagehelpers.h"
#include "trunks/trunkids.h"

CNewPublishedGroupDlg::CNewPublishedGroupDlg(std::set<int>* published, const std::vector<ValueListRecord>* groups, CWnd* parent)
    : CDialog(IDD_NEW_PUBLISHED_GROUP, parent), m_published(published), m_groups(groups)
{
}

void CNewPublishedGroupDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NEW_PUBLISHED_GROUPS, m_list);
}

BOOL CNewPublishedGroupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetupEvenColumns(m_list, {IDS_COLUMN_PUBLISHED_NAME, IDS_COLUMN_PUBLISHED_DESCRIPTION});
    m_list.DeleteAllItems();
    if (m_groups)
        for (const ValueListRecord& g : *m_groups) {
            // Without a set nothing counts as published, so every group is listed.
            if (m_published && m_published->count(g.ID))
                continue;
            const int row = m_list.InsertItem(m_list.GetItemCount(), g.Text.GetString());
            m_list.SetItemText(row, 1, g.Description.GetString());
            m_list.SetItemData(row, static_cast<DWORD_PTR>(static_cast<LPARAM>(g.ID)));
        }
    return TRUE;
}

void CNewPublishedGroupDlg::OnOK()
{
    // Each search starts after the row found last, and -1 starts it at the top. With nothing
    // selected, OK closes the dialog and adds nothing.
    if (m_published)
        for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
            m_published->insert(static_cast<int>(static_cast<LPARAM>(m_list.GetItemData(row))));
    EndDialog(IDOK);
}
