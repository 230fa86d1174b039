#pragma once
// SYSTEMTIME and the variant-time conversions. A variant time (DATE) counts days from 1899-12-30;
// its fraction is the time of day, counted forward from the day even when the day is negative
// (-1.25 is 1899-12-29 06:00). Years 100 to 9999 are representable.
#include "platform/win/wintypes.h"

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0; // 0 = Sunday
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};
static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME is stored as 16 bytes");
using LPSYSTEMTIME = SYSTEMTIME*;

// Flags of the variant date parsers.
constexpr DWORD VAR_TIMEVALUEONLY = 0x1;
constexpr DWORD VAR_DATEVALUEONLY = 0x2;

// The current local time and the current UTC time.
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);

// FALSE for fields out of range (an invalid day of the month included); wDayOfWeek and
// wMilliseconds are ignored.
INT SystemTimeToVariantTime(const SYSTEMTIME* time, double* date);
// Rounds to the nearest second; FALSE outside years 100 to 9999 or for a value that is not a number.
INT VariantTimeToSystemTime(double date, SYSTEMTIME* time);
