#pragma once
// The numbers of a recording list ("100-103;200"): each item one number, or a-b every number
// from a to b counted with a's width kept. Expanded only to ask about numbers that are not
// internal numbers, so a list that would make too many is refused instead of counted.
#include "platform/mfc/cstring.h"

#include <vector>

enum class NumberListExpansion { Expanded, RangeRefused, TooMany };

constexpr int kMaxExpandedNumbers = 10000;

// `list` is normalised already (digits, ';' and '-'). "a-" yields nothing; a-b is refused when b
// is shorter than a, or as long and smaller.
NumberListExpansion ExpandNumberList(const CString& list, std::vector<CString>* numbers,
                                     int limit = kMaxExpandedNumbers);
// The first `shown` numbers joined with ", ", and ", ..." when there are more.
CString JoinNumbersForQuestion(const std::vector<CString>& numbers, int shown = 20);
