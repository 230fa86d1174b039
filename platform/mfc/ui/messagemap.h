/*
 * Builds static tables that link a message, a code and an id range to a member function of a
 * window class. The ON_ macros each write one table row, and the templates in qmfc_msg wrap
 * handlers of different signatures into the one AFX_PMSG form that a row stores. BEGIN_MESSAGE_MAP
 * and END_MESSAGE_MAP put the rows into a function that returns the class's map, linked to its
 * base class's map. A lookup can thus start at the most derived class and walk towards the base.
 */
#pragma once
// Message maps: handlers registered per message, notification code and control id, written as the
// design writes them (BEGIN_MESSAGE_MAP ... ON_BN_CLICKED(IDC_X, &CPage::OnX) ... END_MESSAGE_MAP()).
#include "platform/mfc/ui/uidefs.h"

#include <functional>

class CWnd;

// A handler adapter: runs the member on the window; false when the entry doesn't apply after all.
using AFX_PMSG = std::function<bool(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)>;

// nID to nLastID is an inclusive range; an entry for one control holds the same id in both.
// Messages that belong to no control leave code and ids at 0.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    AFX_PMSG pfn;
};

// The base is held as a function, so its map is fetched only when asked for. No row count is kept:
// the rows end at the zero entry that END_MESSAGE_MAP adds.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

namespace qmfc_msg {
// T is the class that owns the map and is given by the macro; C is deduced from the handler and
// may be a base of T, as with an inherited handler. The cast is unchecked, so the window passed in
// must really be a T. The result is left untouched, so the caller has to give it a starting value.
template <class T, class C>
AFX_PMSG Cmd(void (C::*f)())
{
    return [f](CWnd* w, UINT, WPARAM, LPARAM, LRESULT*) { (static_cast<T*>(w)->*f)(); return true; };
}
template <class T, class C>
AFX_PMSG CmdRange(void (C::*f)(UINT))
{
    // The low word of wParam is the control id: 0x030003ED gives 0x03ED, or 1005. The handler
    // needs it to tell which control of the range sent the command.
    return [f](CWnd* w, UINT, WPARAM wp, LPARAM, LRESULT*) { (static_cast<T*>(w)->*f)(LOWORD(wp)); return true; };
}
// lParam must hold the address of an NMHDR. The handler gets the result pointer and sets the
// answer itself.
template <class T, class C>
AFX_PMSG Notify(void (C::*f)(NMHDR*, LRESULT*))
{
    return [f](CWnd* w, UINT, WPARAM, LPARAM lp, LRESULT* r) {
        (static_cast<T*>(w)->*f)(reinterpret_cast<NMHDR*>(lp), r);
        return true;
    };
}
template <class T, class C>
AFX_PMSG NotifyRange(void (C::*f)(UINT, NMHDR*, LRESULT*))
{
    return [f](CWnd* w, UINT, WPARAM, LPARAM lp, LRESULT* r) {
        // Unlike Notify, this reads the header to get the sender's id, so lParam must not be null.
        auto* h = reinterpret_cast<NMHDR*>(lp);
        (static_cast<T*>(w)->*f)(static_cast<UINT>(h->idFrom), h, r);
        return true;
    };
}
template <class T, class C>
AFX_PMSG Message(LRESULT (C::*f)(WPARAM, LPARAM))
{
    // The handler's return value is written straight to the result, so that pointer must not be
    // null.
    return [f](CWnd* w, UINT, WPARAM wp, LPARAM lp, LRESULT* r) { *r = (static_cast<T*>(w)->*f)(wp, lp); return true; };
}
template <class T, class C>
AFX_PMSG Timer(void (C::*f)(UINT_PTR))
{
    // wParam carries the timer id.
    return [f](CWnd* w, UINT, WPARAM wp, LPARAM, LRESULT*) { (static_cast<T*>(w)->*f)(wp); return true; };
}
// Defined in wnd.h, where CWnd is complete.
template <class T, class C>
AFX_PMSG Scroll(void (C::*f)(UINT, UINT, CWnd*));
// Serves window messages whose handler takes no arguments, where Cmd serves WM_COMMAND.
template <class T, class C>
AFX_PMSG Void(void (C::*f)())
{
    return [f](CWnd* w, UINT, WPARAM, LPARAM, LRESULT*) { (static_cast<T*>(w)->*f)(); return true; };
}
} // namespace qmfc_msg

// Leaves the class in its protected section, so members declared after it need their own access
// label. The static function names this class's own map, while the virtual one finds the map of
// the object's actual class.
#define DECLARE_MESSAGE_MAP()                                                                                          \
protected:                                                                                                             \
    static const AFX_MSGMAP* GetThisMessageMap();                                                                      \
    const AFX_MSGMAP* GetMessageMap() const override;

// Opens the function and the row array that END_MESSAGE_MAP closes, so the two must be used as a
// pair with only ON_ rows between. The base class must have a GetThisMessageMap too. ThisClass is
// marked maybe_unused because a map without rows never mentions it.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }                                  \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                                    \
    {                                                                                                                  \
        using ThisClass [[maybe_unused]] = theClass;                                                                   \
        using TheBaseClass = baseClass;                                                                                \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The zero row with a null handler marks the end of the array. Both statics are built on the first
// call and live until the program ends.
#define END_MESSAGE_MAP()                                                                                              \
    {0, 0, 0, 0, nullptr}                                                                                              \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};                      \
    return &messageMap;                                                                                                \
    }

// Each row macro ends with its own comma, so rows are listed without separators. The casts allow
// signed constants inside the braces, where a narrowing conversion would not compile.
#define ON_CONTROL(code, id, fn) {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), qmfc_msg::Cmd<ThisClass>(fn)},
#define ON_CONTROL_RANGE(code, first, last, fn)                                                                        \
    {WM_COMMAND, (UINT)(code), (UINT)(first), (UINT)(last), qmfc_msg::CmdRange<ThisClass>(fn)},
// Code 0 is also the Win32 value of BN_CLICKED, so a menu command and a button click with the same
// id give equal rows.
#define ON_COMMAND(id, fn) ON_CONTROL(0, id, fn)
#define ON_COMMAND_RANGE(first, last, fn) ON_CONTROL_RANGE(0, first, last, fn)
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_CLBN_CHKCHANGE(id, fn) ON_CONTROL(CLBN_CHKCHANGE, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
// Notification codes are often negative in Win32: NM_CLICK, -2, is stored as 0xFFFFFFFE, so a
// comparison has to be made as UINT.
#define ON_NOTIFY(code, id, fn) {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), qmfc_msg::Notify<ThisClass>(fn)},
#define ON_NOTIFY_RANGE(code, first, last, fn)                                                                         \
    {WM_NOTIFY, (UINT)(code), (UINT)(first), (UINT)(last), qmfc_msg::NotifyRange<ThisClass>(fn)},
#define ON_MESSAGE(message, fn) {(UINT)(message), 0, 0, 0, qmfc_msg::Message<ThisClass>(fn)},
// The variable is read once, when the map is first built, so the message must be registered before
// then; a later change is not seen.
#define ON_REGISTERED_MESSAGE(messageVar, fn) {(UINT)(messageVar), 0, 0, 0, qmfc_msg::Message<ThisClass>(fn)},
// The rows from here on take no handler name: the class must have, or inherit, a member with
// exactly the name used in the macro.
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, qmfc_msg::Timer<ThisClass>(&ThisClass::OnTimer)},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, qmfc_msg::Void<ThisClass>(&ThisClass::OnDestroy)},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, qmfc_msg::Void<ThisClass>(&ThisClass::OnClose)},
#define ON_WM_HSCROLL() {WM_HSCROLL, 0, 0, 0, qmfc_msg::Scroll<ThisClass>(&ThisClass::OnHScroll)},
#define ON_WM_VSCROLL() {WM_VSCROLL, 0, 0, 0, qmfc_msg::Scroll<ThisClass>(&ThisClass::OnVScroll)},
