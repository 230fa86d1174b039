#pragma once
// Text helpers that pages, nodes and the store layer share: checks, clean-ups, splitting and formatting.
#include "platform/mfc/cstring.h"

#include <QStringView>

// Shown when the system has no text for an error code.
constexpr UINT IDS_NO_SYSTEM_ERROR_TEXT = 9321;

// The units of a period, named as they read after a count (1 hour, 2 hours).
constexpr UINT IDS_PERIOD_HOUR = 49701;
constexpr UINT IDS_PERIOD_HOURS = 49702;
constexpr UINT IDS_PERIOD_MINUTE = 49703;
constexpr UINT IDS_PERIOD_MINUTES = 49704;
enum class PeriodUnit { Hour, Minute };
CString PeriodUnitText(PeriodUnit unit, int count);

// Results of CheckNumberInRange.
enum NumberCheckResult : int {
    NUMBER_IN_RANGE = 0,
    NUMBER_EMPTY = 1,
    NUMBER_NOT_DIGITS = 2,
    NUMBER_OUT_OF_RANGE = 3,
};

// Text checks
BOOL IsValidEmailAddress(const CString& text);
BOOL HasNoReservedNameChars(const CString& text);
BOOL IsAsciiNoSpaceNoAt(const CString& text);
BOOL IsAsciiNoAt(const CString& text);
BOOL IsPositiveDigitString(const CString& text);
// value := 0, then the trimmed text's value when it is all digits; a value beyond int is out of range.
int CheckNumberInRange(CString text, int* value, int min, int max);
// Orders decimal digit strings by value, whatever their length; equal values by their length.
int CompareDigitStrings(const CString& a, const CString& b);

// Text changes
CString* MakeValidFileName(CString* out, CString name, BOOL replace, WCHAR replacement);
BOOL DoubleAmpersands(CString& text);
void RemoveChar(CString& text, WCHAR ch);
CString* RemoveQuotesAndTrim(CString* out, CString text);
BOOL NormalizeSpacesAndComma(CString& text);
BOOL TruncateListWithEllipsis(CString& text, int maxLength);
void KeepLastTwoPathParts(CString& path);
CString* FilterNumberListChars(CString* out, const CString& text);
// Checks a ';'-separated number list (ranges a-b when allowed) and rebuilds it without blanks;
// FALSE leaves the text as it was.
BOOL NormalizeNumberList(CString& text, BOOL allowRanges);

// Formatting
// A row as a question or a message names it: by its name, or by its key where the name shows as
// nothing (empty, or only blanks, line breaks, control and format characters), as the change log
// names such a row.
CString NameOrKey(const CString& name, long long key);
bool ShowsNothing(QStringView text);
CString* FormatSizeKB(CString* out, unsigned long long bytes);
CString* GetSystemErrorText(CString* out, DWORD code);
CString* GetDocumentsFolder(CString* out);
