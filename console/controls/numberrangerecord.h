#pragma once
// NumberRangeRecord: one public number range or SIP address range of a trunk, as the store access
// layer hands it out.
#include "platform/mfc/cstring.h"

constexpr int NUMBER_RANGE_TELEPHONE = 0;
constexpr int NUMBER_RANGE_SIP = 1;

struct NumberRangeRecord {
    int ID = 0;
    int NumberType = NUMBER_RANGE_TELEPHONE;
    CString CountryCode;
    CString AreaCode;
    CString HeadNumber;
    CString TailNumberStart;
    CString TailNumberEnd;
    CString Realm;
    BOOL Deleted = FALSE;
};
