#pragma once
// The check of a port typed on a server page: digits only, 1..65535.
#include "platform/mfc/cstring.h"

struct PortCheck {
    int port = 0;
    // 0: accepted; else the text that says why not.
    UINT messageId = 0;
};

// `cutAboveMax`: a number above 65535 becomes 65535 instead of being refused.
PortCheck CheckPortText(const CString& text, bool cutAboveMax);
