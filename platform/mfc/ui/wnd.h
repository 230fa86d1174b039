#pragma once
// CWnd: a window of the console over a QWidget: text, state, focus, child controls by numeric id,
// messages with message maps, and timers.
#include "platform/mfc/cstring.h"
#include "platform/mfc/ui/messagemap.h"
#include "platform/mfc/ui/uidefs.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <map>

class QAbstractButton;
class QLineEdit;
class QTimer;

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The window handle is the QWidget's address; m_hWnd follows the widget's life.
    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return static_cast<HWND>(m_widget.data()); }
    operator HWND() const { return GetSafeHwnd(); }
    QWidget* GetWidget() const { return m_widget.data(); }
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);
    static CWnd* FromWidget(QWidget* widget) { return FromHandle(widget); }

    // Binds this object to a widget; an owned widget is deleted with the object.
    BOOL Attach(QWidget* widget, bool owns = false);
    QWidget* Detach();
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Runs once a control object is bound to its form control (SubclassWindow, SubclassDlgItem).
    virtual void PreSubclassWindow() {}
    // A control's own notification, offered to the control before its owner (reflection);
    // TRUE stops it there, FALSE lets the owner have it too.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL DestroyWindow();

    // Text and state. Text set at run time shows as plain text: no markup, no mnemonic.
    void SetWindowText(LPCWSTR text);
    void SetWindowText(const CString& text) { SetWindowText(text.GetString()); }
    void GetWindowText(CString& text) const;
    int GetWindowText(LPWSTR buffer, int maxCount) const;
    int GetWindowTextLength() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int cmdShow);
    BOOL IsWindowVisible() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    void SetRedraw(BOOL redraw = TRUE);
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void CenterWindow(CWnd* alternateOwner = nullptr);
    void BringWindowToTop();
    BOOL SetForegroundWindow();
    void SetIcon(HICON icon, BOOL bigIcon);

    // Child controls by numeric id
    CWnd* GetDlgItem(int id) const;
    QWidget* GetDlgItemWidget(int id) const;
    int GetDlgCtrlID() const;
    void SetDlgItemText(int id, LPCWSTR text);
    int GetDlgItemText(int id, CString& text) const;
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;
    CWnd* GetParent() const;
    CWnd* GetTopLevelParent() const;
    int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK);

    // Messages: sent at once, or posted to run after the current handler.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Timers post WM_TIMER with their id.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* timerProc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL PreTranslateMessage(MSG* msg);

    // Handlers that ON_WM_TIMER, ON_WM_DESTROY, ON_WM_CLOSE, ON_WM_HSCROLL and ON_WM_VSCROLL bind.
    void OnTimer(UINT_PTR) {}
    void OnDestroy() {}
    void OnClose();
    void OnHScroll(UINT, UINT, CWnd*) {}
    void OnVScroll(UINT, UINT, CWnd*) {}

    // The property that carries a control's numeric id in a form.
    static const char* ControlIdProperty() { return "controlId"; }

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    BOOL DispatchToMap(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Called when the widget goes away (closed or deleted by Qt).
    virtual void OnWidgetDestroyed() {}

private:
    QPointer<QWidget> m_widget;
    bool m_ownsWidget = false;
    bool m_autoDelete = false;
    QMetaObject::Connection m_destroyed;
    std::map<UINT_PTR, QPointer<QTimer>> m_timers;
    friend struct CWndAccess;
};

// Win32-style free functions on window handles.
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
HWND GetDlgItem(HWND dialog, int id);
HWND GetParent(HWND hwnd);
BOOL SetWindowText(HWND hwnd, LPCWSTR text);
HWND SetFocus(HWND hwnd);
// Top-level window whose window class (the "windowClass" property) is className; null when none.
HWND FindWindowByClass(LPCWSTR className);

namespace qmfc {
// The text a control shows (edits, buttons, labels, combos, spin boxes, group boxes, windows); a
// button's, label's or group box's keeps its mnemonic "&".
QString WidgetText(const QWidget* widget);
void SetWidgetText(QWidget* widget, const QString& text);
// An edit's length limit (0: none) holds for what is typed; a text the program sets, such as a
// stored value longer than the limit, is shown whole and kept as long as nobody edits it.
void LimitText(QLineEdit* edit, int maxChars);
int TextLimit(const QLineEdit* edit);
// Whether text is what the program last set into the edit (or editable combo, or spin box).
bool IsLoadedText(const QWidget* control, const QString& text);
// Checks or clears a radio button as a program does: clearing the chosen one of a group (by
// parent or by QButtonGroup) leaves the group with none chosen.
void SetRadioChecked(QAbstractButton* radio, bool checked);
// A text as a row of a list, a tree or the status bar shows it: each stored line break (CR LF, LF,
// CR, or a Unicode line or paragraph separator) reads as a blank, so no row grows a second line.
QString OneLine(const QString& text);
// A text with mnemonics as a window title shows it: each mnemonic "&" dropped, "&&" one "&".
QString TitleText(const QString& text);
// The control of a form with that id below root (breadth first, not inside nested pages).
QWidget* FindControl(const QWidget* root, int id);
// The control id a widget (or the control it belongs to) carries; 0 when none.
int ControlId(const QWidget* widget);
// The control a widget belongs to (itself, or the control whose part it is).
QWidget* ControlOf(QWidget* widget);
} // namespace qmfc

template <class T, class C>
AFX_PMSG qmfc_msg::Scroll(void (C::*f)(UINT, UINT, CWnd*))
{
    return [f](CWnd* w, UINT, WPARAM wp, LPARAM lp, LRESULT*) {
        (static_cast<T*>(w)->*f)(LOWORD(wp), HIWORD(wp), CWnd::FromHandle(reinterpret_cast<HWND>(lp)));
        return true;
    };
}
