/*
 * Provides what the pages of the user sheets share: message boxes owned by the sheet, access to
 * controls by ID, questions to sibling pages and the filling of combos. Combo entries carry their
 * record ID as item data, which ShowNone relies on to find an existing entry.
 */
#include "users/userpropertypage.h"

#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/propertysheet.h"
#include "console/controls/listhelpers.h"
#include "store/accesscds.h"
#include "users/userids.h"

CUserPropertyPage::CUserPropertyPage(UINT templateId) : CBasePropertyPage(templateId)
{
    m_nEdit = 1;
}

CMsgBox CUserPropertyPage::SheetBox() const
{
    CWnd* sheet = GetParent();
    return CMsgBox(sheet ? sheet->GetSafeHwnd() : GetSafeHwnd());
}

void CUserPropertyPage::FocusControl(int id)
{
    if (CWnd* control = GetDlgItem(id)) {
        control->SetFocus();
        control->SendMessage(EM_SETSEL, 0, -1);
    }
}

void CUserPropertyPage::EnableControl(int id, BOOL enable)
{
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(enable);
}

CAccessCDS* CUserPropertyPage::Cds() const
{
    // Null when no access object is set or it is of another type, so callers test the result.
    return dynamic_cast<CAccessCDS*>(m_pAccess);
}

BOOL CUserPropertyPage::QuerySiblings(int code, CString* text)
{
    CPropertySheet* sheet = GetSheet();
    if (!sheet)
        return FALSE;
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        // Pages of other classes cast to null and are passed over, as is the asking page itself.
        auto* page = dynamic_cast<CUserPropertyPage*>(sheet->GetPage(i));
        if (page && page != this && page->AnswerSibling(code, text))
            return TRUE;
    }
    return FALSE;
}

void CUserPropertyPage::ShowNone(CComboBox& combo, int id)
{
    // The search by item data keeps repeated calls from adding a second entry for 0.
    if (id == 0 && FindComboItemByData(&combo, 0, FALSE) < 0)
        combo.SetItemData(combo.InsertString(0, LoadText(IDS_RIGHTS_NO_PROFILE).GetString()), 0);
}

void CUserPropertyPage::FillCombo(CComboBox& combo, const ValueListMap& map, int selectedId)
{
    for (const auto& [id, item] : map) {
        // A sorted combo may place the text anywhere, so the returned position is used for the
        // data and the selection.
        const int at = combo.AddString(item.Text.GetString());
        combo.SetItemData(at, static_cast<DWORD_PTR>(id));
        if (id == selectedId)
            combo.SetCurSel(at);
    }
}
