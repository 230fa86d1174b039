#pragma once
// Splitting texts into pieces.
#include "platform/mfc/cstringarray.h"

// Pieces before each separator (empty ones too) and a non-empty rest; out is emptied first.
// 0, out untouched, when text or separator is empty; 0 and nothing added without a separator.
int SplitString(CString text, CString separator, CStringArray* out);
// Appends the pieces between commas (runs of commas give no empty pieces), each without leading
// white space; out is not emptied. FALSE for an empty text or no array.
BOOL SplitCommaList(CString text, CStringArray* out);
