/*
 * Lists a group's undeleted members and changes them directly in the group's Members vector.
 * Deleted members get no row, so each row carries its member's index as item data. Adding and
 * moving set a Position that counts from 0 for ordered calling types and is 0 for the others;
 * removing leaves the numbering to the group. A change of calling type made elsewhere reaches this
 * page through the group's OrderChanged flag when the page becomes active.
 */
#include "directory/groupproppagemembers.h"

#include "console/actctxguard.h"
#include "console/controls/selectnewmembers.h"
#include "directory/directoryids.h"
#include "directory/groupcallingtype.h"
#include "directory/groupdata.h"

#include <QSpinBox>

BEGIN_MESSAGE_MAP(CGroupPropPageMembers, CBasePropertyPage)
ON_BN_CLICKED(IDC_GROUP_MEMBER_ADD, &CGroupPropPageMembers::OnAdd)
ON_BN_CLICKED(IDC_GROUP_MEMBER_REMOVE, &CGroupPropPageMembers::OnRemove)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_GROUP_MEMBERS, &CGroupPropPageMembers::OnItemChanged)
END_MESSAGE_MAP()

CGroupPropPageMembers::CGroupPropPageMembers(CGroupData* group, UINT templateId)
    : CBasePropertyPage(templateId ? templateId : IDD_GROUP_MEMBERS), m_group(group)
{
}

int CGroupPropPageMembers::CallingType() const
{
    // A type given to SetCallingType wins; -1 means none was given, and then the group's own type
    // counts, or 0 without a group.
    return m_callingType >= 0 ? m_callingType : (m_group ? m_group->CallingType : 0);
}

BOOL CGroupPropPageMembers::OnInitDialog()
{
    CBasePropertyPage::OnInitDialog();
    m_list.SubclassDlgItem(IDC_GROUP_MEMBERS, this);
    m_images.Create(IDB_GROUP_MEMBER_IMAGES, 16, 20, RGB(0, 255, 0));
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    m_list.InsertColumn(0, LoadText(IDS_COLUMN_NAME).GetString(), LVCFMT_LEFT, 200);
    m_spin.SubclassSpin(IDC_GROUP_MEMBER_SPIN, this);
    if (QSpinBox* spin = m_spin.Spin()) {
        // The range lets the value step both ways from 0, where Qt's default minimum of 0 would
        // block the down arrow. Both settings precede the connection, so they move no member.
        spin->setRange(-1000000, 1000000);
        spin->setValue(0);
        // The arrows move the selected member; the spin keeps no position of its own.
        QObject::connect(spin, &QSpinBox::valueChanged, spin, [this, spin](int value) {
            // Going from 0 to 1 gives delta 1 and moves the member one row up. Only the sign
            // counts, so a jump of 10 also moves it one row.
            const int delta = value - m_spinValue;
            m_spinValue = value;
            if (delta != 0)
                MoveSelected(delta > 0 ? -1 : 1);
            (void)spin;
        });
    }
    Rebuild(0);
    return TRUE;
}

BOOL CGroupPropPageMembers::OnSetActive()
{
    // Clearing the flag after renumbering keeps later visits to the page from doing it again.
    if (m_group && m_group->OrderChanged) {
        m_group->RenumberMembers();
        m_group->OrderChanged = FALSE;
    }
    UpdateButtons();
    return CBasePropertyPage::OnSetActive();
}

void CGroupPropPageMembers::Rebuild(int focusRow)
{
    if (!m_list.GetSafeHwnd() || !m_group)
        return;
    m_list.DeleteAllItems();
    for (size_t i = 0; i < m_group->Members.size(); ++i) {
        const CGroupMember& m = m_group->Members[i];
        if (!m.Deleted)
            m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, m_list.GetItemCount(), m.Name.GetString(), 0, 0, IMG_MEMBER_USER,
                              static_cast<LPARAM>(i));
    }
    if (focusRow >= 0 && focusRow < m_list.GetItemCount()) {
        // Only the focus is set; the selection went with the old rows, so the buttons have to be
        // updated next.
        m_list.SetItemState(focusRow, LVIS_FOCUSED, LVIS_FOCUSED);
    }
    UpdateButtons();
}

void CGroupPropPageMembers::UpdateButtons()
{
    const bool selected = m_list.GetSafeHwnd() && m_list.GetSelectedCount() > 0;
    if (CWnd* remove = GetDlgItem(IDC_GROUP_MEMBER_REMOVE))
        remove->EnableWindow(selected);
    if (CWnd* spin = GetDlgItem(IDC_GROUP_MEMBER_SPIN))
        spin->EnableWindow(selected && CGroupCallingType::IsOrdered(CallingType()));
}

void CGroupPropPageMembers::OnItemChanged(NMHDR*, LRESULT* result)
{
    UpdateButtons();
    if (result)
        *result = 0;
}

void CGroupPropPageMembers::OnAdd()
{
    if (!m_group)
        return;
    CArray<SelectionListElement> candidates;
    m_group->GetNonMembers(candidates);
    if (candidates.IsEmpty()) {
        MessageBox(LoadText(IDS_NO_USERS_TO_ADD).GetString(), LoadText(IDS_NO_USERS_CAPTION).GetString(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    CSelectNewMembers dialog(this, 1);
    dialog.m_pSource = &candidates;
    CActCtxGuard context(nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    AddMembers(dialog.m_result);
}

void CGroupPropPageMembers::AddMembers(const CArray<SelectionListElement>& chosen)
{
    if (!m_group)
        return;
    for (INT_PTR i = 0; i < chosen.GetSize(); ++i) {
        const SelectionListElement& e = chosen.GetAt(i);
        const int index = m_group->AddMember(e.Name, e.ID);
        int live = 0;
        for (const CGroupMember& m : m_group->Members)
            live += m.Deleted ? 0 : 1;
        // The count includes the member just added: with three undeleted members before, live is 4
        // and the new one gets position 3.
        m_group->Members[static_cast<size_t>(index)].Position = CGroupCallingType::IsOrdered(CallingType()) ? live - 1 : 0;
    }
    Rebuild(m_list.GetSafeHwnd() ? m_list.GetItemCount() - static_cast<int>(chosen.GetSize()) : 0);
    SetModified(TRUE);
}

void CGroupPropPageMembers::OnRemove()
{
    RemoveSelected();
    // The removed rows took the selection with them, so the Remove button is now disabled and is
    // no place for the focus.
    if (CWnd* add = GetDlgItem(IDC_GROUP_MEMBER_ADD))
        add->SetFocus();
}

void CGroupPropPageMembers::RemoveSelected()
{
    if (!m_group || !m_list.GetSafeHwnd())
        return;
    // Deleting a row shifts those below it up, so the search starts from the top each time. The
    // remaining rows keep their item data, which holds only as long as MarkMemberDeleted leaves
    // the other members' indices alone.
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(-1, LVNI_SELECTED)) {
        m_group->MarkMemberDeleted(static_cast<int>(m_list.GetItemData(row)));
        m_list.DeleteItem(row);
    }
    m_group->RenumberMembers();
    UpdateButtons();
    SetModified(TRUE);
}

int CGroupPropPageMembers::ControlOfList(const QString& field) const
{
    return field == QLatin1String("Position") ? IDC_GROUP_MEMBERS : 0;
}

void CGroupPropPageMembers::MoveSelected(int delta)
{
    if (!m_group || !m_list.GetSafeHwnd() || m_list.GetSelectedCount() != 1)
        return;
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    const int target = row + delta;
    if (row < 0 || target < 0 || target >= m_list.GetItemCount())
        return;
    const auto a = static_cast<size_t>(m_list.GetItemData(row));
    const auto b = static_cast<size_t>(m_list.GetItemData(target));
    const bool ordered = CGroupCallingType::IsOrdered(CallingType());
    m_group->Members[b].Position = ordered ? row : 0;
    m_group->Members[a].Position = ordered ? target : 0;
    m_group->Members[a].Changed = m_group->Members[b].Changed = TRUE;
    m_group->Members[a].Renumbered = m_group->Members[b].Renumbered = FALSE;
    // Swapping the entries keeps the vector in row order. Take A, a deleted X and B in an ordered
    // group: moving B up gives B position 0 and A position 1, and swapping entries 0 and 2 yields
    // B, X, A. The rows' indices then point at the wrong members until Rebuild.
    std::swap(m_group->Members[a], m_group->Members[b]);
    Rebuild(target);
    // Rebuild drops the selection, so it is set again here; the next arrow click then moves the
    // same member.
    m_list.SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(target, FALSE);
    SetModified(TRUE);
}
