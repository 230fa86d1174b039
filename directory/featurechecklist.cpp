/*
 * Fills a check list with the features the store offers and reads the checked ones back. The rows
 * carry an index into m_offered as item data, which links a row to its feature for both Checked
 * and ShowDescription.
 */
#include "directory/featurechecklist.h"

#include "directory/directoryids.h"
#include "platform/mfc/ui/dataexchange.h"
#include "store/accesscds.h"

void CFeatureCheckList::Bind(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_FEATURE_LIST, m_list);
    DDX_Control(pDX, IDC_FEATURE_LIST_BUDDY, m_buddy);
}

void CFeatureCheckList::Fill(CWnd* page, CAccessCDS* access, const std::vector<FeatureRecord>& checked)
{
    m_list.SetBuddyCheckBox(IDC_FEATURE_LIST_BUDDY);
    m_buddy.SetBuddyList(&m_list);
    m_offered.clear();
    // Without a store connection the offer stays empty and no rows are added.
    if (access)
        access->GetFeatureList(&m_offered);
    for (size_t i = 0; i < m_offered.size(); ++i) {
        const int row = m_list.AddString((L" " + m_offered[i].Name).GetString());
        m_list.SetItemData(row, i);
        // Features are matched by id, so a renamed feature keeps its check mark.
        for (const FeatureRecord& f : checked)
            if (f.FeatureID == m_offered[i].FeatureID)
                m_list.SetCheck(row, 1);
    }
    ShowDescription(page);
}

std::vector<FeatureRecord> CFeatureCheckList::Checked() const
{
    std::vector<FeatureRecord> out;
    for (int row = 0; row < m_list.GetCount(); ++row) {
        const size_t i = m_list.GetItemData(row);
        if (m_list.GetCheck(row) == 1 && i < m_offered.size())
            out.push_back(FeatureRecord{m_offered[i].FeatureID, 0, m_offered[i].Name, m_offered[i].Description});
    }
    return out;
}

void CFeatureCheckList::ShowDescription(CWnd* page)
{
    const int row = m_list.GetCurSel();
    // With no selection the index is one past the end, which gives an empty description.
    const size_t i = row >= 0 ? m_list.GetItemData(row) : m_offered.size();
    page->SetDlgItemText(IDC_FEATURE_DESCRIPTION, i < m_offered.size() ? m_offered[i].Description.GetString() : L"");
}
