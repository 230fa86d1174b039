// One edit, one column: every field of every sheet the two-consoles test walks (as the pages'
// binding tables name them, with the modal sheets the pages open and the controls of their pages
// without a binding table, the secrets kept beside the tables), the stored file's attributes
// dialog, the rule editor's Forwardings window and every wizard, on an
// object whose rows hold NULL in every nullable column and odd stored values, with the switches
// that enable other fields switched on in the seed. One field is changed and applied: the store
// then differs only in that field's columns (no other column, no row added, removed or moved under
// another key), the client configuration compared item by item, the typed text is what the column
// holds, an Apply after it without an edit writes nothing, and the change log names only that
// field's columns; an edit that stores nothing fails but for the few fields that store only with
// others. An Apply without an edit writes nothing. The first storing field of each page of a
// sheet or modal sheet, and of each dialog and wizard, is applied once more with its commit
// refused, then again: the first stores nothing and says so, the second stores the edit. A field the seeded sheet does not let the
// walk change fails unless the table names why it cannot be edited; a table whose read fails fails
// the row. Each field is one row, printed with what it wrote beyond its columns, and the rows are
// counted per sheet, modal sheet, dialog and wizard; the store is put back between rows.
//
// A field's columns: those named as its member in the object's own tables (or named with their
// table), and the few a control stands for beside it (AlsoColumns); where an edit makes other
// fields required, what the walk types into them is theirs too.
#include "sheetwalk.h"
#include "store/changelogwords.h"
#include "store/pagefields.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmztablecatalog.h"
#include "storesnapshot.h"
#include "../../directory/pagedriving.h"

#include "platform/mfc/ui/listviewwidget.h"
#include "platform/mfc/ui/wnd.h"
#include "server/filesselectiondlg.h"
#include "server/viewregisteredsystemsdlg.h"
#include "server/scopepanechangelog.h"
#include "server/scopepanechangelogperiod.h"
#include "directory/scopepanenumbermappings.h"
#include "directory/scopepaneadminprofile.h"
#include "directory/scopepaneadminprofiles.h"
#include "fax/scopepanefaxforwardings.h"
#include "users/ruledesklauncher.h"
#include "clientcfg/clientconfig.h"
#include "clientcfg/clientconfigitems.h"

#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QDir>
#include <QTimer>
#include <QPointer>
#include <QBoxLayout>
#include <QLabel>
#include <functional>
#include <QFile>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QListView>
#include <QListWidget>
#include <QGridLayout>
#include <QLabel>
#include <QTabBar>
#include <QRegularExpression>
#include <QSqlError>
#include <QtEndian>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>
#include <cctype>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <set>

namespace {

using namespace sheetwalk;

// What a modal sheet stores by being opened, by the start of its title: the fax client sheet makes
// the settings of a user who has none.
QStringList OpeningWrites(const std::string& title)
{
    return title.rfind("Fax Client Settings", 0) == 0 ? QStringList{QStringLiteral("fax_client_settings")} : QStringList();
}

// Columns a control stands for beside the one named as its member (by "kind/member", or by member
// on every sheet): a column by itself (any table's column of that name) or as "table.column"; a
// table named alone is one whose rows the field adds and removes (not any column of its rows); a
// setting as the change log names it ("Setting: section/subsection/name").
const std::map<std::string, QStringList>& AlsoColumns()
{
    static const std::map<std::string, QStringList> also = {
        // "G.729 only" is the pair of codec switches.
        {"CodecG711", {QStringLiteral("CodecG729")}},
        // A routing record moved to another trunk group is added there anew.
        {"PortBundleID", {QStringLiteral("routed_numbers")}},
        // A feature profile's features are rows of their own.
        {"Features", {QStringLiteral("feature_profile_entries")}},
        // The intrusion numbers are rows of their own, and the client reads them from its configuration.
        {"IntrusionNumbers", {QStringLiteral("user_intrusion_numbers"), QStringLiteral("user_client_config.Data"), QStringLiteral("user_client_config")}},
        // A moved routing record takes its time conditions along, added anew too.
        {"routing record/PortBundleID", {QStringLiteral("routed_numbers"), QStringLiteral("time_slices")}},
        // The routing record's kind and filters, and the switches of its source conditions.
        {"routing record/Mode", {QStringLiteral("GrantAccess"), QStringLiteral("NoFurtherRetries"), QStringLiteral("NumberFilter")}},
        {"routing record/RouteFilter", {QStringLiteral("NumberFilter")}},
        {"routing record/BlockFilter", {QStringLiteral("NumberFilter")}},
        {"routing record/SourceCheck", {QStringLiteral("SourceNumberRestriction")}},
        {"routing record/SourceText", {QStringLiteral("SourceNumberRestriction")}},
        {"routing record/UserCheck", {QStringLiteral("UserRestriction")}},
        {"routing record/GroupCheck", {QStringLiteral("GroupRestriction")}},
        {"routing record/LocationCheck", {QStringLiteral("LocationRestriction")}},
        {"routing record/UserID", {QStringLiteral("UserRestriction")}},
        {"link/RemoteStandbyServer", {QStringLiteral("RemoteKelvaneStandByServer")}},
        {"link trunk on a server of type two/RemoteStandbyServer", {QStringLiteral("RemoteKelvaneStandByServer")}},
        // A link that no longer goes to a remote server keeps no remote servers.
        {"link/LinkType", {QStringLiteral("RemoteServer"), QStringLiteral("RemoteKelvaneStandByServer")}},
        // The account that owns the user may also log on with it: it joins the user's Windows accounts.
        {"user/ADOwner", {QStringLiteral("ADOwnerSID"), QStringLiteral("WindowsLoginAllowed"), QStringLiteral("user_nt_accounts")}},
        // The console log-on switched off takes its password with it.
        {"user/QuadrelLoginAllowed", {QStringLiteral("QuadrelPassword")}},
        // Item 66 switched off takes item 65, which depends on it, along.
        {"user/ClientItem66", {QStringLiteral("user_client_config.Data item 65")}},
        // A cleared right clears the rights that need it: forwardings and rules need the client's
        // own settings, rules need forwardings.
        {"user/ClientItem90", {QStringLiteral("user_client_config.Data item 50"), QStringLiteral("user_client_config.Data item 68")}},
        {"user/ClientItem50", {QStringLiteral("user_client_config.Data item 68")}},
        // The recording page hands its recording switch over as item 57 too whenever it stores an
        // edit; its folder switch stands for the folder it keeps.
        {"user/IDC_RECORD_ITEM64", {QStringLiteral("user_client_config.Data item 57")}},
        {"user/IDC_RECORD_FOLDER_DEFAULT", {QStringLiteral("user_client_config.Data item 60"), QStringLiteral("user_client_config.Data item 57")}},
        {"MaximumNumbersOfConferenceRooms", {QStringLiteral("Setting: Server/Config/MaximumNumbersOfConferenceRooms")}},
        {"feature profile/MaxUsersText", {QStringLiteral("MaxUsers")}},
        {"routing record/GroupID", {QStringLiteral("GroupRestriction")}},
        {"routing record/LocationID", {QStringLiteral("LocationRestriction")}},
        // The days and the window are the record's time slices: a day is a slice added or
        // removed, the window's ends the slices' own columns (the window switched off makes each
        // slice the whole day, in place).
        {"routing record/DaysCheck", {QStringLiteral("time_slices")}},
        {"routing record/WindowCheck",
         {QStringLiteral("time_slices"), QStringLiteral("time_slices.StartMinOfDay"), QStringLiteral("time_slices.EndMinOfDay")}},
        {"routing record/Day0", {QStringLiteral("time_slices")}},
        {"routing record/Day1", {QStringLiteral("time_slices")}},
        {"routing record/Day2", {QStringLiteral("time_slices")}},
        {"routing record/Day3", {QStringLiteral("time_slices")}},
        {"routing record/Day4", {QStringLiteral("time_slices")}},
        {"routing record/Day5", {QStringLiteral("time_slices")}},
        {"routing record/Day6", {QStringLiteral("time_slices")}},
        {"routing record/Start", {QStringLiteral("time_slices.StartMinOfDay")}},
        {"routing record/End", {QStringLiteral("time_slices.EndMinOfDay")}},
        // A location's default switch is a setting; its limit and the limit's switch are one column; its prefixes are
        // rows, each edited in place, and the first of them is the location's default prefix.
        {"location/IsDefault", {QStringLiteral("Setting: Server/Defaults/LocationID")}},
        {"location/LimitOn", {QStringLiteral("MaxInterlocationCalls")}},
        {"location/Limit", {QStringLiteral("MaxInterlocationCalls")}},
        {"location/PublicAccessPrefixes",
         {QStringLiteral("public_access_prefixes"), QStringLiteral("public_access_prefixes.Prefix"), QStringLiteral("DefaultPublicAccessPrefix")}},
        // A trunk group's rights and location pages name their choice "ID": the group's profile and location.
        {"trunk group/ID", {QStringLiteral("port_bundles.ProfileID"), QStringLiteral("port_bundles.LocationID")}},
        {"SIP provider trunk group/ID", {QStringLiteral("port_bundles.ProfileID"), QStringLiteral("port_bundles.LocationID")}},
        {"ENUM trunk group/ID", {QStringLiteral("port_bundles.ProfileID"), QStringLiteral("port_bundles.LocationID")}},
        {"SIP gateway trunk group/ID", {QStringLiteral("port_bundles.ProfileID"), QStringLiteral("port_bundles.LocationID")}},
        // A trunk group's STUN or registration switched off takes the servers (and interval) it enabled along.
        {"SIPSTUNEnable", {QStringLiteral("port_bundles.SIPSTUNServerName"), QStringLiteral("port_bundles.SIPSTUNServerPort")}},
        {"SIPRegistrarEnable",
         {QStringLiteral("port_bundles.SIPRegistrarName"), QStringLiteral("port_bundles.SIPRegistrarPort"), QStringLiteral("port_bundles.SIPRegistrarInterval")}},
        // An analogue trunk's line count is stored as its controller number.
        {"analogue trunk/Lines", {QStringLiteral("CAPIController")}},
        // A fax type sets the user's codecs (fax by G.711, or by T.38 alone).
        {"user/FaxType", {QStringLiteral("CodecG711"), QStringLiteral("CodecG729"), QStringLiteral("CodecT38")}},
        // A log-on switched off takes the log-on's identity with it.
        {"user/SIPLoginAllowed", {QStringLiteral("SIPUserID"), QStringLiteral("SIPUserName"), QStringLiteral("SIPPassword")}},
        {"user/H323LoginAllowed", {QStringLiteral("H323Alias")}},
        {"location/UndeliverableCallsNumber", {QStringLiteral("InternalNumberIDForUndeliverableCalls")}},
        {"rights profile/IsDefault", {QStringLiteral("Setting: Server/Defaults/CallAccessProfileID")}},
        {"feature profile/IsDefault", {QStringLiteral("Setting: Server/Defaults/FeatureProfileID")}},
        {"feature profile/LimitEnabled", {QStringLiteral("MaxUsers")}},
        {"phonebook entry/Visible", {QStringLiteral("Hide")}},
        {"fax server/JournalScheduleType", {QStringLiteral("JournalScheduleData")}},
        // The server's switches are stored the other way round; some fields are settings of their own.
        {"CallsDisabled", {QStringLiteral("CallsEnabled")}},
        {"LoginsDisabled", {QStringLiteral("LoginsEnabled")}},
        {"ReportingServerAddress", {QStringLiteral("LicenseAndReportingServer")}},
        {"PublicServerAddress", {QStringLiteral("Setting: Server/Config/PublicServerIPAddress")}},
        {"WaitForHashOnConnect", {QStringLiteral("Setting: Server/MEM/WaitForHashOnConnect")}},
        {"ReportEMailAddress", {QStringLiteral("Setting: Reporting/Reseller/EMail")}},
        {"ReportDay", {QStringLiteral("Setting: Reporting/Report/Day")}},
        // An edit of the firmware settings turns firmware updates on.
        {"FTPServerName", {QStringLiteral("global_config.FirmwareUpdateEnabled")}},
        {"FTPUserName", {QStringLiteral("global_config.FirmwareUpdateEnabled")}},
        {"FTPFirmwarePath", {QStringLiteral("global_config.FirmwareUpdateEnabled")}},
        {"FTPPassword", {QStringLiteral("global_config.FirmwareUpdateEnabled")}},
        // A period typed where no phone controller is stored adds one; its minutes are of the same
        // column (only the phone controller page names these members).
        {"Period", {QStringLiteral("phone_controllers")}},
        {"PeriodMinutes", {QStringLiteral("phone_controllers.Period"), QStringLiteral("phone_controllers")}},
        // A group's switches and its time-out, by the group's columns.
        {"group/Everyone", {QStringLiteral("IsEveryoneGroup"), QStringLiteral("InternalName")}},
        {"group/MemberCalls", {QStringLiteral("AllowMemCalls")}},
        {"group calling all members at once/MemberCalls", {QStringLiteral("AllowMemCalls")}},
        {"group/Timeout", {QStringLiteral("CallingTimeout")}},
        // Automatic recording's box and its choice are the numbers' column and the switch of all calls.
        {"form IDC_REC_AUTOMATIC", {QStringLiteral("global_config.RecAutoNumbers")}},
        // A PIN is kept with its hash.
        {"form IDC_PHONE_PIN", {QStringLiteral("users.PINHash")}},
        {"form IDC_REC_ALL", {QStringLiteral("global_config.RecAutoNumbers")}},
    };
    return also;
}

// Fields a page shows in a label and takes from the picker its button opens, by member: the button
// and the column the pick is stored in.
struct Picker {
    int button;
    const char* column;
};
const std::map<std::string, Picker>& PickerButtons()
{
    static const std::map<std::string, Picker> buttons = {{"ADOwner", {userids::IDC_ADMIN_CHOOSE_ACCOUNT, "ADOwnerSID"}}};
    return buttons;
}

// Fields whose edit alone stores nothing ("kind/member"): the time page's switches change the store
// only with the days or hours they enable. Every other edit must store something.
const std::set<std::string>& StoresNothing()
{
    static const std::set<std::string> nothing = {"routing record/DaysCheck", "routing record/WindowCheck"};
    return nothing;
}

// Fields the walk leaves alone, each with the reason it cannot be edited at all ("kind/member").
// Every other field the seeded sheet does not let the walk change fails its row.
const std::map<std::string, std::string>& CannotEdit()
{
    static const std::string elsewhere = "walked in the sheet of \"server with its own reporting\", whose seed switches it on";
    static const std::string cdr = "the call detail records are written into a file only in \"server with its own reporting\", whose "
                                   "seed chooses the file: walked there";
    static const std::string reporting = "walked in the sheet of \"server\": a server that is its own reporting server has no address to type";
    static const std::string location = "the trunk group's location is the location node it is listed under: the page shows it and offers no other";
    static const std::string kNoFaxPrinters = "a server of type one has no fax printers: walked in \"user on a server of type two\"";
    static const std::map<std::string, std::string> cannot = {
        {"server/MaximumNumbersOfConferenceRooms", elsewhere},
        {"server with its firmware, rates and phone controller/MaximumNumbersOfConferenceRooms", elsewhere},
        {"server/RecDTMFOn", elsewhere}, {"server/RecDTMFOff", elsewhere}, {"server/RecAutoNumbers", elsewhere}, {"server/SMTPUser", elsewhere},
        {"server with its firmware, rates and phone controller/RecDTMFOn", elsewhere},
        {"server with its firmware, rates and phone controller/RecDTMFOff", elsewhere},
        {"server with its firmware, rates and phone controller/RecAutoNumbers", elsewhere},
        {"server with its firmware, rates and phone controller/SMTPUser", elsewhere},
        {"server with its own reporting/ReportingServerAddress", reporting},
        {"server/form IDC_CDR_FOLDER", cdr}, {"server/form IDC_CDR_FILE_NAME", cdr}, {"server/form IDC_CDR_LIMIT", cdr},
        {"server/form IDC_CDR_SIZE", cdr}, {"server/form IDC_CDR_HIDE_NONE", cdr}, {"server/form IDC_CDR_HIDDEN_COUNT", cdr},
        {"server/form IDC_REC_ALL", elsewhere},
        {"server with its firmware, rates and phone controller/form IDC_CDR_FOLDER", cdr},
        {"server with its firmware, rates and phone controller/form IDC_CDR_FILE_NAME", cdr},
        {"server with its firmware, rates and phone controller/form IDC_CDR_LIMIT", cdr},
        {"server with its firmware, rates and phone controller/form IDC_CDR_SIZE", cdr},
        {"server with its firmware, rates and phone controller/form IDC_CDR_HIDE_NONE", cdr},
        {"server with its firmware, rates and phone controller/form IDC_CDR_HIDDEN_COUNT", cdr},
        {"server with its firmware, rates and phone controller/form IDC_REC_ALL", elsewhere},
        {"server with its firmware, rates and phone controller/ReportingServerAddress", "walked in the sheet of \"server\""},
        {"trunk group/ID", location}, {"SIP provider trunk group/ID", location}, {"ENUM trunk group/ID", location},
        {"SIP gateway trunk group/ID", location},
        {"link/RemoteStandbyServer", "a server of type one has no standby server: walked in \"link trunk on a server of type two\""},
        {"group/MemberCalls", "offered only while a group's calls go to all members at once, when its time-out is not: walked in "
                              "\"group calling all members at once\""},
        {"user/IDC_RECORD_FOLDER", "typed with its switch: the walk of IDC_RECORD_FOLDER_DEFAULT turns the default off and types the folder"},
        {"user/IDC_LINEKEY_TIMEOUT", "typed with its switch: the walk of IDC_LINEKEY_TIMEOUT_ON turns it on and types the time-out"},
        {"fax channel/ReservedNumbers", "offered for a channel reserved for its numbers: walked in \"fax channel with reserved numbers\""},
        {"fax channel with reserved numbers/DefaultNumbers", "offered for a channel not reserved: walked in \"fax channel\""},
        {"fax channel/ReservedNumbers", "offered for a channel reserved for its numbers: walked in \"fax channel with reserved numbers\""},
        {"fax channel with reserved numbers/DefaultNumbers", "offered for a channel not reserved: walked in \"fax channel\""},
        {"user/IDC_FAXCLIENT_OK_PRINTER", kNoFaxPrinters},
        {"user/IDC_FAXCLIENT_OK_PRINTER_MODE", kNoFaxPrinters},
        {"user/IDC_FAXCLIENT_FAIL_PRINTER", kNoFaxPrinters},
        {"user/IDC_FAXCLIENT_FAIL_PRINTER_MODE", kNoFaxPrinters},
        {"routing record/BlockFilter", "the route filter's column (NumberFilter) when the record blocks: the seeded record routes, and the "
                                       "route filter is walked"},
    };
    return cannot;
}

// Controls of pages without a binding table that hold no value of their own: they choose which
// key or function the page shows, or take a key pressed (not typed).
const std::map<std::string, std::string>& Selectors()
{
    static const std::map<std::string, std::string> selectors = {
        {"IDC_NAMEKEY_KEYS", "chooses which name key the page shows"},
        {"IDC_LINEKEY_KEYS", "chooses which line key the page shows"},
        {"IDC_URLKEY_KEYS", "chooses which URL key the page shows"},
        {"IDC_HOTKEY_FUNCTIONS", "chooses which function's hot key the page shows"},
        {"IDC_HOTKEY_CAPTURE", "takes the key combination pressed, not a typed text"},
        {"IDC_PHONE_MODEL", "chooses the phone model of the export to a file, which stores nothing"},
        {"IDC_PHONE_EXPORT_NAME_KEYS", "an option of the export to a file, which stores nothing"},
    };
    return selectors;
}

// Members whose stored form is not the typed text by design: a MAC address stored with its
// dashes, a period typed in hours and stored in seconds.
const std::set<std::string>& StoredInAnotherForm()
{
    static const std::set<std::string> other = {"AutoLoginPhone", "Period", "PeriodMinutes"};
    return other;
}

// Passwords a page keeps outside its binding table, by their control: what the walk types into one
// that an edit made required (a log-on turned on) is that edit's.
const std::map<int, const char*>& TypedSecrets()
{
    static const std::map<int, const char*> secrets = {
        {userids::IDC_AUTH_PASSWORD, "QuadrelPassword"},
        {userids::IDC_SIP_PASSWORD, "SIPPassword"},
        {userids::IDC_PHONE_PIN, "LanPhonePin"},
        {serverids::IDC_FIRMWARE_PASSWORD, "FTPPassword"},
    };
    return secrets;
}

// A trunk group's odd values: an empty description, a STUN port and a registration interval of 0;
// with STUN and registration on (and their servers), so that the SIP pages offer those fields.
QStringList TrunkGroupOdd(const char* group, bool sipOn = true)
{
    QStringList odd{QStringLiteral("UPDATE \"port_bundles\" SET \"Description\" = '', \"SIPSTUNServerPort\" = 0, \"SIPRegistrarInterval\" = 0 "
                                   "WHERE \"Name\" = '%1'").arg(QLatin1String(group))};
    if (sipOn)
        odd << QStringLiteral("UPDATE \"port_bundles\" SET \"SIPSTUNEnable\" = 1, \"SIPSTUNServerName\" = 'stun.example.com', "
                              "\"SIPRegistrarEnable\" = 1, \"SIPRegistrarName\" = 'sip.example.com' WHERE \"Name\" = '%1'").arg(QLatin1String(group));
    return odd;
}

// A trunk that takes a calling number of its own for numbers outside its ranges.
QString TrunkCallingNumber(const char* trunk)
{
    return QStringLiteral("UPDATE \"ports\" SET \"NonMatchingNumberBehavior\" = 2, \"NonMatchingNumberCallingNumber\" = '0301' WHERE \"Name\" = '%1'")
        .arg(QLatin1String(trunk));
}

// A server of another type than one.
const QString kServerTypeTwo = QStringLiteral("INSERT INTO \"global_config_items\" (\"Section\", \"Subsection\", \"Name\", \"Value\") "
                                              "VALUES ('Server', 'Config', 'ServerType', '2')");

// What the one-edit table stores beside the sheets' own rows: odd values the writers must keep
// (written after the NULLs, with the store's owner), per sheet kind.
const std::map<std::string, QStringList>& OddValues()
{
    static const std::map<std::string, QStringList> odd = {
        // A limit on calls to other locations, so that the limit's box is open and walked.
        {"location", {QStringLiteral("UPDATE \"locations\" SET \"MaxInterlocationCalls\" = 4 WHERE \"Name\" = 'Potsdam'")}},
        {"user",
         {QStringLiteral("UPDATE \"users\" SET \"Comment\" = '', \"SIPAuthMode\" = 9, \"MaxRedialListLen\" = 9999 WHERE \"UserID\" = "
                         "(SELECT MAX(\"UserID\") FROM \"users\")"),
          // A member of a group, so that a user made from her copies the membership.
          QStringLiteral("INSERT INTO \"group_members\" (\"GroupID\", \"UserID\") SELECT \"GroupID\", (SELECT MAX(\"UserID\") FROM \"users\") "
                         "FROM \"groups\" WHERE \"Name\" = 'Sales team'"),
          // The user's own kinds of log-on device, so that each of them is walked.
          QStringLiteral("UPDATE \"users\" SET \"LoginDeviceType\" = 2 WHERE \"UserID\" = (SELECT MAX(\"UserID\") FROM \"users\")"),
          // Fax client settings of the user's own, so that an edit of one of them changes that
          // column alone (a user without any gets them made when the sheet opens).
          // Confirmations and failure notices by mail on, so that their modes and formats are walked.
          QStringLiteral("INSERT INTO \"fax_client_settings\" (\"UserID\", \"SucceedConfirmationToEmailEnabled\", \"SucceedConfirmationToEmailMode\", "
                         "\"FailedNotificationToEmailEnabled\", \"FailedNotificationToEmailMode\") SELECT MAX(\"UserID\"), 1, 1, 1, 1 FROM \"users\""),
          // The fax server set up, so that the user's fax client sheet is offered.
          QStringLiteral("INSERT INTO \"global_config_items\" (\"Section\", \"Subsection\", \"Name\", \"Value\") "
                         "VALUES ('Setup', 'Update', 'FaxConfig', '1')")}},
        // Recording on and the mail server asking for a log-on: the fields they enable are walked here.
        {"server with its own reporting",
         {QStringLiteral("UPDATE \"global_config\" SET \"RecEnabled\" = 1, \"RecAutoNumbers\" = '100', \"UseSMTPAuthentication\" = 1, "
                         "\"SMTPUser\" = 'mailer'"),
          // Call detail records into a file in a folder there is, some digits hidden and the file
          // held to a size: the page's controls of them are open.
          QStringLiteral("UPDATE \"global_config\" SET \"LogCDRMode\" = 1, \"CDRFileFolder\" = '%1', \"HiddenCDRNumberDigits\" = 3, "
                         "\"MaxCDRFileSize\" = 5120000").arg(QDir::tempPath() + QStringLiteral("/calls.txt")),
          // A limit of conference rooms.
          QStringLiteral("INSERT INTO \"global_config_items\" (\"Section\", \"Subsection\", \"Name\", \"Value\") "
                         "VALUES ('Server', 'Config', 'MaximumNumbersOfConferenceRooms', '10')")}},
        // The calling number used for numbers outside the ranges, so that it can be edited; a link
        // to a remote server with its servers.
        {"ISDN trunk", {TrunkCallingNumber("S2M")}},
        {"analogue trunk", {TrunkCallingNumber("Analogue")}},
        {"SIP provider trunk", {TrunkCallingNumber("Account")}},
        {"SIP gateway trunk", {TrunkCallingNumber("Gateway")}},
        {"link",
         {TrunkCallingNumber("Hamburg"), QStringLiteral("UPDATE \"ports\" SET \"LinkType\" = 0, \"RemoteServer\" = 'pbx2.example.com', "
                                                         "\"RemoteKelvaneStandByServer\" = 'pbx3.example.com' WHERE \"Name\" = 'Hamburg'")}},
        // Calls offered one member after another, so that the time-out can be edited.
        {"group", {QStringLiteral("UPDATE \"groups\" SET \"Comment\" = '', \"CallingType\" = 1 WHERE \"Name\" = 'Sales team'")}},
        {"trunk group",
         {TrunkGroupOdd("Lines", false).front(),
          // Rights profiles to choose the group's from.
          QStringLiteral("INSERT INTO \"access_profiles\" (\"Name\") VALUES ('Day calls'), ('All calls')"),
          QStringLiteral("INSERT INTO \"routed_numbers\" (\"PortBundleID\", \"NumberFilter\", \"Description\") SELECT \"PortBundleID\", '0*', "
                         "NULL FROM \"port_bundles\" WHERE \"Name\" = 'Lines'"),
          QStringLiteral("INSERT INTO \"routed_numbers\" (\"PortBundleID\", \"NumberFilter\", \"Prefix\") SELECT \"PortBundleID\", ' 0* ', '' "
                         "FROM \"port_bundles\" WHERE \"Name\" = 'Lines'")}},
        {"SIP provider trunk group", TrunkGroupOdd("Provider group")},
        {"ENUM trunk group", TrunkGroupOdd("Enum group")},
        {"SIP gateway trunk group", TrunkGroupOdd("Gateway group")},
        // Every source and time condition on, so that each of their fields is walked.
        {"routing record",
         {QStringLiteral("UPDATE \"routed_numbers\" SET \"NumberFilter\" = '@*.example.com', \"Prefix\" = '', \"SourceNumberRestriction\" = '1*', "
                         "\"UserRestriction\" = (SELECT MAX(\"UserID\") FROM \"users\"), \"GroupRestriction\" = (SELECT MIN(\"GroupID\") FROM \"groups\"), "
                         "\"LocationRestriction\" = (SELECT MIN(\"LocationID\") FROM \"locations\")"),
          // A second user and group to choose as the record's source.
          QStringLiteral("INSERT INTO \"groups\" (\"Name\") VALUES ('Night team')"),
          QStringLiteral("INSERT INTO \"users\" (\"Name\", \"LocationID\") SELECT 'Ben Kraus', MIN(\"LocationID\") FROM \"locations\""),
          // Monday to Wednesday, 9:00 to 17:00, in place of every day all day.
          QStringLiteral("DELETE FROM \"time_slices\""),
          QStringLiteral("INSERT INTO \"time_slices\" (\"RoutedNumbersEntryID\", \"DayOfWeek\", \"StartMinOfDay\", \"EndMinOfDay\") "
                         "SELECT \"RoutedNumbersEntryID\", d.n, 540, 1020 FROM \"routed_numbers\", (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL "
                         "SELECT 3) d")}},
        {"rights profile",
         {QStringLiteral("INSERT INTO \"access_profile_items\" (\"ProfileID\", \"CalledParty\", \"Deny\", \"PublicAccessPrefix\") "
                         "SELECT \"ProfileID\", r.p, r.d, r.x FROM \"access_profiles\", (SELECT '*' AS p, 0 AS d, '' AS x UNION ALL "
                         "SELECT '**', 1, NULL UNION ALL SELECT ' 12* ', 0, '0') r WHERE \"Name\" = 'Night calls'")}},
        {"server with its firmware, rates and phone controller",
         // Started long ago, so that no search runs and the period can be edited (a NULL start
         // reads as now).
         {QStringLiteral("UPDATE \"phone_controllers\" SET \"Period\" = 5400, \"StartTime\" = 0")}},
        {"fax channel", {QStringLiteral("UPDATE \"fax_channels\" SET \"Description\" = '' WHERE \"Name\" = 'Line 1'")}},
        {"phonebook entry", {QStringLiteral("UPDATE \"phonebook_entries\" SET \"Description\" = '' WHERE \"Name\" = 'Reception'")}},
        {"stored file attributes", {QStringLiteral("UPDATE \"stored_files\" SET \"Description\" = '', \"Category\" = ''")}},
        // A server of another type than one: its fax printers (three to choose from), the user's
        // confirmations and failure notices going to the first; a link to a remote server with its standby.
        {"user on a server of type two",
         {kServerTypeTwo,
          QStringLiteral("INSERT INTO \"fax_printers\" (\"Name\", \"Gateway\") VALUES ('Office', ''), ('Hall', ''), ('Store', '')"),
          QStringLiteral("INSERT INTO \"fax_client_settings\" (\"UserID\", \"SucceedConfirmationToPrinterEnabled\", \"SucceedConfirmationToPrinterMode\", "
                         "\"SucceedConfirmationPrinterName\", \"SucceedConfirmationPrinterGateway\", \"FailedNotificationToPrinterEnabled\", "
                         "\"FailedNotificationToPrinterMode\", \"FailedNotificationPrinterName\", \"FailedNotificationPrinterGateway\") "
                         "SELECT MAX(\"UserID\"), 1, 1, 'Office', '', 1, 1, 'Office', '' FROM \"users\"")}},
        {"link trunk on a server of type two",
         {kServerTypeTwo, QStringLiteral("UPDATE \"ports\" SET \"LinkType\" = 0, \"RemoteServer\" = 'pbx2.example.com', "
                                         "\"RemoteKelvaneStandByServer\" = 'pbx3.example.com' WHERE \"Name\" = 'Bremen'")}},
    };
    return odd;
}

// Columns the seed leaves set, per sheet kind: without them a switch the kind turned on would refuse
// every save (a SIP log-on without its user ID), and the pages behind it could not be walked; a
// stored file keeps its content.
const std::map<std::string, QStringList>& KeptSet()
{
    static const std::map<std::string, QStringList> kept = {
        // A SIP log-on that authenticates needs its name and password.
        {"user",
         {QStringLiteral("users.SIPUserID"), QStringLiteral("users.SIPUserName"), QStringLiteral("users.SIPPassword"), QStringLiteral("users.H323Alias"),
          // The console log-on on, so that its password is walked.
          QStringLiteral("users.QuadrelLoginAllowed"), QStringLiteral("users.QuadrelPassword")}},
        // The printers of the journal and the confirmations and the log file's folder and name: the
        // switches that need them are walked from off to on.
        {"fax server",
         {QStringLiteral("fax_server_config.JournalPrinterName"), QStringLiteral("fax_server_config.TxConfAllToPrinterName"),
          QStringLiteral("fax_server_config.ActivityLogPath"), QStringLiteral("fax_server_config.ActivityLogFileName"),
          // The confirmations by mail and printer and the log file on: the fields they enable are walked.
          QStringLiteral("fax_server_config.TxConfAllToEmailEnabled"), QStringLiteral("fax_server_config.TxConfAllToEmailAddress"),
          QStringLiteral("fax_server_config.TxConfAllToEmailMode"), QStringLiteral("fax_server_config.TxConfAllToPrinterEnabled"),
          QStringLiteral("fax_server_config.ActivityLogType")}},
        // A channel reserved for its numbers.
        {"fax channel with reserved numbers", {QStringLiteral("fax_channels.ReservationMode"), QStringLiteral("fax_channels.ReservedNumbers")}},
        // The recordings' folder and the voicemail sender: switching recording on or typing a mail
        // server asks for them, and their boxes are always open, so the walk does not fill them.
        {"server with its own reporting", {QStringLiteral("global_config.RecFolder"), QStringLiteral("global_config.VoiceMailSenderAddress")}},
        // A feature profile's shown name: without it the sheet takes no save at all.
        {"feature profile", {QStringLiteral("feature_profiles.DisplayName"), QStringLiteral("feature_profiles.MaxUsers")}},
        {"stored file attributes", {QStringLiteral("stored_files.Content")}},
        // A SIP provider's proxy: without it the group's sheet takes no save at all.
        {"SIP provider trunk group", {QStringLiteral("port_bundles.SIPProxyName")}},
    };
    return kept;
}

// The tables of the object a sheet kind edits: a field's column named alone is one of theirs.
QStringList HomeTables(const std::string& kind)
{
    static const std::map<std::string, QStringList> home = {
        {"group", {QStringLiteral("groups")}},
        {"group calling all members at once", {QStringLiteral("groups")}},
        {"user on a server of type two", {QStringLiteral("users"), QStringLiteral("user_client_config"), QStringLiteral("fax_client_settings")}},
        {"location", {QStringLiteral("locations")}},
        {"user", {QStringLiteral("users"), QStringLiteral("user_client_config"), QStringLiteral("fax_client_settings")}},
        {"routing record", {QStringLiteral("routed_numbers")}},
        {"fax server", {QStringLiteral("fax_server_config")}},
        {"fax channel", {QStringLiteral("fax_channels")}},
        {"fax channel with reserved numbers", {QStringLiteral("fax_channels")}},
        {"feature profile", {QStringLiteral("feature_profiles")}},
        {"rights profile", {QStringLiteral("access_profiles")}},
        {"phonebook entry", {QStringLiteral("phonebook_entries")}},
        {"stored file attributes", {QStringLiteral("stored_files")}},
    };
    if (const auto found = home.find(kind); found != home.end()) return found->second;
    // A trunk group's pages also write its members; a trunk is a port.
    if (kind.find("trunk group") != std::string::npos) return {QStringLiteral("port_bundles"), QStringLiteral("ports")};
    if (kind.find("trunk") != std::string::npos || kind == "link") return {QStringLiteral("ports")};
    // The server's sheets: its settings, its phone controller and rates.
    return {QStringLiteral("global_config"), QStringLiteral("phone_controllers"), QStringLiteral("phone_controller_ranges"),
            QStringLiteral("lcr_rates")};
}

// The user's client configuration record and its items, each its own column to the table: an
// item is named "user_client_config.Data item <tag>".
constexpr char kClientConfig[] = "user_client_config";
constexpr char kClientConfigData[] = "user_client_config.Data";

// The labels the change log names a record's changed items by, per record and item cell
// ("<record key>|Data item <tag>").
using ItemLabels = std::map<QString, QStringList>;

// The changes with the client configuration record's taken apart as the console compares it: a
// changed record gives one cell per item tag with a changed key (a list's count and elements are
// one item), a record added one per item that differs from the record a new user gets (the row
// itself only when none differs). A record that cannot be read is compared whole. `labels`, when
// given, receives the labels of each cell's changed keys.
std::vector<StoreChange> SplitClientConfig(const std::vector<StoreChange>& changes, const StoreShape& shape, const StoreSnapshot& before,
                                           const StoreSnapshot& after, ItemLabels* labels = nullptr)
{
    std::vector<StoreChange> out;
    const int data = static_cast<int>(shape.tables.at(QLatin1String(kClientConfig)).columns.indexOf(QStringLiteral("Data")));
    const auto record = [&](const StoreSnapshot& from, const QString& key) {
        const auto& rows = from.RowsOf(QLatin1String(kClientConfig));
        const auto row = rows.find(key);
        return row == rows.end() ? QByteArray() : row->second.value(data).toByteArray();
    };
    static const CClientConfigItems unstored{CClientConfig()};
    for (const StoreChange& c : changes) {
        const bool cell = c.kind == StoreChange::Cell && c.column == QLatin1String("Data");
        if (c.table != QLatin1String(kClientConfig) || !(cell || c.kind == StoreChange::Added)) {
            out.push_back(c);
            continue;
        }
        const CClientConfigItems was = cell ? CClientConfigItems::OfBlob(record(before, c.key)) : unstored;
        const CClientConfigItems is = CClientConfigItems::OfBlob(record(after, c.key));
        if (!was.Readable() || !is.Readable()) {
            out.push_back(c);
            continue;
        }
        const auto text = [](const CClientConfigItems& items, const ClientConfigItemKey& key) {
            const QByteArray* v = items.Value(key);
            return v ? QString::fromLatin1(v->toHex().left(24)) : QStringLiteral("none");
        };
        // Keys come in key order, so one tag's keys are adjacent.
        int lastTag = -1;
        for (const ClientConfigItemKey& key : is.ChangedFrom(was)) {
            const QString column = QStringLiteral("Data item %1").arg(key.tag);
            if (key.tag != lastTag) out.push_back({StoreChange::Cell, c.table, c.key, column, text(was, key), text(is, key)});
            lastTag = key.tag;
            if (labels) (*labels)[c.key + u'|' + column] << CClientConfigItems::Label(key).q();
        }
        if (lastTag == -1 && c.kind == StoreChange::Added) out.push_back(c);
    }
    return out;
}

// The stored file the attributes dialog edits, with odd values: a culture of NULL, empty texts and
// switches stored as 5.
constexpr char kStoredFileId[] = "{6F1D0C52-5A4E-4B1E-9F3A-00000000A001}";

// A field of the stored file's attributes dialog: its control and the column it stands for.
struct DialogField {
    int controlId;
    const char* member;
};
const DialogField kFileAttributes[] = {
    {serverids::IDC_UPLOAD_NAME, "Name"},       {serverids::IDC_UPLOAD_DESCRIPTION, "Description"},
    {serverids::IDC_UPLOAD_CATEGORY, "Category"}, {serverids::IDC_UPLOAD_SCOPE, "Scope"},
    {serverids::IDC_UPLOAD_PRIVATE, "Private"},  {serverids::IDC_UPLOAD_HIDDEN, "Hidden"},
};
const char kFileAttributesKind[] = "stored file attributes";

std::vector<std::string> KindNames()
{
    std::vector<std::string> names;
    for (const SheetKind& kind : AllSheets()) names.push_back(kind.what);
    names.push_back(kFileAttributesKind);
    return names;
}

std::string TestName(const std::tuple<StoreFixture::Backend, std::string>& p)
{
    std::string name = StoreFixture::BackendName(std::get<0>(p)) + "_" + std::get<1>(p);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

// A field's edit as its page showed it: the page's label of the control, its shown value before
// and after the edit (null: a control whose shown value the log does not word, a secret, a list),
// and the change-log entries its Apply wrote (ids after `from`, up to `to`).
struct ShownEdit {
    std::string row;
    std::string kind, member;  // the sheet kind walked and the field's member, for ReadsUnlikeItsPage
    QString label;
    QString title;  // the page's title, which tells two fields of one record labelled alike apart
    QString key;    // of a field of one key of a key page: the key as the page names it ("Name Keys, Key 1")
    std::optional<QString> before, after;
    qint64 from = 0, to = 0;
    // Every text the sheet (and the modal sheet or dialog of the field) showed: each line of the
    // edit's entries is labelled by one of them, or by a heading and one, or one and its unit.
    QSet<QString> pageTexts;
};

// Whether a change-log line's label is one the pages showed: a text of theirs, a heading and a
// text ("Margins (cm), Left"), a text with its unit or its page's title ("Password (SIP)").
bool OnPage(const QString& label, const QSet<QString>& texts)
{
    if (texts.contains(label.toLower().simplified())) return true;
    if (label.endsWith(u')'))
        if (const qsizetype open = label.lastIndexOf(QLatin1String(" (")); open > 0)
            if (OnPage(label.left(open), texts) && OnPage(label.mid(open + 2).chopped(1), texts)) return true;
    for (qsizetype comma = label.indexOf(QLatin1String(", ")); comma > 0; comma = label.indexOf(QLatin1String(", "), comma + 2))
        if (OnPage(label.left(comma), texts) && OnPage(label.mid(comma + 2), texts)) return true;
    return false;
}

// Fields whose change-log line does not yet read as the page shows the field, by "kind/member" or
// by member on every sheet, and why. A field listed here that reads as its page is noted, so that
// it leaves the table.
const std::map<std::string, const char*>& ReadsUnlikeItsPage()
{
    static const char* const slices = "unticked, the box takes in every day: the log has an entry of each day it adds, under that day's box "
                                      "(Sunday: no, then yes), and no entry of the whole week to say the box's own word";
    static const std::map<std::string, const char*> fields = {
        {"routing record/DaysCheck", slices},
        {"routing record/RouteFilter", "typed after a filter of another program's form, which the page shows quoted, the filter is stored "
                                       "in the page's own form: the log reads it as the page shows it when opened again, the open page as typed"},
        {"IDC_LINEKEY_NUMBER_EDIT", "the page shows a number with its owner's name and public number (a key without one the user's "
                                    "first), the entry the number the key holds"},
    };
    return fields;
}

// A control's text without its accelerator mark, on one line.
QString ShownText(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out.simplified();
}

// What a control shows as its value, in the words the change log must read it by: a box yes or no
// in its own sense, the chosen button's or item's text, a line's text; null where it shows no
// value of one line (a secret, a list, a picker's label).
std::optional<QString> ShownValue(QWidget* w)
{
    if (auto* box = qobject_cast<QCheckBox*>(w)) return box->isChecked() ? QStringLiteral("yes") : QStringLiteral("no");
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        // A button that names the field beside it ("goes to this number:") without its colon.
        for (QRadioButton* r : RadioGroup(radio))
            if (r->isChecked()) return ShownText(r->text()).remove(QRegularExpression(QStringLiteral(":$")));
        return QString();
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText().simplified();
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        if (line->echoMode() != QLineEdit::Normal) return std::nullopt;
        return line->text().simplified();
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return spin->text().simplified();
    return std::nullopt;
}

// The grid and row a widget stands in; null: none.
QGridLayout* GridOf(QWidget* w, int* row)
{
    if (QWidget* parent = w->parentWidget())
        for (QGridLayout* grid : parent->findChildren<QGridLayout*>())
            if (const int at = grid->indexOf(w); at >= 0) {
                int column = 0, rowSpan = 0, columnSpan = 0;
                grid->getItemPosition(at, row, &column, &rowSpan, &columnSpan);
                return grid;
            }
    return nullptr;
}

// The heading a control named by a plain label on its row stands under, as the page shows it: a
// bold label alone on a row above (the margins' "Margins (cm)" over "Left"); empty: none.
QString HeadingAbove(QWidget* w)
{
    int row = 0;
    QGridLayout* grid = GridOf(w, &row);
    if (!grid) return QString();
    bool named = false;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (QLayoutItem* cell = grid->itemAtPosition(row, c); cell && qobject_cast<QLabel*>(cell->widget()) && cell->widget() != w)
            named = named || !qobject_cast<QLabel*>(cell->widget())->text().isEmpty();
    if (!named) return QString();
    for (int r = row - 1; r >= 0; --r) {
        QLabel* alone = nullptr;
        int cells = 0;
        for (int at = 0; at < grid->count(); ++at) {
            int itemRow = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(at, &itemRow, &column, &rowSpan, &columnSpan);
            if (itemRow != r) continue;
            ++cells;
            alone = qobject_cast<QLabel*>(grid->itemAt(at)->widget());
        }
        if (cells == 1 && alone && alone->font().bold()) return ShownText(alone->text()).remove(QRegularExpression(QStringLiteral(":$")));
    }
    return QString();
}

// The label the page shows for the control, read from its widgets (not from the forms the change
// log reads, which would agree with a wrong reading of its own): a group of radio buttons by what
// names the group, a control under a heading with the heading.
QString ShownLabel(UINT form, QWidget* w)
{
    if (auto* radio = qobject_cast<QRadioButton*>(w)) return PageGroupLabelOf(radio, CPageFields::FormTitle(form));
    const QString label = PageLabelOf(w);
    const QString heading = label.isEmpty() ? QString() : HeadingAbove(w);
    return heading.isEmpty() ? label : heading + QStringLiteral(", ") + label;
}

// A change-log entry written by one row.
struct Logged {
    QString item;
    QString before;
    QString after;
};

class OneEditOneColumnTest : public ::testing::TestWithParam<std::tuple<StoreFixture::Backend, std::string>>, protected SheetWalkFixture {
protected:
    void SetUp() override
    {
        SetUpWalk(std::get<0>(GetParam()));
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
        session = fixture->RawSession();
        shape = StoreShape::Read(*session, {QStringLiteral("change_log")});
    }
    void TearDown() override { TearDownWalk(); }

    StoreSnapshot Take() { return StoreSnapshot::Take(*session, shape); }
    std::vector<StoreChange> ItemChanges(const std::vector<StoreChange>& changes, const StoreSnapshot& now) const
    {
        return SplitClientConfig(changes, shape, seeded, now);
    }
    // Counts a row, for the table's lines per sheet, modal sheet, dialog and wizard (the row's
    // name up to its page).
    void Count(const std::string& row, bool passed)
    {
        std::string where = row.substr(0, row.find(" / "));
        if (const std::size_t modal = row.find(" / ", where.size() + 3); modal != std::string::npos && currentModal)
            where = row.substr(0, modal);
        auto& [all, failing] = perSheet[where];
        ++all;
        ++rows;
        if (!passed) {
            ++failing;
            ++failed;
        }
    }
    qint64 LastLogged() { return fixture->Scalar(QStringLiteral("SELECT COALESCE(MAX(\"ID\"), 0) FROM \"change_log\"")).toLongLong(); }
    std::vector<Logged> LoggedSince(qint64 id)
    {
        std::vector<Logged> out;
        QSqlQuery q = session->Exec(QStringLiteral("SELECT \"ItemName\", \"OriginalValue\", \"ModifiedValue\" FROM \"change_log\" WHERE \"ID\" > ? "
                                                   "ORDER BY \"ID\""),
                                    {id});
        while (q.next()) out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        return out;
    }

    // Adds the kind's rows, sets their nullable columns to NULL and writes the odd values: the
    // store each row of the table starts from.
    void Seed(const std::function<void()>& prepare, const std::string& what)
    {
        const StoreSnapshot empty = Take();
        if (prepare) prepare();
        const std::vector<StoreChange> added = DiffStores(shape, empty, Take());
        const auto kept = KeptSet().find(what);
        const QStringList nulled = NullRows(*session, shape, Take(), added, kept == KeptSet().end() ? QStringList() : kept->second);
        std::cout << "[ seeded   ] " << what << ": NULL in " << nulled.join(QStringLiteral(", ")).toStdString() << std::endl;
        if (const auto odd = OddValues().find(what); odd != OddValues().end())
            for (const QString& sql : odd->second) {
                QSqlQuery q(session->Db());
                EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
            }
        // The user's client configuration as another writer leaves it: no skin named.
        if (what == "user") {
            QSqlQuery q(session->Db());
            q.exec(QStringLiteral("SELECT \"UserID\", \"Data\" FROM \"user_client_config\" WHERE \"UserID\" = (SELECT MAX(\"UserID\") FROM \"users\")"));
            ASSERT_TRUE(q.next()) << "the user has no client configuration";
            const QVariant user = q.value(0);
            CClientConfig config;
            ASSERT_EQ(config.ReadFromBlob(q.value(1).toByteArray()), S_OK);
            q.finish();
            config.ClientItem28.Set(CString());
            q.prepare(QStringLiteral("UPDATE \"user_client_config\" SET \"Data\" = ? WHERE \"UserID\" = ?"));
            q.addBindValue(config.ToBlob());
            q.addBindValue(user);
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        seeded = Take();
        logMark = LastLogged();
    }

    // Judges one row of the table against the seeded store and puts the store back. `columns`:
    // the field's columns (and tables, settings); empty for an Apply without an edit. `mustStore`:
    // an edit that stores nothing fails, unless a box refused it. Whether the row passed.
    bool Judge(const std::string& row, const QStringList& columns, bool saved, bool mustStore = false)
    {
        const StoreSnapshot now = Take();
        const StoreSnapshot& from = baseline ? *baseline : seeded;
        ItemLabels itemLabels;
        const std::vector<StoreChange> changes = SplitClientConfig(DiffStores(shape, from, now), shape, from, now, &itemLabels);
        baseline = nullptr;
        lastChanges = changes;
        const std::vector<Logged> logged = LoggedSince(logMark);
        const auto ours = [&](const QString& name) {
            return std::any_of(columns.begin(), columns.end(), [&](const QString& c) { return c.compare(name, Qt::CaseInsensitive) == 0; });
        };
        // A column named alone is one of the object's own tables; any other is named with its table.
        const QStringList home = HomeTables(row.substr(0, row.find(" / ")));
        const auto oursColumn = [&](const QString& table, const QString& column) {
            return ours(table + u'.' + column) || (home.contains(table) && ours(column));
        };
        // A shared store keeps beside a secret whether it is set ("…Set"): it goes with the secret.
        // A client configuration item is the field's where the field names it, or names the whole
        // record (one field's edit may then change one item, any).
        // "table.*": any one column of the table (a page without a binding table).
        int anyItem = 0;
        std::map<QString, QSet<QString>> anyColumn;
        const auto oursCell = [&](const StoreChange& c) {
            if (c.table == QLatin1String(kClientConfig) && c.column.startsWith(QLatin1String("Data item ")))
                return oursColumn(c.table, c.column) || (ours(QLatin1String(kClientConfigData)) && ++anyItem == 1);
            if (ours(c.table + QStringLiteral(".*"))) {
                QSet<QString>& written = anyColumn[c.table];
                written << c.column;
                if (written.size() == 1) return true;
            }
            return oursColumn(c.table, c.column) || (c.column.endsWith(QLatin1String("Set")) && oursColumn(c.table, c.column.chopped(3)));
        };
        // A row of the settings table is the setting it holds, named as the change log names it.
        const auto setting = [&](const StoreChange& c) {
            if (c.table != QLatin1String("global_config_items")) return QString();
            const auto& rows = (c.kind == StoreChange::Added ? now : seeded).RowsOf(c.table);
            const auto r = rows.find(c.key);
            if (r == rows.end()) return QString();
            const QStringList& names = shape.tables.at(c.table).columns;
            const auto value = [&](const char* column) { return r->second.value(names.indexOf(QLatin1String(column))).toString(); };
            return QStringLiteral("Setting: %1/%2/%3").arg(value("Section"), value("Subsection"), value("Name"));
        };
        QStringList unexpected, stored;
        std::set<QString> tablesWritten;
        // Columns of the field's that were written, by column name: the change log names them without their table.
        QSet<QString> cellsWritten;
        // The client configuration items of the field's that were written: the change log names
        // them by their labels.
        QSet<QString> itemsWritten;
        for (const StoreChange& c : changes) {
            const QString named = setting(c);
            const bool fine = named.isEmpty() ? (c.kind == StoreChange::Cell ? oursCell(c) : ours(c.table)) : ours(named);
            if (fine) {
                stored << c.Text();
                tablesWritten.insert(c.table);
                if (c.kind == StoreChange::Cell) cellsWritten << c.column.toLower();
                if (c.column.startsWith(QLatin1String("Data item ")))
                    for (const QString& label : itemLabels[c.key + u'|' + c.column]) itemsWritten << label;
            } else {
                unexpected << (c.kind == StoreChange::Cell ? QStringLiteral("%1 %2 -> %3").arg(c.Text(), c.before, c.after) : c.Text());
            }
        }
        // The change log names a column by "Name: value" lines; an added or removed row's lines are
        // that row's columns.
        QStringList loggedOther;
        for (const Logged& l : logged) {
            QSet<QString> names;
            for (const QString& text : {l.before, l.after})
                for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
                    if (const qsizetype colon = line.indexOf(QStringLiteral(": ")); colon > 0) names << line.left(colon);
            // A setting is a row of the settings table, named by the setting.
            if (l.item.startsWith(QLatin1String("Setting: ")) && ours(l.item)) continue;
            const bool wholeRow = l.before.isEmpty() || l.after.isEmpty();
            for (const QString& name : names) {
                // A key's field ("Name key 2, Title") names the key.
                ClientConfigItemKey key;
                QString field;
                const QString item = CClientConfigItems::ItemOfLabel(name, &key, &field) && !field.isEmpty() ? CClientConfigItems::Label(key).q() : name;
                bool fine = ours(name) || cellsWritten.contains(name.toLower()) || itemsWritten.contains(item);
                if (!fine && wholeRow)
                    for (const QString& t : tablesWritten)
                        if (ours(t) && shape.tables.at(t).columns.contains(name, Qt::CaseInsensitive)) fine = true;
                if (!fine) loggedOther << l.item + QStringLiteral(" ") + name;
            }
        }
        loggedOther.removeDuplicates();
        // What was typed is what the store holds: the field's own column, as typed or without the
        // blanks at its ends.
        QString typedOther;
        if (typed) {
            for (const StoreChange& c : changes)
                if (c.kind == StoreChange::Cell && home.contains(c.table) && c.column.compare(typed->first, Qt::CaseInsensitive) == 0 &&
                    c.after != u'\'' + typed->second + u'\'' && c.after != u'\'' + typed->second.trimmed() + u'\'')
                    typedOther = QStringLiteral("%1.%2 holds %3, typed '%4'").arg(c.table, c.column, c.after, typed->second);
            typed.reset();
        }
        // What a wizard was given is what a row its finish added holds.
        for (const auto& [where, value] : held) {
            const QString table = where.section(u'.', 0, 0);
            const auto columnsOf = shape.tables.find(table);
            const int at = columnsOf == shape.tables.end() ? -1 : static_cast<int>(columnsOf->second.columns.indexOf(where.section(u'.', 1)));
            QStringList holds;
            for (const StoreChange& c : changes)
                if (const auto r = now.RowsOf(table).find(c.key); c.kind == StoreChange::Added && c.table == table && r != now.RowsOf(table).end())
                    holds << r->second.value(at).toString();
            if (!holds.contains(value))
                typedOther += QStringLiteral("%1%2 holds [%3], given '%4'").arg(typedOther.isEmpty() ? QString() : QStringLiteral("; "), where,
                                                                                 holds.join(u','), value);
        }
        held.clear();
        // What an Apply without another edit wrote after the edit's.
        QStringList again;
        if (firstApply) {
            if (!againSaved) again << QStringLiteral("not saved: ") + Boxes();
            for (const StoreChange& c : SplitClientConfig(DiffStores(shape, *firstApply, now), shape, *firstApply, now))
                again << (c.kind == StoreChange::Cell ? QStringLiteral("%1 %2 -> %3").arg(c.Text(), c.before, c.after) : c.Text());
            firstApply.reset();
        }
        const bool storedNothing = mustStore && stored.isEmpty() && boxes.empty();
        const bool passed = saved && unexpected.isEmpty() && loggedOther.isEmpty() && !storedNothing && typedOther.isEmpty() &&
                            now.unread.isEmpty() && again.isEmpty();
        Count(row, passed);
        std::cout << (passed ? "[ row ok   ] " : "[ row FAIL ] ") << row;
        if (!now.unread.isEmpty()) std::cout << " | could not read: " << now.unread.join(QStringLiteral("; ")).toStdString();
        if (!typedOther.isEmpty()) std::cout << " | " << typedOther.toStdString();
        if (!again.isEmpty()) std::cout << " | the next Apply without an edit: " << again.join(QStringLiteral("; ")).toStdString();
        if (!saved) std::cout << " | not saved: " << Boxes().toStdString() << " (boxes: " << notes.join(QStringLiteral(" / ")).toStdString() << ")";
        if (!unexpected.isEmpty()) std::cout << " | also wrote: " << unexpected.join(QStringLiteral("; ")).toStdString();
        if (!loggedOther.isEmpty()) std::cout << " | change log also names: " << loggedOther.join(QStringLiteral("; ")).toStdString();
        if (storedNothing) std::cout << " | stored nothing";
        else if (passed && stored.isEmpty() && !columns.isEmpty()) std::cout << " | (stored nothing)";
        std::cout << std::endl;
        EXPECT_FALSE(storedNothing) << row << ": the edit stored nothing (" << columns.join(u',').toStdString() << ")";
        EXPECT_TRUE(saved) << row << ": not saved: " << Boxes().toStdString();
        EXPECT_TRUE(unexpected.isEmpty()) << row << ": wrote beyond " << (columns.isEmpty() ? QStringLiteral("nothing") : columns.join(u','))
                                          .toStdString() << ": " << unexpected.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(loggedOther.isEmpty()) << row << ": the change log names " << loggedOther.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(typedOther.isEmpty()) << row << ": " << typedOther.toStdString();
        EXPECT_TRUE(again.isEmpty()) << row << ": the next Apply without an edit: " << again.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(now.unread.isEmpty()) << row << ": tables could not be read: " << now.unread.join(QStringLiteral("; ")).toStdString();
        const QStringList errors = RestoreStore(*session, shape, seeded, now);
        EXPECT_TRUE(errors.isEmpty()) << "the store could not be put back: " << errors.join(u'\n').toStdString();
        logMark = LastLogged();
        boxes.clear();
        notes.clear();
        return passed;
    }

    // A refused commit, then Apply again: the first Apply stores nothing and says so, the second
    // stores what the same edit stores unrefused.
    // `says`: the start of what the refused Apply must say (empty: any text).
    bool JudgeRefused(const std::string& row, bool edited, bool firstSaved, const QString& said, const StoreSnapshot& afterFirst,
                      const std::vector<Logged>& loggedFirst, bool secondSaved, const std::vector<StoreChange>& expected,
                      const QString& says = {})
    {
        const StoreSnapshot now = Take();
        const auto texts = [](const std::vector<StoreChange>& changes) {
            QStringList out;
            // A row added anew gets another key after a rollback: rows count by their table.
            // A secret is sealed anew by each write: its sealed text says only that it was written.
            static const QRegularExpression sealed(QStringLiteral("^'sb1:.*'$"));
            for (const StoreChange& c : changes)
                out << (c.kind == StoreChange::Cell ? c.Text() + QStringLiteral(" -> ") + QString(c.after).replace(sealed, QStringLiteral("(sealed)"))
                                                    : c.table + (c.kind == StoreChange::Added ? QStringLiteral(": row added") : QStringLiteral(": row removed")));
            out.sort();
            return out;
        };
        QStringList wrong;
        if (!edited) wrong << QStringLiteral("the field could not be edited again");
        if (firstSaved) wrong << QStringLiteral("the refused Apply reported success");
        if (said.isEmpty()) wrong << QStringLiteral("the refused Apply said nothing");
        else if (!said.startsWith(says)) wrong << QStringLiteral("the refused Apply said \"%1\", not first \"%2\"").arg(said.simplified(), says);
        const QStringList keptFirst = texts(ItemChanges(DiffStores(shape, seeded, afterFirst), afterFirst));
        if (!keptFirst.isEmpty()) wrong << QStringLiteral("the refused Apply stored ") + keptFirst.join(QStringLiteral("; "));
        if (!loggedFirst.empty()) wrong << QStringLiteral("the refused Apply was logged (%1 entries)").arg(loggedFirst.size());
        if (!secondSaved) wrong << QStringLiteral("the second Apply was not saved: ") + Boxes();
        const QStringList want = texts(expected), got = texts(ItemChanges(DiffStores(shape, seeded, now), now));
        if (secondSaved && got != want)
            wrong << QStringLiteral("the second Apply stored [%1], the edit stores [%2]").arg(got.join(QStringLiteral("; ")), want.join(QStringLiteral("; ")));
        const bool passed = wrong.isEmpty();
        Count(row, passed);
        std::cout << (passed ? "[ row ok   ] " : "[ row FAIL ] ") << row;
        if (!passed) std::cout << " | " << wrong.join(QStringLiteral(" | ")).toStdString();
        else std::cout << " | said: " << said.left(120).simplified().toStdString();
        std::cout << std::endl;
        EXPECT_TRUE(passed) << row << ": " << wrong.join(QStringLiteral("; ")).toStdString();
        const QStringList errors = RestoreStore(*session, shape, seeded, now);
        EXPECT_TRUE(errors.isEmpty()) << "the store could not be put back: " << errors.join(u'\n').toStdString();
        logMark = LastLogged();
        boxes.clear();
        notes.clear();
        return passed;
    }

    // Another console's change of an item of the user's client configuration record that none of
    // `columns` names (item 100, else 101): the store after it is `concurrent`. False where the user
    // has no record.
    bool ChangeAnotherItem(const QStringList& columns)
    {
        const int tag = columns.contains(QStringLiteral("user_client_config.Data item 100")) ? 101 : 100;
        QSqlQuery q(session->Db());
        q.exec(QStringLiteral("SELECT \"UserID\", \"Data\" FROM \"user_client_config\" WHERE \"UserID\" = (SELECT MAX(\"UserID\") FROM \"users\")"));
        if (!q.next()) return false;
        const QVariant user = q.value(0);
        CClientConfig config;
        if (config.ReadFromBlob(q.value(1).toByteArray()) != S_OK) return false;
        q.finish();
        int& item = tag == 100 ? config.ClientItem100 : config.ClientItem101;
        item = item == 7 ? 8 : 7;
        q.prepare(QStringLiteral("UPDATE \"user_client_config\" SET \"Data\" = ? WHERE \"UserID\" = ?"));
        q.addBindValue(config.ToBlob());
        q.addBindValue(user);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        concurrent = Take();
        return true;
    }

    // A wizard's finish with the commit of `change` to `table` refused, then the wizard run again
    // from the seeded store: the refused run stores nothing and says so, the second stores `expected`.
    void JudgeRefusedRerun(const std::string& row, const QString& change, const QString& table, const std::function<bool()>& run,
                           const std::vector<StoreChange>& expected, const QString& says = {})
    {
        SCOPED_TRACE(row);
        fixture->Refuse(change, table, true);
        const bool firstSaved = run();
        fixture->Allow();
        const QString said = Boxes();
        const StoreSnapshot afterFirst = Take();
        const std::vector<Logged> loggedFirst = LoggedSince(logMark);
        // What the refused run kept is taken away, so that the second run starts from the seed.
        const QStringList errors = RestoreStore(*session, shape, seeded, afterFirst);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        const bool secondSaved = run();
        JudgeRefused(row, true, firstSaved, said, afterFirst, loggedFirst, secondSaved, expected, says);
    }

    // Runs a node's command that opens a wizard, `drive` in the wizard; the boxes the node shows go
    // to the console and are noted. Whether the wizard ran and no box was shown.
    bool RunWizardCommand(CFolder* node, UINT command, const std::function<void(QWidget*)>& drive, LPARAM item = 0)
    {
        bool ran = false;
        onWizard = [&](QWidget* window) {
            ran = true;
            drive(window);
        };
        // A wizard shown as a property sheet (the routing record's).
        onSheet = [&](CPropertySheet& sheet) {
            ran = true;
            drive(sheet.GetWidget());
        };
        auto& consoleBoxes = consoles[0].console.boxes;
        boxes.clear();
        notes.clear();
        consoleBoxes.clear();
        node->OnCommand(item, command, nullptr);
        QApplication::processEvents();
        onWizard = nullptr;
        onSheet = nullptr;
        for (const auto& box : consoleBoxes) boxes.push_back({box.text, nullptr});
        consoleBoxes.clear();
        EXPECT_TRUE(ran) << "the wizard did not run";
        return ran && boxes.empty();
    }

    // What a field of a modal sheet without a binding table stands for, by the sheet's title: one
    // item of the client configuration (keys, skins and tones), one column of the user's fax client
    // settings, one column of the user's numbers.
    static QStringList UnboundColumns(const std::string& modal)
    {
        const QString title = QString::fromStdString(modal);
        if (title.contains(QLatin1String("Fax"), Qt::CaseInsensitive)) return {QStringLiteral("fax_client_settings.*")};
        if (title.contains(QLatin1String("Number"), Qt::CaseInsensitive))
            return {QStringLiteral("internal_numbers.*"), QStringLiteral("public_numbers.*")};
        // The keys and skins pages keep the client's options in the configuration record and a
        // few in the user's own columns.
        return {QLatin1String(kClientConfigData), QLatin1String(kClientConfig), QStringLiteral("users.*")};
    }

    // The field's columns, and the members of the other fields of the page whose controls the edit
    // filled in (what the change made required).
    static QStringList ColumnsOf(const std::string& what, const std::string& member)
    {
        QStringList columns{QString::fromStdString(member)};
        for (const std::string& key : {what + "/" + member, member})
            if (const auto also = AlsoColumns().find(key); also != AlsoColumns().end()) columns << also->second;
        // A user's client option is an item of the client configuration record.
        if (member.rfind("ClientItem", 0) == 0)
            columns << QStringLiteral("user_client_config.Data item %1").arg(QString::fromStdString(member.substr(10)))
                    << QLatin1String(kClientConfig);
        // A SIP provider's SIP settings changed by hand make the group's provider a custom one.
        if (what == "SIP provider trunk group" && (member.rfind("SIP", 0) == 0 || member == "DTMFMode"))
            columns << QStringLiteral("port_bundles.ProviderSettingsName") << QStringLiteral("port_bundles.CustomProviderSettingsEnabled");
        return columns;
    }

    // What a field shows as its value in the log's words: a box that names the value beside it,
    // kept with that value in one column ("[x] Only for the user: Anna Berger"), shows the value
    // while ticked, and no while unticked.
    static std::optional<QString> ShownValueOf(CBasePropertyPage* page, QWidget* w, const std::string& what, const std::string& member)
    {
        auto* box = qobject_cast<QCheckBox*>(w);
        if (!box || !box->isChecked() || !page->Bindings()) return ShownValue(w);
        const UINT form = page->GetTemplateId();
        const QString label = CPageFields::FormLabel(form, qmfc::ControlId(w));
        const QStringList own = ColumnsOf(what, member);
        for (const CBindingTable::Row& r : page->Bindings()->Rows()) {
            QWidget* beside = r.controlId ? page->GetDlgItemWidget(r.controlId) : nullptr;
            if (!beside || beside == w || CPageFields::FormLabel(form, r.controlId) != label) continue;
            const QStringList columns = ColumnsOf(what, r.member);
            if (std::any_of(columns.begin(), columns.end(), [&](const QString& c) { return c != QString::fromStdString(r.member) && own.contains(c); }))
                return ShownValue(beside);
        }
        return ShownValue(w);
    }

    // Controls kept in one column that stand on one line of the page ("Search for phones every
    // [1] hour [30] minutes") are one field: named by the label before the first of them, its
    // value the line's texts from that control on, units and all. Null for a control not so.
    static std::optional<std::pair<QString, QString>> LineField(CBasePropertyPage* page, QWidget* w, const std::string& what, const std::string& member)
    {
        if (!page->Bindings() || !w->parentWidget() || !w->parentWidget()->layout()) return std::nullopt;
        const std::function<QBoxLayout*(QLayout*)> holding = [&](QLayout* layout) -> QBoxLayout* {
            for (int i = 0; i < layout->count(); ++i) {
                if (layout->itemAt(i)->widget() == w) return qobject_cast<QBoxLayout*>(layout);
                if (QLayout* inner = layout->itemAt(i)->layout())
                    if (QBoxLayout* found = holding(inner)) return found;
            }
            return nullptr;
        };
        QBoxLayout* line = holding(w->parentWidget()->layout());
        if (!line || (line->direction() != QBoxLayout::LeftToRight && line->direction() != QBoxLayout::RightToLeft)) return std::nullopt;
        const QStringList own = ColumnsOf(what, member);
        const auto shares = [&](QWidget* other) {
            for (const CBindingTable::Row& r : page->Bindings()->Rows()) {
                if (!r.controlId || page->GetDlgItemWidget(r.controlId) != other || r.member == member) continue;
                for (const QString& c : ColumnsOf(what, r.member))
                    if (c != QString::fromStdString(r.member) && own.contains(c)) return true;
            }
            return false;
        };
        int first = -1, last = -1, count = 0;
        for (int i = 0; i < line->count(); ++i)
            if (QWidget* other = line->itemAt(i)->widget(); other && (other == w || shares(other))) {
                if (first < 0) first = i;
                last = i;
                ++count;
            }
        if (count < 2 || first == 0) return std::nullopt;
        auto* label = qobject_cast<QLabel*>(line->itemAt(first - 1)->widget());
        if (!label || ShownText(label->text()).isEmpty()) return std::nullopt;
        QStringList texts;
        for (int i = first; i < line->count(); ++i) {
            QWidget* part = line->itemAt(i)->widget();
            if (!part) break;
            if (auto* unit = qobject_cast<QLabel*>(part); unit && i > last) {
                texts << unit->text();
                break;
            }
            if (auto* text = qobject_cast<QLabel*>(part)) texts << text->text();
            else if (const std::optional<QString> value = ShownValue(part)) texts << *value;
        }
        return std::pair{ShownText(label->text()).remove(QRegularExpression(QStringLiteral(":$"))), texts.join(u' ').simplified()};
    }

    // The page as its tab names it.
    static QString PageName(CBasePropertyPage* page, int index)
    {
        CPropertySheet* sheet = page ? page->GetSheet() : nullptr;
        const auto* tabs = sheet ? static_cast<QWidget*>(sheet->GetSafeHwnd())->findChild<QTabBar*>() : nullptr;
        const QString title = tabs ? tabs->tabText(index).remove(u'&') : QString();
        return title.isEmpty() ? QStringLiteral("page %1").arg(index) : title;
    }

    void WalkSheet(const SheetKind& kind);
    void WalkFileAttributes();
    void WalkForwardings();
    bool PickAccount(CBasePropertyPage* page, int button, QLabel* shown);
    void WalkNewUserWizard(CFolder* users);
    void WalkProfileWizard(CFolder* profiles, UINT command, const std::string& name, const std::function<void(QWidget*)>& fill,
                           const QStringList& columns, const QString& defaultSetting);
    // What a wizard was given: what the rows its finish adds hold ("table.column" and the value as
    // text), and the start of the box of a finish the store refused (empty: any text).
    struct WizardGiven {
        std::vector<std::pair<QString, QString>> holds;
        QString says;
    };
    void WalkWizard(CFolder* node, UINT command, const std::string& name, const std::function<void(QWidget*)>& fill,
                    const QStringList& columns, const QString& change, const QString& table, const WizardGiven& given = {});
    void WalkFinish(const std::string& name, const std::function<bool()>& run, const QStringList& columns, const QString& change,
                    const QString& table, const WizardGiven& given);
    void WalkAddingWizards(Console& c, const SheetKind& kind);
    void WalkTrunkGroupWizard(CFolder* groups);
    void WalkTrunkWizard(CFolder* group, const QString& trunk, const WizardGiven& given);
    void WalkNewGroupWizard(CFolder* groups);
    void WalkManagerSecretaryWizards(Console& c, const SheetKind& kind);

    std::shared_ptr<ZConfigStore::CMSession> session;
    // The field being edited as its page shows it, and every field edited so: the sweep reads
    // each one's entries through the change-log node.
    std::optional<ShownEdit> shownEdit;
    std::vector<ShownEdit> shownEdits;
    // The column the walk typed into and what it typed, for the next Judge.
    std::optional<std::pair<QString, QString>> typed;
    // What the rows a wizard's finish adds must hold, for the next Judge.
    std::vector<std::pair<QString, QString>> held;
    // The store after the edit's Apply, and whether the Apply after it (no edit) was saved.
    std::optional<StoreSnapshot> firstApply;
    bool againSaved = false;
    // What the next Judge compares with where it is not the seeded store (another console's
    // change made while the window was open).
    const StoreSnapshot* baseline = nullptr;
    StoreSnapshot concurrent;
    // What the last Judge found changed.
    std::vector<StoreChange> lastChanges;
    // Rows and failing rows per sheet, modal sheet, dialog and wizard, by name.
    std::map<std::string, std::pair<int, int>> perSheet;
    bool currentModal = false;
    // The sheet kind being walked.
    const char* kindName = "";
    StoreShape shape;
    StoreSnapshot seeded;
    qint64 logMark = 0;
    int failed = 0;
    int rows = 0;
};

void OneEditOneColumnTest::WalkSheet(const SheetKind& kind)
{
    // The store as the two-consoles walk has it when it comes to this kind: what the kinds before
    // it added is there (a location, the fax server set up), as they left it.
    CAccessCDS& access = *consoles[0].node->GetAccessCDS();
    for (const SheetKind& before : AllSheets()) {
        if (&before == &kind) break;
        if (before.prepare) before.prepare(access, *fixture);
    }
    if (::testing::Test::HasFatalFailure()) return;
    Seed([&] { kind.prepare ? kind.prepare(access, *fixture) : void(); }, kind.what);
    if (::testing::Test::HasFatalFailure()) return;
    // What the nodes list was read before the seed: they read it again.
    for (Console& c : consoles) c.Reconnect();
    Console& c = consoles[0];
    CFolder* node = kind.node(*c.node);
    ASSERT_TRUE(node) << "no node for " << kind.what;
    const auto item = [&] { return kind.resultItem ? kind.resultItem(node, *fixture) : LPARAM(0); };
    if (kind.resultItem) {
        ASSERT_TRUE(item());
    }
    const std::vector<Field> fields = Fields(kind, node, item(), true);
    ASSERT_FALSE(fields.empty()) << "the sheet of " << kind.what << " did not open";
    // Opening the modal sheets to list their fields may itself store (the fax client sheet makes a
    // user's missing settings): the rows start from the seeded store.
    {
        const QStringList errors = RestoreStore(*session, shape, seeded, Take());
        ASSERT_TRUE(errors.isEmpty()) << "the store could not be put back: " << errors.join(u'\n').toStdString();
        logMark = LastLogged();
    }
    const std::string sheet = kind.what;
    kindName = kind.what;

    // An Apply without an edit, of the sheet and of each modal sheet its pages open.
    {
        SCOPED_TRACE(sheet + " / no edit");
        currentModal = false;
        ASSERT_TRUE(c.Open(node, item()));
        const bool saved = c.Apply();
        c.Close();
        Judge(sheet + " / (no edit)", {}, saved);
    }
    // The modal sheets, by their titles.
    std::map<int, std::string> modalTitles;
    const auto modalName = [&](int s) {
        const auto title = modalTitles.find(s);
        return title != modalTitles.end() && !title->second.empty() ? title->second : "modal sheet " + std::to_string(s);
    };
    for (std::size_t s = 0; s < kind.subSheets.size(); ++s)
        for (const bool apply : {false, true}) {
            ASSERT_TRUE(c.Open(node, item()));
            bool saved = !apply;
            onSheet = [&](CPropertySheet& modal) {
                modalTitles[static_cast<int>(s)] = modal.GetTitle().q().toStdString();
                if (apply) saved = Save(dynamic_cast<CBasePropertyPage*>(modal.GetPage(0)));
            };
            c.Press(kind.subSheets[s].page, kind.subSheets[s].button);
            onSheet = nullptr;
            c.Close();
            const std::string row = sheet + " / " + modalName(static_cast<int>(s)) + (apply ? " / (no edit)" : " / (opened and cancelled)");
            SCOPED_TRACE(row);
            currentModal = true;
            Judge(row, OpeningWrites(modalName(static_cast<int>(s))), saved);
        }

    // The field's edit as the administrator makes it: the control given another value and what
    // that makes required filled in; false where the administrator cannot change it.
    const auto edit = [&](const Field& f, CBasePropertyPage* page, QWidget* w, QStringList* columns) {
        if (!page || !w) return false;
        // What the administrator cannot change is not a row.
        auto* line = qobject_cast<QLineEdit*>(w);
        if (!w->isEnabled() || (line && line->isReadOnly())) return false;
        // A label that shows what a dialog of the page picks: picked anew there.
        if (const auto picker = PickerButtons().find(f.member); qobject_cast<QLabel*>(w) && picker != PickerButtons().end())
            return PickAccount(page, picker->second.button, qobject_cast<QLabel*>(w));
        const int values = ValueCount(w, f.row);
        if (values < 2 || qobject_cast<QLabel*>(w)) return false;
        // The texts of the page, to tell what the change made required.
        std::map<QLineEdit*, QString> texts;
        for (QLineEdit* e : static_cast<QWidget*>(page->GetSafeHwnd())->findChildren<QLineEdit*>()) texts[e] = e->text();
        // Another key than the first: chosen in the page's list first.
        if (QComboBox* keys = f.unbound && f.row > 0 ? KeyChoice(w) : nullptr) {
            if (f.row >= keys->count()) return false;
            keys->setCurrentIndex(f.row);
            emit keys->activated(f.row);
            qmfc::ProcessPending();
            if (!w->isEnabled()) return false;
        }
        // A number held outside what may be typed (a stored odd value) is typed anew; a number
        // chosen from an editable list is typed as digits.
        auto* combo = qobject_cast<QComboBox*>(w);
        bool retyped = false;
        if (f.unbound && line && line->text().toInt() > 90) {
            Type(line, QStringLiteral("12"));
            retyped = true;
        } else if (f.unbound && combo && combo->isEditable()) {
            combo->setEditText(QStringLiteral("71"));
            retyped = true;
        } else if (line && w->objectName() == QLatin1String("IDC_CDR_FOLDER")) {
            // A folder on the server is checked there: one that is.
            const QString folder = QDir::tempPath() + QStringLiteral("/call-records");
            QDir().mkpath(folder);
            Type(line, folder);
            retyped = true;
        }
        if (!retyped) ChangeWithWhatItNeeds(page, w, 1, f.row, true);
        // A folder made required is typed as a full path.
        if (auto* folder = static_cast<QWidget*>(page->GetSafeHwnd())->findChild<QLineEdit*>(QStringLiteral("IDC_RECORD_FOLDER"));
            folder && folder != w && folder->isEnabled() && texts[folder] != folder->text())
            folder->setText(QStringLiteral("/home/calls"));
        // A secret typed is typed again into its confirmation.
        if (f.member.rfind("secret ", 0) == 0 && line) {
            QString confirm = line->objectName();
            confirm.replace(QLatin1String("PASSWORD"), QLatin1String("CONFIRM"));
            if (auto* again = static_cast<QWidget*>(page->GetSafeHwnd())->findChild<QLineEdit*>(confirm); again && again != line)
                again->setText(line->text());
            if (const auto column = TypedSecrets().find(qmfc::ControlId(w)); column != TypedSecrets().end())
                *columns = ColumnsOf(kind.what, column->second);
        }
        for (const auto& [e, text] : texts) {
            if (e == w || e->text() == text) continue;
            if (page->Bindings())
                for (const CBindingTable::Row& r : page->Bindings()->Rows())
                    if (r.controlId && page->GetDlgItemWidget(r.controlId) == e) *columns << ColumnsOf(kind.what, r.member);
            for (const auto& [id, column] : TypedSecrets())
                if (page->GetDlgItemWidget(id) == e) *columns << QString::fromLatin1(column);
        }
        // A text typed into a field of a binding table is what its column holds.
        if (line && line->echoMode() == QLineEdit::Normal && !f.unbound && !StoredInAnotherForm().count(f.member))
            typed = std::pair{QString::fromStdString(f.member), line->text()};
        return true;
    };
    // The pages of the sheet and of its modal sheets, and the check lists a page fills itself, whose
    // commit was refused once already: each saves its own part, which keeps its own rollback (the
    // server's firmware, phone controller, the rates beside the least-cost routing switch).
    std::set<std::tuple<int, int, int>> refused;
    for (const Field& f : fields) {
        if (!kind.onlyFields.empty() && std::find(kind.onlyFields.begin(), kind.onlyFields.end(), f.member) == kind.onlyFields.end()) continue;
        ASSERT_TRUE(c.Open(node, item()));
        bool walked = false;
        bool saved = false;
        std::string row;
        bool unbound = false;
        QStringList columns = ColumnsOf(kind.what, f.member);
        OnField(c, kind, f, [&](CBasePropertyPage* page, QWidget* w) {
            row = sheet + (f.subSheet >= 0 ? " / " + modalName(f.subSheet) : std::string()) + " / " +
                  PageName(page, f.page).toStdString() + " / " + f.member + (f.row ? " #" + std::to_string(f.row) : std::string());
            // A page without a binding table: its field is one column or item of what the page keeps.
            unbound = f.unbound && f.member.rfind("secret ", 0) != 0;
            if (unbound) columns = f.storeField.isEmpty() ? UnboundColumns(modalName(f.subSheet)) : QStringList{f.storeField};
            // A control named after its item stands for that item.
            if (static const QRegularExpression item(QStringLiteral("_ITEM(\\d+)$"));
                unbound && item.match(QString::fromStdString(f.member)).hasMatch())
                columns = {QStringLiteral("user_client_config.Data item ") + item.match(QString::fromStdString(f.member)).captured(1),
                           QLatin1String(kClientConfig)};
            // The call list's length takes its switch along.
            if (unbound && f.member == "IDC_CALLER_LIST_LENGTH")
                columns = {QStringLiteral("users.MaxPhoneCallListLen"), QStringLiteral("users.EnablePhoneCallList")};
            if (unbound)
                for (const std::string& key : {std::string(kind.what) + "/" + f.member, f.member})
                    if (const auto also = AlsoColumns().find(key); also != AlsoColumns().end()) columns << also->second;
            if (unbound && Selectors().count(f.member)) return;
            typed.reset();
            // The field as the page shows it, before and after the edit: the change log must read so.
            ShownEdit shown;
            const bool words = page && w && f.row == 0 && !qobject_cast<QListWidget*>(w) && !qobject_cast<QAbstractItemView*>(w);
            const bool line = words && LineField(page, w, kind.what, f.member);
            // A secret the form names (a PIN typed in the clear) is logged only as set or not.
            const bool secret = [&] {
                const QString table = f.storeField.section(u'.', 0, 0), column = f.storeField.section(u'.', 1);
                const ZConfigStore::CMZTableDef* def = table.isEmpty() ? nullptr : ZConfigStore::CMZTableCatalog::Definition(table);
                const int at = def ? def->FieldIndex(column) : -1;
                return at >= 0 && ZConfigStore::CMZIsConfidential(def->fields[static_cast<size_t>(at)].type);
            }();
            if (words) {
                shown.label = ShownLabel(page->GetTemplateId(), w);
                shown.title = CPageFields::FormTitle(page->GetTemplateId());
                shown.before = secret ? std::nullopt : ShownValueOf(page, w, kind.what, f.member);
            }
            if (line) std::tie(shown.label, shown.before) = *LineField(page, w, kind.what, f.member);
            if (!edit(f, page, w, &columns)) return;
            if (words && !shown.label.isEmpty()) {
                shown.after = secret ? std::nullopt : line ? LineField(page, w, kind.what, f.member)->second : ShownValueOf(page, w, kind.what, f.member);
                // A field of the key the page's list of keys shows (not the count of keys).
                if (static const QRegularExpression keyField(QStringLiteral("^(IDC_[A-Z]+KEY_)(?!COUNT$)")); f.unbound)
                    if (const auto m = keyField.match(w->objectName()); m.hasMatch())
                        if (auto* keys = w->window()->findChild<QComboBox*>(m.captured(1) + QStringLiteral("KEYS")); keys && keys->isVisible())
                            shown.key = shown.title + QStringLiteral(", ") + keys->currentText();
                shown.row = row;
                shown.kind = kind.what;
                shown.member = f.member;
                shown.pageTexts = PageTexts(c.Window());
                if (QWidget* modal = page->GetSheet() ? static_cast<QWidget*>(page->GetSheet()->GetSafeHwnd()) : nullptr)
                    shown.pageTexts += PageTexts(modal);
                shownEdit = shown;
            }
            boxes.clear();
            notes.clear();
            walked = true;
            // A field of the client configuration: another console changes another item of the
            // record meanwhile, and the Apply keeps it.
            if (std::any_of(columns.begin(), columns.end(), [](const QString& c) { return c.startsWith(QLatin1String(kClientConfigData)); }))
                if (ChangeAnotherItem(columns)) baseline = &concurrent;
            QPointer<QWidget> control(w);
            saved = Save(page);
            // What the page shows once applied (an address it wrote out whole) is what the log reads.
            if (saved && shownEdit && control && shownEdit->after) shownEdit->after = ShownValueOf(page, control, kind.what, f.member);
            if (saved && shownEdit && control && line) shownEdit->after = LineField(page, control, kind.what, f.member)->second;
            // Applied again without another edit, the sheet writes nothing more.
            if (saved) {
                firstApply = Take();
                againSaved = Save(page);
            }
        });
        c.Close();
        currentModal = f.subSheet >= 0;
        if (!walked && unbound && Selectors().count(f.member)) {
            std::cout << "[ row --   ] " << row << " | holds no value: " << Selectors().at(f.member) << std::endl;
            continue;
        }
        if (!walked) {
            const std::string key = std::string(kind.what) + "/" + f.member;
            if (const auto why = CannotEdit().find(key); why != CannotEdit().end()) {
                std::cout << "[ row --   ] " << row << " | cannot be edited: " << why->second << std::endl;
                continue;
            }
            std::cout << "[ row FAIL ] " << row << " | skipped: not editable in the seeded state, and no reason why it cannot be edited at all"
                      << std::endl;
            ADD_FAILURE() << row << ": not walked (not editable in the seeded state) and no reason why it cannot be edited";
            Count(row, false);
            continue;
        }
        const int checkList = std::any_of(kind.checkLists.begin(), kind.checkLists.end(),
                                          [&](const CheckList& l) { return l.page == f.page && l.controlId == f.controlId && f.subSheet < 0; })
                                  ? f.controlId : 0;
        bool passed = false;
        {
            SCOPED_TRACE(row);
            const qint64 from = logMark;
            passed = Judge(row, columns, saved, !StoresNothing().count(std::string(kind.what) + "/" + f.member));
            if (shownEdit && !lastChanges.empty()) {
                shownEdit->from = from;
                shownEdit->to = logMark;
                shownEdits.push_back(*shownEdit);
            }
            shownEdit.reset();
            // What was picked is stored in the field's own column, not only beside it.
            if (const auto picker = PickerButtons().find(f.member); passed && picker != PickerButtons().end())
                EXPECT_TRUE(std::ranges::any_of(lastChanges, [&](const StoreChange& ch) { return ch.column == QLatin1String(picker->second.column); }))
                    << row << ": the pick was not stored in " << picker->second.column;
        }
        // The first field of each page of the sheet and of its modal sheets that stores, and each
        // field a picker gives: its Apply refused at the commit, then applied again. Not a secret:
        // it is stored sealed anew each time, so two saves of it never store the same text.
        if (!passed || lastChanges.empty() || f.member.rfind("secret ", 0) == 0 ||
            (refused.count({f.subSheet, f.page, checkList}) && !PickerButtons().count(f.member)))
            continue;
        refused.insert({f.subSheet, f.page, checkList});
        const std::vector<StoreChange> expected = lastChanges;
        const StoreChange& first = expected.front();
        const QString change = first.kind == StoreChange::Cell ? QStringLiteral("UPDATE") : first.kind == StoreChange::Added ? QStringLiteral("INSERT")
                                                                                                                            : QStringLiteral("DELETE");
        const std::string refusedRow = row + " / commit refused (" + change.toStdString() + " " + first.table.toStdString() + "), then Apply again";
        SCOPED_TRACE(refusedRow);
        ASSERT_TRUE(c.Open(node, item()));
        bool edited = false, firstSaved = true, secondSaved = false;
        QString said;
        StoreSnapshot afterFirst;
        std::vector<Logged> loggedFirst;
        QStringList ignored = columns;
        OnField(c, kind, f, [&](CBasePropertyPage* page, QWidget* w) {
            if (!edit(f, page, w, &ignored)) return;
            typed.reset();
            edited = true;
            boxes.clear();
            notes.clear();
            fixture->Refuse(change, first.table, true);
            firstSaved = Save(page);
            fixture->Allow();
            said = Boxes();
            afterFirst = Take();
            loggedFirst = LoggedSince(logMark);
            boxes.clear();
            notes.clear();
            secondSaved = Save(page);
        });
        fixture->Allow();
        c.Close();
        JudgeRefused(refusedRow, edited, firstSaved, said, afterFirst, loggedFirst, secondSaved, expected);
    }
    // The user's forwardings, in the rule editor library's window the sheet's button opens.
    if (std::string(kind.what) == "user") {
        WalkForwardings();
        WalkNewUserWizard(node);
    }
    // The new-profile wizards beside their profiles' sheets: a profile that is made the default.
    const auto wizardButton = [](QWidget* window, int id) {
        for (QWidget* w : window->findChildren<QWidget*>())
            if (qmfc::ControlId(w) == id && qmfc::ControlOf(w) == w && w->isVisible())
                if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                    button->click();
                    qmfc::ProcessPending();
                    return;
                }
        if (auto* button = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, id))) button->click();
        qmfc::ProcessPending();
    };
    const auto wizardType = [](QWidget* window, int id, const QString& text) {
        for (QLineEdit* e : window->findChildren<QLineEdit*>())
            if (qmfc::ControlId(e) == id && e->isVisible()) e->setText(text);
        qmfc::ProcessPending();
    };
    const auto wizardCheck = [](QWidget* window, int id) {
        for (QCheckBox* b : window->findChildren<QCheckBox*>())
            if (qmfc::ControlId(b) == id && b->isVisible() && !b->isChecked()) b->click();
        qmfc::ProcessPending();
    };
    if (std::string(kind.what) == "feature profile")
        WalkProfileWizard(ChildOf<CScopePaneFeaturesProfiles>(c.node.get()), IDS_FEATURE_PROFILE_NEW, "New Feature Profile wizard",
                          [&](QWidget* window) {
                              wizardType(window, IDC_PROFILE_NAME, QStringLiteral("Hall"));
                              wizardType(window, IDC_PROFILE_DESCRIPTION, QStringLiteral("Hall staff"));
                              wizardCheck(window, IDC_PROFILE_DEFAULT);
                              wizardButton(window, ID_WIZNEXT);
                              if (auto* list = window->findChild<QListWidget*>(); list && list->count() > 0)
                                  list->item(0)->setCheckState(Qt::Checked);
                              qmfc::ProcessPending();
                              wizardButton(window, ID_WIZFINISH);
                          },
                          {QStringLiteral("feature_profiles"), QStringLiteral("feature_profile_entries"),
                           QStringLiteral("Setting: Server/Defaults/FeatureProfileID")},
                          QStringLiteral("FeatureProfileID"));
    if (std::string(kind.what) == "rights profile")
        WalkProfileWizard(ChildOf<CScopePaneRightProfiles>(c.node.get()), IDS_RIGHTS_PROFILE_NEW, "New Rights Profile wizard",
                          [&](QWidget* window) {
                              wizardType(window, IDC_RIGHTS_PROFILE_NAME, QStringLiteral("Hall"));
                              wizardCheck(window, IDC_PROFILE_DEFAULT);
                              wizardButton(window, ID_WIZNEXT);
                              wizardButton(window, ID_WIZFINISH);
                          },
                          {QStringLiteral("access_profiles"), QStringLiteral("access_profile_items"),
                           QStringLiteral("Setting: Server/Defaults/CallAccessProfileID")},
                          QStringLiteral("CallAccessProfileID"));
    if (std::string(kind.what) == "routing record")
        WalkWizard(ChildOf<CScopePaneRoutingTable>(c.node.get()), ID_NEW_ROUTING_RECORD, "New Routing Record wizard",
                   [&](QWidget* window) {
                       auto* description = window->findChild<QLineEdit*>(QStringLiteral("IDC_ROUTING_DESCRIPTION"));
                       auto* filter = window->findChild<QLineEdit*>(QStringLiteral("IDC_ROUTING_ROUTE_FILTER"));
                       auto* dialog = qobject_cast<QDialog*>(window);
                       // The sheet comes back after a refusal with what was entered: that showing is cancelled.
                       if (!description || !filter || !description->text().isEmpty() || !filter->text().isEmpty()) {
                           if (dialog) dialog->reject();
                           return;
                       }
                       // Each typed on its own page, as the administrator types it.
                       auto* tabs = window->findChild<QTabBar*>();
                       for (auto [page, edit, text] : {std::tuple{0, description, QStringLiteral("Mobile")}, std::tuple{1, filter, QStringLiteral("0151")}}) {
                           if (tabs) tabs->setCurrentIndex(page);
                           qmfc::ProcessPending();
                           edit->setText(text);
                           qmfc::ProcessPending();
                       }
                       if (auto* ok = window->findChild<QAbstractButton*>(QStringLiteral("sheetOk"))) ok->click();
                       qmfc::ProcessPending();
                   },
                   {QStringLiteral("routed_numbers"), QStringLiteral("time_slices")}, QStringLiteral("INSERT"), QStringLiteral("routed_numbers"));
    // Two channels (the count's second choice), each its own row: the finish refused at a
    // channel's commit keeps neither.
    if (std::string(kind.what) == "fax channel")
        WalkWizard(ChildOf<CScopePaneFaxChannels>(ChildOf<CScopePaneFax>(c.node.get())), IDS_FAX_NEW_CHANNELS, "New Fax Channels wizard",
                   [&](QWidget* window) {
                       for (int page = 0; page < 8; ++page) {
                           wizardType(window, IDC_FAX_CHANNEL_STATION, QStringLiteral("+49 331 200"));
                           wizardType(window, IDC_FAX_CHANNEL_RESERVED, QStringLiteral("200"));
                           if (auto* count = window->findChild<QComboBox*>(); count && count->isVisible() && count->count() > 1)
                               count->setCurrentIndex(1);
                           qmfc::ProcessPending();
                           wizardButton(window, ID_WIZNEXT);
                       }
                       wizardButton(window, ID_WIZFINISH);
                   },
                   {QStringLiteral("fax_channels")}, QStringLiteral("INSERT"), QStringLiteral("fax_channels"));
    if (std::string(kind.what) == "location")
        WalkProfileWizard(ChildOf<CScopePaneLocations>(c.node.get()), IDS_NEW_LOCATION, "New Location wizard",
                          [&](QWidget* window) {
                              wizardType(window, IDC_LOCATION_NAME, QStringLiteral("Hamburg"));
                              wizardType(window, IDC_LOCATION_DESCRIPTION, QStringLiteral("Harbour office"));
                              wizardCheck(window, IDC_LOCATION_DEFAULT);
                              wizardButton(window, ID_WIZNEXT);
                              wizardType(window, IDC_LOCATION_COUNTRY, QStringLiteral("49"));
                              wizardType(window, IDC_LOCATION_AREA, QStringLiteral("40"));
                              wizardButton(window, ID_WIZNEXT);
                              wizardType(window, IDC_LOCATION_WIZARD_PREFIXES, QStringLiteral("7"));
                              wizardButton(window, ID_WIZNEXT);
                              wizardButton(window, ID_WIZFINISH);
                          },
                          {QStringLiteral("locations"), QStringLiteral("public_access_prefixes"),
                           QStringLiteral("Setting: Server/Defaults/LocationID")},
                          QStringLiteral("LocationID"));
    WalkAddingWizards(c, kind);
}

// The new-user wizard to its finish, the user's settings copied from the seeded user (a member of
// a group): it adds the user with the group membership; its finish refused at the commit of the
// membership stores nothing and says so, and the wizard run again stores what the first run stores.
void OneEditOneColumnTest::WalkNewUserWizard(CFolder* users)
{
    ASSERT_TRUE(users);
    currentModal = true;
    const std::string sheet = "user / New User wizard";
    const auto press = [](QWidget* window, int id) {
        for (QWidget* w : window->findChildren<QWidget*>())
            if (qmfc::ControlId(w) == id && qmfc::ControlOf(w) == w && w->isVisible())
                if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                    button->click();
                    qmfc::ProcessPending();
                    return true;
                }
        return false;
    };
    bool finished = false;
    const auto run = [&] {
        finished = false;
        return RunWizardCommand(users, userids::ID_NEW_USER, [&](QWidget* window) {
            for (QLineEdit* e : window->findChildren<QLineEdit*>())
                if (qmfc::ControlId(e) == userids::IDC_NU_NAME) e->setText(QStringLiteral("Carl Weber"));
            qmfc::ProcessPending();
            // Next through the pages as they come, to the settings page.
            for (int page = 0; page < 20; ++page) {
                QWidget* templates = nullptr;
                for (QWidget* w : window->findChildren<QComboBox*>())
                    if (qmfc::ControlId(w) == userids::IDC_NU_TEMPLATE && w->isVisible()) templates = w;
                if (templates) {
                    press(window, userids::IDC_NU_OPTION_COPY);
                    auto* combo = qobject_cast<QComboBox*>(templates);
                    combo->setCurrentIndex(combo->findText(QStringLiteral("Anna Berger")));
                    qmfc::ProcessPending();
                    finished = press(window, ID_WIZFINISH);
                    if (auto* finish = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, ID_WIZFINISH)); !finished && finish) {
                        finish->click();
                        finished = true;
                    }
                    qmfc::ProcessPending();
                    return;
                }
                // The number page wants a number: the next free one.
                for (QLineEdit* e : window->findChildren<QLineEdit*>())
                    if (qmfc::ControlId(e) == userids::IDC_NU_NUMBER && e->isVisible() && e->text().isEmpty()) {
                        press(window, userids::IDC_NU_NEXT_FREE);
                        if (e->text().isEmpty()) e->setText(QStringLiteral("180"));
                    }
                // The log-on page: the running account's, without a password of its own.
                for (QCheckBox* b : window->findChildren<QCheckBox*>())
                    if (b->isVisible() && (qmfc::ControlId(b) == userids::IDC_NU_WIN_LOGON) != b->isChecked() &&
                        (qmfc::ControlId(b) == userids::IDC_NU_WIN_LOGON || qmfc::ControlId(b) == userids::IDC_NU_PWD_LOGON))
                        b->click();
                for (QLineEdit* e : window->findChildren<QLineEdit*>())
                    if (qmfc::ControlId(e) == userids::IDC_NU_ACCOUNT && e->isVisible() && e->text().isEmpty())
                        e->setText(QString::fromLocal8Bit(getpwuid(geteuid())->pw_name));
                qmfc::ProcessPending();
                if (!press(window, ID_WIZNEXT)) {
                    if (auto* next = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, ID_WIZNEXT))) next->click();
                    qmfc::ProcessPending();
                }
            }
        }) && finished;
    };
    const bool saved = run();
    ASSERT_TRUE(finished) << "the new-user wizard was not finished";
    // What the finish adds: the user's rows, the group membership among them.
    const StoreSnapshot now = Take();
    std::vector<StoreChange> expected = SplitClientConfig(DiffStores(shape, seeded, now), shape, seeded, now);
    const bool member = std::any_of(expected.begin(), expected.end(), [](const StoreChange& c) {
        return c.kind == StoreChange::Added && c.table == QLatin1String("group_members");
    });
    QStringList added;
    for (const StoreChange& c : expected) added << c.Text();
    const std::string row = sheet + " / finish, copying Anna Berger";
    const bool passed = saved && member;
    Count(row, passed);
    std::cout << (passed ? "[ row ok   ] " : "[ row FAIL ] ") << row << " | " << (saved ? "" : "not saved: " + Boxes().toStdString() + " | ")
              << (member ? "" : "no group membership copied | ") << added.join(QStringLiteral("; ")).left(300).toStdString() << std::endl;
    EXPECT_TRUE(passed) << row;
    {
        const QStringList errors = RestoreStore(*session, shape, seeded, now);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        logMark = LastLogged();
    }
    if (!passed) return;
    JudgeRefusedRerun(sheet + " / finish refused at the commit of the group membership (INSERT group_members), then run again",
                      QStringLiteral("INSERT"), QStringLiteral("group_members"), run, expected);
}

// A wizard that adds a record and makes it the default (a new profile or location): walked as
// below, its finish refused at the commit of the default's write.
void OneEditOneColumnTest::WalkProfileWizard(CFolder* profiles, UINT command, const std::string& name,
                                             const std::function<void(QWidget*)>& fill, const QStringList& columns,
                                             const QString& defaultSetting)
{
    // The default is a setting: refused where it would be added or changed.
    const bool held = fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"global_config_items\" WHERE \"Section\" = 'Server' AND "
                                                     "\"Subsection\" = 'Defaults' AND \"Name\" = ?"),
                                      {defaultSetting})
                          .toInt() > 0;
    WalkWizard(profiles, command, name, fill, columns, held ? QStringLiteral("UPDATE") : QStringLiteral("INSERT"), QStringLiteral("global_config_items"));
}

// A wizard run to its finish: it stores what `columns` name, nothing else; its finish refused at
// the commit of `change` to `table` stores nothing and says so, and the wizard run again stores
// what the first run stores.
void OneEditOneColumnTest::WalkWizard(CFolder* node, UINT command, const std::string& name, const std::function<void(QWidget*)>& fill,
                                      const QStringList& columns, const QString& change, const QString& table, const WizardGiven& given)
{
    ASSERT_TRUE(node);
    WalkFinish(name, [&] { return RunWizardCommand(node, command, fill); }, columns, change, table, given);
}

// A wizard's finish that `run` runs: walked as above, what it was given held by what it added.
void OneEditOneColumnTest::WalkFinish(const std::string& name, const std::function<bool()>& run, const QStringList& columns,
                                      const QString& change, const QString& table, const WizardGiven& given)
{
    currentModal = true;
    const std::string sheet = std::string(kindName) + " / " + name;
    const bool saved = run();
    held = given.holds;
    if (!Judge(sheet + " / finish", columns, saved, true) || lastChanges.empty()) return;
    const std::vector<StoreChange> expected = lastChanges;
    const std::string refused = table == QLatin1String("global_config_items") ? "the default's commit" : "the commit";
    JudgeRefusedRerun(sheet + " / finish refused at " + refused + " (" + change.toStdString() + " " + table.toStdString() + "), then run again",
                      change, table, run, expected, given.says);
}

// The control of that id on the wizard page shown (ids repeat across a wizard's pages), else the
// wizard's own button of that id.
QWidget* ShownControl(QWidget* window, int id)
{
    for (QWidget* w : window->findChildren<QWidget*>())
        if (qmfc::ControlId(w) == id && qmfc::ControlOf(w) == w && w->isVisible()) return w;
    return id == ID_WIZNEXT || id == ID_WIZFINISH ? qmfc::FindControl(window, id) : nullptr;
}

bool ClickShown(QWidget* window, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(ShownControl(window, id));
    if (!button || !button->isEnabled() || !button->isVisible()) return false;
    button->click();
    qmfc::ProcessPending();
    return true;
}

void TypeIfEmpty(QWidget* window, int id, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(ShownControl(window, id)); edit && edit->text().isEmpty()) {
        edit->setText(text);
        qmfc::ProcessPending();
    }
}

void ChooseShown(QWidget* window, int id, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(ShownControl(window, id));
    const int index = combo ? combo->findText(text) : -1;
    if (index < 0 || index == combo->currentIndex()) return;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    qmfc::ProcessPending();
}

void CheckShown(QWidget* window, int id)
{
    if (auto* box = qobject_cast<QCheckBox*>(ShownControl(window, id)); box && box->isEnabled() && !box->isChecked()) {
        box->click();
        qmfc::ProcessPending();
    }
}

// Each page filled as `fill` fills it, Next while it is offered, then Finish.
void FillToFinish(QWidget* window, const std::function<void(QWidget*)>& fill)
{
    for (int page = 0; page < 20; ++page) {
        fill(window);
        if (!ClickShown(window, ID_WIZNEXT)) break;
    }
    ClickShown(window, ID_WIZFINISH);
}

QString Formatted(UINT id, const CString& first, const CString& second = CString())
{
    CString text;
    text.FormatMessage(LoadText(id).GetString(), first.GetString(), second.GetString());
    return text.q();
}

// The running account picked in the account picker that the page's button opens, as an
// administrator picks it: its name typed to narrow the list, its row chosen, OK. Whether the label
// shows it then.
bool OneEditOneColumnTest::PickAccount(CBasePropertyPage* page, int button, QLabel* shown)
{
    const QString account = QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
    bool picked = false;
    onDialog = [&](QWidget* window) {
        auto* filter = window->findChild<QLineEdit*>(QStringLiteral("accountFilter"));
        auto* list = window->findChild<QListView*>(QStringLiteral("accountList"));
        auto* buttons = window->findChild<QDialogButtonBox*>();
        if (!filter || !list || !buttons) return;
        filter->setText(account);
        QApplication::processEvents();
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (const QModelIndex i = list->model()->index(r, 0); i.data().toString() == account) {
                list->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
                picked = true;
                break;
            }
        buttons->button(QDialogButtonBox::Ok)->click();
        QApplication::processEvents();
    };
    auto* press = qobject_cast<QAbstractButton*>(page->GetDlgItemWidget(button));
    if (press && press->isEnabled()) press->click();
    qmfc::ProcessPending();
    onDialog = nullptr;
    return picked && shown->text().contains(account);
}

// The wizards that add what they were given (trunk groups, trunks, groups, a manager/secretary pair
// and its removal), beside the sheets of what they add.
void OneEditOneColumnTest::WalkAddingWizards(Console& c, const SheetKind& kind)
{
    const std::string what = kind.what;
    const auto key = [&](const char* sql, const char* name) { return fixture->Scalar(QString::fromLatin1(sql), {QString::fromLatin1(name)}).toString(); };
    if (what == "trunk group") {
        WalkTrunkGroupWizard(ChildOf<CScopePaneTrunkGroups>(c.node.get()));
        // A new group refreshes the location's groups: the kind's node is made anew.
        WalkTrunkWizard(kind.node(*c.node), QStringLiteral("S0 2"),
                        {{{QStringLiteral("ports.Name"), QStringLiteral("S0 2")},
                          {QStringLiteral("ports.PortBundleID"), key("SELECT \"PortBundleID\" FROM \"port_bundles\" WHERE \"Name\" = ?", "Lines")},
                          {QStringLiteral("port_number_ranges.TailNumberStart"), QStringLiteral("100")},
                          {QStringLiteral("port_number_ranges.TailNumberEnd"), QStringLiteral("199")}},
                         Formatted(IDS_TRUNK_NOTHING_STORED, L"S0 2")});
    }
    if (what == "SIP provider trunk group")
        WalkTrunkWizard(kind.node(*c.node), QStringLiteral("Account 2"),
                        {{{QStringLiteral("ports.Name"), QStringLiteral("Account 2")},
                          {QStringLiteral("ports.PortBundleID"), key("SELECT \"PortBundleID\" FROM \"port_bundles\" WHERE \"Name\" = ?", "Provider group")},
                          {QStringLiteral("ports.SIPUserID"), QStringLiteral("4930123")},
                          {QStringLiteral("port_number_ranges.TailNumberStart"), QStringLiteral("100")},
                          {QStringLiteral("port_number_ranges.HeadNumber"), QStringLiteral("trunk")},
                          {QStringLiteral("port_number_ranges.Realm"), QStringLiteral("@sip.example.net")}},
                         Formatted(IDS_TRUNK_NOTHING_STORED, L"Account 2")});
    if (what == "user") {
        WalkNewGroupWizard(ChildOf<CScopePaneUserGroups>(c.node.get()));
        WalkManagerSecretaryWizards(c, kind);
    }
}

// The new-trunk-group wizard of the server's trunk groups, a kind at a time: the finish adds the
// group of the kind and provider chosen, with the routing record typed, the rights profile and the
// location chosen and what the kind's own pages were given.
void OneEditOneColumnTest::WalkTrunkGroupWizard(CFolder* groups)
{
    ASSERT_TRUE(groups);
    const QString profile = fixture->Scalar(QStringLiteral("SELECT \"ProfileID\" FROM \"access_profiles\" WHERE \"Name\" = 'All calls'")).toString();
    const QString location = fixture->Scalar(QStringLiteral("SELECT \"LocationID\" FROM \"locations\" WHERE \"Name\" = 'Potsdam'")).toString();
    struct Kind {
        int kind;
        const char* provider;
        // What the kind's own pages are given, by control, and what the group then holds.
        std::vector<std::pair<int, const char*>> typed;
        std::vector<std::pair<const char*, const char*>> holds;
    };
    const Kind kinds[] = {
        {TRUNK_KIND_ISDN, "ISDN connection with multiple numbers", {}, {{"ProviderID", "genericIsdnMsn"}}},
        {TRUNK_KIND_SIP_PROVIDER, "SIP provider (registration)", {}, {{"ProviderID", "genericSip"}}},
        {TRUNK_KIND_SIP_PROVIDER,
         "<Custom settings>",
         {{IDC_TGW_REGISTRAR_NAME, "reg.example.net"}, {IDC_TGW_PROXY, "proxy.example.net"}, {IDC_TGW_STUN_SERVER, "stun.example.net"}},
         {{"ProviderID", "Custom"}, {"SIPRegistrarName", "reg.example.net"}, {"SIPProxyName", "proxy.example.net"},
          {"SIPSTUNServerName", "stun.example.net"}}},
        {TRUNK_KIND_ENUM, nullptr, {{IDC_TGW_REALM, "e164.example.net"}, {IDC_TGW_STUN_SERVER, "stun.example.net"}},
         {{"SIPRealm", "e164.example.net"}, {"SIPSTUNServerName", "stun.example.net"}}},
    };
    for (const Kind& k : kinds) {
        const QString kindName = GetTrunkGroupTypeName(k.kind).q();
        WizardGiven given{{{QStringLiteral("port_bundles.Name"), QStringLiteral("Harbour")},
                           {QStringLiteral("port_bundles.Description"), QStringLiteral("Harbour lines")},
                           {QStringLiteral("port_bundles.PortBundleType"), QString::number(k.kind)},
                           {QStringLiteral("port_bundles.ProfileID"), profile},
                           {QStringLiteral("port_bundles.LocationID"), location},
                           // "0049*" typed: the prefix, stored without its star.
                           {QStringLiteral("routed_numbers.NumberFilter"), QStringLiteral("0049")}},
                          Formatted(IDS_TRUNK_GROUP_NOTHING_STORED, L"Harbour")};
        for (const auto& [column, value] : k.holds) given.holds.emplace_back(QStringLiteral("port_bundles.") + QLatin1String(column), QLatin1String(value));
        const std::string name = "New Trunk Group wizard, " + kindName.toStdString() + (k.provider ? std::string(", ") + k.provider : std::string());
        WalkWizard(groups, ID_NEW_TRUNK_GROUP, name,
                   [&](QWidget* window) {
                       FillToFinish(window, [&](QWidget* w) {
                           TypeIfEmpty(w, IDC_TGW_NAME, QStringLiteral("Harbour"));
                           TypeIfEmpty(w, IDC_TGW_DESCRIPTION, QStringLiteral("Harbour lines"));
                           ChooseShown(w, IDC_TGW_KIND, kindName);
                           if (k.provider) ChooseShown(w, IDC_TGW_PROVIDER, QLatin1String(k.provider));
                           ChooseShown(w, IDC_TGW_PROFILE, QStringLiteral("All calls"));
                           ChooseShown(w, IDC_TGW_LOCATION, QStringLiteral("Potsdam"));
                           // The routing page: the numbers typed (its edit has the id of the proxy's).
                           if (ClickShown(w, IDC_TGW_ROUTE_CHOICES[1])) {
                               TypeIfEmpty(w, IDC_TGW_ROUTE_NUMBERS, QStringLiteral("0049*"));
                               return;
                           }
                           for (const auto& [id, text] : k.typed) TypeIfEmpty(w, id, QLatin1String(text));
                       });
                   },
                   // The routing record's times: every day, a slice each.
                   {QStringLiteral("port_bundles"), QStringLiteral("routed_numbers"), QStringLiteral("time_slices")}, QStringLiteral("INSERT"),
                   QStringLiteral("port_bundles"), given);
    }
}

// The new-trunk wizard of a trunk group: the finish adds the trunk with the numbers, the SIP
// account and addresses its group's kind asks for.
void OneEditOneColumnTest::WalkTrunkWizard(CFolder* group, const QString& trunk, const WizardGiven& given)
{
    ASSERT_TRUE(group);
    WalkWizard(group, ID_NEW_TRUNK, "New Trunk wizard",
               [&](QWidget* window) {
                   FillToFinish(window, [&](QWidget* w) {
                       TypeIfEmpty(w, IDC_TW_NAME, trunk);
                       TypeIfEmpty(w, IDC_TW_SIP_USER_ID, QStringLiteral("4930123"));
                       TypeIfEmpty(w, IDC_TW_SIP_PASSWORD, QStringLiteral("s3cret"));
                       // The number page's country and area codes have the ids of the address page's user and domain.
                       if (ShownControl(w, IDC_TW_START)) {
                           TypeIfEmpty(w, IDC_TW_START, QStringLiteral("100"));
                           TypeIfEmpty(w, IDC_TW_END, QStringLiteral("199"));
                       } else {
                           TypeIfEmpty(w, IDC_TW_URI_USER, QStringLiteral("trunk"));
                           TypeIfEmpty(w, IDC_TW_URI_DOMAIN, QStringLiteral("sip.example.net"));
                       }
                   });
               },
               {QStringLiteral("ports"), QStringLiteral("port_number_ranges")}, QStringLiteral("INSERT"), QStringLiteral("ports"), given);
}

// The new-group wizard with a number and the seeded user as its member: one write, so a commit the
// store refuses at the membership keeps no group.
void OneEditOneColumnTest::WalkNewGroupWizard(CFolder* groups)
{
    ASSERT_TRUE(groups);
    const QString member = fixture->Scalar(QStringLiteral("SELECT MAX(\"UserID\") FROM \"users\"")).toString();
    bool added = false;
    onDialog = [&](QWidget* picker) {
        if (auto* view = picker->findChild<QAbstractItemView*>()) view->selectAll();
        qmfc::ProcessPending();
        added = ClickShown(picker, IDOK);
    };
    WalkWizard(groups, IDS_GROUP_NEW, "New Group wizard",
               [&](QWidget* window) {
                   added = false;
                   FillToFinish(window, [&](QWidget* w) {
                       TypeIfEmpty(w, IDC_NEW_GROUP_NAME, QStringLiteral("Hall team"));
                       TypeIfEmpty(w, IDC_NEW_GROUP_NUMBER, QStringLiteral("160"));
                       if (!added) ClickShown(w, IDC_GROUP_MEMBER_ADD);
                   });
               },
               // A new group's relations with itself, of both kinds, come with it.
               {QStringLiteral("groups"), QStringLiteral("internal_numbers"), QStringLiteral("group_members"), QStringLiteral("signal_relations")},
               QStringLiteral("INSERT"),
               QStringLiteral("group_members"),
               {{{QStringLiteral("groups.Name"), QStringLiteral("Hall team")},
                 {QStringLiteral("internal_numbers.Number"), QStringLiteral("160")},
                 {QStringLiteral("group_members.UserID"), member}},
                Formatted(IDS_GROUP_NOTHING_STORED, L"Hall team")});
    onDialog = nullptr;
}

// The manager/secretary wizards of a user's page, over a second user made the page's user, the
// manager: the setup pairs him with the seeded user as secretary (forwardings, voicemail, name
// keys, her skin file copied to him, the relations); the removal dissolves the pair again.
void OneEditOneColumnTest::WalkManagerSecretaryWizards(Console& c, const SheetKind& kind)
{
    const StoreSnapshot original = seeded;
    CAccessCDS& access = *c.node->GetAccessCDS();
    const int secretary = fixture->Scalar(QStringLiteral("SELECT MAX(\"UserID\") FROM \"users\"")).toInt();
    // Her skin is a file of her own.
    {
        QSqlQuery q(session->Db());
        q.exec(QStringLiteral("SELECT \"Data\" FROM \"user_client_config\" WHERE \"UserID\" = %1").arg(secretary));
        ASSERT_TRUE(q.next());
        CClientConfig config;
        ASSERT_EQ(config.ReadFromBlob(q.value(0).toByteArray()), S_OK);
        q.finish();
        config.ClientItem28.Set(CString(L"Red.cab"));
        q.prepare(QStringLiteral("UPDATE \"user_client_config\" SET \"Data\" = ? WHERE \"UserID\" = ?"));
        q.addBindValue(config.ToBlob());
        q.addBindValue(secretary);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        q.prepare(QStringLiteral("INSERT INTO \"stored_files\" (\"FileID\", \"Name\", \"Category\", \"Scope\", \"UserID\", \"SystemFile\", \"FileSize\", "
                                 "\"Content\") VALUES ('{6F1D0C52-5A4E-4B1E-9F3A-00000000A002}', 'Red.cab', 'Skins', 1, ?, 0, 3, ?)"));
        q.addBindValue(secretary);
        q.addBindValue(QByteArray("abc"));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    NewUserRecord r;
    r.Name = L"Bernd Vogel";
    r.LocationID = fixture->Scalar(QStringLiteral("SELECT MIN(\"LocationID\") FROM \"locations\"")).toInt();
    r.InternalNumber = L"151";
    UserListRecord* row = nullptr;
    ASSERT_EQ(access.CreateUser(&r, &row), 0) << access.GetLastErrorText().q().toStdString();
    access.FreeUserRecord(row);
    // The users' list read again, with him.
    for (Console& k : consoles) k.Reconnect();
    CFolder* node = kind.node(*c.node);
    ASSERT_TRUE(node);
    seeded = Take();
    logMark = LastLogged();
    // Opens his sheet and presses the page's button; `drive` runs in the wizard it opens.
    const auto press = [&](int button, const std::function<void(QWidget*)>& drive) {
        bool ran = false;
        boxes.clear();
        notes.clear();
        if (!c.Open(node, kind.resultItem(node, *fixture))) return false;
        onWizard = [&](QWidget* w) {
            ran = true;
            drive(w);
        };
        for (int page = 0; page < c.sheet->GetPageCount(); ++page)
            if (c.Control(page, button)) {
                c.sheet->SetActivePage(page);
                QApplication::processEvents();
                c.Press(page, button);
                break;
            }
        onWizard = nullptr;
        c.Close();
        EXPECT_TRUE(ran) << "the wizard of button " << button << " did not run";
        return ran && boxes.empty();
    };
    // The forwardings that the pair sets and the removal resets, with the client's items for them.
    QStringList forwardings{QStringLiteral("users.DefaultFwd"),       QStringLiteral("users.DefaultFwdNum"),    QStringLiteral("users.FwdOnBusy"),
                            QStringLiteral("users.FwdOnBusyNumber"),   QStringLiteral("users.FwdOnNoAnswer"),    QStringLiteral("users.FwdOnNoAnswerNumber")};
    for (int item : {8, 9, 10, 11, 14, 16, 17, 18, 19, 20, 47}) forwardings << QStringLiteral("user_client_config.Data item %1").arg(item);
    // The name keys (item 6) and the pair's entries (item 53).
    forwardings << QStringLiteral("user_client_config.Data item 6") << QStringLiteral("user_client_config.Data item 53");
    const auto pairUp = [&] {
        return press(userids::IDC_MGR_ADD_SECRETARY, [](QWidget* window) {
            FillToFinish(window, [](QWidget* w) {
                CheckShown(w, userids::IDC_MSW_SKIN);
                // Her skin to him: he has none.
                if (auto* toManager = qobject_cast<QAbstractButton*>(ShownControl(w, userids::IDC_MSW_SKIN_TO_MANAGER)); toManager && !toManager->isChecked())
                    ClickShown(w, userids::IDC_MSW_SKIN_TO_MANAGER);
            });
        });
    };
    WalkFinish("manager/secretary wizard", pairUp,
               forwardings + QStringList{QStringLiteral("user_client_config.Data item 28"), QStringLiteral("stored_files"), QStringLiteral("signal_relations")},
               QStringLiteral("INSERT"), QStringLiteral("signal_relations"),
               {{{QStringLiteral("stored_files.Name"), QStringLiteral("Red.cab")}, {QStringLiteral("signal_relations.UserId"), QString::number(secretary)}},
                Formatted(userids::IDS_MSW_NOT_PAIRED, L"Bernd Vogel", L"Anna Berger")});
    // The pair as the setup stores it is where the removal starts.
    if (pairUp()) {
        seeded = Take();
        logMark = LastLogged();
        WalkFinish("manager/secretary removal wizard",
                   [&] {
                       return press(userids::IDC_MGR_REMOVE_SECRETARY, [](QWidget* window) {
                           FillToFinish(window, [](QWidget* w) {
                               for (int id : {userids::IDC_RMS_FORWARDINGS, userids::IDC_RMS_MANAGER_KEY, userids::IDC_RMS_SECRETARY_KEY,
                                              userids::IDC_RMS_RELATIONS})
                                   CheckShown(w, id);
                           });
                       });
                   },
                   forwardings + QStringList{QStringLiteral("signal_relations")}, QStringLiteral("DELETE"), QStringLiteral("signal_relations"),
                   {{}, Formatted(userids::IDS_RMS_NOT_DISSOLVED, L"Bernd Vogel", L"Anna Berger")});
    } else {
        ADD_FAILURE() << "the pair could not be set up for its removal: " << Boxes().toStdString();
    }
    const QStringList errors = RestoreStore(*session, shape, original, Take());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    seeded = original;
    logMark = LastLogged();
}

// The rule editor library's Forwardings window over the user: each of its controls changed alone,
// then OK; and OK refused at the commit, then OK again.
void OneEditOneColumnTest::WalkForwardings()
{
    CRuleDeskLauncher::SetLibraryFolder(CString(QStringLiteral(QUADREL_RULES_DIR)));
    const int user = fixture->Scalar(QStringLiteral("SELECT MAX(\"UserID\") FROM \"users\"")).toInt();
    CAccessCDS* access = consoles[0].node->GetAccessCDS();
    const wchar_t* server = nullptr;
    access->GetServerName(&server);
    const CString serverName(server ? server : L"");
    // Runs the window with `act` once it shows; its boxes are noted and closed.
    const auto run = [&](const std::function<void(QDialog*)>& act) {
        bool shown = false;
        QTimer window, box;
        QObject::connect(&box, &QTimer::timeout, [&] {
            if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.push_back({b->text(), nullptr});
                b->accept();
            }
        });
        QObject::connect(&window, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (shown || !d || d->objectName() != QLatin1String("ruleDeskRedirection")) return;
            shown = true;
            act(d);
            if (d->isVisible()) d->reject();
        });
        box.start(10);
        window.start(10);
        const bool ran = CRuleDeskLauncher::Run(CRuleDeskLauncher::Window::Redirection, serverName, access->GetLoginUserName(), user, {});
        EXPECT_TRUE(ran && shown) << "the Forwardings window did not run";
    };
    // OK as the administrator presses it: whether the window closed (stored).
    const auto ok = [](QDialog* d) {
        d->accept();
        QApplication::processEvents();
        return !d->isVisible();
    };
    struct Forwarding {
        const char* name;
        const char* kind;
        const char* number;
    };
    const Forwarding forwardings[] = {{"always", "DefaultFwd", "DefaultFwdNum"},
                                      {"busy", "FwdOnBusy", "FwdOnBusyNumber"},
                                      {"noAnswer", "FwdOnNoAnswer", "FwdOnNoAnswerNumber"}};
    // A control's edit: what it stands for; a forwarding switched on to a number gets one typed.
    const auto change = [&](QDialog* d, const Forwarding& f, const QString& control, QStringList* columns) {
        QWidget* w = d->findChild<QWidget*>(control);
        if (!w || !w->isEnabled()) return false;
        Change(w, 1);
        auto* number = d->findChild<QLineEdit*>(QLatin1String(f.name) + QStringLiteral("Number"));
        auto* toNumber = d->findChild<QRadioButton*>(QLatin1String(f.name) + QStringLiteral("ToNumber"));
        auto* on = d->findChild<QCheckBox*>(QLatin1String(f.name) + QStringLiteral("On"));
        if (w != number && on && on->isChecked() && toNumber && toNumber->isChecked() && number && number->text().isEmpty()) {
            number->setText(QStringLiteral("71"));
            *columns << QString::fromLatin1(f.number);
        }
        if (w == number) typed = std::pair{QString::fromLatin1(f.number), number->text()};
        return true;
    };
    const std::string sheet = "user / Forwardings";
    currentModal = true;
    {
        bool saved = false;
        run([&](QDialog* d) { saved = ok(d); });
        Judge(sheet + " / (no edit)", {}, saved);
    }
    bool refusedOnce = false;
    for (const Forwarding& f : forwardings)
        for (const char* part : {"On", "ToNumber", "Number"}) {
            const QString control = QLatin1String(f.name) + QLatin1String(part);
            const std::string row = sheet + " / " + control.toStdString();
            QStringList columns{QString::fromLatin1(std::strcmp(part, "On") == 0 ? f.kind : f.number)};
            bool edited = false, saved = false;
            boxes.clear();
            typed.reset();
            // While the window is open another console switches the other forwardings on to a
            // number and sets the time-out: the window keeps them.
            StoreSnapshot concurrent;
            run([&](QDialog* d) {
                for (const Forwarding& other : forwardings)
                    if (&other != &f)
                        fixture->Scalar(QStringLiteral("UPDATE \"users\" SET \"%1\" = 1, \"%2\" = '555' WHERE \"UserID\" = ?")
                                            .arg(QLatin1String(other.kind), QLatin1String(other.number)),
                                        {user});
                fixture->Scalar(QStringLiteral("UPDATE \"users\" SET \"FwdOnNoAnswerTimeout\" = 25 WHERE \"UserID\" = ?"), {user});
                concurrent = Take();
                edited = change(d, f, control, &columns);
                if (edited) saved = ok(d);
            });
            baseline = &concurrent;
            if (!edited) {
                std::cout << "[ row FAIL ] " << row << " | not editable in the seeded state" << std::endl;
                ADD_FAILURE() << row << ": not editable";
                Count(row, false);
                continue;
            }
            bool passed = false;
            {
                SCOPED_TRACE(row);
                passed = Judge(row, columns, saved, true);
            }
            if (!passed || lastChanges.empty() || refusedOnce) continue;
            refusedOnce = true;
            const std::vector<StoreChange> expected = lastChanges;
            const std::string refusedRow = row + " / commit refused (UPDATE users), then OK again";
            SCOPED_TRACE(refusedRow);
            bool firstSaved = true, secondSaved = false;
            QString said;
            StoreSnapshot afterFirst;
            std::vector<Logged> loggedFirst;
            QStringList ignored;
            edited = false;
            boxes.clear();
            run([&](QDialog* d) {
                if (!change(d, f, control, &ignored)) return;
                typed.reset();
                edited = true;
                fixture->Refuse(QStringLiteral("UPDATE"), QStringLiteral("users"), true);
                firstSaved = ok(d);
                fixture->Allow();
                said = Boxes();
                afterFirst = Take();
                loggedFirst = LoggedSince(logMark);
                boxes.clear();
                if (!firstSaved) secondSaved = ok(d);
            });
            fixture->Allow();
            JudgeRefused(refusedRow, edited, firstSaved, said, afterFirst, loggedFirst, secondSaved, expected);
        }
    {
        const std::string row = sheet + " / noAnswerTimeout";
        bool saved = false;
        run([&](QDialog* d) {
            if (QWidget* w = d->findChild<QWidget*>(QStringLiteral("noAnswerTimeout"))) {
                Change(w, 1);
                saved = ok(d);
            }
        });
        SCOPED_TRACE(row);
        Judge(row, {QStringLiteral("FwdOnNoAnswerTimeout")}, saved, true);
    }
    CRuleDeskLauncher::SetLibraryFolder(CString());
}

void OneEditOneColumnTest::WalkFileAttributes()
{
    Seed(
        [&] {
            QSqlQuery q(session->Db());
            q.prepare(QStringLiteral("INSERT INTO \"stored_files\" (\"FileID\", \"Name\", \"Description\", \"Scope\", \"Category\", \"Culture\", "
                                     "\"Private\", \"SystemFile\", \"Hidden\", \"FileSize\", \"Content\") VALUES (?, 'music.wav', '', 64, '', NULL, "
                                     "5, 0, 5, 4, ?)"));
            q.addBindValue(QString::fromLatin1(kStoredFileId));
            q.addBindValue(QByteArray("RIFF"));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        },
        kFileAttributesKind);
    if (::testing::Test::HasFatalFailure()) return;
    CAccessCDS* access = consoles[0].node->GetAccessCDS();
    // Opens the file store, selects the file, opens its attributes and runs `edit` there before OK;
    // `between`, where given, runs next and the attributes are opened and edited once more.
    const auto run = [&](const std::function<void(QWidget*)>& edit, const std::function<void()>& between = {}) {
        bool edited = false;
        onDialog = [&](QWidget* window) {
            if (qmfc::FindControl(window, serverids::IDC_UPLOAD_BROWSE)) {
                edit(window);
                edited = true;
                qobject_cast<QAbstractButton*>(qmfc::FindControl(window, IDOK))->click();
                qmfc::ProcessPending();
                return;
            }
            auto* list = qobject_cast<QmfcListView*>(qmfc::FindControl(window, serverids::IDC_FILES_LIST));
            ASSERT_TRUE(list);
            list->selectionModel()->clearSelection();
            for (int r = 0; r < list->model()->rowCount(); ++r)
                if (list->model()->text(r, 0) == QLatin1String("music.wav"))
                    list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            qmfc::ProcessPending();
            qobject_cast<QAbstractButton*>(qmfc::FindControl(window, serverids::IDC_FILES_PROPERTIES))->click();
            qmfc::ProcessPending();
            if (between) {
                between();
                qobject_cast<QAbstractButton*>(qmfc::FindControl(window, serverids::IDC_FILES_PROPERTIES))->click();
                qmfc::ProcessPending();
            }
            qobject_cast<QAbstractButton*>(qmfc::FindControl(window, IDOK))->click();
        };
        CFilesSelectionDlg dialog;
        dialog.SetAccess(access);
        dialog.DoModal();
        onDialog = nullptr;
        return edited;
    };
    const std::string sheet = kFileAttributesKind;
    bool refused = false;
    {
        SCOPED_TRACE(sheet + " / no edit");
        const bool saved = run([](QWidget*) {}) && boxes.empty();
        Judge(sheet + " / (no edit)", {}, saved);
    }
    for (const DialogField& f : kFileAttributes) {
        const std::string row = sheet + " / " + f.member;
        SCOPED_TRACE(row);
        bool changed = false;
        const bool saved = run([&](QWidget* window) {
            QWidget* w = qmfc::FindControl(window, f.controlId);
            if (!w || !w->isEnabled() || ValueCount(w, 0) < 2) return;
            Change(w, 1);
            changed = true;
        }) && boxes.empty();
        if (!changed) continue;
        if (!Judge(row, {QString::fromLatin1(f.member)}, saved, true) || refused || lastChanges.empty()) continue;
        // The first field that stores: its OK refused at the commit, then the same edit again in
        // the same file list.
        refused = true;
        const std::vector<StoreChange> expected = lastChanges;
        const std::string refusedRow = row + " / commit refused (UPDATE stored_files), then OK again";
        SCOPED_TRACE(refusedRow);
        QString said;
        StoreSnapshot afterFirst;
        std::vector<Logged> loggedFirst;
        boxes.clear();
        fixture->Refuse(QStringLiteral("UPDATE"), QStringLiteral("stored_files"), true);
        const auto edit = [&](QWidget* window) {
            if (QWidget* w = qmfc::FindControl(window, f.controlId)) Change(w, 1);
        };
        const bool edited = run(edit, [&] {
            fixture->Allow();
            said = Boxes();
            afterFirst = Take();
            loggedFirst = LoggedSince(logMark);
            boxes.clear();
        });
        fixture->Allow();
        JudgeRefused(refusedRow, edited, said.isEmpty(), said, afterFirst, loggedFirst, boxes.empty(), expected);
    }
}

// ---- Writing dialogs outside the sheets ----------------------------------------------------
// The dialogs and pages that write through buttons and lists rather than a binding table: each of
// their writes is one row, judged as a field's edit (only its columns or rows, other rows keeping
// their keys), then refused at the commit and done again.

// The lines per sheet, modal sheet, dialog and wizard, and the table's total.
void PrintTable(const std::string& what, const std::map<std::string, std::pair<int, int>>& perSheet, int rows, int failed)
{
    for (const auto& [where, counted] : perSheet)
        std::cout << "[ sheet    ] " << where << ": " << counted.first - counted.second << " of " << counted.first << " rows hold" << std::endl;
    std::cout << "[ table    ] " << what << ": " << rows - failed << " of " << rows << " rows write only their field" << std::endl;
}

// Selects the rows of a list whose first column reads `name` (and no other); whether one did.
bool SelectNamed(QmfcListView* list, const QString& name)
{
    if (!list) return false;
    bool found = false;
    list->selectionModel()->clearSelection();
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->model()->text(r, 0) == name) {
            list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            found = true;
        }
    qmfc::ProcessPending();
    return found;
}

const char kRegisteredSystems[] = "registered systems dialog";
const char kNewPhonebookEntry[] = "new phonebook entry dialog";
const char kImportPhonebook[] = "phonebook import wizard";
const char kNumberMappings[] = "number mapping dialogs";
const char kRelationsAndMembers[] = "relations and members pages";
const char kAdminProfileMembers[] = "administration profile members page";
const char kFaxForwarding[] = "fax forwarding sheet";

class OneEditOneColumnDialogTest : public OneEditOneColumnTest {
protected:
    // Seeds the store as `add` leaves it (its rows as written: the dialogs' own rows hold the NULLs
    // they are given there) and connects the consoles anew.
    void SeedDialog(const std::string& what, const std::function<void()>& add)
    {
        add();
        Seed({}, what);
        for (Console& c : consoles) c.Reconnect();
        // A dialog's rows are counted under its name.
        currentModal = false;
    }
    // One write of a dialog: `run` does it from the seeded store (whether it went through without
    // a box); it writes only `columns`, then with the commit of `change` to `table` refused it
    // stores nothing and says so, and done again it stores what it stored.
    void WalkWrite(const std::string& row, const QStringList& columns, const std::function<bool()>& run, const QString& change,
                   const QString& table)
    {
        SCOPED_TRACE(row);
        boxes.clear();
        notes.clear();
        const bool saved = run();
        if (!Judge(row, columns, saved, true) || lastChanges.empty()) return;
        const std::vector<StoreChange> expected = lastChanges;
        boxes.clear();
        // What the refused write said: the console's sentence first, the store's reason after it.
        QString said;
        int runs = 0;
        const std::string refusedRow = row + " / commit refused (" + change.toStdString() + " " + table.toStdString() + "), then again";
        JudgeRefusedRerun(refusedRow, change, table,
                          [&] {
                              const bool done = run();
                              if (runs++ == 0) said = Boxes();
                              return done;
                          },
                          expected);
        const QString first = said.section(u'\n', 0, 0);
        EXPECT_FALSE(first.contains(QLatin1String("constraint"), Qt::CaseInsensitive) || first.contains(QLatin1String("still in use")))
            << refusedRow << ": the box opens with the store's text: " << said.toStdString();
    }
    // An edit on a page of a sheet through its buttons and the dialogs they open, then Apply: judged
    // as a field's edit (`meanwhile`, where given, is another console's change made before the
    // Apply, which the Apply keeps); then the same edit with the commit of `change` to `table`
    // refused, and Apply again on the same sheet.
    // `rowChanges`: how many rows the edit adds or removes (every other row keeps its key).
    void WalkPageEdit(const std::string& row, const QStringList& columns, const std::function<bool()>& open, const std::function<bool()>& edit,
                      const QString& change, const QString& table, int rowChanges, const std::function<void()>& meanwhile = {})
    {
        SCOPED_TRACE(row);
        Console& c = consoles[0];
        ASSERT_TRUE(open());
        boxes.clear();
        notes.clear();
        const bool edited = edit();
        if (meanwhile) {
            meanwhile();
            concurrent = Take();
            baseline = &concurrent;
        }
        const bool saved = edited && c.Apply() && boxes.empty();
        if (saved) {
            firstApply = Take();
            againSaved = c.Apply();
        }
        c.Close();
        if (!Judge(row, columns, saved, true) || lastChanges.empty()) return;
        const std::vector<StoreChange> expected = lastChanges;
        const auto rowsMoved = std::count_if(expected.begin(), expected.end(), [](const StoreChange& ch) { return ch.kind != StoreChange::Cell; });
        if (rowsMoved != rowChanges) {
            std::cout << "[ row FAIL ] " << row << " | " << rowsMoved << " rows added or removed where the edit adds or removes " << rowChanges
                      << ": other rows re-added under new keys" << std::endl;
            ADD_FAILURE() << row << ": " << rowsMoved << " rows added or removed, not " << rowChanges;
            ++failed;
            ++perSheet[row.substr(0, row.find(" / "))].second;
        }
        const std::string refusedRow = row + " / commit refused (" + change.toStdString() + " " + table.toStdString() + "), then Apply again";
        ASSERT_TRUE(open());
        boxes.clear();
        const bool again = edit();
        fixture->Refuse(change, table, true);
        const bool firstSaved = c.Apply();
        fixture->Allow();
        const QString said = Boxes();
        const StoreSnapshot afterFirst = Take();
        const std::vector<Logged> loggedFirst = LoggedSince(logMark);
        boxes.clear();
        const bool secondSaved = c.Apply() && boxes.empty();
        c.Close();
        JudgeRefused(refusedRow, again, firstSaved, said, afterFirst, loggedFirst, secondSaved, expected);
    }
    // The next modal dialog chooses the row of that name in its list and says OK (a picker).
    void PickNext(const QString& name)
    {
        onDialog = [this, name](QWidget* window) {
            ASSERT_TRUE(SelectNamed(window->findChild<QmfcListView*>(), name));
            if (auto* ok = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, IDOK))) ok->click();
            qmfc::ProcessPending();
            onDialog = nullptr;
        };
    }
    // The page of the open sheet that holds the control, shown (-1: none).
    int PageWith(Console& c, int controlId)
    {
        for (int page = 0; page < c.sheet->GetPageCount(); ++page)
            if (c.Control(page, controlId)) {
                c.sheet->SetActivePage(page);
                QApplication::processEvents();
                return page;
            }
        return -1;
    }
    // Selects the row of that name in a list of the open sheet's page and presses the button.
    bool SelectAndPress(Console& c, int page, int listId, const QString& name, int button)
    {
        return SelectNamed(qobject_cast<QmfcListView*>(c.Control(page, listId)), name) && c.Press(page, button);
    }
    void WalkRegisteredSystems();
    void WalkNewPhonebookEntry();
    void WalkImportPhonebook();
    void WalkNumberMappings();
    void WalkRelationsAndMembers();
    void WalkAdminProfileMembers();
    void WalkFaxForwarding();
};

// The reporting clients the registered systems dialog lists: one active, one deactivated, and the
// server's own; the button deactivates (from a chosen day) or reactivates the one chosen.
void OneEditOneColumnDialogTest::WalkRegisteredSystems()
{
    SeedDialog(kRegisteredSystems, [&] {
        for (const char* sql : {"INSERT INTO \"reporting_clients\" (\"ClientID\", \"Name\", \"Status\") VALUES ('{00000000-0000-0000-0000-0000000000A1}', 'Branch Kiel', 0)",
                                "INSERT INTO \"reporting_clients\" (\"ClientID\", \"Name\", \"Status\", \"DeactivationDate\") VALUES "
                                "('{00000000-0000-0000-0000-0000000000A2}', 'Branch Ulm', 1, 1700000000000)",
                                "INSERT INTO \"reporting_clients\" (\"ClientID\", \"Name\", \"Status\", \"IsServer\") VALUES "
                                "('{00000000-0000-0000-0000-0000000000A3}', 'pbx', 0, 1)"}) {
            QSqlQuery q(session->Db());
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << q.lastError().text().toStdString();
        }
    });
    if (::testing::Test::HasFatalFailure()) return;
    CAccessCDS* access = consoles[0].node->GetAccessCDS();
    // Opens the dialog, chooses the client and presses its button; the deactivation asked for is
    // from the day the date control shows. Whether it went through without a box.
    const auto press = [&](const QString& client) {
        boxes.clear();
        bool pressed = false;
        onDialog = [&](QWidget* window) {
            if (qmfc::FindControl(window, serverids::IDC_DEACTIVATE_DATE)) {
                if (auto* day = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, serverids::IDC_DEACTIVATE_FROM_DATE))) day->click();
                qmfc::ProcessPending();
                qobject_cast<QAbstractButton*>(qmfc::FindControl(window, IDOK))->click();
                qmfc::ProcessPending();
                return;
            }
            ASSERT_TRUE(SelectNamed(qobject_cast<QmfcListView*>(qmfc::FindControl(window, serverids::IDC_CLIENTS_LIST)), client));
            auto* button = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, serverids::IDC_CLIENTS_DEACTIVATION));
            if (!button || !button->isEnabled()) return;
            pressed = true;
            button->click();
            qmfc::ProcessPending();
        };
        CViewRegisteredSystemsDlg dialog;
        dialog.m_pAccess = access;
        dialog.DoModal();
        onDialog = nullptr;
        return pressed && boxes.empty();
    };
    const std::string sheet = kRegisteredSystems;
    const QStringList column{QStringLiteral("reporting_clients.DeactivationDate")};
    WalkWrite(sheet + " / Deactivate Branch Kiel", column, [&] { return press(QStringLiteral("Branch Kiel")); }, QStringLiteral("UPDATE"),
              QStringLiteral("reporting_clients"));
    WalkWrite(sheet + " / Reactivate Branch Ulm", column, [&] { return press(QStringLiteral("Branch Ulm")); }, QStringLiteral("UPDATE"),
              QStringLiteral("reporting_clients"));
}

// The phonebook's new entry dialog to its finish: it adds the entry, nothing else.
void OneEditOneColumnDialogTest::WalkNewPhonebookEntry()
{
    SeedDialog(kNewPhonebookEntry, [&] {
        PhonebookRecord r;
        r.Name = const_cast<wchar_t*>(L"Reception");
        r.Number = const_cast<wchar_t*>(L"200");
        EXPECT_EQ(consoles[0].node->GetAccessCDS()->AddPhonebookEntry(&r), S_OK);
    });
    auto* phonebook = ChildOf<CPhonebookFolder>(consoles[0].node.get());
    ASSERT_TRUE(phonebook);
    const auto run = [&] {
        return RunWizardCommand(phonebook, IDS_PHONEBOOK_NEW_ENTRY, [&](QWidget* window) {
            for (auto [name, text] : {std::pair{"name", "Porter"}, std::pair{"number", "201"}, std::pair{"description", "Gate"}})
                if (auto* e = window->findChild<QLineEdit*>(QLatin1String(name))) e->setText(QString::fromLatin1(text));
            qmfc::ProcessPending();
            if (auto* finish = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, ID_WIZFINISH))) finish->click();
            qmfc::ProcessPending();
        });
    };
    WalkWrite(std::string(kNewPhonebookEntry) + " / finish", {QStringLiteral("phonebook_entries")}, run, QStringLiteral("INSERT"),
              QStringLiteral("phonebook_entries"));
}

// The phonebook import wizard over Reception (200) and Porter (201, "Gate") with a file of
// Reception (300) and Kitchen (310), the existing entries kept or deleted first and each way with
// an existing name, to its finish: the phonebook then holds exactly what that import leaves, and
// only deleted entries are gone. Refused at the commit, the import stores and logs nothing and
// says in the console's words that nothing was imported; run again, it imports exactly.
void OneEditOneColumnDialogTest::WalkImportPhonebook()
{
    SeedDialog(kImportPhonebook, [&] {
        for (auto [name, number, description] : {std::tuple{L"Reception", L"200", L""}, std::tuple{L"Porter", L"201", L"Gate"}}) {
            PhonebookRecord r;
            r.Name = const_cast<wchar_t*>(name);
            r.Number = const_cast<wchar_t*>(number);
            if (*description) r.Description = const_cast<wchar_t*>(description);
            EXPECT_EQ(consoles[0].node->GetAccessCDS()->AddPhonebookEntry(&r), S_OK);
        }
    });
    auto* phonebook = ChildOf<CPhonebookFolder>(consoles[0].node.get());
    ASSERT_TRUE(phonebook);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("phonebook.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QString shown = LoadText(IDS_PHONEBOOK_SHOWN).q();
        file.write(QStringLiteral("Reception;300;Front desk;%1\r\nKitchen;310;;%1\r\n").arg(shown).toUtf8());
    }
    const auto entries = [&] {
        QStringList rows;
        QSqlQuery q(session->Db());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT \"Name\", \"Number\", \"Description\" FROM \"phonebook_entries\" ORDER BY \"Name\"")));
        while (q.next()) rows << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString()).trimmed();
        return rows;
    };
    struct Case {
        const char* name;
        bool deleteAll;
        int mode;  // the existing name updated, added anew under a numbered name, skipped
        const char* refused;
        QStringList leaves;
    };
    const Case cases[] = {
        {"existing entries kept, an existing name updated", false, 0, "UPDATE",
         {QStringLiteral("Kitchen 310"), QStringLiteral("Porter 201 Gate"), QStringLiteral("Reception 300 Front desk")}},
        {"existing entries kept, an existing name added anew", false, 1, "INSERT",
         {QStringLiteral("Kitchen 310"), QStringLiteral("Porter 201 Gate"), QStringLiteral("Reception 200"), QStringLiteral("Reception (2) 300 Front desk")}},
        {"existing entries kept, an existing name skipped", false, 2, "INSERT",
         {QStringLiteral("Kitchen 310"), QStringLiteral("Porter 201 Gate"), QStringLiteral("Reception 200")}},
        {"existing entries deleted first", true, 0, "DELETE", {QStringLiteral("Kitchen 310"), QStringLiteral("Reception 300 Front desk")}},
    };
    const QString failed = LoadText(IDS_PHONEBOOK_IMPORT_FAILED).q();
    const QString says = failed + u'\n' + Formatted(IDS_PHONEBOOK_NOTHING_IMPORTED, CString()).trimmed();
    for (const Case& c : cases) {
        // The wizard from its first page to Finish, the affix switched off; what its completion
        // page says of a failed import is what it said.
        const auto run = [&] {
            QString title;
            QStringList lines;
            const bool ran = RunWizardCommand(phonebook, IDS_PHONEBOOK_IMPORT, [&](QWidget* window) {
                FillToFinish(window, [&](QWidget* w) {
                    TypeIfEmpty(w, IDC_IMPORT_PATH, csv);
                    for (auto [id, on] : {std::pair{IDC_IMPORT_DELETE_ALL, c.deleteAll}, std::pair{IDC_IMPORT_USE_AFFIX, false},
                                          std::pair{IDC_IMPORT_MODE_UPDATE + c.mode, true}})
                        if (auto* b = qobject_cast<QAbstractButton*>(ShownControl(w, id)); b && b->isChecked() != on) {
                            b->click();
                            qmfc::ProcessPending();
                        }
                    if (auto* shown = qobject_cast<QLabel*>(ShownControl(w, IDC_IMPORT_COMPLETION_TITLE))) title = shown->text();
                    if (auto* list = qobject_cast<QListWidget*>(ShownControl(w, IDC_IMPORT_STATUS))) {
                        lines.clear();
                        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text().trimmed();
                    }
                });
            });
            if (title.isEmpty()) {
                boxes.push_back({QStringLiteral("the wizard did not reach its completion page"), nullptr});
                return false;
            }
            if (title == failed) {
                boxes.push_back({QStringList{title, lines.join(u'\n')}.join(u'\n'), nullptr});
                return false;
            }
            const QStringList holds = entries();
            const auto removed = std::ranges::count_if(DiffStores(shape, seeded, Take()), [](const StoreChange& ch) { return ch.kind == StoreChange::Removed; });
            if (holds != c.leaves || removed != (c.deleteAll ? 2 : 0)) {
                boxes.push_back({QStringLiteral("the phonebook holds [%1] with %2 entries removed, the import leaves [%3] with %4")
                                     .arg(holds.join(QStringLiteral("; ")))
                                     .arg(removed)
                                     .arg(c.leaves.join(QStringLiteral("; ")))
                                     .arg(c.deleteAll ? 2 : 0),
                                 nullptr});
                return false;
            }
            return ran;
        };
        const std::string row = std::string(kImportPhonebook) + " / " + c.name;
        SCOPED_TRACE(row);
        boxes.clear();
        notes.clear();
        // Rows added and removed; the entry of an existing name updated in place.
        QStringList columns{QStringLiteral("phonebook_entries")};
        if (!c.deleteAll && c.mode == 0) columns << QStringLiteral("phonebook_entries.Number") << QStringLiteral("phonebook_entries.Description");
        if (!Judge(row + " / finish", columns, run(), true) || lastChanges.empty()) continue;
        const std::vector<StoreChange> expected = lastChanges;
        const QString change = QString::fromLatin1(c.refused);
        JudgeRefusedRerun(row + " / finish refused at the commit (" + c.refused + " phonebook_entries), then run again", change,
                          QStringLiteral("phonebook_entries"), run, expected, says);
    }
}

// The number mappings' dialogs over a trunk whose range holds +49 30 555 5100 to 5119, with two
// mappings (110 and 111): a new mapping, a new range of two, and a mapping's public number changed
// in place. The others keep their rows and keys.
void OneEditOneColumnDialogTest::WalkNumberMappings()
{
    SeedDialog(kNumberMappings, [&] {
        CAccessCDS& a = *consoles[0].node->GetAccessCDS();
        TrunkGroupRecord g;
        a.InitTrunkGroupRecord(&g);
        g.Name = L"Mapped lines";
        g.PortBundleType = TRUNK_KIND_ISDN;
        g.LocationID = fixture->Scalar(QStringLiteral("SELECT MIN(\"LocationID\") FROM \"locations\"")).toInt();
        ASSERT_TRUE(a.AddTrunkGroup(&g)) << a.GetLastErrorText().q().toStdString();
        TrunkRecord r;
        r.PortBundleID = g.PortBundleID;
        r.Name = L"Mapped S2M";
        r.Host = L"pbx";
        r.CAPIController = 1;
        ASSERT_TRUE(a.AddPort(&r)) << a.GetLastErrorText().q().toStdString();
        fixture->Scalar(QStringLiteral("INSERT INTO \"port_number_ranges\" (\"PortID\", \"NumberType\", \"CountryCode\", \"AreaCode\", "
                                       "\"HeadNumber\", \"TailNumberStart\", \"TailNumberEnd\") VALUES (?, 0, '49', '30', '5555', '100', '119')"),
                        {r.PortID});
        fixture->Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\", \"LocationID\") SELECT 'Ben Kraus', MIN(\"LocationID\") FROM \"locations\""));
        for (auto [internal, external] : {std::pair{L"110", L"+49305555100"}, std::pair{L"111", L"+49305555111"}}) {
            NumberMappingRecord m;
            m.InternalNumber = internal;
            m.PublicNumber = external;
            ASSERT_TRUE(a.AddNumberMapping(&m)) << a.GetLastErrorText().q().toStdString();
        }
    });
    if (::testing::Test::HasFatalFailure()) return;
    auto* node = ChildOf<CScopePaneNumberMappings>(consoles[0].node.get());
    ASSERT_TRUE(node);
    // Chooses the entry of a list of public numbers that ends with `tail`.
    const auto choose = [](QWidget* window, int id, const QString& tail) {
        auto* combo = qobject_cast<QComboBox*>(PageControl(window, id));
        ASSERT_TRUE(combo) << id;
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).remove(u' ').endsWith(tail)) {
                combo->setCurrentIndex(i);
                emit combo->activated(i);
            }
        qmfc::ProcessPending();
    };
    const auto finish = [](QWidget* window) {
        for (int step = 0; step < 3 && !PageControl(window, ID_WIZFINISH); ++step) Press(window, ID_WIZNEXT);
        // The user the numbers go to, where the wizard asks for one.
        if (auto* users = qobject_cast<QmfcListView*>(PageControl(window, IDC_NM_USER_LIST)); users && users->model()->rowCount() > 0) {
            users->selectionModel()->select(users->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            qmfc::ProcessPending();
        }
        Press(window, ID_WIZFINISH);
    };
    const std::string sheet = kNumberMappings;
    const QStringList rowsOfNumbers{QStringLiteral("internal_numbers"), QStringLiteral("public_numbers")};
    WalkWrite(sheet + " / New Number Mapping", rowsOfNumbers,
              [&] {
                  return RunWizardCommand(node, IDS_NM_NEW_MAPPING, [&](QWidget* window) {
                      Type(window, IDC_NM_NUMBER, QStringLiteral("112"));
                      Press(window, ID_WIZNEXT);

                      choose(window, IDC_NM_PUBLIC_COMBO, QStringLiteral("5112"));
                      finish(window);
                  });
              },
              QStringLiteral("INSERT"), QStringLiteral("public_numbers"));
    WalkWrite(sheet + " / New Range", rowsOfNumbers,
              [&] {
                  return RunWizardCommand(node, IDS_NM_NEW_RANGE, [&](QWidget* window) {
                      Type(window, IDC_NM_NUMBER, QStringLiteral("113"));
                      Type(window, IDC_NM_LAST_NUMBER, QStringLiteral("114"));
                      Press(window, ID_WIZNEXT);
                      choose(window, IDC_NM_RANGE_PUBLIC_COMBO, QStringLiteral("5113"));
                      finish(window);
                  });
              },
              QStringLiteral("INSERT"), QStringLiteral("internal_numbers"));
    // The mapping of 110, listed anew for each run.
    const auto mappingOf110 = [&]() -> LPARAM {
        UINT_PTR cursor = 0;
        FolderResultRecord* row = nullptr;
        LPARAM found = 0;
        while (node->GetNextResultItem(&cursor, &row, nullptr))
            if (auto* m = static_cast<NumberMappingRow*>(row); m->record.InternalNumber == CString(L"110")) found = reinterpret_cast<LPARAM>(row);
        return found;
    };
    WalkWrite(sheet + " / Change Number Mapping (110 to +49 30 555 5110)", {QStringLiteral("public_numbers.Number")},
              [&] {
                  const LPARAM item = mappingOf110();
                  EXPECT_TRUE(item) << "no mapping of 110 listed";
                  return RunWizardCommand(node, IDS_NM_CHANGE_MAPPING, [&](QWidget* window) {
                      Press(window, ID_WIZNEXT);
                      choose(window, IDC_NM_PUBLIC_COMBO, QStringLiteral("5110"));
                      finish(window);
                  }, item);
              },
              QStringLiteral("UPDATE"), QStringLiteral("public_numbers"));
    // Another console moves the mapping to another public number while this one's dialog is open:
    // the change is refused naming the public number, and the other console's number stays.
    {
        const std::string row = sheet + " / Change Number Mapping after another console changed it";
        const LPARAM item = mappingOf110();
        boxes.clear();
        const bool saved = RunWizardCommand(node, IDS_NM_CHANGE_MAPPING, [&](QWidget* window) {
            fixture->Scalar(QStringLiteral("UPDATE \"public_numbers\" SET \"Number\" = '+49305555118' WHERE \"Number\" = '+49305555100'"));
            concurrent = Take();
            Press(window, ID_WIZNEXT);
            choose(window, IDC_NM_PUBLIC_COMBO, QStringLiteral("5110"));
            finish(window);
        }, item);
        baseline = &concurrent;
        const QString said = Boxes();
        SCOPED_TRACE(row);
        Judge(row, {}, !saved && said.contains(QLatin1String("Public number")) && said.contains(QLatin1String("110")));
        EXPECT_TRUE(said.contains(QLatin1String("changed"))) << row << ": " << said.toStdString();
        std::cout << "[ said     ] " << row << ": " << said.simplified().toStdString() << std::endl;
    }
}

// A group's members and relations pages and a user's relations page: the parties added by their
// picker dialog and removed. The group "Sales team" has Anna and Ben as members and relations with
// Anna both ways; Anna has a relation to Carl and Dora one to her.
void OneEditOneColumnDialogTest::WalkRelationsAndMembers()
{
    std::map<QString, int> user;
    int group = 0;
    SeedDialog(kRelationsAndMembers, [&] {
        CAccessCDS& a = *consoles[0].node->GetAccessCDS();
        group = AddGroupNamed(a, L"Sales team");
        ASSERT_GT(group, 0);
        // Anna last: the user sheet's item is the newest user.
        for (const char* name : {"Ben Kraus", "Carl Weber", "Dora Lang", "Anna Berger"}) {
            fixture->Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\", \"LocationID\") SELECT ?, MIN(\"LocationID\") FROM \"locations\""),
                            {QString::fromLatin1(name)});
            user[QString::fromLatin1(name).section(u' ', 0, 0)] =
                fixture->Scalar(QStringLiteral("SELECT MAX(\"UserID\") FROM \"users\"")).toInt();
        }
        for (const char* name : {"Anna", "Ben"})
            fixture->Scalar(QStringLiteral("INSERT INTO \"group_members\" (\"GroupID\", \"UserID\") VALUES (?, ?)"), {group, user[QLatin1String(name)]});
        const auto relate = [&](bool fromGroup, int from, bool toGroup, int to, int type) {
            fixture->Scalar(QStringLiteral("INSERT INTO \"signal_relations\" (\"%1\", \"%2\", \"%3\", \"%4\", \"Type\") VALUES (?, ?, ?, ?, ?)")
                                .arg(fromGroup ? QLatin1String("GroupId") : QLatin1String("UserId"),
                                     fromGroup ? QLatin1String("LocalGroupId") : QLatin1String("LocalUserId"),
                                     toGroup ? QLatin1String("SignalToGroupId") : QLatin1String("SignalToUserId"),
                                     toGroup ? QLatin1String("LocalSignalToGroupId") : QLatin1String("LocalSignalToUserId")),
                            {from, from, to, to, type});
        };
        relate(true, group, false, user["Anna"], 1);
        relate(false, user["Anna"], true, group, 2);
        relate(false, user["Anna"], false, user["Carl"], 1);
        relate(false, user["Dora"], false, user["Anna"], 2);
    });
    if (::testing::Test::HasFatalFailure()) return;
    Console& c = consoles[0];
    const auto openGroup = [&] { return c.Open(GroupNamed(*c.node, L"Sales team")); };
    const SheetKind& users = *SheetNamed("user");
    const auto openUser = [&] {
        CFolder* node = users.node(*c.node);
        return c.Open(node, users.resultItem(node, *fixture));
    };
    // Adds the party through the page's picker dialog.
    const auto add = [&](int button, const QString& name) {
        const int page = PageWith(c, button);
        PickNext(name);
        const bool pressed = page >= 0 && c.Press(page, button);
        onDialog = nullptr;
        return pressed;
    };
    const auto remove = [&](int listId, int button, const QString& name) {
        const int page = PageWith(c, listId);
        return page >= 0 && SelectAndPress(c, page, listId, name, button);
    };
    // Another console relates Ben to the group (or to Anna) meanwhile: the Apply keeps it.
    const auto benRelates = [&](bool toGroup) {
        return [&, toGroup] {
            fixture->Scalar(QStringLiteral("INSERT INTO \"signal_relations\" (\"UserId\", \"LocalUserId\", \"%1\", \"%2\", \"Type\") VALUES (?, ?, ?, ?, 1)")
                                .arg(toGroup ? QLatin1String("SignalToGroupId") : QLatin1String("SignalToUserId"),
                                     toGroup ? QLatin1String("LocalSignalToGroupId") : QLatin1String("LocalSignalToUserId")),
                            {user["Ben"], user["Ben"], toGroup ? group : user["Anna"], toGroup ? group : user["Anna"]});
        };
    };
    const QStringList relations{QStringLiteral("signal_relations")};
    const QStringList members{QStringLiteral("group_members")};
    const std::string groupSheet = std::string(kRelationsAndMembers) + " / group Sales team";
    WalkPageEdit(groupSheet + " / Members / add Carl Weber", members, openGroup, [&] { return add(IDC_GROUP_MEMBER_ADD, QStringLiteral("Carl Weber")); },
                 QStringLiteral("INSERT"), QStringLiteral("group_members"), 1);
    WalkPageEdit(groupSheet + " / Members / remove Ben Kraus", members, openGroup,
                 [&] { return remove(IDC_GROUP_MEMBERS, IDC_GROUP_MEMBER_REMOVE, QStringLiteral("Ben Kraus")); }, QStringLiteral("DELETE"),
                 QStringLiteral("group_members"), 1);
    WalkPageEdit(groupSheet + " / Relations / add Dora Lang", relations, openGroup, [&] { return add(IDC_RELATION_ADD, QStringLiteral("Dora Lang")); },
                 QStringLiteral("INSERT"), QStringLiteral("signal_relations"), 2, benRelates(true));
    WalkPageEdit(groupSheet + " / Relations / remove Anna Berger", relations, openGroup,
                 [&] { return remove(IDC_RELATION_PARTIES, IDC_RELATION_REMOVE, QStringLiteral("Anna Berger")); }, QStringLiteral("DELETE"),
                 QStringLiteral("signal_relations"), 2, benRelates(true));
    const std::string userSheet = std::string(kRelationsAndMembers) + " / user Anna Berger";
    WalkPageEdit(userSheet + " / Relations / add Ben Kraus", relations, openUser, [&] { return add(IDC_RELATION_ADD, QStringLiteral("Ben Kraus")); },
                 QStringLiteral("INSERT"), QStringLiteral("signal_relations"), 2);
    WalkPageEdit(userSheet + " / Relations / remove Carl Weber", relations, openUser,
                 [&] { return remove(IDC_RELATION_PARTIES, IDC_RELATION_REMOVE, QStringLiteral("Carl Weber")); }, QStringLiteral("DELETE"),
                 QStringLiteral("signal_relations"), 1, benRelates(false));
}

// The members page of the administration profile "Helpdesk" (Anna Berger and the store account
// helper; Guests is the default profile, Ben Kraus's): users added by the picker dialog, an account
// by the account picker, and members removed (a user goes back to the default profile).
void OneEditOneColumnDialogTest::WalkAdminProfileMembers()
{
    std::map<QString, int> user;
    int helpdesk = 0, guests = 0;
    SeedDialog(kAdminProfileMembers, [&] {
        helpdesk = fixture->AddProfile(QStringLiteral("Helpdesk"), {0});
        guests = fixture->AddProfile(QStringLiteral("Guests"), {0});
        fixture->SetGlobalItem(QStringLiteral("Server"), QStringLiteral("Defaults"), QStringLiteral("AdminProfileID"), QString::number(guests));
        for (auto [name, profile] : {std::pair{"Anna Berger", helpdesk}, std::pair{"Ben Kraus", guests}}) {
            fixture->Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\", \"LocationID\", \"AdminProfileID\") SELECT ?, MIN(\"LocationID\"), ? "
                                           "FROM \"locations\""),
                            {QString::fromLatin1(name), profile});
            user[QString::fromLatin1(name)] = fixture->Scalar(QStringLiteral("SELECT MAX(\"UserID\") FROM \"users\"")).toInt();
        }
        fixture->AddStoreAccount(QStringLiteral("helper"), QStringLiteral("pw-helper-7"), helpdesk);
    });
    if (::testing::Test::HasFatalFailure()) return;
    Console& c = consoles[0];
    const auto open = [&] {
        auto* profiles = ChildOf<CScopePaneAdminProfiles>(c.node.get());
        if (!profiles) return false;
        profiles->CreateChildren();
        const CFolderChildList list = profiles->GetChildList();
        for (int i = 0; i < list.GetCount(); ++i)
            if (auto* node = dynamic_cast<CScopePaneAdminProfile*>(list.GetAt(i)); node && node->Record().Name == CString(L"Helpdesk"))
                return c.Open(node);
        return false;
    };
    const auto remove = [&](const QString& name) {
        const int page = PageWith(c, IDC_ADMIN_MEMBER_LIST);
        return page >= 0 && SelectAndPress(c, page, IDC_ADMIN_MEMBER_LIST, name, IDC_MEMBER_REMOVE);
    };
    const std::string sheet = std::string(kAdminProfileMembers) + " / Helpdesk / Members";
    const QStringList profileOfUser{QStringLiteral("users.AdminProfileID")};
    WalkPageEdit(sheet + " / add users: Ben Kraus", profileOfUser, open,
                 [&] {
                     const int page = PageWith(c, IDC_MEMBER_ADD_USERS);
                     PickNext(QStringLiteral("Ben Kraus"));
                     const bool pressed = page >= 0 && c.Press(page, IDC_MEMBER_ADD_USERS);
                     onDialog = nullptr;
                     return pressed;
                 },
                 QStringLiteral("UPDATE"), QStringLiteral("users"), 0);
    WalkPageEdit(sheet + " / remove Anna Berger", profileOfUser, open, [&] { return remove(QStringLiteral("Anna Berger")); }, QStringLiteral("UPDATE"),
                 QStringLiteral("users"), 0);
    WalkPageEdit(sheet + " / remove quadrel:helper", {QStringLiteral("admin_users")}, open, [&] { return remove(QStringLiteral("quadrel:helper")); },
                 QStringLiteral("DELETE"), QStringLiteral("admin_users"), 1);
    WalkPageEdit(sheet + " / add accounts: daemon", {QStringLiteral("admin_users")}, open,
                 [&] {
                     const int page = PageWith(c, IDC_MEMBER_ADD_ACCOUNTS);
                     onDialog = [](QWidget* window) {
                         if (auto* filter = window->findChild<QLineEdit*>(QStringLiteral("accountFilter"))) filter->setText(QStringLiteral("daemon"));
                         if (auto* picker = qobject_cast<QDialog*>(window)) picker->accept();
                     };
                     const bool pressed = page >= 0 && c.Press(page, IDC_MEMBER_ADD_ACCOUNTS);
                     onDialog = nullptr;
                     return pressed;
                 },
                 QStringLiteral("INSERT"), QStringLiteral("admin_users"), 1);
    // Another console moves Anna to the default profile's neighbour while the sheet is open; this
    // one removes her: she stays where the other console put her, and nothing else is written.
    {
        const std::string row = sheet + " / remove Anna Berger after another console moved her";
        SCOPED_TRACE(row);
        ASSERT_TRUE(open());
        boxes.clear();
        const bool removed = remove(QStringLiteral("Anna Berger"));
        const int all = fixture->Scalar(QStringLiteral("SELECT MIN(\"AdminProfileID\") FROM \"admin_profiles\"")).toInt();
        fixture->Scalar(QStringLiteral("UPDATE \"users\" SET \"AdminProfileID\" = ? WHERE \"UserID\" = ?"), {all, user["Anna Berger"]});
        concurrent = Take();
        baseline = &concurrent;
        const bool saved = removed && c.Apply();
        c.Close();
        Judge(row, {}, saved);
    }
}

// A user's fax forwarding sheet (the forwardings node's row of Anna Berger, with the fax numbers
// 500 and 501, forwarded to her fax client and to a@example.com): a forwarding added and one removed
// in its Forwardings dialog, a fax number added through its wizard (150: within the server's
// internal number range) and one removed.
void OneEditOneColumnDialogTest::WalkFaxForwarding()
{
    SeedDialog(kFaxForwarding, [&] {
        SetUpFax(*fixture);
        fixture->Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\", \"LocationID\") SELECT 'Anna Berger', MIN(\"LocationID\") FROM \"locations\""));
        const int anna = fixture->Scalar(QStringLiteral("SELECT MAX(\"UserID\") FROM \"users\"")).toInt();
        for (const char* number : {"500", "501"})
            fixture->Scalar(QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\", \"IsFaxNumber\", \"UserID\") VALUES (?, 1, ?)"),
                            {QString::fromLatin1(number), anna});
        fixture->Scalar(QStringLiteral("INSERT INTO \"fax_forwardings\" (\"UserID\", \"Position\", \"Type\", \"Data\", \"Address\") VALUES "
                                       "(?, 0, 0, NULL, NULL), (?, 1, 1, 'PDF', 'a@example.com')"),
                        {anna, anna});
    });
    if (::testing::Test::HasFatalFailure()) return;
    Console& c = consoles[0];
    const auto open = [&] {
        CFolder* node = ChildOf<CScopePaneFaxForwardings>(ChildOf<CScopePaneFax>(c.node.get()));
        return c.Open(node, FirstItemWithSheet(node));
    };
    // The Forwardings dialog with `act` done in it, then OK.
    const auto forwardings = [&](const std::function<void(QWidget*)>& act) {
        bool ran = false;
        onDialog = [&](QWidget* window) {
            ran = true;
            act(window);
            qmfc::ProcessPending();
            if (auto* ok = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, IDOK))) ok->click();
            qmfc::ProcessPending();
        };
        const bool pressed = c.Press(0, userids::IDC_FAXNUMBERS_FORWARDINGS);
        onDialog = nullptr;
        return pressed && ran;
    };
    const auto press = [](QWidget* window, int id) {
        if (auto* button = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, id)); button && button->isEnabled()) button->click();
        qmfc::ProcessPending();
    };
    const std::string sheet = std::string(kFaxForwarding) + " / Anna Berger";
    const QStringList forwardingRows{QStringLiteral("fax_forwardings")};
    WalkPageEdit(sheet + " / Forwardings / add b@example.com", forwardingRows, open,
                 [&] {
                     return forwardings([&](QWidget* window) {
                         if (auto* address = qobject_cast<QLineEdit*>(qmfc::FindControl(window, userids::IDC_FAXFWD_ADDRESS)))
                             address->setText(QStringLiteral("b@example.com"));
                         qmfc::ProcessPending();
                         press(window, userids::IDC_FAXFWD_ADD_MAIL);
                     });
                 },
                 QStringLiteral("INSERT"), QStringLiteral("fax_forwardings"), 1,
                 // Another console's change of another field of the user meanwhile is kept.
                 [&] { fixture->Scalar(QStringLiteral("UPDATE \"users\" SET \"Comment\" = 'Desk 4' WHERE \"Name\" = 'Anna Berger'")); });
    // Another console changes the same forwardings meanwhile: the Apply is refused naming them.
    {
        const std::string row = sheet + " / Forwardings / add c@example.com after another console changed them";
        SCOPED_TRACE(row);
        ASSERT_TRUE(open());
        boxes.clear();
        const bool edited = forwardings([&](QWidget* window) {
            if (auto* address = qobject_cast<QLineEdit*>(qmfc::FindControl(window, userids::IDC_FAXFWD_ADDRESS)))
                address->setText(QStringLiteral("c@example.com"));
            qmfc::ProcessPending();
            press(window, userids::IDC_FAXFWD_ADD_MAIL);
        });
        fixture->Scalar(QStringLiteral("UPDATE \"fax_forwardings\" SET \"Address\" = 'd@example.com' WHERE \"Address\" = 'a@example.com'"));
        concurrent = Take();
        baseline = &concurrent;
        const bool saved = edited && consoles[0].Apply();
        const QString said = Boxes();
        c.Close();
        std::cout << "[ said     ] " << row << ": " << said.simplified().toStdString() << std::endl;
        Judge(row, {}, edited && !saved && said.contains(QLatin1String("\"Forwardings\" of user Anna Berger was changed")));
    }
    WalkPageEdit(sheet + " / Forwardings / remove a@example.com", forwardingRows, open,
                 [&] {
                     return forwardings([&](QWidget* window) {
                         SelectNamed(qobject_cast<QmfcListView*>(qmfc::FindControl(window, userids::IDC_FAXFWD_MAILS)), QStringLiteral("a@example.com"));
                         press(window, userids::IDC_FAXFWD_REMOVE_MAIL);
                     });
                 },
                 QStringLiteral("DELETE"), QStringLiteral("fax_forwardings"), 1);
    const QStringList numberRows{QStringLiteral("internal_numbers")};
    WalkPageEdit(sheet + " / remove fax number 501", numberRows, open,
                 [&] { return SelectAndPress(c, 0, userids::IDC_NUMBERS_INTERNAL, QStringLiteral("501"), userids::IDC_NUMBERS_REMOVE); },
                 QStringLiteral("DELETE"), QStringLiteral("internal_numbers"), 1);
    WalkPageEdit(sheet + " / add fax number 150", numberRows, open,
                 [&] {
                     bool ran = false;
                     onWizard = [&](QWidget* window) {
                         ran = true;
                         Type(window, IDC_NM_NUMBER, QStringLiteral("150"));
                         Press(window, ID_WIZNEXT);
                         Press(window, ID_WIZFINISH);
                     };
                     const bool pressed = c.Press(0, userids::IDC_NUMBERS_ADD);
                     onWizard = nullptr;
                     return pressed && ran;
                 },
                 QStringLiteral("INSERT"), QStringLiteral("internal_numbers"), 1);
}

// The labels of the fields the pages show in words (a check box, a choice): no number stands beside them.
const QSet<QString>& WordedLabels()
{
    static const QSet<QString> labels = [] {
        QSet<QString> out;
        for (const auto& [table, column] : CPageFields::ShownFields())
            if (const CPageFields::Field f = CPageFields::Of(table, column); !f.label.isEmpty())
                switch (f.shown) {
                case CPageFields::Shown::Check:
                case CPageFields::Shown::InverseCheck:
                case CPageFields::Shown::Choice:
                case CPageFields::Shown::CallingType:
                case CPageFields::Shown::RelationType:
                case CPageFields::Shown::TrunkGroupType:
                    out.insert(f.label);
                    break;
                default:  // a time in the page's unit is a number
                    break;
                }
        // And the flags the log reads as boxes itself (a 1 of each reads "yes").
        const CChangeLogWords words;
        for (const ZConfigStore::CMZTableDef* def : ZConfigStore::CMZTableCatalog::Definitions()) {
            const QString item = ZConfigStore::CMZChangeLog::AreaName(*def) + QStringLiteral(": x");
            for (const ZConfigStore::CMZFieldDef& f : def->fields) {
                const QString line = words.Lines(QLatin1String(f.name) + QStringLiteral(": 1"), item, nullptr);
                if (line.endsWith(QLatin1String(": yes")) && !line.contains(u'\n'))
                    out.insert(line.chopped(5));
            }
        }
        // A label a page gives a number too (a box and the field beside it) says nothing either way.
        for (const auto& [table, column] : CPageFields::ShownFields())
            if (const CPageFields::Field f = CPageFields::Of(table, column); f.shown == CPageFields::Shown::AsStored)
                out.remove(f.label);
        return out;
    }();
    return labels;
}

// Every entry the walk's writes left, as the change log node lists them: each kind in the
// console's words, with no store name, code or row's own key; and each field's edit through its
// page under the page's label, its values as the control showed them before and after.
void ExpectLogInConsoleWords(CPBXServer* server, ZConfigStore::CMSession& session, const std::vector<ShownEdit>& edits = {})
{
    const std::vector<NodeEntry> entries = NodeEntries(server, session);
    EXPECT_FALSE(entries.empty());
    // A field by its column's name ("FwdOnBusy: 1"), a row's own key ("ID: 7"), a number where the
    // page shows words ("Calling type: 1" is caught by the items' own tests).
    static const QRegularExpression storeLine(QStringLiteral("(^|\n)(ID|[A-Za-z]*[a-z][A-Z][A-Za-z]*): "));
    // A moment as the store keeps it ("2026-12-17T20:27:37+00:00"), where the lists show a local date and time.
    // A value that is one word of the store's ("CallRoutingScripts"), where a list names it in words.
    static const QRegularExpression storeValue(QStringLiteral("(^|\\n)[^:\\n]+: [A-Z][a-z]+[A-Z][A-Za-z]*(\\n|$)"));
    static const QRegularExpression isoTime(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d"));
    for (const NodeEntry& e : entries)
        for (const QString& text : {e.item, e.before, e.after}) {
            if (const QStringList found = StoreWordsIn(text); !found.isEmpty())
                ADD_FAILURE() << "the store's words " << found.join(QStringLiteral(", ")).toStdString() << " in the entry "
                              << e.item.toStdString() << ": " << text.toStdString();
            EXPECT_FALSE(storeLine.match(text).hasMatch()) << e.item.toStdString() << ": " << text.toStdString();
            EXPECT_FALSE(isoTime.match(text).hasMatch()) << e.item.toStdString() << ": " << text.toStdString();
            EXPECT_FALSE(storeValue.match(text).hasMatch()) << e.item.toStdString() << ": " << text.toStdString();
            // A field a page shows as a check box or a choice reads in its words, never as a code.
            for (const QString& line : text.split(u'\n')) {
                const qsizetype colon = line.indexOf(QLatin1String(": "));
                bool number = false;
                if (colon > 0 && (line.mid(colon + 2).toInt(&number), number)) {
                    EXPECT_FALSE(WordedLabels().contains(line.left(colon))) << e.item.toStdString() << ": " << line.toStdString();
                }
            }
        }
    // Each field edited through its page: a line of its entries under the page's label (or the
    // label with the page's title, where two pages of one record label fields alike), its value
    // after the edit as the control showed it, and in an entry of a change its value before too.
    for (const ShownEdit& edit : edits) {
        const auto ours = [&](const QString& label) {
            return label.compare(edit.label, Qt::CaseInsensitive) == 0 ||
                   label.compare(edit.label + QStringLiteral(" (%1)").arg(edit.title), Qt::CaseInsensitive) == 0;
        };
        QStringList wrong, labels;
        bool found = false;
        for (const NodeEntry& e : entries) {
            if (e.id <= edit.from || e.id > edit.to) continue;
            QMap<QString, QString> was;
            QString label, value;
            for (const QString& line : e.before.split(u'\n'))
                if (SplitLine(line, &label, &value)) was.insert(label, value);
            // No label that is on no page: every line of the entry, on either side.
            if (!edit.pageTexts.isEmpty())
                for (const QString& side : {e.before, e.after})
                    for (const QString& line : side.split(u'\n'))
                        if (SplitLine(line, &label, &value) && !OnPage(label, edit.pageTexts))
                            wrong << QStringLiteral("\"%1\" is labelled by a text no page of the sheet shows").arg(line);
            for (const QString& line : e.after.split(u'\n')) {
                if (!SplitLine(line, &label, &value)) continue;
                labels << label;
                if (!ours(label)) continue;
                found = true;
                // A key's field in an entry titled by the key, as its page names it.
                if (!edit.key.isEmpty() && !e.item.endsWith(QStringLiteral(", ") + edit.key))
                    wrong << QStringLiteral("the entry \"%1\" is not titled by the key \"%2\"").arg(e.item, edit.key);
                if (edit.after && value != *edit.after)
                    wrong << QStringLiteral("\"%1\" reads \"%2\" after, the page showed \"%3\"").arg(line, value, *edit.after);
                if (e.before.isEmpty()) continue;
                if (!was.contains(label))
                    wrong << QStringLiteral("\"%1\" has no value before, the page showed \"%2\"").arg(label, edit.before.value_or(QString()));
                else if (edit.before && was.value(label) != *edit.before)
                    wrong << QStringLiteral("\"%1\" reads \"%2\" before, the page showed \"%3\"").arg(label, was.value(label), *edit.before);
            }
        }
        wrong.removeDuplicates();
        if (!found)
            wrong << QStringLiteral("no line under the page's label \"%1\" (lines: %2)").arg(edit.label, labels.join(QStringLiteral(", ")));
        auto known = ReadsUnlikeItsPage().find(edit.kind + "/" + edit.member);
        if (known == ReadsUnlikeItsPage().end()) known = ReadsUnlikeItsPage().find(edit.member);
        if (known != ReadsUnlikeItsPage().end()) {
            std::cout << (wrong.isEmpty() ? "[ log note ] " : "[ log --   ] ") << edit.row << " | "
                      << (wrong.isEmpty() ? std::string("reads as its page now: leaves the table of fields read unlike their pages")
                                          : std::string(known->second) + " | " + wrong.join(QStringLiteral("; ")).toStdString())
                      << std::endl;
            continue;
        }
        EXPECT_TRUE(wrong.isEmpty()) << edit.row << ": " << wrong.join(QStringLiteral("; ")).toStdString();
        if (!wrong.isEmpty()) std::cout << "[ log FAIL ] " << edit.row << " | " << wrong.join(QStringLiteral("; ")).toStdString() << std::endl;
        else std::cout << "[ log ok   ] " << edit.row << " | " << edit.label.toStdString() << std::endl;
    }
}

TEST_P(OneEditOneColumnDialogTest, EachWriteStoresOnlyItsRows)
{
    const std::string& what = std::get<1>(GetParam());
    if (what == kRegisteredSystems) WalkRegisteredSystems();
    if (what == kNewPhonebookEntry) WalkNewPhonebookEntry();
    if (what == kImportPhonebook) WalkImportPhonebook();
    if (what == kNumberMappings) WalkNumberMappings();
    if (what == kRelationsAndMembers) WalkRelationsAndMembers();
    if (what == kAdminProfileMembers) WalkAdminProfileMembers();
    if (what == kFaxForwarding) WalkFaxForwarding();
    ExpectLogInConsoleWords(consoles[0].node.get(), *session);
    PrintTable(what, perSheet, rows, failed);
    EXPECT_GT(rows, 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, OneEditOneColumnDialogTest,
                         ::testing::Combine(::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                                            ::testing::Values(std::string(kRegisteredSystems), std::string(kNewPhonebookEntry), std::string(kImportPhonebook),
                                                              std::string(kNumberMappings), std::string(kRelationsAndMembers),
                                                              std::string(kAdminProfileMembers), std::string(kFaxForwarding))),
                         [](const auto& info) { return TestName(info.param); });

// ---- end of the writing dialogs -------------------------------------------------------------

TEST_P(OneEditOneColumnTest, AnEditWritesOnlyItsField)
{
    const std::string& what = std::get<1>(GetParam());
    if (what == kFileAttributesKind) {
        WalkFileAttributes();
    } else {
        const SheetKind* kind = SheetNamed(what);
        ASSERT_TRUE(kind);
        WalkSheet(*kind);
    }
    ExpectLogInConsoleWords(consoles[0].node.get(), *session, shownEdits);
    PrintTable(what, perSheet, rows, failed);
    EXPECT_GT(rows, 0);
}

INSTANTIATE_TEST_SUITE_P(Sheets, OneEditOneColumnTest,
                         ::testing::Combine(::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL), ::testing::ValuesIn(KindNames())),
                         [](const auto& info) { return TestName(info.param); });

} // namespace
