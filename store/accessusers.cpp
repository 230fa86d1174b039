// The users list: one query of the users' administration view per listing, its rows handed out
// one record at a time; a single user's row; deleting a user.
#include "store/accesscds.h"

#include "platform/storeclient/cmzlistfield.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "console/controls/accountnames.h"

#include <ctime>
#include <cwchar>
#include <new>

using namespace ZConfigStore;
using ZConfigStore::ZUsers::CMUserAdminView1Entry;

namespace {

// A forwarding's target when it is switched on and has one; its voicemail flag.
void FillForwarding(int kind, bool numberNull, wchar_t* storeNumber, wchar_t** number, int* toVoicemail)
{
    *toVoicemail = 0;
    // Nothing is copied on this path, so the text the getter handed over has to be released here.
    // The caller's number pointer stays as it was.
    if (kind == 0 || numberNull) {
        if (storeNumber)
            CMObject::ReleaseString(storeNumber);
        return;
    }
    // The copy comes before the flag, because the voicemail target is compared with the copied
    // text; a null copy gives 0.
    CAccessCDS::CopyStoreStringToHeap(number, storeNumber, TRUE);
    *toVoicemail = *number && std::wcscmp(*number, ACCESS_VOICEMAIL_TARGET) == 0 ? 1 : 0;
}

// The store joins lists with ";", escaped within a number; the list shows ", ". Most lists hold
// one number and no escape.
wchar_t* JoinedList(wchar_t* storeText)
{
    // An escape without any ";" still needs decoding, so either character sends the text through
    // ListedNumbers. "12" is copied directly, "12;34" is not.
    if (!storeText || (!std::wcschr(storeText, L';') && !std::wcschr(storeText, ZConfigStore::CMZListField::Escape)))
        return CAccessCDS::StoreHeapText(storeText);
    return CAccessCDS::DuplicateString(CAccessCDS::ListedNumbers(storeText).GetString());
}

// The account names of the SIDs the listing has met, each looked up once per listing (a listing
// runs on one thread).
QHash<QString, QString>& ListingAccountNames()
{
    // GetFirstUser clears this at the start of a listing. A single GetUser on the same thread
    // reads and adds to it as well, through FillUserListRecord.
    thread_local QHash<QString, QString> names;
    return names;
}

// The log-on time in local time. localtime_r reads the time zone once, where
// QDateTime::toLocalTime asks for the zone file again on every call, a system call per row.
void PutLoginTime(qint64 msecsSinceEpoch, UserListRecord* record)
{
    // Rounds down rather than towards zero, for times before 1970: -1500 ms divides to -1 with
    // remainder -500 and becomes -2, while -1000 ms stays -1.
    const qint64 secs = msecsSinceEpoch / 1000 - (msecsSinceEpoch % 1000 < 0 ? 1 : 0);
    const std::time_t at = static_cast<std::time_t>(secs);
    std::tm local{};
    // When the conversion fails the date fields are left untouched, although LoggedIn is already
    // set.
    if (!localtime_r(&at, &local))
        return;
    // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    record->LoginYear = local.tm_year + 1900;
    record->LoginMonth = local.tm_mon + 1;
    record->LoginDay = local.tm_mday;
    record->LoginHour = local.tm_hour;
    record->LoginMinute = local.tm_min;
    record->LoginSecond = local.tm_sec;
}

// Kind 1, the members of a group, has its own query in GetFirstUser and does not come here. A kind
// without a view field gives -1.
int ViewField(int filterKind)
{
    switch (filterKind) {
    case 2: return CMUserAdminView1Entry::LocationID;
    case 3: return CMUserAdminView1Entry::ProfileID;
    case 4: return CMUserAdminView1Entry::FeatureProfileID;
    default: return -1;
    }
}

} // namespace

// Starts a listing: runs the query once, keeps its rows in m_userView and hands out the first.
// GetNextUser continues from m_userReadPosition, so a second call here abandons the listing in
// progress. FALSE means either a failed read or an empty list.
BOOL CAccessCDS::GetFirstUser(UserListRecord** out, int filterKind, int id)
{
    const bool read = CaptureWithMessageBox([&] {
        EnsureAdminFacade();
        m_userFilterKind = filterKind;
        m_userReadPosition = 0;
        ListingAccountNames().clear();
        // Emptied before the query, so that after a failed one GetNextUser does not hand out the
        // rest of the previous listing.
        m_userView = ZUsers::CMUserAdminView1PrimaryCollection();
        // Filtered by the key the node holds, in the store: names may repeat.
        m_userView = filterKind == 1 ? m_adminFacade.GetGroupMembersAdminView1(id, UserListColumns())
                                     : m_adminFacade.GetUserAdminView1Where(ViewField(filterKind), id, UserListColumns());
    });
    return read ? GetNextUser(out) : FALSE;
}

BOOL CAccessCDS::GetNextUser(UserListRecord** out)
{
    if (m_userView.IsNull() || m_userReadPosition >= m_userView.get_Count())
        return FALSE;
    CMUserAdminView1Entry row;
    // A row that cannot be read returns FALSE without moving the position, and the caller sees the
    // same result as at the end of the list.
    if (!CaptureStandard([&] { row = m_userView.get_Item(m_userReadPosition); }))
        return FALSE;
    ++m_userReadPosition;
    auto* record = new (std::nothrow) UserListRecord{};
    if (!record)
        return FALSE;
    FillUserListRecord(&row, record);
    // The row as read is kept beside the display texts.
    record->Listed = row.Data();
    CString devicesText;
    // CutTextsTaken is a running count; a difference between two readings shows that a text was
    // cut in between.
    const unsigned cut = CutTextsTaken();
    // The devices have a capture of their own: if their text cannot be read or parsed, the row is
    // still handed out, with an empty description. This must follow FillUserListRecord, which sets
    // both device counts to 0.
    CaptureStandard([&] {
        const CString packed = StoreText(row.get_DevicesPTR());
        UserDeviceList devices;
        if (ParseDevicesString(&packed, &devices))
            DescribeUserDevices(&devices, &devicesText, &record->LoggedInDevices, &record->LoggedInDevicesClient);
    });
    record->Devices = DuplicateString(devicesText.GetString());
    // FillUserListRecord has already set the flag for its own texts, so the devices' result is
    // added to it, not put in its place.
    record->Cut = record->Cut || CutTextsTaken() != cut;
    // Without a destination the record is freed, but the position has moved on, so the call skips
    // one row.
    if (out)
        *out = record;
    else
        FreeUserRecord(record);
    return TRUE;
}

// Reads one user's row outside any listing. Unlike GetNextUser it does not describe the devices,
// so their counts stay 0. On success with a destination the record passes to the caller; otherwise
// it is freed here.
BOOL CAccessCDS::GetUser(int userId, UserListRecord** out)
{
    auto* record = new (std::nothrow) UserListRecord{};
    if (!record)
        return FALSE;
    BOOL found = FALSE;
    const bool read = CaptureStandard([&] {
        EnsureAdminFacade();
        // Its own query: a running listing stays where it is.
        const ZUsers::CMUserAdminView1PrimaryCollection view =
            m_adminFacade.GetUserAdminView1Where(CMUserAdminView1Entry::UserID, userId, UserListColumns());
        const CMUserAdminView1Entry entry = view.GetObjectByPrimaryKey(userId);
        if (entry.IsNull()) {
            // A missing row raises no error by itself, so the error is set by hand. Leaving the
            // lambda this way still counts as a completed read, which is why found is tested
            // separately below.
            LastErrorCode = ACCESS_ERROR_STORE;
            LastErrorText = CString(ZConfigStore::CMZSqlMapper::RecordGone(QStringLiteral("user")).Message());
            return;
        }
        FillUserListRecord(&entry, record);
        record->Listed = entry.Data();
        found = TRUE;
    });
    if (!read || !found) {
        // FillUserListRecord may not have run, and it is what normally sets Self; the free
        // operation needs it to take the record back.
        record->Self = record;
        FreeUserRecord(record);
        return FALSE;
    }
    if (out)
        *out = record;
    else
        FreeUserRecord(record);
    return TRUE;
}

// The columns the listings and GetUser read: all of the view's fields but the two of the
// administration profile. DeleteUser compares with the same set, so a column left out here is left
// out of that comparison too. The list is built on first use and kept.
const std::vector<int>& CAccessCDS::UserListColumns()
{
    static const std::vector<int> columns = [] {
        std::vector<int> fields;
        for (int f = 0; f < static_cast<int>(CMUserAdminView1Entry::Definition().fields.size()); ++f)
            if (f != CMUserAdminView1Entry::AdminProfileID && f != CMUserAdminView1Entry::AdminProfileName)
                fields.push_back(f);
        return fields;
    }();
    return columns;
}

// Copies a view row into a record and returns 1 only when every field went through. An error part
// way returns 0 with the fields filled so far, and Self is set even then so that the record can be
// freed.
int CAccessCDS::FillUserListRecord(const CMUserAdminView1Entry* entry, UserListRecord* record)
{
    if (!entry || !record)
        return 0;
    int result = 0;
    const unsigned cut = CutTextsTaken();
    CaptureStandard([&] {
        const CMUserAdminView1Entry& e = *entry;
        record->UserID = e.get_UserID();
        record->NoAnswerTimeout = e.get_FwdOnNoAnswerTimeout();
        CopyStoreStringToHeap(&record->Name, e.get_NamePTR(), TRUE);
        CopyStoreStringToHeap(&record->Comment, e.get_CommentPTR(), TRUE);
        if (!e.IsShortNameNull())
            CopyStoreStringToHeap(&record->ShortName, e.get_ShortNamePTR(), TRUE);
        // The accounts by the names the system gives them.
        record->NTAccounts = DuplicateString(SidListToAccountNames(StoreText(e.get_NTAccountsPTR()), &ListingAccountNames()).GetString());
        CopyStoreStringToHeap(&record->Profile, e.get_ProfilePTR(), TRUE);
        CopyStoreStringToHeap(&record->Location, e.get_LocationPTR(), TRUE);
        CopyStoreStringToHeap(&record->FeatureProfile, e.get_FeatureProfileDisplayNamePTR(), TRUE);
        record->InternalNumbers = JoinedList(e.get_InternalNumbersPTR());
        record->PublicNumbers = JoinedList(e.get_PublicNumbersPTR());
        record->SubstitutedNumbers = JoinedList(e.get_SubstitutedNumbersPTR());
        CopyStoreStringToHeap(&record->H323Alias, e.get_H323AliasPTR(), TRUE);
        CopyStoreStringToHeap(&record->SIPUserID, e.get_SIPUserIDPTR(), TRUE);
        const int faxType = e.get_FaxType();
        // A fax type outside 0 to 2 is taken as 0: 2 stays 2, 3 becomes 0.
        record->FaxType = faxType >= 0 && faxType <= 2 ? faxType : 0;
        FillForwarding(e.get_DefaultFwd(), e.IsDefaultFwdNumNull(), e.get_DefaultFwdNumPTR(), &record->DefaultFwdNumber,
                       &record->DefaultFwdToVoicemail);
        FillForwarding(e.get_FwdOnBusy(), e.IsFwdOnBusyNumberNull(), e.get_FwdOnBusyNumberPTR(), &record->BusyFwdNumber,
                       &record->BusyFwdToVoicemail);
        FillForwarding(e.get_FwdOnNoAnswer(), e.IsFwdOnNoAnswerNumberNull(), e.get_FwdOnNoAnswerNumberPTR(),
                       &record->NoAnswerFwdNumber, &record->NoAnswerFwdToVoicemail);
        record->Locked = e.get_Locked() ? 1 : 0;
        record->ConferenceUser = e.get_ConferenceUser() ? 1 : 0;
        record->FileSize = e.IsFileSizeNull() ? 0 : static_cast<std::int64_t>(e.get_FileSize());
        // The logged-in state is derived from whether the store holds a log-on time.
        record->LoggedIn = e.IsLoginTimeNull() ? 0 : 1;
        if (record->LoggedIn)
            PutLoginTime(e.get_LoginTime().Value().toMSecsSinceEpoch(), record);
        record->LoginDeviceType = static_cast<BYTE>(e.get_LoginDeviceType());
        // Only GetNextUser replaces these zeros, once it has parsed the devices.
        record->LoggedInDevices = 0;
        record->LoggedInDevicesClient = 0;
        record->LocationID = e.get_LocationID();
        record->ProfileID = e.get_ProfileID();
        record->FeatureProfileID = e.get_FeatureProfileID();
        record->Self = record;
        CopyStoreStringToHeap(&record->InternalFaxNumbers, e.get_InternalFaxNumbersPTR(), TRUE);
        CopyStoreStringToHeap(&record->PublicFaxNumbers, e.get_PublicFaxNumbersPTR(), TRUE);
        CopyStoreStringToHeap(&record->FaxForwarding, e.get_FaxForwardingPTR(), TRUE);
        result = 1;
    });
    record->Cut = CutTextsTaken() != cut;
    // A record handed out is always one the free operation takes back.
    record->Self = record;
    return result;
}

int CAccessCDS::DeleteUser(int userId, const ListedRow& listed)
{
    return DeleteUser(userId, listed, {});
}

// Loads the user, refuses two cases, compares it with the listed row, then removes its routing
// records and the user itself. The result starts as ACCESS_FAILED, so an error on the way reports
// that; 5 and 12 are the refusals.
int CAccessCDS::DeleteUser(int userId, const ListedRow& listed, const std::vector<RoutingTableRow>& routing)
{
    int result = ACCESS_FAILED;
    CaptureSummary(
        [&] {
            // The compare of the user and its lists and the removal are one transaction.
            CMTransactionScope scope(m_libManager);
            EnsureUserEnum();
            m_userEnum.Clear();
            m_userEnum.AddUserToEnumByUserID(userId);
            ZUsers::CMUserEntry entry = m_userEnum.GetCurrentObject();
            // A user with a current device entry is not deleted. Returning here leaves the scope
            // without Complete, so nothing is committed.
            if (entry.get_CurrentUserDeviceEntryCollection().get_Count() > 0) {
                result = 5;
                return;
            }
            // The short name is compared without regard to case, so "fax" is refused like "FAX".
            if (StoreText(entry.get_ShortNamePTR()).CompareNoCase(L"FAX") == 0) {
                result = 12;
                return;
            }
            // The store takes the user's numbers, accounts, forwardings, memberships and
            // relations with it, in one transaction.
            HoldAsListed(entry, listed, {}, UserListColumns());
            // Goes before the user's removal and inside the same transaction, so that a later
            // failure brings these records back too.
            RemoveRoutingRecordsRestrictedTo("users", userId, routing);
            m_userEnum.get_PrimaryCollection().Remove(entry);
            m_userEnum.Update();
            // Reached only when every step above succeeded; without it the scope undoes the work.
            scope.Complete();
            result = ACCESS_OK;
        },
        [&] {
            // Drops the loaded user, so that no unfinished removal stays behind in the shared
            // enumerator.
            if (m_userEnum.get_ProxyValid())
                m_userEnum.Clear();
        });
    // Runs after the transaction and only for a completed deletion; its outcome does not alter the
    // result.
    if (result == ACCESS_OK)
        RemoveSignalRelationsOfParty(userId, 1);
    return result;
}

// Reads the users in batches of at most MaxUsersPerRead. With a limit of 3, seven users would take
// three reads of 3, 3 and 1. A user the view does not return has no entry in the map, and a
// failure part way returns FALSE with the earlier batches still in it.
BOOL CAccessCDS::GetUsersPublicNumbers(std::map<int, CString>* out, const std::set<int>& userIds)
{
    if (!out)
        return FALSE;
    out->clear();
    return CaptureStandard([&] {
        EnsureAdminFacade();
        using E = CMUserAdminView1Entry;
        std::vector<int> batch;
        batch.reserve(std::min(userIds.size(), ZAdmin::CMAdminFacade::MaxUsersPerRead));
        auto read = [&] {
            const auto view = m_adminFacade.GetUserAdminView1Of(batch);
            for (int i = 0, n = view.get_Count(); i < n; ++i) {
                const E entry = view.get_Item(i);
                (*out)[entry.get_UserID()] = ListedNumbers(entry.get_PublicNumbersPTR());
            }
            batch.clear();
        };
        for (int id : userIds) {
            batch.push_back(id);
            if (batch.size() == ZAdmin::CMAdminFacade::MaxUsersPerRead)
                read();
        }
        // The last, partly filled batch. For an empty set nothing is read and the call succeeds
        // with an empty map.
        if (!batch.empty())
            read();
    }) ? TRUE : FALSE;
}

// The return value tells whether the read worked, the answer is in loggedIn. A user who no longer
// exists reads as not logged in, with TRUE.
BOOL CAccessCDS::IsUserLoggedIn(int userId, int* loggedIn)
{
    if (userId <= 0 || !loggedIn)
        return FALSE;
    *loggedIn = 0;
    return CaptureStandard([&] {
        EnsureAdminFacade();
        const auto view = m_adminFacade.GetUserAdminView1Where(CMUserAdminView1Entry::UserID, userId);
        const CMUserAdminView1Entry entry = view.GetObjectByPrimaryKey(userId);
        *loggedIn = !entry.IsNull() && !entry.IsLoginTimeNull() ? 1 : 0;
    }) ? TRUE : FALSE;
}

// An empty text can mean no public numbers, a user who is gone or a failed read.
CString* CAccessCDS::GetUserPublicNumbers(CString* out, int userId)
{
    out->Empty();
    CaptureStandard([&] {
        EnsureAdminFacade();
        const auto view = m_adminFacade.GetUserAdminView1Where(CMUserAdminView1Entry::UserID, userId);
        const CMUserAdminView1Entry entry = view.GetObjectByPrimaryKey(userId);
        if (!entry.IsNull())
            *out = ListedNumbers(entry.get_PublicNumbersPTR());
    });
    return out;
}
