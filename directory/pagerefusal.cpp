#include "directory/pagerefusal.h"

#include "platform/mfc/ui/uidefs.h"

void RefusePageInput(CWnd* page, CDataExchange* pDX, int controlId, UINT captionId, UINT textId)
{
    page->MessageBox(LoadText(textId).GetString(), LoadText(captionId).GetString(), MB_OK | MB_ICONERROR);
    pDX->PrepareEditCtrl(controlId);
    if (CWnd* control = page->GetDlgItem(controlId)) {
        control->SetFocus();
        control->SendMessage(EM_SETSEL, 0, -1);
    }
    pDX->Fail();
}
