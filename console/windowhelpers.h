#pragma once
// Small window helpers of the console: error-code box, centring on the console window, window
// transparency, message boxes with the caller's button captions, enabling all child controls.
#include "platform/mfc/cstring.h"
#include "platform/mfc/ui/uidefs.h"

class CWnd;

// Box without owner, title "Error": "<text>.\n ErrorCode = <code>", cut to 99 characters.
void ShowErrorCodeBox(int errorCode, LPCWSTR text);
// Centres the window on this process's console main window; FALSE for null or without one.
BOOL CenterOnConsoleWindow(CWnd* window);
// Sets the window's opacity to alpha/255.
BOOL SetWindowTransparency(HWND window, BYTE alpha);
// text = message, then each button caption introduced by a tab. The captions relabel the box's
// buttons in their order; with MB_YESNOCANCEL | MB_HELP the Cancel button answers IDIGNORE and the
// Help button IDCANCEL, which gives four choices.
int MessageBoxCustomButtons(HWND owner, const CString& text, const CString& caption, UINT type);
// The same with the text from a string whose captions follow its message: only the message part
// is formatted with the insert, so an insert's tabs never become buttons.
int MessageBoxCustomButtonsId(HWND owner, UINT textId, LPCWSTR insert, const CString& caption, UINT type);
// Enables (disable FALSE) or disables (TRUE) every child window of parent, all levels.
void EnableAllChildWindows(HWND parent, BOOL disable);
