#pragma once
// CEdit: a one-line edit (QLineEdit) or multi-line edit (QPlainTextEdit) of a form.
#include "platform/mfc/ui/wnd.h"

class QLineEdit;
class QPlainTextEdit;

class CEdit : public CWnd {
public:
    void LimitText(int maxChars = 0) { SetLimitText(static_cast<UINT>(maxChars)); }
    void SetLimitText(UINT maxChars);
    UINT GetLimitText() const;
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    DWORD GetSel() const;
    void ReplaceSel(LPCWSTR text, BOOL canUndo = FALSE);
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    BOOL IsReadOnly() const;
    // 0 shows the text; any other character hides it (password echo).
    void SetPasswordChar(wchar_t ch);
    wchar_t GetPasswordChar() const;
    BOOL SetCueBanner(LPCWSTR text);
    void Clear();
    int GetLineCount() const;

    QLineEdit* LineEdit() const;
    QPlainTextEdit* TextEdit() const;
};
