/*
 * Loads a store value list into a combo box, preselects the entry that the derived page's
 * IsProposed accepts, and keeps m_id, m_name and the shown description in step with the selection.
 * OnInitDialog fills the box and OnCommand follows later changes. Both go through TakeSelection,
 * which looks the selected ID up in m_items.
 */
#include "trunks/trunkgroupwizardlistpage.h"

#include "platform/mfc/ui/combobox.h"
#include "store/accesscds.h"
#include "trunks/trunkgroupwizard.h"
#include "trunks/trunkids.h"

CTrunkGroupWizardListPage::CTrunkGroupWizardListPage(CTrunkGroupWizard* wizard, UINT templateId, UINT titleId,
                                                     UINT subtitleId, int comboId, int listKind)
    : CTrunkGroupWizardPage(wizard, templateId, titleId, subtitleId, ByNeighbour), m_comboId(comboId),
      m_listKind(listKind)
{
}

BOOL CTrunkGroupWizardListPage::OnInitDialog()
{
    const BOOL result = CTrunkGroupWizardPage::OnInitDialog();
    m_items.clear();
    if (CAccessCDS* access = m_wizard->Access())
        access->GetValueListMap(&m_items, m_listKind);
    CComboBox combo;
    if (combo.Attach(GetDlgItemWidget(m_comboId))) {
        int proposed = -1;
        for (const auto& [id, item] : m_items) {
            const int index = combo.AddString(item.Text.GetString());
            // The ID is kept as item data so that TakeSelection can get from a combo index back to
            // the entry in m_items.
            combo.SetItemData(index, static_cast<DWORD_PTR>(id));
            if (proposed < 0 && IsProposed(id, item))
                proposed = index;
        }
        combo.SetCurSel(proposed < 0 ? 0 : proposed);
        combo.Detach();
    }
    // Has to follow the loop: it overwrites m_id and m_name, which the derived pages' IsProposed
    // compares against.
    TakeSelection();
    return result;
}

void CTrunkGroupWizardListPage::TakeSelection()
{
    CComboBox combo;
    if (!combo.Attach(GetDlgItemWidget(m_comboId)))
        return;
    const int sel = combo.GetCurSel();
    const int id = sel >= 0 ? static_cast<int>(combo.GetItemData(sel)) : 0;
    combo.Detach();
    // With nothing selected, as in an empty list, m_id, m_name and the description stay as they
    // were.
    if (sel < 0)
        return;
    m_id = id;
    CString description;
    if (const auto it = m_items.find(id); it != m_items.end()) {
        m_name = it->second.Text;
        description = it->second.Description;
    }
    SetDlgItemText(IDC_TGW_LIST_DESCRIPTION, description.GetString());
}

BOOL CTrunkGroupWizardListPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CTrunkGroupWizardPage::OnCommand(wParam, lParam);
    if (LOWORD(wParam) == m_comboId && HIWORD(wParam) == CBN_SELCHANGE)
        TakeSelection();
    return result;
}
