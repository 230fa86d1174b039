// Requests to the telephone server (log-offs, standby switch-over, hold-music volume), the tests of
// its mail and call-record settings, the mailbox look-up and the account names of SIDs.
#include "store/accesscds.h"

#include "console/controls/accountnames.h"

using namespace ZConfigStore;
using namespace ZConfigStore::ZAdmin;

namespace {

// Lets callers pass null for an optional text, which then goes out as an empty string. The pointer
// is borrowed from the CString, which must outlive its use.
const wchar_t* TextOrEmpty(const CString* text)
{
    return text ? text->GetString() : L"";
}

} // namespace

// The result is preset to failure, so a lambda that ends before the assignment is reported as
// failed. The facade answers 0 for success, which becomes ACCESS_OK.
int CAccessCDS::ForceLogoffUser(int userId)
{
    int result = ACCESS_FAILED;
    CaptureStandard([&] {
        EnsureAdminFacade();
        result = m_adminFacade.ForceLogoffUser(userId) == 0 ? ACCESS_OK : ACCESS_FAILED;
    });
    return result;
}

// Works like ForceLogoffUser but answers TRUE or FALSE instead of an ACCESS code, so callers
// cannot test both results the same way.
BOOL CAccessCDS::ForceLogoffTrunk(int portId)
{
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        result = m_adminFacade.ForceLogoffTrunk(portId) == 0 ? TRUE : FALSE;
    });
    return result;
}

// Server and sender are required; a null user or password is sent as an empty text.
BOOL CAccessCDS::SendTestEMail(const CString* server, const CString* sender, const CString* user, const CString* password,
                               int port, BOOL ssl)
{
    if (!server || !sender)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        result = m_adminFacade.SendTestEMail(server->GetString(), sender->GetString(), TextOrEmpty(user), TextOrEmpty(password), port,
                                             ssl != FALSE) == 0
                     ? TRUE
                     : FALSE;
    });
    return result;
}

int CAccessCDS::AdjustHoldMusicVolume(int volume, BOOL keep)
{
    int result = ACCESS_FAILED;
    CaptureStandard([&] {
        EnsureAdminFacade();
        // The facade's own code is returned unconverted; ACCESS_FAILED is the preset for a call
        // that yields none.
        result = m_adminFacade.AdjustHoldMusicVolume(volume, keep != FALSE);
    });
    return result;
}

// FALSE covers a null account, a nonzero answer from the facade and a call that did not complete.
// The outputs are optional and are left alone when the facade finds no mailbox.
BOOL CAccessCDS::HasMailbox(const CString* account, CString* displayName, CString* mailboxId)
{
    if (!account)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        CMZMailBoxInfo info;
        if (m_adminFacade.HasMailbox(account->GetString(), L"", L"", info) != 0)
            return;
        // Both texts are read before either output is written, so the caller does not get one
        // without the other.
        const CString name = StoreText(info.get_DisplayNamePTR());
        const CString id = StoreText(info.get_MailBoxIDPTR());
        if (displayName)
            *displayName = name;
        if (mailboxId)
            *mailboxId = id;
        result = TRUE;
    });
    return result;
}

BOOL CAccessCDS::TestCDRDBConnection(const CString* connection, CString* resultText)
{
    if (!connection)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        // Preset to a negative code, so an untouched value counts as a failure.
        int code = E_INVALIDARG;
        const CString text = StoreText(m_adminFacade.TestCDRDBConnectionPTR(connection->GetString(), code));
        // Handed out before the code is judged, so the caller has the text for a failed test too.
        if (resultText)
            *resultText = text;
        // Negative codes and 1 are failures: 0 gives TRUE, 1 gives FALSE and 2 gives TRUE.
        result = code >= 0 && code != 1 ? TRUE : FALSE;
    });
    return result;
}

BOOL CAccessCDS::GetIFBStates(IFBStatesRecord* out)
{
    if (!out)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        int code = E_INVALIDARG;
        const CMStandbyStates states = m_adminFacade.GetIFBStates(code);
        // Leaves before the record is touched, so a refused query keeps the caller's old values.
        if (code < 0)
            return;
        out->IsMss = states.get_IsMss() ? TRUE : FALSE;
        out->ConnectedToPeerServer = states.get_ConnectedToPeerServer() ? TRUE : FALSE;
        out->Active = states.get_Active() ? 1 : 0;
        out->RemoteServer = StoreText(states.get_m_sRemoteServerPTR());
        result = TRUE;
    });
    return result;
}

BOOL CAccessCDS::SetIFBServerState(BOOL active)
{
    // Clears the last error first, so that a text from an earlier call is not taken for the reason
    // of this one.
    LastErrorCode = ACCESS_ERROR_NONE;
    LastErrorText.Empty();
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        int code = E_INVALIDARG;
        m_adminFacade.SetIFBServerState(active != FALSE, code);
        result = code >= 0 ? TRUE : FALSE;
    });
    return result;
}

// TRUE means that the list was gone through, not that each SID has a name; callers check Resolved
// for each entry, which is 0 where the name stayed empty.
BOOL CAccessCDS::ResolveUserSIDAccounts(std::vector<UserSIDAccountInfo>* accounts)
{
    if (!accounts || accounts->empty())
        return FALSE;
    for (UserSIDAccountInfo& account : *accounts) {
        SidStringToAccountName(&account.AccountName, account.SID);
        account.Resolved = account.AccountName.IsEmpty() ? 0 : 1;
    }
    return TRUE;
}
