#pragma once
// Texts the trunk nodes put into message boxes.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

// A name or a store's text as an insert: a tab would end the message and start a button caption.
CString WithoutTabs(CString text);
// The resource string's message formatted with the insert ("%1"), followed by the button captions
// the string carries after its message (and those of a further string, when given).
CString MessageWithCaptions(UINT textId, const CString& insert, UINT moreCaptionsId = 0);
