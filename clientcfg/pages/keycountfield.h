#pragma once
// CKeyCountField: the count edit of a key page with its spin. Counts past the limit can be typed,
// so that the page refuses them with its message; a change is reported once it is complete
// (a step, Enter or leaving the field), never while the administrator types.
#include "platform/win/wintypes.h"

#include <functional>

class CWnd;

class CKeyCountField {
public:
    static void Attach(CWnd* page, int id, int minimum, int maximum, std::function<void(int)> onChange);
    // Shows a count without reporting it.
    static void Show(CWnd* page, int id, int count);
    // The count as typed so far.
    static int Read(CWnd* page, int id);
    // Refuses a count: the old one is shown again, the message (formatted with the largest count)
    // says why, and the focus goes back to the field.
    static void Refuse(CWnd* page, int id, int oldCount, UINT messageId, int maximum);
};
