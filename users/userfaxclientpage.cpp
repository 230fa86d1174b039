/*
 * Keeps a copy of the user's fax client settings for a page and, on save, has the derived page
 * write its own fields back.
 */
#include "users/userfaxclientpage.h"

#include "platform/mfc/ui/combobox.h"
#include "users/userdata.h"

BOOL CUserFaxClientPage::SetData(CUserData* user, CAccessServer* access)
{
    m_pUser = user;
    m_pAccess = access;
    m_bHasSettings = user && user->FaxClientSettings ? TRUE : FALSE;
    if (m_bHasSettings)
        m_settings = *user->FaxClientSettings;
    return TRUE;
}

BOOL CUserFaxClientPage::SaveToUserData(CUserData* user)
{
    if (user && user->FaxClientSettings && m_bHasSettings)
        WriteFields(*user->FaxClientSettings);
    return TRUE;
}

void CUserFaxClientPage::SelectText(CComboBox& combo, const CString& text)
{
    // The search wraps round to item 0 last, so a match there and no match both select item 0.
    const int at = combo.GetCount() > 1 ? combo.FindStringExact(0, text.GetString()) : CB_ERR;
    combo.SetCurSel(at > 0 ? at : 0);
}

int CUserFaxClientPage::ControlOfList(const QString& field) const
{
    for (const FaxFieldControl& f : FieldControls())
        if (field == QLatin1String(f.field))
            return f.controlId;
    return 0;
}
