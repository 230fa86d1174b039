#pragma once
// CMaskedNumberEdit: an edit for a decimal number without a sign: at most a given count of digits
// before and after the decimal separator of the user's locale, nothing else can be typed.
#include "platform/mfc/ui/edit.h"

class CMaskedNumberEdit : public CEdit {
public:
    // Takes effect at once when the edit has a window, else when it gets one.
    void SetDigits(int integerDigits, int fractionDigits);
    void PreSubclassWindow() override;

    // The number rounded to `fractionDigits` places and shown with the locale's separator, without
    // the zeros at its end beyond the first `shownDigits` places ("0.06" for 0.0600000).
    static CString Format(double value, int fractionDigits, int shownDigits = 2);
    // The text read with the user's locale; 0 for an empty or unreadable text.
    static double Parse(const CString& text);

private:
    void ApplyMask();
    int m_integerDigits = 9;
    int m_fractionDigits = 7;
};
