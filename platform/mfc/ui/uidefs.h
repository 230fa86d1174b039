/*
 * Supplies the vocabulary that window code shares: handle aliases, plain records, and the numbers
 * that name messages, notifications, styles and answers. Handles are untyped pointers, so the
 * compiler does not stop one kind from being passed as another. A command travels as a WM_COMMAND
 * whose wParam packs a control id and a code; a notification travels as a WM_NOTIFY whose lParam
 * points at a record that begins with NMHDR. The receiver reads the code there first and then
 * casts to the fuller record.
 */
#pragma once
// Win32-shaped window types, messages, notification codes and styles that the console's pages use.
#include "platform/mfc/position.h"
#include "platform/win/wintypes.h"

#include <climits>

using HBITMAP = void*;
using HICON = void*;
using HPALETTE = void*;
using HCURSOR = void*;
using HMENU = void*;
using HFONT = void*;
using HIMAGELIST = void*;
using HPROPSHEETPAGE = void*;
using HTREEITEM = void*;

struct POINT {
    LONG x = 0;
    LONG y = 0;
};
struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
using LPRECT = RECT*;

// The low half carries the control id and the high half the notification code, which
// CWnd::OnCommand takes apart again: MAKEWPARAM(5, EN_CHANGE) gives 0x03000005. The cast to DWORD
// before the shift matters, because a WORD would be promoted to signed int and a high half of
// 0x8000 or more would not fit.
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16)); }

// Dialog and message box answers
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
// Several labels may carry this one id, so a lookup by it yields just the first match and cannot
// pick out a certain label.
constexpr int IDC_STATIC = -1;
constexpr int ID_APPLY_NOW = 0x3021;
constexpr int ID_WIZBACK = 0x3023;
constexpr int ID_WIZNEXT = 0x3024;
constexpr int ID_WIZFINISH = 0x3025;

// Messages
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
// Numbers from here up get their meaning from the window that receives them. DM_GETDEFID is 0x400
// itself and PSM_SETCURSEL is 0x400 + 101 = 0x465, so such a message must go to the right kind of
// window.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;

// Edit, button, combo and list box messages
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETCOUNT = 0x018B;

// Notification codes of WM_COMMAND
constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_DOUBLECLICKED = 5;
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;
// Codes are unique within one kind of control only: 1 is both CBN_SELCHANGE and LBN_SELCHANGE, and
// 5 is CBN_EDITCHANGE, LBN_KILLFOCUS and BN_DOUBLECLICKED. A handler has to know from the control
// id which kind sent the code.
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_DBLCLK = 2;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;
constexpr WORD CLBN_CHKCHANGE = 40;
constexpr WORD STN_CLICKED = 0;

// WM_NOTIFY codes
constexpr UINT NM_FIRST = 0u;
// Notification codes count downwards from a base. The arithmetic is unsigned and wraps by
// definition, so this is 0xFFFFFFFE, the bit pattern of -2. Compare codes as UINT, as NMHDR::code
// holds them.
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_DBLCLK = NM_FIRST - 3;
constexpr UINT NM_RETURN = NM_FIRST - 4;
constexpr UINT NM_RCLICK = NM_FIRST - 5;
constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;
// Each control family has its own base, which keeps the ranges apart: LVN_ITEMCHANGED is -100 - 1
// = -101, or 0xFFFFFF9B as a UINT, while the tree's codes start at -400.
constexpr UINT LVN_FIRST = 0u - 100u;
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;
constexpr UINT LVN_ITEMACTIVATE = LVN_FIRST - 14;
constexpr UINT HDN_FIRST = 0u - 300u;
constexpr UINT HDN_ITEMCLICK = HDN_FIRST - 22;
constexpr UINT TVN_FIRST = 0u - 400u;
constexpr UINT TVN_SELCHANGED = TVN_FIRST - 51;
constexpr UINT TVN_ITEMEXPANDED = TVN_FIRST - 55;
constexpr UINT DTN_FIRST = 0u - 740u;
constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST - 6;
constexpr UINT UDN_FIRST = 0u - 721u;
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;
constexpr UINT IPN_FIELDCHANGED = 0u - 860u;
constexpr UINT PSN_FIRST = 0u - 200u;
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
constexpr UINT PSN_APPLY = PSN_FIRST - 2;
constexpr UINT PSN_RESET = PSN_FIRST - 3;
constexpr UINT PSN_HELP = PSN_FIRST - 5;
constexpr UINT PSN_WIZBACK = PSN_FIRST - 6;
constexpr UINT PSN_WIZNEXT = PSN_FIRST - 7;
constexpr UINT PSN_WIZFINISH = PSN_FIRST - 8;
constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;
constexpr UINT PSN_TRANSLATEACCELERATOR = PSN_FIRST - 12;

// Scroll codes of sliders
constexpr int TB_THUMBPOSITION = 4;
constexpr int TB_THUMBTRACK = 5;
constexpr int TB_ENDTRACK = 8;

// Keys
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F5 = 0x74;

// Property sheet messages, flags and wizard buttons
constexpr UINT PSM_SETCURSEL = WM_USER + 101;
constexpr UINT PSM_REMOVEPAGE = WM_USER + 102;
constexpr UINT PSM_ADDPAGE = WM_USER + 103;
constexpr UINT PSM_CHANGED = WM_USER + 104;
constexpr UINT PSM_CANCELTOCLOSE = WM_USER + 107;
constexpr UINT PSM_UNCHANGED = WM_USER + 109;
constexpr UINT PSM_APPLY = WM_USER + 110;
constexpr UINT PSM_SETTITLE = WM_USER + 120;
constexpr UINT PSM_SETWIZBUTTONS = WM_USER + 112;
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
constexpr UINT PSM_SETFINISHTEXT = WM_USER + 121;
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
// The wizard button values are single bits and may be joined: PSWIZB_BACK | PSWIZB_NEXT is 0x3.
constexpr DWORD PSWIZB_BACK = 0x1;
constexpr DWORD PSWIZB_NEXT = 0x2;
constexpr DWORD PSWIZB_FINISH = 0x4;
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;
// Unlike the PSWIZB_ bits, these are ordinals that name one button at a time; joined with | they
// would name a different button.
constexpr int PSBTN_BACK = 0;
constexpr int PSBTN_NEXT = 1;
constexpr int PSBTN_FINISH = 2;
constexpr int PSBTN_OK = 3;
constexpr int PSBTN_APPLYNOW = 4;
constexpr int PSBTN_CANCEL = 5;
constexpr int PSBTN_HELP = 6;
constexpr DWORD PSH_HASHELP = 0x00000200;
constexpr DWORD PSH_MODELESS = 0x00000400;
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_WIZARD = 0x00000020;
constexpr DWORD PSH_WATERMARK = 0x00008000;
constexpr DWORD PSH_USEHBMWATERMARK = 0x00010000;
constexpr DWORD PSH_USEHBMHEADER = 0x00100000;
constexpr DWORD PSH_HEADER = 0x00080000;
constexpr DWORD PSH_WIZARD97 = 0x01000000;
constexpr DWORD PSH_STRETCHWATERMARK = 0x00040000;
constexpr DWORD PSH_WIZARDHASFINISH = 0x00000010;
// PSP_ flags belong to a page and PSH_ flags to the sheet. The two sets overlap, for example
// PSP_HASHELP and PSH_WIZARD are both 0x20, so they must not be mixed in one field.
constexpr DWORD PSP_DEFAULT = 0x00000000;
constexpr DWORD PSP_USETITLE = 0x00000008;
constexpr DWORD PSP_HASHELP = 0x00000020;
constexpr DWORD PSP_HIDEHEADER = 0x00000800;
constexpr DWORD PSP_USEHEADERTITLE = 0x00001000;
constexpr DWORD PSP_USEHEADERSUBTITLE = 0x00002000;
constexpr UINT PSPCB_ADDREF = 0;
constexpr UINT PSPCB_RELEASE = 1;
constexpr UINT PSPCB_CREATE = 2;

// Message box styles
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
// A style word is made of fields, and each is masked out before it is compared. MB_YESNO |
// MB_ICONWARNING | MB_DEFBUTTON2 is 0x134, which splits into type 0x4, icon 0x30 and default
// button 0x100. The values inside a field are not flags: MB_YESNOCANCEL (3) contains the bits of
// MB_OKCANCEL and MB_ABORTRETRYIGNORE.
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFBUTTON4 = 0x300;
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_HELP = 0x4000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

// Button check states
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
// CWnd's default handling of BM_GETCHECK gives this answer for a QCheckBox alone; other buttons
// report checked or unchecked.
constexpr int BST_INDETERMINATE = 2;

// Show and combo/list answers
constexpr int SW_HIDE = 0;
// CWnd::ShowWindow compares with SW_HIDE alone, so this value and SW_SHOW have the same effect
// there.
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
// The same number that Qt uses for "no current index", which lets a combo box's currentIndex() be
// returned unchanged as the answer to CB_GETCURSEL.
constexpr int CB_ERR = -1;
constexpr int CB_ERRSPACE = -2;
constexpr int LB_ERR = -1;

// This has to stay the first member of every notification record below. A pointer to the record is
// then also a pointer to its header, which is what CWnd::OnNotify relies on when it reads code and
// idFrom without knowing the full type.
struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};
using LPNMHDR = NMHDR*;

struct NMLISTVIEW {
    NMHDR hdr;
    // -1 means no row, since 0 is the first row; a record left at its defaults therefore names no
    // item.
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};
using LPNMLISTVIEW = NMLISTVIEW*;
using NM_LISTVIEW = NMLISTVIEW;

// The members up to lParam repeat those of NMLISTVIEW in type and order, so both records have the
// same layout that far. A new member belongs after them, or that match is lost.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};
using LPNMLVKEYDOWN = NMLVKEYDOWN*;

struct NMHEADER {
    NMHDR hdr;
    int iItem = -1;
    int iButton = 0;
    void* pitem = nullptr;
};
using LPNMHEADER = NMHEADER*;

struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0;
    HTREEITEM itemOld = nullptr;
    HTREEITEM itemNew = nullptr;
    POINT ptDrag;
};
using LPNMTREEVIEW = NMTREEVIEW*;

struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};
using LPNMUPDOWN = NMUPDOWN*;

struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam = 0;
};
using LPPSHNOTIFY = PSHNOTIFY*;

// The key message a page sees on PSN_TRANSLATEACCELERATOR (lParam of PSHNOTIFY points at it).
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
using LPMSG = MSG*;

// Text and handle spellings of the original platform's headers.
using TCHAR = wchar_t;
using LPTSTR = wchar_t*;
using LPCTSTR = const wchar_t*;
using OLECHAR = wchar_t;
using LPOLESTR = wchar_t*;
using LPCOLESTR = const wchar_t*;
#ifndef INVALID_HANDLE_VALUE
// Stays a macro because a reinterpret_cast to a pointer cannot be a constexpr constant. The guard
// lets a definition made earlier stand.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))
#endif
