#pragma once
// Texts the trunk nodes put into menus and message boxes.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

class QString;

// A name or a store's text as an insert: a tab would end the message and start a button caption.
CString WithoutTabs(CString text);
// The resource string's message formatted with the insert ("%1"), followed by the button captions
// the string carries after its message (and those of a further string, when given).
CString MessageWithCaptions(UINT textId, const CString& insert, UINT moreCaptionsId = 0);
// One context-menu entry of a node: its texts and command, grayed unless enabled. TRUE.
BOOL FillMenuEntry(LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags, const CString& entryText,
                   const CString& entryStatus, long entryCommand, bool enabled);
// The failure of one of the items being deleted: the resource string formatted with the item,
// the store's text on the next line and, when several are deleted, the question to go on.
CString DeleteFailureText(UINT textId, const CString& item, const CString& storeText, bool several);
// A new trunk group or trunk the store did not keep: the resource string formatted with its name,
// which says that nothing of it was stored, then the store's text on a line of its own.
CString NotCreatedText(UINT textId, const CString& name, const CString& storeText);
// A routing record's field (as the store names it) by the column of the routing lists that shows it
// (the routing table's, the Routing Records tab's); empty: none.
CString RoutingRecordFieldLabel(const QString& field);
