/*
 * Fills a combo box from one of the store's value lists and keeps the picked ID and its name
 * together in a trunk-group record. The member pointers given to the constructor say which pair of
 * fields is served, so a derived page need only pass them. LoadFromRecord has to run before the
 * window is made, since OnInitDialog uses the store and the fixed flag it sets. The map m_items,
 * keyed by ID, then supplies the description shown and the name saved.
 */
#include "trunks/trunkgrouplistpage.h"

#include "console/controls/listhelpers.h"
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "store/accesscds.h"
#include "trunks/routingpagevalues.h"
#include "trunks/trunkids.h"

CTrunkGroupListPage::CTrunkGroupListPage(UINT templateId, int comboId, int listKind, int TrunkGroupRecord::*idMember,
                                         CString TrunkGroupRecord::*nameMember)
    : CRecordPage<TrunkGroupRecord>(templateId), m_comboId(comboId), m_listKind(listKind), m_idMember(idMember),
      m_nameMember(nameMember)
{
    m_table.Field<int>(comboId, idMember, "ID", &DDX_CBItemDataKeep).Carried(nameMember, "Name");
}

void CTrunkGroupListPage::LoadFromRecord(const TrunkGroupRecord& record, CAccessCDS* access, BOOL fixed)
{
    m_access = access;
    m_fixed = fixed;
    Load(record);
}

BOOL CTrunkGroupListPage::OnInitDialog()
{
    m_items.clear();
    if (m_access)
        m_access->GetValueListMap(&m_items, m_listKind);
    CComboBox combo;
    if (combo.Attach(GetDlgItemWidget(m_comboId))) {
        // The ID rides along as item data, so nothing later depends on the position of an entry in
        // the box.
        for (const auto& [id, item] : m_items)
            combo.SetItemData(combo.AddString(item.Text.GetString()), static_cast<DWORD_PTR>(id));
        combo.Detach();
    }
    // The base class comes after the filling: an ID can be selected only among entries that are
    // already there.
    const BOOL result = CRecordPage<TrunkGroupRecord>::OnInitDialog();
    if (CWnd* list = GetDlgItem(m_comboId))
        list->EnableWindow(!m_fixed);
    ShowDescription();
    return result;
}

void CTrunkGroupListPage::ShowDescription()
{
    CComboBox combo;
    CString description;
    if (combo.Attach(GetDlgItemWidget(m_comboId))) {
        const int sel = combo.GetCurSel();
        // Without a selection, or with an ID missing from m_items, the description stays empty and
        // clears the old text.
        if (sel >= 0)
            if (const auto it = m_items.find(static_cast<int>(combo.GetItemData(sel))); it != m_items.end())
                description = it->second.Description;
        combo.Detach();
    }
    SetDlgItemText(IDC_TG_LIST_DESCRIPTION, description.GetString());
}

BOOL CTrunkGroupListPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CRecordPage<TrunkGroupRecord>::OnCommand(wParam, lParam);
    if (LOWORD(wParam) == m_comboId && HIWORD(wParam) == CBN_SELCHANGE)
        ShowDescription();
    return handled;
}

void CTrunkGroupListPage::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<TrunkGroupRecord>::DoDataExchange(pDX);
    // The name goes with the ID taken.
    if (pDX->m_bSaveAndValidate)
        if (const auto it = m_items.find(m_values.*m_idMember); it != m_items.end())
            m_values.*m_nameMember = it->second.Text;
}
