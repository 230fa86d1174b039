/*
 * Fills a combo from one of the server's value lists and turns its selection back into an id and a
 * description. Fill stores each id as item data and leaves the list in the caller's map;
 * TakeSelection needs that same map to find the description.
 */
#include "users/newuserwizardprofilecombo.h"

#include "platform/mfc/ui/wnd.h"
#include "store/accesscds.h"

void NewUserWizardProfileCombo::Fill(CComboBox& combo, CAccessCDS* access, int valueListKind, int wantedId,
                                     const CString& fallbackText, ValueListMap* map)
{
    combo.ResetContent();
    map->clear();
    if (access)
        access->GetValueListMap(map, valueListKind);
    int selected = -1;
    for (const auto& [id, item] : *map) {
        const int at = combo.AddString(item.Text.GetString());
        combo.SetItemData(at, static_cast<DWORD_PTR>(id));
        if (id == wantedId)
            selected = at;
    }
    if (selected < 0 && !fallbackText.IsEmpty())
        selected = combo.FindStringExact(-1, fallbackText.GetString());
    // The wanted id wins, then the fallback text, then the first entry.
    combo.SetCurSel(selected >= 0 ? selected : 0);
}

int NewUserWizardProfileCombo::TakeSelection(CComboBox& combo, const ValueListMap& map, CWnd* page, int descriptionId)
{
    const int at = combo.GetCurSel();
    // With nothing selected, as in an empty list, the id is 0.
    const int id = at >= 0 ? static_cast<int>(combo.GetItemData(at)) : 0;
    const auto it = map.find(id);
    page->SetDlgItemText(descriptionId, it != map.end() ? it->second.Description.GetString() : L"");
    return id;
}
