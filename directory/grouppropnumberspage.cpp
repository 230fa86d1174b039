/*
 * Shows a group's internal numbers in a three-column list and edits them in the group's own
 * vector. Adding appends an entry, while removing and hiding only change fields of existing ones,
 * so nothing is erased here and indices stay valid. Fill rebuilds the list after each of these
 * changes, and each row carries the index of its entry as item data, which leads from a selected
 * row back to its number. The group is held by plain pointer and must outlive the page.
 */
#include "directory/grouppropnumberspage.h"

#include "directory/directoryids.h"
#include "directory/groupdata.h"
#include "directory/newgroupwizardnumberpage.h"

BEGIN_MESSAGE_MAP(CGroupPropNumbersPage, CBasePropertyPage)
ON_BN_CLICKED(IDC_GROUP_NUMBER_ADD, &CGroupPropNumbersPage::OnAdd)
ON_BN_CLICKED(IDC_GROUP_NUMBER_REMOVE, &CGroupPropNumbersPage::OnRemove)
ON_BN_CLICKED(IDC_GROUP_NUMBER_HIDDEN, &CGroupPropNumbersPage::OnHidden)
END_MESSAGE_MAP()

CGroupPropNumbersPage::CGroupPropNumbersPage(CGroupData* group) : CBasePropertyPage(IDD_GROUP_NUMBERS), m_group(group) {}

BOOL CGroupPropNumbersPage::OnInitDialog()
{
    CBasePropertyPage::OnInitDialog();
    m_list.SubclassDlgItem(IDC_GROUP_NUMBER_LIST, this);
    m_list.InsertColumn(0, LoadText(IDS_COLUMN_NUMBER).GetString(), LVCFMT_LEFT, 120);
    m_list.InsertColumn(1, LoadText(IDS_COLUMN_PUBLIC_NUMBERS).GetString(), LVCFMT_LEFT, 200);
    m_list.InsertColumn(2, LoadText(IDS_NUMBER_HIDDEN).GetString(), LVCFMT_LEFT, 60);
    Fill();
    return TRUE;
}

void CGroupPropNumbersPage::Fill()
{
    // AddNumber can arrive here before the list window exists; the change is then already in the
    // group, and OnInitDialog shows it later.
    if (!m_list.GetSafeHwnd() || !m_group)
        return;
    m_list.DeleteAllItems();
    for (size_t i = 0; i < m_group->InternalNumbers.size(); ++i) {
        const _InternalNumberDef& n = m_group->InternalNumbers[i];
        if (n.State & NUMBER_STATE_REMOVED)
            continue;
        // Rows and indices part as soon as a number is removed: with entries 0, 1 and 2 and entry
        // 1 removed, row 1 carries index 2.
        const int row = m_list.InsertItem(LVIF_TEXT | LVIF_PARAM, m_list.GetItemCount(), n.Number.GetString(), 0, 0, 0,
                                          static_cast<LPARAM>(i));
        QStringList publics;
        for (const _PublicNumberDef& p : n.PublicNumbers)
            if (!(p.State & NUMBER_STATE_REMOVED))
                publics << p.Number.q();
        m_list.SetItemText(row, 1, CString(publics.join(QStringLiteral(", "))).GetString());
        m_list.SetItemText(row, 2, n.Hide ? LoadText(IDS_RELATION_YES).GetString() : LoadText(IDS_RELATION_NO).GetString());
    }
}

bool CGroupPropNumbersPage::AddNumber(const CString& text)
{
    if (!m_group)
        return false;
    const CString number = CNewGroupWizardNumberPage::DigitsOnly(text);
    const CString caption = LoadText(IDS_NUMBER_CHECK_CAPTION);
    // The first refusal wins: the loop below looks for a duplicate only while none is set. It
    // skips entries marked removed, so a number removed on this page is no duplicate there, though
    // CheckNumber still has its own say.
    UINT refused = number.IsEmpty() ? IDS_NUMBER_TOO_LONG : CNewGroupWizardNumberPage::CheckNumber(m_group->Access, number);
    // A number this sheet added already is taken too.
    for (const _InternalNumberDef& n : m_group->InternalNumbers)
        if (!refused && n.Number == number && !(n.State & NUMBER_STATE_REMOVED))
            refused = IDS_NUMBER_TAKEN;
    if (refused) {
        CString message;
        message.FormatMessage(refused, number.GetString());
        MessageBox(message.GetString(), caption.GetString(), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    _InternalNumberDef added;
    added.Number = number;
    added.State = NUMBER_STATE_NEW;
    m_group->InternalNumbers.push_back(added);
    Fill();
    SetModified(TRUE);
    return true;
}

void CGroupPropNumbersPage::RemoveSelected()
{
    if (!m_group || !m_list.GetSafeHwnd())
        return;
    // Marking leaves the rows alone until Fill, so the walk can go on from the current row.
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
        m_group->InternalNumbers[static_cast<size_t>(m_list.GetItemData(row))].State |= NUMBER_STATE_REMOVED;
    Fill();
    SetModified(TRUE);
}

void CGroupPropNumbersPage::SetSelectedHidden(bool hidden)
{
    if (!m_group || !m_list.GetSafeHwnd())
        return;
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED)) {
        _InternalNumberDef& n = m_group->InternalNumbers[static_cast<size_t>(m_list.GetItemData(row))];
        n.Hide = hidden ? 1 : 0;
        // A number that is still new keeps just that mark; the changed flag is for the other
        // entries.
        if (!(n.State & NUMBER_STATE_NEW))
            n.State |= NUMBER_STATE_CHANGED;
    }
    Fill();
    SetModified(TRUE);
}

void CGroupPropNumbersPage::OnAdd()
{
    CString text;
    GetDlgItemText(IDC_GROUP_NUMBER_NEW, text);
    // A refused number stays in the edit field so that it can be corrected.
    if (AddNumber(text))
        SetDlgItemText(IDC_GROUP_NUMBER_NEW, L"");
}

void CGroupPropNumbersPage::OnRemove()
{
    RemoveSelected();
}

void CGroupPropNumbersPage::OnHidden()
{
    SetSelectedHidden(IsDlgButtonChecked(IDC_GROUP_NUMBER_HIDDEN) == BST_CHECKED);
}
