/*
 * Wraps a QProgressBar as a window control; only the step is stored here, so it can be set before
 * a widget is attached, unlike range and position.
 */
#pragma once
// CProgressCtrl: a progress bar (QProgressBar).
#include "platform/mfc/ui/wnd.h"

class QProgressBar;

class CProgressCtrl : public CWnd {
public:
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);
    int GetPos() const;
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();
    BOOL SetMarquee(BOOL on, int interval);
    QProgressBar* Bar() const;

private:
    int m_step = 10;
};
