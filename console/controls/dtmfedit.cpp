/*
 * Admits characters singly by ASCII comparison; other scripts' digits fail.
 */
#include "console/controls/dtmfedit.h"

BOOL CDTMFEdit::OnCharTyped(wchar_t ch)
{
    return (ch >= L'0' && ch <= L'9') || ch == L'*' || ch == L'#' ? TRUE : FALSE;
}
