#pragma once
// ExportListItem: one row of an export or import list (user-list export, phonebook CSV files).
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

struct ExportListItem {
    BOOL Selected = FALSE;  // the row's last check state
    BOOL First = FALSE;     // the first number of its user or group; the row's item data
    CString Name;
    CString Description;
    CString Number;
    int Hidden = 0;         // phonebook rows: non-zero when the entry is hidden; 0 elsewhere
    int Kind = 0;           // 0 group, 1 user, 2 user with a fax type; the row's image
};
