/*
 * Takes the e-mail address for the new user's voicemail. On activation a default address from the
 * wizard, when there is one, goes into the value and the control. CheckNext holds the user on the
 * page while the address is filled but not valid.
 */
#include "users/newuserwizardvoicemail.h"

#include "console/msgbox.h"
#include "console/util/stringhelpers.h"
#include "users/newuserwizard.h"
#include "users/userids.h"

namespace {
constexpr int kAddressChars = 128;
} // namespace

CNewUserWizardVoicemail::CNewUserWizardVoicemail(CNewUserWizard* wizard)
    : CNewUserWizardPage(wizard, IDD_NU_VOICEMAIL, IDS_NU_VOICEMAIL_TITLE, IDS_NU_VOICEMAIL_SUBTITLE)
{
    m_table.Text(IDC_NU_EMAIL, &NewUserWizardValues::EMail, "EMail", kAddressChars);
}

BOOL CNewUserWizardVoicemail::OnSetActive()
{
    CString address;
    // An empty default leaves the present entry alone.
    if (m_wizard->GetDefaultMailAddress(&address) && !address.IsEmpty()) {
        Values().EMail = address;
        UpdateData(FALSE);
    }
    return CNewUserWizardPage::OnSetActive();
}

BOOL CNewUserWizardVoicemail::CheckNext()
{
    const CString& address = Values().EMail;
    // The address is optional, so an empty one passes.
    if (address.IsEmpty() || IsValidEmailAddress(address))
        return TRUE;
    CMsgBox(GetSafeHwnd()).ShowInfo(IDS_NU_EMAIL_CAPTION, IDS_NU_EMAIL_INVALID);
    FocusControl(IDC_NU_EMAIL);
    return FALSE;
}
