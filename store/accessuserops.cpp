// The smaller user operations: moving a user to a location or profile, the short
// name rules, a user's accounts as text, the number of its internal numbers, and the checks of
// internal numbers that a save and a creation make.
#include "store/accesscds.h"

#include "console/controls/accountnames.h"
#include "users/userdata.h"

using namespace ZConfigStore;
using ZConfigStore::ZUsers::CMUserEntry;

// Loads the one user into the shared enumerator, lets the callback edit the entry and writes it
// back, all within one WriteInTransaction. A userId of 0 or less is refused before the store is
// touched; a failure in any step gives FALSE.
BOOL CAccessCDS::WithUserEntry(int userId, const std::function<void(CMUserEntry&)>& change, const char* referred)
{
    if (userId <= 0)
        return FALSE;
    return WriteInTransaction([&] {
        EnsureUserEnum();
        // Whatever an earlier operation left in the enumerator goes first, so that the current
        // object and the later Update concern this user alone.
        m_userEnum.Clear();
        m_userEnum.AddUserToEnumByUserID(userId);
        CMUserEntry e = m_userEnum.GetCurrentObject();
        change(e);
        // Only the Update runs under ReferringTo: the write is the step that can fail because the
        // named record is gone.
        if (referred)
            ReferringTo(referred, [&] { m_userEnum.Update(); });
        else
            m_userEnum.Update();
    }) ? TRUE : FALSE;
}

// Common path of the four setters below. A field other than the three tested counts as the
// administration profile, so a further key field needs its own branch here, or a refusal names the
// wrong table.
BOOL CAccessCDS::SetUserKey(int userId, int field, int key)
{
    if (key <= 0)
        return FALSE;
    // The record the key names, for a refusal that says which is gone (SQLite does not name it).
    const char* table = field == CMUserEntry::LocationID         ? "locations"
                      : field == CMUserEntry::ProfileID          ? "access_profiles"
                      : field == CMUserEntry::FeatureProfileID   ? "feature_profiles"
                                                                 : "admin_profiles";
    return WithUserEntry(userId, [&](CMUserEntry& e) { e.SetValue(field, key); }, table);
}

BOOL CAccessCDS::SetUserLocation(int userId, int locationId) { return SetUserKey(userId, CMUserEntry::LocationID, locationId); }
BOOL CAccessCDS::SetUserProfile(int userId, int profileId) { return SetUserKey(userId, CMUserEntry::ProfileID, profileId); }
BOOL CAccessCDS::SetUserFeatureProfile(int userId, int featureProfileId)
{
    return SetUserKey(userId, CMUserEntry::FeatureProfileID, featureProfileId);
}
BOOL CAccessCDS::SetUserAdminProfile(int userId, int adminProfileId)
{
    return SetUserKey(userId, CMUserEntry::AdminProfileID, adminProfileId);
}

// Gives "operator" when the name, trimmed and compared without regard to case, equals the
// localized operator name; any other name gives an empty text. With "Operator" as the resource
// text, " OPERATOR " matches.
CString* CAccessCDS::GetDefaultShortName(CString* out, CString name)
{
    out->Empty();
    name.Trim();
    CString operatorName;
    operatorName.LoadString(IDS_OPERATOR_NAME);
    if (!name.IsEmpty() && !operatorName.IsEmpty() && name.CompareNoCase(operatorName) == 0)
        *out = L"operator";
    return out;
}

// FALSE also stands for a null argument or a failed lookup, so it does not prove that the name is
// taken.
BOOL CAccessCDS::IsShortNameUnique(const CString* shortName)
{
    if (!shortName)
        return FALSE;
    BOOL unique = FALSE;
    CaptureStandard([&] {
        EnsureUserEnum();
        unique = m_userEnum.IsShortNameFree(shortName->GetString());
    });
    return unique;
}

// The text stays empty when the read fails, just as for a user without accounts. The SIDs are
// joined first and turned into names in one call.
CString* CAccessCDS::GetUserNTAccountsText(CString* out, int userId)
{
    out->Empty();
    CaptureStandard([&] {
        EnsureUserEnum();
        m_userEnum.Clear();
        m_userEnum.AddUserToEnumByUserID(userId);
        const ZUsers::CMUserNTAccountEntryCollection accounts = m_userEnum.GetCurrentObject().get_UserNTAccountEntryCollection();
        QStringList sids;
        for (int i = 0; i < accounts.get_Count(); ++i)
            sids << StoreText(accounts.get_Item(i).get_NTAccountPTR()).q();
        // As the list shows them: an account the system no longer knows by its SID.
        *out = SidListToAccountNames(CString(sids.join(QStringLiteral(", "))), nullptr);
    });
    return out;
}

int CAccessCDS::GetUserInternalNumberCount(int userId)
{
    // Stays -1 when the read fails, which tells a failure from a user with 0 numbers.
    int count = -1;
    CaptureStandard([&] {
        EnsureUserEnum();
        m_userEnum.Clear();
        m_userEnum.AddUserToEnumByUserID(userId);
        count = m_userEnum.GetCurrentObject().get_InternalNumberEntryCollection().get_Count();
    });
    return count;
}

BOOL CAccessCDS::IsNewInternalNumberValid(const wchar_t* number)
{
    if (!number)
        return FALSE;
    BOOL valid = FALSE;
    CaptureStandard([&] {
        EnsureInternalNumberEnum();
        valid = m_internalNumberEnum.CheckNewInternalNumber(number);
    });
    return valid;
}

int CAccessCDS::FindInternalNumberID(const CString& number)
{
    // An empty number is answered without a lookup; 0 is also the result when the lookup fails.
    if (number.IsEmpty())
        return 0;
    int id = 0;
    CaptureStandard([&] { id = InternalNumberIDOf(number); });
    return id;
}
