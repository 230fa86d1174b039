/*
 * Shows the general client switches as check boxes and copies them between the user data and page
 * members. The nine item switches run through parallel tables, so one index picks the box, the
 * config field and the member. Item 65 is the exception: it depends on item 66 and is read by
 * ReadItem65 after the others. SaveUserData writes the members as they stand, so the controls must
 * have been read before.
 */
#include "clientcfg/pages/userpropertiesdialog.h"

#include "clientcfg/pages/clientpageids.h"
#include "platform/mfc/ui/dataexchange.h"
#include "users/userdata.h"

namespace {
constexpr int kItemBoxes[9] = {IDC_CLIENT_ITEM27, IDC_CLIENT_ITEM69, IDC_CLIENT_ITEM104,
                               IDC_CLIENT_ITEM49, IDC_CLIENT_ITEM58, IDC_CLIENT_ITEM59,
                               IDC_CLIENT_ITEM61, IDC_CLIENT_ITEM65, IDC_CLIENT_ITEM72};
// Pointers to members, in the same order as kItemBoxes; a new item needs the same place in both
// tables and a larger m_items.
constexpr int CClientConfig::*kItems[9] = {&CClientConfig::ClientItem27, &CClientConfig::ClientItem69,
                                           &CClientConfig::ClientItem104, &CClientConfig::ClientItem49,
                                           &CClientConfig::ClientItem58, &CClientConfig::ClientItem59,
                                           &CClientConfig::ClientItem61, &CClientConfig::ClientItem65,
                                           &CClientConfig::ClientItem72};
// Position of item 65 in the tables, counted from 0; it must follow any reordering.
constexpr int kItem65Index = 7;
} // namespace

CUserPropertiesDialog::CUserPropertiesDialog(UINT templateId) : CUserPropertyPage(templateId) {}

BOOL CUserPropertiesDialog::SetData(CUserData* user, CAccessServer* access)
{
    m_pAccess = access;
    return LoadUserData(user);
}

BOOL CUserPropertiesDialog::SaveToUserData(CUserData* user)
{
    return SaveUserData(user);
}

void CUserPropertiesDialog::ReadItem65()
{
    // Item 65 can be chosen only where item 66 allows it.
    m_nItem66 = m_pUser->ClientConfig.ClientItem66;
    // With item 66 at 0 the box is cleared even if item 65 is stored as 1, and a later save then
    // writes 0.
    m_items[kItem65Index] = m_nItem66 && m_pUser->ClientConfig.ClientItem65 ? TRUE : FALSE;
}

BOOL CUserPropertiesDialog::LoadUserData(CUserData* user)
{
    m_pUser = user;
    if (!user) return FALSE;
    // The box says the opposite of the stored field, so it is inverted here and again on saving.
    m_bNoSecondCall = user->SecondCallEnabled ? FALSE : TRUE;
    m_bSuppressOwnNumber = user->SuppressOwnNumber ? TRUE : FALSE;
    for (int i = 0; i < 9; ++i) m_items[i] = user->ClientConfig.*kItems[i] ? TRUE : FALSE;
    // No control is exchanged for item 7 here; its value is loaded and written back as it was.
    m_nItem7 = user->ClientConfig.ClientItem7;
    ReadItem65();
    return TRUE;
}

BOOL CUserPropertiesDialog::SaveUserData(CUserData* user)
{
    if (!user) return FALSE;
    user->SecondCallEnabled = m_bNoSecondCall ? FALSE : TRUE;
    user->SuppressOwnNumber = m_bSuppressOwnNumber;
    for (int i = 0; i < 9; ++i) user->ClientConfig.*kItems[i] = m_items[i];
    user->ClientConfig.ClientItem7 = m_nItem7;
    return TRUE;
}

void CUserPropertiesDialog::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_CLIENT_NO_SECOND_CALL, m_bNoSecondCall);
    DDX_Check(pDX, IDC_CLIENT_SUPPRESS_OWN_NUMBER, m_bSuppressOwnNumber);
    for (int i = 0; i < 9; ++i) DDX_Check(pDX, kItemBoxes[i], m_items[i]);
}

BOOL CUserPropertiesDialog::OnInitDialog()
{
    CUserPropertyPage::OnInitDialog();
    EnableControl(IDC_CLIENT_ITEM65, m_nItem66 != 0);
    return TRUE;
}

BOOL CUserPropertiesDialog::OnSetActive()
{
    if (!CUserPropertyPage::OnSetActive()) return FALSE;
    // In the console, item 66 may have changed in the user data while this page was inactive, so
    // item 65 and its box are evaluated again.
    if (m_pUser && m_nConsole) {
        ReadItem65();
        EnableControl(IDC_CLIENT_ITEM65, m_nItem66 != 0);
        UpdateData(FALSE);
    } else if (!m_bFirstActivation) {
        // Skipped at the first activation, when OnInitDialog has just filled the controls.
        UpdateData(FALSE);
    }
    m_bFirstActivation = FALSE;
    return TRUE;
}
