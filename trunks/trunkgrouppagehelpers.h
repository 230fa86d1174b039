#pragma once
// What the trunk-group pages share: the refusal of an input with its message, the prefix rule,
// the DTMF choice and numbers typed as text.
#include "console/numberfilterinput.h"
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

#include <vector>

class CAccessCDS;
class CDataExchange;
class CPropertyPage;
class CListCtrl;
class CWnd;

// Shows the text under the program's caption, puts the focus on the control and fails the exchange.
[[noreturn]] void RefuseInput(CDataExchange* pDX, int controlId, UINT textId);
// Only "0123456789#*"; with noDoubleHash not beginning with "##". Empty passes.
bool IsDialPrefix(const CString& text, bool noDoubleHash);
// The five DTMF modes into the combo box.
void FillDtmfCombo(CWnd* page, int id);
// The text's number when it is one in 0..max, else the fallback.
int NumberOr(const CString& text, int max, int fallback);
// A report list of the trunk pages and dialogs: full-row selection, the selection shown also without
// the focus, one column per title, sharing the list's width evenly.
void SetupEvenColumns(CListCtrl& list, const std::vector<UINT>& titles);
// Without the right to change trunks the sheet of the page cannot be confirmed with OK.
void DisableOkWithoutChangeRight(CPropertyPage* page, CAccessCDS* access);
