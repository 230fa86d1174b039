// Server-wide actions and the checks of a value against the server. A check that could not run
// answers "not usable", never "free".
#include "store/accesscds.h"

#include "console/controls/accountnames.h"

#include "platform/storeclient/cmzstringlist.h"

using namespace ZConfigStore;

namespace {

// Digits added to the number range length when the caller of GetUnusedPin leaves the length open.
constexpr unsigned kPinLengthBeyondRange = 2;

} // namespace

// The enumeration is a member that outlives each call and is fetched again only once its proxy is
// no longer valid. Its contents therefore carry over, and a method that adds users to it clears it
// first.
void CAccessCDS::EnsureUserEnum()
{
    if (!m_userEnum.get_ProxyValid())
        m_userEnum = m_libManager.GetUserEnum();
}

void CAccessCDS::EnsurePortBundleEnum()
{
    if (!m_portBundleEnum.get_ProxyValid())
        m_portBundleEnum = m_libManager.GetPortBundleEnum();
}

// The code starts as a failure and the result as FALSE, so a block cut short before its last line
// reports failure. Any non-negative code counts as success.
BOOL CAccessCDS::EnableCallsLogins(std::optional<bool> calls, std::optional<bool> logins)
{
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        int code = E_INVALIDARG;
        m_adminFacade.EnableCallsLogins(calls, logins, code);
        result = code >= 0 ? TRUE : FALSE;
    });
    return result;
}

// Both pointers are read as well as written: their incoming values seed the flags handed to the
// facade, so the caller must initialise them.
BOOL CAccessCDS::CallsLoginsEnabled(int* calls, int* logins)
{
    if (!calls || !logins)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        bool callsOn = *calls != 0;
        bool loginsOn = *logins != 0;
        int code = E_INVALIDARG;
        m_adminFacade.CallsLoginsEnabled(callsOn, loginsOn, code);
        *calls = callsOn ? 1 : 0;
        *logins = loginsOn ? 1 : 0;
        result = code >= 0 ? TRUE : FALSE;
    });
    return result;
}

// Stricter than the switches above: only a code of exactly 0 counts as cancelled, a positive one
// does not.
BOOL CAccessCDS::CancelCall(int callId)
{
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        int code = E_FAIL;
        m_adminFacade.CancelCall(callId, code);
        result = code == 0 ? TRUE : FALSE;
    });
    return result;
}

BOOL CAccessCDS::GetIFBServerStateAndType(int* state1, int* state2, int* type)
{
    if (!state1 || !state2 || !type)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        bool first = false;
        bool second = false;
        int code = E_INVALIDARG;
        EnsureAdminFacade();
        const auto serverType = m_adminFacade.GetIFBServerStateAndType(first, second, code);
        // The three outputs are written together and only for a non-negative code; otherwise the
        // caller's values stay as they were.
        if (code >= 0) {
            *state1 = first ? 1 : 0;
            *state2 = second ? 1 : 0;
            *type = static_cast<int>(serverType);
            result = TRUE;
        }
    });
    return result;
}

// Asks the facade to translate the one name into a SID; the account is valid when the first answer
// is not empty.
BOOL CAccessCDS::IsValidAccountName(const CString* account)
{
    if (!account)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        CMZStringList names;
        names.Add(account->GetString());
        const CMZStringList sids = m_adminFacade.AccountName2SID(names);
        result = sids.get_Count() > 0 && !sids.get_Item(0).isEmpty() ? TRUE : FALSE;
    });
    return result;
}

// The buffer size counts characters including the terminating null. With length 0 and a number
// range of 4 digits, a PIN of 4 + 2 = 6 is requested, which needs a buffer of at least 7.
BOOL CAccessCDS::GetUnusedPin(wchar_t* buffer, unsigned bufferSize, unsigned length)
{
    if (!buffer)
        return FALSE;
    if (length == 0)
        length = static_cast<unsigned>(GetNumberRangeLength()) + kPinLengthBeyondRange;
    // The upper limit keeps the cast to BYTE below from cutting the length off.
    if (bufferSize == 0 || length >= bufferSize || length > 0xFF)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        const CString pin = CAccessCDS::StoreText(m_adminFacade.GetUnusedPinPTR(static_cast<BYTE>(length)));
        // The length of the PIN actually returned is checked again, since the copy below takes its
        // size from the text and adds the terminator.
        if (!pin.IsEmpty() && static_cast<unsigned>(pin.GetLength()) <= bufferSize - 1) {
            const std::wstring text = pin.q().toStdWString();
            std::wmemcpy(buffer, text.c_str(), text.size() + 1);
            result = TRUE;
        }
    });
    return result;
}

// A failed look-up is "not usable": the PIN could belong to someone.
BOOL CAccessCDS::IsPinUnused(const wchar_t* pin)
{
    // No PIN at all collides with nobody, so null passes.
    if (!pin)
        return TRUE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        result = m_adminFacade.IsPinUnused(pin) ? TRUE : FALSE;
    });
    return result;
}

// Returns 0 once the look-up has run through and 1 for an empty phone or a look-up cut short. The
// name is optional.
int CAccessCDS::GetUserByAutoLoginPhone(CString phone, CString* userName)
{
    if (phone.IsEmpty())
        return 1;
    int result = 1;
    CaptureStandard([&] {
        EnsureUserEnum();
        // Without this, users left by an earlier look-up could still be in the shared enumeration
        // when its current object is read.
        m_userEnum.Clear();
        m_userEnum.AddUserToEnumByAutoLoginPhone(phone);
        const CString name = CAccessCDS::StoreText(m_userEnum.GetCurrentObject().get_NamePTR());
        if (userName)
            *userName = name;
        result = 0;
    });
    return result;
}

// Unique unless another user has the name, compared without regard to case as the store does;
// a look-up that failed anywhere is "not usable".
BOOL CAccessCDS::IsUserNameUnique(const wchar_t* name, int nameKind, int userId, UINT*)
{
    // Only names of kind 0 are compared; any other kind passes without asking the store.
    if (nameKind != 0)
        return TRUE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureUserEnum();
        m_userEnum.ExecuteFoldedNameFilter(name);
        BOOL unique = TRUE;
        for (BOOL more = m_userEnum.MoveFirst(); more; more = m_userEnum.MoveNext()) {
            // The user being edited may keep the name: for user 7, a match on 7 alone is unique,
            // while a further match on 12 ends the search with FALSE.
            if (m_userEnum.GetCurrentObject().get_UserID() != userId) {
                unique = FALSE;
                break;
            }
        }
        // Assigned only after the whole walk, so a failure between two rows leaves FALSE.
        result = unique;
    });
    return result;
}

// TRUE when no other user owns the account; a look-up that failed is "not usable".
BOOL CAccessCDS::CheckADOwnerUnused(const CString& accountName, int userId, CString* ownerName)
{
    BOOL result = FALSE;
    CaptureStandard([&] {
        CString sid;
        AccountNameToSidString(&sid, accountName.GetString());
        EnsureAdminFacade();
        CMZStringList reserved;
        // Owner 0 stands for nobody. For user 7, an owner of 0 or 7 passes and an owner of 12 does
        // not.
        const int owner = sid.IsEmpty() ? 0 : m_adminFacade.GetUserIDByADOwner(sid, reserved);
        if (owner != 0 && owner != userId) {
            EnsureUserEnum();
            m_userEnum.Clear();
            m_userEnum.AddUserToEnumByUserID(owner);
            const CString name = CAccessCDS::StoreText(m_userEnum.GetCurrentObject().get_NamePTR());
            if (ownerName)
                *ownerName = name;
            result = FALSE;
            // Leaves only the lambda; the method still returns the result below.
            return;
        }
        result = TRUE;
    });
    return result;
}

BOOL CAccessCDS::CheckCDRFilePath(const wchar_t* path)
{
    if (!path)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        const int code = m_adminFacade.CheckCDRFilePath(path);
        result = code == 0 ? TRUE : FALSE;
        // Not "unusable" either: the page says that it could not be checked.
        if (code == CMAdminFacade::CDRPathNotCheckable) {
            // The return value is FALSE here just as for an unusable path, so a caller tells the
            // two apart by LastErrorCode.
            LastErrorCode = ACCESS_ERROR_NOT_CHECKABLE;
            LastErrorText.LoadString(IDS_CDR_FOLDER_NOT_CHECKABLE);
        }
    });
    return result;
}
