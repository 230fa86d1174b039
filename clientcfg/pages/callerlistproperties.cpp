#include "clientcfg/pages/callerlistproperties.h"

#include "clientcfg/pages/clientpageids.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/spinbuttonctrl.h"
#include "users/userdata.h"
#include "users/userids.h"

#include <QSpinBox>

CCallerListProperties::CCallerListProperties() : CUserPropertyPage(IDD_CALLER_LIST) {}

BOOL CCallerListProperties::SetData(CUserData* user, CAccessServer* access)
{
    m_pAccess = access;
    return LoadUserData(user);
}

BOOL CCallerListProperties::SaveToUserData(CUserData* user)
{
    return SaveUserData(user);
}

BOOL CCallerListProperties::LoadUserData(CUserData* user)
{
    m_pUser = user;
    if (!user) return FALSE;
    m_nCallList = user->MaxPhoneCallListLen;
    m_nRedialList = user->MaxRedialListLen;
    m_bRedialImmediately = user->RedialImmediately ? TRUE : FALSE;
    m_bItem54 = user->ClientConfig.ClientItem54 ? TRUE : FALSE;
    m_nSeconds = user->ClientConfig.ClientItem55;
    m_nMode = user->ClientConfig.ClientItem74 ? 1 : 0;
    return TRUE;
}

BOOL CCallerListProperties::SaveUserData(CUserData* user)
{
    if (!user) return FALSE;
    user->MaxPhoneCallListLen = m_nCallList;
    user->MaxRedialListLen = m_nRedialList;
    user->RedialImmediately = m_bRedialImmediately;
    user->ClientConfig.ClientItem54 = m_bItem54;
    user->ClientConfig.ClientItem55 = m_nSeconds;
    user->ClientConfig.ClientItem74 = m_nMode;
    user->EnablePhoneCallList = m_nCallList != 0;
    return TRUE;
}

BOOL CCallerListProperties::OnInitDialog()
{
    // The spin steps by ten within 1..3600: down from ten or less lands on 1, up from above 3590
    // on 3600.
    CSpinButtonCtrl spin;
    if (spin.SubclassSpin(IDC_CALLER_LIST_SECONDS_SPIN, this)) {
        spin.SetRange32(kMinListSeconds, kMaxListSeconds);
        spin.Spin()->setSingleStep(kListSecondsStep);
        spin.Detach();
    }
    return CUserPropertyPage::OnInitDialog();
}

void CCallerListProperties::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CALLER_LIST_LENGTH, m_nCallList);
    DDV_MinMaxInt(pDX, m_nCallList, 0, kMaxCallListLength);
    DDX_Text(pDX, IDC_REDIAL_LIST_LENGTH, m_nRedialList);
    DDV_MinMaxInt(pDX, m_nRedialList, 0, kMaxCallListLength);
    DDX_Check(pDX, IDC_REDIAL_IMMEDIATELY, m_bRedialImmediately);
    DDX_Check(pDX, IDC_CALLER_LIST_ITEM54, m_bItem54);
    DDX_Text(pDX, IDC_CALLER_LIST_SECONDS, m_nSeconds);
    DDV_MinMaxInt(pDX, m_nSeconds, kMinListSeconds, kMaxListSeconds);
    DDX_Radio(pDX, IDC_CALLER_LIST_MODE_FIRST, m_nMode);
}

