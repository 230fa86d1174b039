#pragma once
// Refuses a page's input: the text in a box with the caption, the focus on the control with its text
// selected, and the data exchange failed (the page keeps the input).
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/wnd.h"
#include "store/accesscds.h"

#include <functional>

[[noreturn]] void RefusePageInput(CWnd* page, CDataExchange* pDX, int controlId, UINT captionId, UINT textId);
// The same refusal without a data exchange (a wizard page's Next): the box, then the focus on the
// control with its text selected.
void ShowPageRefusal(CWnd* page, int controlId, UINT captionId, const CString& text);
// The refusal of a name another record of the kind has (empty: free, or the names could not be
// read: the write itself checks again).
std::function<CString(const CString& name)> NameRefusal(CAccessCDS* access, CAccessCDS::NamedKind kind);
