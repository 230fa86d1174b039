#pragma once
// The change log as plain records: one entry, and one period (a calendar month).
#include "platform/mfc/coledatetime.h"
#include "platform/mfc/cstring.h"

struct ChangeLogRecord {
    COleDateTime Date;             // local time; invalid when the store holds none
    CString User;
    CString ItemName;
    CString KindLocalized;
    CString OriginalValue;
    CString ModifiedValue;
};

struct ChangeLogPeriodRecord {
    COleDateTime Begin;            // first day, 00:00
    COleDateTime End;              // last day, 00:00; 31.12.9999 for the open period
};
