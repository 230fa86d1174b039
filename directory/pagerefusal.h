#pragma once
// Refuses a page's input: the text in a box with the caption, the focus on the control with its text
// selected, and the data exchange failed (the page keeps the input).
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/wnd.h"

[[noreturn]] void RefusePageInput(CWnd* page, CDataExchange* pDX, int controlId, UINT captionId, UINT textId);
