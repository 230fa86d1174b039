#pragma once
// SelectionListElement: one candidate of CSelectNewMembers, a user (Flag 0) or a group.
#include "platform/mfc/cstring.h"

struct SelectionListElement {
    int Flag = 0;
    int ID = 0;
    CString Name;
    CString TextA;
    CString TextB;
    int SiteID = 0;
};
