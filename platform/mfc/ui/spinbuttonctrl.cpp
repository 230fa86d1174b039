/*
 * Drives one QSpinBox that stands for both the up-down control and its buddy edit. SubclassSpin
 * finds and attaches the box; the other methods then reach it through Spin() and fall back to 0
 * when none is attached.
 */
#include "platform/mfc/ui/spinbuttonctrl.h"

#include <QSpinBox>

QSpinBox* CSpinButtonCtrl::Spin() const
{
    return qobject_cast<QSpinBox*>(GetWidget());
}

BOOL CSpinButtonCtrl::SubclassSpin(UINT id, CWnd* parent)
{
    if (!parent || !parent->GetWidget())
        return FALSE;
    for (QSpinBox* s : parent->GetWidget()->findChildren<QSpinBox*>()) {
        if (s->property("spinId").toUInt() == id || s->property(ControlIdProperty()).toUInt() == id)
            return Attach(s);
    }
    return FALSE;
}

void CSpinButtonCtrl::SetRange32(int lower, int upper)
{
    if (QSpinBox* s = Spin()) {
        QSignalBlocker quiet(s);
        // QSpinBox needs ordered limits, so a reversed pair is swapped: (100, 0) becomes 0 to 100.
        s->setRange(std::min(lower, upper), std::max(lower, upper));
    }
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const
{
    QSpinBox* s = Spin();
    lower = s ? s->minimum() : 0;
    upper = s ? s->maximum() : 0;
}

DWORD CSpinButtonCtrl::GetRange() const
{
    int lower = 0;
    int upper = 0;
    GetRange32(lower, upper);
    // The upper limit goes in the low word, and both are cut to 16 bits: -5 to 100 gives
    // 0xFFFB0064.
    return MAKELONG(upper, lower);
}

int CSpinButtonCtrl::SetPos32(int pos)
{
    QSpinBox* s = Spin();
    if (!s)
        return 0;
    const int previous = s->value();
    s->setValue(pos);
    return previous;
}

int CSpinButtonCtrl::GetPos32(BOOL* error) const
{
    QSpinBox* s = Spin();
    if (error)
        *error = s ? FALSE : TRUE;
    return s ? s->value() : 0;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd*)
{
    return GetBuddy();
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    return const_cast<CSpinButtonCtrl*>(this);
}
