#pragma once
// CSliderCtrl: a slider (QSlider); moves by the user reach the owner as WM_HSCROLL/WM_VSCROLL.
#include "platform/mfc/ui/wnd.h"

class QSlider;

class CSliderCtrl : public CWnd {
public:
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    void SetRangeMin(int minimum, BOOL redraw = FALSE);
    void SetRangeMax(int maximum, BOOL redraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetPos(int pos);
    int GetPos() const;
    void SetTicFreq(int frequency);
    int SetPageSize(int size);
    int SetLineSize(int size);
    QSlider* Slider() const;
};
