/*
 * Keeps a list of widgets with their tip texts and writes the texts into the widgets' own Qt tool
 * tips. Adding a tool or switching activation runs Apply over the whole list; the texts stay
 * stored while inactive, so activating again restores them.
 */
#include "platform/mfc/ui/tooltipctrl.h"

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD)
{
    m_parent = parent;
    return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* tool, LPCWSTR text)
{
    if (!tool || !tool->GetWidget())
        return FALSE;
    // Dropping the old entry first keeps one entry per widget, which also lets UpdateTipText
    // simply add again.
    DelTool(tool);
    m_tools.append({tool->GetWidget(), text ? QString::fromWCharArray(text) : QString()});
    Apply();
    return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* tool, UINT textId)
{
    CString text;
    text.LoadString(textId);
    return AddTool(tool, text.GetString());
}

void CToolTipCtrl::UpdateTipText(LPCWSTR text, CWnd* tool)
{
    AddTool(tool, text);
}

void CToolTipCtrl::UpdateTipText(UINT textId, CWnd* tool)
{
    AddTool(tool, textId);
}

void CToolTipCtrl::DelTool(CWnd* tool)
{
    if (!tool)
        return;
    // Runs backwards because removeAt shifts the later entries down.
    for (int i = static_cast<int>(m_tools.size()) - 1; i >= 0; --i) {
        if (m_tools[i].first == tool->GetWidget()) {
            // The QPointer is null once its widget has been destroyed.
            if (m_tools[i].first)
                m_tools[i].first->setToolTip(QString());
            m_tools.removeAt(i);
        }
    }
}

void CToolTipCtrl::Activate(BOOL activate)
{
    m_active = activate != FALSE;
    Apply();
}

int CToolTipCtrl::SetMaxTipWidth(int width)
{
    return width;
}

void CToolTipCtrl::Apply()
{
    for (const auto& [widget, text] : m_tools)
        if (widget)
            widget->setToolTip(m_active ? text.toHtmlEscaped() : QString());
}
