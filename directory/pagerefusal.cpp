/*
 * Shows why a page's input is refused and puts the user back on the offending control, and
 * supplies the check for names already taken.
 */
#include "directory/pagerefusal.h"

#include "platform/mfc/ui/uidefs.h"

void ShowPageRefusal(CWnd* page, int controlId, UINT captionId, const CString& text)
{
    page->MessageBox(text.GetString(), LoadText(captionId).GetString(), MB_OK | MB_ICONERROR);
    if (CWnd* control = page->GetDlgItem(controlId)) {
        control->SetFocus();
        control->SendMessage(EM_SETSEL, 0, -1);
    }
}

void RefusePageInput(CWnd* page, CDataExchange* pDX, int controlId, UINT captionId, UINT textId)
{
    pDX->PrepareEditCtrl(controlId);
    ShowPageRefusal(page, controlId, captionId, LoadText(textId));
    // Fail throws to end the exchange, so the box and the focus must come first.
    pDX->Fail();
}

std::function<CString(const CString& name)> NameRefusal(CAccessCDS* access, CAccessCDS::NamedKind kind)
{
    // The pointer is captured, not the object: access must outlive the returned function.
    return [access, kind](const CString& name) {
        CString refusal;
        if (access)
            access->CheckNameFree(kind, name, 0, &refusal);
        return refusal;
    };
}
