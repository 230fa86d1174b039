#pragma once
// A write the store did not keep, in the console's words: what was not stored or removed first,
// then the step that failed and the store's own text, each on a line of its own.
#include "platform/mfc/cstring.h"

// What was not stored, the step that failed (none: no line) and the store's text when it gave one.
inline CString NothingStoredText(const CString& what, const CString& step, const CString& storeText)
{
    CString text = what;
    if (!step.IsEmpty())
        text += L"\r\n" + step;
    if (!storeText.IsEmpty())
        text += L"\r\n" + storeText;
    return text;
}

// `textId` formatted with the inserts (%1, %2), then the store's text when it gave one.
inline CString NothingStoredBoxText(UINT textId, const CString& first, const CString& second, const CString& storeText)
{
    CString what;
    what.FormatMessage(LoadText(textId).GetString(), first.GetString(), second.GetString());
    return NothingStoredText(what, CString(), storeText);
}
