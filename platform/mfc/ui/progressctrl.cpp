/*
 * Maps the control's range, position and step onto the attached QProgressBar, which holds range
 * and position itself. With no such widget attached, reads give 0 and writes to the bar do
 * nothing.
 */
#include "platform/mfc/ui/progressctrl.h"

#include <QProgressBar>

QProgressBar* CProgressCtrl::Bar() const
{
    return qobject_cast<QProgressBar*>(GetWidget());
}

void CProgressCtrl::SetRange32(int lower, int upper)
{
    if (QProgressBar* b = Bar())
        b->setRange(lower, upper);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    QProgressBar* b = Bar();
    lower = b ? b->minimum() : 0;
    upper = b ? b->maximum() : 0;
}

int CProgressCtrl::SetPos(int pos)
{
    QProgressBar* b = Bar();
    if (!b)
        return 0;
    const int previous = b->value();
    // QProgressBar ignores a value outside its range, so 120 in 0..100 is clamped to 100 instead
    // of being lost.
    b->setValue(std::clamp(pos, b->minimum(), b->maximum()));
    return previous;
}

int CProgressCtrl::GetPos() const
{
    QProgressBar* b = Bar();
    return b ? b->value() : 0;
}

int CProgressCtrl::OffsetPos(int delta)
{
    return SetPos(GetPos() + delta);
}

int CProgressCtrl::SetStep(int step)
{
    const int previous = m_step;
    m_step = step;
    return previous;
}

int CProgressCtrl::StepIt()
{
    QProgressBar* b = Bar();
    if (!b)
        return 0;
    const int previous = b->value();
    int next = previous + m_step;
    // Wraps past the end: at 95 of 0..100 with step 10, next is 105 and becomes 0 + 5 - 1 = 4.
    if (next > b->maximum())
        next = b->minimum() + (next - b->maximum()) - 1;
    b->setValue(next);
    return previous;
}

BOOL CProgressCtrl::SetMarquee(BOOL on, int)
{
    QProgressBar* b = Bar();
    if (!b)
        return FALSE;
    // The range 0..0 is Qt's busy indicator. Turning it off restores 0..100 only while the maximum
    // is still 0.
    if (on)
        b->setRange(0, 0);
    else if (b->maximum() == 0)
        b->setRange(0, 100);
    return TRUE;
}
