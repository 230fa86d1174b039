#pragma once
// Value lists of the store turned into maps: integer key -> {text, description}.
#include "platform/mfc/cstring.h"

#include <map>

struct ValueListItem {
    int ID = 0;
    CString Text;
    CString Description;
    int Extra = 0;
};

using ValueListMap = std::map<int, ValueListItem>;
