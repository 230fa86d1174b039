// Administrators of a profile, connected sites and the server's active calls.
#include "store/accesscds.h"

#include "platform/storeclient/cmadminuserentry.h"
#include "platform/storeclient/cmzsqlmapper.h"

#include <new>

using namespace ZConfigStore;
using namespace ZConfigStore::ZAdmin;

namespace {

// One tick is 100 nanoseconds; GetNextActiveCall divides a call's duration by this.
constexpr LONGLONG kTicksPerSecond = 10000000;
constexpr int kSecondsPerDay = 86400;
// Lies just past the known values 0 to 3, so it cannot be mistaken for one of them.
constexpr int kUnknownCallStatus = 4;



} // namespace

// The administrator entries of the profile (those without a profile belong to every one), then
// the users the profile is given to, in two queries whatever the number of users.
BOOL CAccessCDS::GetAdministrators(int adminProfileId, const CString* profileName, std::list<AdminProfileMemberRecord*>* out)
{
    if (!out)
        return FALSE;
    // The list owns its records, so those of an earlier read are deleted before it is filled
    // again. Callers must pass a list that is empty or holds records made with new.
    for (AdminProfileMemberRecord* record : *out)
        delete record;
    out->clear();
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        EnsureUserEnum();
        const auto admins = m_adminFacade.GetAdminUsersView();
        for (int i = 0; i < admins.get_Count(); ++i) {
            const auto admin = admins.get_Item(i);
            if (!admin.get_IsAdminProfileIDNull() && admin.get_AdminProfileID() != adminProfileId)
                continue;
            auto* record = new AdminProfileMemberRecord;
            record->ID = admin.get_IsAdminUserIDNull() ? 0 : admin.get_AdminUserID();
            // The Windows identity is preferred and the SID is the fallback; with neither, the
            // name stays empty.
            if (!admin.get_IsWindowsIdentitiyNull())
                record->Name = CAccessCDS::StoreText(admin.get_WindowsIdentitiyPTR());
            else if (!admin.get_IsSIDNull())
                record->Name = CAccessCDS::StoreText(admin.get_SIDPTR());
            record->AdministratorEntry = 1;
            // Keeps the row as it was read, in the form DeleteAdminUser expects for its asRead
            // argument.
            record->AsRead = admin.Values();
            out->push_back(record);
        }
        auto users = m_adminFacade.GetUserAdminView1(0).CreateSortableFilterCollection();
        // A missing profile name reaches the filter as null, not as an empty string.
        users.FilterAdminProfileName(profileName ? profileName->GetString() : nullptr);
        for (int i = 0; i < users.get_Count(); ++i) {
            const auto user = users.get_Item(i);
            auto* record = new AdminProfileMemberRecord;
            record->ID = user.get_IsUserIDNull() ? 0 : user.get_UserID();
            if (!user.get_IsNameNull())
                record->Name = CAccessCDS::StoreText(user.get_NamePTR());
            // Tells the two kinds apart: here ID is a user's key, above it is an administrator
            // entry's key, and the same number may occur in both.
            record->AdministratorEntry = 0;
            out->push_back(record);
        }
        // Reached only after both queries. If one breaks off, the result is FALSE and the records
        // added so far stay in the list, still to be deleted by its owner.
        result = TRUE;
    });
    return result;
}

// The store answers whether the account was added; a refusal is a failure, not a success.
BOOL CAccessCDS::AddAdminUser(int adminProfileId, const CString& accountName)
{
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        if (m_adminFacade.AddAdminUser(accountName, adminProfileId) > 0) {
            result = TRUE;
            return;
        }
        // The facade answered without raising an error, so code and text have to be set here for
        // the caller to show.
        LastErrorCode = ACCESS_ERROR_STORE;
        LastErrorText.Format(L"The account %s could not be made an administrator.", accountName.GetString());
    });
    return result;
}

// The values in asRead serve twice: they go to the store together with the key, and on a refusal
// they supply the account name for the message.
BOOL CAccessCDS::DeleteAdminUser(int adminUserId, const QVariantList& asRead)
{
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        if (m_adminFacade.DeleteAdminUser(adminUserId, asRead) == 0) {
            result = TRUE;
            return;
        }
        LastErrorCode = ACCESS_ERROR_STORE;
        // Named as the administrators' list names it, by the account it read, never by its key.
        const int nameField = ZConfigStore::ZAdmin::CMAdminUserEntry::Definition().nameField;
        // The index is checked against the list, so a short or empty asRead gives no name and the
        // message falls back to "The administrator".
        const QString account = nameField >= 0 && nameField < asRead.size() ? asRead[nameField].toString().trimmed() : QString();
        LastErrorText = CString(ZConfigStore::CMZSqlMapper::GoneText(
            account.isEmpty() ? QStringLiteral("The administrator") : QStringLiteral("The administrator %1").arg(account)));
    });
    return result;
}

// The answer tells whether the call went through; nothing StartFullSync itself returns is looked
// at.
BOOL CAccessCDS::StartFullSync(BOOL full)
{
    return CaptureStandard([&] {
        EnsureAdminFacade();
        m_adminFacade.StartFullSync(full);
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::GetConnectedSites(std::vector<ConnectedSiteRecord>* out, int maxCount)
{
    if (!out) return FALSE;
    out->clear();
    return CaptureStandard([&] {
        EnsureAdminFacade();
        const auto sites = m_adminFacade.GetConnectedSites();
        // The size is cast to int so that the comparison is signed: a maxCount of 0 or -1 gives an
        // empty list, where an unsigned comparison would turn -1 into a huge limit.
        for (int i = 0; i < sites.get_Count() && static_cast<int>(out->size()) < maxCount; ++i) {
            const auto site = sites.get_Item(i);
            ConnectedSiteRecord r;
            r.SiteID = site.get_ConnectedQuadrelID();
            if (site.get_IsLastConfirmationNull()) {
                // Without this the default date would count as valid and look like a real
                // confirmation.
                r.LastConfirmation.SetStatus(COleDateTime::invalid);
            } else {
                // Converted to local time before it is split up, because COleDateTime carries no
                // time zone.
                const CMZDateTime local = site.get_LastConfirmation().ToLocalTime();
                r.LastConfirmation = COleDateTime(local.get_Year(), local.get_Month(), local.get_Day(), local.get_Hour(),
                                                  local.get_Minute(), local.get_Second());
            }
            r.MasterServer = StoreText(site.get_MasterServerPTR());
            r.StandbyServer = StoreText(site.get_StandbyServerPTR());
            r.Name = StoreText(site.get_NamePTR());
            // DeleteConnectedSite hands these values back to the store, so a record must keep them
            // from the read to the deletion.
            r.AsRead = site.Values();
            out->push_back(std::move(r));
        }
    }) ? TRUE : FALSE;
}

// A site the store did not delete is reported, with a text the page can show.
BOOL CAccessCDS::DeleteConnectedSite(const ConnectedSiteRecord& site)
{
    const int siteId = site.SiteID;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        if (m_adminFacade.DeleteConnectedSite(siteId, site.AsRead) == 0) {
            result = TRUE;
            return;
        }
        // A site another console removed already is removed: the deletion counts as done. What
        // stays is this server's own site, named as the sites page names it.
        CString name;
        bool stored = false;
        // The refusal alone does not say why, so the sites are read again: an id that is missing
        // now was already removed, one still present was kept. The loop stops at the first match.
        const auto sites = m_adminFacade.GetConnectedSites();
        for (int i = 0; i < sites.get_Count() && !stored; ++i) {
            if (sites.get_Item(i).get_ConnectedQuadrelID() == siteId) {
                stored = true;
                name = StoreText(sites.get_Item(i).get_NamePTR());
            }
        }
        if (!stored) {
            result = TRUE;
            return;
        }
        // A site without a name is called by its number, so site 7 appears as "7" in the message.
        if (name.IsEmpty())
            name.Format(L"%d", siteId);
        LastErrorCode = ACCESS_ERROR_STORE;
        LastErrorText.Format(L"The connected site %s could not be deleted: it is this server itself.", name.GetString());
    });
    return result;
}

BOOL CAccessCDS::GetConnectedSiteNames(std::map<int, CString>* out)
{
    if (!out) return FALSE;
    out->clear();
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        const auto sites = m_adminFacade.GetConnectedSites();
        // A site id that came twice would keep the later name. If the read breaks off, the names
        // stored so far remain in the map and the result is FALSE.
        for (int i = 0; i < sites.get_Count(); ++i) {
            const auto site = sites.get_Item(i);
            (*out)[site.get_ConnectedQuadrelID()] = StoreText(site.get_NamePTR());
        }
        result = TRUE;
    });
    return result;
}

// The count is preset to -1, so a failed read cannot be mistaken for a server without calls.
BOOL CAccessCDS::GetActiveCallCount(int* out)
{
    if (!out)
        return FALSE;
    *out = -1;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        *out = m_adminFacade.GetActiveCallsView().get_Count();
        result = TRUE;
    });
    return result;
}

// Takes one view of the active calls into m_activeCalls and returns its first entry.
// GetNextActiveCall walks that same view, so calls that start later do not appear until this
// method is called again.
BOOL CAccessCDS::GetFirstActiveCall(ActiveCallRecord** out)
{
    const bool read = CaptureStandard([&] {
        EnsureAdminFacade();
        m_activeCalls = m_adminFacade.GetActiveCallsView();
    });
    if (!read)
        return FALSE;
    // Zero remaining together with the active flag means that the walk has not begun;
    // GetNextActiveCall then takes the count from the view.
    m_activeCallsRemaining = 0;
    m_activeCallsActive = TRUE;
    return GetNextActiveCall(out);
}

// FALSE means the end of the walk, no walk in progress, a null out or a failure, and the caller's
// pointer is not changed. On success the caller owns the new record and its texts.
BOOL CAccessCDS::GetNextActiveCall(ActiveCallRecord** out)
{
    if (!out || !m_activeCallsActive)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        const int count = m_activeCalls.get_Count();
        // Only a fresh walk gets here with zero, because the flag is cleared together with the
        // last call. An empty view ends the walk at once.
        if (m_activeCallsRemaining == 0) {
            m_activeCallsRemaining = count;
            if (count == 0) {
                m_activeCallsActive = FALSE;
                return;
            }
        }
        // Counting down yields ascending positions: with three calls, 3, 2 and 1 remaining give
        // the indexes 0, 1 and 2.
        const CMActiveCallEntry call = m_activeCalls.get_Item(count - m_activeCallsRemaining);
        auto* r = new ActiveCallRecord{};
        r->Self = r;
        // This text and the nine after it are separate heap copies that the record does not
        // release itself; FreeActiveCallRecordStrings does that.
        r->OriginationNumber = CAccessCDS::StoreHeapText(call.get_OriginationNumberPTR());
        r->CalledNumber = CAccessCDS::StoreHeapText(call.get_CalledNumberPTR());
        r->DestinationNumber = CAccessCDS::StoreHeapText(call.get_DestinationNumberPTR());
        r->OriginationName = CAccessCDS::StoreHeapText(call.get_OriginationNamePTR());
        r->CalledName = CAccessCDS::StoreHeapText(call.get_CalledNamePTR());
        r->DestinationName = CAccessCDS::StoreHeapText(call.get_DestinationNamePTR());
        r->OriginationDeviceName = CAccessCDS::StoreHeapText(call.get_OriginationDeviceNamePTR());
        r->DestinationDeviceName = CAccessCDS::StoreHeapText(call.get_DestinationDeviceNamePTR());
        r->ProjectNumber = CAccessCDS::StoreHeapText(call.get_ProjectNumberPTR());
        r->Charges = CAccessCDS::StoreHeapText(call.get_ChargesPTR());
        const int status = call.get_IsCallStatusNull() ? kUnknownCallStatus : call.get_CallStatus();
        // A missing status and any number outside 0 to 3 both end as 4, so a status of 7 is shown
        // as unknown.
        r->CallStatus = status >= 0 && status <= 3 ? status : kUnknownCallStatus;
        if (!call.get_IsStartNull()) {
            const CMZDateTime start = call.get_Start();
            r->StartDay = start.get_Day();
            r->StartHour = start.get_Hour();
            r->StartMinute = start.get_Minute();
            r->StartSecond = start.get_Second();
            const CMZDateTime local = start.ToLocalTime();
            r->Start = COleDateTime(local.get_Year(), local.get_Month(), local.get_Day(), local.get_Hour(), local.get_Minute(),
                                    local.get_Second());
        } else {
            // Marks the missing start explicitly, as a default date would pass for a valid one.
            r->Start.SetStatus(COleDateTime::invalid);
        }
        if (!call.get_IsDurationNull()) {
            // Whole seconds only; fractions are dropped. For example 937840000000 ticks are 93784
            // seconds: 1 day leaves 7384, 2 hours leave 184, and that is 3 minutes and 4 seconds.
            const LONGLONG seconds = call.get_Duration() / kTicksPerSecond;
            int rest = static_cast<int>(seconds % kSecondsPerDay);
            r->DurationDays = static_cast<int>(seconds / kSecondsPerDay);
            r->DurationHours = rest / 3600;
            rest %= 3600;
            r->DurationMinutes = rest / 60;
            r->DurationSeconds = rest % 60;
        }
        // A call without an id gets -1, so that it does not look like call 0.
        r->CallID = call.get_IsCallIDNull() ? -1 : call.get_CallID();
        *out = r;
        // Counted down only after the record was handed over. At zero the flag must be cleared
        // too, or the next call would start the same view again from its first entry.
        if (--m_activeCallsRemaining == 0)
            m_activeCallsActive = FALSE;
        result = TRUE;
    });
    return result;
}

// Frees the ten texts but not the record, which the caller still has to delete. A text field added
// to GetNextActiveCall must be added to this list as well, or its memory is lost.
void CAccessCDS::FreeActiveCallRecordStrings(ActiveCallRecord* record)
{
    if (!record)
        return;
    for (wchar_t** text : {&record->Charges, &record->DestinationDeviceName, &record->DestinationName,
                           &record->DestinationNumber, &record->OriginationNumber, &record->OriginationDeviceName,
                           &record->OriginationName, &record->CalledName, &record->CalledNumber, &record->ProjectNumber}) {
        // The pointer is set to null afterwards, so a second call for the same record does
        // nothing, as delete[] ignores null.
        delete[] *text;
        *text = nullptr;
    }
}
