#pragma once
// Splitting texts into pieces.
#include "platform/mfc/cstringarray.h"

#include <QStringView>
#include <vector>

// Pieces before each separator (empty ones too) and a non-empty rest; out is emptied first.
// 0, out untouched, when text or separator is empty; 0 and nothing added without a separator.
int SplitString(CString text, CString separator, CStringArray* out);
// The same pieces as views into text, which must outlive them: a reader of many lines splits
// without copying each piece.
int SplitStringViews(QStringView text, QStringView separator, std::vector<QStringView>* out);
// Appends the pieces between commas (runs of commas give no empty pieces), each without leading
// white space; out is not emptied. FALSE for an empty text or no array.
BOOL SplitCommaList(CString text, CStringArray* out);
