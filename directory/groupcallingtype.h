#pragma once
// CGroupCallingType: how a group's calling type is shown (by a text id) and how the timeout moves
// between the pages (seconds) and the group (milliseconds, -1 for none).
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

#include <array>

class CGroupCallingType {
public:
    // The combo box's items in their order.
    static const std::array<UINT, 4>& ComboOrder();
    // 8185 -> 0, 8206 -> 1, 8204 -> 2, 8202 -> 3; any other text -1.
    static int TypeOfText(UINT textId);
    // The inverse; 0 (no text) for any other type.
    static UINT TextOfType(int type);
    // Whether the members keep an order (types 2 and 3).
    static bool IsOrdered(int type) { return type == 2 || type == 3; }
    // Whether a change of type between these two moves between ordered and unordered.
    static bool OrderChanges(int from, int to) { return IsOrdered(from) != IsOrdered(to); }
    // The page's timeout text as milliseconds: blank -1; whole seconds from 0 to maxSeconds; false
    // for anything else.
    static bool TimeoutOfText(const CString& text, int maxSeconds, int* milliseconds);
    // Milliseconds as the page shows them: whole seconds, blank for none.
    static CString TextOfTimeout(int milliseconds);
};
