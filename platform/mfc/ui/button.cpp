/*
 * Operates a form's button partly through BM_ messages, for check state and clicks, and partly on
 * the Qt button directly, for pressed state, focus and icon.
 */
#include "platform/mfc/ui/button.h"

#include <QAbstractButton>
#include <QIcon>

QAbstractButton* CButton::Button() const
{
    return qobject_cast<QAbstractButton*>(GetWidget());
}

int CButton::GetCheck() const
{
    return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK));
}

void CButton::SetCheck(int check)
{
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}

UINT CButton::GetState() const
{
    QAbstractButton* b = Button();
    if (!b)
        return 0;
    // The check value fills the low bits: 1 with focus gives 0x0009.
    UINT state = static_cast<UINT>(GetCheck());
    if (b->isDown())
        state |= 0x0004;
    if (b->hasFocus())
        state |= 0x0008;
    return state;
}

void CButton::Click()
{
    SendMessage(BM_CLICK);
}

void CButton::SetIcon(HICON icon)
{
    // Remembered even without a widget; the handle is kept as a pointer, while the button gets a
    // copy of the icon.
    m_icon = icon;
    if (QAbstractButton* b = Button())
        b->setIcon(icon ? *static_cast<QIcon*>(icon) : QIcon());
}
