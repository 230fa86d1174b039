/*
 * Shows a profile's name and description through the record page's field table, with both edits
 * made read-only once the base class has set the page up.
 */
#include "directory/adminprofilepropgeneralpage.h"

#include "directory/directoryids.h"

CAdminProfilePropGeneralPage::CAdminProfilePropGeneralPage() : CRecordPage<AdminProfileListItem>(IDD_ADMIN_PROFILE_GENERAL)
{
    m_table.Text(IDC_ADMIN_PROFILE_NAME, &AdminProfileListItem::DisplayName, "DisplayName")
        .Text(IDC_ADMIN_PROFILE_DESCRIPTION, &AdminProfileListItem::Description, "Description");
}

BOOL CAdminProfilePropGeneralPage::OnInitDialog()
{
    const BOOL result = CRecordPage<AdminProfileListItem>::OnInitDialog();
    // Read-only rather than disabled, so the text can still be selected and copied.
    for (int id : {IDC_ADMIN_PROFILE_NAME, IDC_ADMIN_PROFILE_DESCRIPTION})
        if (CWnd* edit = GetDlgItem(id))
            edit->SendMessage(EM_SETREADONLY, TRUE, 0);
    return result;
}
