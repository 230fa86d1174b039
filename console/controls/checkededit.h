#pragma once
// CCheckedEdit: what CEditNumbers and CEditText share: validation that runs when the field is
// left (not when the focus goes to Cancel), the invalid colour and the hint popup.
#include "console/controls/filteredit.h"

#include "platform/mfc/cstring.h"

class CCheckedEdit : public CFilterEdit {
public:
    BOOL IsValid() const { return m_bValid; }
    BOOL IsValidationOn() const { return m_bValidationOn; }

    void PreSubclassWindow() override;
    void OnFocusGained() override;
    void OnFocusLeaving(QWidget* receiver) override;
    void OnTextChanged() override;

protected:
    // The check that runs when the field is left.
    virtual void ValidateOnLeave(BOOL showHint) = 0;
    // Shows the field in the colour of its state.
    void Repaint();
    // Shows the hint popup with the text under the common title.
    BOOL ShowHintText(const CString& text);
    // Selects the text, beeps and shows the hint: an invalid entry the administrator must see.
    void Complain();
    virtual BOOL ShowHint() = 0;

    BOOL m_bValidationOn = FALSE;
    BOOL m_bHintShown = FALSE;
    BOOL m_bAllowEmpty = FALSE;
    BOOL m_bValid = TRUE;
    BOOL m_bHasFocus = FALSE;
};
