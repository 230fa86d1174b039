#pragma once
// Ordering of dates in sorted lists.
#include "platform/mfc/coledatetime.h"

// 0, -1 or 1 by value; a date without a valid value sorts before every valid one.
int CompareOleDateTime(const COleDateTime& a, const COleDateTime& b);
