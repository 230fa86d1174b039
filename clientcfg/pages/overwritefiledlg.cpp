/*
 * Moves a message and a file name between the two public members and the dialog's controls, and
 * makes OK the default button once the name is edited.
 */
#include "clientcfg/pages/overwritefiledlg.h"

#include "clientcfg/pages/clientpageids.h"
#include "platform/mfc/ui/dataexchange.h"

BEGIN_MESSAGE_MAP(COverwriteFileDlg, CDialog)
ON_EN_CHANGE(IDC_OVERWRITE_FILE_NAME, &COverwriteFileDlg::OnChangeFileName)
END_MESSAGE_MAP()

COverwriteFileDlg::COverwriteFileDlg(CWnd* parent) : CDialog(IDD_OVERWRITE_FILE, parent) {}

void COverwriteFileDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OVERWRITE_FILE_NAME, FileName);
    // The length check follows directly on the transfer of the field it belongs to.
    DDV_MaxChars(pDX, FileName, kOverwriteFileNameMax);
    DDX_Text(pDX, IDC_OVERWRITE_MESSAGE, Message);
}

void COverwriteFileDlg::OnChangeFileName()
{
    // A typed name is what the administrator wants: Enter confirms it.
    SetDefID(IDOK);
}
