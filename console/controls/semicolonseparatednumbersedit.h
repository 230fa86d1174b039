#pragma once
// CSemicolonSeparatedNumbersEdit: typing of ";"-separated number lists: digits, ';' and blanks,
// and '-' where ranges are allowed; anything else is dropped silently.
#include "console/controls/filteredit.h"

class CSemicolonSeparatedNumbersEdit : public CFilterEdit {
public:
    BOOL OnCharTyped(wchar_t ch) override;
    BOOL m_bAllowRanges = FALSE;
};
