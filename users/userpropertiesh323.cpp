/*
 * Edits whether a user may log on by H.323 and under which alias. The table built in the
 * constructor ties each member of UserH323Values to its control; SetData loads the values from the
 * user record and SaveToUserData copies them back once Save has succeeded.
 */
#include "users/userpropertiesh323.h"

#include "users/userdata.h"
#include "users/userids.h"

BEGIN_MESSAGE_MAP(CUserPropertiesH323, CUserPropertyPage)
ON_BN_CLICKED(IDC_H323_ALLOWED, &CUserPropertiesH323::OnAllowedClicked)
END_MESSAGE_MAP()

CUserPropertiesH323::CUserPropertiesH323() : CRecordPage(IDD_USER_H323)
{
    m_table.Check(IDC_H323_ALLOWED, &UserH323Values::H323LoginAllowed, "H323LoginAllowed")
        .Text(IDC_H323_ALIAS, &UserH323Values::H323Alias, "H323Alias");
}

BOOL CUserPropertiesH323::SetData(CUserData* user, CAccessServer* access)
{
    if (!user || !access)
        return FALSE;
    m_pUser = user;
    m_pAccess = access;
    Load({user->H323LoginAllowed ? TRUE : FALSE, user->H323Alias});
    return TRUE;
}

BOOL CUserPropertiesH323::SaveToUserData(CUserData* user)
{
    if (!user)
        return FALSE;
    // The page's values with its controls taken.
    if (!Save(m_values))
        return FALSE;
    const UserH323Values& values = m_values;
    user->H323LoginAllowed = values.H323LoginAllowed ? TRUE : FALSE;
    user->H323Alias = values.H323Alias;
    return TRUE;
}

BOOL CUserPropertiesH323::OnInitDialog()
{
    CRecordPage::OnInitDialog();
    EnableControl(IDC_H323_ALIAS, m_values.H323LoginAllowed);
    return TRUE;
}

void CUserPropertiesH323::OnAllowedClicked()
{
    // Brings the new state of the check box into m_values, which the next line reads.
    UpdateData(TRUE);
    EnableControl(IDC_H323_ALIAS, m_values.H323LoginAllowed);
}

BOOL CUserPropertiesH323::OnKillActive()
{
    if (!CRecordPage::OnKillActive())
        return FALSE;
    // An empty alias is refused only while log-on is allowed. Returning FALSE keeps the page
    // active, with the focus on the alias.
    if (m_values.H323LoginAllowed && m_values.H323Alias.IsEmpty()) {
        SheetBox().ShowInfo(IDS_INPUT_ERROR, IDS_H323_ALIAS_EMPTY);
        FocusControl(IDC_H323_ALIAS);
        return FALSE;
    }
    return TRUE;
}
