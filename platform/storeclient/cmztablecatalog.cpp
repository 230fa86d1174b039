#include "platform/storeclient/cmztablecatalog.h"
#include "platform/storeclient/cmaccessprofileentry.h"
#include "platform/storeclient/cmfeatureprofileentry.h"
#include "platform/storeclient/cmadminprofileentry.h"
#include "platform/storeclient/cmadminprofileroleentry.h"
#include "platform/storeclient/cmadminuserentry.h"
#include "platform/storeclient/cmactivecallentry.h"
#include "platform/storeclient/cmconnectedsiteentry.h"
#include "platform/storeclient/cmexternalpartyentry.h"
#include "platform/storeclient/cmeditablephonebookentry.h"
#include "platform/storeclient/cmcurrentuserdeviceentry.h"
#include "platform/storeclient/cmfaxclientlocalconfigentry.h"
#include "platform/storeclient/cmfaxforwardingentry.h"
#include "platform/storeclient/cmfaxprinterentry.h"
#include "platform/storeclient/cmfilelistentry.h"
#include "platform/storeclient/cmfaxchannelentry.h"
#include "platform/storeclient/cmfaxjobentry.h"
#include "platform/storeclient/cmfaxserverconfigentry.h"
#include "platform/storeclient/cmfaxservicestateentry.h"
#include "platform/storeclient/cmfirmwareentry.h"
#include "platform/storeclient/cmgroupentry.h"
#include "platform/storeclient/cmsignalrelationentry.h"
#include "platform/storeclient/cmglobalconfigentry.h"
#include "platform/storeclient/cminternalnumberentry.h"
#include "platform/storeclient/cmmailboxentry.h"
#include "platform/storeclient/cmmembershipentry.h"
#include "platform/storeclient/cmphonecontrolleraddressrangeentry.h"
#include "platform/storeclient/cmphonecontrollerentry.h"
#include "platform/storeclient/cmpublicnumberentry.h"
#include "platform/storeclient/cmpublisheditementry.h"
#include "platform/storeclient/cmserverrequestentry.h"
#include "platform/storeclient/cmsubstitutednumberentry.h"
#include "platform/storeclient/cmuserconfigentry.h"
#include "platform/storeclient/cmuserentry.h"
#include "platform/storeclient/cmuserintrusionnumberentry.h"
#include "platform/storeclient/cmuserntaccountentry.h"
#include "platform/storeclient/cmuserphonebookentry.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmportbundleentry.h"
#include "platform/storeclient/cmlocationentry.h"
#include "platform/storeclient/cmproviderprofileentry.h"
#include "platform/storeclient/cmnumberprofileentry.h"

#include <functional>
#include <map>

namespace ZConfigStore {

const CMZTableDef* CMZTableCatalog::Definition(QAnyStringView table)
{
    for (const CMZTableDef* def : Definitions())
        if (QAnyStringView::equal(table, QLatin1StringView(def->table)))
            return def;
    return nullptr;
}

const std::vector<const CMZTableDef*>& CMZTableCatalog::Definitions()
{
    // A new entry class of a stored table is added here; the schema test names any table missing.
    static const std::vector<const CMZTableDef*> defs{
        &ZAdmin::CMAdminProfileEntry::Definition(),
        &ZAdmin::CMAdminProfileRoleEntry::Definition(),
        &ZAdmin::CMAdminUserEntry::Definition(),
        &ZAdmin::CMActiveCallEntry::Definition(),
        &ZAdmin::CMConnectedSiteEntry::Definition(),
        &ZAdmin::CMExternalPartyEntry::Definition(),
        &ZAdmin::CMEditablePhonebookEntry::Definition(),
        &ZAdmin::CMFirmwareEntry::Definition(),
        &ZAdmin::CMGlobalConfigEntry::Definition(),
        &ZUsers::CMInternalNumberEntry::Definition(),
        &ZAdmin::CMMailboxEntry::Definition(),
        &ZAdmin::CMPhoneControllerAddressRangeEntry::Definition(),
        &ZAdmin::CMPhoneControllerEntry::Definition(),
        &ZUsers::CMPublicNumberEntry::Definition(),
        &ZPortBundle::CMPublishedItemEntry::Definition(),
        &ZAdmin::CMServerRequestEntry::Definition(),
        &ZUsers::CMUserEntry::Definition(),
        &ZUsers::CMUserNTAccountEntry::Definition(),
        &ZUsers::CMCurrentUserDeviceEntry::Definition(),
        &ZUsers::CMSubstitutedNumberEntry::Definition(),
        &ZUsers::CMUserIntrusionNumberEntry::Definition(),
        &ZUsers::CMFaxForwardingEntry::Definition(),
        &ZUsers::CMUserConfigEntry::Definition(),
        &ZUsers::CMMembershipEntry::Definition(),
        &ZUsers::CMGroupEntry::Definition(),
        &ZUsers::CMSignalRelationEntry::Definition(),
        &ZFaxServer::CMFaxClientLocalConfigEntry::Definition(),
        &ZFaxServer::CMFaxPrinterEntry::Definition(),
        &ZPortBundle::CMPortBundleEntry::Definition(),
        &ZPortBundle::CMRoutedNumberEntry::Definition(),
        &ZPortBundle::CMTimeSliceEntry::Definition(),
        &ZLocations::CMLocationEntry::Definition(),
        &ZLocations::CMPublicAccessPrefixEntry::Definition(),
        &ZPortBundle::CMPortEntry::Definition(),
        &ZPortBundle::CMPortNumberRangeEntry::Definition(),
        &ZPortBundle::CMPortBundleLineOutNumReplEntry::Definition(),
        &ZPortBundle::CMProviderProfileEntry::Definition(),
        &ZPortBundle::CMNumberProfileEntry::Definition(),
        &ZUsers::CMAccessProfileEntry::Definition(),
        &ZUsers::CMAccessProfileItemEntry::Definition(),
        &ZUsers::CMFeatureProfileEntry::Definition(),
        &ZUsers::CMFeatureEntry::Definition(),
        &ZFiles::CMFileListEntry::Definition(),
        &ZFaxServer::CMFaxServerConfigEntry::Definition(),
        &ZFaxServer::CMFaxChannelEntry::Definition(),
        &ZFaxServer::CMFaxJobEntry::Definition(),
        &ZFaxServer::CMFaxServiceStateEntry::Definition(),
        &ZUsers::CMUserPhonebookEntry::Definition(),
    };
    return defs;
}

int CMZTableCatalog::TextLimit(const CMZTableDef& def, int field)
{
    struct Limit {
        const char* table;
        const char* field;
        int characters;
    };
    // The limits of the console's own pages, held for every writer of the store alike.
    static constexpr Limit limits[] = {
        {"access_profiles", "Name", 30},
        {"access_profiles", "Description", 256},
        {"access_profile_items", "CalledParty", 128},
        {"access_profile_items", "PublicAccessPrefix", 10},
        {"users", "SIPUserID", 256},
        {"users", "SIPUserName", 256},
        {"ports", "RemoteServer", 128},
        {"ports", "RemoteKelvaneStandByServer", 128},
        {"global_config", "FTPServerName", 128},
        {"global_config", "FTPUserName", 25},
        {"phone_controller_ranges", "PhoneMgr", 256},
        {"phone_controller_ranges", "FallbackPhoneMgr", 256},
    };
    static const std::map<std::pair<const CMZTableDef*, int>, int> byField = [] {
        std::map<std::pair<const CMZTableDef*, int>, int> found;
        for (const CMZTableDef* d : Definitions())
            for (const Limit& l : limits)
                if (qstrcmp(d->table, l.table) == 0)
                    found.emplace(std::pair{d, d->FieldIndex(QLatin1String(l.field))}, l.characters);
        return found;
    }();
    const auto it = byField.find({&def, field});
    return it != byField.end() ? it->second : def.fields[static_cast<size_t>(field)].MaxTextLength();
}

const QStringList& CMZTableCatalog::LogOnTables()
{
    static const QStringList tables = [] {
        QStringList names;
        for (const CMZOwnerDelete& d : OwnerDeletes())
            names << QLatin1String(d.table);
        return names;
    }();
    return tables;
}

const std::vector<CMZOwnerDelete>& CMZTableCatalog::OwnerDeletes()
{
    static const std::vector<CMZOwnerDelete> deletes{
        {"admin_users", "quadrel_remove_admin", nullptr},
        // A profile goes with its rights.
        {"admin_profiles", "quadrel_remove_admin_profile", nullptr},
        {"admin_profile_roles", "quadrel_take_right", nullptr},
        // A user's Windows accounts go with the user.
        {"user_nt_accounts", "quadrel_remove_windows_account", "quadrel_remove_windows_accounts_of"},
    };
    return deletes;
}

const CMZOwnerDelete* CMZTableCatalog::OwnerDeleteOf(const char* table)
{
    for (const CMZOwnerDelete& d : OwnerDeletes())
        if (qstrcmp(d.table, table) == 0)
            return &d;
    return nullptr;
}

namespace {

QString QuoteName(const char* name)
{
    return QStringLiteral("\"%1\"").arg(QLatin1String(name));
}

// The condition "the row has an owner of the chain", in terms of a reference to the row.
using OwnedCondition = std::function<QString(const QString& row)>;

// Rows that a role writes as part of their owner's save (CMZChildDef::ownerWriteRole, handed down
// the owner chain as the mapper does): the store cannot see how a row is written, so the role
// holds for every row that has such an owner (a user's numbers and their public numbers).
void CollectOwnerWrites(const CMZTableDef& owner, int inheritedRole, const OwnedCondition& ownerOwned, int depth,
                        std::map<QString, QStringList>& out)
{
    for (const CMZChildDef& link : owner.children) {
        const int role = link.ownerWriteRole >= 0 ? link.ownerWriteRole : inheritedRole;
        const CMZTableDef& child = link.table();
        const QString parentColumn = QuoteName(child.fields[static_cast<size_t>(link.parentField)].name);
        OwnedCondition owned;
        if (role < 0) {
            // The chain starts anew below a link without such a role.
        } else if (!ownerOwned) {
            owned = [parentColumn](const QString& row) { return QStringLiteral("%1.%2 IS NOT NULL").arg(row, parentColumn); };
        } else {
            const QString alias = QStringLiteral("o%1").arg(depth);
            const QString ownerTable = QuoteName(owner.table);
            const QString ownerKey = QuoteName(owner.fields[static_cast<size_t>(owner.primaryKey[0])].name);
            owned = [=](const QString& row) {
                return QStringLiteral("EXISTS (SELECT 1 FROM %1 %2 WHERE %2.%3 = %4.%5 AND %6)")
                    .arg(ownerTable, alias, ownerKey, row, parentColumn, ownerOwned(alias));
            };
        }
        if (owned)
            out[QString::fromLatin1(child.table)] << QStringLiteral("(%1 AND %2)").arg(CMZTableCatalog::RoleCondition(role), owned(QuoteName(child.table)));
        if (depth < 8)
            CollectOwnerWrites(child, role, owned, depth + 1, out);
    }
}

} // namespace

QString CMZTableCatalog::RoleCondition(int role)
{
    // As a sub-select PostgreSQL evaluates it once per statement (an initPlan), not once per row:
    // the role cannot change within a statement, and bulk reads and writes stay fast.
    return QStringLiteral("(SELECT quadrel_has_role(%1))").arg(role);
}

std::vector<CMZTableRule> CMZTableCatalog::Rules()
{
    const QString everyone = QStringLiteral("true");
    const auto role = [](int r) { return RoleCondition(r); };
    const auto either = [](int a, int b) { return QStringLiteral("(%1 OR %2)").arg(RoleCondition(a), RoleCondition(b)); };

    const QString storedFiles = QStringLiteral("(CASE WHEN \"UserID\" IS NULL THEN %1 ELSE %2 END AND (\"SystemFile\" = 0 OR %3))")
                                    .arg(role(CMRoleServerProperties), role(CMRoleUsersChange), role(CMRoleFileStore));
    // A user's private files are read with the users' view right, or by the user's own administrator.
    const QString storedFilesReaders = QStringLiteral("(\"Private\" = 0 OR \"UserID\" IS NULL OR %1 OR \"UserID\" = ANY ((SELECT quadrel_own_users())::bigint[]))")
                                           .arg(role(CMRoleUsers));
    const QString relationOwner =
        QStringLiteral("CASE WHEN \"GroupId\" IS NULL THEN %1 ELSE %2 END").arg(role(CMRoleUsersChange), role(CMRoleGroupsChange));

    const auto defaultItem = [&](const char* name, int r) {
        return QStringLiteral("(\"Section\" = 'Server' AND \"Subsection\" = 'Defaults' AND \"Name\" = '%1' AND %2)")
            .arg(QLatin1String(name), role(r));
    };
    const QString itemWriters = QStringLiteral("(%1 OR (\"Section\" = 'Reporting' AND %2) OR %3 OR %4 OR %5)")
                                    .arg(role(CMRoleServerProperties), role(CMRoleReporting),
                                         defaultItem("LocationID", CMRoleLocationsChange),
                                         defaultItem("FeatureProfileID", CMRoleFeatureProfilesChange),
                                         defaultItem("CallAccessProfileID", CMRoleRightsProfilesChange));
    // Tables whose writes do not follow one role: what the library writes there and with which right.
    std::vector<CMZTableRule> own{
        // Calls and log-ins are switched with their own right, the rest of the settings with the server's.
        {QStringLiteral("global_config"), everyone, {}, either(CMRoleServerProperties, CMRoleCallsLogins), {}},
        // Named items: reporting's under its own right, the default feature and rights profiles and
        // the default location under the rights that change those, every other item under the server's.
        {QStringLiteral("global_config_items"), everyone, itemWriters, itemWriters, {}},
        // A request is recorded under its own administrator, with the right its kind needs; nobody
        // changes or removes a recorded request.
        {QStringLiteral("server_requests"), everyone,
         QStringLiteral("(\"RequestedBy\" = quadrel_admin_id() AND CASE \"Kind\" WHEN %1 THEN %3 WHEN %2 THEN %4 "
                        "WHEN %6 THEN %7 WHEN %8 THEN %7 WHEN %9 THEN %7 WHEN %10 THEN %12 WHEN %11 THEN %12 ELSE %5 END)")
             .arg(ZAdmin::CMServerRequestLogoffUser)
             .arg(ZAdmin::CMServerRequestLogoffTrunk)
             .arg(role(CMRoleForceLogoffUser), role(CMRoleActiveConnections), role(CMRoleServerProperties))
             .arg(ZAdmin::CMServerRequestFaxJob)
             .arg(role(CMRoleFaxSettings))
             .arg(ZAdmin::CMServerRequestFaxChannel)
             .arg(ZAdmin::CMServerRequestFaxSettings)
             .arg(ZAdmin::CMServerRequestResendReport)
             .arg(ZAdmin::CMServerRequestCreateReport)
             .arg(role(CMRoleReporting)),
         {}, {}},
        // The telephone server's own lists: the console only ends a call and switches a rate on or off.
        {QStringLiteral("active_calls"), everyone, {}, {}, role(CMRoleCancelCall)},
        {QStringLiteral("lcr_rates"), everyone, {}, role(CMRoleServerProperties), {}},
        // The telephone server writes who is logged on; the console only removes them with their user.
        {QStringLiteral("user_current_devices"), everyone, {}, {}, role(CMRoleUsersChange)},
        // Log-on passwords of a shared store are the database's; nobody reads the file store's hashes.
        {QStringLiteral("store_accounts"), {}, {}, {}, {}},
        {QStringLiteral("store_schema"), everyone, {}, {}, {}},
        // Who last took one of the store's own locks, written by the owner's functions alone.
        {QStringLiteral("quadrel_lock_stamps"), {}, {}, {}, {}},
        // Server files with the server's right, a user's files with the users right; system files
        // also with the file store's. A user's private file is read with the users' view right.
        {QStringLiteral("stored_files"), storedFilesReaders, storedFiles, storedFiles, storedFiles},
        // Every write appends to the change log under its administrator; nobody changes or removes an entry.
        {QStringLiteral("change_log"), role(CMRoleChangeLog), everyone, {}, {}},
        {QStringLiteral("change_log_kinds"), everyone, {}, {}, {}},
        // What the telephone server keeps about its reports; the console only sets a client's deactivation.
        {QStringLiteral("reports"), everyone, {}, {}, {}},
        {QStringLiteral("report_documents"), everyone, {}, {}, {}},
        {QStringLiteral("reporting_clients"), everyone, {}, role(CMRoleReporting), {}},
        {QStringLiteral("mailboxes"), everyone, {}, {}, {}},
        // A relation is changed with the change right of its owner: a user's or a group's.
        {QStringLiteral("signal_relations"), everyone, relationOwner, relationOwner, relationOwner},
        // The client features the server offers: its own list.
        {QStringLiteral("features"), everyone, {}, {}, {}},
    };

    std::map<QString, QStringList> ownerWrites;
    for (const CMZTableDef* def : Definitions())
        CollectOwnerWrites(*def, -1, {}, 1, ownerWrites);

    std::vector<CMZTableRule> rules;
    for (const CMZTableDef* def : Definitions()) {
        const QString table = QString::fromLatin1(def->table);
        bool special = false;
        for (const CMZTableRule& r : own)
            special = special || r.table == table;
        if (special)
            continue;
        CMZTableRule r;
        r.table = table;
        r.select = def->viewRole >= 0 ? role(def->viewRole) : everyone;
        if (def->writeRole >= 0) {
            QStringList writers{role(def->writeRole)};
            writers << ownerWrites[table];
            r.insert = r.update = r.remove = writers.size() == 1 ? writers[0] : QStringLiteral("(%1)").arg(writers.join(QStringLiteral(" OR ")));
        }
        rules.push_back(r);
    }
    for (CMZTableRule& r : own) {
        // A table with an entry class keeps its view right even where its writes have a rule of their own.
        for (const CMZTableDef* def : Definitions())
            if (r.table == QLatin1String(def->table) && def->viewRole >= 0)
                r.select = role(def->viewRole);
        rules.push_back(r);
    }
    // A group's rows of the users' tables are the group's too: the groups' view right reads its
    // members and the relations it is party to (a write reads back what it wrote, so without this
    // the groups' change right could add neither).
    const QString groupsView = role(CMRoleGroups);
    const std::pair<const char*, QString> groupRows[] = {
        {"group_members", groupsView},
        {"signal_relations", QStringLiteral("((\"GroupId\" IS NOT NULL OR \"SignalToGroupId\" IS NOT NULL) AND %1)").arg(groupsView)},
    };
    for (const auto& [table, readers] : groupRows)
        for (CMZTableRule& r : rules)
            if (r.table == QLatin1String(table) && r.select != everyone)
                r.select = QStringLiteral("(%1 OR %2)").arg(r.select, readers);
    return rules;
}

} // namespace ZConfigStore
