/*
 * Forwards slider calls to the attached QSlider, looked up afresh on every call, so nothing is
 * cached here. Without one, setters do nothing and getters return 0. Range and position setters
 * block the slider's signals, so changes made by code are not reported like moves by the user.
 */
#include "platform/mfc/ui/sliderctrl.h"

#include <QSlider>

QSlider* CSliderCtrl::Slider() const
{
    return qobject_cast<QSlider*>(GetWidget());
}

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL)
{
    // Narrowing the range can make Qt clamp the current value; the blocker keeps that change
    // silent too.
    if (QSlider* s = Slider()) {
        QSignalBlocker quiet(s);
        s->setRange(minimum, maximum);
    }
}

void CSliderCtrl::SetRangeMin(int minimum, BOOL)
{
    if (QSlider* s = Slider()) {
        QSignalBlocker quiet(s);
        s->setMinimum(minimum);
    }
}

void CSliderCtrl::SetRangeMax(int maximum, BOOL)
{
    if (QSlider* s = Slider()) {
        QSignalBlocker quiet(s);
        s->setMaximum(maximum);
    }
}

int CSliderCtrl::GetRangeMin() const
{
    QSlider* s = Slider();
    return s ? s->minimum() : 0;
}

int CSliderCtrl::GetRangeMax() const
{
    QSlider* s = Slider();
    return s ? s->maximum() : 0;
}

void CSliderCtrl::SetPos(int pos)
{
    if (QSlider* s = Slider()) {
        QSignalBlocker quiet(s);
        s->setValue(pos);
    }
}

int CSliderCtrl::GetPos() const
{
    QSlider* s = Slider();
    return s ? s->value() : 0;
}

void CSliderCtrl::SetTicFreq(int frequency)
{
    if (QSlider* s = Slider()) {
        s->setTickInterval(frequency);
        // A frequency of 0 or less hides the tick marks; 5 draws them below, five units apart.
        s->setTickPosition(frequency > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
    }
}

int CSliderCtrl::SetPageSize(int size)
{
    QSlider* s = Slider();
    if (!s)
        return 0;
    const int previous = s->pageStep();
    s->setPageStep(size);
    return previous;
}

int CSliderCtrl::SetLineSize(int size)
{
    QSlider* s = Slider();
    if (!s)
        return 0;
    const int previous = s->singleStep();
    s->setSingleStep(size);
    return previous;
}
