#pragma once
// CEditNumbers: a digits-only edit for a number between a minimum and a maximum, a single allowed
// value, or a number of at most a given count of digits; empty allowed or not. Checked when left
// (and, for a digit count, while typed); an invalid field is coloured and its rule shown in a hint.
#include "console/controls/checkededit.h"

class CEditNumbers : public CCheckedEdit {
public:
    CEditNumbers();

    // FALSE, with nothing changed, when max < min.
    BOOL SetRange(BOOL allowEmpty, UINT min, UINT max);
    // FALSE when digits <= 0.
    BOOL SetDigitCount(BOOL allowEmpty, int digits);
    // final: the minimum counts too (while typing only the maximum does).
    BOOL Validate(BOOL final, BOOL showHint);
    BOOL ShowHint() override;
    CString GetHintText() const;

    void PreSubclassWindow() override;
    BOOL OnCharTyped(wchar_t ch) override;
    void OnPasted() override;
    void OnTextChanged() override;

protected:
    void ValidateOnLeave(BOOL showHint) override { Validate(TRUE, showHint); }

private:
    CString m_strMax;
    CString m_strMin;
    BOOL m_bSingleValue = FALSE;
    BOOL m_bDigitCount = FALSE;
    int m_nLengthLimit = 0;
};
