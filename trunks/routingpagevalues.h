#pragma once
// What each routing-record page shows and edits, apart from the record: the pages load their
// values from a RoutingRecord and write them back into one when their owner asks.
#include "platform/mfc/cstring.h"

#include <QDateTime>

struct RoutingGeneralValues {
    int PortBundleID = -1;
    CString Description;
    int Enabled = 0;
};

struct RoutingTypeValues {
    int Mode = 0;              // 0 route, 1 block
    CString RouteFilter;
    CString BlockFilter;
    CString Prefix;
    int Priority = 0;
    int Retries = 0;
};

struct RoutingSourceValues {
    int SourceCheck = 0;
    CString SourceText;
    int UserCheck = 0;
    int UserID = 0;
    int GroupCheck = 0;
    int GroupID = 0;
    int LocationCheck = 0;
    int LocationID = 0;
};

struct RoutingTimeValues {
    int DaysCheck = 0;         // 1: selected days only
    int Day0 = 0, Day1 = 0, Day2 = 0, Day3 = 0, Day4 = 0, Day5 = 0, Day6 = 0;
    int WindowCheck = 0;       // 1: a time window only
    QDateTime Start;
    QDateTime End;
};

class CDataExchange;
// A time control's value (local time).
void DDX_RoutingTime(CDataExchange* pDX, int id, QDateTime& value);
