/*
 * Carries out fax administration on the store's tables. Reads go through CMZSqlMapper::Select and
 * come back as typed entries or collections; changes go through an entry's Update or a
 * collection's Store. Actions meant for the fax service are recorded as server requests, inside a
 * transaction together with any table change they bring. Every call first needs a session, taken
 * from SessionOrThrow.
 */
#include "platform/storeclient/cmfaxadminfacade.h"
#include "platform/storeclient/cmfaxclientfacade.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmserverrequestentry.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmtransactionscope.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmzsqlmapper.h"

namespace ZConfigStore::ZFaxServer {
namespace {

// The settings and the service state are each kept in one row with a fixed key, so these are
// looked up like any other record.
constexpr int SettingsRowID = 1;
constexpr int ServiceStateRowID = 1;

// Reads one row by an integer key and throws CMErrNotFound with the text `what` when there is
// none. The column name is put into the SQL text itself, so pass only a literal; the key is bound
// as a parameter.
template <typename TEntry> TEntry SingleEntry(const std::shared_ptr<CMSession>& s, const char* keyColumn, int key, const QString& what)
{
    auto found = CMZSqlMapper::Select(s, TEntry::Definition(), QStringLiteral("\"%1\" = ?").arg(QLatin1String(keyColumn)), {key});
    if (found->items.empty())
        throw CMUserDbException(CMErrNotFound, what);
    return TEntry(found->items.front());
}

// The fields of a channel that the console sets; Status and StatusString are the service's.
constexpr int ConsoleChannelFields[] = {CMFaxChannelEntry::Name,           CMFaxChannelEntry::Description,
                                        CMFaxChannelEntry::SendMode,       CMFaxChannelEntry::ReceiveMode,
                                        CMFaxChannelEntry::StationID,      CMFaxChannelEntry::ReservationMode,
                                        CMFaxChannelEntry::ReservedNumbers, CMFaxChannelEntry::DefaultNumbers};

// A null pointer becomes a null value that still has the text type, so a request without text
// stays distinct from one that carries some.
QVariant TextOrNull(const wchar_t* text)
{
    return text ? QVariant(CMObject::FromWide(text)) : QVariant(QMetaType::fromType<QString>());
}

} // namespace

CMFaxPrinterPrimaryCollection CMFaxAdminFacade::EnumFaxPrinters() const
{
    return CMFaxPrinterPrimaryCollection(CMZSqlMapper::Select(SessionOrThrow(), CMFaxPrinterEntry::Definition(), QString(), {}));
}

CMFaxServerConfigEntry CMFaxAdminFacade::GetFaxServerSettings() const
{
    return SingleEntry<CMFaxServerConfigEntry>(SessionOrThrow(), "FaxServerConfigID", SettingsRowID,
                                               QStringLiteral("The store holds no fax server settings."));
}

void CMFaxAdminFacade::SetFaxServerSettings(CMFaxServerConfigEntry& entry)
{
    // Called only for its exception: without a session this ends before the entry is touched.
    SessionOrThrow();
    entry.Update(FALSE);
}

void CMFaxAdminFacade::NotifyFaxServerSettings(int value)
{
    auto s = SessionOrThrow();
    // The role is checked before the transaction opens, so a refused caller records nothing. The
    // request's target is a null integer, since the settings are no numbered record.
    s->RequireRole(CMRoleFaxSettings);
    CMTransactionScope scope(s);
    ZAdmin::RecordServerRequest(s, ZAdmin::CMServerRequestFaxSettings, QVariant(QMetaType::fromType<int>()), value);
    scope.Complete();
}

CMFaxChannelPrimaryCollection CMFaxAdminFacade::EnumFaxChannels() const
{
    CMOrderByList order;
    order.Add(L"ChannelID");
    return CMFaxChannelPrimaryCollection(CMZSqlMapper::Select(SessionOrThrow(), CMFaxChannelEntry::Definition(), QString(), {}, order));
}

CMFaxChannelEntry CMFaxAdminFacade::GetFaxChannelInfo(int channelId) const
{
    return SingleEntry<CMFaxChannelEntry>(SessionOrThrow(), "ChannelID", channelId, CMZSqlMapper::RecordGone(QStringLiteral("fax channel")).Message());
}

void CMFaxAdminFacade::UpdateFaxChannel(CMFaxChannelEntry& entry)
{
    SessionOrThrow();
    entry.Update(FALSE);
}

// Starts from the table's defaults and copies only the console's fields that are not null, so a
// ChannelID, Status or StatusString in the caller's entry is ignored. The key is read from `added`
// after Store, because the store assigns it while writing.
int CMFaxAdminFacade::AddFaxChannel(const CMFaxChannelEntry& entry)
{
    auto s = SessionOrThrow();
    auto data = std::make_shared<CMZCollectionData>(CMFaxChannelEntry::Definition(), s, CMZCollectionData::Primary);
    CMFaxChannelPrimaryCollection channels(data);
    CMFaxChannelEntry added;
    added.SetDefaultValues();
    for (int field : ConsoleChannelFields)
        if (!entry.IsFieldNull(field))
            added.SetValue(field, entry.GetValue(field));
    channels.Add(added);
    CMZSqlMapper::Store(s, *data);
    return added.get_ChannelID();
}

// Deletes the channel only if the console's fields still hold what the caller read. The row is
// read afresh, the caller's values are laid over those fields, and the result is set as the
// entry's read state before the removal is stored. For example, a Status gone from 0 to 2
// meanwhile does not matter, but a changed Name does.
void CMFaxAdminFacade::DeleteFaxChannel(int channelId, const QVariantList& asRead)
{
    auto s = SessionOrThrow();
    auto found = CMZSqlMapper::Select(s, CMFaxChannelEntry::Definition(), QStringLiteral("\"ChannelID\" = ?"), {channelId});
    CMFaxChannelPrimaryCollection channels(found);
    if (channels.get_Count() == 0)
        throw CMZSqlMapper::RecordGone(QStringLiteral("fax channel"));
    CMZEntry entry(found->items.front());
    QVariantList read = entry.Values();
    // The fields are used as indexes into both lists, so a list of another length is refused
    // before the loop.
    if (read.size() != asRead.size())
        throw CMZSqlMapper::NoRead(QStringLiteral("fax channel"));
    // The service changes a channel's status all the time: only the fields the console sets are
    // held to the list's read.
    for (int field : ConsoleChannelFields)
        read[field] = asRead[field];
    entry.ReadAs(read);
    channels.RemoveAt(0);
    CMZSqlMapper::Store(s, *found);
}

void CMFaxAdminFacade::ControlFaxChannel(int channelId, int action, const wchar_t* text)
{
    auto s = SessionOrThrow();
    s->RequireRole(CMRoleFaxSettings);
    CMTransactionScope scope(s);
    // Reading the channel first makes a missing one throw before any request is recorded.
    CMFaxChannelEntry channel = GetFaxChannelInfo(channelId);
    ZAdmin::RecordServerRequest(s, ZAdmin::CMServerRequestFaxChannel, channelId, action, TextOrNull(text));
    // A reset also clears the live state in the same transaction, so request and row change
    // together; other actions only record the request.
    if (action == CMFaxChannelControlReset) {
        channel.set_Status(0);
        channel.set_StatusString(L"");
        channel.Update(FALSE);
    }
    scope.Complete();
}

CMFaxServiceStateEntry CMFaxAdminFacade::GetServerInfo() const
{
    return SingleEntry<CMFaxServiceStateEntry>(SessionOrThrow(), "StateID", ServiceStateRowID,
                                               QStringLiteral("The fax service has not published its state."));
}

wchar_t* CMFaxAdminFacade::GetServerStatusStringPTR() const
{
    return GetServerInfo().get_StatusTextPTR();
}

// All values come from one read of the state row, so they belong together. Mind that sizeB comes
// before sizeA: both have the same type, and swapped arguments would compile.
int CMFaxAdminFacade::GetFaxFilesInfo(int& number, LONGLONG& sizeB, LONGLONG& sizeA, bool& available, LONGLONG& sizeC) const
{
    const CMFaxServiceStateEntry state = GetServerInfo();
    number = state.get_FilesNumber();
    sizeA = state.get_FilesSizeA();
    sizeB = state.get_FilesSizeB();
    sizeC = state.get_FilesSizeC();
    available = state.get_DriveAvailable() != FALSE;
    return state.get_DriveType();
}

// A job is listed when its Status shares at least one bit with the mask: mask 6 takes states 2 and
// 4 but not 1, and mask 0 takes none. The two unnamed parameters have no effect.
CMFaxJobPrimaryCollection CMFaxAdminFacade::GetFaxAdminJobQueueView(unsigned stateMask, int, bool) const
{
    CMOrderByList order;
    order.Add(L"JobID");
    return CMFaxJobPrimaryCollection(CMZSqlMapper::Select(SessionOrThrow(), CMFaxJobEntry::Definition(),
                                                          QStringLiteral("(\"Status\" & ?) <> 0"),
                                                          {static_cast<qlonglong>(stateMask)}, order));
}

CMFaxJobEntry CMFaxAdminFacade::GetFaxJobInfo(int jobId) const
{
    return SingleEntry<CMFaxJobEntry>(SessionOrThrow(), "JobID", jobId, CMZSqlMapper::RecordGone(QStringLiteral("fax document")).Message());
}

// Records the request for any action, and for a deletion also removes the row in the same
// transaction. `jobs` wraps `found`, so removing from the one is what Store writes from the other.
void CMFaxAdminFacade::ControlFaxJob(int jobId, int action, const wchar_t* text, const QVariantList& shown)
{
    auto s = SessionOrThrow();
    s->RequireRole(CMRoleFaxSettings);
    CMTransactionScope scope(s);
    auto found = CMZSqlMapper::Select(s, CMFaxJobEntry::Definition(), QStringLiteral("\"JobID\" = ?"), {jobId});
    CMFaxJobPrimaryCollection jobs(found);
    if (jobs.get_Count() == 0)
        throw CMZSqlMapper::RecordGone(QStringLiteral("fax document"));
    ZAdmin::RecordServerRequest(s, ZAdmin::CMServerRequestFaxJob, jobId, action, TextOrNull(text));
    if (action == CMFaxJobControlDelete) {
        // Without `shown` the job is deleted as just read; with it, ReadAs must come before
        // RemoveAt so that the store compares against the caller's values.
        if (!shown.isEmpty()) {
            CMFaxJobEntry job = jobs.get_Item(0);
            job.ReadAs(shown);
        }
        jobs.RemoveAt(0);
        CMZSqlMapper::Store(s, *found);
    }
    scope.Complete();
}

CMFaxFwdTableViewPrimaryCollection CMFaxAdminFacade::GetFaxFwdTableView() const
{
    // UserID and InternalNumberID settle the order among equal names, so the list does not shuffle
    // between reads.
    CMOrderByList order;
    order.Add(L"Name");
    order.Add(L"UserID");
    order.Add(L"InternalNumberID");
    return CMFaxFwdTableViewPrimaryCollection(
        CMZSqlMapper::Select(SessionOrThrow(), CMFaxFwdTableViewEntry::Definition(), QString(), {}, order));
}

// Defined here, beside the admin facade, to share SingleEntry and SettingsRowID.
void CMFaxClientFacade::GetServerTransmitReportingRestrictions(bool& keepFailed, bool& keepSent, bool& attachEntire) const
{
    const CMFaxServerConfigEntry settings = SingleEntry<CMFaxServerConfigEntry>(
        SessionOrThrow(), "FaxServerConfigID", SettingsRowID, QStringLiteral("The store holds no fax server settings."));
    // A null permission counts as allowed, so only a stored false forbids.
    const auto allowed = [&](int field) { return settings.IsFieldNull(field) || settings.GetValue(field).toBool(); };
    keepFailed = allowed(CMFaxServerConfigEntry::TxConfAllowKeepInErrorFaxesFolder);
    keepSent = allowed(CMFaxServerConfigEntry::TxConfAllowKeepInSentFaxesFolder);
    attachEntire = allowed(CMFaxServerConfigEntry::TxConfAllowAttachEntireFax);
}

} // namespace ZConfigStore::ZFaxServer
