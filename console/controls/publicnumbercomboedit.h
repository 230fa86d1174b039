#pragma once
// CPublicNumberComboEdit: the edit part of CPublicNumberComboBox; with digits only, typing takes
// digits, blanks and '.' and drops anything else silently.
#include "console/controls/filteredit.h"

class CPublicNumberComboEdit : public CFilterEdit {
public:
    void SetDigitsOnly(BOOL digitsOnly) { m_bDigitsOnly = digitsOnly; }
    BOOL IsDigitsOnly() const { return m_bDigitsOnly; }
    BOOL OnCharTyped(wchar_t ch) override;

private:
    BOOL m_bDigitsOnly = FALSE;
};
