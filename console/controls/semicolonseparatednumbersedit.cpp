/*
 * Judges each typed character alone, so the order of digits and separators isn't checked.
 */
#include "console/controls/semicolonseparatednumbersedit.h"

BOOL CSemicolonSeparatedNumbersEdit::OnCharTyped(wchar_t ch)
{
    if ((ch >= L'0' && ch <= L'9') || ch == L';' || ch == L' ')
        return TRUE;
    return ch == L'-' && m_bAllowRanges ? TRUE : FALSE;
}
