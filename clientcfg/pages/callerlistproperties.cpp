#include "clientcfg/pages/callerlistproperties.h"

#include "clientcfg/pages/clientpageids.h"
#include "console/bindingtable.h"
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
    m_nShownCallList = m_nCallList;
    m_nShownRedialList = m_nRedialList;
    m_bShownRedialImmediately = m_bRedialImmediately;
    m_bShownItem54 = m_bItem54;
    m_nShownSeconds = m_nSeconds;
    m_nShownMode = m_nMode;
    return TRUE;
}

BOOL CCallerListProperties::SaveUserData(CUserData* user)
{
    if (!user) return FALSE;
    // Only what the administrator changed is written; the call list's switch goes with its length.
    if (m_nCallList != m_nShownCallList) {
        user->MaxPhoneCallListLen = m_nCallList;
        user->EnablePhoneCallList = m_nCallList != 0;
    }
    if (m_nRedialList != m_nShownRedialList) user->MaxRedialListLen = m_nRedialList;
    if (m_bRedialImmediately != m_bShownRedialImmediately) user->RedialImmediately = m_bRedialImmediately;
    if (m_bItem54 != m_bShownItem54) user->ClientConfig.ClientItem54 = m_bItem54;
    if (m_nSeconds != m_nShownSeconds) user->ClientConfig.ClientItem55 = m_nSeconds;
    if (m_nMode != m_nShownMode) user->ClientConfig.ClientItem74 = m_nMode;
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
    // A number is shown as held, also outside its range, and checked only once it is changed.
    const auto number = [pDX](int id, int& value, int shown, int minVal, int maxVal) {
        CBindingTable::ShowWhole(pDX, id, [&] { DDX_Text(pDX, id, value); });
        if (pDX->m_bSaveAndValidate && value != shown) DDV_MinMaxInt(pDX, value, minVal, maxVal);
    };
    number(IDC_CALLER_LIST_LENGTH, m_nCallList, m_nShownCallList, 0, kMaxCallListLength);
    number(IDC_REDIAL_LIST_LENGTH, m_nRedialList, m_nShownRedialList, 0, kMaxCallListLength);
    DDX_Check(pDX, IDC_REDIAL_IMMEDIATELY, m_bRedialImmediately);
    DDX_Check(pDX, IDC_CALLER_LIST_ITEM54, m_bItem54);
    number(IDC_CALLER_LIST_SECONDS, m_nSeconds, m_nShownSeconds, kMinListSeconds, kMaxListSeconds);
    DDX_Radio(pDX, IDC_CALLER_LIST_MODE_FIRST, m_nMode);
}

