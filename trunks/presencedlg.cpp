/*
 * Edits the presence settings of a trunk record on a working copy held in the dialog's members.
 * OnInitDialog loads the copy and fills the controls, adding and removing groups changes
 * m_published at once, and OnOK reads the remaining controls back. The record changes only when
 * the caller runs StoreToTrunk afterwards, so a cancelled dialog leaves it alone.
 */
#include "trunks/presencedlg.h"

#include "console/controls/listhelpers.h"
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/listbox.h"
#include "store/accesscds.h"
#include "trunks/newpublishedgroupdlg.h"
#include "trunks/trunkids.h"

#include <vector>

namespace {

struct ComboEntry {
    UINT text;
    int data;
};
constexpr ComboEntry kConnectionTypes[] = {{IDS_SITE_CONNECTION_0, 0}, {IDS_SITE_CONNECTION_0 + 1, 1}, {IDS_SITE_CONNECTION_0 + 2, 2}};
constexpr ComboEntry kSyncTypes[] = {{IDS_SYNC_1, 1}, {IDS_SYNC_1 + 1, 2}, {IDS_SYNC_1 + 2, 3}};

template <size_t N>
void FillCombo(CWnd* dialog, int id, const ComboEntry (&entries)[N], int selected)
{
    // The combo object only borrows the dialog's widget: it is attached for the call and detached
    // before it goes out of scope.
    CComboBox combo;
    if (!combo.Attach(dialog->GetDlgItemWidget(id)))
        return;
    combo.ResetContent();
    for (const ComboEntry& e : entries)
        combo.SetItemData(combo.AddString(LoadText(e.text).GetString()), static_cast<DWORD_PTR>(e.data));
    // Cleared first, so that only an entry whose data matches gets selected.
    combo.SetCurSel(-1);
    FindComboItemByData(&combo, static_cast<DWORD_PTR>(selected), TRUE);
    combo.Detach();
}

// The selected entry's data; `fallback` when none is selected.
int SelectedData(CWnd* dialog, int id, int fallback)
{
    CComboBox combo;
    if (!combo.Attach(dialog->GetDlgItemWidget(id)))
        return fallback;
    const int sel = combo.GetCurSel();
    const int data = sel >= 0 ? static_cast<int>(combo.GetItemData(sel)) : fallback;
    combo.Detach();
    return data;
}

} // namespace

CPresenceDlg::CPresenceDlg(CAccessCDS* access, int portId, int portBundleId, TrunkRecord* record, CWnd* parent)
    : CDialog(IDD_PRESENCE, parent), m_access(access), m_portId(portId), m_portBundleId(portBundleId), m_record(record)
{
}

void CPresenceDlg::LoadFromTrunk()
{
    if (!m_record)
        return;
    m_connectionType = m_record->SiteConnectionType;
    m_syncType = m_record->SyncDataType;
    // The members are named by bit position, the record's fields by bit value: bit 2 is 4 and bit
    // 3 is 8.
    m_transport2 = m_record->TransportData4 != 0;
    m_transport3 = m_record->TransportData8 != 0;
    m_published = m_record->PublishedItemIDs;
    // Emptied first, so that without a store no groups from an earlier load remain.
    m_groups.clear();
    if (m_access)
        m_access->GetGroupValueList(&m_groups);
}

BOOL CPresenceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadFromTrunk();
    FillCombo(this, IDC_PRESENCE_CONNECTION, kConnectionTypes, m_connectionType);
    FillCombo(this, IDC_PRESENCE_SYNC, kSyncTypes, m_syncType);
    CheckDlgButton(IDC_PRESENCE_TRANSPORT_2, m_transport2 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PRESENCE_TRANSPORT_3, m_transport3 ? BST_CHECKED : BST_UNCHECKED);
    FillPublishedList();
    // Has to follow the filling of the connection combo, whose selection it reads.
    EnableControls();
    return TRUE;
}

void CPresenceDlg::EnableControls()
{
    // Goes by the selection on screen, since m_connectionType is not updated before OK. Type 0
    // disables both sets of controls, type 1 enables the synchronisation ones only, type 2 both.
    const int type = SelectedData(this, IDC_PRESENCE_CONNECTION, 0);
    for (int id : {IDC_PRESENCE_SYNC, IDC_PRESENCE_TRANSPORT_2, IDC_PRESENCE_TRANSPORT_3})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(SyncEnabled(type));
    for (int id : {IDC_PRESENCE_GROUPS, IDC_PRESENCE_ADD, IDC_PRESENCE_REMOVE})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(GroupsEnabled(type));
}

void CPresenceDlg::FillPublishedList()
{
    CListBox list;
    if (!list.Attach(GetDlgItemWidget(IDC_PRESENCE_GROUPS)))
        return;
    list.SetRedraw(FALSE);
    list.ResetContent();
    // The set is ordered: ascending IDs. An ID without a group stays published but unlisted.
    for (int id : m_published)
        for (const ValueListRecord& g : m_groups)
            if (g.ID == id) {
                // The row carries the group's ID, which RemoveSelectedGroups needs to find it in
                // m_published.
                list.SetItemData(list.AddString(g.Text.GetString()), static_cast<DWORD_PTR>(id));
                break;
            }
    list.SetRedraw(TRUE);
    list.Detach();
}

void CPresenceDlg::AddGroups()
{
    // The other dialog inserts straight into m_published on OK, so only the list has to be
    // refilled here.
    CNewPublishedGroupDlg dialog(&m_published, &m_groups);
    if (dialog.DoModal() == IDOK)
        FillPublishedList();
}

void CPresenceDlg::RemoveSelectedGroups()
{
    CListBox list;
    if (!list.Attach(GetDlgItemWidget(IDC_PRESENCE_GROUPS)))
        return;
    // Sized for the case that all rows are selected; an empty list skips the query.
    std::vector<int> selected(static_cast<size_t>(list.GetCount()));
    const int count = selected.empty() ? 0 : list.GetSelItems(static_cast<int>(selected.size()), selected.data());
    list.SetRedraw(FALSE);
    // Backwards, so that the row numbers still to be handled stay valid after each deletion.
    for (int i = count - 1; i >= 0; --i) {
        // The ID is read before the row goes, as the item data goes with it.
        m_published.erase(static_cast<int>(list.GetItemData(selected[static_cast<size_t>(i)])));
        list.DeleteString(static_cast<UINT>(selected[static_cast<size_t>(i)]));
    }
    list.SetRedraw(TRUE);
    list.Detach();
}

BOOL CPresenceDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == CBN_SELCHANGE && id == IDC_PRESENCE_CONNECTION)
        EnableControls();
    else if (code == BN_CLICKED && id == IDC_PRESENCE_ADD)
        AddGroups();
    else if (code == BN_CLICKED && id == IDC_PRESENCE_REMOVE)
        RemoveSelectedGroups();
    return CDialog::OnCommand(wParam, lParam);
}

void CPresenceDlg::OnOK()
{
    m_transport2 = IsDlgButtonChecked(IDC_PRESENCE_TRANSPORT_2) == BST_CHECKED;
    m_transport3 = IsDlgButtonChecked(IDC_PRESENCE_TRANSPORT_3) == BST_CHECKED;
    // The loaded value is the fallback: a sync type of 0 matches no entry in kSyncTypes and stays
    // 0 unless the user selects one.
    m_connectionType = SelectedData(this, IDC_PRESENCE_CONNECTION, m_connectionType);
    m_syncType = SelectedData(this, IDC_PRESENCE_SYNC, m_syncType);
    EndDialog(IDOK);
}

// Without a preceding OK this would write back the loaded settings, together with any groups added
// or removed since.
void CPresenceDlg::StoreToTrunk()
{
    if (!m_record)
        return;
    m_record->SiteConnectionType = m_connectionType;
    m_record->SyncDataType = m_syncType;
    m_record->TransportData4 = m_transport2 ? 1 : 0;
    m_record->TransportData2 = 0;
    m_record->TransportData8 = m_transport3 ? 1 : 0;
    m_record->TransportData1 = 0;
    m_record->PublishedItemIDs = m_published;
}
