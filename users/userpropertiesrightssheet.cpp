#include "users/userpropertiesrightssheet.h"

#include "store/accessserver.h"
#include "users/userdata.h"
#include "users/userids.h"

CUserPropertiesRightsSheet::CUserPropertiesRightsSheet(UINT captionId, CWnd* parent, CUserData* user,
                                                       CAccessServer* access)
    : CPropertySheet(captionId, parent), m_pUser(user), m_pAccess(access)
{
    m_page.SetData(user, access);
    AddPage(&m_page);
    CString title;
    title.FormatMessage(IDS_RIGHTS_SHEET, user ? user->Name.GetString() : L"");
    SetTitle(title.GetString());
}

BOOL CUserPropertiesRightsSheet::OnInitDialog()
{
    const BOOL result = CPropertySheet::OnInitDialog();
    if (m_pAccess && !m_pAccess->HasRight(1))
        if (CWnd* ok = GetDlgItem(IDOK))
            ok->EnableWindow(FALSE);
    return result;
}

INT_PTR CUserPropertiesRightsSheet::DoModal()
{
    const INT_PTR result = CPropertySheet::DoModal();
    if (result == IDOK)
        m_page.SaveToUserData(m_pUser);
    return result;
}
