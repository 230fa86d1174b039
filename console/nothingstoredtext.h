#pragma once
// A write the store did not keep, in the console's words: what was not stored or removed first,
// then the store's own text on a line of its own.
#include "platform/mfc/cstring.h"

// `textId` formatted with the inserts (%1, %2), then the store's text when it gave one.
inline CString NothingStoredBoxText(UINT textId, const CString& first, const CString& second, const CString& storeText)
{
    CString text;
    text.FormatMessage(LoadText(textId).GetString(), first.GetString(), second.GetString());
    if (!storeText.IsEmpty())
        text += L"\r\n" + storeText;
    return text;
}
