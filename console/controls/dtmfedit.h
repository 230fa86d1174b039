#pragma once
// CDTMFEdit: typing of DTMF strings: digits, '*' and '#'; anything else is dropped silently.
#include "console/controls/filteredit.h"

class CDTMFEdit : public CFilterEdit {
public:
    BOOL OnCharTyped(wchar_t ch) override;
};
