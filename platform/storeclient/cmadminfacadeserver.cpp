// The admin facade's server-wide operations: firmware, phone controller, least-cost routing,
// active calls, and the checks of PINs, owners and accounts.
#include "platform/storeclient/cmadminfacade.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmglobalconfigentry.h"
#include "platform/storeclient/cmphonecontrolleraddressrangeentry.h"
#include "platform/storeclient/cmserverrequestentry.h"
#include "platform/storeclient/cmglobalconfigitems.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmtransactionscope.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include <pwd.h>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace ZConfigStore::ZAdmin {
namespace {

// The longest PIN asked for and how often a random one is drawn before giving up.
constexpr int MaxPinLength = 32;
// Each draw costs one query, so this also bounds the time GetUnusedPinPTR can take. When nearly
// all PINs of a length are in use, it may give up although a free one is left.
constexpr int PinAttempts = 200;

CMGlobalConfigItems Items(const std::shared_ptr<CMSession>& s)
{
    return CMGlobalConfigItems(std::make_shared<CMZFacadeData>("CMGlobalConfigItems", s));
}

// An invalid time is bound as a null that still carries the 64-bit integer type, so the StartTime
// column is set to null and not to some number.
QVariant StartValue(const CMZDateTime& start)
{
    return start.IsValid() ? QVariant(static_cast<qlonglong>(start.ToStoreValue())) : QVariant(QMetaType::fromType<qlonglong>());
}

} // namespace

// Any stored value but 0 means yes. The answer is the return value alone; result is 0 either way.
bool CMAdminFacade::FirmwareUpdateAvaiable(int& result) const
{
    const int available = Items(SessionOrThrow()).ReadGlobalConfigIntItem(L"Firmware", L"Update", L"Available", 0);
    result = 0;
    return available != 0;
}

// An ID of 0 or less reads all controllers, each with its address ranges.
CMPhoneControllerPrimaryCollection CMAdminFacade::GetPhoneControllerConfiguration(int controllerId) const
{
    auto s = SessionOrThrow();
    auto primary = controllerId > 0
                       ? CMZSqlMapper::Select(s, CMPhoneControllerEntry::Definition(), QStringLiteral("\"PhoneControllerID\" = ?"),
                                              {controllerId})
                       : CMZSqlMapper::Select(s, CMPhoneControllerEntry::Definition(), QString(), {});
    // The ranges of every controller in one query.
    CMZSqlMapper::LoadChildren(s, *primary, CMPhoneControllerEntry::AddressRanges);
    return CMPhoneControllerPrimaryCollection(primary);
}

// Reports the controller with the lowest ID. A return of 0 is ambiguous by itself: result is -1
// when there is no controller and 0 when the state really is 0.
int CMAdminFacade::GetPhoneControllerState(int& result) const
{
    QSqlQuery q = SessionOrThrow()->Exec(QStringLiteral("SELECT \"State\" FROM \"phone_controllers\" ORDER BY \"PhoneControllerID\""));
    if (!q.next()) {
        result = -1;
        return 0;
    }
    result = 0;
    return q.value(0).toInt();
}

// Adds a controller and returns its new key. The row and its change-log entry share one
// transaction, so neither is kept without the other; the role is checked before it opens.
int CMAdminFacade::AddPhoneControllerConfiguration(int period, int rescanInterval, const CMZDateTime& start)
{
    auto s = SessionOrThrow();
    s->RequireRole(CMRoleServerProperties);
    CMTransactionScope scope(s);
    QSqlQuery q = s->Exec(QStringLiteral("INSERT INTO \"phone_controllers\" (\"Period\", \"RescanInterval\", \"StartTime\") VALUES (?, ?, ?) "
                                         "RETURNING \"PhoneControllerID\""),
                          {period, rescanInterval, StartValue(start)});
    const int id = q.next() ? q.value(0).toInt() : 0;
    // Ends the INSERT before the statements that follow: SQLite refuses to commit while a writing
    // statement is still open.
    q.finish();
    // The log entry is made from the row as read back, so it shows what the store holds, the new
    // key included.
    CMZChangeLog::AppendAdded(*s, CMPhoneControllerEntry::Definition(),
                              CMZChangeLog::ReadRows(s, CMPhoneControllerEntry::Definition(), QStringLiteral("\"PhoneControllerID\" = ?"), {id}));
    scope.Complete();
    return id;
}

CMZClLCRRateList CMAdminFacade::GetLCRRates(int& result) const
{
    QSqlQuery q = SessionOrThrow()->Exec(QStringLiteral(
        "SELECT \"RateID\", \"Name\", \"ProviderName\", \"DialCode\", \"Enabled\", \"RegistrationRequired\", \"Mobile\", \"Fax\", "
        "\"ForeignCountries\" FROM \"lcr_rates\" ORDER BY \"RateID\""));
    CMZClLCRRateList rates;
    // The values are fetched by position, so this block and the column list of the SELECT must be
    // changed together. The flags are stored as numbers, and anything but 0 counts as true.
    while (q.next()) {
        CMZClLCRRate rate;
        rate.id = q.value(0).toUInt();
        rate.name = q.value(1).toString();
        rate.providerName = q.value(2).toString();
        rate.dialCode = q.value(3).toString();
        rate.enabled = q.value(4).toInt() != 0;
        rate.registrationRequired = q.value(5).toInt() != 0;
        rate.mobile = q.value(6).toInt() != 0;
        rate.fax = q.value(7).toInt() != 0;
        rate.foreignCountries = q.value(8).toInt() != 0;
        rates.Add(rate);
    }
    result = 0;
    return rates;
}

// Sets result to 0 when the rate exists and to -1 when no row has that ID.
void CMAdminFacade::EnableLCRRate(unsigned rateId, bool enable, int& result)
{
    auto s = SessionOrThrow();
    s->RequireRole(CMRoleServerProperties);
    CMTransactionScope scope(s);
    const int n = s->Exec(QStringLiteral("UPDATE \"lcr_rates\" SET \"Enabled\" = ? WHERE \"RateID\" = ?"),
                          {enable ? 1 : 0, static_cast<qlonglong>(rateId)})
                      .numRowsAffected();
    // Only a rate that was found is logged. The entry is written inside the transaction, so it is
    // kept or dropped together with the change.
    if (n > 0)
        CMZChangeLog::Append(*s, CMChangeTrunksRouting, QStringLiteral("Rate: %1").arg(rateId),
                             CMZChangeLog::Line(QStringLiteral("Enabled"), enable ? QStringLiteral("no") : QStringLiteral("yes")),
                             CMZChangeLog::Line(QStringLiteral("Enabled"), enable ? QStringLiteral("yes") : QStringLiteral("no")));
    // Completed even when no rate matched, as there is nothing to undo; the caller learns of it
    // from result.
    scope.Complete();
    result = n > 0 ? 0 : -1;
}

// The version is kept as text in ISO form, year-month-day, and blanks around it are ignored. A
// missing or unreadable one gives result -1 and a default date.
CMZDateTime CMAdminFacade::GetLCRDataVersion(int& result) const
{
    wchar_t* text = Items(SessionOrThrow()).ReadGlobalConfigStringItemPTR(L"LCR", L"Data", L"Version");
    const QDate date = QDate::fromString(FromWide(text).trimmed(), Qt::ISODate);
    // Released before the validity test, so both ways out give the text back.
    ReleaseString(text);
    if (!date.isValid()) {
        result = -1;
        return CMZDateTime();
    }
    result = 0;
    return CMZDateTime(date.year(), date.month(), date.day());
}

CMActiveCallPrimaryCollection CMAdminFacade::GetActiveCallsView() const
{
    return CMActiveCallPrimaryCollection(CMZSqlMapper::Select(SessionOrThrow(), CMActiveCallEntry::Definition(), QString(), {}));
}

// The call's row is read before it is deleted, because the log entry needs its values afterwards.
// Read, delete and log share one transaction. An unknown call, perhaps one that has just ended,
// sets result to 1 and logs nothing.
void CMAdminFacade::CancelCall(int callId, int& result)
{
    auto s = SessionOrThrow();
    s->RequireRole(CMRoleCancelCall);
    CMTransactionScope scope(s);
    // The telephone server ends the call and removes it from the list.
    const auto gone = CMZChangeLog::ReadRows(s, CMActiveCallEntry::Definition(), QStringLiteral("\"CallID\" = ?"), {callId});
    const int n = s->Exec(QStringLiteral("DELETE FROM \"active_calls\" WHERE \"CallID\" = ?"), {callId}).numRowsAffected();
    if (n > 0)
        CMZChangeLog::AppendRemoved(*s, CMActiveCallEntry::Definition(), gone);
    scope.Complete();
    result = n > 0 ? 0 : 1;
}

// The argument is ignored: field -1 is none of those the filter accepts, so all users are read.
ZUsers::CMUserAdminView1PrimaryCollection CMAdminFacade::GetUserAdminView1(int) const
{
    return GetUserAdminView1Where(-1, 0);
}

ZUsers::CMUserAdminView1PrimaryCollection CMAdminFacade::GetUserAdminView1Where(int field, int id, const std::vector<int>& columns) const
{
    using E = ZUsers::CMUserAdminView1Entry;
    const CMZTableDef& def = E::Definition();
    // A field other than these four is no error: the filter is dropped, id is ignored and the
    // whole view is read. GetRoutingTableRestrictedTo, by contrast, throws in that case.
    if (field != E::UserID && field != E::LocationID && field != E::ProfileID && field != E::FeatureProfileID)
        return ZUsers::CMUserAdminView1PrimaryCollection(CMZSqlMapper::Select(SessionOrThrow(), def, QString(), {}, CMOrderByList(), columns));
    return ZUsers::CMUserAdminView1PrimaryCollection(CMZSqlMapper::Select(
        SessionOrThrow(), def, CMZSqlMapper::Quote(def.fields[static_cast<size_t>(field)].name) + QStringLiteral(" = ?"), {id},
        CMOrderByList(), columns));
}

ZUsers::CMUserAdminView1PrimaryCollection CMAdminFacade::GetUserAdminView1Of(const std::vector<int>& userIds) const
{
    using E = ZUsers::CMUserAdminView1Entry;
    // Each ID takes a bound parameter of its own, and a statement can hold only a limited number
    // of them. A longer list has to be split by the caller.
    if (userIds.size() > MaxUsersPerRead)
        throw CMException(QStringLiteral("ArgumentException"), QStringLiteral("At most %1 users are read at once.").arg(MaxUsersPerRead));
    QVariantList binds;
    binds.reserve(static_cast<qsizetype>(userIds.size()));
    for (int id : userIds)
        binds << id;
    // "UserID" IN (?, ?, ...): one mark per ID, every value bound; an empty list matches nothing.
    const QString marks = userIds.empty() ? QStringLiteral("NULL") : QStringLiteral("?, ").repeated(static_cast<qsizetype>(userIds.size() - 1)) + QStringLiteral("?");
    return ZUsers::CMUserAdminView1PrimaryCollection(CMZSqlMapper::Select(
        SessionOrThrow(), E::Definition(), CMZSqlMapper::Quote(E::Definition().fields[E::UserID].name) + QStringLiteral(" IN (%1)").arg(marks), binds));
}

namespace {

// Whether a user has the PIN (kept only as a keyed hash). A shared store answers through
// quadrel_pin_hash_taken, only to the users' change right: the hashes are not for other readers.
bool PinTaken(CMSession& s, const QString& pin)
{
    const QString hash = s.PinHash(pin);
    QSqlQuery q = s.Dialect() == CMStoreSchema::PostgreSQL
        ? s.Exec(QStringLiteral("SELECT 1 WHERE quadrel_pin_hash_taken(?)"), {hash})
        : s.Exec(QStringLiteral("SELECT 1 FROM \"users\" WHERE \"PINHash\" = ?"), {hash});
    // Both queries return a row only when the hash is in use, so the presence of a row is the
    // whole answer.
    return q.next();
}

} // namespace

// Draws random PINs until one is not in use. Returns an empty text for a length of 0 or above
// MaxPinLength, and also when the attempts run out, so the caller must test for it. The PIN is not
// reserved: it counts as taken only once a user has it.
wchar_t* CMAdminFacade::GetUnusedPinPTR(BYTE length) const
{
    auto s = SessionOrThrow();
    if (length == 0 || length > MaxPinLength)
        return AllocString(QString());
    auto* random = QRandomGenerator::system();
    for (int attempt = 0; attempt < PinAttempts; ++attempt) {
        QString pin;
        pin.reserve(length);
        // Built as text, digit by digit, so leading zeros survive: a length of 4 can give 0042.
        for (int i = 0; i < length; ++i)
            pin += QChar(u'0' + static_cast<char16_t>(random->bounded(10)));
        if (!PinTaken(*s, pin))
            return AllocString(pin);
    }
    return AllocString(QString());
}

bool CMAdminFacade::IsPinUnused(const wchar_t* pin) const
{
    return !PinTaken(*SessionOrThrow(), FromWide(pin));
}

// Returns 0 when no user has this owner, and the lowest UserID when several do. The list parameter
// is not filled.
int CMAdminFacade::GetUserIDByADOwner(const wchar_t* sid, CMZStringList&) const
{
    const QString text = FromWide(sid);
    // An empty SID names nobody; without this test it would match users whose stored SID is an
    // empty text.
    if (text.isEmpty())
        return 0;
    QSqlQuery q = SessionOrThrow()->Exec(QStringLiteral("SELECT \"UserID\" FROM \"users\" WHERE \"ADOwnerSID\" = ? ORDER BY \"UserID\""),
                                         {text});
    return q.next() ? q.value(0).toInt() : 0;
}

CMZStringList CMAdminFacade::AccountName2SID(const CMZStringList& accountNames) const
{
    // Called only for its check: the lookup below uses the computer's accounts and not the store,
    // but still requires a session.
    SessionOrThrow();
    CMZStringList sids;
    // Each name yields exactly one entry, in order, and an unknown or blank name yields an empty
    // one, so the caller can match names and SIDs by position.
    for (const QString& name : accountNames.Items()) {
        // DOMAIN\user names the local account user.
        const QString account = name.section(u'\\', -1).trimmed();
        // getpwnam returns storage that its next call may overwrite, so the user ID is taken out
        // at once and the pointer is not kept.
        const passwd* pw = account.isEmpty() ? nullptr : ::getpwnam(account.toLocal8Bit().constData());
        // S-1-22-1 is the prefix Samba uses for Unix users: user ID 1000 becomes S-1-22-1-1000.
        sids.Add(pw ? QStringLiteral("S-1-22-1-%1").arg(pw->pw_uid) : QString());
    }
    return sids;
}

// Returns 0 when call records could be written at the path, -1 when not, and CDRPathNotCheckable
// when the store is not SQLite.
int CMAdminFacade::CheckCDRFilePath(const wchar_t* path) const
{
    // Only an SQLite store is a file of this computer, so only its server's disk is ours to look at.
    if (SessionOrThrow()->Dialect() != CMStoreSchema::SQLite)
        return CDRPathNotCheckable;
    // The path names the file; a folder alone is accepted too.
    const QFileInfo target(FromWide(path));
    // For /data/calls.csv the folder /data is examined, so the file need not exist yet; for /data
    // itself, if it is a folder, that folder is used.
    const QFileInfo folder = target.isDir() ? target : QFileInfo(target.absolutePath());
    // A relative path gives -1 even if its folder is writable, since it would depend on the
    // working directory of the running process.
    return target.isAbsolute() && folder.isDir() && folder.isWritable() ? 0 : -1;
}

} // namespace ZConfigStore::ZAdmin
