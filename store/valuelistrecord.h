#pragma once
// One party of a value list (own or of a connected site), as the party pickers show it.
#include "platform/mfc/cstring.h"

struct ValueListRecord {
    int SiteID = 0;
    int ID = 0;
    CString Text;
    CString Description;
};
