#pragma once
// The change log as plain records: one entry, and one period (a calendar month).
#include "platform/mfc/coledatetime.h"
#include "platform/mfc/cstring.h"

#include <QDate>
#include <QTime>

struct ChangeLogRecord {
    COleDateTime Date;             // local time; invalid when the store holds none
    // Date's day and time of day as read, so that a long list need not take Date apart again;
    // invalid where Date is (or where they were not set).
    QDate Day;
    QTime Time;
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
