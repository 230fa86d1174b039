#include "users/userpropertiesh323.h"

#include "users/userdata.h"
#include "users/userids.h"

BEGIN_MESSAGE_MAP(CUserPropertiesH323, CUserPropertyPage)
ON_BN_CLICKED(IDC_H323_ALLOWED, &CUserPropertiesH323::OnAllowedClicked)
END_MESSAGE_MAP()

CUserPropertiesH323::CUserPropertiesH323() : CUserPropertyPage(IDD_USER_H323) {}

BOOL CUserPropertiesH323::SetData(CUserData* user, CAccessServer* access)
{
    if (!user || !access)
        return FALSE;
    m_pUser = user;
    m_pAccess = access;
    m_bAllowed = user->H323LoginAllowed ? TRUE : FALSE;
    m_strAlias = user->H323Alias;
    return TRUE;
}

BOOL CUserPropertiesH323::SaveToUserData(CUserData* user)
{
    if (!user)
        return FALSE;
    user->H323LoginAllowed = m_bAllowed ? TRUE : FALSE;
    user->H323Alias = m_strAlias;
    return TRUE;
}

void CUserPropertiesH323::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_H323_ALLOWED, m_bAllowed);
    DDX_Text(pDX, IDC_H323_ALIAS, m_strAlias);
}

BOOL CUserPropertiesH323::OnInitDialog()
{
    CUserPropertyPage::OnInitDialog();
    EnableControl(IDC_H323_ALIAS, m_bAllowed);
    return TRUE;
}

void CUserPropertiesH323::OnAllowedClicked()
{
    UpdateData(TRUE);
    EnableControl(IDC_H323_ALIAS, m_bAllowed);
}

BOOL CUserPropertiesH323::OnKillActive()
{
    if (!CUserPropertyPage::OnKillActive())
        return FALSE;
    if (m_bAllowed && m_strAlias.IsEmpty()) {
        SheetBox().ShowInfo(IDS_INPUT_ERROR, IDS_H323_ALIAS_EMPTY);
        FocusControl(IDC_H323_ALIAS);
        return FALSE;
    }
    return TRUE;
}
