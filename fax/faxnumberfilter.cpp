/*
 * Cleans an edit's text in place and writes it back only when a character was dropped.
 */
#include "fax/faxnumberfilter.h"

#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/edit.h"

#include <algorithm>

bool FilterNumberListEdit(CEdit& edit)
{
    if (!edit.GetSafeHwnd())
        return false;
    CString typed, kept;
    edit.GetWindowText(typed);
    FilterNumberListChars(&kept, typed);
    if (kept == typed)
        return false;
    int start = 0, end = 0;
    edit.GetSel(start, end);
    edit.SetWindowText(kept);
    // The caret moves back by the number of dropped characters: "12a" with the caret at 3 becomes
    // "12" with the caret at 2.
    const int caret = std::max(0, start - (typed.GetLength() - kept.GetLength()));
    edit.SetSel(caret, caret);
    return true;
}
