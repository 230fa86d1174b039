/*
 * Answers the console's administrative questions and carries out its server-wide changes. Each
 * public method starts from SessionOrThrow, and reads go through the SQL mapper or a direct query.
 * The methods that change data check a role, work inside a transaction scope and write to the
 * change log in that same scope; Complete is reached only when nothing before it has thrown.
 * Deletions share DeleteRowAsRead, which removes a row only as the caller last read it. Many
 * smaller facts, such as versions and standby state, are plain text in global_config_items and are
 * fetched by ItemText.
 */
#include "platform/storeclient/cmadminfacade.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmglobalconfigentry.h"
#include "platform/storeclient/cmphonecontrolleraddressrangeentry.h"
#include "platform/storeclient/cmserverrequestentry.h"
#include "platform/storeclient/cmprofilerules.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "platform/storeclient/cmztablecatalog.h"
#include "platform/storeclient/cmtransactionscope.h"
#include "platform/storeclient/cmzbaseexception.h"
#include <pwd.h>
#include <QFileInfo>
#include <QStorageInfo>
#include <QSysInfo>
#include <QVersionNumber>

namespace ZConfigStore::ZAdmin {
namespace {

// What this library is; a store may ask for a newer client.
const QString ClientVersion = QStringLiteral("7.0.0.4");
constexpr int StoreAccountPrefixLength = 8; // "quadrel:"

// Looks up one setting by its three-part key. A missing row and an empty value both come back as
// an empty string, so callers treat the two alike.
QString ItemText(const std::shared_ptr<CMSession>& s, const char* section, const char* subsection, const char* name)
{
    QSqlQuery q = s->Exec(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Section\" = ? AND \"Subsection\" = ? AND \"Name\" = ?"),
                          {QString::fromLatin1(section), QString::fromLatin1(subsection), QString::fromLatin1(name)});
    return q.next() ? q.value(0).toString() : QString();
}

// The SID of a local Linux account, as S-1-22-1-uid; empty for store accounts and unknown names.
QString SidOf(const QString& account)
{
    if (account.startsWith(QLatin1String("quadrel:"), Qt::CaseInsensitive))
        return {};
    // getpwnam returns storage that a later call may overwrite, so the uid is taken at once. Uid
    // 1000 gives "S-1-22-1-1000".
    const passwd* pw = ::getpwnam(account.toLocal8Bit().constData());
    return pw ? QStringLiteral("S-1-22-1-%1").arg(pw->pw_uid) : QString();
}

} // namespace

BOOL CMAdminFacade::HasRole(int role) const
{
    return SessionOrThrow()->HasRole(role) ? TRUE : FALSE;
}

// Any key state other than Matching answers FALSE.
BOOL CMAdminFacade::HasStoreKey() const
{
    return SessionOrThrow()->StoreKeyState() == CMSession::KeyState::Matching ? TRUE : FALSE;
}

void CMAdminFacade::CheckClientVersion() const
{
    const QString wanted = ItemText(SessionOrThrow(), "Server", "Version", "MinimumClientVersion");
    if (!wanted.isEmpty() && QVersionNumber::fromString(wanted) > QVersionNumber::fromString(ClientVersion))
        throw CMZBaseException(QStringLiteral("This server needs console version %1 or newer; this console is version %2.")
                                   .arg(wanted, ClientVersion));
}

int CMAdminFacade::GetCurrentUserID() const
{
    return SessionOrThrow()->AdminUserID();
}

// Version and language have fallbacks when the store holds none; the update address may stay
// empty. The result is 0 whenever the method returns, since a missing session throws instead.
CMProductInfo CMAdminFacade::GetProductInfo(int& result) const
{
    auto s = SessionOrThrow();
    QString version = ItemText(s, "Server", "Product", "Version");
    QString language = ItemText(s, "Server", "Product", "Language");
    const QString updateUrl = ItemText(s, "Server", "Product", "UpdateInfoURL");
    if (version.isEmpty())
        version = ClientVersion;
    if (language.isEmpty())
        language = QStringLiteral("1033");
    result = 0;
    return CMProductInfo(version, language, updateUrl);
}

// Prefers the text stored for the server; without one it describes the machine this code runs on.
// The string comes from AllocString, so the caller has to release it.
wchar_t* CMAdminFacade::GetOSVersionPTR() const
{
    const QString stored = ItemText(SessionOrThrow(), "Server", "Product", "OSVersion");
    return AllocString(stored.isEmpty() ? QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + u' ' +
                                              QSysInfo::kernelVersion() + u')'
                                        : stored);
}

// Fills six figures in units of 1024 bytes: 0 the whole database, 1 its limit or -1 for none, 2
// the used part without free pages or indexes counted apart, 3 free pages, 4 indexes, 5 free disk
// space. What a store type does not report stays 0: indexes for SQLite, free pages and disk space
// for PostgreSQL. FALSE means that the size query gave no row.
BOOL CMAdminFacade::GetDatabaseUsageInformations(LONGLONG values[6]) const
{
    auto s = SessionOrThrow();
    for (int i = 0; i < 6; ++i)
        values[i] = 0;
    values[1] = -1;
    if (s->Dialect() == CMStoreSchema::SQLite) {
        auto pragma = [&](const char* name) {
            QSqlQuery q = s->Exec(QStringLiteral("PRAGMA %1").arg(QLatin1String(name)));
            return q.next() ? q.value(0).toLongLong() : 0;
        };
        const qlonglong pageSize = pragma("page_size"), pages = pragma("page_count"), free = pragma("freelist_count");
        // SQLite's own ceiling of pages is no limit an administrator set.
        const qlonglong maxPages = pragma("max_page_count");
        constexpr qlonglong kNoPageLimit = 1073741823;
        // Multiplied before dividing, or page sizes under 1024 would become 0. With 4096-byte
        // pages, 1000 in all and 100 free, the figures are 4000 in total, 3600 used and 400 free.
        values[0] = pages * pageSize / 1024;
        if (maxPages > 0 && maxPages < kNoPageLimit)
            values[1] = maxPages * pageSize / 1024;
        values[2] = (pages - free) * pageSize / 1024;
        values[3] = free * pageSize / 1024;
        // Free space on the volume that holds the database file, found through the file's
        // directory.
        values[5] = QStorageInfo(QFileInfo(s->Db().databaseName()).absolutePath()).bytesAvailable() / 1024;
    } else {
        // Index sizes are summed over the ordinary tables of the current schema. COALESCE is there
        // because SUM over no tables is NULL.
        QSqlQuery q = s->Exec(QStringLiteral("SELECT pg_database_size(current_database()), "
                                             "COALESCE((SELECT SUM(pg_indexes_size(c.oid)) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                             "WHERE n.nspname = current_schema() AND c.relkind = 'r'), 0)"));
        if (!q.next())
            return FALSE;
        values[0] = q.value(0).toLongLong() / 1024;
        values[4] = q.value(1).toLongLong() / 1024;
        // What is left after the indexes: 10240 in total with 3072 of indexes gives 7168.
        values[2] = values[0] - values[4];
    }
    return TRUE;
}

CMAdminUserPrimaryCollection CMAdminFacade::GetAdminUsersView() const
{
    return CMAdminUserPrimaryCollection(CMZSqlMapper::Select(SessionOrThrow(), CMAdminUserEntry::Definition(), QString(), {}));
}

// Returns the new administrator's id, or -1 for a blank name or one that is only the prefix
// "quadrel:". These are turned away before the role check and before anything is written. A
// profile id of 0 or less means no profile and is stored as NULL.
int CMAdminFacade::AddAdminUser(const wchar_t* accountName, int adminProfileId)
{
    auto s = SessionOrThrow();
    const QString account = FromWide(accountName).trimmed();
    if (account.isEmpty() || (account.size() == StoreAccountPrefixLength && account.startsWith(QLatin1String("quadrel:"))))
        return -1;
    s->RequireRole(CMRoleAdminProfiles);
    CMTransactionScope scope(s);
    // Checked before the insert, so a refused profile leaves by exception with no row written.
    if (adminProfileId > 0)
        CMProfileRules::RequireProfileWithinRights(*s, adminProfileId);
    // The account's SID makes the users of that Windows account its own: only with the users' change right.
    const QString sid = s->HasRole(CMRoleUsersChange) ? SidOf(account) : QString();
    QSqlQuery q = s->Exec(QStringLiteral("INSERT INTO \"admin_users\" (\"AdminProfileID\", \"WindowsIdentitiy\", \"SID\") VALUES (?, ?, ?) "
                                         "RETURNING \"AdminUserID\""),
                          {adminProfileId > 0 ? QVariant(adminProfileId) : QVariant(QMetaType::fromType<int>()), account,
                           sid.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(sid)});
    const int id = q.next() ? q.value(0).toInt() : -1;
    // Ends the statement, whose single row has been read, before further ones run on the same
    // connection.
    q.finish();
    // The row is read back by its id, so the log shows what the store now holds and not what was
    // passed in.
    CMZChangeLog::AppendAdded(*s, CMAdminUserEntry::Definition(),
                              CMZChangeLog::ReadRows(s, CMAdminUserEntry::Definition(), QStringLiteral("\"AdminUserID\" = ?"), {id}));
    scope.Complete();
    return id;
}

namespace {

// Removes the row of the table by its key only as `asRead` holds it, in the caller's transaction;
// `unheld`: fields another writer changes all the time, not held to the read. False when the row
// is not stored or `keep` says it stays. `locked`: the row is held under its lock before it is
// compared (a row an owner's function removes by its key alone, which states nothing).
bool DeleteRowAsRead(const std::shared_ptr<CMSession>& s, const CMZTableDef& def, int key, const QVariantList& asRead,
                     const QString& kind, const std::vector<int>& unheld = {},
                     const std::function<bool(const CMZEntry&)>& keep = nullptr, bool locked = false)
{
    s->RequireRole(def.writeRole);
    // The caller must hand over one value for each field. An empty or short list is refused, as
    // there would be nothing to compare with and the indexing below would run past its end.
    if (asRead.size() != static_cast<qsizetype>(def.fields.size()))
        throw CMZSqlMapper::NoRead(kind);
    // Only the first key column is used, so this works for tables with a single-column key.
    auto found = CMZSqlMapper::Select(s, def, CMZSqlMapper::Quote(def.fields[static_cast<size_t>(def.primaryKey[0])].name) + QStringLiteral(" = ?"),
                                      {key});
    if (found->items.empty())
        return false;
    // The entry wraps the same row data that `found` holds, so what ReadAs sets on it is what
    // Store works with below.
    CMZEntry entry(found->items.front());
    if (keep && keep(entry))
        return false;
    QVariantList read = asRead;
    // Fields not held to the read take their present value, so they cannot differ in the
    // comparison.
    const QVariantList now = entry.Values();
    for (int f : unheld)
        read[f] = now[f];
    entry.ReadAs(read);
    // A row that vanished between the select and the lock is reported like one that was never
    // there; any other error goes on to the caller.
    if (locked) {
        try {
            entry.HoldListsForRemoval();
        } catch (const CMUserDbException& gone) {
            if (gone.get_ErrorCode() == CMErrNotFound)
                return false;
            throw;
        }
    }
    // The wrapper shares the collection with `found`: the row is taken out there, and Store then
    // carries the removal to the database.
    CMZCollection(found).RemoveAt(0);
    CMZSqlMapper::Store(s, *found);
    return true;
}

} // namespace

// Gives 0 when the row was removed and -1 when it was not stored. A row changed since it was read
// is neither: that leaves as an exception, before Complete.
int CMAdminFacade::DeleteAdminUser(int adminUserId, const QVariantList& asRead)
{
    auto s = SessionOrThrow();
    CMTransactionScope scope(s);
    const bool deleted = DeleteRowAsRead(s, CMAdminUserEntry::Definition(), adminUserId, asRead, QStringLiteral("administrator"), {}, nullptr, true);
    scope.Complete();
    return deleted ? 0 : -1;
}

std::vector<CMZInUse::Cleared> CMAdminFacade::GetClearedByDeletion(const char* table, const QVariantList& keys) const
{
    const CMZTableDef* def = CMZTableCatalog::Definition(QLatin1String(table));
    // An unknown table name throws, so that it is not mistaken for a deletion that clears nothing.
    if (!def)
        throw CMException(QStringLiteral("ArgumentException"), QStringLiteral("The store has no table %1.").arg(QLatin1String(table)));
    return CMZInUse::ClearedBy(SessionOrThrow(), *def, keys);
}

CMAdminProfilePrimaryCollection CMAdminFacade::GetAdminProfilesView() const
{
    return CMAdminProfilePrimaryCollection(CMZSqlMapper::Select(SessionOrThrow(), CMAdminProfileEntry::Definition(), QString(), {}));
}

CMConnectedSitePrimaryCollection CMAdminFacade::GetConnectedSites() const
{
    return CMConnectedSitePrimaryCollection(CMZSqlMapper::Select(SessionOrThrow(), CMConnectedSiteEntry::Definition(), QString(), {}));
}

// Collects the ids of loosely linked sites in ascending order, leaving out the local site.
CMZIntList CMAdminFacade::GetLooseConnectedSiteIDs() const
{
    CMZIntList ids;
    QSqlQuery q = SessionOrThrow()->Exec(QStringLiteral("SELECT \"ConnectedQuadrelID\" FROM \"connected_sites\" WHERE \"LinkType\" = ? "
                                                        "AND \"IsLocalSite\" = 0 ORDER BY \"ConnectedQuadrelID\""),
                                         {static_cast<int>(CMSiteConnectionLoose)});
    while (q.next())
        ids.Add(q.value(0).toInt());
    return ids;
}

// The answer -1 covers both a site that is not stored and the local site, which the lambda keeps.
// LastConfirmation is not held to the read, so a confirmation that came in meanwhile does not
// block the deletion.
int CMAdminFacade::DeleteConnectedSite(int siteId, const QVariantList& asRead)
{
    auto s = SessionOrThrow();
    CMTransactionScope scope(s);
    // The local site is part of this server and stays. The site's rows elsewhere go with it, each
    // with a change-log entry of its own.
    const bool deleted = DeleteRowAsRead(s, CMConnectedSiteEntry::Definition(), siteId, asRead, QStringLiteral("site"),
                                         {CMConnectedSiteEntry::LastConfirmation},
                                         [](const CMZEntry& site) { return CMConnectedSiteEntry(site.Data()).get_IsLocalSite() != FALSE; });
    scope.Complete();
    return deleted ? 0 : -1;
}

// Only records a request: the current time in milliseconds is stored under a name that tells a
// full synchronisation from one of changes. Asking again overwrites the earlier time, and the two
// kinds do not touch each other's item. ON CONFLICT needs a unique key over Section, Subsection
// and Name.
void CMAdminFacade::StartFullSync(BOOL full)
{
    auto s = SessionOrThrow();
    s->RequireRole(CMRoleServerProperties);
    CMTransactionScope scope(s);
    s->Exec(QStringLiteral("INSERT INTO \"global_config_items\" (\"Section\", \"Subsection\", \"Name\", \"Value\") VALUES ('Sites', 'Sync', ?, ?) "
                           "ON CONFLICT (\"Section\", \"Subsection\", \"Name\") DO UPDATE SET \"Value\" = excluded.\"Value\""),
            {full ? QStringLiteral("FullSyncRequested") : QStringLiteral("SyncRequested"),
             QString::number(QDateTime::currentMSecsSinceEpoch())});
    CMZChangeLog::Append(*s, CMChangeServerSettings, QStringLiteral("Sites: synchronisation"), QString(),
                         CMZChangeLog::Line(QStringLiteral("Requested"), full ? QStringLiteral("full") : QStringLiteral("changes")));
    scope.Complete();
}

void CMAdminFacade::CallsLoginsEnabled(bool& calls, bool& logins, int& result) const
{
    QSqlQuery q = SessionOrThrow()->Exec(QStringLiteral("SELECT \"CallsEnabled\", \"LoginsEnabled\" FROM \"global_config\" WHERE \"GlobalConfigID\" = 1"));
    // Without the configuration row both switches are left as the caller passed them, so the
    // result must be looked at first.
    if (!q.next()) {
        result = -1;
        return;
    }
    calls = q.value(0).toInt() != 0;
    logins = q.value(1).toInt() != 0;
    result = 0;
}

// Sets either switch or both; one without a value is left alone. The row is read inside the
// transaction and serves twice, for the comparison with what the caller saw and as the "before"
// side of the change log.
void CMAdminFacade::EnableCallsLogins(std::optional<bool> calls, std::optional<bool> logins, int& result, const QVariantList& asRead)
{
    auto s = SessionOrThrow();
    s->RequireRole(CMRoleCallsLogins);
    CMTransactionScope scope(s);
    const auto& def = CMGlobalConfigEntry::Definition();
    const auto before = CMZChangeLog::ReadRows(s, def, QStringLiteral("\"GlobalConfigID\" = 1"), {});
    QStringList columns;
    QVariantList values;
    for (const auto& [field, on] : {std::pair{int(CMGlobalConfigEntry::CallsEnabled), calls},
                                    std::pair{int(CMGlobalConfigEntry::LoginsEnabled), logins}}) {
        if (!on)
            continue;
        // Columns and values grow together, which keeps the placeholders and the bound values in
        // step.
        columns << QStringLiteral("\"%1\" = ?").arg(QLatin1String(def.fields[static_cast<size_t>(field)].name));
        values << (*on ? 1 : 0);
        // The comparison needs a stored row and a complete read; without them the switch is
        // written unchecked.
        if (before.empty() || asRead.size() != static_cast<qsizetype>(def.fields.size()))
            continue;
        const QVariantList& row = before.front();
        const CMZFieldType type = def.fields[static_cast<size_t>(field)].type;
        // All sides are brought to the field's own type first, so a stored 1 equals a read true.
        // Example: the caller read on and wants on, but the store now says off. That matches
        // neither value, so the write is refused.
        const CMZValue stored = CMZValue::FromColumn(type, row[field]);
        // Unchanged since read, or changed to what this write puts there: nothing is undone.
        if (stored == CMZValue::FromVariant(type, asRead[field]) || stored == CMZValue::FromVariant(type, *on ? 1 : 0))
            continue;
        throw CMZSqlMapper::ChangedSinceRead(s, CMZChangeLog::KindOfTable(def.table),
                                             CMZChangeLog::ItemName(def, [&](int f) { return row[f]; }),
                                             QLatin1String(def.fields[static_cast<size_t>(field)].name));
    }
    // Neither switch was given: nothing is written or logged, and the result only tells whether
    // the row exists.
    if (columns.isEmpty()) {
        result = before.empty() ? -1 : 0;
        return;
    }
    const int n = s->Exec(QStringLiteral("UPDATE \"global_config\" SET %1 WHERE \"GlobalConfigID\" = 1").arg(columns.join(QStringLiteral(", "))),
                          values)
                      .numRowsAffected();
    // Reads the row once more, so the log entry is made from the stored values on both sides of
    // the update.
    CMZChangeLog::AppendChanged(*s, def, before, CMZChangeLog::ReadRows(s, def, QStringLiteral("\"GlobalConfigID\" = 1"), {}));
    scope.Complete();
    result = n > 0 ? 0 : -1;
}

CMStandbyServerType CMAdminFacade::GetIFBServerStateAndType(bool& state1, bool& state2, int& result) const
{
    // The telephone server keeps its standby state among the items; a server without a standby
    // partner is active and alone.
    auto s = SessionOrThrow();
    const QString active = ItemText(s, "Standby", "State", "Active");
    const QString peer = ItemText(s, "Standby", "State", "ConnectedToPeer");
    const QString type = ItemText(s, "Standby", "State", "ServerType");
    // A missing item counts as active, while a stored "0" does not. For the partner below it is
    // the other way round: a missing item reads as 0, thus not connected.
    state1 = active.isEmpty() || active.toInt() != 0;
    state2 = peer.toInt() != 0;
    result = 0;
    const int t = type.toInt();
    // Only the two known roles are passed on. Missing text, text that is no number and any other
    // number end as CMStandbyServerNone.
    return t == CMStandbyServerMaster || t == CMStandbyServerStandby ? static_cast<CMStandbyServerType>(t) : CMStandbyServerNone;
}

CMRecordingCodecList CMAdminFacade::GetRecordingCodecs() const
{
    // Called only so that a missing session throws here as in the other methods; the list itself
    // is fixed and needs no query.
    SessionOrThrow();
    // What the server's recorder can write.
    CMRecordingCodecList codecs;
    codecs.Add(CMRecordingCodec(QStringLiteral("1"), QStringLiteral("PCM 16 bit, 8 kHz")));
    codecs.Add(CMRecordingCodec(QStringLiteral("2"), QStringLiteral("G.711 A-law")));
    codecs.Add(CMRecordingCodec(QStringLiteral("3"), QStringLiteral("G.711 u-law")));
    codecs.Add(CMRecordingCodec(QStringLiteral("4"), QStringLiteral("GSM 6.10")));
    return codecs;
}

} // namespace ZConfigStore::ZAdmin
