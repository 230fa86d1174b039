#include "console/controls/edittext.h"

#include "console/controls/controlsids.h"
#include "console/controls/validationoptions.h"
#include "console/util/stringhelpers.h"

void CEditText::PreSubclassWindow()
{
    CCheckedEdit::PreSubclassWindow();
    if (m_bValidationOn && m_nMaxLength > 0)
        SetLimitText(static_cast<UINT>(2 * m_nMaxLength));
}

BOOL CEditText::SetLimit(int maxChars, BOOL allowEmpty)
{
    if (maxChars <= 0)
        return FALSE;
    m_nMaxLength = maxChars;
    // The field takes more than the limit so that a pasted text is seen whole, then refused.
    if (GetSafeHwnd())
        SetLimitText(static_cast<UINT>(2 * maxChars));
    m_bAllowEmpty = allowEmpty;
    m_bValidationOn = TRUE;
    Validate(FALSE);
    return TRUE;
}

BOOL CEditText::SetHintText(UINT stringId, BOOL appendLength)
{
    m_bDefaultHint = FALSE;
    m_strHint.LoadString(stringId);
    if (!m_strHint.IsEmpty() && appendLength)
        AppendLengthToHint();
    return m_strHint.IsEmpty() ? FALSE : TRUE;
}

BOOL CEditText::AppendLengthToHint()
{
    if (m_nMaxLength == 0)
        return FALSE;
    CString length;
    length.FormatMessage(IDS_HINT_LENGTH, m_nMaxLength);
    m_strHint += L" ";
    m_strHint += length;
    return TRUE;
}

BOOL CEditText::Validate(BOOL showHint)
{
    if (!m_bValidationOn)
        return FALSE;
    // The text is always read, so that GetText answers what the field holds, also where it may
    // be empty; a text longer than the limit is refused.
    CString text;
    GetWindowText(text);
    NormalizeSpacesAndComma(text);
    m_strText = text;
    const bool fits = m_nMaxLength <= 0 || m_strText.GetLength() <= m_nMaxLength;
    m_bValid = (m_bAllowEmpty || !m_strText.IsEmpty()) && fits ? TRUE : FALSE;
    Repaint();
    if (!m_bValid && showHint && CValidationOptions::HintsOn())
        Complain();
    return m_bValid;
}

CString CEditText::GetHintText() const
{
    if (!m_bDefaultHint && !m_strHint.IsEmpty())
        return m_strHint;
    CString hint;
    hint.LoadString(IDS_HINT_TEXT);
    if (m_nMaxLength > 0) {
        CString length;
        length.FormatMessage(IDS_HINT_LENGTH, m_nMaxLength);
        hint += L" ";
        hint += length;
    }
    return hint;
}

BOOL CEditText::ShowHint()
{
    return ShowHintText(GetHintText());
}

void CEditText::OnTextChanged()
{
    CCheckedEdit::OnTextChanged();
    Validate(FALSE);
}
