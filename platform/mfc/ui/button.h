#pragma once
// CButton: push button, check box (also three-state) or radio button of a form.
#include "platform/mfc/ui/wnd.h"

class QAbstractButton;

class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    void Click();
    void SetIcon(HICON icon);
    HICON GetIcon() const { return m_icon; }
    QAbstractButton* Button() const;

private:
    HICON m_icon = nullptr;
};
