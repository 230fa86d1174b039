#pragma once
// The number filter of a routing record or a rights-profile rule as a page or dialog takes it from
// its edit: shown as read; taken as typed in the form a read of its stored form shows, or refused,
// naming the field and why, when the store's prefix form would mean something else. A filter
// loaded and not edited is taken as it is.
#include "console/util/siphelpers.h"
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

class CDataExchange;
class CWnd;

// Takes the filter held in `value` (what the control `controlId` of `page` shows) into its read
// form. False after a box that says why, with the focus on the control; `value` then keeps what was typed.
bool TakeNumberFilter(CWnd* page, int controlId, CString& value);
// The exchange of such a filter: a refused one fails the exchange.
void DDX_NumberFilter(CDataExchange* pDX, int controlId, CString& value);
// Refuses a typed filter as NumberFilterAsTyped did, naming the control's label, the filter and why.
[[noreturn]] void RefuseNumberFilter(CDataExchange* pDX, int controlId, const CString& typed, NumberFilterRefusal why);
// The text of that refusal.
CString NumberFilterRefusalText(CWnd* page, int controlId, const CString& typed, NumberFilterRefusal why);
