/*
 * Inserts the rows a running telephone server and its administrators would have produced, mostly
 * through plain SQL on the manager's session. Parents go in before the rows that refer to them:
 * locations, profiles and a port bundle first, then rules, users and accounts, later the phone
 * controller with its range, the rates and the calls. IdOf fetches the IDs that later statements
 * bind, and Run executes statements whose result is not needed. The last part writes the standby
 * state and the defaults through the global configuration items, using IDs gathered at the start.
 */
#include "storedemoserver.h"
#include "platform/storeclient/quadrelstore.h"
#include "platform/storeclient/cmsession.h"

#include <QDateTime>
#include <QUuid>

using namespace ZConfigStore;

namespace {

// One tick is 100 nanoseconds. The 64-bit type is needed: a call of 610 seconds is 6,100,000,000
// ticks, more than a 32-bit integer holds.
constexpr qlonglong kTicksPerSecond = 10000000;

struct DemoUser {
    const char* name;
    const char* comment;
    const char* pin;
    bool admin;   // given the demo's helpdesk administration profile
    const char* mailbox;   // the account of the user's mailbox on the mail server; null: none
};

struct DemoRate {
    int id;
    const char* name;
    const char* provider;
    const char* dialCode;
    bool enabled;
    bool mobile;
    bool foreign;
};

struct DemoCall {
    const char* from;
    const char* fromName;
    const char* to;
    const char* toName;
    int secondsAgo;
    int status;
};

// Returns the first column of the first row, or 0 if the statement gives no row. Callers use 0 as
// "not there", which works as long as real IDs start above it. The value is read before finish,
// which releases the result.
int IdOf(const std::shared_ptr<CMSession>& s, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = s->Exec(sql, binds);
    const int id = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return id;
}

// For statements whose rows nobody reads; finish frees the statement at once so that it does not
// stay active on the connection.
void Run(const std::shared_ptr<CMSession>& s, const QString& sql, const QVariantList& binds = {})
{
    s->Exec(sql, binds).finish();
}

} // namespace

void CStoreDemoServer::Fill(CMLibManager& manager)
{
    const auto s = manager.Session();

    // RETURNING hands back the new key in the same statement, so no second query is needed.
    // Berlin's ID is used for each user below and as the default location; Potsdam is inserted
    // without keeping its ID.
    const int berlin = IdOf(s, QStringLiteral("INSERT INTO \"locations\" (\"Name\", \"Description\", \"DefaultPublicAccessPrefix\") "
                                              "VALUES ('Berlin', 'Head office', '0') RETURNING \"LocationID\""), {});
    Run(s, QStringLiteral("INSERT INTO \"locations\" (\"Name\", \"Description\", \"DefaultPublicAccessPrefix\") VALUES ('Potsdam', 'Sales office', '9')"));
    const int standard = IdOf(s, QStringLiteral("INSERT INTO \"access_profiles\" (\"Name\", \"Description\") "
                                                "VALUES ('Standard', 'National calls') RETURNING \"ProfileID\""), {});
    Run(s, QStringLiteral("INSERT INTO \"access_profiles\" (\"Name\", \"Description\") VALUES ('International', 'Every destination')"));
    const int basic = IdOf(s, QStringLiteral("INSERT INTO \"feature_profiles\" (\"Name\", \"DisplayName\", \"Description\") "
                                             "VALUES ('Basic', 'Basic', 'Calls and voicemail') RETURNING \"FeatureProfileID\""), {});
    // Room for five users, all taken by the demo's users.
    const int attendant = IdOf(s, QStringLiteral("INSERT INTO \"feature_profiles\" (\"Name\", \"DisplayName\", \"Description\", \"MaxUsers\") "
                                                 "VALUES ('Attendant', 'Attendant', 'Switchboard features', 5) RETURNING \"FeatureProfileID\""), {});
    // Pairs of profile and feature by name: Basic gets two features, Attendant four.
    const char* const featureNames[][2] = {{"Basic", "Voicemail"}, {"Basic", "Presence"}, {"Attendant", "Voicemail"},
                                           {"Attendant", "Presence"}, {"Attendant", "Call routing"}, {"Attendant", "Conference calls"}};
    // The SELECT joins one profile with one feature by their names and inserts the pair of IDs. A
    // name that is not in its table selects no row, so that pair is left out without an error.
    for (const auto& [profile, feature] : featureNames)
        Run(s, QStringLiteral("INSERT INTO \"feature_profile_entries\" (\"FeatureProfileID\", \"FeatureID\") "
                              "SELECT p.\"FeatureProfileID\", f.\"FeatureID\" FROM \"feature_profiles\" p, \"features\" f "
                              "WHERE p.\"Name\" = ? AND f.\"Name\" = ?"),
            {QString::fromUtf8(profile), QString::fromUtf8(feature)});
    // The International profile was inserted without keeping its ID, so it is read back here for
    // the rules and the extra users.
    const int international = IdOf(s, QStringLiteral("SELECT \"ProfileID\" FROM \"access_profiles\" WHERE \"Name\" = 'International'"), {});
    const int isdn = IdOf(s, QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\", \"Description\") VALUES ('ISDN', 'Primary rate line') "
                                            "RETURNING \"PortBundleID\""), {});
    // Called parties in the stored prefix form: "0*" is kept as "0".
    struct DemoRule {
        int profile;
        const char* calledParty;
        int deny;
        // 0 means no particular trunk group and is stored as NULL.
        int trunkGroup;
    };
    // Standard allows "0" but denies the longer "00" and "0900". International has an empty called
    // party bound to the ISDN group and denies "0900".
    const DemoRule demoRules[] = {{standard, "0", 0, 0}, {standard, "00", 1, 0}, {standard, "0900", 1, 0},
                                  {international, "", 0, isdn}, {international, "0900", 1, 0}};
    // The typed empty QVariant is bound as a NULL integer. Binding the plain 0 would store a
    // reference to a port bundle with ID 0 instead.
    for (const DemoRule& r : demoRules)
        Run(s, QStringLiteral("INSERT INTO \"access_profile_items\" (\"ProfileID\", \"CalledParty\", \"Deny\", \"PortBundleID\") "
                              "VALUES (?, ?, ?, ?)"),
            {r.profile, QString::fromUtf8(r.calledParty), r.deny,
             r.trunkGroup ? QVariant(r.trunkGroup) : QVariant(QMetaType::fromType<int>())});
    // The Helpdesk profile is expected to be in the store already. If it is not, the ID is 0 and
    // the users marked as admin get NULL.
    const int helpdesk = IdOf(s, QStringLiteral("SELECT \"AdminProfileID\" FROM \"admin_profiles\" WHERE \"Name\" = 'Helpdesk'"), {});

    // These five fill the Attendant profile's limit of 5, so a sixth entry here would need a
    // higher MaxUsers. David Wolf has no mailbox, which leaves one user without a matching
    // account.
    const DemoUser users[] = {
        {"Anna Berger", "Reception", "20417", true, "anna.berger@example.com"},
        {"Bernd Krause", "Sales", "31950", false, "bernd.krause@example.com"},
        {"Clara Schmidt", "Support", "47238", true, "clara.schmidt@example.com"},
        {"David Wolf", "Accounts", "58016", false, nullptr},
        {"Eva Lang", "Management", "69542", false, "eva.lang@example.com"},
    };
    // Each user gets a row with Berlin, Standard and Attendant, and a mailbox row if an account is
    // given. The mailbox ID is a new UUID, so it differs from run to run; the mailbox carries the
    // user's name as its display name.
    for (const DemoUser& u : users) {
        // PINs are kept sealed, with a keyed hash for look-ups.
        Run(s, QStringLiteral("INSERT INTO \"users\" (\"Name\", \"Comment\", \"LanPhonePin\", \"PINHash\", \"LocationID\", \"ProfileID\", "
                              "\"FeatureProfileID\", \"AdminProfileID\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {QString::fromUtf8(u.name), QString::fromUtf8(u.comment), s->SealSecret(QString::fromUtf8(u.pin)),
             s->PinHash(QString::fromUtf8(u.pin)), berlin, standard, attendant,
             u.admin && helpdesk ? QVariant(helpdesk) : QVariant(QMetaType::fromType<int>())});
        // The mail server's mailboxes, as it publishes them.
        if (u.mailbox)
            Run(s, QStringLiteral("INSERT INTO \"mailboxes\" (\"MailboxID\", \"Account\", \"DisplayName\") VALUES (?, ?, ?)"),
                {QUuid::createUuid().toString(), QString::fromUtf8(u.mailbox), QString::fromUtf8(u.name)});
    }
    // More users with the default feature profile, and members of the other administration profiles:
    // users and administrator accounts.
    for (const char* name : {"Felix Braun", "Greta Neumann", "Hanna Vogel"})
        Run(s, QStringLiteral("INSERT INTO \"users\" (\"Name\", \"LocationID\", \"ProfileID\", \"FeatureProfileID\") VALUES (?, ?, ?, ?)"),
            {QString::fromUtf8(name), berlin, international, basic});
    // Has to follow the user inserts, because it finds its two users by name. Bernd Krause was
    // inserted with no administration profile, and Felix Braun just before this.
    Run(s, QStringLiteral("UPDATE \"users\" SET \"AdminProfileID\" = (SELECT \"AdminProfileID\" FROM \"admin_profiles\" "
                          "WHERE \"Name\" = 'Telephony') WHERE \"Name\" IN ('Bernd Krause', 'Felix Braun')"));
    // Each account is attached to a profile by name. As with the features, a profile that does not
    // exist gives no row.
    const char* const demoAccounts[][2] = {{"quadrel:engineer", "Telephony"}, {"quadrel:faxdesk", "Fax operators"},
                                           {"quadrel:audit", "Auditors"}, {"quadrel:frontdesk", "Helpdesk"}};
    for (const auto& [account, profile] : demoAccounts)
        Run(s, QStringLiteral("INSERT INTO \"admin_users\" (\"AdminProfileID\", \"WindowsIdentitiy\") "
                              "SELECT \"AdminProfileID\", ? FROM \"admin_profiles\" WHERE \"Name\" = ?"),
            {QString::fromUtf8(account), QString::fromUtf8(profile)});
    // A mailbox with no user of the same name; its display name matches the Hotline group added
    // next.
    Run(s, QStringLiteral("INSERT INTO \"mailboxes\" (\"MailboxID\", \"Account\", \"DisplayName\") VALUES (?, 'hotline@example.com', 'Hotline')"),
        {QUuid::createUuid().toString()});
    // The routing demo looks up "Sales team" by this exact name, and the trunk demo publishes the
    // groups it finds in this table.
    Run(s, QStringLiteral("INSERT INTO \"groups\" (\"Name\", \"Comment\") VALUES ('Hotline', 'First-level support'), "
                          "('Sales team', 'All sales staff')"));
    // The connected site must have been stored before this runs. Without it the ID is 0 and its
    // parties are skipped, since they would have no site to belong to.
    const int hamburg = IdOf(s, QStringLiteral("SELECT \"ConnectedQuadrelID\" FROM \"connected_sites\" WHERE \"Name\" = 'Branch Hamburg'"), {});
    if (hamburg) {
        // PartyID 1 occurs under Kind 0 and again under Kind 1, so within the site it takes both
        // columns to tell the rows apart. The same site ID is bound three times, once per row.
        Run(s, QStringLiteral("INSERT INTO \"external_parties\" (\"SiteID\", \"Kind\", \"PartyID\", \"Name\", \"Description\") VALUES "
                              "(?, 0, 1, 'Frank Meyer', 'Hamburg reception'), (?, 0, 2, 'Greta Jansen', 'Hamburg sales'), "
                              "(?, 1, 1, 'Hamburg hotline', 'Second-level support')"),
            {hamburg, hamburg, hamburg});
    }

    // The third phone type is disabled and has a single blank as file and version, showing a type
    // without firmware.
    Run(s, QStringLiteral("INSERT INTO \"firmware\" (\"PhoneID\", \"FirmwareFile\", \"FirmwareVersion\", \"Enabled\") VALUES "
                          "('OP-110', 'op110_4.2.bin', '4.2', 1), ('OP-220', 'op220_5.0.bin', '5.0', 1), ('OP-330', ' ', ' ', 0)"));
    // The start is given in UTC and stored as milliseconds since the epoch, so the value does not
    // depend on the time zone of the machine.
    const int controller = IdOf(s, QStringLiteral("INSERT INTO \"phone_controllers\" (\"Period\", \"RescanInterval\", \"StartTime\", \"State\") "
                                                  "VALUES (3600, 30, ?, 1) RETURNING \"PhoneControllerID\""),
                                {QDateTime(QDate(2026, 1, 5), QTime(6, 0), Qt::UTC).toMSecsSinceEpoch()});
    Run(s, QStringLiteral("INSERT INTO \"phone_controller_ranges\" (\"PhoneControllerID\", \"BeginAddress\", \"EndAddress\", \"PhoneMgr\", "
                          "\"FallbackPhoneMgr\") VALUES (?, '10.1.0.10', '10.1.0.250', 'pbx.example.com', 'pbx-2.example.com')"),
        {controller});

    // The IDs are set by hand rather than generated, because the own provider rate below refers to
    // rate 1, National, by number.
    const DemoRate rates[] = {
        {1, "National", "Telco One", "01011", true, false, false}, {2, "Mobile", "Telco One", "01011", true, true, false},
        {3, "International", "Global Call", "01088", false, false, true}, {4, "Budget", "Cheap Lines", "01070", false, false, false},
    };
    for (const DemoRate& r : rates)
        Run(s, QStringLiteral("INSERT INTO \"lcr_rates\" (\"RateID\", \"Name\", \"ProviderName\", \"DialCode\", \"Enabled\", \"Mobile\", "
                              "\"ForeignCountries\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {r.id, QString::fromUtf8(r.name), QString::fromUtf8(r.provider), QString::fromUtf8(r.dialCode), r.enabled ? 1 : 0,
             r.mobile ? 1 : 0, r.foreign ? 1 : 0});
    // The version is the date two weeks before the run, as ISO text, so the rate data has the same
    // age whenever the demo is made. The temporary wide string lives until the call returns, which
    // keeps the pointer valid.
    manager.GetGlobalConfigItems().WriteGlobalConfigItem(L"LCR", L"Data", L"Version", QDate::currentDate().addDays(-14).toString(Qt::ISODate).toStdWString().c_str());
    Run(s, QStringLiteral("UPDATE \"global_config\" SET \"LCREnabled\" = 1, \"LCROwnProviderRateId\" = '1' WHERE \"GlobalConfigID\" = 1"));

    const DemoCall calls[] = {
        {"201", "Anna Berger", "0301234567", "City council", 95, 1}, {"0409876543", "Hamburg office", "202", "Bernd Krause", 610, 1},
        {"203", "Clara Schmidt", "204", "David Wolf", 12, 0}, {"0891112223", "", "200", "Hotline", 3725, 2},
    };
    // Taken once, so that the start times of the calls are measured from the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int callId = 1001;
    // Start and Duration both come from secondsAgo and so agree: 95 gives a start 95,000
    // milliseconds before now and a duration of 950,000,000 ticks. The called party is also stored
    // as the destination. Call IDs run from 1001 to 1004.
    for (const DemoCall& c : calls)
        Run(s, QStringLiteral("INSERT INTO \"active_calls\" (\"CallID\", \"OriginationNumber\", \"OriginationName\", \"CalledNumber\", "
                              "\"CalledName\", \"DestinationNumber\", \"DestinationName\", \"Start\", \"Duration\", \"CallStatus\") "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {callId++, QString::fromUtf8(c.from), QString::fromUtf8(c.fromName), QString::fromUtf8(c.to), QString::fromUtf8(c.toName),
             QString::fromUtf8(c.to), QString::fromUtf8(c.toName), now.addSecs(-c.secondsAgo).toMSecsSinceEpoch(),
             c.secondsAgo * kTicksPerSecond, c.status});

    // The hold music volume of 80 written below equals the HoldmusicVolume that the server pages'
    // demo stores, so the two should change together.
    ZAdmin::CMGlobalConfigItems items = manager.GetGlobalConfigItems();
    // The primary of a standby pair whose partner is out of reach: the pair shows, switching waits.
    items.WriteGlobalConfigItem(L"Standby", L"State", L"Active", 1);
    // This 0 is what marks the partner as out of reach, while Active stays 1.
    items.WriteGlobalConfigItem(L"Standby", L"State", L"ConnectedToPeer", 0);
    items.WriteGlobalConfigItem(L"Standby", L"State", L"ServerType", 1);
    items.WriteGlobalConfigItem(L"Standby", L"State", L"IsMss", 1);
    items.WriteGlobalConfigItem(L"Standby", L"State", L"RemoteServer", L"pbx-standby.example.com");
    // The volume the server plays its music on hold at now: the stored setting.
    items.WriteGlobalConfigItem(L"HoldMusic", L"Live", L"Volume", 80);
    items.WriteGlobalConfigItem(L"Firmware", L"Update", L"Available", 1);
    // The defaults point at rows inserted above, so they can be set only now that the IDs are
    // known. The default feature profile is Basic, not Attendant, whose places are taken.
    items.set_DefautLocationID(berlin);
    items.set_DefaultCallAccessProfileID(standard);
    items.set_DefaultFeatureProfileID(basic);
}
