/*
 * Shows how much the file store holds and opens the dialog with the user's files. The size is read
 * again whenever the page becomes active, and SetData must run first to supply the user id for the
 * dialog.
 */
#include "users/userpropertiesfiles.h"

#include "console/util/stringhelpers.h"
#include "server/filesselectiondlg.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"

BEGIN_MESSAGE_MAP(CUserPropertiesFiles, CUserPropertyPage)
ON_BN_CLICKED(IDC_FILES_OPEN, &CUserPropertiesFiles::OnOpenFiles)
END_MESSAGE_MAP()

CUserPropertiesFiles::CUserPropertiesFiles() : CUserPropertyPage(IDD_USER_FILES)
{
    DeclareDialogButtons({IDC_FILES_OPEN});
}

BOOL CUserPropertiesFiles::SetData(CUserData* user, CAccessServer* access)
{
    if (!user)
        return FALSE;
    m_pUser = user;
    m_pAccess = access;
    m_nUserId = user->UserID;
    return TRUE;
}

void CUserPropertiesFiles::ShowTotalSize()
{
    // Stays 0 without access to the store; a negative total is shown as 0 too.
    LONGLONG total = 0;
    if (CAccessCDS* cds = Cds())
        cds->GetTotalFileSize(&total);
    CString text;
    FormatSizeKB(&text, total > 0 ? static_cast<unsigned long long>(total) : 0);
    SetDlgItemText(IDC_FILES_SIZE, text.GetString());
}

BOOL CUserPropertiesFiles::OnSetActive()
{
    ShowTotalSize();
    return CUserPropertyPage::OnSetActive();
}

void CUserPropertiesFiles::OnOpenFiles()
{
    CFilesSelectionDlg dialog(this);
    dialog.SetAccess(Cds());
    dialog.SetUserID(m_nUserId);
    dialog.DoModal();
    // Files may have been added or removed in the dialog.
    ShowTotalSize();
}
