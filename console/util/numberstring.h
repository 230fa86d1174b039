#pragma once
// Decimal digit strings whose width matters (0049 is not 49): add, subtract, prefix blocks.
#include "platform/mfc/cstring.h"

// Adds count in place, keeping the width with leading zeros (999 + 1 gives 1000). FALSE, and
// nothing changed, for an empty text, a text too long to compute exactly or a negative result.
BOOL AddToNumberString(CString& number, int count);
BOOL SubtractFromNumberString(CString& number, int count);

// For a block of equal-width numbers from..to, the first and last number that begin with prefix.
// FALSE (low and high unchanged) unless all three are set, from and to have the same length of at
// most 9 and the prefix is shorter. When no number starts with the prefix, low ends above high.
BOOL GetPrefixRangeBounds(const CString& prefix, const CString& from, const CString& to, CString* low,
                          CString* high);

// The block first..last (both included) of new numbers: digits only, both as wide (the width is
// kept), last not below first, and at most cap numbers. The count is computed once, exactly.
enum NumberBlockCheck : int {
    NUMBER_BLOCK_OK = 0,
    NUMBER_BLOCK_NOT_DIGITS = 1,
    NUMBER_BLOCK_WIDTHS_DIFFER = 2,
    NUMBER_BLOCK_DESCENDING = 3,
    NUMBER_BLOCK_TOO_LARGE = 4,
};
NumberBlockCheck CountNumberBlock(const CString& first, const CString& last, int cap, int* count);
