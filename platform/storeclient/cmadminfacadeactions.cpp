// The admin facade's requests to the telephone server (forced log-offs, standby switch-over, the
// live hold-music volume) and the tests of settings the server will use (mail server, call-record
// database), with the mailbox look-up. What the server would do with a request is its business:
// the request is recorded here, with who asked and when, in one transaction.
#include "platform/storeclient/cmadminfacade.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmglobalconfigentry.h"
#include "platform/storeclient/cmphonecontrolleraddressrangeentry.h"
#include "platform/storeclient/cmserverrequestentry.h"
#include "platform/storeclient/cmcdrconnectiontest.h"
#include "platform/storeclient/cmglobalconfigitems.h"
#include "platform/storeclient/cmmailboxentry.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmserverrequestentry.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmsmtptestmail.h"
#include "platform/storeclient/cmtransactionscope.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include <QDateTime>
#include <QHash>

namespace ZConfigStore::ZAdmin {
namespace {

// Inclusive upper bound: 200 is accepted, while 201 is answered with -1 before anything is
// written.
constexpr int HoldMusicVolumeMax = 200;
// Shared by the reading and the requesting side, so both address the same section; the subsection
// separates published values (State) from what is asked for (Request).
const wchar_t* const StandbyItemSection = L"Standby";

// Built on the caller's session, so item writes go through the same session that the caller's
// transaction scope was opened on.
CMGlobalConfigItems ActionItems(const std::shared_ptr<CMSession>& s)
{
    return CMGlobalConfigItems(std::make_shared<CMZFacadeData>("CMGlobalConfigItems", s));
}

// A null that still carries the int type, for the request argument that does not apply: the value
// of a log-off, the target of a standby switch.
QVariant NullInt()
{
    return QVariant(QMetaType::fromType<int>());
}

} // namespace

int CMAdminFacade::ForceLogoffUser(int userId)
{
    auto s = SessionOrThrow();
    s->RequireRole(CMRoleForceLogoffUser);
    CMTransactionScope scope(s);
    QSqlQuery q = s->Exec(QStringLiteral("SELECT 1 FROM \"users\" WHERE \"UserID\" = ?"), {userId});
    const bool known = q.next();
    // Releases the look-up's cursor before the request is written through the same session.
    q.finish();
    if (known)
        RecordServerRequest(s, CMServerRequestLogoffUser, userId, NullInt());
    // Completed either way: an unknown user wrote nothing and must not spoil a caller's transaction.
    scope.Complete();
    return known ? 0 : 1;
}

// Unlike the user's log-off, the key is not looked up: every positive portId is recorded and
// answered with 0, whether or not a trunk has it.
int CMAdminFacade::ForceLogoffTrunk(int portId)
{
    auto s = SessionOrThrow();
    s->RequireRole(CMRoleActiveConnections);
    if (portId <= 0)
        return 1;
    CMTransactionScope scope(s);
    RecordServerRequest(s, CMServerRequestLogoffTrunk, portId, NullInt());
    scope.Complete();
    return 0;
}

int CMAdminFacade::SendTestEMail(const wchar_t* server, const wchar_t* sender, const wchar_t* user, const wchar_t* password,
                                 int port, bool ssl) const
{
    // Called only for its check; the session is not used, since the test mail is built from the
    // arguments alone.
    SessionOrThrow();
    CMSmtpTestMail::Settings settings;
    settings.server = FromWide(server);
    settings.sender = FromWide(sender);
    settings.user = FromWide(user);
    settings.password = FromWide(password);
    settings.port = port;
    settings.ssl = ssl;
    QString reason;
    const int code = CMSmtpTestMail::Send(settings, &reason);
    // The caller receives just the code, so the readable reason survives only in the trace.
    if (code != 0)
        CMZExternalTraceSource::GetSource(L"Admin", L"CMAdminFacade")
            .Trace(L"SendTestEMail", QStringLiteral("%1 (%2)").arg(reason).arg(code).toStdWString().c_str());
    return code;
}

int CMAdminFacade::AdjustHoldMusicVolume(int volume, bool keep)
{
    auto s = SessionOrThrow();
    s->RequireRole(CMRoleServerProperties);
    if (volume < 0 || volume > HoldMusicVolumeMax)
        return -1;
    CMTransactionScope scope(s);
    // The live item is written on every accepted call, the stored column only with keep: (150,
    // false) sets the item to 150 and leaves HoldmusicVolume as it was. Both writes share one
    // scope, so they take effect together or not at all.
    ActionItems(s).WriteGlobalConfigItem(L"HoldMusic", L"Live", L"Volume", volume);
    if (keep) {
        const auto& def = CMGlobalConfigEntry::Definition();
        // Must be read before the UPDATE: the change log entry is made by comparing this copy with
        // the row read again afterwards.
        const auto before = CMZChangeLog::ReadRows(s, def, QStringLiteral("\"GlobalConfigID\" = 1"), {});
        s->Exec(QStringLiteral("UPDATE \"global_config\" SET \"HoldmusicVolume\" = ? WHERE \"GlobalConfigID\" = 1"), {volume}).finish();
        CMZChangeLog::AppendChanged(*s, def, before, CMZChangeLog::ReadRows(s, def, QStringLiteral("\"GlobalConfigID\" = 1"), {}));
    }
    scope.Complete();
    return 0;
}

int CMAdminFacade::HasMailbox(const wchar_t* account, const wchar_t*, const wchar_t*, CMZMailBoxInfo& info) const
{
    auto s = SessionOrThrow();
    const QString name = FromWide(account);
    // Trimming serves only the blank test; the look-ups use the name as given, so surrounding
    // spaces count.
    if (name.trimmed().isEmpty())
        return 1;
    const CMZTableDef& def = CMMailboxEntry::Definition();
    // The exact match goes first so that accounts differing only in case stay reachable. With
    // "Anna" and "ANNA" stored, "Anna" finds its own row, whereas "anna" matches both in the
    // second query and is answered with 1, leaving info untouched.
    auto found = CMZSqlMapper::Select(s, def, QStringLiteral("\"Account\" = ?"), {name});
    if (found->items.empty())
        found = CMZSqlMapper::Select(s, def, QStringLiteral("LOWER(\"Account\") = LOWER(?)"), {name});
    // Two accounts that differ only in case: neither is taken for the other.
    if (found->items.size() != 1)
        return 1;
    const auto& mailbox = found->items.front();
    info.Set(mailbox->Value(CMMailboxEntry::DisplayName).toString(), mailbox->Value(CMMailboxEntry::MailboxID).toString());
    return 0;
}

wchar_t* CMAdminFacade::TestCDRDBConnectionPTR(const wchar_t* connection, int& result) const
{
    SessionOrThrow();
    QString text;
    result = CMCdrConnectionTest::Run(FromWide(connection), &text);
    return AllocString(text);
}

CMStandbyStates CMAdminFacade::GetIFBStates(int& result) const
{
    QSqlQuery q = SessionOrThrow()->Exec(
        QStringLiteral("SELECT \"Name\", \"Value\" FROM \"global_config_items\" WHERE \"Section\" = ? AND \"Subsection\" = ?"),
        {FromWide(StandbyItemSection), QStringLiteral("State")});
    QHash<QString, QString> items;
    while (q.next())
        items.insert(q.value(0).toString(), q.value(1).toString());
    q.finish();
    // An item that is missing, blank or not a whole number reads as 0 and so as false: "1" gives
    // true, "true" gives false.
    const auto flag = [&](const char* name) { return items.value(QString::fromLatin1(name)).trimmed().toInt() != 0; };
    // As with the state and type: a server that publishes nothing is active and alone.
    const QString active = items.value(QStringLiteral("Active")).trimmed();
    result = 0;
    // Only the active flag defaults to true, and only when its item is missing or blank; "0" still
    // gives false.
    return CMStandbyStates(flag("IsMss"), flag("ConnectedToPeer"), active.isEmpty() || active.toInt() != 0,
                           items.value(QStringLiteral("RemoteServer")));
}

void CMAdminFacade::SetIFBServerState(bool active, int& result)
{
    auto s = SessionOrThrow();
    s->RequireRole(CMRoleServerProperties);
    CMTransactionScope scope(s);
    CMGlobalConfigItems items = ActionItems(s);
    // A missing IsMss item counts as 0, hence as no standby pair. The scope is completed although
    // nothing was written, so that a surrounding transaction can go on.
    if (items.ReadGlobalConfigIntItem(StandbyItemSection, L"State", L"IsMss", 0) == 0) {
        scope.Complete();
        result = -1;
        return;
    }
    // The request has no target row; its value is 1 to make this server active and 0 for the
    // partner.
    const int request = RecordServerRequest(s, CMServerRequestStandbySwitch, NullInt(), active ? 1 : 0);
    items.WriteGlobalConfigItem(StandbyItemSection, L"Request", L"Active", active ? 1 : 0);
    // Ties the wanted state to the request just recorded, which is why that one is written first
    // and its ID kept.
    items.WriteGlobalConfigItem(StandbyItemSection, L"Request", L"RequestID", request);
    scope.Complete();
    // Set only after the scope has completed, so an exception on the way leaves the caller's
    // result unchanged.
    result = 0;
}

} // namespace ZConfigStore::ZAdmin
