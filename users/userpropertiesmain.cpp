#include "users/userpropertiesmain.h"

#include "platform/mfc/ui/propertysheet.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"
#include "users/userpropadminsheet.h"
#include "users/userpropfaxclientsheet.h"
#include "users/userpropkeylistsheet.h"
#include "users/userpropnumbersheet.h"
#include "users/userpropskintonessheet.h"
#include "users/userrights.h"

#include <QAbstractButton>

BEGIN_MESSAGE_MAP(CUserPropertiesMain, CBasePropertyPage)
ON_BN_CLICKED(IDC_USER_ADMIN_SHEET, &CUserPropertiesMain::OnAdminSheet)
ON_BN_CLICKED(IDC_USER_KEYS_SHEET, &CUserPropertiesMain::OnKeysSheet)
ON_BN_CLICKED(IDC_USER_SKINS_SHEET, &CUserPropertiesMain::OnSkinsSheet)
ON_BN_CLICKED(IDC_USER_FAX_CLIENT_SHEET, &CUserPropertiesMain::OnFaxClientSheet)
ON_BN_CLICKED(IDC_USER_NUMBERS_SHEET, &CUserPropertiesMain::OnNumbersSheet)
ON_BN_CLICKED(IDC_USER_REDIRECTION, &CUserPropertiesMain::OnRedirection)
ON_BN_CLICKED(IDC_USER_RULE_EDITOR, &CUserPropertiesMain::OnRuleEditor)
END_MESSAGE_MAP()

CUserPropertiesMain::CUserPropertiesMain() : CBasePropertyPage(IDD_USER_MAIN) {}

BOOL CUserPropertiesMain::SetData(CUserData* user, CAccessCDS* access, CUserFolder* folder)
{
    if (!user || !access) return FALSE;
    m_pUser = user;
    m_pAccess = access;
    m_pFolder = folder;
    return TRUE;
}

CWnd* CUserPropertiesMain::Sheet() const
{
    return GetParent();
}

BOOL CUserPropertiesMain::OnInitDialog()
{
    CBasePropertyPage::OnInitDialog();
    if (!m_pAccess) return TRUE;
    const bool mayChange = m_pAccess->HasRight(RIGHT_CHANGE_USER) != FALSE;
    if (!mayChange)
        if (auto* sheet = dynamic_cast<CPropertySheet*>(Sheet()))
            if (QAbstractButton* ok = sheet->GetButton(PSBTN_OK)) ok->setEnabled(false);
    if (m_pUser) {
        // The rule editor and the forwardings dialog change the user: not without right 1.
        if (CWnd* b = GetDlgItem(IDC_USER_REDIRECTION)) b->EnableWindow(mayChange);
        if (CWnd* b = GetDlgItem(IDC_USER_RULE_EDITOR))
            b->EnableWindow(mayChange && IsCallRoutingEnabled(m_pAccess, m_pUser->UserID));
    }
    if (CWnd* b = GetDlgItem(IDC_USER_FAX_CLIENT_SHEET)) b->EnableWindow(m_pAccess->IsFaxSetupDone());
    return TRUE;
}

void CUserPropertiesMain::OnAdminSheet()
{
    CUserPropAdminSheet sheet(IDS_ADMIN_SHEET, Sheet(), m_pUser, m_pAccess, m_pFolder);
    sheet.DoModal();
}

void CUserPropertiesMain::OnKeysSheet()
{
    CUserPropKeyListSheet sheet(IDS_KEYS_SHEET, Sheet(), m_pUser, m_pAccess);
    sheet.DoModal();
}

void CUserPropertiesMain::OnSkinsSheet()
{
    CUserPropSkinTonesSheet sheet(IDS_SKINS_SHEET, Sheet(), m_pUser, m_pAccess);
    sheet.DoModal();
}

void CUserPropertiesMain::OnFaxClientSheet()
{
    CUserPropFaxClientSheet sheet(IDS_FAX_CLIENT_SHEET, Sheet(), m_pUser, m_pAccess);
    sheet.DoModal();
}

void CUserPropertiesMain::OnNumbersSheet()
{
    CUserPropNumberSheet sheet(IDS_NUMBERS_SHEET, Sheet(), m_pUser, m_pAccess);
    sheet.DoModal();
}

void CUserPropertiesMain::OnRedirection() {}

void CUserPropertiesMain::OnRuleEditor() {}
