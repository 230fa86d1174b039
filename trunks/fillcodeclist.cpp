/*
 * Builds the codec rows from a small table, formatting each bandwidth into its loaded text.
 */
#include "trunks/fillcodeclist.h"

#include "platform/mfc/ui/checklistbox.h"
#include "trunks/trunkids.h"

BOOL FillCodecList(CCheckListBox* list, BOOL g711, BOOL g729, BOOL t38)
{
    if (!list)
        return FALSE;
    const struct {
        UINT text;
        int rate;
        BOOL checked;
    } rows[] = {{IDS_CODEC_G711, kCodecRateG711, g711}, {IDS_CODEC_G729, kCodecRateG729, g729}, {IDS_CODEC_T38, kCodecRateT38, t38}};
    for (const auto& r : rows) {
        CString text;
        text.Format(LoadText(r.text), r.rate);
        const int index = list->AddString((L"  " + text).GetString());
        // The check goes to the index AddString returned, so it stays with its row wherever the
        // list put it.
        list->SetCheck(index, r.checked ? 1 : 0);
    }
    return TRUE;
}
