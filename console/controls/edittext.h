#pragma once
// CEditText: a name edit with a maximum length, empty allowed or not; blank runs and commas are
// tidied into the kept text. Checked when left; an invalid field is coloured and its hint shown.
#include "console/controls/checkededit.h"

class CEditText : public CCheckedEdit {
public:
    CEditText() { m_bValid = FALSE; }

    // FALSE for a limit of 0 or less.
    BOOL SetLimit(int maxChars, BOOL allowEmpty);
    // TRUE when the loaded text is not empty; appendLength adds the maximum length to it.
    BOOL SetHintText(UINT stringId, BOOL appendLength);
    BOOL AppendLengthToHint();
    BOOL Validate(BOOL showHint);
    BOOL ShowHint() override;
    CString GetHintText() const;

    // The text as last read and tidied by a validation.
    void GetText(CString* out) const
    {
        if (out)
            *out = m_strText;
    }
    BOOL IsTextEmpty() const { return m_strText.IsEmpty(); }

    void PreSubclassWindow() override;
    void OnTextChanged() override;

protected:
    void ValidateOnLeave(BOOL showHint) override { Validate(showHint); }

private:
    CString m_strHint;
    CString m_strText;
    BOOL m_bDefaultHint = TRUE;
    int m_nMaxLength = -1;
};
