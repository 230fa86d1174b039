/*
 * Restricts an edit to digits and checks it by one of three rules: a range, a single value or a
 * digit count. SetRange or SetDigitCount picks the rule and switches validation on; until then
 * Validate returns FALSE and changes nothing. Typing passes OnCharTyped, a paste is cleaned up by
 * OnPasted, and both leaving the field and pasting end in a final Validate, which sets m_bValid
 * and the colour.
 */
#include "console/controls/editnumbers.h"

#include "console/controls/controlsids.h"
#include "console/controls/validationoptions.h"

#include <QLineEdit>
#include <climits>

namespace {
// True for an empty text as well, so callers test for that first.
bool allDigits(const CString& text)
{
    for (QChar c : text.q())
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The digits' value, saturated at the largest signed 32-bit integer.
long long saturatedValue(const CString& digits)
{
    long long v = 0;
    for (QChar c : digits.q()) {
        v = v * 10 + (c.unicode() - u'0');
        // Stopping at the first excess keeps v from overflowing however long the text is:
        // "3000000000" gives 2147483647.
        if (v > INT_MAX)
            return INT_MAX;
    }
    return v;
}
} // namespace

CEditNumbers::CEditNumbers()
{
    m_strMin = L"0";
    m_strMax.Format(L"%u", 0xFFFFFFFFu);
    m_nLengthLimit = m_strMax.GetLength();
}

void CEditNumbers::PreSubclassWindow()
{
    CCheckedEdit::PreSubclassWindow();
    if (QLineEdit* e = LineEdit())
        e->setAcceptDrops(false);
    // Covers a rule set before the field was bound; the setters apply the limit themselves once a
    // window exists.
    if (m_bValidationOn)
        SetLimitText(static_cast<UINT>(2 * m_nLengthLimit));
}

BOOL CEditNumbers::SetRange(BOOL allowEmpty, UINT min, UINT max)
{
    if (max < min)
        return FALSE;
    m_strMin.Format(L"%u", min);
    m_strMax.Format(L"%u", max);
    m_nLengthLimit = m_strMax.GetLength();
    // The field takes twice the digits of the maximum, so too long an entry can be seen and
    // refused: a maximum of 999 gives a limit of 6.
    if (GetSafeHwnd())
        SetLimitText(static_cast<UINT>(2 * m_nLengthLimit));
    m_bAllowEmpty = allowEmpty;
    m_bValidationOn = TRUE;
    m_bDigitCount = FALSE;
    m_bSingleValue = min == max ? TRUE : FALSE;
    return TRUE;
}

BOOL CEditNumbers::SetDigitCount(BOOL allowEmpty, int digits)
{
    if (digits <= 0)
        return FALSE;
    m_nLengthLimit = digits;
    if (GetSafeHwnd())
        SetLimitText(static_cast<UINT>(2 * digits));
    m_bAllowEmpty = allowEmpty;
    m_strMax = CString(QString(digits, u'9'));
    m_strMin = L"0";
    m_bSingleValue = FALSE;
    m_bDigitCount = TRUE;
    m_bValidationOn = TRUE;
    m_bValid = TRUE;
    return TRUE;
}

BOOL CEditNumbers::Validate(BOOL final, BOOL showHint)
{
    if (!m_bValidationOn)
        return FALSE;
    CString text;
    GetWindowText(text);
    const bool hints = showHint && CValidationOptions::HintsOn();

    if (m_bDigitCount || m_bSingleValue) {
        // A longer text than the digit count is refused at once, not only kept from being typed.
        const bool tooLong = m_bDigitCount && text.GetLength() > m_nLengthLimit;
        if (text.IsEmpty())
            m_bValid = m_bAllowEmpty;
        else if (m_bSingleValue)
            m_bValid = text == m_strMin ? TRUE : FALSE;
        else
            m_bValid = allDigits(text) && !tooLong ? TRUE : FALSE;
        Repaint();
        // ShowHint, not Complain: this also runs while typing, and Complain would select the text
        // so that the next key replaced it.
        if (!m_bValid && (final || tooLong) && hints)
            ShowHint();
        return m_bValid;
    }

    bool belowMax = false;
    bool aboveMin = false;
    if (text.IsEmpty()) {
        // A lone "0" is a number but "07" is refused. The digit count above has no such rule and
        // accepts "007".
        belowMax = aboveMin = m_bAllowEmpty != FALSE;
    } else if ((text.GetLength() >= 2 && text[0] == L'0') || !allDigits(text)) {
        belowMax = aboveMin = false;
    } else {
        const long long value = saturatedValue(text);
        belowMax = value <= saturatedValue(m_strMax);
        aboveMin = value >= saturatedValue(m_strMin);
    }
    m_bValid = belowMax && aboveMin ? TRUE : FALSE;
    // With a range of 10 to 50, "5" is coloured invalid either way, but the result is TRUE while
    // final is FALSE, since more digits may follow. With final it is FALSE and may bring the hint.
    const BOOL result = final ? m_bValid : (belowMax ? TRUE : FALSE);
    Repaint();
    if (!result && hints)
        Complain();
    return result;
}

CString CEditNumbers::GetHintText() const
{
    CString hint;
    if (m_bDigitCount)
        hint.LoadString(IDS_HINT_DIGITS);
    else if (m_bSingleValue)
        hint.FormatMessage(IDS_HINT_SINGLE_VALUE, m_strMin.GetString());
    else
        hint.FormatMessage(IDS_HINT_RANGE, m_strMin.GetString(), m_strMax.GetString());
    return hint;
}

BOOL CEditNumbers::ShowHint()
{
    return ShowHintText(GetHintText());
}

BOOL CEditNumbers::OnCharTyped(wchar_t ch)
{
    if (ch >= L'0' && ch <= L'9')
        return TRUE;
    MessageBeep(static_cast<UINT>(-1));
    return FALSE;
}

// Works on the whole text after the paste, not just the inserted part: "12-34" becomes "1234".
void CEditNumbers::OnPasted()
{
    CString text;
    GetWindowText(text);
    CString digits;
    for (QChar c : text.q())
        if (c >= u'0' && c <= u'9')
            digits += static_cast<wchar_t>(c.unicode());
    if (digits.IsEmpty()) {
        MessageBeep(static_cast<UINT>(-1));
        SetWindowText(digits);
        return;
    }
    // The field is emptied rather than cut, as a shortened number would be a different one.
    if (digits.GetLength() > m_nLengthLimit) {
        MessageBeep(static_cast<UINT>(-1));
        SetWindowText(CString());
        return;
    }
    SetWindowText(digits);
    if (Validate(TRUE, TRUE)) {
        SetFocus();
        SetSel(0, -1);
    }
}

void CEditNumbers::OnTextChanged()
{
    // The base call hides the old balloon and so must come before Validate, which may show a new
    // one. A range is not checked here, only on leaving or pasting.
    CCheckedEdit::OnTextChanged();
    if (m_bDigitCount && GetWindowTextLength() > 0)
        Validate(FALSE, TRUE);
}
