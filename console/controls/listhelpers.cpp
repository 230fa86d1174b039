/*
 * Helpers for list controls and combo boxes whose items are identified by their data value. The
 * two DDX functions share ExchangeItemData, which uses FindComboItemByData to select on loading
 * and reads the selected item's data on saving. DeselectAllListItems likewise builds on
 * GetSelectedListItems.
 */
#include "console/controls/listhelpers.h"

#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/listctrl.h"
#include "platform/mfc/ui/wnd.h"

#include <QComboBox>

namespace {
void ExchangeItemData(CDataExchange* pDX, int id, int& value, bool keepWithoutSelection)
{
    pDX->PrepareCtrl(id);
    auto* combo = qobject_cast<QComboBox*>(pDX->m_pDlgWnd->GetDlgItemWidget(id));
    // Without a combo box under this id, value stays as it was.
    if (!combo)
        return;
    CComboBox box;
    box.Attach(combo);
    if (pDX->m_bSaveAndValidate) {
        const int sel = box.GetCurSel();
        if (sel >= 0)
            value = static_cast<int>(box.GetItemData(sel));
        else if (!keepWithoutSelection)
            value = 0;
    } else if (FindComboItemByData(&box, static_cast<DWORD_PTR>(value), TRUE) < 0) {
        // A match has already been selected by the search, so only a missing value needs the
        // selection cleared.
        box.SetCurSel(-1);
    }
    // The widget belongs to the dialog, so the temporary wrapper lets go of it before it is
    // destroyed.
    box.Detach();
}
} // namespace

void GetSelectedListItems(CListCtrl* list, CArray<int>* out)
{
    if (!out)
        return;
    // Emptied before the list is checked, so a null list gives an empty result.
    out->RemoveAll();
    if (!list)
        return;
    const UINT count = list->GetSelectedCount();
    // Starting at -1 makes the search include item 0; each later search continues after the last
    // hit, so indexes come out ascending.
    int item = -1;
    for (UINT i = 0; i < count; ++i) {
        item = list->GetNextItem(item, LVNI_SELECTED);
        if (item < 0)
            break;
        out->Add(item);
    }
}

void DeselectAllListItems(CListCtrl* list)
{
    if (!list)
        return;
    // Collected first: deselecting while walking would move the walk.
    CArray<int> selected;
    GetSelectedListItems(list, &selected);
    for (INT_PTR i = 0; i < selected.GetSize(); ++i)
        list->SetItemState(selected[i], 0, LVIS_SELECTED);
}

// With duplicate data the first item wins. Without a match the current selection stays.
int FindComboItemByData(CComboBox* combo, DWORD_PTR data, BOOL select)
{
    if (!combo)
        return -1;
    const int count = combo->GetCount();
    for (int i = 0; i < count; ++i) {
        if (combo->GetItemData(i) == data) {
            if (select)
                combo->SetCurSel(i);
            return i;
        }
    }
    return -1;
}

// Compares only with items whose data is 0 and expects those to be sorted already. With Alpha (0),
// Custom (5) and Delta (0), "Beta" skips Custom and goes in at 2, before Delta. The comparison is
// case-sensitive, so "Z" sorts before "a", and an equal text goes after the existing one.
int InsertComboStringSorted(CComboBox* combo, const CString& text)
{
    if (!combo)
        return CB_ERR;
    const int count = combo->GetCount();
    int at = -1;
    for (int i = 0; i < count && at < 0; ++i) {
        if (combo->GetItemData(i) != 0)
            continue;
        CString item;
        combo->GetLBText(i, item);
        if (item.q().compare(text.q(), Qt::CaseSensitive) > 0)
            at = i;
    }
    // An index of -1, when no greater text was found, appends at the end.
    return combo->InsertString(at, text.GetString());
}

// Saving without a selection writes 0 to value.
void DDX_CBItemData(CDataExchange* pDX, int id, int& value)
{
    ExchangeItemData(pDX, id, value, false);
}

// Saving without a selection leaves value unchanged, so data the combo box doesn't list survives.
void DDX_CBItemDataKeep(CDataExchange* pDX, int id, int& value)
{
    ExchangeItemData(pDX, id, value, true);
}
