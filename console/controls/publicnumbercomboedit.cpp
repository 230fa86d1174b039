/*
 * Decides for each typed character whether it may enter; without digits-only everything passes.
 */
#include "console/controls/publicnumbercomboedit.h"

BOOL CPublicNumberComboEdit::OnCharTyped(wchar_t ch)
{
    if (!m_bDigitsOnly)
        return TRUE;
    return (ch >= L'0' && ch <= L'9') || ch == L' ' || ch == L'.' ? TRUE : FALSE;
}
