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
