#pragma once
// A number of a group as read: an internal number, or a public number of the internal number
// before it.
#include "platform/mfc/cstring.h"

struct GroupListNumber {
    CString Number;
    int IsInternal = 1;
    int Hide = 0;
    int ID = 0;
};
