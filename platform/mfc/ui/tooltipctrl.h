#pragma once
// CToolTipCtrl: tool tips of a window's controls (the controls' own Qt tool tips).
#include "platform/mfc/ui/wnd.h"

class CToolTipCtrl {
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    BOOL AddTool(CWnd* tool, LPCWSTR text);
    BOOL AddTool(CWnd* tool, UINT textId);
    void UpdateTipText(LPCWSTR text, CWnd* tool);
    void UpdateTipText(UINT textId, CWnd* tool);
    void DelTool(CWnd* tool);
    void Activate(BOOL activate);
    int SetMaxTipWidth(int width);
    void RelayEvent(MSG*) {}
    BOOL IsActive() const { return m_active; }

private:
    void Apply();
    CWnd* m_parent = nullptr;
    bool m_active = true;
    QList<QPair<QPointer<QWidget>, QString>> m_tools;
};
