/*
 * Shows a user's fax client settings on six pages, after seeing to it that they have been fetched.
 * DoModal first runs PrepareSettings, which reads them into the user record and, where there are
 * none and the right allows it, has defaults written and reads again. If that fails, the store's
 * error text is shown and the caller gets IDCANCEL without a sheet.
 */
#include "users/userpropfaxclientsheet.h"

#include "console/consoleids.h"
#include "console/msgbox.h"
#include "store/accesscds.h"
#include "users/usereditpage.h"
#include "users/userdata.h"
#include "users/userpropertiesfaxclientgeneral.h"
#include "users/userpropertiesfaxclientmisc.h"
#include "users/userpropertiesfaxclientreporting.h"
#include "users/userpropertiesfaxclientsender.h"
#include "users/userpropertiesfaxclientsendoptions.h"
#include "users/userpropertiesfaxclienttext.h"
#include "users/userids.h"

CUserPropFaxClientSheet::CUserPropFaxClientSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access)
    : CUserPropSheet(captionId, parent, user, access, nullptr)
{
}

std::vector<SheetPageDef> CUserPropFaxClientSheet::Pages()
{
    return {UserEditPage<CUserPropertiesFaxClientGeneral>(IDD_FAX_CLIENT_GENERAL),
            UserEditPage<CUserPropertiesFaxClientSender>(IDD_FAX_CLIENT_SENDER),
            UserEditPage<CUserPropertiesFaxClientSendOptions>(IDD_FAX_CLIENT_SEND_OPTIONS),
            UserEditPage<CUserPropertiesFaxClientReporting>(IDD_FAX_CLIENT_REPORTING),
            UserEditPage<CUserPropertiesFaxClientText>(IDD_FAX_CLIENT_TEXT),
            UserEditPage<CUserPropertiesFaxClientMisc>(IDD_FAX_CLIENT_MISC)};
}

bool CUserPropFaxClientSheet::PrepareSettings(CString* error)
{
    // Settings already in the record are used without asking the store again.
    if (!m_pAccess || !m_pUser || m_pUser->FaxClientSettings) return true;
    if (!m_pAccess->GetFaxClientLocalSettings(m_pUser->UserID, m_pUser)) {
        if (error) *error = m_pAccess->GetLastErrorText();
        return false;
    }
    // Read, but the user has no settings yet: only an administrator who may change users makes
    // them; the others see the sheet over no settings.
    if (m_pUser->FaxClientSettings || !m_pAccess->HasRight(RIGHT_CHANGE_USER)) return true;
    // The defaults are written for the user ID only, so a second read has to bring them into the
    // record.
    if (!m_pAccess->WriteDefaultFaxClientSettings(m_pUser->UserID) ||
        !m_pAccess->GetFaxClientLocalSettings(m_pUser->UserID, m_pUser)) {
        // Drops whatever a failed read may have left; otherwise the next call would find settings
        // present and return true at once.
        m_pUser->FaxClientSettings.reset();
        if (error) *error = m_pAccess->GetLastErrorText();
        return false;
    }
    return true;
}

INT_PTR CUserPropFaxClientSheet::DoModal()
{
    CString error;
    if (!PrepareSettings(&error)) {
        // The sheet has no window yet, so the message belongs to its owner.
        CMsgBox(m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr).ShowErrorIdText(IDS_APP_TITLE, error);
        return IDCANCEL;
    }
    return CUserPropSheet::DoModal();
}
