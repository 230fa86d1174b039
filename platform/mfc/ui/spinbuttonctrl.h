#pragma once
// CSpinButtonCtrl: the up-down control; the form shows it together with its buddy edit as one
// QSpinBox, which carries the edit's id (text) and this control's id in "spinId".
#include "platform/mfc/ui/wnd.h"

class QSpinBox;

class CSpinButtonCtrl : public CWnd {
public:
    // Binds to the spin box whose "spinId" (or control id) is id.
    BOOL SubclassSpin(UINT id, CWnd* parent);
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    DWORD GetRange() const;
    int SetPos(int pos) { return SetPos32(pos); }
    int SetPos32(int pos);
    int GetPos() const { return GetPos32(); }
    int GetPos32(BOOL* error = nullptr) const;
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
    QSpinBox* Spin() const;
};
