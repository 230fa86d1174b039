/*
 * Moves a user's call and redial list settings between the record and a property page. SetData
 * fills the members through LoadUserData, DoDataExchange passes them to and from the controls, and
 * SaveToUserData writes them back through SaveUserData. ShownOf, which turns the record into the
 * values the page would display, is the shared yardstick: saving and range checks both compare a
 * member with it to tell whether the value was changed.
 */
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

CCallerListProperties::Shown CCallerListProperties::ShownOf(const CUserData& user)
{
    // The order must match the fields of Shown, since the values are assigned by position.
    return {user.MaxPhoneCallListLen,
            user.MaxRedialListLen,
            user.RedialImmediately ? TRUE : FALSE,
            user.ClientConfig.ClientItem54 ? TRUE : FALSE,
            user.ClientConfig.ClientItem55,
            user.ClientConfig.ClientItem74 ? 1 : 0};
}

BOOL CCallerListProperties::LoadUserData(CUserData* user)
{
    // Set even when null: DoDataExchange then has no record to compare with and checks the ranges
    // of whatever is entered.
    m_pUser = user;
    if (!user) return FALSE;
    const Shown shown = ShownOf(*user);
    m_nCallList = shown.callList;
    m_nRedialList = shown.redialList;
    m_bRedialImmediately = shown.redialImmediately;
    m_bItem54 = shown.item54;
    m_nSeconds = shown.seconds;
    m_nMode = shown.mode;
    return TRUE;
}

BOOL CCallerListProperties::SaveUserData(CUserData* user)
{
    if (!user) return FALSE;
    // Only what differs from what the record holds now is written (an earlier Apply may have
    // changed it); the call list's switch goes with its length.
    const Shown held = ShownOf(*user);
    if (m_nCallList != held.callList) {
        user->MaxPhoneCallListLen = m_nCallList;
        // Going from 20 to 0 switches the list off and from 0 to 20 on; an unchanged length leaves
        // the switch as it was.
        user->EnablePhoneCallList = m_nCallList != 0;
    }
    if (m_nRedialList != held.redialList) user->MaxRedialListLen = m_nRedialList;
    if (m_bRedialImmediately != held.redialImmediately) user->RedialImmediately = m_bRedialImmediately;
    if (m_bItem54 != held.item54) user->ClientConfig.ClientItem54 = m_bItem54;
    if (m_nSeconds != held.seconds) user->ClientConfig.ClientItem55 = m_nSeconds;
    if (m_nMode != held.mode) user->ClientConfig.ClientItem74 = m_nMode;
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
        // The wrapper is local, so it lets go of the control before its destructor runs.
        spin.Detach();
    }
    return CUserPropertyPage::OnInitDialog();
}

void CCallerListProperties::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    // A number is shown as held, also outside its range, and checked only once it differs from
    // what the record holds.
    const auto number = [this, pDX](int id, int& value, int Shown::*held, int minVal, int maxVal) {
        CBindingTable::ShowWhole(pDX, id, [&] { DDX_Text(pDX, id, value); });
        // With a held length of 120 and a limit of 90, saving 120 passes, 100 is refused and 90 is
        // accepted.
        if (pDX->m_bSaveAndValidate && (!m_pUser || value != ShownOf(*m_pUser).*held)) DDV_MinMaxInt(pDX, value, minVal, maxVal);
    };
    number(IDC_CALLER_LIST_LENGTH, m_nCallList, &Shown::callList, 0, kMaxCallListLength);
    number(IDC_REDIAL_LIST_LENGTH, m_nRedialList, &Shown::redialList, 0, kMaxCallListLength);
    DDX_Check(pDX, IDC_REDIAL_IMMEDIATELY, m_bRedialImmediately);
    DDX_Check(pDX, IDC_CALLER_LIST_ITEM54, m_bItem54);
    number(IDC_CALLER_LIST_SECONDS, m_nSeconds, &Shown::seconds, kMinListSeconds, kMaxListSeconds);
    // The radio buttons give 0 for the first and 1 for the second, the two values ShownOf
    // produces.
    DDX_Radio(pDX, IDC_CALLER_LIST_MODE_FIRST, m_nMode);
}

