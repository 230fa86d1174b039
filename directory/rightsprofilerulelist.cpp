/*
 * Shows a profile's rules as rows of a list control and leads the selected row back to its rule.
 * Bind and SetUpColumns come first, then Fill as often as the rules change. A row knows only the
 * position its rule had at the last Fill, so Selected needs the same list in the same order, and a
 * removal or insertion calls for a new Fill.
 */
#include "directory/rightsprofilerulelist.h"

#include "directory/directoryids.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/listcolumnfit.h"
#include "platform/mfc/ui/listviewwidget.h"

#include <iterator>

namespace {
struct RuleColumn {
    UINT titleId;
    int width;
};
// The order must match the cases of CellText. Fill goes by the size of this table, so a fifth
// entry without a case 4 there would give empty cells.
constexpr RuleColumn RuleColumns[] = {{IDS_COLUMN_RULE_ACCESS, 120},
                                      {IDS_COLUMN_RULE_CALLED_PARTY, 180},
                                      {IDS_COLUMN_RULE_PREFIX, 200},
                                      {IDS_COLUMN_RULE_TRUNK_GROUP, 150}};
} // namespace

void CRightsProfileRuleList::Bind(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_RULE_LIST, m_list);
}

void CRightsProfileRuleList::SetUpColumns()
{
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // Selected reads just the first selected row, so the control allows no more than one.
    m_list.ModifyStyle(0, LVS_SINGLESEL);
    for (int c = 0; c < static_cast<int>(std::size(RuleColumns)); ++c)
        m_list.InsertColumn(c, LoadText(RuleColumns[c].titleId).GetString(), LVCFMT_LEFT, RuleColumns[c].width);
}

CString CRightsProfileRuleList::CellText(const AccessProfileItemRecord& rule, int column)
{
    switch (column) {
    case 0:
        return LoadText(rule.Deny ? IDS_RULE_DENY : IDS_RULE_ALLOW);
    case 1:
        return rule.CalledParty;
    case 2:
        return rule.PublicAccessPrefix.IsEmpty() ? LoadText(IDS_RULE_NO_PREFIX) : rule.PublicAccessPrefix;
    case 3:
        return rule.PortBundleName.IsEmpty() ? LoadText(IDS_RULE_NO_TRUNK_GROUP) : rule.PortBundleName;
    default:
        return CString();
    }
}

void CRightsProfileRuleList::Fill(const std::list<AccessProfileItemRecord>& rules)
{
    m_list.DeleteAllItems();
    int index = 0;
    for (const AccessProfileItemRecord& rule : rules) {
        // InsertItem sets the text of column 0, which is why the loop below starts at 1.
        const int row = m_list.InsertItem(m_list.GetItemCount(), CellText(rule, 0).GetString());
        for (int c = 1; c < static_cast<int>(std::size(RuleColumns)); ++c)
            m_list.SetItemText(row, c, CellText(rule, c).GetString());
        m_list.SetItemData(row, static_cast<DWORD_PTR>(index++));
    }
    FitListColumnsToContents(m_list);
}

AccessProfileItemRecord* CRightsProfileRuleList::Selected(std::list<AccessProfileItemRecord>& rules) const
{
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return nullptr;
    const auto index = static_cast<size_t>(m_list.GetItemData(row));
    // A list that became shorter since Fill gives null: a row with index 2 has no rule in a list
    // of 2. The pointer returned leads into the caller's list and holds until that rule is erased.
    if (index >= rules.size())
        return nullptr;
    return &*std::next(rules.begin(), static_cast<std::ptrdiff_t>(index));
}
