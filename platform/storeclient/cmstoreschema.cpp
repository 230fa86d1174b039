#include "platform/storeclient/cmstoreschema.h"
#include "platform/storeclient/cmstorerecords.h"
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmsecretbox.h"
#include "platform/storeclient/cmnumberkey.h"
#include "platform/storeclient/cmnumberrules.h"
#include "platform/storeclient/cmstoresecurity.h"
#include "platform/storeclient/cmztabledef.h"
#include "platform/storeclient/cmztablecatalog.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QSet>
#include <algorithm>
#include <tuple>

namespace ZConfigStore {
namespace {

// A migration is written once and never changed; a later change of the schema is a new one.
// Tokens: %ID% store-assigned integer key, %BIG% 64-bit integer, %REAL%, %BLOB%.
struct Migration {
    int version;
    const char* const* statements;
    // A migration that needs more than statements (it reads data, or differs by dialect).
    void (*run)(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray& key) = nullptr;
    // SQLite rebuilds a table that others refer to: foreign keys are checked at the end instead.
    bool rebuildsTables = false;
};

// The search path of the owner's functions: the store's schema alone, so that no writer's own
// objects stand in for the store's.
QString FixedSearchPath(QSqlDatabase& db)
{
    QSqlQuery schema(db);
    if (!schema.exec(QStringLiteral("SELECT quote_ident(current_schema())")) || !schema.next())
        throw CMUserDbException(CMErrSchema, QStringLiteral("The store's schema could not be changed: its schema name cannot be read."));
    return QStringLiteral("SET search_path = %1, pg_temp").arg(schema.value(0).toString());
}

const char* const Version1[] = {
    R"(CREATE TABLE "admin_profiles" (
        "AdminProfileID" %ID%,
        "Name" TEXT NOT NULL UNIQUE,
        "DisplayName" TEXT,
        "Description" TEXT,
        "Hidden" INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE "admin_profile_roles" (
        "AdminProfileID" INTEGER NOT NULL REFERENCES "admin_profiles" ("AdminProfileID"),
        "Role" INTEGER NOT NULL CHECK ("Role" BETWEEN 0 AND 56),
        PRIMARY KEY ("AdminProfileID", "Role")))",
    R"(CREATE TABLE "admin_users" (
        "AdminUserID" %ID%,
        "AdminProfileID" INTEGER REFERENCES "admin_profiles" ("AdminProfileID"),
        "WindowsIdentitiy" TEXT NOT NULL UNIQUE,
        "SID" TEXT))",
    R"(CREATE TABLE "store_accounts" (
        "AccountID" %ID%,
        "LoginName" TEXT NOT NULL UNIQUE,
        "PasswordHash" TEXT NOT NULL))",
    R"(CREATE TABLE "global_config" (
        "GlobalConfigID" INTEGER PRIMARY KEY CHECK ("GlobalConfigID" = 1),
        "ServerDescription" TEXT,
        "NumberRangeStart" TEXT,
        "NumberRangeEnd" TEXT,
        "DefaultVoiceMailFile" TEXT,
        "LCREnabled" INTEGER NOT NULL DEFAULT 0,
        "LCROwnProviderRateId" TEXT,
        "MailServer" TEXT,
        "VoiceMailSenderAddress" TEXT,
        "HoldMusicFile" TEXT,
        "HoldmusicVolume" INTEGER NOT NULL DEFAULT 100,
        "LogCDRMode" INTEGER NOT NULL DEFAULT 0,
        "CDRFileFolder" TEXT,
        "MaxCDRFileSize" INTEGER NOT NULL DEFAULT 0,
        "HiddenCDRNumberDigits" INTEGER NOT NULL DEFAULT 0,
        "CDRDBConn" TEXT,
        "DefaultSkinFileName" TEXT,
        "ChargingUnitCurrency" TEXT,
        "ChargingUnitValue" %REAL% NOT NULL DEFAULT 0,
        "VoiceMailRecCodec" INTEGER NOT NULL DEFAULT 3,
        "SIPAuthMode" INTEGER NOT NULL DEFAULT 1,
        "DefaultSIPRealm" TEXT,
        "LoginDeviceType" INTEGER NOT NULL DEFAULT 2,
        "RecFolder" TEXT,
        "RecCodec" INTEGER NOT NULL DEFAULT 0,
        "RecDirections" INTEGER NOT NULL DEFAULT 0,
        "RecEnabled" INTEGER NOT NULL DEFAULT 0,
        "RecDTMFOn" TEXT,
        "RecDTMFOff" TEXT,
        "RecAll" INTEGER NOT NULL DEFAULT 0,
        "RecAutoNumbers" TEXT,
        "VoicemailRetrievalDefaultSSL" INTEGER NOT NULL DEFAULT 0,
        "SmtpPort" INTEGER NOT NULL DEFAULT 25,
        "UseSMTPAuthentication" INTEGER NOT NULL DEFAULT 0,
        "SMTPUser" TEXT,
        "SMTPPassword" TEXT,
        "StunServer" TEXT,
        "StunServerPort" INTEGER NOT NULL DEFAULT 3478,
        "DefaultConversationRecordingPath" TEXT,
        "MediaEncryptionType" INTEGER NOT NULL DEFAULT 0,
        "LicenseAndReportingServer" TEXT,
        "FirmwareUpdateEnabled" INTEGER NOT NULL DEFAULT 0,
        "FTPServerName" TEXT,
        "FTPUserName" TEXT,
        "FTPPassword" TEXT,
        "FTPFirmwarePath" TEXT,
        "CallsEnabled" INTEGER NOT NULL DEFAULT 1,
        "LoginsEnabled" INTEGER NOT NULL DEFAULT 1))",
    R"(INSERT INTO "global_config" ("GlobalConfigID") VALUES (1))",
    R"(CREATE TABLE "global_config_items" (
        "Section" TEXT NOT NULL,
        "Subsection" TEXT NOT NULL,
        "Name" TEXT NOT NULL,
        "Value" TEXT,
        PRIMARY KEY ("Section", "Subsection", "Name")))",
    R"(CREATE TABLE "connected_sites" (
        "ConnectedQuadrelID" %ID%,
        "SiteGUID" TEXT NOT NULL UNIQUE,
        "Name" TEXT,
        "IsLocalSite" INTEGER NOT NULL DEFAULT 0,
        "LinkType" INTEGER NOT NULL DEFAULT 0,
        "LastConfirmation" %BIG%,
        "MasterServer" TEXT,
        "StandbyServer" TEXT))",
    nullptr,
};

// Server-wide areas: firmware per phone model, the phone controller, least-cost-routing rates and
// active calls (written by the telephone server), and the parties that value lists name.
const char* const Version2[] = {
    R"(CREATE TABLE "firmware" (
        "FirmwareID" %ID%,
        "PhoneID" TEXT NOT NULL UNIQUE,
        "FirmwareFile" TEXT,
        "FirmwareVersion" TEXT,
        "Enabled" INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE "phone_controllers" (
        "PhoneControllerID" %ID%,
        "Period" INTEGER NOT NULL DEFAULT 3600,
        "RescanInterval" INTEGER NOT NULL DEFAULT 30,
        "StartTime" %BIG%,
        "State" INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE "phone_controller_ranges" (
        "PhoneControllerAddressRangeID" %ID%,
        "PhoneControllerID" INTEGER NOT NULL REFERENCES "phone_controllers" ("PhoneControllerID") ON DELETE CASCADE,
        "BeginAddress" TEXT,
        "EndAddress" TEXT,
        "PhoneMgr" TEXT,
        "FallbackPhoneMgr" TEXT,
        "Flags" INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE INDEX "phone_controller_ranges_controller" ON "phone_controller_ranges" ("PhoneControllerID"))",
    R"(CREATE TABLE "lcr_rates" (
        "RateID" INTEGER PRIMARY KEY CHECK ("RateID" >= 0),
        "Name" TEXT,
        "ProviderName" TEXT,
        "Enabled" INTEGER NOT NULL DEFAULT 0,
        "RegistrationRequired" INTEGER NOT NULL DEFAULT 0,
        "DialCode" TEXT,
        "Mobile" INTEGER NOT NULL DEFAULT 0,
        "Fax" INTEGER NOT NULL DEFAULT 0,
        "ForeignCountries" INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE "active_calls" (
        "CallID" INTEGER PRIMARY KEY,
        "OriginationNumber" TEXT,
        "CalledNumber" TEXT,
        "DestinationNumber" TEXT,
        "OriginationName" TEXT,
        "CalledName" TEXT,
        "DestinationName" TEXT,
        "OriginationDeviceName" TEXT,
        "DestinationDeviceName" TEXT,
        "ProjectNumber" TEXT,
        "Charges" TEXT,
        "Start" %BIG%,
        "Duration" %BIG%,
        "CallStatus" INTEGER))",
    R"(CREATE TABLE "locations" (
        "LocationID" %ID%,
        "Name" TEXT NOT NULL UNIQUE,
        "Description" TEXT,
        "DefaultPublicAccessPrefix" TEXT))",
    R"(CREATE TABLE "access_profiles" (
        "ProfileID" %ID%,
        "Name" TEXT NOT NULL UNIQUE,
        "Description" TEXT))",
    R"(CREATE TABLE "feature_profiles" (
        "FeatureProfileID" %ID%,
        "Name" TEXT NOT NULL UNIQUE,
        "Description" TEXT))",
    R"(CREATE TABLE "users" (
        "UserID" %ID%,
        "Name" TEXT NOT NULL,
        "Comment" TEXT,
        "PIN" TEXT UNIQUE,
        "LocationID" INTEGER REFERENCES "locations" ("LocationID"),
        "ProfileID" INTEGER REFERENCES "access_profiles" ("ProfileID"),
        "FeatureProfileID" INTEGER REFERENCES "feature_profiles" ("FeatureProfileID"),
        "AdminProfileID" INTEGER REFERENCES "admin_profiles" ("AdminProfileID"),
        "ADOwnerSID" TEXT,
        "AutoLoginPhone" TEXT))",
    R"(CREATE INDEX "users_name" ON "users" ("Name"))",
    R"(CREATE INDEX "users_admin_profile" ON "users" ("AdminProfileID"))",
    R"(CREATE INDEX "users_ad_owner" ON "users" ("ADOwnerSID"))",
    R"(CREATE INDEX "users_auto_login_phone" ON "users" ("AutoLoginPhone"))",
    R"(CREATE TABLE "groups" (
        "GroupID" %ID%,
        "Name" TEXT NOT NULL UNIQUE,
        "Comment" TEXT))",
    R"(CREATE TABLE "external_parties" (
        "SiteID" INTEGER NOT NULL REFERENCES "connected_sites" ("ConnectedQuadrelID") ON DELETE CASCADE,
        "Kind" INTEGER NOT NULL CHECK ("Kind" IN (0, 1)),
        "PartyID" INTEGER NOT NULL,
        "Name" TEXT,
        "Description" TEXT,
        PRIMARY KEY ("SiteID", "Kind", "PartyID")))",
    R"(CREATE VIEW "user_admin_view1" AS
        SELECT u."UserID", u."Name", u."Comment", u."AdminProfileID", p."Name" AS "AdminProfileName",
               u."LocationID", u."ProfileID", u."FeatureProfileID"
        FROM "users" u LEFT JOIN "admin_profiles" p ON p."AdminProfileID" = u."AdminProfileID")",
    nullptr,
};

// Requests for the telephone server (forced log-offs, standby switch-over), kept as a record of
// who asked for what; and the mailboxes the mail server publishes, looked up by account in any case.
const char* const Version3[] = {
    R"(CREATE TABLE "server_requests" (
        "RequestID" %ID%,
        "Kind" INTEGER NOT NULL,
        "TargetID" INTEGER,
        "Argument" INTEGER,
        "RequestedAt" %BIG% NOT NULL,
        "RequestedBy" INTEGER REFERENCES "admin_users" ("AdminUserID") ON DELETE SET NULL))",
    R"(CREATE TABLE "mailboxes" (
        "MailboxID" TEXT PRIMARY KEY,
        "Account" TEXT NOT NULL UNIQUE,
        "DisplayName" TEXT))",
    R"(CREATE INDEX "mailboxes_account_folded" ON "mailboxes" (LOWER("Account")))",
    nullptr,
};

// Internal numbers of users and groups with the public numbers mapped to them, and the items a
// trunk publishes. An owner's numbers go with the owner, a number's public numbers with it.
// Number look-ups are exact, so the numbers are indexed as they stand.
const char* const Version4[] = {
    R"(CREATE TABLE "internal_numbers" (
        "InternalNumberID" %ID%,
        "Number" TEXT NOT NULL,
        "Hide" INTEGER NOT NULL DEFAULT 0,
        "IsFaxNumber" INTEGER NOT NULL DEFAULT 0,
        "UserID" INTEGER REFERENCES "users" ("UserID") ON DELETE CASCADE,
        "GroupID" INTEGER REFERENCES "groups" ("GroupID") ON DELETE CASCADE))",
    R"(CREATE INDEX "internal_numbers_number" ON "internal_numbers" ("Number"))",
    R"(CREATE INDEX "internal_numbers_user" ON "internal_numbers" ("UserID"))",
    R"(CREATE INDEX "internal_numbers_group" ON "internal_numbers" ("GroupID"))",
    R"(CREATE TABLE "public_numbers" (
        "PublicNumberID" %ID%,
        "InternalNumberID" INTEGER REFERENCES "internal_numbers" ("InternalNumberID") ON DELETE CASCADE,
        "Number" TEXT NOT NULL,
        "Hide" INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE INDEX "public_numbers_number" ON "public_numbers" ("Number"))",
    R"(CREATE INDEX "public_numbers_internal_number" ON "public_numbers" ("InternalNumberID"))",
    R"(CREATE TABLE "published_items" (
        "PublishedItemID" %ID%,
        "PortID" INTEGER NOT NULL,
        "ItemType" INTEGER NOT NULL,
        "ItemID" INTEGER NOT NULL,
        UNIQUE ("PortID", "ItemType", "ItemID")))",
    nullptr,
};

// Users with everything the user administration edits. Uniqueness lives in the store: the exact
// name, the SIP user ID without regard to case, the automatic log-in phone, the directory owner
// and the PIN, which is kept only sealed and as a keyed hash (the plain column goes).
// SQLite cannot drop a column that carries a UNIQUE constraint, so there the table is rebuilt.
const char* const Version5UserColumns[] = {
    R"("ShortName" TEXT)",
    R"("AutoLogin" INTEGER NOT NULL DEFAULT 1)",
    R"("LanPhonePin" TEXT)",
    R"("PINHash" TEXT)",
    R"("NumFailedPINAuth" INTEGER NOT NULL DEFAULT 0)",
    R"("SuppressOwnNumber" INTEGER)",
    R"("DelRedialListOnExit" INTEGER)",
    R"("DelPhoneCallListOnExit" INTEGER)",
    R"("DelPhoneCBListOnExit" INTEGER)",
    R"("SecondCallEnabled" INTEGER)",
    R"("FwdSecCall" INTEGER)",
    R"("EnablePhoneCallList" INTEGER)",
    R"("RedialImmediately" INTEGER)",
    R"("MaxRedialListLen" INTEGER)",
    R"("MaxPhoneCallListLen" INTEGER)",
    R"("DefaultFwd" INTEGER NOT NULL DEFAULT 0)",
    R"("DefaultFwdNum" TEXT)",
    R"("FwdOnBusy" INTEGER NOT NULL DEFAULT 0)",
    R"("FwdOnBusyNumber" TEXT)",
    R"("FwdOnNoAnswer" INTEGER NOT NULL DEFAULT 0)",
    R"("FwdOnNoAnswerNumber" TEXT)",
    R"("FwdOnNoAnswerTimeout" INTEGER NOT NULL DEFAULT 15)",
    R"("VoicemailGreetingFile" TEXT)",
    R"("MaxVoiceMailRecLen" INTEGER)",
    R"("FaxType" INTEGER NOT NULL DEFAULT 0)",
    R"("CodecG711" INTEGER NOT NULL DEFAULT 1)",
    R"("CodecG729" INTEGER NOT NULL DEFAULT 0)",
    R"("CodecT38" INTEGER NOT NULL DEFAULT 0)",
    R"("Locked" INTEGER NOT NULL DEFAULT 0)",
    R"("WindowsLoginAllowed" INTEGER NOT NULL DEFAULT 0)",
    R"("LoginDeviceType" INTEGER NOT NULL DEFAULT 1)",
    R"("ConferenceUser" INTEGER NOT NULL DEFAULT 0)",
    R"("H323LoginAllowed" INTEGER NOT NULL DEFAULT 0)",
    R"("H323Alias" TEXT)",
    R"("QuadrelLoginAllowed" INTEGER)",
    R"("QuadrelPassword" TEXT)",
    R"("SIPLoginAllowed" INTEGER NOT NULL DEFAULT 0)",
    R"("SIPUserID" TEXT)",
    R"("SIPAuthMode" INTEGER NOT NULL DEFAULT 2)",
    R"("SIPUserName" TEXT)",
    R"("SIPPassword" TEXT)",
    R"("ExchangeMailbox" TEXT)",
    R"("ExchangeMailboxID" TEXT)",
    R"("EMailAddress" TEXT)",
    R"("RecordingCodec" INTEGER NOT NULL DEFAULT 0)",
    R"("MediaEncryptionType" INTEGER NOT NULL DEFAULT 0)",
    R"("StaticPresharedKey" TEXT)",
    R"("FileSize" %BIG%)",
    nullptr,
};

// The columns users had before, kept as they were.
const char* const Version4UserColumns =
    R"("UserID", "Name", "Comment", "LocationID", "ProfileID", "FeatureProfileID", "AdminProfileID", "ADOwnerSID", "AutoLoginPhone")";

const char* const Version5UserIndexes[] = {
    R"(CREATE UNIQUE INDEX "users_name_unique" ON "users" ("Name"))",
    R"(CREATE UNIQUE INDEX "users_sip_user_id_folded" ON "users" (LOWER("SIPUserID")))",
    R"(CREATE UNIQUE INDEX "users_auto_login_phone_unique" ON "users" ("AutoLoginPhone"))",
    R"(CREATE UNIQUE INDEX "users_ad_owner_unique" ON "users" ("ADOwnerSID"))",
    R"(CREATE UNIQUE INDEX "users_pin_hash" ON "users" ("PINHash"))",
    R"(CREATE INDEX "users_admin_profile" ON "users" ("AdminProfileID"))",
    nullptr,
};

// What belongs to one user goes with it.
const char* const Version5Tables[] = {
    R"(CREATE TABLE "user_nt_accounts" (
        "UserNTAccountID" %ID%,
        "UserID" INTEGER NOT NULL REFERENCES "users" ("UserID") ON DELETE CASCADE,
        "NTAccount" TEXT NOT NULL,
        UNIQUE ("UserID", "NTAccount")))",
    R"(CREATE TABLE "user_current_devices" (
        "EntryID" TEXT PRIMARY KEY,
        "UserID" INTEGER NOT NULL REFERENCES "users" ("UserID") ON DELETE CASCADE,
        "DeviceType" INTEGER NOT NULL DEFAULT 0,
        "CTIMaster" INTEGER NOT NULL DEFAULT 0,
        "Version" TEXT,
        "IPAddress" TEXT,
        "MACAddress" TEXT,
        "LoginTime" %BIG%))",
    R"(CREATE INDEX "user_current_devices_user" ON "user_current_devices" ("UserID"))",
    // Owned by a user or by a group.
    R"(CREATE TABLE "substituted_numbers" (
        "SubstitutedNumberID" %ID%,
        "UserID" INTEGER REFERENCES "users" ("UserID") ON DELETE CASCADE,
        "GroupID" INTEGER REFERENCES "groups" ("GroupID") ON DELETE CASCADE,
        "InternalNumberID" INTEGER NOT NULL REFERENCES "internal_numbers" ("InternalNumberID") ON DELETE CASCADE,
        CHECK (("UserID" IS NULL) <> ("GroupID" IS NULL))))",
    R"(CREATE INDEX "substituted_numbers_user" ON "substituted_numbers" ("UserID"))",
    R"(CREATE INDEX "substituted_numbers_group" ON "substituted_numbers" ("GroupID"))",
    R"(CREATE TABLE "user_intrusion_numbers" (
        "EntryID" %ID%,
        "UserID" INTEGER NOT NULL REFERENCES "users" ("UserID") ON DELETE CASCADE,
        "InternalNumberID" INTEGER REFERENCES "internal_numbers" ("InternalNumberID") ON DELETE CASCADE))",
    R"(CREATE INDEX "user_intrusion_numbers_user" ON "user_intrusion_numbers" ("UserID"))",
    R"(CREATE TABLE "fax_forwardings" (
        "FaxForwardingID" %ID%,
        "UserID" INTEGER NOT NULL REFERENCES "users" ("UserID") ON DELETE CASCADE,
        "Position" INTEGER NOT NULL DEFAULT 0,
        "Type" INTEGER NOT NULL DEFAULT 0,
        "Data" TEXT,
        "Address" TEXT))",
    R"(CREATE INDEX "fax_forwardings_user" ON "fax_forwardings" ("UserID"))",
    // Kept apart so that listing users never reads a blob.
    R"(CREATE TABLE "user_client_config" (
        "UserID" INTEGER PRIMARY KEY REFERENCES "users" ("UserID") ON DELETE CASCADE,
        "Data" %BLOB% NOT NULL))",
    R"(CREATE TABLE "fax_client_settings" (
        "UserID" INTEGER PRIMARY KEY REFERENCES "users" ("UserID") ON DELETE CASCADE,
        "RefreshTime" INTEGER NOT NULL DEFAULT 30000,
        "StationID" TEXT,
        "InternalNumber" INTEGER NOT NULL DEFAULT 0,
        "Company" TEXT,
        "Address" TEXT,
        "Department" TEXT,
        "Name" TEXT,
        "Email" TEXT,
        "Phone" TEXT,
        "Fax" TEXT,
        "Priority" INTEGER NOT NULL DEFAULT 1,
        "Cover" INTEGER NOT NULL DEFAULT 1,
        "LetterHeadFirst" TEXT,
        "LetterHeadFollowing" TEXT,
        "RedialMode" INTEGER NOT NULL DEFAULT 0,
        "RedialAttempts" INTEGER NOT NULL DEFAULT 3,
        "RedialInterval" INTEGER NOT NULL DEFAULT 60,
        "KeepSent" INTEGER NOT NULL DEFAULT 1,
        "KeepFailed" INTEGER NOT NULL DEFAULT 1,
        "SucceedConfirmationToEmailEnabled" INTEGER NOT NULL DEFAULT 0,
        "SucceedConfirmationToEmailMode" INTEGER NOT NULL DEFAULT 0,
        "SucceedConfirmationToEmailAttachmentFormat" INTEGER NOT NULL DEFAULT 1,
        "SucceedConfirmationToPrinterEnabled" INTEGER NOT NULL DEFAULT 0,
        "SucceedConfirmationToPrinterMode" INTEGER NOT NULL DEFAULT 0,
        "SucceedConfirmationPrinterName" TEXT,
        "SucceedConfirmationPrinterGateway" TEXT,
        "FailedNotificationToEmailEnabled" INTEGER NOT NULL DEFAULT 0,
        "FailedNotificationToEmailMode" INTEGER NOT NULL DEFAULT 0,
        "FailedNotificationToEmailAttachmentFormat" INTEGER NOT NULL DEFAULT 1,
        "FailedNotificationToPrinterEnabled" INTEGER NOT NULL DEFAULT 0,
        "FailedNotificationToPrinterMode" INTEGER NOT NULL DEFAULT 0,
        "FailedNotificationPrinterName" TEXT,
        "FailedNotificationPrinterGateway" TEXT,
        "TextFontFace" TEXT,
        "TextFontSize" INTEGER NOT NULL DEFAULT 140,
        "TextFontWeight" INTEGER NOT NULL DEFAULT 400,
        "TextFontItalic" INTEGER NOT NULL DEFAULT 0,
        "TextFontUnderline" INTEGER NOT NULL DEFAULT 0,
        "TextMarginLeft" INTEGER NOT NULL DEFAULT 100,
        "TextMarginTop" INTEGER NOT NULL DEFAULT 100,
        "TextMarginRight" INTEGER NOT NULL DEFAULT 100,
        "TextMarginBottom" INTEGER NOT NULL DEFAULT 100,
        "ConfirmationCancel" INTEGER NOT NULL DEFAULT 1,
        "ConfirmationDelete" INTEGER NOT NULL DEFAULT 1,
        "ConfirmationReactivate" INTEGER NOT NULL DEFAULT 1,
        "ActionFailedMsg" INTEGER NOT NULL DEFAULT 1,
        "ActionFailedSound" INTEGER NOT NULL DEFAULT 1,
        "ArchiveEnabled" INTEGER NOT NULL DEFAULT 1,
        "ArchiveInterval" INTEGER NOT NULL DEFAULT 30))",
    // What the fax service publishes.
    R"(CREATE TABLE "fax_printers" (
        "FaxPrinterID" %ID%,
        "Name" TEXT NOT NULL,
        "Gateway" TEXT NOT NULL DEFAULT '',
        "Description" TEXT,
        UNIQUE ("Name", "Gateway")))",
    // Which group every user joins, and how a group's calls are offered to its members.
    R"(ALTER TABLE "groups" ADD COLUMN "IsEveryoneGroup" INTEGER NOT NULL DEFAULT 0)",
    R"(ALTER TABLE "groups" ADD COLUMN "CallingType" INTEGER NOT NULL DEFAULT 0)",
    // Group memberships in their order.
    R"(CREATE TABLE "group_members" (
        "GroupID" INTEGER NOT NULL REFERENCES "groups" ("GroupID") ON DELETE CASCADE,
        "UserID" INTEGER NOT NULL REFERENCES "users" ("UserID") ON DELETE CASCADE,
        "Position" INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY ("GroupID", "UserID")))",
    R"(CREATE INDEX "group_members_user" ON "group_members" ("UserID"))",
    nullptr,
};

QString ForDialect(QString sql, CMStoreSchema::Dialect dialect);
void Run(QSqlDatabase& db, const QString& sql);
std::vector<QVariantList> Rows(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
// Every store-assigned key but the change log's (which is read by no key): table and column.
std::vector<std::pair<QString, QString>> KeyColumns(QSqlDatabase& db, CMStoreSchema::Dialect dialect);

// An item of a list field joined by ";" as the views escape it from version 37 (CMZListField):
// the escape character (27) and the separator each after an escape character.
QString EscapedItem(const QString& expr, bool pg)
{
    return QStringLiteral("replace(replace(%1, %2(27), %2(27) || %2(27)), ';', %2(27) || ';')")
        .arg(expr, pg ? QStringLiteral("chr") : QStringLiteral("char"));
}

// The users' administration view: every list joined in one grouped query per list, never a
// sub-query per row. Lists keep the order of their keys. From version 21 a user's file size is the
// sum of the user's stored files, in one grouped query as well; from version 37 the numbers of
// the lists joined by ";" are escaped.
QString UserAdminView(CMStoreSchema::Dialect dialect, bool fileSizes, bool escaped = false)
{
    const bool pg = dialect == CMStoreSchema::PostgreSQL;
    const auto agg = [pg, escaped](const QString& expr, const char* separator, const QString& order) {
        const QString item = escaped && qstrcmp(separator, ";") == 0 ? EscapedItem(expr, pg) : expr;
        return pg ? QStringLiteral("string_agg(%1, '%2' ORDER BY %3)").arg(item, QLatin1String(separator), order)
                  : QStringLiteral("group_concat(%1, '%2')").arg(item, QLatin1String(separator));
    };
    const QString numbers = QStringLiteral(
        R"(SELECT o."UserID", %1 AS "InternalNumbers", %2 AS "InternalFaxNumbers"
           FROM (SELECT "UserID", "InternalNumberID", "Number", "IsFaxNumber" FROM "internal_numbers"
                 WHERE "UserID" IS NOT NULL ORDER BY "UserID", "InternalNumberID") o GROUP BY o."UserID")")
        .arg(agg(QStringLiteral(R"(CASE WHEN o."IsFaxNumber" = 0 THEN o."Number" END)"), ";", QStringLiteral(R"(o."InternalNumberID")")),
             agg(QStringLiteral(R"(CASE WHEN o."IsFaxNumber" <> 0 THEN o."Number" END)"), ";", QStringLiteral(R"(o."InternalNumberID")")));
    const QString publics = QStringLiteral(
        R"(SELECT o."UserID", %1 AS "PublicNumbers", %2 AS "PublicFaxNumbers"
           FROM (SELECT i."UserID", i."IsFaxNumber", i."InternalNumberID", p."PublicNumberID", p."Number"
                 FROM "public_numbers" p JOIN "internal_numbers" i ON i."InternalNumberID" = p."InternalNumberID"
                 WHERE i."UserID" IS NOT NULL ORDER BY i."UserID", i."InternalNumberID", p."PublicNumberID") o GROUP BY o."UserID")")
        .arg(agg(QStringLiteral(R"(CASE WHEN o."IsFaxNumber" = 0 THEN o."Number" END)"), ";",
                 QStringLiteral(R"(o."InternalNumberID", o."PublicNumberID")")),
             agg(QStringLiteral(R"(CASE WHEN o."IsFaxNumber" <> 0 THEN o."Number" END)"), ";",
                 QStringLiteral(R"(o."InternalNumberID", o."PublicNumberID")")));
    const QString substituted = QStringLiteral(
        R"(SELECT o."UserID", %1 AS "SubstitutedNumbers"
           FROM (SELECT s."UserID", s."SubstitutedNumberID", i."Number" FROM "substituted_numbers" s
                 JOIN "internal_numbers" i ON i."InternalNumberID" = s."InternalNumberID"
                 WHERE s."UserID" IS NOT NULL ORDER BY s."UserID", s."SubstitutedNumberID") o GROUP BY o."UserID")")
        .arg(agg(QStringLiteral(R"(o."Number")"), ";", QStringLiteral(R"(o."SubstitutedNumberID")")));
    const QString devices = QStringLiteral(
        R"(SELECT o."UserID", MIN(o."LoginTime") AS "LoginTime", %1 AS "Devices"
           FROM (SELECT "UserID", "EntryID", "LoginTime", "DeviceType", "Version" FROM "user_current_devices"
                 ORDER BY "UserID", "LoginTime", "EntryID") o GROUP BY o."UserID")")
        .arg(agg(QStringLiteral(R"(CAST(o."DeviceType" AS TEXT) || '#' || COALESCE(o."Version", '') || '##')"), "",
                 QStringLiteral(R"(o."LoginTime", o."EntryID")")));
    const QString accounts = QStringLiteral(
        R"(SELECT o."UserID", %1 AS "NTAccounts"
           FROM (SELECT "UserID", "UserNTAccountID", "NTAccount" FROM "user_nt_accounts" ORDER BY "UserID", "UserNTAccountID") o
           GROUP BY o."UserID")")
        .arg(agg(QStringLiteral(R"(o."NTAccount")"), ", ", QStringLiteral(R"(o."UserNTAccountID")")));
    const QString fax = QStringLiteral(
        R"(SELECT o."UserID", %1 AS "FaxForwarding"
           FROM (SELECT "UserID", "Position", "FaxForwardingID", COALESCE("Address", "Data") AS "Target" FROM "fax_forwardings"
                 ORDER BY "UserID", "Position", "FaxForwardingID") o GROUP BY o."UserID")")
        .arg(agg(QStringLiteral(R"(o."Target")"), ", ", QStringLiteral(R"(o."Position", o."FaxForwardingID")")));
    const QString size = fileSizes ? QStringLiteral(R"(COALESCE(fs."FileSize", 0) AS "FileSize")") : QStringLiteral(R"(u."FileSize")");
    const QString sizes = !fileSizes ? QString() : QStringLiteral(R"(
        LEFT JOIN (SELECT "UserID", CAST(SUM("FileSize") AS %1) AS "FileSize" FROM "stored_files"
                   WHERE "UserID" IS NOT NULL GROUP BY "UserID") fs ON fs."UserID" = u."UserID")")
                                                       .arg(pg ? QLatin1String("BIGINT") : QLatin1String("INTEGER"));
    return QStringLiteral(
               R"(CREATE VIEW "user_admin_view1" AS
        SELECT u."UserID", u."Name", u."Comment", u."ShortName", u."AdminProfileID", ap."Name" AS "AdminProfileName",
               u."LocationID", l."Name" AS "Location", u."ProfileID", p."Name" AS "Profile",
               u."FeatureProfileID", fp."Name" AS "FeatureProfileDisplayName",
               n."InternalNumbers", pn."PublicNumbers", s."SubstitutedNumbers", u."H323Alias", u."SIPUserID", u."FaxType",
               u."DefaultFwd", u."DefaultFwdNum", u."FwdOnBusy", u."FwdOnBusyNumber", u."FwdOnNoAnswer", u."FwdOnNoAnswerNumber",
               u."FwdOnNoAnswerTimeout", u."Locked", u."ConferenceUser", %7, d."LoginTime", u."LoginDeviceType",
               d."Devices", a."NTAccounts", n."InternalFaxNumbers", pn."PublicFaxNumbers", f."FaxForwarding"
        FROM "users" u
        LEFT JOIN "admin_profiles" ap ON ap."AdminProfileID" = u."AdminProfileID"
        LEFT JOIN "locations" l ON l."LocationID" = u."LocationID"
        LEFT JOIN "access_profiles" p ON p."ProfileID" = u."ProfileID"
        LEFT JOIN "feature_profiles" fp ON fp."FeatureProfileID" = u."FeatureProfileID"
        LEFT JOIN (%1) n ON n."UserID" = u."UserID"
        LEFT JOIN (%2) pn ON pn."UserID" = u."UserID"
        LEFT JOIN (%3) s ON s."UserID" = u."UserID"
        LEFT JOIN (%4) d ON d."UserID" = u."UserID"
        LEFT JOIN (%5) a ON a."UserID" = u."UserID"
        LEFT JOIN (%6) f ON f."UserID" = u."UserID"%8)")
        .arg(numbers, publics, substituted, devices, accounts, fax, size, sizes);
}

// The same rows for a read of one user on SQLite (CMZTableDef::byKeyTable), each list read by the
// user's key: SQLite does not narrow a grouped query on the right of a LEFT JOIN to one user, so
// such a read of the view above (a removal compares the lists its list showed) grouped every
// user's lists. The whole list keeps the view above, which reads it faster.
QString UserAdminViewByKey(bool escaped = false)
{
    // One user's list, in the order of its keys: group_concat keeps the order of the rows it reads.
    const auto list = [escaped](const QString& expr, const char* separator, const QString& rows) {
        const QString item = escaped && qstrcmp(separator, ";") == 0 ? EscapedItem(expr, false) : expr;
        return QStringLiteral("(SELECT group_concat(%1, '%2') FROM (%3) o)").arg(item, QLatin1String(separator), rows);
    };
    const QString numbers =
        QStringLiteral(R"(SELECT "Number", "IsFaxNumber" FROM "internal_numbers" WHERE "UserID" = u."UserID" ORDER BY "InternalNumberID")");
    const QString publics = QStringLiteral(
        R"(SELECT i."IsFaxNumber", p."Number" FROM "public_numbers" p JOIN "internal_numbers" i ON i."InternalNumberID" = p."InternalNumberID"
           WHERE i."UserID" = u."UserID" ORDER BY i."InternalNumberID", p."PublicNumberID")");
    const QString plain = QStringLiteral(R"(CASE WHEN o."IsFaxNumber" = 0 THEN o."Number" END)");
    const QString fax = QStringLiteral(R"(CASE WHEN o."IsFaxNumber" <> 0 THEN o."Number" END)");
    return QStringLiteral(
               R"(CREATE VIEW "user_admin_view1_by_key" AS
        SELECT u."UserID", u."Name", u."Comment", u."ShortName", u."AdminProfileID", ap."Name" AS "AdminProfileName",
               u."LocationID", l."Name" AS "Location", u."ProfileID", p."Name" AS "Profile",
               u."FeatureProfileID", fp."Name" AS "FeatureProfileDisplayName",
               %1 AS "InternalNumbers", %3 AS "PublicNumbers", %5 AS "SubstitutedNumbers", u."H323Alias", u."SIPUserID", u."FaxType",
               u."DefaultFwd", u."DefaultFwdNum", u."FwdOnBusy", u."FwdOnBusyNumber", u."FwdOnNoAnswer", u."FwdOnNoAnswerNumber",
               u."FwdOnNoAnswerTimeout", u."Locked", u."ConferenceUser",
               COALESCE((SELECT CAST(SUM("FileSize") AS INTEGER) FROM "stored_files" WHERE "UserID" = u."UserID"), 0) AS "FileSize",
               (SELECT MIN("LoginTime") FROM "user_current_devices" WHERE "UserID" = u."UserID") AS "LoginTime", u."LoginDeviceType",
               %6 AS "Devices", %7 AS "NTAccounts", %2 AS "InternalFaxNumbers", %4 AS "PublicFaxNumbers", %8 AS "FaxForwarding"
        FROM "users" u
        LEFT JOIN "admin_profiles" ap ON ap."AdminProfileID" = u."AdminProfileID"
        LEFT JOIN "locations" l ON l."LocationID" = u."LocationID"
        LEFT JOIN "access_profiles" p ON p."ProfileID" = u."ProfileID"
        LEFT JOIN "feature_profiles" fp ON fp."FeatureProfileID" = u."FeatureProfileID")")
        .arg(list(plain, ";", numbers), list(fax, ";", numbers), list(plain, ";", publics), list(fax, ";", publics),
             list(QStringLiteral(R"(o."Number")"), ";",
                  QStringLiteral(R"(SELECT i."Number" FROM "substituted_numbers" s JOIN "internal_numbers" i ON i."InternalNumberID" = s."InternalNumberID"
                     WHERE s."UserID" = u."UserID" ORDER BY s."SubstitutedNumberID")")),
             list(QStringLiteral(R"(CAST(o."DeviceType" AS TEXT) || '#' || COALESCE(o."Version", '') || '##')"), "",
                  QStringLiteral(R"(SELECT "DeviceType", "Version" FROM "user_current_devices" WHERE "UserID" = u."UserID" ORDER BY "LoginTime", "EntryID")")),
             list(QStringLiteral(R"(o."NTAccount")"), ", ",
                  QStringLiteral(R"(SELECT "NTAccount" FROM "user_nt_accounts" WHERE "UserID" = u."UserID" ORDER BY "UserNTAccountID")")),
             list(QStringLiteral(R"(o."Target")"), ", ",
                  QStringLiteral(R"(SELECT COALESCE("Address", "Data") AS "Target" FROM "fax_forwardings" WHERE "UserID" = u."UserID" ORDER BY "Position", "FaxForwardingID")")));
}

// Plain PINs of earlier stores are sealed and hashed in the same transaction that drops them.
// Without the key file nothing is changed.
void SealPlainPins(QSqlDatabase& db, const QString& table, const QByteArray& key)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral(R"(SELECT "UserID", "PIN" FROM "users" WHERE "PIN" IS NOT NULL AND "PIN" <> '')")))
        throw CMUserDbException(CMErrSchema, QStringLiteral("The store's PINs cannot be read: %1").arg(q.lastError().text()));
    QList<QPair<int, QString>> pins;
    while (q.next())
        pins.append({q.value(0).toInt(), q.value(1).toString()});
    q.finish();
    if (pins.isEmpty())
        return;
    if (key.isEmpty())
        throw CMException(QStringLiteral("ConfigurationErrorsException"),
                          QStringLiteral("The store holds PINs that this version keeps only sealed, but this console lacks the store's key. "
                                         "Import the store's key file (quadrel-store key import) and upgrade again; "
                                         "the store was left unchanged."));
    QSqlQuery update(db);
    update.prepare(QStringLiteral(R"(UPDATE "%1" SET "LanPhonePin" = ?, "PINHash" = ? WHERE "UserID" = ?)").arg(table));
    for (const auto& [userId, pin] : pins) {
        update.addBindValue(CMSecretBox::Encrypt(key, pin));
        update.addBindValue(CMSecretBox::PinHash(key, pin));
        update.addBindValue(userId);
        if (!update.exec())
            throw CMUserDbException(CMErrSchema, QStringLiteral("The store's PINs cannot be sealed: %1").arg(update.lastError().text()));
    }
}

void Version5(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray& key)
{
    Run(db, QStringLiteral(R"(DROP VIEW "user_admin_view1")"));
    QStringList added;
    for (const char* const* c = Version5UserColumns; *c; ++c)
        added << QString::fromUtf8(*c);
    if (dialect == CMStoreSchema::SQLite) {
        Run(db, ForDialect(QStringLiteral(R"(CREATE TABLE "users_v5" (
            "UserID" %ID%,
            "Name" TEXT NOT NULL,
            "Comment" TEXT,
            "LocationID" INTEGER REFERENCES "locations" ("LocationID"),
            "ProfileID" INTEGER REFERENCES "access_profiles" ("ProfileID"),
            "FeatureProfileID" INTEGER REFERENCES "feature_profiles" ("FeatureProfileID"),
            "AdminProfileID" INTEGER REFERENCES "admin_profiles" ("AdminProfileID"),
            "ADOwnerSID" TEXT,
            "AutoLoginPhone" TEXT,
            %1))").arg(added.join(QStringLiteral(",\n            "))), dialect));
        Run(db, QStringLiteral(R"(INSERT INTO "users_v5" (%1) SELECT %1 FROM "users")").arg(QLatin1String(Version4UserColumns)));
        SealPlainPins(db, QStringLiteral("users_v5"), key);
        Run(db, QStringLiteral(R"(DROP TABLE "users")"));
        Run(db, QStringLiteral(R"(ALTER TABLE "users_v5" RENAME TO "users")"));
    } else {
        for (const QString& column : added)
            Run(db, ForDialect(QStringLiteral(R"(ALTER TABLE "users" ADD COLUMN )") + column, dialect));
        SealPlainPins(db, QStringLiteral("users"), key);
        Run(db, QStringLiteral(R"(ALTER TABLE "users" DROP COLUMN "PIN")"));
        for (const char* index : {"users_name", "users_admin_profile", "users_ad_owner", "users_auto_login_phone"})
            Run(db, QStringLiteral(R"(DROP INDEX "%1")").arg(QLatin1String(index)));
    }
    for (const char* const* s = Version5UserIndexes; *s; ++s)
        Run(db, QString::fromUtf8(*s));
    for (const char* const* s = Version5Tables; *s; ++s)
        Run(db, ForDialect(QString::fromUtf8(*s), dialect));
    Run(db, UserAdminView(dialect, false));
}

// Trunk groups with their routed numbers (the routing table) and the times of the week each routed
// number applies at. A trunk group's routed numbers, and a routed number's slices, go with it; a
// routed number restricted to a party that is removed goes too, rather than silently applying to
// every caller.
const char* const Version6Routing[] = {
    R"(CREATE TABLE "port_bundles" (
        "PortBundleID" %ID%,
        "Name" TEXT NOT NULL,
        "Description" TEXT,
        "AccessPrefix" TEXT,
        "EnableCallRecording" INTEGER NOT NULL DEFAULT 0,
        "PortBundleType" INTEGER NOT NULL DEFAULT 2 CHECK ("PortBundleType" IN (1, 2, 4, 8, 16, 32)),
        "ProviderID" TEXT,
        "ProviderSettingsName" TEXT,
        "CustomProviderSettingsEnabled" INTEGER NOT NULL DEFAULT 0,
        "InBoundCalledNumberConversion" TEXT,
        "InBoundCallingNumberConversion" TEXT,
        "OutBoundCalledNumberConversion" TEXT,
        "OutBoundCallingNumberConversion" TEXT,
        "MasterPBXPublicAccessPrefix" TEXT,
        "LocationID" INTEGER REFERENCES "locations" ("LocationID") ON DELETE SET NULL,
        "ProfileID" INTEGER REFERENCES "access_profiles" ("ProfileID") ON DELETE SET NULL,
        "SIPSTUNEnable" INTEGER,
        "SIPSTUNServerName" TEXT,
        "SIPSTUNServerPort" INTEGER,
        "SIPProxyName" TEXT,
        "SIPProxyPort" INTEGER,
        "SIPRealm" TEXT,
        "DTMFMode" INTEGER,
        "SIPRegistrarEnable" INTEGER,
        "SIPRegistrarInterval" INTEGER,
        "SIPRegistrarName" TEXT,
        "SIPRegistrarPort" INTEGER))",
    R"(CREATE INDEX "port_bundles_location" ON "port_bundles" ("LocationID"))",
    R"(CREATE TABLE "routed_numbers" (
        "RoutedNumbersEntryID" %ID%,
        "PortBundleID" INTEGER NOT NULL REFERENCES "port_bundles" ("PortBundleID") ON DELETE CASCADE,
        "Enabled" INTEGER NOT NULL DEFAULT 1,
        "Description" TEXT,
        "GrantAccess" INTEGER NOT NULL DEFAULT 1,
        "NumberFilter" TEXT NOT NULL DEFAULT '',
        "Priority" INTEGER NOT NULL DEFAULT 500 CHECK ("Priority" BETWEEN -32768 AND 32767),
        "NoFurtherRetries" INTEGER NOT NULL DEFAULT 0,
        "Prefix" TEXT,
        "Retries" INTEGER NOT NULL DEFAULT 0 CHECK ("Retries" BETWEEN -32768 AND 32767),
        "SourceNumberRestriction" TEXT,
        "UserRestriction" INTEGER REFERENCES "users" ("UserID") ON DELETE CASCADE,
        "GroupRestriction" INTEGER REFERENCES "groups" ("GroupID") ON DELETE CASCADE,
        "LocationRestriction" INTEGER REFERENCES "locations" ("LocationID") ON DELETE CASCADE))",
    R"(CREATE INDEX "routed_numbers_port_bundle" ON "routed_numbers" ("PortBundleID"))",
    R"(CREATE INDEX "routed_numbers_user" ON "routed_numbers" ("UserRestriction"))",
    R"(CREATE INDEX "routed_numbers_group" ON "routed_numbers" ("GroupRestriction"))",
    R"(CREATE INDEX "routed_numbers_location" ON "routed_numbers" ("LocationRestriction"))",
    R"(CREATE TABLE "time_slices" (
        "EntryID" %ID%,
        "RoutedNumbersEntryID" INTEGER NOT NULL REFERENCES "routed_numbers" ("RoutedNumbersEntryID") ON DELETE CASCADE,
        "DayOfWeek" INTEGER NOT NULL CHECK ("DayOfWeek" BETWEEN 0 AND 6),
        "StartMinOfDay" INTEGER NOT NULL CHECK ("StartMinOfDay" BETWEEN 0 AND 1439),
        "EndMinOfDay" INTEGER NOT NULL CHECK ("EndMinOfDay" BETWEEN 1 AND 1440),
        CHECK ("EndMinOfDay" > "StartMinOfDay")))",
    R"(CREATE INDEX "time_slices_routed_number" ON "time_slices" ("RoutedNumbersEntryID"))",
    R"(CREATE VIEW "trunk_group_admin_view1" AS
        SELECT b."PortBundleID", b."Name", b."Description", b."AccessPrefix", b."EnableCallRecording", b."PortBundleType",
               b."ProviderID", b."ProviderSettingsName", b."CustomProviderSettingsEnabled",
               b."InBoundCalledNumberConversion", b."InBoundCallingNumberConversion",
               b."OutBoundCalledNumberConversion", b."OutBoundCallingNumberConversion", b."MasterPBXPublicAccessPrefix",
               b."LocationID", l."Name" AS "LocationName", b."ProfileID", p."Name" AS "AccessProfileName"
        FROM "port_bundles" b
        LEFT JOIN "locations" l ON l."LocationID" = b."LocationID"
        LEFT JOIN "access_profiles" p ON p."ProfileID" = b."ProfileID")",
    // One row per routed number: its days as a mask (bit d + 1 for day d) and the window of its
    // first slice.
    R"(CREATE VIEW "routing_table_admin_view1" AS
        SELECT r."RoutedNumbersEntryID", r."Enabled", r."Description", r."GrantAccess", r."NumberFilter", r."Priority",
               r."NoFurtherRetries", r."Prefix", r."PortBundleID", r."Retries", b."Name" AS "PortBundleName",
               COALESCE(a."DayMask", 0) AS "DayOfWeek", f."StartMinOfDay", f."EndMinOfDay",
               r."SourceNumberRestriction", r."UserRestriction", u."Name" AS "UserRestrictionName",
               r."GroupRestriction", g."Name" AS "GroupRestrictionName",
               r."LocationRestriction", l."Name" AS "LocationRestrictionName"
        FROM "routed_numbers" r
        JOIN "port_bundles" b ON b."PortBundleID" = r."PortBundleID"
        LEFT JOIN (SELECT "RoutedNumbersEntryID", MIN("EntryID") AS "FirstEntryID",
                          SUM(DISTINCT 2 << "DayOfWeek") AS "DayMask"
                   FROM "time_slices" GROUP BY "RoutedNumbersEntryID") a
               ON a."RoutedNumbersEntryID" = r."RoutedNumbersEntryID"
        LEFT JOIN "time_slices" f ON f."EntryID" = a."FirstEntryID"
        LEFT JOIN "users" u ON u."UserID" = r."UserRestriction"
        LEFT JOIN "groups" g ON g."GroupID" = r."GroupRestriction"
        LEFT JOIN "locations" l ON l."LocationID" = r."LocationRestriction")",
    // Calls to a connected site with a master server are routed there without a routed number.
    R"(CREATE VIEW "automatic_routing_table_admin_view" AS
        SELECT "ConnectedQuadrelID", "Name", "MasterServer" FROM "connected_sites"
        WHERE "IsLocalSite" = 0 AND "MasterServer" IS NOT NULL AND "MasterServer" <> '')",
    nullptr,
};

// The editable phonebook every telephone shows besides the users. Imports look names up without
// regard to case, so the folded name is indexed.
const char* const Version7Phonebook[] = {
    R"(CREATE TABLE "phonebook_entries" (
        "EntryID" %ID%,
        "Name" TEXT NOT NULL,
        "Number" TEXT NOT NULL,
        "Description" TEXT,
        "Hide" INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE INDEX "phonebook_entries_name_folded" ON "phonebook_entries" (UPPER("Name")))",
    nullptr,
};

// Groups with what their sheets edit, and the signal relations between parties. A group name is
// unique without regard to case and there is at most one everyone group: the store decides, so two
// consoles cannot both pass a check. A relation's parties may belong to a connected site; only the
// local ones are also kept in the Local... columns, whose keys take the relations with them.
const char* const Version8Groups[] = {
    R"(ALTER TABLE "groups" ADD COLUMN "InternalName" TEXT)",
    R"(ALTER TABLE "groups" ADD COLUMN "CallingTimeout" INTEGER)",
    R"(ALTER TABLE "groups" ADD COLUMN "AllowMemCalls" INTEGER)",
    R"(CREATE UNIQUE INDEX "groups_name_folded" ON "groups" (LOWER("Name")))",
    R"(CREATE UNIQUE INDEX "groups_one_everyone" ON "groups" ("IsEveryoneGroup") WHERE "IsEveryoneGroup" <> 0)",
    R"(CREATE INDEX "group_members_group" ON "group_members" ("GroupID", "Position"))",
    R"(CREATE TABLE "signal_relations" (
        "SigRelID" %ID%,
        "UserId" INTEGER,
        "GroupId" INTEGER,
        "SiteId" INTEGER NOT NULL DEFAULT 0,
        "SignalToUserId" INTEGER,
        "SignalToGroupId" INTEGER,
        "SignalToSiteId" INTEGER NOT NULL DEFAULT 0,
        "Type" INTEGER NOT NULL CHECK ("Type" IN (1, 2)),
        "LocalUserId" INTEGER REFERENCES "users" ("UserID") ON DELETE CASCADE,
        "LocalGroupId" INTEGER REFERENCES "groups" ("GroupID") ON DELETE CASCADE,
        "LocalSignalToUserId" INTEGER REFERENCES "users" ("UserID") ON DELETE CASCADE,
        "LocalSignalToGroupId" INTEGER REFERENCES "groups" ("GroupID") ON DELETE CASCADE,
        CHECK (("UserId" IS NULL) <> ("GroupId" IS NULL)),
        CHECK (("SignalToUserId" IS NULL) <> ("SignalToGroupId" IS NULL)),
        CHECK ("LocalUserId" IS NULL OR "LocalUserId" = "UserId"),
        CHECK ("LocalGroupId" IS NULL OR "LocalGroupId" = "GroupId"),
        CHECK ("LocalSignalToUserId" IS NULL OR "LocalSignalToUserId" = "SignalToUserId"),
        CHECK ("LocalSignalToGroupId" IS NULL OR "LocalSignalToGroupId" = "SignalToGroupId")))",
    R"(CREATE UNIQUE INDEX "signal_relations_unique" ON "signal_relations" (
        COALESCE("UserId", -1), COALESCE("GroupId", -1), "SiteId",
        COALESCE("SignalToUserId", -1), COALESCE("SignalToGroupId", -1), "SignalToSiteId", "Type"))",
    R"(CREATE INDEX "signal_relations_user" ON "signal_relations" ("UserId"))",
    R"(CREATE INDEX "signal_relations_group" ON "signal_relations" ("GroupId"))",
    R"(CREATE INDEX "signal_relations_to_user" ON "signal_relations" ("SignalToUserId"))",
    R"(CREATE INDEX "signal_relations_to_group" ON "signal_relations" ("SignalToGroupId"))",
    R"(CREATE INDEX "signal_relations_local_user" ON "signal_relations" ("LocalUserId"))",
    R"(CREATE INDEX "signal_relations_local_group" ON "signal_relations" ("LocalGroupId"))",
    R"(CREATE INDEX "signal_relations_local_to_user" ON "signal_relations" ("LocalSignalToUserId"))",
    R"(CREATE INDEX "signal_relations_local_to_group" ON "signal_relations" ("LocalSignalToGroupId"))",
    // One row per pair of parties; Type carries the relation types the pair has as bits (type t
    // is bit value t).
    R"(CREATE VIEW "signal_relations_aggregated" AS
        SELECT MIN("SigRelID") AS "SigRelID", "UserId", "GroupId", "SiteId", "SignalToUserId", "SignalToGroupId",
               "SignalToSiteId", SUM(DISTINCT "Type") AS "Type"
        FROM "signal_relations"
        GROUP BY "UserId", "GroupId", "SiteId", "SignalToUserId", "SignalToGroupId", "SignalToSiteId")",
    nullptr,
};

// The groups' administration view: each group with its internal numbers, each followed by its
// public numbers, joined by ";" in one grouped query (from version 37 each number escaped); with
// `members`, also its members' keys in ascending order, joined by ";" (what a removal of the group
// compares with its list's read).
QString GroupAdminView(CMStoreSchema::Dialect dialect, bool members, bool escaped = false)
{
    const bool pg = dialect == CMStoreSchema::PostgreSQL;
    const QString number = escaped ? EscapedItem(QStringLiteral(R"(o."Number")"), pg) : QStringLiteral(R"(o."Number")");
    const QString joined = pg ? QStringLiteral(R"(string_agg(%1, ';' ORDER BY o."K1", o."K2"))").arg(number)
                              : QStringLiteral(R"(group_concat(%1, ';'))").arg(number);
    const QString memberKeys = pg ? QStringLiteral(R"(string_agg(CAST(o."UserID" AS TEXT), ';' ORDER BY o."UserID"))")
                                  : QStringLiteral(R"(group_concat(o."UserID", ';'))");
    return QStringLiteral(R"(CREATE VIEW "group_admin_view1" AS
        SELECT g."GroupID", g."Name", g."Comment", g."InternalName", g."CallingType", g."IsEveryoneGroup",
               g."CallingTimeout", g."AllowMemCalls", n."GroupNumbers"%2
        FROM "groups" g
        LEFT JOIN (SELECT o."GroupID", %1 AS "GroupNumbers"
                   FROM (SELECT "GroupID", "InternalNumberID" AS "K1", 0 AS "K2", "Number" FROM "internal_numbers"
                         WHERE "GroupID" IS NOT NULL
                         UNION ALL
                         SELECT i."GroupID", i."InternalNumberID", p."PublicNumberID", p."Number"
                         FROM "public_numbers" p JOIN "internal_numbers" i ON i."InternalNumberID" = p."InternalNumberID"
                         WHERE i."GroupID" IS NOT NULL
                         ORDER BY 1, 2, 3) o
                   GROUP BY o."GroupID") n ON n."GroupID" = g."GroupID"%3)")
        .arg(joined, members ? QStringLiteral(R"(, m."Members")") : QString(),
             members ? QStringLiteral(R"(
        LEFT JOIN (SELECT o."GroupID", %1 AS "Members"
                   FROM (SELECT "GroupID", "UserID" FROM "group_members" ORDER BY 1, 2) o
                   GROUP BY o."GroupID") m ON m."GroupID" = g."GroupID")").arg(memberKeys)
                     : QString());
}

void Version8(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    for (const char* const* s = Version8Groups; *s; ++s)
        Run(db, ForDialect(QString::fromUtf8(*s), dialect));
    Run(db, GroupAdminView(dialect, false));
}

// Locations carry their dialling data, time zone, call limit and the internal number that takes
// undeliverable calls (none once that number goes), and their public access prefixes (replaced
// as a whole, read in key order). A location that users or trunk groups still use cannot be
// deleted. The number-mapping view lists every public number with its internal number and owner
// (a group owner wins over a user); the library fills in the trunks that carry each number.
const char* const Version9Locations[] = {
    R"(ALTER TABLE "locations" ADD COLUMN "CountryCode" TEXT)",
    R"(ALTER TABLE "locations" ADD COLUMN "AreaCode" TEXT)",
    R"(ALTER TABLE "locations" ADD COLUMN "InternationalCallPrefix" TEXT)",
    R"(ALTER TABLE "locations" ADD COLUMN "LongDistCallPrefix" TEXT)",
    R"(ALTER TABLE "locations" ADD COLUMN "InternalNumberIDForUndeliverableCalls" INTEGER
        REFERENCES "internal_numbers" ("InternalNumberID") ON DELETE SET NULL)",
    R"(ALTER TABLE "locations" ADD COLUMN "SystemTimeZoneID" TEXT)",
    R"(ALTER TABLE "locations" ADD COLUMN "MaxInterlocationCalls" INTEGER CHECK ("MaxInterlocationCalls" >= 0))",
    R"(CREATE TABLE "public_access_prefixes" (
        "PublicAccessPrefixID" %ID%,
        "LocationID" INTEGER NOT NULL REFERENCES "locations" ("LocationID") ON DELETE CASCADE,
        "Prefix" TEXT NOT NULL))",
    R"(CREATE INDEX "public_access_prefixes_location" ON "public_access_prefixes" ("LocationID"))",
    R"(CREATE INDEX "users_location" ON "users" ("LocationID"))",
    R"(CREATE INDEX "locations_undeliverable_number" ON "locations" ("InternalNumberIDForUndeliverableCalls"))",
    R"(CREATE VIEW "number_mapping_admin_view1" AS
        SELECT p."PublicNumberID", p."Number" AS "PublicNumber", i."InternalNumberID", i."Number" AS "InternalNumber",
               CASE WHEN i."GroupID" IS NULL THEN i."UserID" END AS "UserID", i."GroupID",
               COALESCE(g."Name", u."Name") AS "UserOrGroupName", CAST(NULL AS TEXT) AS "Trunks"
        FROM "public_numbers" p
        LEFT JOIN "internal_numbers" i ON i."InternalNumberID" = p."InternalNumberID"
        LEFT JOIN "users" u ON u."UserID" = i."UserID"
        LEFT JOIN "groups" g ON g."GroupID" = i."GroupID")",
    nullptr,
};

// Trunk groups keep their location: deleting a location they use is refused like one users use.
void Version9(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    if (dialect == CMStoreSchema::PostgreSQL) {
        Run(db, QStringLiteral(R"(ALTER TABLE "port_bundles" DROP CONSTRAINT "port_bundles_LocationID_fkey")"));
        Run(db, QStringLiteral(R"(ALTER TABLE "port_bundles" ADD CONSTRAINT "port_bundles_LocationID_fkey"
                                  FOREIGN KEY ("LocationID") REFERENCES "locations" ("LocationID"))"));
    } else {
        // SQLite cannot change a column's reference without rebuilding the table.
        Run(db, QStringLiteral(R"(CREATE TRIGGER "locations_in_use_by_trunk_groups" BEFORE DELETE ON "locations"
                                  WHEN EXISTS (SELECT 1 FROM "port_bundles" WHERE "LocationID" = OLD."LocationID")
                                  BEGIN SELECT RAISE(ABORT, 'FOREIGN KEY constraint failed'); END)"));
    }
}

// Trunks (ports) of the trunk groups with their number ranges and published items, the trunk
// groups' line-out number replacements, and the provider and number profiles new trunk groups take
// their settings from. A trunk group that still has trunks cannot be deleted (the administrator
// removes the trunks first, with the question about their public numbers); a trunk's ranges and
// published items go with it. Secrets are sealed; the login time is the telephone server's.
const char* const Version11Trunks[] = {
    R"(CREATE TABLE "ports" (
        "PortID" %ID%,
        "PortBundleID" INTEGER NOT NULL REFERENCES "port_bundles" ("PortBundleID"),
        "Name" TEXT NOT NULL,
        "Description" TEXT,
        "Enabled" INTEGER NOT NULL DEFAULT 1,
        "Host" TEXT,
        "NonMatchingNumberBehavior" INTEGER NOT NULL DEFAULT 0,
        "NonMatchingNumberCallingNumber" TEXT,
        "CodecG711" INTEGER NOT NULL DEFAULT 1,
        "CodecG729" INTEGER NOT NULL DEFAULT 0,
        "CodecT38" INTEGER NOT NULL DEFAULT 0,
        "MaxCalls" INTEGER NOT NULL DEFAULT 0,
        "MaxIncommingCalls" INTEGER NOT NULL DEFAULT 0,
        "MaxOutgoingCalls" INTEGER NOT NULL DEFAULT 0,
        "CAPIController" INTEGER,
        "LinkType" INTEGER,
        "RemoteServer" TEXT,
        "RemoteKelvaneStandByServer" TEXT,
        "SIPUserID" TEXT,
        "SIPUserName" TEXT,
        "SIPPassword" TEXT,
        "SIPAuthMode" INTEGER,
        "StaticPresharedKey" TEXT,
        "SiteConnectionType" INTEGER NOT NULL DEFAULT 0,
        "SyncDataType" INTEGER NOT NULL DEFAULT 0,
        "TransportDataType" INTEGER NOT NULL DEFAULT 0,
        "LoginTime" %BIG%))",
    R"(CREATE INDEX "ports_port_bundle" ON "ports" ("PortBundleID"))",
    R"(CREATE TABLE "port_number_ranges" (
        "PortNumberRangeID" %ID%,
        "PortID" INTEGER NOT NULL REFERENCES "ports" ("PortID") ON DELETE CASCADE,
        "NumberType" INTEGER NOT NULL DEFAULT 0,
        "CountryCode" TEXT,
        "AreaCode" TEXT,
        "HeadNumber" TEXT,
        "TailNumberStart" TEXT,
        "TailNumberEnd" TEXT,
        "Realm" TEXT))",
    R"(CREATE INDEX "port_number_ranges_port" ON "port_number_ranges" ("PortID"))",
    R"(CREATE TABLE "published_items_v11" (
        "PublishedItemID" %ID%,
        "PortID" INTEGER NOT NULL REFERENCES "ports" ("PortID") ON DELETE CASCADE,
        "ItemType" INTEGER NOT NULL,
        "ItemID" INTEGER NOT NULL,
        UNIQUE ("PortID", "ItemType", "ItemID")))",
    // Items of trunks that never existed have nothing to belong to.
    R"(DROP TABLE "published_items")",
    R"(ALTER TABLE "published_items_v11" RENAME TO "published_items")",
    R"(CREATE TABLE "line_out_number_replacements" (
        "EntryID" %ID%,
        "PortBundleID" INTEGER NOT NULL REFERENCES "port_bundles" ("PortBundleID") ON DELETE CASCADE,
        "ReplacementType" INTEGER NOT NULL DEFAULT 0,
        "PartyType" INTEGER NOT NULL DEFAULT 0,
        "Number" TEXT NOT NULL DEFAULT '',
        "Replacement" TEXT NOT NULL DEFAULT ''))",
    R"(CREATE INDEX "line_out_number_replacements_port_bundle" ON "line_out_number_replacements" ("PortBundleID"))",
    R"(CREATE TABLE "provider_profiles" (
        "ProviderProfileID" %ID%,
        "PortBundleType" INTEGER NOT NULL CHECK ("PortBundleType" IN (1, 2, 4, 8, 16, 32)),
        "ProviderID" TEXT NOT NULL,
        "ProviderName" TEXT NOT NULL,
        "Inbound_Called_NumberFormat" TEXT,
        "Inbound_Calling_NumberFormat" TEXT,
        "Outbound_Called_NumberFormat" TEXT,
        "Outbound_Calling_NumberFormat" TEXT,
        "UseRegistration" INTEGER,
        "Registrar" TEXT,
        "ReRegistrationTimeout" INTEGER,
        "Proxy" TEXT,
        "Stun" TEXT,
        "Realm" TEXT,
        "DtmfMode" INTEGER,
        UNIQUE ("PortBundleType", "ProviderID")))",
    R"(CREATE TABLE "number_profiles" (
        "ProfileID" TEXT PRIMARY KEY,
        "ProfileName" TEXT NOT NULL))",
    R"(INSERT INTO "number_profiles" ("ProfileID", "ProfileName") VALUES
        ('None', 'No conversion'),
        ('Extension', 'Extension (direct dial-in)'),
        ('National', 'National number'),
        ('International', 'International number'),
        ('E164', 'International number with plus'))",
    R"(INSERT INTO "provider_profiles" ("PortBundleType", "ProviderID", "ProviderName",
        "Inbound_Called_NumberFormat", "Inbound_Calling_NumberFormat", "Outbound_Called_NumberFormat",
        "Outbound_Calling_NumberFormat", "UseRegistration", "Registrar", "ReRegistrationTimeout", "Proxy", "Stun",
        "Realm", "DtmfMode") VALUES
        (1, 'genericAnalog', 'Analogue line', 'None', 'National', 'National', 'None', NULL, NULL, NULL, NULL, NULL, NULL, NULL),
        (2, 'genericIsdn', 'ISDN connection with direct dial-in', 'Extension', 'National', 'National', 'Extension', NULL, NULL, NULL, NULL, NULL, NULL, NULL),
        (2, 'genericIsdnMsn', 'ISDN connection with multiple numbers', 'National', 'National', 'National', 'National', NULL, NULL, NULL, NULL, NULL, NULL, NULL),
        (4, 'customDefaults', 'Custom SIP provider', 'E164', 'E164', 'E164', 'E164', 1, NULL, 120, NULL, 'stun.example.net:3478', NULL, 1),
        (4, 'genericSip', 'SIP provider (registration)', 'E164', 'E164', 'E164', 'E164', 1, 'sip.example.net:5060', 300, 'sip.example.net:5060', 'stun.example.net:3478', 'sip.example.net', 1),
        (4, 'genericSipTrunk', 'SIP provider (direct dial-in)', 'Extension', 'E164', 'E164', 'Extension', 0, NULL, NULL, 'trunk.example.net:5060', NULL, 'trunk.example.net', 1),
        (8, 'genericEnum', 'ENUM look-up', 'E164', 'E164', 'E164', 'E164', NULL, NULL, NULL, NULL, NULL, NULL, 1),
        (16, 'genericLink', 'Link to another site', 'None', 'None', 'None', 'None', NULL, NULL, NULL, NULL, NULL, NULL, NULL),
        (32, 'genericSipGateway', 'SIP gateway', 'National', 'National', 'National', 'National', NULL, NULL, NULL, NULL, NULL, NULL, 1))",
    // Every number range of the server with its trunk, trunk group and location.
    R"(CREATE VIEW "number_range_admin_view1" AS
        SELECT r."PortNumberRangeID", r."NumberType", r."CountryCode", r."AreaCode", r."HeadNumber",
               r."TailNumberStart", r."TailNumberEnd", r."Realm", r."PortID", p."Name" AS "PortName",
               p."PortBundleID", b."Name" AS "PortBundleName", b."LocationID"
        FROM "port_number_ranges" r
        JOIN "ports" p ON p."PortID" = r."PortID"
        JOIN "port_bundles" b ON b."PortBundleID" = p."PortBundleID")",
    // Every trunk with its trunk group's name, kind and location.
    R"(CREATE VIEW "trunk_admin_view1" AS
        SELECT p."PortID", p."PortBundleID", p."Enabled", p."Name", p."Description", p."Host", p."LoginTime",
               b."PortBundleType", b."Name" AS "PortBundleName", b."LocationID", p."RemoteServer", p."MaxCalls",
               p."SiteConnectionType", p."SyncDataType", p."TransportDataType", p."LinkType"
        FROM "ports" p
        JOIN "port_bundles" b ON b."PortBundleID" = p."PortBundleID")",
    nullptr,
};

// The server's file store, reports with their documents and reporting clients, and the change log
// with the names of its kinds. A user's files go with the user; a report's documents with it.
const char* const Version12FilesReportingChangeLog[] = {
    R"(CREATE TABLE "stored_files" (
        "FileID" TEXT PRIMARY KEY,
        "Name" TEXT NOT NULL,
        "Description" TEXT,
        "Scope" INTEGER NOT NULL DEFAULT 64,
        "Category" TEXT,
        "Culture" TEXT,
        "UserID" INTEGER REFERENCES "users" ("UserID") ON DELETE CASCADE,
        "Private" INTEGER NOT NULL DEFAULT 0,
        "SystemFile" INTEGER NOT NULL DEFAULT 0,
        "Hidden" INTEGER NOT NULL DEFAULT 0,
        "FileSize" %BIG% NOT NULL DEFAULT 0,
        "LastModificationUTC" %BIG%,
        "Content" %BLOB%))",
    R"(CREATE INDEX "stored_files_user" ON "stored_files" ("UserID"))",
    R"(CREATE TABLE "reports" (
        "ReportID" TEXT PRIMARY KEY,
        "ReportType" INTEGER,
        "ResellerID" TEXT,
        "GenerationDate" %BIG%,
        "PeriodBegin" %BIG%,
        "PeriodEnd" %BIG%))",
    R"(CREATE TABLE "report_documents" (
        "ReportDocID" TEXT PRIMARY KEY,
        "ReportID" TEXT NOT NULL REFERENCES "reports" ("ReportID") ON DELETE CASCADE,
        "SendDateFirst" %BIG%,
        "SendDateLast" %BIG%,
        "Recipient" INTEGER))",
    R"(CREATE INDEX "report_documents_report" ON "report_documents" ("ReportID"))",
    R"(CREATE TABLE "reporting_clients" (
        "ClientID" TEXT PRIMARY KEY,
        "Name" TEXT,
        "Status" INTEGER,
        "FirstClientAccess" %BIG%,
        "LastClientAccess" %BIG%,
        "ExpirationDate" %BIG%,
        "DeactivationDate" %BIG%,
        "DataSource" TEXT,
        "DataBaseName" TEXT,
        "IsServer" INTEGER NOT NULL DEFAULT 0))",
    // Reporting requests name a document or a reseller and a period.
    R"(ALTER TABLE "server_requests" ADD COLUMN "TargetGuid" TEXT)",
    R"(ALTER TABLE "server_requests" ADD COLUMN "PeriodBegin" %BIG%)",
    R"(ALTER TABLE "server_requests" ADD COLUMN "PeriodEnd" %BIG%)",
    R"(CREATE TABLE "change_log_kinds" (
        "Kind" INTEGER PRIMARY KEY CHECK ("Kind" BETWEEN 1 AND 13),
        "Name" TEXT NOT NULL))",
    R"(INSERT INTO "change_log_kinds" ("Kind", "Name") VALUES
        (1, 'Users'), (2, 'Groups and relations'), (3, 'Numbers'), (4, 'Trunks and routing'), (5, 'Locations'),
        (6, 'Profiles'), (7, 'Phonebook'), (8, 'Server settings'), (9, 'File store'), (10, 'Fax'),
        (11, 'Administrators'), (12, 'Reporting'), (13, 'Calls and requests'))",
    R"(CREATE TABLE "change_log" (
        "ID" %ID%,
        "ChangedAt" %BIG% NOT NULL,
        "Who" TEXT,
        "Kind" INTEGER NOT NULL REFERENCES "change_log_kinds" ("Kind"),
        "ItemName" TEXT,
        "OriginalValue" TEXT,
        "ModifiedValue" TEXT))",
    R"(CREATE INDEX "change_log_changed_at" ON "change_log" ("ChangedAt"))",
    nullptr,
};
// Profiles: a rights profile's call rules (replaced as a whole, going with the profile; a trunk
// group a rule names cannot be deleted under it), the client features the server offers, and
// which of them each feature profile enables, with the profile's shown name and user limit.
const char* const Version10Profiles[] = {
    R"(ALTER TABLE "feature_profiles" ADD COLUMN "DisplayName" TEXT)",
    R"(ALTER TABLE "feature_profiles" ADD COLUMN "MaxUsers" INTEGER CHECK ("MaxUsers" >= 0))",
    R"(UPDATE "feature_profiles" SET "DisplayName" = "Name")",
    R"(CREATE TABLE "access_profile_items" (
        "ProfileItemID" %ID%,
        "ProfileID" INTEGER NOT NULL REFERENCES "access_profiles" ("ProfileID") ON DELETE CASCADE,
        "CalledParty" TEXT NOT NULL,
        "Deny" INTEGER NOT NULL DEFAULT 0,
        "PortBundleID" INTEGER REFERENCES "port_bundles" ("PortBundleID"),
        "PublicAccessPrefix" TEXT))",
    R"(CREATE INDEX "access_profile_items_profile" ON "access_profile_items" ("ProfileID"))",
    R"(CREATE INDEX "access_profile_items_port_bundle" ON "access_profile_items" ("PortBundleID"))",
    R"(CREATE TABLE "features" (
        "FeatureID" TEXT PRIMARY KEY,
        "Name" TEXT NOT NULL,
        "Description" TEXT,
        "SortOrder" INTEGER NOT NULL))",
    R"(INSERT INTO "features" ("FeatureID", "Name", "Description", "SortOrder") VALUES
        ('{74E700C6-8B2D-4B54-98A6-B30798DF32DF}', 'Call routing', 'Routes the user''s calls by rules the user sets up.', 1),
        ('{1495B38C-2BB1-4841-91E4-EC85DA521BF3}', 'Voicemail', 'Answers calls with the user''s mailbox and announcements.', 2),
        ('{FE7140E9-25FB-42F2-84BD-58F108112D22}', 'Presence', 'Shows and sets the user''s availability.', 3),
        ('{3E13CD85-BE8E-4664-B7CE-D75552EF2F68}', 'Conference calls', 'Starts conferences with several parties.', 4),
        ('{24B867F6-D0C3-4B21-BF97-96CF3374AE5F}', 'Call recording', 'Records the user''s calls.', 5),
        ('{48104511-F31B-4BD8-8701-D8642B986573}', 'Fax', 'Sends and receives faxes.', 6),
        ('{C60E4B83-A010-4A75-A34D-915C2A34FDF4}', 'Phone control', 'Controls the user''s desk phone from the client.', 7),
        ('{C5273F23-6E2B-414A-BE29-EE929DB4B662}', 'Mobile client', 'Uses a mobile phone as an extension.', 8))",
    R"(CREATE TABLE "feature_profile_entries" (
        "EntryID" %ID%,
        "FeatureProfileID" INTEGER NOT NULL REFERENCES "feature_profiles" ("FeatureProfileID") ON DELETE CASCADE,
        "FeatureID" TEXT NOT NULL REFERENCES "features" ("FeatureID"),
        UNIQUE ("FeatureProfileID", "FeatureID")))",
    R"(CREATE INDEX "users_feature_profile" ON "users" ("FeatureProfileID"))",
    R"(CREATE INDEX "users_access_profile" ON "users" ("ProfileID"))",
    nullptr,
};

// The fax service: its settings (one row, every value nullable so that the console's read defaults
// apply), its channels (names unique without regard to case), its job queue, its own state, and
// the users' fax forwardings by fax number. Requests to the service may carry a text.
const char* const Version13Fax[] = {
    R"(CREATE TABLE "fax_server_config" (
        "FaxServerConfigID" INTEGER PRIMARY KEY CHECK ("FaxServerConfigID" = 1),
        "QueueScanInterval" INTEGER,
        "CoverPageFile" TEXT,
        "CoverFontFace" TEXT,
        "CoverFontSize" INTEGER,
        "CoverFontWeight" INTEGER,
        "CoverFontItalic" INTEGER,
        "CoverFontUnderline" INTEGER,
        "CoverMarginLeft" INTEGER,
        "CoverMarginTop" INTEGER,
        "CoverMarginRight" INTEGER,
        "CoverMarginBottom" INTEGER,
        "CoverGraphicHeader" TEXT,
        "CoverGraphicFooter" TEXT,
        "JournalIncomingEnabled" INTEGER,
        "JournalOutgoingEnabled" INTEGER,
        "JournalScheduleType" INTEGER,
        "JournalScheduleData" TEXT,
        "JournalPrinterName" TEXT,
        "JournalPrinterGateway" TEXT,
        "Bps" INTEGER,
        "DBLevel" INTEGER,
        "FaxHeader" TEXT,
        "FaxHeaderFontFace" TEXT,
        "FaxHeaderFontSize" INTEGER,
        "FaxHeaderFontWeight" INTEGER,
        "FaxHeaderFontItalic" INTEGER,
        "FaxHeaderFontUnderline" INTEGER,
        "TxConfAllowKeepInSentFaxesFolder" INTEGER,
        "TxConfAllowKeepInErrorFaxesFolder" INTEGER,
        "TxConfAllowAttachEntireFax" INTEGER,
        "TxConfAllToEmailEnabled" INTEGER,
        "TxConfAllToEmailAddress" TEXT,
        "TxConfAllToEmailMode" INTEGER,
        "TxConfAllToEmailAttachmentFormat" INTEGER,
        "TxConfAllToPrinterEnabled" INTEGER,
        "TxConfAllToPrinterMode" INTEGER,
        "TxConfAllToPrinterName" TEXT,
        "TxConfAllToPrinterGateway" TEXT,
        "ActivityLogType" INTEGER,
        "ActivityLogPath" TEXT,
        "ActivityLogFileName" TEXT,
        "ActivityLogSize" INTEGER,
        "ActivityLogDBString" TEXT))",
    R"(INSERT INTO "fax_server_config" ("FaxServerConfigID") VALUES (1))",
    R"(CREATE TABLE "fax_channels" (
        "ChannelID" %ID%,
        "Name" TEXT NOT NULL,
        "Status" INTEGER NOT NULL DEFAULT 0,
        "StatusString" TEXT,
        "Description" TEXT,
        "SendMode" INTEGER,
        "ReceiveMode" INTEGER,
        "StationID" TEXT,
        "ReservationMode" INTEGER,
        "ReservedNumbers" TEXT,
        "DefaultNumbers" TEXT))",
    R"(CREATE UNIQUE INDEX "fax_channels_name_folded" ON "fax_channels" (UPPER("Name")))",
    // One state bit per job; times are UTC milliseconds.
    R"(CREATE TABLE "fax_jobs" (
        "JobID" %ID%,
        "OwnerType" INTEGER NOT NULL DEFAULT 0,
        "OwnerID" INTEGER,
        "Description" TEXT,
        "SendReceiveTime" %BIG%,
        "SenderName" TEXT,
        "SenderFaxNumber" TEXT,
        "SenderStationID" TEXT,
        "RecipientName" TEXT,
        "RecipientFaxNumber" TEXT,
        "RecipientStationID" TEXT,
        "Priority" INTEGER NOT NULL DEFAULT 0,
        "RetryLimit" INTEGER NOT NULL DEFAULT 0,
        "RetryInterval" INTEGER NOT NULL DEFAULT 0,
        "ScheduledTime" %BIG%,
        "Status" INTEGER NOT NULL CHECK ("Status" > 0 AND ("Status" & ("Status" - 1)) = 0),
        "StatusString" TEXT,
        "PageDelivered" INTEGER NOT NULL DEFAULT 0,
        "TotalTries" INTEGER NOT NULL DEFAULT 0,
        "TotalTime" INTEGER NOT NULL DEFAULT 0,
        "LastTime" INTEGER NOT NULL DEFAULT 0,
        "LastFaxRate" INTEGER NOT NULL DEFAULT 0,
        "DestinationType" INTEGER NOT NULL DEFAULT 0,
        "Destination" TEXT,
        "RecipientEmail" TEXT,
        "CalledNumber" TEXT))",
    R"(CREATE INDEX "fax_jobs_status" ON "fax_jobs" ("Status"))",
    R"(CREATE TABLE "fax_service_state" (
        "StateID" INTEGER PRIMARY KEY CHECK ("StateID" = 1),
        "Host" TEXT,
        "Version" TEXT,
        "StatusText" TEXT,
        "FilesNumber" INTEGER NOT NULL DEFAULT 0,
        "FilesSizeA" %BIG% NOT NULL DEFAULT 0,
        "FilesSizeB" %BIG% NOT NULL DEFAULT 0,
        "FilesSizeC" %BIG% NOT NULL DEFAULT 0,
        "DriveAvailable" INTEGER NOT NULL DEFAULT 1,
        "DriveType" INTEGER NOT NULL DEFAULT 3))",
    R"(ALTER TABLE "server_requests" ADD COLUMN "Text" TEXT)",
    nullptr,
};

// One row per fax number of a user: its public numbers (joined by ";", from version 37 each
// escaped) and where the user's faxes go.
QString FaxForwardingView(CMStoreSchema::Dialect dialect, bool escaped = false)
{
    const bool pg = dialect == CMStoreSchema::PostgreSQL;
    const auto agg = [pg](const QString& expr, const char* separator, const QString& order) {
        return pg ? QStringLiteral("string_agg(%1, '%2' ORDER BY %3)").arg(expr, QLatin1String(separator), order)
                  : QStringLiteral("group_concat(%1, '%2')").arg(expr, QLatin1String(separator));
    };
    const QString number = QStringLiteral(R"(o."Number")");
    const QString publics = QStringLiteral(
        R"(SELECT o."InternalNumberID", %1 AS "PublicNumbers"
           FROM (SELECT "InternalNumberID", "PublicNumberID", "Number" FROM "public_numbers"
                 ORDER BY "InternalNumberID", "PublicNumberID") o GROUP BY o."InternalNumberID")")
        .arg(agg(escaped ? EscapedItem(number, pg) : number, ";", QStringLiteral(R"(o."PublicNumberID")")));
    const QString forwardings = QStringLiteral(
        R"(SELECT o."UserID", MAX(CASE WHEN o."Type" = 0 THEN 1 ELSE 0 END) AS "FaxClientForwarding",
                  %1 AS "EmailForwardings", %2 AS "PrinterForwardings"
           FROM (SELECT "UserID", "Position", "FaxForwardingID", "Type", "Data", "Address" FROM "fax_forwardings"
                 ORDER BY "UserID", "Position", "FaxForwardingID") o GROUP BY o."UserID")")
        .arg(agg(QStringLiteral(R"(CASE WHEN o."Type" = 1 THEN COALESCE(o."Address", '') || ' (' || COALESCE(o."Data", '') || ')' END)"),
                 ", ", QStringLiteral(R"(o."Position", o."FaxForwardingID")")),
             agg(QStringLiteral(R"(CASE WHEN o."Type" = 2 THEN COALESCE(o."Address", '') END)"), ", ",
                 QStringLiteral(R"(o."Position", o."FaxForwardingID")")));
    return QStringLiteral(
               R"(CREATE VIEW "fax_fwd_table_view" AS
        SELECT i."InternalNumberID", u."UserID", i."Number", p."PublicNumbers", u."Name",
               COALESCE(f."FaxClientForwarding", 0) AS "FaxClientForwarding", f."EmailForwardings", f."PrinterForwardings"
        FROM "internal_numbers" i
        JOIN "users" u ON u."UserID" = i."UserID"
        LEFT JOIN (%1) p ON p."InternalNumberID" = i."InternalNumberID"
        LEFT JOIN (%2) f ON f."UserID" = u."UserID"
        WHERE i."IsFaxNumber" <> 0)")
        .arg(publics, forwardings);
}

void Version13(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    Run(db, FaxForwardingView(dialect));
}

// Users' own phonebooks; an entry goes with its user.
const char* const Version14UserPhonebooks[] = {
    R"(CREATE TABLE "user_phonebook_entries" (
        "EntryID" %ID%,
        "UserID" INTEGER NOT NULL REFERENCES "users" ("UserID") ON DELETE CASCADE,
        "Name" TEXT NOT NULL,
        "Number" TEXT NOT NULL,
        "Description" TEXT))",
    R"(CREATE INDEX "user_phonebook_entries_user" ON "user_phonebook_entries" ("UserID"))",
    nullptr,
};

// User names unique without regard to case, and one owner (a user or a group) per public number.
// A unique index cannot do either: a store of an earlier version may already hold such duplicates,
// and an upgrade must neither fail on them nor change them. So the store checks each new or
// renamed user and each new or moved mapping in the writing statement itself (triggers; on
// PostgreSQL under one advisory lock per rule, so that two transactions cannot both pass), and rows
// that were duplicates before keep loading and saving as long as their name or mapping stays.
// A public number's owner is its internal number's group, else its user; numbers compare exactly.
constexpr int UserNameLockClass = 0x5145;
constexpr int PublicNumberLockClass = 0x5146;
const char* const UserNameTakenText = "another user already has this name; user names are compared without regard to case";
const char* const PublicNumberOwnedText = "the public number already belongs to another user or group";

// Another owner than (user %3, group %4) maps the public number %1; %2 leaves out the row at hand.
QString OtherOwnerMaps(const QString& number, const QString& notThisRow, const QString& user, const QString& group)
{
    return QStringLiteral(R"(EXISTS (SELECT 1 FROM "public_numbers" p JOIN "internal_numbers" i ON i."InternalNumberID" = p."InternalNumberID"
        WHERE p."Number" = %1 AND %2 AND (i."UserID" IS NOT NULL OR i."GroupID" IS NOT NULL)
          AND NOT (i."GroupID" IS NOT DISTINCT FROM %4 AND (%4 IS NOT NULL OR i."UserID" IS NOT DISTINCT FROM %3))))")
        .arg(number, notThisRow, user, group);
}

void Version15(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    Run(db, QStringLiteral(R"(CREATE INDEX "users_name_folded" ON "users" (LOWER("Name")))"));
    const QString otherName = QStringLiteral(R"(EXISTS (SELECT 1 FROM "users" o WHERE LOWER(o."Name") = LOWER(NEW."Name") AND o."UserID" IS DISTINCT FROM NEW."UserID"))");
    const QString nameChanged = QStringLiteral(R"(LOWER(NEW."Name") IS DISTINCT FROM LOWER(OLD."Name"))");
    // A mapping (new or moved) to a number that has an owner.
    const QString mappingTaken = QStringLiteral(R"(EXISTS (SELECT 1 FROM "internal_numbers" n WHERE n."InternalNumberID" = NEW."InternalNumberID"
        AND (n."UserID" IS NOT NULL OR n."GroupID" IS NOT NULL) AND %1))")
        .arg(OtherOwnerMaps(QStringLiteral(R"(NEW."Number")"), QStringLiteral(R"(p."PublicNumberID" IS DISTINCT FROM NEW."PublicNumberID")"),
                            QStringLiteral(R"(n."UserID")"), QStringLiteral(R"(n."GroupID")")));
    const QString mappingChanged = QStringLiteral(R"(NEW."Number" IS DISTINCT FROM OLD."Number" OR NEW."InternalNumberID" IS DISTINCT FROM OLD."InternalNumberID")");
    // An internal number handed to another owner takes its public numbers along.
    const QString ownerTaken = QStringLiteral(R"((NEW."UserID" IS NOT NULL OR NEW."GroupID" IS NOT NULL)
        AND EXISTS (SELECT 1 FROM "public_numbers" mine WHERE mine."InternalNumberID" = NEW."InternalNumberID" AND %1))")
        .arg(OtherOwnerMaps(QStringLiteral(R"(mine."Number")"), QStringLiteral(R"(p."InternalNumberID" <> NEW."InternalNumberID")"),
                            QStringLiteral(R"(NEW."UserID")"), QStringLiteral(R"(NEW."GroupID")")));
    const QString ownerChanged = QStringLiteral(R"(NEW."UserID" IS DISTINCT FROM OLD."UserID" OR NEW."GroupID" IS DISTINCT FROM OLD."GroupID")");

    if (dialect == CMStoreSchema::SQLite) {
        // The texts carry SQLite's own words for a duplicate, which the library reports as one.
        const auto trigger = [&db](const char* name, const char* when, const QString& condition, const char* text) {
            Run(db, QStringLiteral(R"(CREATE TRIGGER "%1" BEFORE %2 WHEN %3
                                      BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: %4'); END)")
                        .arg(QLatin1String(name), QLatin1String(when), condition, QLatin1String(text)));
        };
        trigger("users_name_folded_insert", R"(INSERT ON "users")", otherName, UserNameTakenText);
        trigger("users_name_folded_update", R"(UPDATE OF "Name" ON "users")", nameChanged + QStringLiteral(" AND ") + otherName,
                UserNameTakenText);
        trigger("public_numbers_one_owner_insert", R"(INSERT ON "public_numbers")", mappingTaken, PublicNumberOwnedText);
        trigger("public_numbers_one_owner_update", R"(UPDATE OF "Number", "InternalNumberID" ON "public_numbers")",
                QStringLiteral("(%1) AND %2").arg(mappingChanged, mappingTaken), PublicNumberOwnedText);
        trigger("internal_numbers_one_owner_update", R"(UPDATE OF "UserID", "GroupID" ON "internal_numbers")",
                QStringLiteral("(%1) AND %2").arg(ownerChanged, ownerTaken), PublicNumberOwnedText);
        return;
    }

    // The functions see every row whatever the writer may view: the owner's, with the path fixed.
    const QString path = FixedSearchPath(db);
    const auto function = [&](const char* name, const QString& changed, const QString& taken, int lockClass, const char* text) {
        Run(db, QStringLiteral(R"(CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %2 AS $$
            BEGIN
                IF TG_OP = 'UPDATE' THEN
                    IF NOT (%3) THEN
                        RETURN NEW;
                    END IF;
                END IF;
                PERFORM pg_advisory_xact_lock(%4, 0);
                IF %5 THEN
                    RAISE EXCEPTION USING ERRCODE = 'unique_violation', MESSAGE = '%6';
                END IF;
                RETURN NEW;
            END $$)")
                    .arg(QLatin1String(name), path, changed, QString::number(lockClass), taken, QLatin1String(text)));
        Run(db, QStringLiteral("REVOKE ALL ON FUNCTION %1() FROM PUBLIC").arg(QLatin1String(name)));
    };
    function("quadrel_users_name_folded", nameChanged, otherName, UserNameLockClass, UserNameTakenText);
    function("quadrel_public_numbers_one_owner", mappingChanged, mappingTaken, PublicNumberLockClass, PublicNumberOwnedText);
    function("quadrel_internal_numbers_one_owner", ownerChanged, ownerTaken, PublicNumberLockClass, PublicNumberOwnedText);
    Run(db, QStringLiteral(R"(CREATE TRIGGER "users_name_folded" BEFORE INSERT OR UPDATE OF "Name" ON "users"
                              FOR EACH ROW EXECUTE FUNCTION quadrel_users_name_folded())"));
    Run(db, QStringLiteral(R"(CREATE TRIGGER "public_numbers_one_owner" BEFORE INSERT OR UPDATE OF "Number", "InternalNumberID"
                              ON "public_numbers" FOR EACH ROW EXECUTE FUNCTION quadrel_public_numbers_one_owner())"));
    Run(db, QStringLiteral(R"(CREATE TRIGGER "internal_numbers_one_owner" BEFORE UPDATE OF "UserID", "GroupID"
                              ON "internal_numbers" FOR EACH ROW EXECUTE FUNCTION quadrel_internal_numbers_one_owner())"));
}

// The secrets and hashes of secrets that earlier builds could leave in the change log, by field name.
const char* const Version16SecretFields[] = {"LanPhonePin", "PINHash", "QuadrelPassword", "SIPPassword", "StaticPresharedKey",
                                             "SMTPPassword", "FTPPassword", "CDRDBConn", "ActivityLogDBString"};

bool IsSecretMarker(QStringView value)
{
    for (const char* marker : {"(set)", "(not set)", "(changed)", "(removed)"})
        if (value == QLatin1String(marker))
            return true;
    return false;
}

// "Field: value" lines of secrets rewritten to what the log writes now: before "(set)"; after
// "(set)", "(changed)" or "(removed)" by what stood before. wasSet: the fields set before.
QString HideSecretLines(const QString& text, bool after, QSet<QString>* wasSet)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        if (colon <= 0)
            continue;
        const QString field = line.left(colon);
        if (std::none_of(std::begin(Version16SecretFields), std::end(Version16SecretFields),
                         [&](const char* f) { return field == QLatin1String(f); }))
            continue;
        const QStringView value = QStringView(line).mid(colon + 2);
        const bool set = !value.isEmpty() && value != QLatin1String("(not set)");
        if (!after) {
            if (set)
                wasSet->insert(field);
            if (set && !IsSecretMarker(value))
                line = field + QStringLiteral(": (set)");
        } else if (!IsSecretMarker(value) && (set || wasSet->contains(field))) {
            line = field + (!set ? QStringLiteral(": (removed)") : wasSet->contains(field) ? QStringLiteral(": (changed)") : QStringLiteral(": (set)"));
        }
    }
    return lines.join(u'\n');
}

// History holds no secret: entries that kept a PIN's keyed hash, a log-on password's hash or any
// secret's value are rewritten to the markers. The only change history ever gets, made by the upgrade.
void Version16(QSqlDatabase& db, CMStoreSchema::Dialect, const QByteArray&)
{
    QStringList named;
    for (const char* field : Version16SecretFields)
        for (const char* column : {"OriginalValue", "ModifiedValue"})
            named << QStringLiteral(R"("%1" LIKE '%%2: %')").arg(QLatin1String(column), QLatin1String(field));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(R"(SELECT "ID", "OriginalValue", "ModifiedValue" FROM "change_log" WHERE )") + named.join(QStringLiteral(" OR "))))
        throw CMUserDbException(CMErrSchema, QStringLiteral("The change log cannot be read: %1").arg(q.lastError().text()));
    struct Row {
        qint64 id;
        QVariant before, after;
    };
    std::vector<Row> rows;
    while (q.next()) {
        QSet<QString> wasSet;
        const QString before = q.value(1).toString(), after = q.value(2).toString();
        const QString hiddenBefore = HideSecretLines(before, false, &wasSet);
        const QString hiddenAfter = HideSecretLines(after, true, &wasSet);
        if (hiddenBefore != before || hiddenAfter != after)
            rows.push_back({q.value(0).toLongLong(), q.value(1).isNull() ? q.value(1) : QVariant(hiddenBefore),
                            q.value(2).isNull() ? q.value(2) : QVariant(hiddenAfter)});
    }
    q.finish();
    QSqlQuery update(db);
    update.prepare(QStringLiteral(R"(UPDATE "change_log" SET "OriginalValue" = ?, "ModifiedValue" = ? WHERE "ID" = ?)"));
    for (const Row& row : rows) {
        update.addBindValue(row.before);
        update.addBindValue(row.after);
        update.addBindValue(row.id);
        if (!update.exec())
            throw CMUserDbException(CMErrSchema, QStringLiteral("The change log cannot be rewritten: %1").arg(update.lastError().text()));
    }
}

// A shared store keeps beside each secret (and hash of one) whether it is set, in a column every
// reader of the row may read; the secret's own column is only for its change right.
void Version17(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    if (dialect != CMStoreSchema::PostgreSQL)
        return;
    const std::pair<const char*, std::vector<const char*>> tables[] = {
        {"users", {"LanPhonePin", "PINHash", "QuadrelPassword", "SIPPassword", "StaticPresharedKey"}},
        {"ports", {"SIPPassword", "StaticPresharedKey"}},
        {"global_config", {"CDRDBConn", "SMTPPassword", "FTPPassword"}},
        {"fax_server_config", {"ActivityLogDBString"}},
    };
    for (const auto& [table, fields] : tables) {
        QStringList added;
        for (const char* field : fields)
            added << QStringLiteral(R"(ADD COLUMN "%1" BOOLEAN GENERATED ALWAYS AS ("%2" IS NOT NULL) STORED)")
                         .arg(CMZSetFlagColumn(field), QLatin1String(field));
        Run(db, QStringLiteral(R"(ALTER TABLE "%1" )").arg(QLatin1String(table)) + added.join(QStringLiteral(", ")));
    }
}

// Profile and location names unique without regard to case, as user names are (version 15): an
// earlier store may hold names that differ only in case, which keep loading and saving while
// their name stays; a new or renamed row is checked in the writing statement (on PostgreSQL under
// one advisory lock per table). Its statements may run again over their own objects.
constexpr int FoldedNameLockClass = 0x5147;
struct FoldedNameTable {
    const char* table;
    const char* key;
    const char* text;
};
const FoldedNameTable FoldedNameTables[] = {
    {"locations", "LocationID", "another location already has this name; names are compared without regard to case"},
    {"access_profiles", "ProfileID", "another rights profile already has this name; names are compared without regard to case"},
    {"feature_profiles", "FeatureProfileID", "another feature profile already has this name; names are compared without regard to case"},
    {"admin_profiles", "AdminProfileID", "another administration profile already has this name; names are compared without regard to case"},
};

void Version18(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    QString path;
    if (dialect == CMStoreSchema::PostgreSQL) {
        path = FixedSearchPath(db);
    }
    int lock = 0;
    for (const FoldedNameTable& t : FoldedNameTables) {
        const QString table = QLatin1String(t.table), key = QLatin1String(t.key), text = QLatin1String(t.text);
        Run(db, QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "%1_name_folded" ON "%1" (LOWER("Name")))").arg(table));
        const QString otherName = QStringLiteral(R"(EXISTS (SELECT 1 FROM "%1" o WHERE LOWER(o."Name") = LOWER(NEW."Name") AND o."%2" IS DISTINCT FROM NEW."%2"))")
                                      .arg(table, key);
        const QString nameChanged = QStringLiteral(R"(LOWER(NEW."Name") IS DISTINCT FROM LOWER(OLD."Name"))");
        if (dialect == CMStoreSchema::SQLite) {
            // The texts carry SQLite's own words for a duplicate, which the library reports as one.
            for (const auto& [suffix, when, condition] : {std::tuple{"insert", QStringLiteral("INSERT"), otherName},
                                                          std::tuple{"update", QStringLiteral(R"(UPDATE OF "Name")"),
                                                                     nameChanged + QStringLiteral(" AND ") + otherName}})
                Run(db, QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "%1_name_folded_%2" BEFORE %3 ON "%1" WHEN %4
                                          BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: %5'); END)")
                            .arg(table, QLatin1String(suffix), when, condition, text));
            continue;
        }
        const QString function = QStringLiteral("quadrel_%1_name_folded").arg(table);
        Run(db, QStringLiteral(R"(CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %2 AS $$
            BEGIN
                IF TG_OP = 'UPDATE' THEN
                    IF NOT (%3) THEN
                        RETURN NEW;
                    END IF;
                END IF;
                PERFORM pg_advisory_xact_lock(%4, %5);
                IF %6 THEN
                    RAISE EXCEPTION USING ERRCODE = 'unique_violation', MESSAGE = '%7';
                END IF;
                RETURN NEW;
            END $$)")
                    .arg(function, path, nameChanged, QString::number(FoldedNameLockClass), QString::number(lock++), otherName, text));
        Run(db, QStringLiteral("REVOKE ALL ON FUNCTION %1() FROM PUBLIC").arg(function));
        Run(db, QStringLiteral(R"(CREATE OR REPLACE TRIGGER "%1_name_folded" BEFORE INSERT OR UPDATE OF "Name" ON "%1"
                                  FOR EACH ROW EXECUTE FUNCTION %2())")
                    .arg(table, function));
    }
}

// The checks for unused numbers compare numbers without regard to case; an index on the folded
// number keeps them from reading every number. A store set back to an earlier version runs it again.
const char* const Version19FoldedNumbers[] = {
    R"(CREATE INDEX IF NOT EXISTS "internal_numbers_number_folded" ON "internal_numbers" (UPPER("Number")))",
    nullptr,
};

// The change log of a shared store takes who and when from its column defaults (the connection's
// administrator, the statement's time), so an entry that leaves them out needs no trigger call;
// and its kind is held to the kinds' range (that of "change_log_kinds") by a check, where a
// foreign key looked each row up.
// Its statements may run again over their own objects.
void Version20(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    if (dialect != CMStoreSchema::PostgreSQL)
        return;
    // Run again, the constraints it drops are gone: no notice of it.
    Run(db, QStringLiteral("SET LOCAL client_min_messages TO WARNING"));
    Run(db, QStringLiteral(R"(ALTER TABLE "change_log" ALTER COLUMN "Who" SET DEFAULT %1, ALTER COLUMN "ChangedAt" SET DEFAULT %2)")
                .arg(CMStoreSecurity::IdentitySql(), CMStoreSecurity::StampTimeSql()));
    Run(db, QStringLiteral(R"(ALTER TABLE "change_log" DROP CONSTRAINT IF EXISTS "change_log_Kind_fkey",
                              DROP CONSTRAINT IF EXISTS "change_log_kind_known",
                              ADD CONSTRAINT "change_log_kind_known" CHECK ("Kind" BETWEEN 1 AND 13))"));
}

// No administrator names a change-log entry's ID any more (the set-up's privileges); an ID that an
// earlier build let one take ahead of the numbering is passed over, so no later entry meets it.
void Version21(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    if (dialect != CMStoreSchema::PostgreSQL)
        return;
    Run(db, QStringLiteral(R"(DO $$ DECLARE seq regclass := pg_get_serial_sequence('"change_log"', 'ID')::regclass; top bigint; given bigint;
        BEGIN
            SELECT MAX("ID") INTO top FROM "change_log";
            EXECUTE format('SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM %s', seq) INTO given;
            IF top > given THEN
                -- Rolled back with the step, as setval is not.
                EXECUTE format('ALTER SEQUENCE %s RESTART WITH %s', seq, top);
                PERFORM nextval(seq);
            END IF;
        END $$)"));
}

// The users' view sums the sizes of each user's stored files, which the users' own size column
// never followed.
void Version22(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    Run(db, QStringLiteral(R"(DROP VIEW "user_admin_view1")"));
    Run(db, UserAdminView(dialect, true));
}

// No numbering of a shared store runs out: every store-assigned key (and every column that refers
// to one) is 64-bit, its sequence with it, the ids taken kept. The views, row policies and triggers
// that name such a column are made again as they were. SQLite's keys are 64-bit already.
void Version23(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    if (dialect != CMStoreSchema::PostgreSQL)
        return;
    Run(db, QStringLiteral(R"SQL(DO $quadrel$
        DECLARE
            wide_rel oid[]; wide_num smallint[]; again text[] := '{}'; drop_views text; r record;
        BEGIN
            WITH keys AS (
                SELECT a.attrelid AS rel, a.attnum AS num FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid
                WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') AND a.attidentity <> ''
                AND NOT a.attisdropped),
            refs AS (
                SELECT con.conrelid AS rel, con.conkey[i] AS num FROM pg_constraint con, generate_subscripts(con.confkey, 1) i
                WHERE con.contype = 'f' AND EXISTS (SELECT 1 FROM keys k WHERE k.rel = con.confrelid AND k.num = con.confkey[i]))
            SELECT array_agg(x.rel), array_agg(x.num) INTO wide_rel, wide_num
            FROM (SELECT * FROM keys UNION SELECT * FROM refs) x
            JOIN pg_attribute a ON a.attrelid = x.rel AND a.attnum = x.num WHERE a.atttypid = 'integer'::regtype;
            IF wide_rel IS NULL THEN
                RETURN;
            END IF;
            -- Every view of the schema, in the order it was made (a view comes after those it reads).
            FOR r IN SELECT c.relname, pg_get_viewdef(c.oid) AS def, c.reloptions, c.relowner, c.relacl
                     FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind = 'v' ORDER BY c.oid LOOP
                again := again || format('CREATE VIEW %I%s AS %s', r.relname,
                                         CASE WHEN r.reloptions IS NULL THEN '' ELSE ' WITH (' || array_to_string(r.reloptions, ', ') || ')' END, r.def)
                               || format('ALTER VIEW %I OWNER TO %s', r.relname, r.relowner::regrole)
                               || ARRAY(SELECT format('GRANT %s ON %I TO %s', a.privilege_type, r.relname,
                                                      CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE a.grantee::regrole::text END)
                                        FROM aclexplode(r.relacl) a WHERE a.grantee <> r.relowner);
            END LOOP;
            SELECT 'DROP VIEW ' || string_agg(quote_ident(c.relname), ', ') INTO drop_views FROM pg_class c
            WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind = 'v';
            IF drop_views IS NOT NULL THEN
                EXECUTE drop_views;
            END IF;
            FOR r IN SELECT p.polname, p.polrelid::regclass AS rel, p.polcmd, p.polpermissive, p.polroles,
                            pg_get_expr(p.polqual, p.polrelid) AS q, pg_get_expr(p.polwithcheck, p.polrelid) AS w
                     FROM pg_policy p WHERE EXISTS (SELECT 1 FROM pg_depend d, unnest(wide_rel, wide_num) x(rel, num)
                         WHERE d.classid = 'pg_policy'::regclass AND d.objid = p.oid AND d.refobjid = x.rel AND d.refobjsubid = x.num) LOOP
                EXECUTE format('DROP POLICY %I ON %s', r.polname, r.rel);
                again := again || format('CREATE POLICY %I ON %s AS %s FOR %s TO %s%s%s', r.polname, r.rel,
                                         CASE WHEN r.polpermissive THEN 'PERMISSIVE' ELSE 'RESTRICTIVE' END,
                                         CASE r.polcmd WHEN 'r' THEN 'SELECT' WHEN 'a' THEN 'INSERT' WHEN 'w' THEN 'UPDATE' WHEN 'd' THEN 'DELETE' ELSE 'ALL' END,
                                         (SELECT string_agg(CASE WHEN o = 0 THEN 'PUBLIC' ELSE o::regrole::text END, ', ') FROM unnest(r.polroles) o),
                                         CASE WHEN r.q IS NULL THEN '' ELSE ' USING (' || r.q || ')' END,
                                         CASE WHEN r.w IS NULL THEN '' ELSE ' WITH CHECK (' || r.w || ')' END);
            END LOOP;
            FOR r IN SELECT t.tgname, t.tgrelid::regclass AS rel, pg_get_triggerdef(t.oid) AS def FROM pg_trigger t
                     WHERE NOT t.tgisinternal AND EXISTS (SELECT 1 FROM pg_depend d, unnest(wide_rel, wide_num) x(rel, num)
                         WHERE d.classid = 'pg_trigger'::regclass AND d.objid = t.oid AND d.refobjid = x.rel AND d.refobjsubid = x.num) LOOP
                EXECUTE format('DROP TRIGGER %I ON %s', r.tgname, r.rel);
                again := again || r.def;
            END LOOP;
            -- One rewrite per table.
            FOR r IN SELECT x.rel::regclass AS rel, string_agg(format('ALTER COLUMN %I TYPE bigint', a.attname), ', ') AS cols
                     FROM unnest(wide_rel, wide_num) x(rel, num) JOIN pg_attribute a ON a.attrelid = x.rel AND a.attnum = x.num
                     GROUP BY x.rel LOOP
                EXECUTE format('ALTER TABLE %s %s', r.rel, r.cols);
            END LOOP;
            FOR i IN 1 .. coalesce(cardinality(again), 0) LOOP
                EXECUTE again[i];
            END LOOP;
            -- Taken by a key's value now 64-bit; the set-up makes the function again for it.
            DROP FUNCTION IF EXISTS quadrel_require_profile(integer);
        END $quadrel$)SQL"));
}

// No numbering makes a key the console cannot hold: every store-assigned key stops at
// CMStoreSchema::MaxKey, so that an addition past it is refused with CMStoreSchema::NumberingUsedUpText
// rather than making a row nobody can change. The change log's entries are only read, by no key, so
// their numbering goes on. A numbering an earlier build moved past the bound is set back to the
// highest key in use below it (the keys above it were never given). It may run again over its own
// objects.
void Version24(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    const QString max = QString::number(CMStoreSchema::MaxKey);
    if (dialect == CMStoreSchema::PostgreSQL) {
        // Run again, the constraints it drops are there: no notice of those that are not.
        Run(db, QStringLiteral("SET LOCAL client_min_messages TO WARNING"));
        Run(db, QStringLiteral(R"SQL(DO $quadrel$
            DECLARE r record; top bigint;
            BEGIN
                FOR r IN SELECT c.relname, a.attname, pg_get_serial_sequence(quote_ident(c.relname), a.attname) AS seq
                         FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid
                         WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') AND a.attidentity <> ''
                         AND NOT a.attisdropped AND c.relname <> 'change_log' LOOP
                    EXECUTE format('SELECT last_value FROM %s', r.seq) INTO top;
                    IF top > %1 THEN
                        -- RESTART, unlike setval, is rolled back with the step; the nextval marks the
                        -- highest key in use as given, and goes with the restart.
                        EXECUTE format('SELECT MAX(%I) FROM %I WHERE %I <= %1', r.attname, r.relname, r.attname) INTO top;
                        EXECUTE format('ALTER TABLE %I ALTER COLUMN %I SET MAXVALUE %1 RESTART WITH %s', r.relname, r.attname, COALESCE(top, 1));
                        IF top IS NOT NULL THEN
                            PERFORM nextval(r.seq);
                        END IF;
                    ELSE
                        EXECUTE format('ALTER TABLE %I ALTER COLUMN %I SET MAXVALUE %1', r.relname, r.attname);
                    END IF;
                    EXECUTE format('ALTER TABLE %I DROP CONSTRAINT IF EXISTS %I, ADD CONSTRAINT %I CHECK (%I <= %1) NOT VALID', r.relname,
                                   'quadrel_key_held_' || r.relname, 'quadrel_key_held_' || r.relname, r.attname);
                END LOOP;
            END $quadrel$)SQL").arg(max));
        return;
    }
    // SQLite numbers past the bound unasked: a trigger refuses the row, with the table it names.
    for (const auto& [table, key] : KeyColumns(db, dialect)) {
        Run(db, QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "quadrel_key_held_%1" AFTER INSERT ON "%1" WHEN NEW."%2" > %3 )"
                               R"(BEGIN SELECT RAISE(ABORT, '%4%1'); END)")
                    .arg(table, key, max, QLatin1String(CMStoreSchema::NumberingUsedUpMark)));
        Run(db, QStringLiteral(R"(UPDATE sqlite_sequence SET seq = (SELECT COALESCE(MAX("%2"), 0) FROM "%1" WHERE "%2" <= %3) WHERE name = '%1' AND seq > %3)")
                    .arg(table, key, max));
    }
}

// Each change-log entry keeps the name its item had when it was written.
void Version26(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    if (dialect == CMStoreSchema::PostgreSQL) {
        Run(db, QStringLiteral(R"(ALTER TABLE "change_log" ADD COLUMN IF NOT EXISTS "ItemShown" TEXT)"));
        return;
    }
    QSqlQuery has(db);
    if (has.exec(QStringLiteral("SELECT 1 FROM pragma_table_info('change_log') WHERE name = 'ItemShown'")) && has.next())
        return;
    has.finish();
    Run(db, QStringLiteral(R"(ALTER TABLE "change_log" ADD COLUMN "ItemShown" TEXT)"));
}

// An internal number belongs to one user or group, or to one mapping without an owner: numbers
// compare without regard to case, as the console's checks do, over the folded index of version 19.
// A store of an earlier version may hold a number twice; those rows keep loading and saving while
// their number stays, and the upgrade names them (CMStoreSchema::SharedInternalNumbers). A trunk
// carries a number range once. Both are checked in the writing statement, on PostgreSQL under an
// advisory lock per rule, so that a second transaction waits for the first and sees its row; the
// refusal names the number and its owner there. A transaction that reads one snapshot (REPEATABLE
// READ) would not see it: there each new or changed row also carries its folded number (range) in a
// column of a unique index, which the rows an earlier store held twice leave empty but the first.
// SQLite writes one transaction at a time; its refusal is a fixed text, and the library names the
// number and its owner before it writes (CMNumberRules). Its statements may run again over their
// own objects.
constexpr int InternalNumberLockClass = 0x5149;
constexpr int NumberRangeLockClass = 0x514A;
const char* const InternalNumberTakenText = "another user or group already has this internal number";
const char* const NumberRangeTakenText = "the trunk already has this number range";
const char* const InternalNumberChanged = R"(UPPER(NEW."Number") IS DISTINCT FROM UPPER(OLD."Number"))";
const char* const NumberRangeColumns[] = {"CountryCode", "AreaCode", "HeadNumber", "TailNumberStart", "TailNumberEnd", "Realm"};

// The refusal of a second owner names the number's owner as CMNumberRules::OwnerWords does, and only
// as far as the writer may read it: the function runs as the owner and sees every row, so it asks
// the writer's own read rules (session_user is the writer) before it names a user or a group, and
// says no more than "another user or group" where the writer may not even read the number's row.
// A store without the rules (before its set-up) is read by everyone.
// The refusal of the row found in `taken` (its number's owner), said as far as the writer may read it.
QString InternalNumberRefusal()
{
    QHash<QString, QString> readers;
    for (const CMZTableRule& r : CMZTableCatalog::Rules())
        readers.insert(r.table, r.select.isEmpty() ? QStringLiteral("false") : r.select);
    const auto readable = [&readers](const char* table, const char* key, const QString& value) {
        return QStringLiteral(R"(EXISTS (SELECT 1 FROM "%1" WHERE "%2" = %3 AND (%4)))")
            .arg(QLatin1String(table), QLatin1String(key), value, readers.value(QLatin1String(table), QStringLiteral("false")));
    };
    return QStringLiteral(R"(
                everyone := to_regprocedure('quadrel_has_role(integer)') IS NULL;
                IF NOT everyone THEN
                    everyone := quadrel_acts_as_owner();
                END IF;
                IF everyone THEN
                    owner := CASE WHEN taken."GroupID" IS NOT NULL THEN format('the group "%s"', taken."GroupName")
                                  WHEN taken."UserID" IS NOT NULL THEN format('the user "%s"', taken."UserName")
                                  ELSE 'a number mapping without a user' END;
                ELSIF NOT %1 THEN
                    owner := 'another user or group';
                ELSIF taken."GroupID" IS NOT NULL THEN
                    owner := CASE WHEN %2 THEN format('the group "%s"', taken."GroupName") ELSE 'another group' END;
                ELSIF taken."UserID" IS NOT NULL THEN
                    owner := CASE WHEN %3 THEN format('the user "%s"', taken."UserName") ELSE 'another user' END;
                ELSE
                    owner := 'a number mapping without a user';
                END IF;
                RAISE EXCEPTION USING ERRCODE = 'unique_violation',
                    MESSAGE = format('The internal number %s already belongs to %s.', NEW."Number", owner);
            )")
        .arg(readable("internal_numbers", "InternalNumberID", QStringLiteral(R"(taken."InternalNumberID")")),
             readable("groups", "GroupID", QStringLiteral(R"(taken."GroupID")")),
             readable("users", "UserID", QStringLiteral(R"(taken."UserID")")));
}

void CreateInternalNumberFunction(QSqlDatabase& db)
{
    Run(db, QStringLiteral(R"(CREATE OR REPLACE FUNCTION quadrel_internal_numbers_one_number() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %1 AS $$
        DECLARE
            taken record;
            owner text;
            everyone boolean;
        BEGIN
            IF TG_OP = 'UPDATE' THEN
                IF NOT (%2) THEN
                    RETURN NEW;
                END IF;
            END IF;
            PERFORM pg_advisory_xact_lock(%3, 0);
            SELECT o."InternalNumberID", o."UserID", o."GroupID", u."Name" AS "UserName", g."Name" AS "GroupName" INTO taken
              FROM "internal_numbers" o LEFT JOIN "users" u ON u."UserID" = o."UserID" LEFT JOIN "groups" g ON g."GroupID" = o."GroupID"
             WHERE o."InternalNumber" = %4 AND o."InternalNumberID" IS DISTINCT FROM NEW."InternalNumberID";
            IF FOUND THEN%5END IF;
            NEW."InternalNumber" := %4;
            RETURN NEW;
        END $$)")
                .arg(FixedSearchPath(db), QLatin1String(InternalNumberChanged),
                     QString::number(InternalNumberLockClass), QStringLiteral(R"(UPPER(NEW."Number"))"), InternalNumberRefusal()));
}

void Version28(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    const QString otherNumber = QStringLiteral(R"(SELECT 1 FROM "internal_numbers" o WHERE UPPER(o."Number") = UPPER(NEW."Number")
        AND o."InternalNumberID" IS DISTINCT FROM NEW."InternalNumberID")");
    const QString numberChanged = QLatin1String(InternalNumberChanged);
    QStringList same, changed;
    same << QStringLiteral(R"(o."PortID" = NEW."PortID")") << QStringLiteral(R"(o."NumberType" = NEW."NumberType")");
    changed << QStringLiteral(R"(NEW."PortID" IS DISTINCT FROM OLD."PortID")") << QStringLiteral(R"(NEW."NumberType" IS DISTINCT FROM OLD."NumberType")");
    // An empty text and none are one range.
    for (const char* c : NumberRangeColumns) {
        same << QStringLiteral(R"(COALESCE(o."%1", '') = COALESCE(NEW."%1", ''))").arg(QLatin1String(c));
        changed << QStringLiteral(R"(COALESCE(NEW."%1", '') <> COALESCE(OLD."%1", ''))").arg(QLatin1String(c));
    }
    const QString otherRange = QStringLiteral(R"(SELECT 1 FROM "port_number_ranges" o WHERE o."PortNumberRangeID" IS DISTINCT FROM NEW."PortNumberRangeID" AND %1)")
                                   .arg(same.join(QStringLiteral(" AND ")));
    const QString rangeChanged = changed.join(QStringLiteral(" OR "));

    if (dialect == CMStoreSchema::SQLite) {
        // The texts carry SQLite's own words for a duplicate, which the library reports as one.
        const auto trigger = [&db](const QString& name, const QString& when, const QString& condition, const char* text) {
            Run(db, QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "%1" BEFORE %2 WHEN %3
                                      BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: %4'); END)")
                        .arg(name, when, condition, QLatin1String(text)));
        };
        trigger(QStringLiteral("internal_numbers_one_number_insert"), QStringLiteral(R"(INSERT ON "internal_numbers")"),
                QStringLiteral("EXISTS (%1)").arg(otherNumber), InternalNumberTakenText);
        trigger(QStringLiteral("internal_numbers_one_number_update"), QStringLiteral(R"(UPDATE OF "Number" ON "internal_numbers")"),
                QStringLiteral("%1 AND EXISTS (%2)").arg(numberChanged, otherNumber), InternalNumberTakenText);
        trigger(QStringLiteral("port_number_ranges_once_insert"), QStringLiteral(R"(INSERT ON "port_number_ranges")"),
                QStringLiteral("EXISTS (%1)").arg(otherRange), NumberRangeTakenText);
        trigger(QStringLiteral("port_number_ranges_once_update"), QStringLiteral(R"(UPDATE ON "port_number_ranges")"),
                QStringLiteral("(%1) AND EXISTS (%2)").arg(rangeChanged, otherRange), NumberRangeTakenText);
        return;
    }

    // The functions see every row whatever the writer may view: the owner's, with the path fixed.
    const QString path = FixedSearchPath(db);
    // The keys: the first row of what an earlier store holds twice has it, the others none.
    QStringList rangeParts{QStringLiteral(R"(%1."PortID")"), QStringLiteral(R"(%1."NumberType")")};
    for (const char* c : NumberRangeColumns)
        rangeParts << QStringLiteral(R"(COALESCE(%1."%2", ''))").arg(QStringLiteral("%1"), QLatin1String(c));
    const QString rangeKey = QStringLiteral("concat_ws(chr(31), %1)").arg(rangeParts.join(QStringLiteral(", ")));
    Run(db, QStringLiteral(R"(ALTER TABLE "internal_numbers" ADD COLUMN IF NOT EXISTS "InternalNumber" TEXT)"));
    Run(db, QStringLiteral(R"(UPDATE "internal_numbers" SET "InternalNumber" = UPPER("Number") WHERE "InternalNumberID" IN
                              (SELECT MIN("InternalNumberID") FROM "internal_numbers" GROUP BY UPPER("Number")))"));
    Run(db, QStringLiteral(R"(CREATE UNIQUE INDEX IF NOT EXISTS "internal_numbers_one_number" ON "internal_numbers" ("InternalNumber"))"));
    Run(db, QStringLiteral(R"(ALTER TABLE "port_number_ranges" ADD COLUMN IF NOT EXISTS "NumberRange" TEXT)"));
    Run(db, QStringLiteral(R"(UPDATE "port_number_ranges" p SET "NumberRange" = %1 WHERE "PortNumberRangeID" IN
                              (SELECT MIN("PortNumberRangeID") FROM "port_number_ranges" r GROUP BY %2))")
                .arg(rangeKey.arg(QStringLiteral("p")), rangeKey.arg(QStringLiteral("r"))));
    Run(db, QStringLiteral(R"(CREATE UNIQUE INDEX IF NOT EXISTS "port_number_ranges_once" ON "port_number_ranges" ("NumberRange"))"));
    CreateInternalNumberFunction(db);
    Run(db, QStringLiteral(R"(CREATE OR REPLACE FUNCTION quadrel_port_number_ranges_once() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %1 AS $$
        BEGIN
            IF TG_OP = 'UPDATE' THEN
                IF NOT (%2) THEN
                    RETURN NEW;
                END IF;
            END IF;
            PERFORM pg_advisory_xact_lock(%3, 0);
            IF EXISTS (%4) THEN
                RAISE EXCEPTION USING ERRCODE = 'unique_violation', MESSAGE = '%5';
            END IF;
            NEW."NumberRange" := %6;
            RETURN NEW;
        END $$)")
                .arg(path, rangeChanged, QString::number(NumberRangeLockClass), otherRange, QLatin1String(NumberRangeTakenText),
                     rangeKey.arg(QStringLiteral("NEW"))));
    for (const char* f : {"quadrel_internal_numbers_one_number", "quadrel_port_number_ranges_once"})
        Run(db, QStringLiteral("REVOKE ALL ON FUNCTION %1() FROM PUBLIC").arg(QLatin1String(f)));
    Run(db, QStringLiteral(R"(CREATE OR REPLACE TRIGGER "internal_numbers_one_number" BEFORE INSERT OR UPDATE OF "Number" ON "internal_numbers"
                              FOR EACH ROW EXECUTE FUNCTION quadrel_internal_numbers_one_number())"));
    Run(db, QStringLiteral(R"(CREATE OR REPLACE TRIGGER "port_number_ranges_once" BEFORE INSERT OR UPDATE ON "port_number_ranges"
                              FOR EACH ROW EXECUTE FUNCTION quadrel_port_number_ranges_once())"));
}

// A refusal of a second owner of an internal number names the owner only to a writer who may read
// it (CreateInternalNumberFunction); SQLite's refusal names nobody.
void Version29(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    if (dialect == CMStoreSchema::PostgreSQL)
        CreateInternalNumberFunction(db);
}

// The store's keys of internal numbers and trunk number ranges are its own: computed on every insert
// and every update of any column, whatever a statement writes there (no administrator may write
// them either, CMStoreSchema::ComputedColumns). A number's key is its folded number; a range's is
// a digest of its parts, which fits every range the parts allow. The row an earlier store holds
// twice without a key takes its key once no other row holds its number or range: it can be
// renamed or removed, and no new row joins it, since the check looks the number (range) up by
// itself, not by the key. The lock is per number (range), so only writers of the same one wait
// for each other (or, by chance, of two that share a lock: NumberLockBuckets); a renaming holds the
// number it leaves too, so that a writer of that number waits to see it free. Keys written past
// the rule before are computed again.
QString NumberRangeKey(const QString& row)
{
    QStringList parts{QStringLiteral(R"(%1."PortID")").arg(row), QStringLiteral(R"(%1."NumberType")").arg(row)};
    for (const char* c : NumberRangeColumns)
        parts << QStringLiteral(R"(COALESCE(%1."%2", ''))").arg(row, QLatin1String(c));
    return QStringLiteral("encode(sha256(convert_to(json_build_array(%1)::text, 'UTF8')), 'hex')").arg(parts.join(QStringLiteral(", ")));
}

// The numbers (ranges) share this many locks by their hash: a transaction that writes many holds no
// more of the server's locks than that, and two others meet by chance in one of them.
constexpr int NumberLockBuckets = 1024;

// The body of a key's trigger function: `this_key` and `that_key` (text) computed from NEW and OLD, `other`
// (a condition) holds while another row has the same number or range, `refuse` raises.
QString ComputedKeyBody(int lockClass, const QString& column, const QString& key, const QString& was, const QString& other,
                        const QString& refuse)
{
    return QStringLiteral(R"(
            this_key := %3;
            IF TG_OP = 'UPDATE' THEN
                that_key := %4;
                IF this_key = that_key THEN
                    IF OLD."%2" IS NULL THEN
                        PERFORM pg_advisory_xact_lock(%1, hashtext(this_key) & %7);
                        IF %5 THEN
                            this_key := NULL;
                        END IF;
                    END IF;
                    NEW."%2" := this_key;
                    RETURN NEW;
                END IF;
                FOR held IN SELECT DISTINCT hashtext(k) & %7 FROM unnest(ARRAY[this_key, that_key]) k ORDER BY 1 LOOP
                    PERFORM pg_advisory_xact_lock(%1, held);
                END LOOP;
            ELSE
                PERFORM pg_advisory_xact_lock(%1, hashtext(this_key) & %7);
            END IF;
            %6
            NEW."%2" := this_key;
            RETURN NEW;)")
        .arg(QString::number(lockClass), column, key, was, other, refuse, QString::number(NumberLockBuckets - 1));
}

// The function of the trunk number ranges' trigger: the range's key (`key` of NEW, `was` of OLD)
// computed into "NumberRange", refused while `otherRange` (a condition) holds.
QString NumberRangeFunction(const QString& path, const QString& key, const QString& was, const QString& otherRange)
{
    return QStringLiteral(R"(CREATE OR REPLACE FUNCTION quadrel_port_number_ranges_once() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %1 AS $$
        DECLARE
            this_key text;
            that_key text;
            held integer;
        BEGIN%2
        END $$)")
        .arg(path, ComputedKeyBody(NumberRangeLockClass, QStringLiteral("NumberRange"), key, was, otherRange,
                                   QStringLiteral("IF %1 THEN RAISE EXCEPTION USING ERRCODE = 'unique_violation', MESSAGE = '%2'; END IF;")
                                       .arg(otherRange, QLatin1String(NumberRangeTakenText))));
}

// The groups' view also lists each group's members, and a view lists each location with its
// public access prefixes (in key order, joined by the unit separator, which no typed prefix holds):
// what a removal or an edit compares with the list's read.
void Version32(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    Run(db, QStringLiteral(R"(DROP VIEW "group_admin_view1")"));
    Run(db, GroupAdminView(dialect, true));
    const bool pg = dialect == CMStoreSchema::PostgreSQL;
    Run(db, QStringLiteral(R"(DROP VIEW IF EXISTS "location_admin_view1")"));
    Run(db, QStringLiteral(R"(CREATE VIEW "location_admin_view1" AS
        SELECT l."LocationID", l."Name", l."Description", l."DefaultPublicAccessPrefix", l."CountryCode", l."AreaCode",
               l."InternationalCallPrefix", l."LongDistCallPrefix", l."InternalNumberIDForUndeliverableCalls", l."SystemTimeZoneID",
               l."MaxInterlocationCalls",
               (SELECT %1 FROM (SELECT "PublicAccessPrefixID", "Prefix" FROM "public_access_prefixes" WHERE "LocationID" = l."LocationID"
                                ORDER BY "PublicAccessPrefixID") o) AS "PublicAccessPrefixes"
        FROM "locations" l)")
                .arg(pg ? QStringLiteral(R"(string_agg(o."Prefix", chr(31) ORDER BY o."PublicAccessPrefixID"))")
                        : QStringLiteral(R"(group_concat(o."Prefix", char(31)))")));
}

// Numbers compare as the telephone system dials them (CMNumberKey): an internal number's key, the
// check of a public number's owner and the checks for unused numbers take the folded number, over
// indexes on it. Rows an earlier store holds that fold to one number keep loading and saving while
// their number stays, and the upgrade names them (CMNumberRules::SharedNumbers, SharedPublicNumbers).
// On PostgreSQL the checks that keep user names, public numbers and the names of locations and
// profiles unique lock the one name or number they write, and the one it leaves (as internal
// numbers do: NumberLockBuckets), no longer the whole store; a public number's check locks its
// internal number too, which a change of that number's owner locks before its public numbers, so
// neither misses the other. A check after the lock reads a snapshot that, in a REPEATABLE READ or
// SERIALIZABLE transaction, may be older than the lock: each writer also marks what it took in
// "unique_key_claims" (by digest), and the server refuses such a transaction's mark over one made
// after its snapshot as a concurrent update, where its check could not have seen the other's row.
// Its statements may run again over their own objects.
constexpr int MappedNumberLockClass = 0x514C;

// A public number's owner other than (user %3, group %4) among the rows of the folded number %1;
// %2 leaves out the row at hand.
QString OtherOwnerMapsFolded(const QString& key, const QString& notThisRow, const QString& user, const QString& group)
{
    return QStringLiteral(R"(EXISTS (SELECT 1 FROM "public_numbers" p JOIN "internal_numbers" i ON i."InternalNumberID" = p."InternalNumberID"
        WHERE quadrel_number_key(p."Number") = %1 AND %2 AND (i."UserID" IS NOT NULL OR i."GroupID" IS NOT NULL)
          AND NOT (i."GroupID" IS NOT DISTINCT FROM %4 AND (%4 IS NOT NULL OR i."UserID" IS NOT DISTINCT FROM %3))))")
        .arg(key, notThisRow, user, group);
}

// A row's key (bigint) as the second half of an advisory lock's key: itself where it fits.
QString LockOfKey(const QString& key)
{
    return QStringLiteral("CASE WHEN %1 BETWEEN -2147483648 AND 2147483647 THEN %1::integer ELSE hashint8(%1) END").arg(key);
}

// Locks each of the keys (an SQL text[]) of a class in their buckets' order, and marks those of
// `claimed` (an SQL text[]) as taken.
QString LockAndClaim(int lockClass, const QString& keys, const QString& claimed)
{
    return QStringLiteral(R"(
            FOR held IN SELECT DISTINCT hashtext(k) & %4 FROM unnest(%2) k WHERE k IS NOT NULL ORDER BY 1 LOOP
                PERFORM pg_advisory_xact_lock(%1, held);
            END LOOP;
            PERFORM quadrel_claim_key(%1, k) FROM unnest(%3) k WHERE k IS NOT NULL;)")
        .arg(QString::number(lockClass), keys, claimed, QString::number(NumberLockBuckets - 1));
}

void Version33(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    const bool pg = dialect == CMStoreSchema::PostgreSQL;
    if (pg) {
        // normalize() needs a UTF-8 database; another holds no full-width digits to fold.
        const bool utf8 = Rows(db, QStringLiteral("SELECT current_setting('server_encoding') = 'UTF8'"), {}).at(0).at(0).toBool();
        Run(db, QStringLiteral("CREATE OR REPLACE FUNCTION quadrel_number_key(number text) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE "
                               "AS $$ SELECT pg_catalog.upper(pg_catalog.btrim(%1, %2)) $$")
                    .arg(utf8 ? QStringLiteral("pg_catalog.normalize(number, 'NFKC')") : QStringLiteral("number"),
                         CMNumberKey::TrimmedCharactersSql(!utf8)));
    }
    Run(db, QStringLiteral(R"(DROP INDEX IF EXISTS "internal_numbers_number_folded")"));
    Run(db, QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "internal_numbers_number_key" ON "internal_numbers" (quadrel_number_key("Number")))"));
    Run(db, QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "public_numbers_number_key" ON "public_numbers" (quadrel_number_key("Number")))"));

    // A mapping (new or moved) to a number another owner has; an internal number handed to another
    // owner with its public numbers.
    const QString mappingTaken = QStringLiteral(R"(EXISTS (SELECT 1 FROM "internal_numbers" n WHERE n."InternalNumberID" = NEW."InternalNumberID"
        AND (n."UserID" IS NOT NULL OR n."GroupID" IS NOT NULL) AND %1))")
        .arg(OtherOwnerMapsFolded(QStringLiteral(R"(quadrel_number_key(NEW."Number"))"),
                                  QStringLiteral(R"(p."PublicNumberID" IS DISTINCT FROM NEW."PublicNumberID")"), QStringLiteral(R"(n."UserID")"),
                                  QStringLiteral(R"(n."GroupID")")));
    const QString ownerTaken = QStringLiteral(R"((NEW."UserID" IS NOT NULL OR NEW."GroupID" IS NOT NULL)
        AND EXISTS (SELECT 1 FROM "public_numbers" mine WHERE mine."InternalNumberID" = NEW."InternalNumberID" AND %1))")
        .arg(OtherOwnerMapsFolded(QStringLiteral(R"(quadrel_number_key(mine."Number"))"), QStringLiteral(R"(p."InternalNumberID" <> NEW."InternalNumberID")"),
                                  QStringLiteral(R"(NEW."UserID")"), QStringLiteral(R"(NEW."GroupID")")));
    const QString ownerChanged = QStringLiteral(R"(NEW."UserID" IS DISTINCT FROM OLD."UserID" OR NEW."GroupID" IS DISTINCT FROM OLD."GroupID")");

    if (!pg) {
        const QString otherNumber = QStringLiteral(R"(EXISTS (SELECT 1 FROM "internal_numbers" o WHERE quadrel_number_key(o."Number") = quadrel_number_key(NEW."Number")
            AND o."InternalNumberID" IS DISTINCT FROM NEW."InternalNumberID"))");
        const QString numberChanged = QStringLiteral(R"(quadrel_number_key(NEW."Number") IS DISTINCT FROM quadrel_number_key(OLD."Number"))");
        const QString mappingChanged = QStringLiteral(R"(quadrel_number_key(NEW."Number") IS DISTINCT FROM quadrel_number_key(OLD."Number")
            OR NEW."InternalNumberID" IS DISTINCT FROM OLD."InternalNumberID")");
        // The texts carry SQLite's own words for a duplicate, which the library reports as one.
        const auto trigger = [&db](const char* name, const char* when, const QString& condition, const char* text) {
            Run(db, QStringLiteral(R"(DROP TRIGGER IF EXISTS "%1")").arg(QLatin1String(name)));
            Run(db, QStringLiteral(R"(CREATE TRIGGER "%1" BEFORE %2 WHEN %3
                                      BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: %4'); END)")
                        .arg(QLatin1String(name), QLatin1String(when), condition, QLatin1String(text)));
        };
        trigger("internal_numbers_one_number_insert", R"(INSERT ON "internal_numbers")", otherNumber, InternalNumberTakenText);
        trigger("internal_numbers_one_number_update", R"(UPDATE OF "Number" ON "internal_numbers")",
                QStringLiteral("%1 AND %2").arg(numberChanged, otherNumber), InternalNumberTakenText);
        trigger("public_numbers_one_owner_insert", R"(INSERT ON "public_numbers")", mappingTaken, PublicNumberOwnedText);
        trigger("public_numbers_one_owner_update", R"(UPDATE OF "Number", "InternalNumberID" ON "public_numbers")",
                QStringLiteral("(%1) AND %2").arg(mappingChanged, mappingTaken), PublicNumberOwnedText);
        trigger("internal_numbers_one_owner_update", R"(UPDATE OF "UserID", "GroupID" ON "internal_numbers")",
                QStringLiteral("(%1) AND %2").arg(ownerChanged, ownerTaken), PublicNumberOwnedText);
        return;
    }

    const QString path = FixedSearchPath(db);
    QStringList statements;
    statements << QStringLiteral(R"(CREATE TABLE IF NOT EXISTS "unique_key_claims" ("Class" INTEGER NOT NULL, "Key" TEXT NOT NULL,
                                    PRIMARY KEY ("Class", "Key")))")
               << QStringLiteral(R"(REVOKE ALL ON "unique_key_claims" FROM PUBLIC)")
               << QStringLiteral(R"(CREATE OR REPLACE FUNCTION quadrel_claim_key(class integer, claimed text) RETURNS void LANGUAGE sql %1 AS $$
        INSERT INTO "unique_key_claims" ("Class", "Key") VALUES (class, encode(sha256(convert_to(claimed, 'UTF8')), 'hex'))
        ON CONFLICT ("Class", "Key") DO UPDATE SET "Key" = EXCLUDED."Key" $$)").arg(path)
               << QStringLiteral("REVOKE ALL ON FUNCTION quadrel_claim_key(integer, text) FROM PUBLIC");

    // Internal numbers: the keys computed again from the folded numbers, the first row of each its own.
    statements << QStringLiteral(R"(ALTER TABLE "internal_numbers" DISABLE TRIGGER "internal_numbers_one_number")")
               << QStringLiteral(R"(UPDATE "internal_numbers" SET "InternalNumber" = NULL WHERE "InternalNumber" IS NOT NULL)")
               << QStringLiteral(R"(UPDATE "internal_numbers" SET "InternalNumber" = quadrel_number_key("Number") WHERE "InternalNumberID" IN
                                    (SELECT MIN("InternalNumberID") FROM "internal_numbers" GROUP BY quadrel_number_key("Number")))")
               << QStringLiteral(R"(ALTER TABLE "internal_numbers" ENABLE TRIGGER "internal_numbers_one_number")");
    const QString otherNumber = QStringLiteral(R"(EXISTS (SELECT 1 FROM "internal_numbers" o WHERE quadrel_number_key(o."Number") = this_key
        AND o."InternalNumberID" IS DISTINCT FROM NEW."InternalNumberID"))");
    const QString takenNumber = QStringLiteral(R"(SELECT o."InternalNumberID", o."UserID", o."GroupID", u."Name" AS "UserName", g."Name" AS "GroupName" INTO taken
              FROM "internal_numbers" o LEFT JOIN "users" u ON u."UserID" = o."UserID" LEFT JOIN "groups" g ON g."GroupID" = o."GroupID"
             WHERE quadrel_number_key(o."Number") = this_key AND o."InternalNumberID" IS DISTINCT FROM NEW."InternalNumberID"
             ORDER BY o."InternalNumberID" + 0 LIMIT 1;
            IF FOUND THEN%1END IF;)")
                                    .arg(InternalNumberRefusal());
    statements << QStringLiteral(R"(CREATE OR REPLACE FUNCTION quadrel_internal_numbers_one_number() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %1 AS $$
        DECLARE
            taken record;
            owner text;
            everyone boolean;
            this_key text;
            that_key text;
            held integer;
        BEGIN%2
        END $$)")
                      .arg(path, ComputedKeyBody(InternalNumberLockClass, QStringLiteral("InternalNumber"),
                                                 QStringLiteral(R"(quadrel_number_key(NEW."Number"))"),
                                                 QStringLiteral(R"(quadrel_number_key(OLD."Number"))"), otherNumber, takenNumber));

    // A guard of one name or number: `unchanged` lets an update pass untouched; the keys locked
    // (this_key, that_key) and claimed (this_key); `refused` holds when another row has it.
    const auto guard = [&](const QString& function, int lockClass, const QString& thisKey, const QString& thatKey, const QString& unchanged,
                           const QString& refused, const QString& text) {
        statements << QStringLiteral(R"(CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %2 AS $$
        DECLARE
            this_key text := %3;
            that_key text;
            held integer;
        BEGIN
            IF TG_OP = 'UPDATE' THEN
                that_key := %4;
                IF %5 THEN
                    RETURN NEW;
                END IF;
            END IF;%6
            IF %7 THEN
                RAISE EXCEPTION USING ERRCODE = 'unique_violation', MESSAGE = '%8';
            END IF;
            RETURN NEW;
        END $$)")
                          .arg(function, path, thisKey, thatKey, unchanged,
                               LockAndClaim(lockClass, QStringLiteral("ARRAY[this_key, that_key]"), QStringLiteral("ARRAY[this_key]")), refused, text);
    };
    guard(QStringLiteral("quadrel_users_name_folded"), UserNameLockClass, QStringLiteral(R"(LOWER(NEW."Name"))"), QStringLiteral(R"(LOWER(OLD."Name"))"),
          QStringLiteral("this_key IS NOT DISTINCT FROM that_key"),
          QStringLiteral(R"(EXISTS (SELECT 1 FROM "users" o WHERE LOWER(o."Name") = this_key AND o."UserID" IS DISTINCT FROM NEW."UserID"))"),
          QLatin1String(UserNameTakenText));
    // One lock class for the four tables: each key names its table.
    for (const FoldedNameTable& t : FoldedNameTables) {
        const QString table = QLatin1String(t.table);
        guard(QStringLiteral("quadrel_%1_name_folded").arg(table), FoldedNameLockClass,
              QStringLiteral(R"('%1' || chr(31) || LOWER(NEW."Name"))").arg(table), QStringLiteral(R"('%1' || chr(31) || LOWER(OLD."Name"))").arg(table),
              QStringLiteral("this_key IS NOT DISTINCT FROM that_key"),
              QStringLiteral(R"(EXISTS (SELECT 1 FROM "%1" o WHERE LOWER(o."Name") = LOWER(NEW."Name") AND o."%2" IS DISTINCT FROM NEW."%2"))")
                  .arg(table, QLatin1String(t.key)),
              QLatin1String(t.text));
    }

    // A public number: its internal numbers' locks (the one it goes to, the one it leaves) before its
    // numbers'; the internal number it goes to is claimed too.
    statements << QStringLiteral(R"(CREATE OR REPLACE FUNCTION quadrel_public_numbers_one_owner() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %1 AS $$
        DECLARE
            this_key text := quadrel_number_key(NEW."Number");
            that_key text;
            that_number bigint;
            held integer;
        BEGIN
            IF TG_OP = 'UPDATE' THEN
                that_key := quadrel_number_key(OLD."Number");
                that_number := OLD."InternalNumberID";
                IF this_key IS NOT DISTINCT FROM that_key AND NEW."InternalNumberID" IS NOT DISTINCT FROM that_number THEN
                    RETURN NEW;
                END IF;
            END IF;
            FOR held IN SELECT DISTINCT %6 FROM unnest(ARRAY[NEW."InternalNumberID", that_number]) n WHERE n IS NOT NULL ORDER BY 1 LOOP
                PERFORM pg_advisory_xact_lock(%2, held);
            END LOOP;
            IF NEW."InternalNumberID" IS NOT NULL THEN
                PERFORM quadrel_claim_key(%2, NEW."InternalNumberID"::text);
            END IF;%3
            IF %4 THEN
                RAISE EXCEPTION USING ERRCODE = 'unique_violation', MESSAGE = '%5';
            END IF;
            RETURN NEW;
        END $$)")
                      .arg(path, QString::number(MappedNumberLockClass),
                           LockAndClaim(PublicNumberLockClass, QStringLiteral("ARRAY[this_key, that_key]"), QStringLiteral("ARRAY[this_key]")),
                           mappingTaken, QLatin1String(PublicNumberOwnedText), LockOfKey(QStringLiteral("n")));
    // An internal number's new owner: its own lock and claim, then each of its public numbers'.
    statements << QStringLiteral(R"(CREATE OR REPLACE FUNCTION quadrel_internal_numbers_one_owner() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %1 AS $$
        DECLARE
            keys text[];
            held integer;
        BEGIN
            IF NOT (%2) OR (NEW."UserID" IS NULL AND NEW."GroupID" IS NULL) THEN
                RETURN NEW;
            END IF;
            PERFORM pg_advisory_xact_lock(%3, %7);
            PERFORM quadrel_claim_key(%3, NEW."InternalNumberID"::text);
            keys := ARRAY(SELECT DISTINCT quadrel_number_key(mine."Number") FROM "public_numbers" mine WHERE mine."InternalNumberID" = NEW."InternalNumberID");%4
            IF %5 THEN
                RAISE EXCEPTION USING ERRCODE = 'unique_violation', MESSAGE = '%6';
            END IF;
            RETURN NEW;
        END $$)")
                      .arg(path, ownerChanged, QString::number(MappedNumberLockClass),
                           LockAndClaim(PublicNumberLockClass, QStringLiteral("keys"), QStringLiteral("keys")), ownerTaken,
                           QLatin1String(PublicNumberOwnedText), LockOfKey(QStringLiteral(R"(NEW."InternalNumberID")")));
    for (const QString& s : statements)
        Run(db, s);
}

// The locations' view escapes the unit separator and the escape character within each prefix
// (each after an escape character), so a prefix holding either still reads as one prefix.
void Version36(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    const bool pg = dialect == CMStoreSchema::PostgreSQL;
    const QString chr = pg ? QStringLiteral("chr") : QStringLiteral("char");
    const QString escaped = QStringLiteral(R"(replace(replace(o."Prefix", %1(27), %1(27) || %1(27)), %1(31), %1(27) || %1(31)))").arg(chr);
    Run(db, QStringLiteral(R"(DROP VIEW IF EXISTS "location_admin_view1")"));
    Run(db, QStringLiteral(R"(CREATE VIEW "location_admin_view1" AS
        SELECT l."LocationID", l."Name", l."Description", l."DefaultPublicAccessPrefix", l."CountryCode", l."AreaCode",
               l."InternationalCallPrefix", l."LongDistCallPrefix", l."InternalNumberIDForUndeliverableCalls", l."SystemTimeZoneID",
               l."MaxInterlocationCalls",
               (SELECT %1 FROM (SELECT "PublicAccessPrefixID", "Prefix" FROM "public_access_prefixes" WHERE "LocationID" = l."LocationID"
                                ORDER BY "PublicAccessPrefixID") o) AS "PublicAccessPrefixes"
        FROM "locations" l)")
                .arg(pg ? QStringLiteral(R"(string_agg(%1, chr(31) ORDER BY o."PublicAccessPrefixID"))").arg(escaped)
                        : QStringLiteral(R"(group_concat(%1, char(31)))").arg(escaped)));
}

// The users', groups' and fax forwardings' views escape ";" and the escape character within each
// number of their lists joined by ";", as the locations' view does its prefixes, so a number
// holding ";" still reads as one number.
// A trunk carries a number range once as dialled: a telephone range's numbers compare folded
// (CMNumberRules::RangeKeyParts), so "201 " or "２０１" beside 201 is the same range; a SIP address
// compares as written. Keys written before are made again, the first row of a range its own; the
// rows this makes one range are named by the upgrade (CMNumberRules::SharedRanges) and keep
// loading and saving while their range stays.
void Version37(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    const bool pg = dialect == CMStoreSchema::PostgreSQL;
    Run(db, QStringLiteral(R"(DROP VIEW IF EXISTS "user_admin_view1")"));
    Run(db, UserAdminView(dialect, true, true));
    if (!pg) {
        Run(db, QStringLiteral(R"(DROP VIEW IF EXISTS "user_admin_view1_by_key")"));
        Run(db, UserAdminViewByKey(true));
    }
    Run(db, QStringLiteral(R"(DROP VIEW IF EXISTS "group_admin_view1")"));
    Run(db, GroupAdminView(dialect, true, true));
    Run(db, QStringLiteral(R"(DROP VIEW IF EXISTS "fax_fwd_table_view")"));
    Run(db, FaxForwardingView(dialect, true));

    const QStringList other = CMNumberRules::RangeKeyParts(QStringLiteral("o"));
    const QStringList mine = CMNumberRules::RangeKeyParts(QStringLiteral("NEW"));
    const QStringList was = CMNumberRules::RangeKeyParts(QStringLiteral("OLD"));
    QStringList same{QStringLiteral(R"(o."PortID" = NEW."PortID")"), QStringLiteral(R"(o."NumberType" = NEW."NumberType")")};
    QStringList changed{QStringLiteral(R"(NEW."PortID" IS DISTINCT FROM OLD."PortID")"),
                        QStringLiteral(R"(NEW."NumberType" IS DISTINCT FROM OLD."NumberType")")};
    for (qsizetype i = 0; i < mine.size(); ++i) {
        same << QStringLiteral("%1 = %2").arg(other[i], mine[i]);
        changed << QStringLiteral("%1 <> %2").arg(mine[i], was[i]);
    }
    const QString otherRange = QStringLiteral(R"(EXISTS (SELECT 1 FROM "port_number_ranges" o WHERE o."PortNumberRangeID" IS DISTINCT FROM NEW."PortNumberRangeID" AND %1))")
                                   .arg(same.join(QStringLiteral(" AND ")));
    if (!pg) {
        // The texts carry SQLite's own words for a duplicate, which the library reports as one.
        const auto trigger = [&db](const char* name, const char* when, const QString& condition) {
            Run(db, QStringLiteral(R"(DROP TRIGGER IF EXISTS "%1")").arg(QLatin1String(name)));
            Run(db, QStringLiteral(R"(CREATE TRIGGER "%1" BEFORE %2 WHEN %3
                                      BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: %4'); END)")
                        .arg(QLatin1String(name), QLatin1String(when), condition, QLatin1String(NumberRangeTakenText)));
        };
        trigger("port_number_ranges_once_insert", R"(INSERT ON "port_number_ranges")", otherRange);
        trigger("port_number_ranges_once_update", R"(UPDATE ON "port_number_ranges")",
                QStringLiteral("(%1) AND %2").arg(changed.join(QStringLiteral(" OR ")), otherRange));
        return;
    }
    const auto key = [](const QString& row) {
        return QStringLiteral("encode(sha256(convert_to(json_build_array(%1)::text, 'UTF8')), 'hex')")
            .arg((QStringList{QStringLiteral(R"(%1."PortID")").arg(row), QStringLiteral(R"(%1."NumberType")").arg(row)}
                  + CMNumberRules::RangeKeyParts(row))
                     .join(QStringLiteral(", ")));
    };
    QStringList statements;
    statements << NumberRangeFunction(FixedSearchPath(db), key(QStringLiteral("NEW")), key(QStringLiteral("OLD")), otherRange)
               << QStringLiteral(R"(ALTER TABLE "port_number_ranges" DISABLE TRIGGER "port_number_ranges_once")")
               << QStringLiteral(R"(UPDATE "port_number_ranges" SET "NumberRange" = NULL WHERE "NumberRange" IS NOT NULL)")
               << QStringLiteral(R"(UPDATE "port_number_ranges" p SET "NumberRange" = %1 WHERE "PortNumberRangeID" IN
                                    (SELECT MIN("PortNumberRangeID") FROM "port_number_ranges" r GROUP BY %2))")
                      .arg(key(QStringLiteral("p")), (QStringList{QStringLiteral(R"(r."PortID")"), QStringLiteral(R"(r."NumberType")")}
                                                      + CMNumberRules::RangeKeyParts(QStringLiteral("r")))
                                                         .join(QStringLiteral(", ")))
               << QStringLiteral(R"(ALTER TABLE "port_number_ranges" ENABLE TRIGGER "port_number_ranges_once")");
    Run(db, statements.join(QStringLiteral(";\n")));
}

// A number's owner check locked each internal number by its own key: one transaction that numbers
// many users (an import, a script) ran out of the server's lock table ("out of shared memory") and
// left a mark per number behind. Internal numbers now share NumberLockBuckets locks by their hash, as
// names and public numbers do.
void Version39(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    if (dialect != CMStoreSchema::PostgreSQL)
        return;
    static const QRegularExpression ownKey(
        QStringLiteral(R"(CASE WHEN (\S+) BETWEEN -2147483648 AND 2147483647 THEN \1::integer ELSE hashint8\(\1\) END)"));
    QStringList statements;
    for (const QVariantList& f : Rows(db, QStringLiteral("SELECT pg_get_functiondef(p.oid) FROM pg_proc p WHERE p.pronamespace = "
                                                         "current_schema()::regnamespace AND p.proname IN ('quadrel_public_numbers_one_owner', "
                                                         "'quadrel_internal_numbers_one_owner') ORDER BY p.oid"))) {
        QString def = f.at(0).toString();
        def.replace(ownKey, QStringLiteral("(hashint8(\\1) & %1)").arg(NumberLockBuckets - 1));
        statements << def;
    }
    // The marks of the locks by key go; those of the buckets are made again by their next holders.
    statements << QStringLiteral(R"(DO $$ BEGIN
            IF to_regclass('quadrel_lock_stamps') IS NOT NULL THEN
                DELETE FROM "quadrel_lock_stamps" WHERE "Class" = %1;
            END IF;
        END $$)").arg(MappedNumberLockClass);
    Run(db, statements.join(QStringLiteral(";\n")));
}

void Version30(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    if (dialect != CMStoreSchema::PostgreSQL) {
        Run(db, QStringLiteral(R"(DROP VIEW IF EXISTS "user_admin_view1_by_key")"));
        Run(db, UserAdminViewByKey());
        return;
    }
    const QString path = FixedSearchPath(db);
    // Sent as one: a step of few statements, as cheap to cut and run again as the others.
    QStringList statements;
    // Keys written past the rule before are made again: the first row of a number (range) has it.
    statements.append(QStringLiteral(R"(UPDATE "internal_numbers" SET "InternalNumber" = NULL WHERE "InternalNumber" IS NOT NULL)"));
    statements.append(QStringLiteral(R"(UPDATE "internal_numbers" SET "InternalNumber" = UPPER("Number") WHERE "InternalNumberID" IN
                              (SELECT MIN("InternalNumberID") FROM "internal_numbers" GROUP BY UPPER("Number")))"));
    statements.append(QStringLiteral(R"(UPDATE "port_number_ranges" SET "NumberRange" = NULL WHERE "NumberRange" IS NOT NULL)"));
    statements.append(QStringLiteral(R"(UPDATE "port_number_ranges" p SET "NumberRange" = %1 WHERE "PortNumberRangeID" IN
                              (SELECT MIN("PortNumberRangeID") FROM "port_number_ranges" r GROUP BY %2))")
                .arg(NumberRangeKey(QStringLiteral("p")), NumberRangeKey(QStringLiteral("r"))));

    const QString otherNumber = QStringLiteral(R"(EXISTS (SELECT 1 FROM "internal_numbers" o WHERE UPPER(o."Number") = this_key
        AND o."InternalNumberID" IS DISTINCT FROM NEW."InternalNumberID"))");
    const QString takenNumber = QStringLiteral(R"(SELECT o."InternalNumberID", o."UserID", o."GroupID", u."Name" AS "UserName", g."Name" AS "GroupName" INTO taken
              FROM "internal_numbers" o LEFT JOIN "users" u ON u."UserID" = o."UserID" LEFT JOIN "groups" g ON g."GroupID" = o."GroupID"
             WHERE UPPER(o."Number") = this_key AND o."InternalNumberID" IS DISTINCT FROM NEW."InternalNumberID"
             ORDER BY o."InternalNumberID" + 0 LIMIT 1;
            IF FOUND THEN%1END IF;)")
                                    .arg(InternalNumberRefusal());
    statements.append(QStringLiteral(R"(CREATE OR REPLACE FUNCTION quadrel_internal_numbers_one_number() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %1 AS $$
        DECLARE
            taken record;
            owner text;
            everyone boolean;
            this_key text;
            that_key text;
            held integer;
        BEGIN%2
        END $$)")
                .arg(path, ComputedKeyBody(InternalNumberLockClass, QStringLiteral("InternalNumber"), QStringLiteral(R"(UPPER(NEW."Number"))"),
                                           QStringLiteral(R"(UPPER(OLD."Number"))"), otherNumber, takenNumber)));

    QStringList same{QStringLiteral(R"(o."PortID" = NEW."PortID")"), QStringLiteral(R"(o."NumberType" = NEW."NumberType")")};
    for (const char* c : NumberRangeColumns)
        same << QStringLiteral(R"(COALESCE(o."%1", '') = COALESCE(NEW."%1", ''))").arg(QLatin1String(c));
    const QString otherRange = QStringLiteral(R"(EXISTS (SELECT 1 FROM "port_number_ranges" o WHERE o."PortNumberRangeID" IS DISTINCT FROM NEW."PortNumberRangeID" AND %1))")
                                   .arg(same.join(QStringLiteral(" AND ")));
    statements.append(NumberRangeFunction(path, NumberRangeKey(QStringLiteral("NEW")), NumberRangeKey(QStringLiteral("OLD")), otherRange));
    statements.append(QStringLiteral(R"(CREATE OR REPLACE TRIGGER "internal_numbers_one_number" BEFORE INSERT OR UPDATE ON "internal_numbers"
                              FOR EACH ROW EXECUTE FUNCTION quadrel_internal_numbers_one_number())"));
    Run(db, statements.join(QStringLiteral(";\n")));
}

// Columns that hold a store-assigned key without a foreign key: a row's key in the parent's
// numbering, where the condition holds; a column that follows another takes the same key in the
// same statement (a local relation's party is its local party too, by a check).
struct HeldKey {
    const char* table;
    const char* column;
    const char* parent;
    const char* condition;
};
const HeldKey HeldKeys[] = {
    {"published_items", "ItemID", "groups", R"("ItemType" = 1)"},
    {"fax_jobs", "OwnerID", "users", R"("OwnerType" = 1)"},
    {"server_requests", "TargetID", "users", R"("Kind" = 1)"},
    {"server_requests", "TargetID", "ports", R"("Kind" = 2)"},
    {"server_requests", "TargetID", "fax_jobs", R"("Kind" = 4)"},
    {"server_requests", "TargetID", "fax_channels", R"("Kind" = 5)"},
    {"signal_relations", "SiteId", "connected_sites", "1 = 1"},
    {"signal_relations", "SignalToSiteId", "connected_sites", "1 = 1"},
};
const std::pair<const char*, const char*> FollowingColumns[] = {
    {"LocalUserId", "UserId"}, {"LocalGroupId", "GroupId"}, {"LocalSignalToUserId", "SignalToUserId"}, {"LocalSignalToGroupId", "SignalToGroupId"},
};
// The server's defaults, keys kept as text among the items.
const std::pair<const char*, const char*> DefaultKeyItems[] = {
    {"AdminProfileID", "admin_profiles"}, {"LocationID", "locations"}, {"FeatureProfileID", "feature_profiles"}, {"CallAccessProfileID", "access_profiles"},
};

// The keys up to the bound that no row of the table holds and no row refers to (the columns of
// HeldKeys, the server's defaults), at most `wanted` of them: those above the highest key in use
// first, in their order, then those below it.
std::vector<qint64> FreeKeys(QSqlDatabase& db, const QString& table, const QString& key, qint64 base, qint64 wanted)
{
    const QString bound = QString::number(CMStoreSchema::MaxKey);
    QStringList taken{QStringLiteral(R"(SELECT "%2" AS "k" FROM "%1" WHERE "%2" BETWEEN 1 AND %3)").arg(table, key, bound)};
    for (const HeldKey& h : HeldKeys)
        if (table == QLatin1String(h.parent))
            taken << QStringLiteral(R"(SELECT "%2" FROM "%1" WHERE %3 AND "%2" BETWEEN 1 AND %4)")
                         .arg(QLatin1String(h.table), QLatin1String(h.column), QLatin1String(h.condition), bound);
    for (const auto& [name, parent] : DefaultKeyItems) {
        if (table != QLatin1String(parent))
            continue;
        for (const QVariantList& v : Rows(db, QStringLiteral(R"(SELECT "Value" FROM "global_config_items" WHERE "Section" = 'Server' )"
                                                             R"(AND "Subsection" = 'Defaults' AND "Name" = ?)"),
                                          {QString::fromLatin1(name)})) {
            bool number = false;
            const qint64 k = v.at(0).toString().toLongLong(&number);
            if (number && k >= 1 && k <= CMStoreSchema::MaxKey)
                taken << QStringLiteral("SELECT %1").arg(k);
        }
    }
    // The gaps between the keys taken, with 0 and the bound's next as their ends.
    const auto gaps = Rows(db, QStringLiteral(R"(SELECT "k", "n" FROM (SELECT "k", LEAD("k") OVER (ORDER BY "k") AS "n" FROM )"
                                              R"((SELECT 0 AS "k" UNION SELECT %1 UNION %2) u) g WHERE "n" > "k" + 1 ORDER BY "k")")
                                   .arg(CMStoreSchema::MaxKey + 1)
                                   .arg(taken.join(QStringLiteral(" UNION "))));
    std::vector<qint64> keys;
    for (const bool above : {true, false})
        for (const QVariantList& g : gaps) {
            const qint64 from = g.at(0).toLongLong() + 1, to = g.at(1).toLongLong() - 1;
            if ((from > base) != above)
                continue;
            for (qint64 k = from; k <= to && qint64(keys.size()) < wanted; ++k)
                keys.push_back(k);
        }
    return keys;
}

// Rows an earlier build numbered past CMStoreSchema::MaxKey take the free keys above the highest
// below it, in their order, then free keys below it, never a key that a row still refers to; and
// every reference follows: the foreign keys the database knows and the columns of HeldKeys. The
// numbering goes on after them, and (shared store) the bound's check then holds for every row, so no
// row stays out of the console's reach. Nothing is changed when too few keys are free.
void Version25(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    const bool pg = dialect == CMStoreSchema::PostgreSQL;
    const QString bound = QString::number(CMStoreSchema::MaxKey);
    // The bound's checks that older rows were not held to would refuse every change of such a row
    // (its references too): they go while the rows move and come back checked against every row.
    std::vector<QVariantList> heldChecks;   // table, constraint, definition
    if (pg) {
        heldChecks = Rows(db, QStringLiteral("SELECT c.relname, con.conname, replace(pg_get_constraintdef(con.oid), ' NOT VALID', '') "
                                             "FROM pg_constraint con JOIN pg_class c ON c.oid = con.conrelid WHERE con.conname LIKE "
                                             "'quadrel\\_key\\_held\\_%' AND NOT con.convalidated AND c.relnamespace = current_schema()::regnamespace"));
        for (const QVariantList& c : heldChecks)
            Run(db, QStringLiteral(R"(ALTER TABLE "%1" DROP CONSTRAINT "%2")").arg(c.at(0).toString(), c.at(1).toString()));
    }
    QHash<QString, QString> mapOf;   // table -> (old, new) of its rows past the bound
    std::vector<std::tuple<QString, QString, qint64>> moved;   // table, key, where its numbering goes on
    for (const auto& [table, key] : KeyColumns(db, dialect)) {
        // Both over the key's index.
        const auto counts = Rows(db, QStringLiteral(R"(SELECT (SELECT COUNT(*) FROM "%1" WHERE "%2" > %3), )"
                                                    R"((SELECT COALESCE(MAX("%2"), 0) FROM "%1" WHERE "%2" <= %3))")
                                         .arg(table, key, bound));
        const qint64 past = counts.at(0).at(0).toLongLong(), base = counts.at(0).at(1).toLongLong();
        if (past == 0)
            continue;
        const std::vector<qint64> keys = FreeKeys(db, table, key, base, past);
        if (qint64(keys.size()) < past)
            throw CMUserDbException(CMErrSchema, QStringLiteral("The store holds %1 %2 numbered past %3, the highest number the console can hold, "
                                                                "and only %4 numbers below it are free for them, so nothing was changed: the "
                                                                "console cannot number that many %2.")
                                                     .arg(past)
                                                     .arg(CMStoreSchema::TableInWords(table))
                                                     .arg(bound)
                                                     .arg(keys.size()));
        QStringList pairs;
        std::size_t i = 0;
        for (const QVariantList& old : Rows(db, QStringLiteral(R"(SELECT "%2" FROM "%1" WHERE "%2" > %3 ORDER BY "%2")").arg(table, key, bound)))
            pairs << QStringLiteral("(%1, %2)").arg(old.at(0).toLongLong()).arg(keys.at(i++));
        mapOf.insert(table, QStringLiteral(R"((SELECT column1 AS "old", column2 AS "new" FROM (VALUES %1) v))").arg(pairs.join(QStringLiteral(", "))));
        moved.emplace_back(table, key, std::max(base, *std::max_element(keys.begin(), keys.end())));
    }
    if (!moved.empty()) {
        // Every statement that carries a key: table, what it sets, which rows, the parent's map.
        struct Carry { QString table, set, where, parent; };
        std::vector<Carry> carries;
        const auto refs = Rows(db, pg ? QStringLiteral("SELECT c.relname, a.attname, p.relname, con.conname, con.condeferrable FROM pg_constraint con "
                                                       "JOIN pg_class c ON c.oid = con.conrelid JOIN pg_class p ON p.oid = con.confrelid "
                                                       "JOIN pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = con.conkey[1] "
                                                       "WHERE con.contype = 'f' AND cardinality(con.conkey) = 1 "
                                                       "AND c.relnamespace = current_schema()::regnamespace")
                                      : QStringLiteral("SELECT m.name, f.\"from\", f.\"table\", '', 1 FROM sqlite_master m, pragma_foreign_key_list(m.name) f "
                                                       "WHERE m.type = 'table'"));
        QSet<QString> touched;
        QStringList deferred;
        for (const QVariantList& r : refs) {
            const QString table = r.at(0).toString(), column = r.at(1).toString(), parent = r.at(2).toString();
            if (!mapOf.contains(parent))
                continue;
            QString set = QStringLiteral(R"("%1" = m."new")").arg(column);
            for (const auto& [local, follows] : FollowingColumns)
                if (column == QLatin1String(local))
                    set += QStringLiteral(R"(, "%1" = m."new")").arg(QLatin1String(follows));
            carries.push_back({table, set, QStringLiteral(R"("%1"."%2" = m."old")").arg(table, column), parent});
            touched.insert(table);
            if (pg && !r.at(4).toBool()) {
                deferred << QStringLiteral(R"("%1" ALTER CONSTRAINT "%2")").arg(table, r.at(3).toString());
            }
        }
        for (const HeldKey& h : HeldKeys) {
            const QString parent = QLatin1String(h.parent), table = QLatin1String(h.table);
            if (!mapOf.contains(parent))
                continue;
            carries.push_back({table, QStringLiteral(R"("%1" = m."new")").arg(QLatin1String(h.column)),
                               QStringLiteral(R"("%1"."%2" = m."old" AND %3)").arg(table, QLatin1String(h.column), QLatin1String(h.condition)), parent});
            touched.insert(table);
        }
        for (const auto& [name, parent] : DefaultKeyItems) {
            if (!mapOf.contains(QLatin1String(parent)))
                continue;
            carries.push_back({QStringLiteral("global_config_items"), QStringLiteral(R"("Value" = CAST(m."new" AS TEXT))"),
                               QStringLiteral(R"("Section" = 'Server' AND "Subsection" = 'Defaults' AND "Name" = '%1' AND "Value" = CAST(m."old" AS TEXT))")
                                   .arg(QLatin1String(name)),
                               QLatin1String(parent)});
            touched.insert(QStringLiteral("global_config_items"));
        }
        for (const auto& [table, key, top] : moved) {
            carries.push_back({table, QStringLiteral(R"("%1" = m."new")").arg(key), QStringLiteral(R"("%1"."%2" = m."old")").arg(table, key), table});
            touched.insert(table);
        }
        // The references and keys change one statement at a time: their foreign keys are checked at
        // the end (SQLite: after the step), and the store's own triggers, which judge an
        // administrator's change, do not fire for the set-up's renumbering.
        QStringList triggers;
        if (pg) {
            for (const QString& c : deferred)
                Run(db, QStringLiteral("ALTER TABLE %1 DEFERRABLE INITIALLY DEFERRED").arg(c));
            for (const QVariantList& t : Rows(db, QStringLiteral("SELECT c.relname, t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                                                 "WHERE NOT t.tgisinternal AND t.tgenabled = 'O' AND c.relnamespace = current_schema()::regnamespace "
                                                                 "AND c.relname = ANY (string_to_array(?, ','))"),
                                             {QStringList(touched.begin(), touched.end()).join(u',')}))
                triggers << QStringLiteral(R"("%1" %3 TRIGGER "%2")").arg(t.at(0).toString(), t.at(1).toString());
            for (const QString& t : triggers)
                Run(db, QStringLiteral("ALTER TABLE ") + t.arg(QStringLiteral("DISABLE")));
        }
        for (const Carry& c : carries)
            Run(db, QStringLiteral(R"(UPDATE "%1" SET %2 FROM %3 AS m WHERE %4)").arg(c.table, c.set, mapOf.value(c.parent), c.where));
        // The foreign keys checked now: no table is changed further while their checks wait.
        if (pg)
            Run(db, QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE"));
        for (const auto& [table, key, top] : moved) {
            if (pg) {
                Run(db, QStringLiteral(R"(ALTER TABLE "%1" ALTER COLUMN "%2" RESTART WITH %3)").arg(table, key).arg(top));
                Run(db, QStringLiteral(R"(SELECT nextval(pg_get_serial_sequence('"%1"', '%2')))").arg(table, key));
            } else {
                Run(db, QStringLiteral("UPDATE sqlite_sequence SET seq = %2 WHERE name = '%1' AND seq < %2").arg(table).arg(top));
            }
        }
        if (pg) {
            for (const QString& t : triggers)
                Run(db, QStringLiteral("ALTER TABLE ") + t.arg(QStringLiteral("ENABLE")));
            for (const QString& c : deferred)
                Run(db, QStringLiteral("ALTER TABLE %1 NOT DEFERRABLE").arg(c));
        }
    }
    // The bound's check, held by every row now.
    for (const QVariantList& c : heldChecks)
        Run(db, QStringLiteral(R"(ALTER TABLE "%1" ADD CONSTRAINT "%2" %3)").arg(c.at(0).toString(), c.at(1).toString(), c.at(2).toString()));
}

// A record that names a row by its key without a foreign key (a fax job's owner, a request's
// target) keeps no key of a row that is gone: the key is cleared when the row goes, so the record
// stays and names nobody, and no later row that takes the key is named by it. Rows an earlier build
// left naming a removed row are cleared the same way.
void Version27(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    const bool pg = dialect == CMStoreSchema::PostgreSQL;
    std::map<QString, QStringList> clears;   // parent table -> statements, OLD naming the row that goes
    QHash<QString, QString> keyOf;
    for (const auto& [table, key] : KeyColumns(db, dialect))
        keyOf.insert(table, key);
    for (const CMStoreSchema::ClearedKey& h : CMStoreSchema::ClearedKeys()) {
        const QString key = keyOf.value(h.parent);
        Run(db, QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "%1_%2" ON "%1" ("%2"))").arg(h.table, h.column));
        Run(db, QStringLiteral(R"(UPDATE "%1" SET "%2" = NULL WHERE %3 AND "%2" IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "%4" p WHERE p."%5" = "%1"."%2"))")
                    .arg(h.table, h.column, h.condition, h.parent, key));
        clears[h.parent] << QStringLiteral(R"(UPDATE "%1" SET "%2" = NULL WHERE %3 AND "%2" = OLD."%4";)")
                                .arg(h.table, h.column, h.condition, key);
    }
    QString path;
    if (pg) {
        path = FixedSearchPath(db);
    }
    for (const auto& [parent, statements] : clears) {
        if (!pg) {
            Run(db, QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "%1_held_keys_clear" AFTER DELETE ON "%1" BEGIN %2 END)")
                        .arg(parent, statements.join(u' ')));
            continue;
        }
        // The owner's: the records are changed whatever the deleting administrator may write there.
        const QString function = QStringLiteral("quadrel_%1_held_keys_clear").arg(parent);
        Run(db, QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %2 AS $$ BEGIN %3 RETURN OLD; END $$")
                    .arg(function, path, statements.join(u' ')));
        Run(db, QStringLiteral("REVOKE ALL ON FUNCTION %1() FROM PUBLIC").arg(function));
        Run(db, QStringLiteral(R"(CREATE OR REPLACE TRIGGER "%1_held_keys_clear" AFTER DELETE ON "%1" FOR EACH ROW EXECUTE FUNCTION %2())")
                    .arg(parent, function));
    }
}

// On SQLite the routing table's view makes a routed number's days and first window by its key, as
// PostgreSQL does already when a query reads them: a reader that leaves them out (the console reads
// the slices themselves) no longer has SQLite group every routed number's slices for nothing.
void Version31(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    if (dialect == CMStoreSchema::PostgreSQL)
        return;
    Run(db, QStringLiteral(R"(DROP VIEW "routing_table_admin_view1")"));
    Run(db, QStringLiteral(R"(CREATE VIEW "routing_table_admin_view1" AS
        SELECT r."RoutedNumbersEntryID", r."Enabled", r."Description", r."GrantAccess", r."NumberFilter", r."Priority",
               r."NoFurtherRetries", r."Prefix", r."PortBundleID", r."Retries", b."Name" AS "PortBundleName",
               COALESCE((SELECT SUM(DISTINCT 2 << d."DayOfWeek") FROM "time_slices" d
                         WHERE d."RoutedNumbersEntryID" = r."RoutedNumbersEntryID"), 0) AS "DayOfWeek",
               f."StartMinOfDay", f."EndMinOfDay",
               r."SourceNumberRestriction", r."UserRestriction", u."Name" AS "UserRestrictionName",
               r."GroupRestriction", g."Name" AS "GroupRestrictionName",
               r."LocationRestriction", l."Name" AS "LocationRestrictionName"
        FROM "routed_numbers" r
        JOIN "port_bundles" b ON b."PortBundleID" = r."PortBundleID"
        LEFT JOIN "time_slices" f ON f."EntryID" =
            (SELECT MIN(m."EntryID") FROM "time_slices" m WHERE m."RoutedNumbersEntryID" = r."RoutedNumbersEntryID")
        LEFT JOIN "users" u ON u."UserID" = r."UserRestriction"
        LEFT JOIN "groups" g ON g."GroupID" = r."GroupRestriction"
        LEFT JOIN "locations" l ON l."LocationID" = r."LocationRestriction")"));
}

// A routing record restricted to a user, group or location is a record of its own: a removal of
// the party no longer takes it along by the foreign key, so nothing removes it without naming it
// (the console asks, names it and removes it before the party; any other removal is refused while
// it names the party). Likewise a trunk group keeps its location and rights profile: a removal of
// either no longer clears it there. SQLite keeps a table's foreign keys in its statement: the table
// is made anew under its name with its rows, its numbering, its indexes and its triggers.
const std::pair<const char*, const char*> Version34Kept[] = {
    {"routed_numbers", "UserRestriction"},
    {"routed_numbers", "GroupRestriction"},
    {"routed_numbers", "LocationRestriction"},
    {"port_bundles", "LocationID"},
    {"port_bundles", "ProfileID"},
};

void Version34(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    const auto unchanged = [](const QString& what) {
        return CMUserDbException(CMErrSchema, QStringLiteral("The store's schema could not be changed: %1 is not as expected.").arg(what));
    };
    if (dialect == CMStoreSchema::PostgreSQL) {
        // A check made under one of the store's advisory locks reads what a transaction that held
        // the lock before committed; a transaction that reads one snapshot (REPEATABLE READ) may have
        // taken it before that commit. Each holder of such a lock marks its row here: a later holder
        // whose snapshot is older than the mark is refused by the database as a concurrent change
        // (quadrel_lock_stamped, CMStoreSchema::LockStampedFunction).
        Run(db, QStringLiteral(R"(CREATE TABLE IF NOT EXISTS "quadrel_lock_stamps" (
            "Class" INTEGER NOT NULL,
            "Key" INTEGER NOT NULL,
            "Writer" xid8 NOT NULL,
            PRIMARY KEY ("Class", "Key")))"));
        Run(db, CMStoreSchema::LockStampedFunction(FixedSearchPath(db)));
        Run(db, QStringLiteral("REVOKE ALL ON FUNCTION quadrel_lock_stamped(integer, integer) FROM PUBLIC"));
        // Every lock the store's functions take before a check is marked so.
        for (const QVariantList& f : Rows(db, QStringLiteral("SELECT pg_get_functiondef(p.oid) FROM pg_proc p WHERE p.pronamespace = "
                                                             "current_schema()::regnamespace AND p.prosrc LIKE '%pg_advisory_xact_lock(%' "
                                                             "AND p.proname <> 'quadrel_lock_stamped' ORDER BY p.oid")))
            Run(db, f.at(0).toString().replace(QStringLiteral("pg_advisory_xact_lock("), QStringLiteral("quadrel_lock_stamped(")));
        for (const auto& [table, column] : Version34Kept) {
            const auto found = Rows(db, QStringLiteral("SELECT con.conname, pg_get_constraintdef(con.oid) FROM pg_constraint con "
                                                       "JOIN pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = con.conkey[1] "
                                                       "WHERE con.contype = 'f' AND con.conrelid = to_regclass(quote_ident(?)) AND a.attname = ? "
                                                       "AND cardinality(con.conkey) = 1"),
                                    {QLatin1String(table), QLatin1String(column)});
            if (found.size() != 1)
                throw unchanged(QStringLiteral("the reference of %1.%2").arg(QLatin1String(table), QLatin1String(column)));
            QString definition = found.at(0).at(1).toString();
            definition.remove(QRegularExpression(QStringLiteral(R"(\s+ON DELETE (CASCADE|SET NULL))")));
            Run(db, QStringLiteral(R"(ALTER TABLE "%1" DROP CONSTRAINT "%2", ADD CONSTRAINT "%2" %3)")
                        .arg(QLatin1String(table), found.at(0).at(0).toString(), definition));
        }
        return;
    }
    QStringList tables;
    for (const auto& kept : Version34Kept)
        if (!tables.contains(QLatin1String(kept.first)))
            tables << QLatin1String(kept.first);
    for (const QString& table : tables) {
        const auto created = Rows(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
        if (created.size() != 1)
            throw unchanged(QStringLiteral("the table %1").arg(table));
        const QString was = created.at(0).at(0).toString();
        QString sql = was;
        for (const auto& [t, column] : Version34Kept) {
            if (table != QLatin1String(t))
                continue;
            if (!sql.contains(QStringLiteral(R"("%1")").arg(QLatin1String(column))))
                throw unchanged(QStringLiteral("the reference of %1.%2").arg(table, QLatin1String(column)));
            sql.replace(QRegularExpression(QStringLiteral(R"(("%1"[^,]*?)\s+ON DELETE (CASCADE|SET NULL))").arg(QLatin1String(column))),
                        QStringLiteral("\\1"));
        }
        // A store this step changed already (run again from an earlier version) stays as it is.
        if (sql == was)
            continue;
        const auto kept = Rows(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type IN ('index', 'trigger') "
                                                  "AND sql IS NOT NULL ORDER BY rowid"),
                               {table});
        const auto numbered = Rows(db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table});
        const QString copy = table + QStringLiteral("_v34");
        Run(db, QStringLiteral(R"(CREATE TABLE "%1" AS SELECT * FROM "%2")").arg(copy, table));
        Run(db, QStringLiteral(R"(DROP TABLE "%1")").arg(table));
        Run(db, sql);
        Run(db, QStringLiteral(R"(INSERT INTO "%1" SELECT * FROM "%2")").arg(table, copy));
        Run(db, QStringLiteral(R"(DROP TABLE "%1")").arg(copy));
        if (!numbered.empty()) {
            // The numbering goes on where it was, past keys of rows removed before.
            Run(db, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = '%1'").arg(table));
            Run(db, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('%1', %2)").arg(table).arg(numbered.at(0).at(0).toLongLong()));
        }
        for (const QVariantList& statement : kept)
            Run(db, statement.at(0).toString());
    }
}

// Every record's row carries a version that the store's triggers keep (CMStoreRecords).
void Version35(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    CMStoreRecords::AddVersionColumns(db, dialect);
}

// The names and numbers a check takes are no longer marked apart (version 33's "unique_key_claims"):
// every lock those checks take is stamped (quadrel_lock_stamped, version 34), which refuses a
// holder whose snapshot misses an earlier holder's commit as the claims did. The functions that
// still claim are made again without it, then the claims go. SQLite writes one transaction at a
// time and never claimed. The versions' triggers made anew after this step (CMStoreRecords) refuse
// a writer of a row of a record a removal holds, rather than let it wait for the record.
void Version38(QSqlDatabase& db, CMStoreSchema::Dialect dialect, const QByteArray&)
{
    if (dialect != CMStoreSchema::PostgreSQL)
        return;
    static const QRegularExpression claimed(QStringLiteral(
        R"((\s*IF NEW\."InternalNumberID" IS NOT NULL THEN\s*PERFORM quadrel_claim_key\([^;]*;\s*END IF;)|(\s*PERFORM quadrel_claim_key\([^;]*;))"));
    const QString claiming = QStringLiteral("SELECT pg_get_functiondef(p.oid) FROM pg_proc p WHERE p.pronamespace = current_schema()::regnamespace "
                                            "AND p.prosrc LIKE '%quadrel_claim_key(%' AND p.proname <> 'quadrel_claim_key' ORDER BY p.oid");
    for (const QVariantList& f : Rows(db, claiming, {}))
        Run(db, f.at(0).toString().remove(claimed));
    if (!Rows(db, claiming, {}).empty())
        throw CMUserDbException(CMErrSchema, QStringLiteral("The store's schema could not be changed: a function still marks the names it takes."));
    Run(db, QStringLiteral("DROP FUNCTION IF EXISTS quadrel_claim_key(integer, text)"));
    Run(db, QStringLiteral(R"(DROP TABLE IF EXISTS "unique_key_claims")"));
}

const Migration Migrations[] = {
    {1, Version1},
    {2, Version2},
    {3, Version3},
    {4, Version4},
    {5, nullptr, Version5, true},
    {6, Version6Routing},
    {7, Version7Phonebook},
    {8, nullptr, Version8},
    {9, Version9Locations, Version9},
    {10, Version10Profiles},
    {11, Version11Trunks},
    {12, Version12FilesReportingChangeLog},
    {13, Version13Fax, Version13},
    {14, Version14UserPhonebooks},
    {15, nullptr, Version15},
    {16, nullptr, Version16},
    {17, nullptr, Version17},
    {18, nullptr, Version18},
    {19, Version19FoldedNumbers},
    {20, nullptr, Version20},
    {21, nullptr, Version21},
    {22, nullptr, Version22},
    {23, nullptr, Version23},
    {24, nullptr, Version24},
    {25, nullptr, Version25, true},
    {26, nullptr, Version26},
    {27, nullptr, Version27},
    {28, nullptr, Version28},
    {29, nullptr, Version29},
    {30, nullptr, Version30},
    {31, nullptr, Version31},
    {32, nullptr, Version32},
    {33, nullptr, Version33},
    {34, nullptr, Version34, true},
    {35, nullptr, Version35},
    {36, nullptr, Version36},
    {37, nullptr, Version37},
    {38, nullptr, Version38},
    {39, nullptr, Version39},
};

QString ForDialect(QString sql, CMStoreSchema::Dialect dialect)
{
    const bool pg = dialect == CMStoreSchema::PostgreSQL;
    sql.replace(QLatin1String("%ID%"), pg ? QLatin1String("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                                          : QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"));
    sql.replace(QLatin1String("%BIG%"), pg ? QLatin1String("BIGINT") : QLatin1String("INTEGER"));
    sql.replace(QLatin1String("%REAL%"), pg ? QLatin1String("DOUBLE PRECISION") : QLatin1String("REAL"));
    sql.replace(QLatin1String("%BLOB%"), pg ? QLatin1String("BYTEA") : QLatin1String("BLOB"));
    return sql;
}

CMStoreSchema::StatementHook& Hook()
{
    static CMStoreSchema::StatementHook hook;
    return hook;
}

[[noreturn]] void ThrowUnreadable(const QSqlQuery& q)
{
    throw CMUserDbException(CMErrSchema, QStringLiteral("The store's schema could not be read: %1").arg(q.lastError().text()));
}

std::vector<QVariantList> Rows(QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    if (Hook())
        Hook()(sql, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        ThrowUnreadable(q);
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec())
        ThrowUnreadable(q);
    std::vector<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::pair<QString, QString>> KeyColumns(QSqlDatabase& db, CMStoreSchema::Dialect dialect)
{
    const auto rows = Rows(db, dialect == CMStoreSchema::PostgreSQL
                                   ? QStringLiteral("SELECT c.relname, a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                                    "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') "
                                                    "AND a.attidentity <> '' AND NOT a.attisdropped AND c.relname <> 'change_log' ORDER BY c.relname")
                                   : QStringLiteral("SELECT m.name, i.name FROM sqlite_master m, pragma_table_info(m.name) i WHERE m.type = 'table' "
                                                    "AND m.sql LIKE '%AUTOINCREMENT%' AND m.name <> 'change_log' AND i.pk = 1 ORDER BY m.name"));
    std::vector<std::pair<QString, QString>> keys;
    for (const QVariantList& r : rows)
        keys.emplace_back(r.at(0).toString(), r.at(1).toString());
    return keys;
}

void Run(QSqlDatabase& db, const QString& sql)
{
    if (Hook())
        Hook()(sql, false);
    QSqlQuery q(db);
    if (q.exec(sql)) {
        if (Hook())
            Hook()(sql, true);
        return;
    }
    // SQLite's "database or disk is full" (SQLITE_FULL) says nothing of what to do.
    constexpr int SqliteFull = 13;
    bool numeric = false;
    const int code = q.lastError().nativeErrorCode().toInt(&numeric);
    if (db.driverName() == QLatin1String("QSQLITE") && numeric && (code & 0xFF) == SqliteFull)
        throw CMUserDbException(CMErrDiskFull, QStringLiteral("The disk that holds the store is full. Free space on it and run "
                                                              "\"quadrel-store upgrade\" again to complete the upgrade."));
    throw CMUserDbException(CMErrSchema, QStringLiteral("The store's schema could not be changed: %1").arg(q.lastError().text()));
}

bool HasVersionTable(QSqlDatabase& db)
{
    QSqlQuery q(db);
    const bool pg = db.driverName() == QLatin1String("QPSQL");
    // A store that cannot be asked has no version, not version 0. On PostgreSQL the catalog as
    // information_schema.tables shows it (tables the role may use), read by the name's index: the
    // view reads every table of the database, on every log-on.
    if (!q.exec(pg ? QStringLiteral("SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                    "WHERE n.nspname = current_schema() AND c.relname = 'store_schema' AND c.relkind IN ('r', 'v', 'f', 'p') "
                                    "AND (pg_has_role(c.relowner, 'USAGE') OR has_table_privilege(c.oid, 'SELECT, INSERT, UPDATE, DELETE, TRUNCATE, "
                                    "REFERENCES, TRIGGER') OR has_any_column_privilege(c.oid, 'SELECT, INSERT, UPDATE, REFERENCES'))")
                   : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'store_schema'")))
        throw CMUserDbException(CMErrSchema, QStringLiteral("The store could not be asked which schema version it has."));
    return q.next();
}

// The version of a store whose upgrade step was cut off, read on the step's connection or, once
// that is lost, on a new one with the same settings; -1 when the store cannot be asked.
int VersionAfterCut(QSqlDatabase& db)
{
    if (db.isOpen()) {
        try {
            return CMStoreSchema::Version(db);
        } catch (const CMException&) {
            // A connection the driver still holds open, though the server has gone.
        }
    }
    int version = -1;
    const QString name = QStringLiteral("quadrel-upgrade-check-%1").arg(reinterpret_cast<quintptr>(&db));
    {
        QSqlDatabase again = QSqlDatabase::cloneDatabase(db, name);
        if (again.open()) {
            try {
                version = CMStoreSchema::Version(again);
            } catch (const CMException&) {
            }
            again.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return version;
}

[[noreturn]] void ThrowNewer(int version)
{
    throw CMException(QStringLiteral("SchemaVersionException"),
                      QStringLiteral("The store has schema version %1, which is newer than this program knows (%2). "
                                     "Use a newer version of the program; the store was left unchanged.")
                          .arg(version)
                          .arg(CMStoreSchema::CurrentVersion()));
}

} // namespace

std::vector<CMStoreSchema::ClearedKey> CMStoreSchema::ClearedKeys()
{
    std::vector<ClearedKey> keys;
    for (const HeldKey& h : HeldKeys) {
        const QString table = QLatin1String(h.table), parent = QLatin1String(h.parent);
        // A user's records only: a request to delete a fax job must keep naming the job it deletes.
        if ((table == QLatin1String("fax_jobs") || table == QLatin1String("server_requests")) && parent == QLatin1String("users"))
            keys.push_back({table, QLatin1String(h.column), parent, QLatin1String(h.condition)});
    }
    return keys;
}

std::vector<std::pair<QString, QString>> CMStoreSchema::ComputedColumns()
{
    return {{QStringLiteral("internal_numbers"), QStringLiteral("InternalNumber")}, {QStringLiteral("port_number_ranges"), QStringLiteral("NumberRange")}};
}

QString CMStoreSchema::TableInWords(const QString& table)
{
    static const QHash<QString, QString> named = {
        {"admin_profiles", "administration profiles"}, {"admin_users", "administrators"}, {"store_accounts", "store accounts"},
        {"connected_sites", "connected sites"}, {"firmware", "firmware entries"}, {"phone_controllers", "phone controllers"},
        {"phone_controller_ranges", "address ranges of phone controllers"}, {"locations", "locations"}, {"access_profiles", "rights profiles"},
        {"feature_profiles", "feature profiles"}, {"groups", "groups"}, {"server_requests", "requests to the server"},
        {"internal_numbers", "internal numbers"}, {"public_numbers", "public numbers"}, {"users", "users"},
        {"user_nt_accounts", "Windows accounts of users"}, {"substituted_numbers", "substituted numbers"},
        {"user_intrusion_numbers", "intrusion numbers"}, {"fax_forwardings", "fax forwardings"}, {"fax_printers", "fax printers"},
        {"port_bundles", "trunk groups"}, {"routed_numbers", "routing records"}, {"time_slices", "time slices of routing records"},
        {"phonebook_entries", "phonebook entries"}, {"signal_relations", "relations between users and groups"},
        {"public_access_prefixes", "public access prefixes"}, {"access_profile_items", "rules of rights profiles"},
        {"feature_profile_entries", "features of feature profiles"}, {"ports", "trunks"}, {"port_number_ranges", "number ranges of trunks"},
        {"published_items", "published items of trunks"}, {"line_out_number_replacements", "number replacements of trunk groups"},
        {"provider_profiles", "provider profiles"}, {"number_profiles", "number format profiles"}, {"fax_channels", "fax channels"},
        {"fax_jobs", "fax jobs"}, {"user_phonebook_entries", "entries of users' phonebooks"}, {"stored_files", "stored files"},
        {"change_log", "change log entries"},
    };
    // A sequence keeps the name of the table it was made for (published_items_v11).
    static const QRegularExpression renamed(QStringLiteral("_v\\d+$"));
    QString name = table;
    name.remove(renamed);
    // The fallback is made apart: replaced in place it could change the key before the look-up.
    const QString spaced = QString(name).replace(u'_', u' ');
    return named.value(name, spaced);
}

QString CMStoreSchema::NumberingUsedUpText(const QString& table, const QString& fileOwner, bool boundInUse)
{
    const QString who = fileOwner.isEmpty() ? QStringLiteral("The store's database administrator")
                                            : QStringLiteral("The owner of the store's file (%1)").arg(fileOwner);
    const QString head = QStringLiteral("The store has no number left for new %1: their numbering has reached %2, the highest the console can "
                                        "hold, ").arg(TableInWords(table)).arg(MaxKey);
    if (boundInUse)
        return head + QStringLiteral("and that number is in use, so nothing was added. Once the record numbered %1 is removed, %2 can set "
                                     "that numbering back to the highest number in use, since the numbers of additions that were undone "
                                     "are free.")
                          .arg(MaxKey)
                          .arg(who.at(0).toLower() + who.mid(1));
    return head + QStringLiteral("so nothing was added. %1 can set that numbering back to the highest number in use, since the numbers "
                                 "of additions that were undone are free.")
                      .arg(who);
}

void CMStoreSchema::SetStatementHook(StatementHook hook)
{
    Hook() = std::move(hook);
}

void CMStoreSchema::PassToHook(const QString& statement, bool after)
{
    if (Hook())
        Hook()(statement, after);
}

QString CMStoreSchema::LockStampedFunction(const QString& path)
{
    return QStringLiteral(R"(CREATE OR REPLACE FUNCTION quadrel_lock_stamped(integer, integer) RETURNS void LANGUAGE plpgsql VOLATILE
        SECURITY DEFINER %1 AS $$
        BEGIN
            PERFORM pg_advisory_xact_lock($1, $2);
            INSERT INTO "quadrel_lock_stamps" ("Class", "Key", "Writer") VALUES ($1, $2, pg_current_xact_id())
                ON CONFLICT ("Class", "Key") DO UPDATE SET "Writer" = EXCLUDED."Writer"
                WHERE "quadrel_lock_stamps"."Writer" <> EXCLUDED."Writer";
        END $$)")
        .arg(path);
}

int CMStoreSchema::CurrentVersion()
{
    return Migrations[std::size(Migrations) - 1].version;
}

int CMStoreSchema::Version(QSqlDatabase& db)
{
    if (!HasVersionTable(db))
        return 0;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT MAX(\"version\") FROM \"store_schema\"")) || !q.next())
        throw CMUserDbException(CMErrSchema, QStringLiteral("The store's schema version cannot be read."));
    return q.value(0).toInt();
}

int CMStoreSchema::Upgrade(QSqlDatabase& db, Dialect dialect, const QByteArray& key, int upTo)
{
    int ran = 0;
    // The schema's triggers and indexes on SQLite call the number key of this library.
    if (dialect == SQLite)
        CMNumberKey::AddTo(db);
    // Steps the store has already are not begun again (each still re-reads the version it runs from).
    const int start = Version(db);
    for (const Migration& m : Migrations) {
        if (upTo > 0 && m.version > upTo)
            break;
        if (m.version <= start)
            continue;
        // SQLite's foreign key switch works only outside a transaction.
        const bool keysOff = m.rebuildsTables && dialect == SQLite;
        try {
            if (keysOff)
                Run(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
            // Each step re-reads the version inside its own transaction, so two upgraders cannot both run it.
            Run(db, dialect == SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
            if (dialect == PostgreSQL)
                Run(db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(UpgradeLock));
            const int version = Version(db);
            if (version > CurrentVersion())
                ThrowNewer(version);
            if (version >= m.version) {
                Run(db, QStringLiteral("ROLLBACK"));
                if (keysOff)
                    Run(db, QStringLiteral("PRAGMA foreign_keys = ON"));
                continue;
            }
            if (version == 0)
                Run(db, QStringLiteral("CREATE TABLE \"store_schema\" (\"version\" INTEGER NOT NULL)"));
            for (const char* const* s = m.statements; s && *s; ++s)
                Run(db, ForDialect(QString::fromUtf8(*s), dialect));
            if (m.run)
                m.run(db, dialect, key);
            // The versions' triggers made anew from the foreign keys as they stand after the step.
            if (m.version >= CMStoreRecords::SchemaVersion)
                CMStoreRecords::ApplyTriggers(db, dialect);
            if (keysOff) {
                QSqlQuery check(db);
                if (!check.exec(QStringLiteral("PRAGMA foreign_key_check")) || check.next())
                    throw CMUserDbException(CMErrSchema, QStringLiteral("The store's records do not fit together after the upgrade to "
                                                                        "version %1; the store was left unchanged.").arg(m.version));
            }
            // One statement: every statement of a step is a point where it can be cut off.
            if (version == 0)
                Run(db, QStringLiteral("INSERT INTO \"store_schema\" (\"version\") VALUES (%1)").arg(m.version));
            else
                Run(db, QStringLiteral("UPDATE \"store_schema\" SET \"version\" = %1").arg(m.version));
            Run(db, QStringLiteral("COMMIT"));
            if (keysOff)
                Run(db, QStringLiteral("PRAGMA foreign_keys = ON"));
            ++ran;
        } catch (const CMException& x) {
            // A server connection that was lost takes no further statement.
            if (db.isOpen()) {
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                if (keysOff)
                    QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
            }
            if (x.TypeName() == QLatin1String("SchemaVersionException"))
                throw;
            // The step's COMMIT may have gone through before its answer was lost: the store says.
            const int now = VersionAfterCut(db);
            QString text;
            if (now >= m.version)
                text = QStringLiteral("The answer to the upgrade of the store to schema version %1 was lost, but the store had stored that "
                                      "step: it is at version %2. Run \"quadrel-store upgrade\" again to complete the upgrade. %3")
                           .arg(m.version)
                           .arg(now)
                           .arg(x.Message());
            else if (now >= 0)
                text = QStringLiteral("The upgrade of the store to schema version %1 did not finish, so the store stayed at "
                                      "version %2 and nothing of that step was kept. %3")
                           .arg(m.version)
                           .arg(now)
                           .arg(x.Message());
            else
                text = QStringLiteral("The upgrade of the store to schema version %1 did not finish, and the store could not be asked "
                                      "again which version it is at; each step is stored whole or not at all. Run \"quadrel-store "
                                      "upgrade\" again: it goes on from the version the store is at. %2")
                           .arg(m.version)
                           .arg(x.Message());
            if (const auto* db = dynamic_cast<const CMUserDbException*>(&x))
                throw CMUserDbException(db->get_ErrorCode(), text);
            throw CMException(x.TypeName(), text);
        } catch (...) {
            if (db.isOpen())
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }
    // A store newer than every migration is refused even when nothing was to run.
    const int version = Version(db);
    if (version > CurrentVersion())
        ThrowNewer(version);
    return ran;
}

void CMStoreSchema::Check(QSqlDatabase& db)
{
    const int version = Version(db);
    if (version > CurrentVersion())
        ThrowNewer(version);
    if (version < CurrentVersion())
        throw CMException(QStringLiteral("SchemaVersionException"),
                          version == 0 ? QStringLiteral("The database is not a store of this program.")
                                       : QStringLiteral("The store has schema version %1; this program needs %2. "
                                                        "Run \"quadrel-store upgrade\" for this server first.")
                                             .arg(version)
                                             .arg(CurrentVersion()));
}

QString CMStoreSchema::Describe(QSqlDatabase& db, Dialect dialect)
{
    QStringList lines;
    QSqlQuery q(db);
    if (dialect == SQLite) {
        q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"));
        while (q.next())
            lines << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + q.value(2).toString();
    } else {
        q.exec(QStringLiteral("SELECT table_name, column_name, data_type, is_nullable, column_default FROM information_schema.columns "
                              "WHERE table_schema = current_schema() ORDER BY table_name, ordinal_position"));
        while (q.next())
            lines << QStringLiteral("%1.%2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                          q.value(3).toString(), q.value(4).toString());
        q.exec(QStringLiteral("SELECT conname, pg_get_constraintdef(c.oid) FROM pg_constraint c JOIN pg_namespace n ON n.oid = c.connamespace "
                              "WHERE n.nspname = current_schema() ORDER BY conname"));
        while (q.next())
            lines << q.value(0).toString() + u' ' + q.value(1).toString();
    }
    lines << QStringLiteral("version %1").arg(Version(db));
    return lines.join(u'\n');
}

} // namespace ZConfigStore
