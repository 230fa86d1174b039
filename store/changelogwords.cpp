#include "store/changelogwords.h"
#include "store/pagefields.h"

#include "clientcfg/clientconfigitems.h"
#include "clientcfg/linekeysetting.h"
#include "clientcfg/pages/logindevices.h"
#include "console/controls/accountnames.h"
#include "console/util/siphelpers.h"
#include "console/util/stringhelpers.h"
#include "platform/mfc/cstring.h"
#include "platform/win/timeformat.h"
#include "store/accesscds.h"
#include "store/faxrecords.h"
#include "store/filecategories.h"
#include "store/storeids.h"
#include "store/trunkrecords.h"
#include "platform/storeclient/cmchangelogitemnames.h"
#include "platform/storeclient/cmchangelogtext.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmztablecatalog.h"

#include <QDateTime>
#include <QFont>
#include <QFontDatabase>

#include <algorithm>
#include <functional>
#include <optional>
#include <cstring>
#include <unordered_set>
#include <limits>
#include <utility>


using namespace ZConfigStore;

namespace {

// The console's word for a row of each table, by its entry class.
constexpr UINT IDS_CHANGELOG_AREA_FIRST = 49800;
constexpr const char* kAreas[] = {
    "CMUserEntry", "CMUserConfigEntry", "CMGroupEntry", "CMMembershipEntry", "CMSignalRelationEntry",
    "CMInternalNumberEntry", "CMPublicNumberEntry", "CMSubstitutedNumberEntry", "CMUserIntrusionNumberEntry",
    "CMUserNTAccountEntry", "CMCurrentUserDeviceEntry", "CMFaxForwardingEntry", "CMMailboxEntry",
    "CMPortBundleEntry", "CMPortEntry", "CMPortNumberRangeEntry", "CMPortBundleLineOutNumReplEntry",
    "CMRoutedNumberEntry", "CMTimeSliceEntry", "CMPublishedItemEntry", "CMProviderProfileEntry",
    "CMNumberProfileEntry", "CMLocationEntry", "CMPublicAccessPrefixEntry", "CMAccessProfileEntry",
    "CMAccessProfileItemEntry", "CMFeatureProfileEntry", "CMFeatureEntry", "CMAdminProfileEntry",
    "CMAdminProfileRoleEntry", "CMAdminUserEntry", "CMGlobalConfigEntry", "CMConnectedSiteEntry",
    "CMFirmwareEntry", "CMPhoneControllerEntry", "CMPhoneControllerAddressRangeEntry", "CMServerRequestEntry",
    "CMActiveCallEntry", "CMEditablePhonebookEntry", "CMUserPhonebookEntry", "CMFileListEntry",
    "CMFaxServerConfigEntry", "CMFaxChannelEntry", "CMFaxJobEntry", "CMFaxPrinterEntry",
    "CMFaxClientLocalConfigEntry", "CMFaxServiceStateEntry",
};
// Words of tables described after the block above was full.
constexpr std::pair<const char*, UINT> kMoreAreas[] = {{"CMExternalPartyEntry", 50200}};

// The string of an entry class's word; 0: none.
UINT AreaWordId(const char* typeName)
{
    for (size_t i = 0; i < std::size(kAreas); ++i)
        if (std::strcmp(typeName, kAreas[i]) == 0)
            return IDS_CHANGELOG_AREA_FIRST + static_cast<UINT>(i);
    for (const auto& [name, id] : kMoreAreas)
        if (std::strcmp(typeName, name) == 0)
            return id;
    return 0;
}

// The log's own labels, for fields where no page shows them (where one does, the field has its
// page's label, see CPageFields): what the console calls each where its name's words would not do.
constexpr std::pair<const char*, UINT> kFields[] = {
    {"UserId", 49850}, {"GroupId", 49851}, {"SiteId", 49852}, {"SignalToUserId", 49853},
    {"SignalToGroupId", 49854}, {"SignalToSiteId", 49855}, {"LocalUserId", 49856}, {"LocalGroupId", 49857},
    {"LocalSignalToUserId", 49858}, {"LocalSignalToGroupId", 49859}, {"PortBundleID", 49860},
    {"RoutedNumbersEntryID", 49861}, {"SourceNumberRestriction", 49866},
    {"NoFurtherRetries", 49867}, {"GrantAccess", 49868},
};
// Labels told after the block above was full, and labels the console's lists and pages show already.
constexpr std::pair<const char*, UINT> kMoreFields[] = {
    {"ADOwnerSID", 50451}, {"StaticPresharedKey", 50455}, {"NumFailedPINAuth", 50456},
    {"DelRedialListOnExit", 50457}, {"DelPhoneCallListOnExit", 50458}, {"DelPhoneCBListOnExit", 50459},
    {"FwdSecCall", 50460}, {"MaxVoiceMailRecLen", 50470}, {"StartMinOfDay", 50800},
    {"EndMinOfDay", 50801},
    {"InBoundCalledNumberConversion", 50483},
    {"InBoundCallingNumberConversion", 50484}, {"OutBoundCalledNumberConversion", 50485},
    {"OutBoundCallingNumberConversion", 50486},
    {"MaxUsers", 50499}, {"SystemTimeZoneID", 820}, {"InternalNumberIDForUndeliverableCalls", 901},
    {"PortBundleType", 832},
    {"ProviderSettingsName", 954}, {"EMailAddress", 1284},
    {"SIPAuthMode", 719},
    {"WindowsIdentitiy", 978}, {"RemoteKelvaneStandByServer", 881},
    // What the server, fax, trunk and user pages call the rest, a page's own words where it has them.
    {"DefaultVoiceMailFile", 50804},
    {"LCROwnProviderRateId", 50806}, {"HoldMusicFile", 50809}, {"CDRFileFolder", 9054},
    {"MaxCDRFileSize", 50812}, {"HiddenCDRNumberDigits", 50813},
    {"DefaultSkinFileName", 50815}, {"ChargingUnitValue", 50817}, {"VoiceMailRecCodec", 50818},
    {"LoginDeviceType", 50819}, {"RecCodec", 50821}, {"RecAll", 50826}, {"SmtpPort", 50829},
    {"FirmwareUpdateEnabled", 50833}, {"EnablePhoneCallList", 50838},
    {"VoicemailGreetingFile", 50840},
    {"CodecG711", 50841}, {"CodecG729", 50842}, {"CodecT38", 50843},
    {"ExchangeMailboxID", 50847}, {"IsFaxNumber", 50851}, {"HeadNumber", 945},
    {"TailNumberStart", 50852}, {"TailNumberEnd", 50853}, {"ProviderID", 954},
    {"CustomProviderSettingsEnabled", 50854}, {"Inbound_Called_NumberFormat", 50483},
    {"Inbound_Calling_NumberFormat", 50484}, {"Outbound_Called_NumberFormat", 50485},
    {"Outbound_Calling_NumberFormat", 50486}, {"UseRegistration", 50495}, {"ReRegistrationTimeout", 50496},
    {"Stun", 50489}, {"DtmfMode", 50494}, {"PhoneID", 9616}, {"FirmwareVersion", 9618}, {"BeginAddress", 9594},
    {"EndAddress", 9595}, {"PhoneMgr", 9596}, {"FallbackPhoneMgr", 9622}, {"PhoneControllerID", 49834},
    {"LastConfirmation", 1390}, {"ConnectedQuadrelID", 50856},
    {"FeatureID", 49827}, {"LastModificationUTC", 987}, {"SystemFile", 985}, {"CoverPageFile", 50859},
    {"CoverGraphicHeader", 50860}, {"CoverGraphicFooter", 50861},
    {"CoverFontFace", 50862}, {"CoverFontSize", 50863}, {"CoverFontWeight", 50864}, {"CoverFontItalic", 50865},
    {"CoverFontUnderline", 50866}, {"CoverMarginLeft", 50867}, {"CoverMarginTop", 50868},
    {"CoverMarginRight", 50869}, {"CoverMarginBottom", 50870}, {"JournalScheduleData", 50874},
    {"JournalPrinterName", 50875}, {"JournalPrinterGateway", 50876}, {"FaxHeaderFontFace", 50880},
    {"FaxHeaderFontSize", 50881},
    {"FaxHeaderFontWeight", 50882}, {"FaxHeaderFontItalic", 50883}, {"FaxHeaderFontUnderline", 50884},
    {"TxConfAllToPrinterName", 50894}, {"TxConfAllToPrinterGateway", 50895},
    {"ActivityLogSize", 50899}, {"ActivityLogDBString", 50900}, {"ReservationMode", 50903}, {"StatusString", 50906},
    {"RefreshTime", 50907}, {"Email", 1243},
    {"RedialAttempts", 50913},
    {"RedialInterval", 50914},
    {"SucceedConfirmationPrinterGateway", 50923},
    {"FailedNotificationPrinterGateway", 50930},
    {"TextFontFace", 50931}, {"TextFontSize", 50932}, {"TextFontWeight", 50933}, {"TextFontItalic", 50934},
    {"TextFontUnderline", 50935}, {"OwnerID", 50947},
    {"TargetID", 1399}, {"SID", 50948}, {"ItemID", 1271}, {"Role", 50963},
};

// The rights an administration profile gives, by number, with the text that names each; a right
// without one is shown by its number.
constexpr UINT IDS_ADMIN_RIGHT_FIRST = 48700;   // + the right's number
constexpr int kNamedRights[] = {0,  1,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                17, 18, 19, 20, 26, 32, 33, 36, 38, 39, 41, 49, 54, 55, 56};
constexpr const char* kRightField = "Role";
// Fields that hold an account's SID, shown by the account's name.
constexpr const char* kAccountFields[] = {"NTAccount", "SID", "ADOwnerSID"};
// Items the store writes of what is no table's row, by the console's word.
constexpr std::pair<const char*, UINT> kOtherAreas[] = {{"Store Account", 50962}};
// Items the store writes of a table without a record class of its own: its lines as the fields
// the pages and lists show.
constexpr std::pair<const char*, const char*> kOtherTables[] = {{"Reporting client", "reporting_clients"}};
// A signal relation's parties: the fields that name one by its number and site, and the fields
// that name it where it is one of this server's.
const char* const kRelationTable = "signal_relations";
constexpr std::pair<const char*, int> kRelationPartyFields[] = {
    {"UserId", 1}, {"GroupId", 1}, {"SiteId", 1}, {"SignalToUserId", 2}, {"SignalToGroupId", 2}, {"SignalToSiteId", 2}};
// Of those, the party's number as a user's (0) or a group's (1); the others give its site.
constexpr std::pair<const char*, int> kRelationPartyKinds[] = {
    {"UserId", 0}, {"GroupId", 1}, {"SignalToUserId", 0}, {"SignalToGroupId", 1}};
// A field that names a party of this server (its partyKind).
constexpr int kLocalParty = 2;
// The line that names a party of this server, by party and kind: its label names such a party of another site too.
constexpr const char* kRelationLocalLabels[3][2] = {
    {nullptr, nullptr}, {"LocalUserId", "LocalGroupId"}, {"LocalSignalToUserId", "LocalSignalToGroupId"}};
constexpr std::pair<const char*, int> kRelationLocalFields[] = {
    {"LocalUserId", 1}, {"LocalGroupId", 1}, {"LocalSignalToUserId", 2}, {"LocalSignalToGroupId", 2}};
// A trunk's controller's line, as stored.
const QString kControllerLine = QStringLiteral("CAPIController: ");
// A time slice's item ends with its day's number.
const QString kTimeSlicePrefix = QStringLiteral("Time Slice: ");

// Minutes of the day the pages show as a clock time.
constexpr const char* kClockFields[] = {"StartMinOfDay", "EndMinOfDay"};
// A time slice's day, 0 Sunday to 6 Saturday, by the name the routing record's pages give it.
constexpr const char* kDayField = "DayOfWeek";
constexpr UINT IDS_SUNDAY = 943;
constexpr UINT IDS_MONDAY = 937;

// The server's settings kept as items under a path: the word for such an item, and each by the
// label of the page that shows it (a default by the row it names).
constexpr UINT IDS_CHANGELOG_SERVER_SETTING = 50950;
const QString kSettingPrefix = QStringLiteral("Setting: ");
struct SettingLabel {
    const char* path;
    UINT label;
    const char* target;  // the table whose key the setting holds, or null
};
constexpr SettingLabel kSettings[] = {
    {"Server/Config/PublicServerIPAddress", 50951, nullptr},
    {"Server/Config/MaximumNumbersOfConferenceRooms", 50952, nullptr},
    {"Server/MEM/WaitForHashOnConnect", 50953, nullptr},
    {"Setup/Update/FaxConfig", 50954, nullptr},
    {"Server/Defaults/LocationID", 50955, "locations"},
    {"Server/Defaults/CallAccessProfileID", 50956, "access_profiles"},
    {"Server/Defaults/FeatureProfileID", 50957, "feature_profiles"},
    {"Server/Defaults/AdminProfileID", 50958, "admin_profiles"},
    {"Reporting/Report/Day", 50959, nullptr},
    {"Reporting/Reseller/EMail", 50960, nullptr},
    {"Reporting/Reseller/ID", 50961, nullptr},
};

// Values no page's binding table shows, as the console's lists, pages and dialogs show them: a code
// by its words, a time or a length in the page's unit; null where the console names no such value.
// A word said as a value: without its closing full stop.
QString Said(QString word)
{
    if (word.endsWith(u'.'))
        word.chop(1);
    return word;
}
QString Text(UINT id)
{
    // A status text said as a value.
    return Said(LoadText(id).q());
}
QString SyncWords(int value)
{
    // The presence dialog's choices, the first for type 1; it selects nothing for none: a blank field.
    const QStringList words = CPageFields::Choices("ports", "SyncDataType");
    return value == 0 ? QStringLiteral("") : value >= 1 && value <= words.size() ? Said(words[value - 1]) : QString();
}
QString TransportLines(int value)
{
    // The presence dialog's boxes, one for each bit, each on its line as the dialog shows it.
    QStringList lines;
    for (const int bit : CPageFields::Values("ports", "TransportDataType")) {
        const QString label = CPageFields::ValueText("ports", "TransportDataType", bit);
        if (label.isEmpty())
            return QString();
        lines << label + ((value & bit) ? QStringLiteral(": yes") : QStringLiteral(": no"));
    }
    return lines.join(u'\n');
}
QString PhoneControllerState(int value)
{
    // As the phone controller's page says whether a search runs.
    return value == 0 ? Text(IDS_PHONECTRL_IDLE) : value == 1 ? Text(IDS_PHONECTRL_RUNNING) : QString();
}
QString FaxChannelState(int value)
{
    CString text;
    return value >= 0 ? GetFaxChannelStateText(&text, value)->q() : QString();
}
QString PartyKind(int value)
{
    // A party of another site is one of its users or groups.
    return value == 0 || value == 1 ? LoadText(AreaWordId(value == 0 ? "CMUserEntry" : "CMGroupEntry")).q() : QString();
}
QString FileScope(int value)
{
    const UINT text = CFileCategories::ScopeTextId(value);
    return text ? LoadText(text).q() : QString();
}
QString Seconds(int milliseconds)
{
    // The fax client's pages show its times in seconds, its margins in centimetres.
    return QString::number(milliseconds / 1000.0);
}
QString Centimetres(int hundredths)
{
    return QString::number(hundredths / 100.0);
}
QString FaxSender(int number)
{
    // The sender page's first choice is the user's own number; another is the number itself.
    return number == 0 ? CPageFields::Choices("fax_client_settings", "InternalNumber").value(0) : number > 0 ? QString::number(number) : QString();
}
QString FaxPriority(int value)
{
    // The send options' two buttons, normal (1) and high (2).
    return CPageFields::ValueText("fax_client_settings", "Priority", value);
}
QString FaxPriorityLabel()
{
    return CPageFields::ValuesLabel("fax_client_settings", "Priority");
}
QString FontPoints(int tenths)
{
    // The text page shows the font's size in points.
    return tenths > 0 ? QString::number(tenths / 10.0) : QString();
}
QString FontWeight(int weight)
{
    // As the font dialog names the style of that weight.
    if (weight <= 0 || weight > 1000)
        return QString();
    QFont font;
    font.setWeight(static_cast<QFont::Weight>(weight));
    return QFontDatabase::styleString(font);
}
QString PublishedKind(int value)
{
    // A trunk publishes groups only (kind 1).
    return value == 1 ? LoadText(AreaWordId("CMGroupEntry")).q() : QString();
}
QString FileSize(int bytes)
{
    // As the file store lists a file's size.
    CString text;
    return bytes >= 0 ? FormatSizeKB(&text, static_cast<unsigned long long>(bytes))->q() : QString();
}
QString ReservationChoice(int value)
{
    // The channel's numbers page: one of two buttons, one for the reserved numbers (any value but 0).
    return CPageFields::ValueText("fax_channels", "ReservationMode", value != 0 ? 1 : 0);
}
QString ReservationLabel()
{
    return CPageFields::ValuesLabel("fax_channels", "ReservationMode");
}
QString FaxForwardingType(int value)
{
    // The fax forwardings dialog: the fax client's box, the e-mail addresses' list, the printers' list.
    return CPageFields::ValueText("fax_forwardings", "Type", value);
}
QString FaxAttachment(int value)
{
    // The reporting page's choice, whose first item is format 1.
    const CPageFields::Field page = CPageFields::Of("fax_server_config", "TxConfAllToEmailAttachmentFormat");
    return value >= 1 ? CPageFields::FormChoice(page.form, page.control, value - 1) : QString();
}
QString NumberRangeKind(int value)
{
    // A trunk's range of telephone numbers or of SIP addresses, by the page that lists it.
    return CPageFields::ValueText("port_number_ranges", "NumberType", value);
}
QString SipAuthentication(int value)
{
    // A user's or a trunk's mode as their SIP pages list it: none, authentication, the server's setting.
    return value >= 0 ? CPageFields::Choices("users", "SIPAuthMode").value(value) : QString();
}
QString UserSipAuthentication(int value)
{
    // The user's page selects no mode for a code it has no words for: a blank field.
    const QString words = SipAuthentication(value);
    return words.isNull() ? QStringLiteral("") : words;
}
QString RoutingType(int granted)
{
    // The type page's two buttons: route (access granted) or block.
    return CPageFields::ValueText("routed_numbers", "GrantAccess", granted ? 1 : 0);
}
QString RoutingTypeLabel()
{
    return CPageFields::ValuesLabel("routed_numbers", "GrantAccess");
}
QString ServerSipAuthentication(int value)
{
    // The server's page shows any mode but none as authentication.
    return CPageFields::Choices("users", "SIPAuthMode").value(value == 0 ? 0 : 1);
}
QString TrunkGroupType(int value)
{
    return GetTrunkGroupTypeName(value).q();
}
QString LoginDeviceKinds(int mask)
{
    // The kinds ticked on the server's or the user's page, as the pages list them; none ticked a
    // blank field; a bit no kind stands for is not read.
    QStringList kinds;
    int known = 0;
    for (int i = 0; i < LoginDevices::kKinds; ++i) {
        known |= LoginDevices::kBits[i];
        if (mask & LoginDevices::kBits[i])
            kinds << LoadText(LoginDevices::kKindTextFirst + static_cast<UINT>(i)).q();
    }
    return mask < 0 || (mask & ~known) ? QString() : kinds.isEmpty() ? QStringLiteral("") : kinds.join(QStringLiteral(", "));
}
QString UserLoginDevices(int mask)
{
    // The user's page: its box for the server's setting and its list of kinds, each on its line
    // (the server's kinds are the user's while the box is ticked).
    int kindBits = 0;
    for (const BYTE bit : LoginDevices::kBits)
        kindBits |= bit;
    const QString kinds = LoginDeviceKinds(mask & ~LoginDevices::kUseServer);
    const QString box = CPageFields::ValueText("users", "LoginDeviceType", LoginDevices::kUseServer);
    const QString list = CPageFields::ValueText("users", "LoginDeviceType", kindBits);
    if (mask < 0 || kinds.isNull() || box.isEmpty() || list.isEmpty())
        return QString();
    return box + ((mask & LoginDevices::kUseServer) ? QStringLiteral(": yes\n") : QStringLiteral(": no\n")) + list +
           (kinds.isEmpty() ? QStringLiteral(":") : QStringLiteral(": ") + kinds);
}
QString SiteConnection(int value)
{
    // A connected site's link is a trunk's site connection, by the words of the trunk's presence dialog.
    return CPageFields::Choices("ports", "SiteConnectionType").value(value);
}
QString SiteConnectionLabel()
{
    return CPageFields::Of("ports", "SiteConnectionType").label;
}
struct CodeField {
    const char* table;
    const char* column;
    // Null: the value is the index of the choice of the control that shows the field, of a page
    // that fills it itself, without a binding table.
    QString (*words)(int value);
    bool lines = false;  // the words are the field's lines whole
    QString (*label)() = nullptr;  // the label the page gives the choice, where the log's own would not do
};
constexpr CodeField kCodeFields[] = {
    {"ports", "SyncDataType", &SyncWords},
    {"ports", "TransportDataType", &TransportLines, true},
    {"phone_controllers", "State", &PhoneControllerState},
    {"fax_channels", "Status", &FaxChannelState},
    {"external_parties", "Kind", &PartyKind},
    {"stored_files", "Scope", &FileScope},
    {"stored_files", "FileSize", &FileSize},
    {"published_items", "ItemType", &PublishedKind},
    {"port_number_ranges", "NumberType", &NumberRangeKind},
    {"users", "SIPAuthMode", &UserSipAuthentication},
    {"ports", "SIPAuthMode", &SipAuthentication},
    {"global_config", "SIPAuthMode", &ServerSipAuthentication},
    {"routed_numbers", "GrantAccess", &RoutingType, false, &RoutingTypeLabel},
    {"fax_channels", "ReservationMode", &ReservationChoice, false, &ReservationLabel},
    {"fax_forwardings", "Type", &FaxForwardingType},
    {"fax_server_config", "TxConfAllToEmailAttachmentFormat", &FaxAttachment},
    // The fax client's reporting page: a choice's index is the stored value, read from the control
    // that shows it.
    {"fax_client_settings", "SucceedConfirmationToEmailMode", nullptr},
    {"fax_client_settings", "SucceedConfirmationToEmailAttachmentFormat", nullptr},
    {"fax_client_settings", "SucceedConfirmationToPrinterMode", nullptr},
    {"fax_client_settings", "FailedNotificationToEmailMode", nullptr},
    {"fax_client_settings", "FailedNotificationToEmailAttachmentFormat", nullptr},
    {"fax_client_settings", "FailedNotificationToPrinterMode", nullptr},
    {"fax_client_settings", "RefreshTime", &Seconds},
    {"fax_client_settings", "InternalNumber", &FaxSender},
    {"fax_client_settings", "Priority", &FaxPriority, false, &FaxPriorityLabel},
    {"fax_client_settings", "TextFontSize", &FontPoints},
    {"fax_client_settings", "TextFontWeight", &FontWeight},
    {"fax_client_settings", "TextMarginLeft", &Centimetres},
    {"fax_client_settings", "TextMarginTop", &Centimetres},
    {"fax_client_settings", "TextMarginRight", &Centimetres},
    {"fax_client_settings", "TextMarginBottom", &Centimetres},
    // A provider profile's type as the trunk lists name a trunk group's.
    {"provider_profiles", "PortBundleType", &TrunkGroupType},
    {"users", "LoginDeviceType", &UserLoginDevices, true},
    {"global_config", "LoginDeviceType", &LoginDeviceKinds},
    {"connected_sites", "LinkType", &SiteConnection, false, &SiteConnectionLabel},
};
// What a page shows where the store holds none of a field: the value its record reads then, or
// the words its list shows for none.
QString SipPortWhenNone()
{
    return QString::number(TrunkGroupRecord::kSipPortDefault);
}
QString ControllerWhenNone()
{
    // The controller page shows its first controller.
    return QString::number(TrunkRecord::kControllerMin);
}
QString NoProfile()
{
    // The pages' first item.
    return CPageFields::Choices("users", "FeatureProfileID").value(0);
}
QString NoPrefix()
{
    return LoadText(IDS_NO_PREFIX).q();
}
QString ZeroWhenNone()
{
    // A number the store holds none of reads as 0.
    return QStringLiteral("0");
}
QString FaxHeaderWhenNone()
{
    return FaxServerSettingsRecord::DefaultFaxHeader().q();
}
QString QueueScanWhenNone()
{
    return QString::number(FaxServerSettingsRecord().QueueScanInterval);
}
QString AttachmentWhenNone()
{
    return FaxAttachment(FaxServerSettingsRecord().TxConfAllToEmailAttachmentFormat);
}
QString Unticked()
{
    // A condition kept in the column of its value: none is its box unticked.
    return QStringLiteral("no");
}
struct NoneShown {
    const char* table;
    const char* column;
    QString (*shown)();
    const char* also = nullptr;  // a value that stands for none too (a key's 0, a prefix's "*")
};
constexpr NoneShown kNoneShown[] = {
    {"port_bundles", "SIPProxyPort", &SipPortWhenNone},
    {"port_bundles", "SIPRegistrarPort", &SipPortWhenNone},
    {"ports", "CAPIController", &ControllerWhenNone},
    {"users", "ProfileID", &NoProfile, "0"},
    {"users", "FeatureProfileID", &NoProfile, "0"},
    {"users", "AdminProfileID", &NoProfile, "0"},
    {"users", "MaxPhoneCallListLen", &ZeroWhenNone},
    // A record without a prefix, or with "*", has none.
    {"routed_numbers", "Prefix", &NoPrefix, "*"},
    {"fax_server_config", "FaxHeader", &FaxHeaderWhenNone},
    {"fax_server_config", "QueueScanInterval", &QueueScanWhenNone},
    {"fax_server_config", "TxConfAllToEmailAttachmentFormat", &AttachmentWhenNone},
    {"routed_numbers", "SourceNumberRestriction", &Unticked},
    {"routed_numbers", "UserRestriction", &Unticked, "0"},
    {"routed_numbers", "GroupRestriction", &Unticked, "0"},
    {"routed_numbers", "LocationRestriction", &Unticked, "0"},
};

// Flags kept as numbers that the pages show as check boxes (or that read as one, a call list kept
// while its length is not 0); a field kept as a flag reads so too.
constexpr std::pair<const char*, const char*> kCheckFields[] = {
    {"users", "EnablePhoneCallList"}, {"users", "DelRedialListOnExit"}, {"users", "DelPhoneCallListOnExit"},
    {"users", "DelPhoneCBListOnExit"}, {"users", "FwdSecCall"},
};
// Fields the log names apart from another of their record that has the same label: a trunk
// group's provider profile (its id) beside the provider as the lists show it (its settings' name).
constexpr std::pair<const char*, UINT> kLabelsApart[] = {{"port_bundles.ProviderID", 49820}};
// Keys of other rows whose field's name does not say whose: the row named, under that row's word.
constexpr std::pair<const char*, const char*> kKeysOf[] = {{"published_items.ItemID", "groups"}};
// Items the store writes under a word of their own for a table's rows (the file store's "File: a.wav"):
// their lines read as that table's.
constexpr std::pair<const char*, const char*> kAreaAliases[] = {{"File", "stored_files"}};
// Rows whose item names only their own text, kept under another row's key: the table and the
// key's field. Their item names the owner first, as its sheet lists them.
constexpr std::pair<const char*, const char*> kOwnedRows[] = {{"public_access_prefixes", "LocationID"}};
// Server settings kept as a number that the page shows as a check box.
constexpr const char* kCheckSettings[] = {"Server/MEM/WaitForHashOnConnect"};

// "Sunday" of 0; empty for what is no day.
QString DayName(QStringView value)
{
    bool number = false;
    const int day = value.toInt(&number);
    if (!number || day < 0 || day > 6)
        return QString();
    return LoadText(day == 0 ? IDS_SUNDAY : IDS_MONDAY + static_cast<UINT>(day) - 1).q();
}

// A moment as stored (ISO text) as the console's lists show a date and time, in local time;
// null for what is no moment, empty for a placeholder that stands for none.
QString LocalTime(QStringView value)
{
    const QDateTime at = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (!at.isValid())
        return QString();
    const QDateTime local = at.toLocalTime();
    // A moment of the store's first days stands for none (a phone controller with no search
    // scheduled keeps one): an empty field.
    if (local.date().year() <= 1970)
        return QStringLiteral("");
    return LocaleDateTimeText(local.date(), local.time());
}

// "08:00" of 480; empty for what is no minute of a day.
QString ClockTime(QStringView value)
{
    bool number = false;
    const int minutes = value.toInt(&number);
    if (!number || minutes < 0 || minutes > 24 * 60)
        return QString();
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

// The line of a box that switches on the number kept in the field it stands before: ticked while
// the field holds a number, unticked for none (nothing, a negative number or the largest one).
QString SwitchLine(const QString& label, QStringView value)
{
    bool number = false;
    const qint64 n = value.trimmed().toLongLong(&number);
    const bool on = number && n >= 0 && n != std::numeric_limits<int>::max();
    return label + (on ? QStringLiteral(": yes\n") : QStringLiteral(": no\n"));
}

// Each line of `lines` as `map` gives it: null keeps the line, an empty text leaves it out, any
// other text (one line or several) stands in its place.
QString MapLines(const QString& lines, const std::function<std::optional<QString>(QStringView name, QStringView value)>& map)
{
    QStringList out;
    bool changed = false;
    for (const QStringView line : QStringView(lines).split(u'\n')) {
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        const std::optional<QString> shown = colon > 0 ? map(line.left(colon), line.mid(colon + 2)) : std::nullopt;
        changed = changed || shown.has_value();
        if (!shown)
            out << line.toString();
        else if (!shown->isEmpty())
            out << *shown;
    }
    return changed ? out.join(u'\n') : lines;
}

QString LabelledLine(const QString& label, QStringView value)
{
    return value.isEmpty() ? label + u':' : label + QStringLiteral(": ") + value.toString();
}

// The call detail records page shows three stored fields each as several controls: the file's
// path as its folder and its name, the size limit (bytes, none 0) as its box and its number of
// KB, the digits it hides (none 0, all of an external number 128, else a count) as the group's
// choice with the count beside its button. Each line reads so, as the form names the controls.
QString CdrShown(const QString& lines)
{
    static constexpr char kTable[] = "global_config";
    static constexpr int kAllOfExternal = 128;
    return MapLines(lines, [](QStringView name, QStringView value) -> std::optional<QString> {
        if (name == u"CDRFileFolder") {
            const QString folder = CPageFields::RoleLabel(kTable, "CDRFileFolder", u"folder");
            const QString file = CPageFields::RoleLabel(kTable, "CDRFileFolder", u"file");
            if (folder.isEmpty() || file.isEmpty())
                return std::nullopt;
            // Split as the page splits it: at the last separator of either kind, a root kept.
            const qsizetype at = std::max(value.lastIndexOf(u'\\'), value.lastIndexOf(u'/'));
            const QStringView dir = at < 0 ? value : value.left(at == 0 ? 1 : at);
            const QStringView fileName = at < 0 ? QStringView() : value.mid(at + 1);
            return LabelledLine(folder, dir) + u'\n' + LabelledLine(file, fileName);
        }
        if (name == u"MaxCDRFileSize") {
            const QString box = CPageFields::RoleLabel(kTable, "MaxCDRFileSize", u"switch");
            const QString size = CPageFields::RoleLabel(kTable, "MaxCDRFileSize", u"kilobytes");
            bool number = false;
            const qint64 bytes = value.trimmed().toLongLong(&number);
            if (box.isEmpty() || size.isEmpty() || (!number && !value.trimmed().isEmpty()))
                return std::nullopt;
            if (bytes <= 0)
                return box + QStringLiteral(": no");
            return box + QStringLiteral(": yes\n") + size + QStringLiteral(": ") + QString::number(bytes >> 10);
        }
        if (name == u"HiddenCDRNumberDigits") {
            const CPageFields::Field group = CPageFields::OfRole(kTable, "HiddenCDRNumberDigits", u"hidden");
            const QString count = CPageFields::RoleLabel(kTable, "HiddenCDRNumberDigits", u"count");
            bool number = false;
            const int digits = value.trimmed().toInt(&number);
            const int choice = !number || digits == 0 ? 0 : digits == kAllOfExternal ? 2 : 1;
            const QString label = CPageFields::FormGroupLabel(group.form, group.control);
            const QString word = CPageFields::FormChoice(group.form, group.control, choice);
            if (group.form == 0 || label.isEmpty() || word.isEmpty() || (!number && !value.trimmed().isEmpty()))
                return std::nullopt;
            QString shown = label + QStringLiteral(": ") + word;
            if (choice == 1 && !count.isEmpty())
                shown += u'\n' + count + QStringLiteral(": ") + QString::number(digits);
            return shown;
        }
        return std::nullopt;
    });
}

// The server's automatic recording as its page shows it: its box ("Record automatically"), ticked
// while all calls or some numbers are recorded, and the choice between the two; the numbers on
// their own line while there are some. The store keeps the box in neither field.
QString RecordingShown(const QString& lines)
{
    static constexpr char kTable[] = "global_config";
    std::optional<QString> all, numbers;
    for (const QStringView line : QStringView(lines).split(u'\n')) {
        if (line.startsWith(QLatin1String("RecAll: ")))
            all = line.mid(8).trimmed().toString();
        else if (line.startsWith(QLatin1String("RecAutoNumbers: ")))
            numbers = line.mid(16).trimmed().toString();
    }
    const QString box = CPageFields::RoleLabel(kTable, "RecAll", u"automatic");
    const CPageFields::Field kind = CPageFields::OfRole(kTable, "RecAll", u"kind");
    if ((!all && !numbers) || box.isEmpty() || kind.form == 0)
        return lines;
    const bool everyCall = all && (*all == u"1" || *all == u"yes");
    const bool listed = numbers && !numbers->isEmpty();
    QString shown = box + (everyCall || listed ? QStringLiteral(": yes") : QStringLiteral(": no"));
    if (everyCall || listed)
        shown += u'\n' + CPageFields::FormGroupLabel(kind.form, kind.control) + QStringLiteral(": ") +
                 CPageFields::FormChoice(kind.form, kind.control, everyCall ? 0 : 1);
    bool said = false;
    return MapLines(lines, [&](QStringView name, QStringView) -> std::optional<QString> {
        if (name != u"RecAll" && name != u"RecAutoNumbers")
            return std::nullopt;
        // The box and the choice where the first of the two stood; the numbers while there are some.
        const QString numbersLine = name == u"RecAutoNumbers" && listed ? QStringLiteral("RecAutoNumbers: ") + *numbers : QString();
        const QString head = said ? QString() : shown;
        said = true;
        const QString both = head.isEmpty() ? numbersLine : numbersLine.isEmpty() ? head : head + u'\n' + numbersLine;
        return both.isEmpty() ? QString() : both;
    });
}

// The phone controller as its page shows it: the search started or stopped by the button the
// administrator pressed, named by the page; the rescan interval and the state are the server's,
// which no field of the page shows. A start kept before the first days of 1970 is the stop's.
QString PhoneControllerShown(const QString& lines)
{
    static constexpr char kTable[] = "phone_controllers";
    constexpr qint64 kStoppedBefore = 31 * 24 * 3600;
    return MapLines(lines, [](QStringView name, QStringView value) -> std::optional<QString> {
        if (name == u"RescanInterval" || name == u"State")
            return QString();
        if (name != u"StartTime")
            return std::nullopt;
        if (value.trimmed().isEmpty())
            return QString();
        const CPageFields::Field start = CPageFields::OfRole(kTable, "StartTime", u"start");
        const QString stop = CPageFields::RoleLabel(kTable, "StartTime", u"stop");
        if (start.form == 0 || stop.isEmpty())
            return std::nullopt;
        bool number = false;
        const qint64 at = value.trimmed().toLongLong(&number);
        const QDateTime time = number ? QDateTime() : QDateTime::fromString(value.trimmed().toString(), Qt::ISODate);
        const bool stopped = number ? at < kStoppedBefore : time.isValid() && time.toSecsSinceEpoch() < kStoppedBefore;
        return CPageFields::FormTitle(start.form) + QStringLiteral(": ") + (stopped ? stop : start.label);
    });
}

// The fax journal's schedule as its page shows it: the day and time, the time or the count after
// the button of the schedule they belong to (the form of the stored text tells which); none says
// nothing of its own.
QString JournalScheduleShown(const QString& lines)
{
    static constexpr char kTable[] = "fax_server_config";
    constexpr int kWeekdayBox = 1072;  // the page's list of days
    static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    return MapLines(lines, [](QStringView name, QStringView value) -> std::optional<QString> {
        if (name != u"JournalScheduleData")
            return std::nullopt;
        const QStringList buttons = CPageFields::Choices(kTable, "JournalScheduleType");
        const UINT form = CPageFields::Of(kTable, "JournalScheduleType").form;
        const QStringList parts = value.toString().simplified().split(u' ', Qt::SkipEmptyParts);
        if (parts.isEmpty())
            return QString();
        if (buttons.size() < 3 || form == 0)
            return std::nullopt;
        const auto day = std::find_if(std::begin(kDays), std::end(kDays), [&](const char* d) { return parts[0] == QLatin1String(d); });
        if (parts.size() == 2 && day != std::end(kDays))
            return buttons[1] + QStringLiteral(": ") +
                   CPageFields::FormChoice(form, kWeekdayBox, static_cast<int>(day - std::begin(kDays))) + QStringLiteral(" at ") + parts[1];
        return (parts[0].contains(u':') ? buttons[0] : buttons[2]) + QStringLiteral(": ") + parts.join(u' ');
    });
}

// A rights rule as the Add Rule dialog shows it: the number after the button that allows or
// denies calls to it ("Deny calls to: 0137*"), the filter as typed; a side that holds the filter
// without the button keeps the filter's own label.
QString RuleShown(const QString& lines)
{
    static constexpr char kTable[] = "access_profile_items";
    QString deny;
    for (const QStringView line : QStringView(lines).split(u'\n'))
        if (line.startsWith(QLatin1String("Deny: ")))
            deny = line.mid(6).trimmed().toString();
    const bool denied = deny == u"1" || deny == u"yes";
    const QString button = deny.isEmpty() ? QString()
                           : denied       ? CPageFields::Of(kTable, "Deny").label
                                          : CPageFields::RoleLabel(kTable, "Deny", u"allow");
    return MapLines(lines, [&](QStringView name, QStringView value) -> std::optional<QString> {
        if (name == u"CalledParty") {
            CString shown;
            NumberFilterFromStore(&shown, CString(value.toString()));
            return (button.isEmpty() ? name.toString() : button) + QStringLiteral(": ") + shown.q();
        }
        if (name == u"Deny" && !button.isEmpty() && lines.contains(QLatin1String("CalledParty: ")))
            return QString();
        return std::nullopt;
    });
}

// A time slice's stored lines as the routing record's time page shows the slice: its day's box
// ticked while the slice is kept, unticked on the side of an entry without it (the slice not yet
// added, or removed), and the window's box before the window's ends where both are logged. The
// day is the slice's own line, else the last part of the entry's item.
QString TimeSliceShown(const QString& lines, const QString& item)
{
    const QString dayHead = QLatin1String(kDayField) + QStringLiteral(": ");
    const qsizetype at = lines.startsWith(dayHead) ? 0 : lines.indexOf(u'\n' + dayHead);
    const qsizetype from = at < 0 ? -1 : at + (at > 0 ? 1 : 0) + dayHead.size();
    const qsizetype end = from < 0 ? -1 : lines.indexOf(u'\n', from);
    bool number = false;
    const int day = from >= 0 ? QStringView(lines).mid(from, end < 0 ? -1 : end - from).toInt(&number)
                              : QStringView(item).mid(item.lastIndexOf(QLatin1String(", ")) + 2).toInt(&number);
    const QString dayLabel = number && day >= 0 && day < 7 && item.lastIndexOf(QLatin1String(", ")) > 0
                                 ? CPageFields::ValueText("time_slices", kDayField, day)
                                 : QString();
    if (lines.isEmpty())
        return dayLabel.isEmpty() ? lines : dayLabel + QStringLiteral(": no");
    QString out = lines;
    if (!dayLabel.isEmpty() && from >= 0)
        out.replace(at + (at > 0 ? 1 : 0), (end < 0 ? lines.size() : end) - at - (at > 0 ? 1 : 0), dayLabel + QStringLiteral(": yes"));
    // The window: off where it is the whole day.
    const auto minute = [&](const char* field, int* value) {
        const QString head = QLatin1String(field) + QStringLiteral(": ");
        const qsizetype h = out.startsWith(head) ? 0 : out.indexOf(u'\n' + head);
        if (h < 0)
            return qsizetype(-1);
        const qsizetype v = h + (h > 0 ? 1 : 0) + head.size();
        const qsizetype e = out.indexOf(u'\n', v);
        bool ok = false;
        *value = QStringView(out).mid(v, e < 0 ? -1 : e - v).toInt(&ok);
        return ok ? h + (h > 0 ? 1 : 0) : qsizetype(-1);
    };
    int start = 0, stop = 0;
    const qsizetype startAt = minute(kClockFields[0], &start);
    if (startAt >= 0 && minute(kClockFields[1], &stop) >= 0) {
        const bool whole = start == 0 && (stop == 0 || stop == 24 * 60);
        out.insert(startAt, CPageFields::RoleLabel("time_slices", kClockFields[0], u"window") +
                                (whole ? QStringLiteral(": no\n") : QStringLiteral(": yes\n")));
    }
    return out;
}

// The key a setting's one line holds ("LocationID: 5"); 0 for none.
qint64 SettingKey(const QString& lines, const QString& head)
{
    if (!lines.startsWith(head))
        return 0;
    const qsizetype end = lines.indexOf(u'\n');
    bool number = false;
    const qint64 key = QStringView(lines).mid(head.size(), end < 0 ? -1 : end - head.size()).trimmed().toLongLong(&number);
    return number ? key : 0;
}

// A row's own key, where it names nothing else.
constexpr UINT IDS_CHANGELOG_OWN_KEY = 50450;

// The user's client configuration: its items' lines read as the pages show the items (see
// CPageFields::OfClientItem), a key's fields under the key, as the key's page names it.
const QString& ClientConfigItemStart()
{
    static const QString start = [] {
        const CMZTableDef* def = CMZTableCatalog::Definition(QStringLiteral("user_client_config"));
        return def ? CMZChangeLog::AreaName(*def) + QStringLiteral(": ") : QString();
    }();
    return start;
}

bool IsClientConfigItem(const QString& item)
{
    return !ClientConfigItemStart().isEmpty() && item.startsWith(ClientConfigItemStart());
}

// The key (a line, name or URL key) all the lines are fields of; none where they are not all one
// key's.
std::optional<ClientConfigItemKey> OneKeyOf(const QString& lines, std::optional<ClientConfigItemKey> one = std::nullopt)
{
    for (const QString& line : lines.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        ClientConfigItemKey key;
        QString field;
        if (colon <= 0 || !CClientConfigItems::ItemOfLabel(line.left(colon), &key, &field) || field.isEmpty() ||
            (one && (one->tag != key.tag || one->index != key.index)))
            return std::nullopt;
        one = key;
    }
    return one;
}

// A key as its page names it: the page's title and the key's entry in its list ("Name Keys, Key 2"),
// in the words of the entries the page lists by the keys' count.
QString KeyTitle(const ClientConfigItemKey& key)
{
    const CPageFields::Field count = CPageFields::OfClientItem(key.tag, u"Count");
    CString text;
    text.FormatMessage(CString(count.choices.value(0)).GetString(), key.index + 1);
    text.Remove(L'&');
    return CPageFields::FormTitle(count.form) + QStringLiteral(", ") + text.q();
}

// A line key's filter as its page lists it (`words`): every call, the own extensions, group calls,
// else the number.
QString LineKeyFilter(const QString& stored, const QStringList& words)
{
    const QString filters[] = {QString(), QString::fromWCharArray(CLineKeySetting::kFilterOwnExtensions),
                               QString::fromWCharArray(CLineKeySetting::kFilterGroupCalls)};
    for (int i = 0; i < static_cast<int>(std::size(filters)) && i < words.size(); ++i)
        if (stored.compare(filters[i], Qt::CaseInsensitive) == 0)
            return words[i];
    return stored;
}

// The client configuration's lines as the pages show their items; a key's field without the key
// where the entry's title names it.
QString ClientConfigLines(const QString& lines, bool titledByKey)
{
    constexpr int kRecordingFolder = 60;
    // The client's copy of the recording switch, which the recording page writes beside what it
    // stores: said by the switch's own line, or by the lines the page's edit wrote; alone, as the switch.
    constexpr int kRecordingCopy = 57, kRecordingAllowed = 56;
    const QStringList all = lines.split(u'\n');
    QStringList out;
    for (const QString& line : all) {
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        ClientConfigItemKey key;
        QString field;
        if (colon <= 0 || !CClientConfigItems::ItemOfLabel(line.left(colon), &key, &field)) {
            out << line;
            continue;
        }
        const QString value = line.mid(colon + 2);
        if (key.tag == kRecordingCopy && all.size() > 1)
            continue;
        const int tag = key.tag == kRecordingCopy ? kRecordingAllowed : key.tag;
        const CPageFields::Field page =
            CPageFields::OfClientItem(tag, key.index == ClientConfigItemKey::kCount ? QStringView(u"Count") : QStringView(field));
        if (key.tag == kRecordingFolder && !page.label.isEmpty()) {
            // The folder's switch, and the folder where it is one of the user's own.
            out << page.label + QStringLiteral(": ") + page.choices.value(value.isEmpty() ? 0 : 1);
            // The folder under the button that names it ("Keep recordings in this folder …").
            if (!value.isEmpty())
                out << (page.choices.size() > 1 ? page.choices[1] + QStringLiteral(": ") + value : line);
            continue;
        }
        QString label = !page.label.isEmpty() ? page.label : field.isEmpty() ? line.left(colon) : CChangeLogWords::SplitName(field);
        if (!field.isEmpty() && !titledByKey)
            label = line.left(colon - field.size() - 2) + QStringLiteral(", ") + label;
        QString shown = page.shown == CPageFields::Shown::AsStored ? QString() : CPageFields::Value(page, value);
        if (field == QLatin1String("CallFilter"))
            shown = LineKeyFilter(value, page.choices);
        out << label + QStringLiteral(": ") + (shown.isNull() ? value : shown);
    }
    return out.join(u'\n');
}

// Fields no page shows by themselves, written beside a field a page shows, by the fields whose
// line says them: G.729 beside "Use G.729 only" (G.711 off) or the fax type, T.38 beside the fax
// type, the call list's switch beside its length, a trunk group's own settings beside the
// provider's name the page shows them by ("Telco (own settings)"), and the few below.
constexpr const char* kCodecSayers[] = {"CodecG711", "FaxType", nullptr};
constexpr const char* kFaxTypeSayer[] = {"FaxType", nullptr};
constexpr const char* kCallListSayer[] = {"MaxPhoneCallListLen", nullptr};
constexpr const char* kProviderSayer[] = {"ProviderSettingsName", nullptr};
constexpr const char* kEveryoneSayer[] = {"IsEveryoneGroup", nullptr};
constexpr const char* kFirmwareSayers[] = {"FTPServerName", "FTPUserName", "FTPFirmwarePath", "FTPPassword", nullptr};
constexpr const char* kRoutingTypeSayer[] = {"GrantAccess", nullptr};
struct SaidBy {
    const char* table;
    const char* column;
    const char* const* by;
};
// Rows of another row's own, whose entries are titled by that row's name ("Rights rule: Night
// calls, 0137*"): the line of the owner's key says nothing the title does not.
constexpr std::pair<const char*, const char*> kOwnerInTitle[] = {
    {"access_profile_items", "ProfileID"},
    {"user_intrusion_numbers", "UserID"},
    {"user_client_config", "UserID"},
    {"time_slices", "RoutedNumbersEntryID"},
};
constexpr SaidBy kSaidBy[] = {
    {"users", "CodecG729", kCodecSayers},
    {"users", "CodecT38", kFaxTypeSayer},
    {"users", "EnablePhoneCallList", kCallListSayer},
    {"port_bundles", "CustomProviderSettingsEnabled", kProviderSayer},
    // The group's internal name beside the "Everyone" box, firmware updates switched on by an edit
    // of their server's settings, a routing record's retries beside its type.
    {"groups", "InternalName", kEveryoneSayer},
    {"global_config", "FirmwareUpdateEnabled", kFirmwareSayers},
    {"routed_numbers", "NoFurtherRetries", kRoutingTypeSayer},
};

// The label the console gives a field wherever it stands; empty: none of its own.
QString FieldLabel(const char* name)
{
    const auto in = [name](const auto& table) -> UINT {
        for (const auto& [field, id] : table)
            if (std::strcmp(name, field) == 0)
                return id;
        return 0;
    };
    const UINT id = in(kFields) ? in(kFields) : in(kMoreFields);
    return id ? LoadText(id).q() : QString();
}

} // namespace

CChangeLogWords::CChangeLogWords()
{
    const QString ownKey = LoadText(IDS_CHANGELOG_OWN_KEY).q();
    for (const CMZTableDef* def : CMZTableCatalog::Definitions()) {
        const QString area = CMZChangeLog::AreaName(*def);
        // Only words that differ: an item whose area reads right is handed on untouched.
        if (const UINT id = AreaWordId(def->typeName); id != 0)
            if (const QString word = LoadText(id).q(); !word.isEmpty() && word != area)
                Insert(m_areas, area, word);
        m_names.push_back(area);
        Table& table = m_tables[QStringView(m_names.back())];
        table.relation = std::strcmp(def->table, kRelationTable) == 0;
        for (int i = 0; i < static_cast<int>(def->fields.size()); ++i) {
            const CMZFieldDef& f = def->fields[static_cast<size_t>(i)];
            const QString name = QLatin1String(f.name);
            const CMZTableDef* target = CMChangeLogItemNames::Target(*def, i);
            for (const auto& [field, table] : kKeysOf)
                if (QLatin1String(field) == QLatin1String(def->table) + u'.' + QLatin1String(f.name))
                    target = CMZTableCatalog::Definition(QLatin1String(table));
            // The page's own label where a page shows the field; else the log's word for it. A
            // field derived from another (a PIN's hash) stands for it, and reads as it.
            const char* labelled = f.follows ? f.follows : f.name;
            const CPageFields::Field page = CPageFields::Of(def->table, labelled);
            const QString own = page.label.isEmpty() ? FieldLabel(labelled) : page.label;
            QString label = own.isEmpty() ? SplitName(name) : own;
            if (!m_fields.count(name) && label != name)
                Insert(m_fields, name, label);
            // Within its table a row's own key is plainly its ID (and left out of its lines), and a
            // key of another row without a label of its own that row's word.
            const bool isOwnKey = (def->primaryKey.size() == 1 && def->primaryKey[0] == i && !target) ||
                                  std::any_of(std::begin(kOwnerInTitle), std::end(kOwnerInTitle), [&](const auto& o) {
                                      return std::strcmp(def->table, o.first) == 0 && std::strcmp(f.name, o.second) == 0;
                                  });
            if (isOwnKey && !ownKey.isEmpty())
                label = ownKey;
            else if (target && (own.isEmpty() || std::any_of(std::begin(kKeysOf), std::end(kKeysOf), [&](const auto& k) {
                                     return QLatin1String(k.first) == QLatin1String(def->table) + u'.' + name;
                                 })))
                if (const QString word = LoadText(AreaWordId(target->typeName)).q(); !word.isEmpty())
                    label = word;
            m_names.push_back(name);
            const bool clock = std::any_of(std::begin(kClockFields), std::end(kClockFields),
                                           [&](const char* c) { return std::strcmp(f.name, c) == 0; });
            const bool account = std::any_of(std::begin(kAccountFields), std::end(kAccountFields),
                                             [&](const char* c) { return std::strcmp(f.name, c) == 0; });
            const CodeField* code = nullptr;
            for (const CodeField& c : kCodeFields)
                if (std::strcmp(def->table, c.table) == 0 && std::strcmp(f.name, c.column) == 0)
                    code = &c;
            if (code && code->label)
                if (const QString own = code->label(); !own.isEmpty())
                    label = own;
            for (const auto& [field, id] : kLabelsApart)
                if (QLatin1String(field) == QLatin1String(def->table) + u'.' + name)
                    label = LoadText(id).q();
            // A point in time no page shows in its own way reads as the lists show one.
            const bool time = f.type == CMZFieldType::DateTime && page.shown == CPageFields::Shown::AsStored;
            const Shown shown = clock                                ? Shown::Clock
                                : std::strcmp(f.name, kDayField) == 0 ? Shown::Day
                                : std::strcmp(f.name, kRightField) == 0 ? Shown::Right
                                : account                             ? Shown::Account
                                : code                                ? Shown::Code
                                : time                                ? Shown::DateTime
                                                                      : Shown::AsStored;
            int party = 0, partyKind = -1;
            if (std::strcmp(def->table, kRelationTable) == 0) {
                for (const auto& [name, which] : kRelationPartyFields)
                    if (std::strcmp(f.name, name) == 0)
                        party = which;
                for (const auto& [name, kind] : kRelationPartyKinds)
                    if (std::strcmp(f.name, name) == 0)
                        partyKind = kind;
                for (const auto& [name, which] : kRelationLocalFields)
                    if (std::strcmp(f.name, name) == 0)
                        partyKind = kLocalParty;
            }
            Field field{label, target, shown, page, isOwnKey, party, partyKind, f.follows};
            const bool check = f.type == CMZFieldType::Bool ||
                               std::any_of(std::begin(kCheckFields), std::end(kCheckFields), [&](const auto& c) {
                                   return std::strcmp(def->table, c.first) == 0 && std::strcmp(f.name, c.second) == 0;
                               });
            if (check && field.page.shown == CPageFields::Shown::AsStored)
                field.page.shown = CPageFields::Shown::Check;
            if (code) {
                field.code = code->words;
                field.codeLines = code->lines;
            }
            field.switchLabel = CPageFields::SwitchLabel(def->table, labelled);
            for (const SaidBy& said : kSaidBy)
                if (std::strcmp(def->table, said.table) == 0 && std::strcmp(f.name, said.column) == 0)
                    field.saidBy = said.by;
            for (const NoneShown& n : kNoneShown)
                if (std::strcmp(def->table, n.table) == 0 && std::strcmp(f.name, n.column) == 0) {
                    field.none = n.shown;
                    field.noneToo = n.also;
                }
            table.fields.emplace(QStringView(m_names.back()), std::move(field));
        }
    }
    for (const auto& [area, name] : kOtherTables) {
        m_names.push_back(QLatin1String(area));
        Table& table = m_tables[QStringView(m_names.back())];
        for (const auto& [shownTable, column] : CPageFields::ShownFields())
            if (std::strcmp(shownTable, name) == 0)
                if (const CPageFields::Field page = CPageFields::Of(shownTable, column); !page.label.isEmpty()) {
                    m_names.push_back(QLatin1String(column));
                    table.fields.emplace(QStringView(m_names.back()), Field{page.label, nullptr, Shown::AsStored, page});
                }
    }
    for (const auto& [alias, name] : kAreaAliases)
        if (const CMZTableDef* def = CMZTableCatalog::Definition(QLatin1String(name)))
            if (const auto table = m_tables.find(QStringView(CMZChangeLog::AreaName(*def))); table != m_tables.end()) {
                m_names.push_back(QLatin1String(alias));
                const Table copy = table->second;
                m_tables[QStringView(m_names.back())] = copy;
            }
    for (const auto& [tableName, keyField] : kOwnedRows)
        if (const CMZTableDef* def = CMZTableCatalog::Definition(QLatin1String(tableName)))
            for (int i = 0; i < static_cast<int>(def->fields.size()); ++i)
                if (std::strcmp(def->fields[static_cast<size_t>(i)].name, keyField) == 0)
                    if (const CMZTableDef* owner = CMChangeLogItemNames::Target(*def, i))
                        m_owned.push_back({CMZChangeLog::AreaName(*def) + QStringLiteral(": "), QLatin1String(keyField) + QStringLiteral(": "), owner});
    m_accountWord = LoadText(AreaWordId("CMUserNTAccountEntry")).q();
    for (const auto& [area, id] : kOtherAreas)
        if (const QString word = LoadText(id).q(); !word.isEmpty())
            Insert(m_areas, QLatin1String(area), word);
    m_settingWord = LoadText(IDS_CHANGELOG_SERVER_SETTING).q();
    for (const SettingLabel& s : kSettings) {
        QString label = LoadText(s.label).q();
        if (label.isEmpty())
            continue;
        const QString path = QLatin1String(s.path);
        m_names.push_back(path);
        Setting& setting = m_settings[QStringView(m_names.back())];
        setting.label = std::move(label);
        m_names.push_back(path.mid(path.lastIndexOf(u'/') + 1));
        CPageFields::Field page;
        for (const char* check : kCheckSettings)
            if (std::strcmp(s.path, check) == 0)
                page.shown = CPageFields::Shown::Check;
        setting.line.fields.emplace(QStringView(m_names.back()),
                                    Field{setting.label, s.target ? CMZTableCatalog::Definition(QLatin1String(s.target)) : nullptr, Shown::AsStored, page});
        if (s.target) {
            setting.box = CPageFields::SettingBoxLabel(s.path);
            setting.boxOf = CMZTableCatalog::Definition(QLatin1String(s.target));
            setting.keyLine = m_names.back() + QStringLiteral(": ");
        }
    }
}

std::vector<const char*> CChangeLogWords::OwnLabelled()
{
    std::vector<const char*> out;
    for (const auto& [field, id] : kFields)
        out.push_back(field);
    for (const auto& [field, id] : kMoreFields)
        out.push_back(field);
    return out;
}

QString CChangeLogWords::RightName(int right)
{
    if (std::find(std::begin(kNamedRights), std::end(kNamedRights), right) == std::end(kNamedRights))
        return QString();
    return LoadText(IDS_ADMIN_RIGHT_FIRST + static_cast<UINT>(right)).q();
}

void CChangeLogWords::OwnersByName(QHash<QString, QString> owners)
{
    m_ownersByName = std::move(owners);
}

void CChangeLogWords::LinesKeptAsController(QSet<QString> trunks)
{
    m_reading = {};
    const QString area = CMZChangeLog::AreaName(*CMZTableCatalog::Definition(QStringLiteral("ports"))) + QStringLiteral(": ");
    m_linesTrunks.clear();
    for (const QString& name : trunks)
        m_linesTrunks.insert(area + name);
    m_linesLabel = CPageFields::RoleLabel("ports", "CAPIController", u"lines") + QStringLiteral(":");
}

void CChangeLogWords::NameValues(const QString& field, std::function<QHash<QString, QString>()> read)
{
    NameValues(field, QHash<QString, QString>());
    m_valueReaders[&m_valueNames[field]] = std::move(read);
}

const QHash<QString, QString>& CChangeLogWords::ValueNames(const QHash<QString, QString>* names) const
{
    if (const auto reader = m_valueReaders.find(names); reader != m_valueReaders.end()) {
        // The first entry that holds such a value reads the names.
        const auto read = std::move(reader->second);
        m_valueReaders.erase(reader);
        *const_cast<QHash<QString, QString>*>(names) = read();
    }
    return *names;
}

void CChangeLogWords::NameValues(const QString& field, QHash<QString, QString> names)
{
    m_valueReaders.erase(&m_valueNames[field]);
    const QHash<QString, QString>* kept = &(m_valueNames[field] = std::move(names));
    const auto point = [&](Table& table) {
        if (const auto found = table.fields.find(QStringView(field)); found != table.fields.end())
            found->second.valueNames = kept;
    };
    for (auto& [area, table] : m_tables)
        point(table);
    for (auto& [path, setting] : m_settings)
        point(setting.line);
}

QString CChangeLogWords::AccountName(const QString& sid) const
{
    return SidListToAccountNames(CString(sid), &m_accounts).q();
}

QString CChangeLogWords::RowWord(const QString& table)
{
    for (const CMZTableDef* def : CMZTableCatalog::Definitions()) {
        if (table != QLatin1String(def->table))
            continue;
        for (size_t i = 0; i < std::size(kAreas); ++i)
            if (std::strcmp(def->typeName, kAreas[i]) == 0) {
                QString word = LoadText(IDS_CHANGELOG_AREA_FIRST + static_cast<UINT>(i)).q();
                // "Phone PIN" stays so; "Trunk group" reads "trunk group" within a sentence.
                if (word.size() > 1 && word[1].isLower())
                    word[0] = word[0].toLower();
                return word;
            }
    }
    return QString();
}

void CChangeLogWords::Insert(Words& words, const QString& name, const QString& word)
{
    if (words.count(name))
        return;
    m_names.push_back(name);
    words.emplace(QStringView(m_names.back()), word);
}

QString CChangeLogWords::FieldWord(const CMZTableDef& table, int field)
{
    const CMZFieldDef& f = table.fields[static_cast<size_t>(field)];
    const char* name = f.follows ? f.follows : f.name;
    if (const QString page = CPageFields::Of(table.table, name).label; !page.isEmpty())
        return page;
    const QString own = FieldLabel(name);
    return own.isEmpty() ? SplitName(QLatin1String(name)) : own;
}

QString CChangeLogWords::SplitName(const QString& name)
{
    QString words;
    words.reserve(name.size() + 4);
    qsizetype start = 0;
    const auto word = [&](qsizetype end) {
        QString w = name.mid(start, end - start);
        // An acronym ("SIP", "ID", "PIN") keeps its capitals; any other word after the first is lower case.
        const bool acronym = w.size() > 1 && w == w.toUpper();
        if (!words.isEmpty()) {
            words += u' ';
            if (!acronym)
                w = w.toLower();
        }
        words += w;
        start = end;
    };
    for (qsizetype i = 1; i < name.size(); ++i) {
        const QChar c = name[i], before = name[i - 1];
        const bool lowerToUpper = c.isUpper() && (before.isLower() || before.isDigit());
        const bool acronymEnd = c.isUpper() && before.isUpper() && i + 1 < name.size() && name[i + 1].isLower();
        if (lowerToUpper || acronymEnd)
            word(i);
    }
    word(name.size());
    return words;
}

QString CChangeLogWords::Item(const QString& stored) const
{
    // Whatever a writer stored, the item reads on one line, as a list shows a name.
    const QString item = CMChangeLogText::OneLine(stored);
    if (item.startsWith(kSettingPrefix) && !m_settingWord.isEmpty()) {
        // By its page's label; one no page shows by the words of its path, section and all (two
        // settings of one name in two sections are two settings).
        const QStringView path = QStringView(item).mid(kSettingPrefix.size());
        const auto found = m_settings.find(path);
        QString label;
        if (found != m_settings.end()) {
            label = found->second.label;
        } else {
            QStringList parts;
            for (const QStringView part : path.split(u'/'))
                parts << SplitName(part.toString());
            label = parts.join(QLatin1String(" / "));
        }
        return m_settingWord + QLatin1String(": ") + label;
    }
    // An area's name holds no colon: the first one ends it.
    qsizetype cut = item.indexOf(u':');
    if (cut >= 0 && (cut + 1 >= item.size() || item[cut + 1] != u' '))
        cut = -1;
    const auto found = m_areas.find(cut < 0 ? QStringView(item) : QStringView(item).left(cut));
    if (found == m_areas.end())
        return item;
    const bool account = found->second == m_accountWord && item.size() - cut > 2;
    if (cut >= 0 && !account && !item.startsWith(kTimeSlicePrefix)) {
        // The word and the rest as they stand, in one piece.
        QString out;
        out.reserve(found->second.size() + item.size() - cut);
        return out.append(found->second).append(QStringView(item).mid(cut));
    }
    QString rest = item.mid(cut);
    // A time slice by its day's name; a Windows account by the account's name.
    if (item.startsWith(kTimeSlicePrefix)) {
        const qsizetype last = rest.lastIndexOf(QLatin1String(", "));
        if (const QString day = last >= 0 ? DayName(QStringView(rest).mid(last + 2)) : QString(); !day.isEmpty())
            rest = rest.left(last + 2) + day;
    } else if (found->second == m_accountWord && rest.size() > 2) {
        rest = QStringLiteral(": ") + AccountName(rest.mid(2));
    }
    return cut < 0 ? found->second : found->second + rest;
}

const CChangeLogWords::Setting* CChangeLogWords::BoxSetting(const QString& item, const QString& original, const QString& modified,
                                                           const RowName& rowName, qint64* key, QString* name) const
{
    if (!rowName)
        return nullptr;
    const Setting* labelled = ReadingOf(item).labelled;
    if (!labelled || labelled->box.isEmpty() || !labelled->boxOf)
        return nullptr;
    const Setting& s = *labelled;
    *key = SettingKey(modified, s.keyLine);
    if (*key <= 0)
        *key = SettingKey(original, s.keyLine);
    *name = *key > 0 ? rowName(*s.boxOf, *key) : QString();
    return name->isEmpty() ? nullptr : &s;
}

QString CChangeLogWords::SideLines(const QString& original, const QString& modified, bool modifiedSide, const QString& item,
                                   const RowName& rowName) const
{
    qint64 key = 0;
    QString name;
    if (const Setting* s = BoxSetting(item, original, modified, rowName, &key, &name))
        return s->box + (SettingKey(modifiedSide ? modified : original, s->keyLine) == key ? QStringLiteral(": yes") : QStringLiteral(": no"));
    return Lines(modifiedSide ? modified : original, item, rowName);
}

QString CChangeLogWords::Item(const QString& item, const QString& added, const QString& removed, const RowName& rowName) const
{
    // A default kept as a setting: the record it names, as its list names it.
    qint64 key = 0;
    QString name;
    if (const Setting* s = BoxSetting(item, removed, added, rowName, &key, &name))
        if (const QString word = LoadText(AreaWordId(s->boxOf->typeName)).q(); !word.isEmpty())
            return word + QStringLiteral(": ") + CMChangeLogText::OneLine(name);
    const QString shown = Item(item);
    if (ReadingOf(item).clientConfig)
        if (const auto key = OneKeyOf(removed, OneKeyOf(added)); key && (added.isEmpty() || OneKeyOf(added)))
            return shown + QStringLiteral(", ") + KeyTitle(*key);
    if (!rowName)
        return shown;
    for (const Owned& o : m_owned) {
        if (!item.startsWith(o.item))
            continue;
        const qsizetype cut = shown.indexOf(QLatin1String(": "));
        if (const QString owner = m_ownersByName.value(item.mid(o.item.size())); !owner.isEmpty() && cut > 0 &&
                                                                                !added.contains(o.line) && !removed.contains(o.line))
            return shown.left(cut + 2) + CMChangeLogText::OneLine(owner) + QStringLiteral(", ") + shown.mid(cut + 2);
        for (const QString* lines : {&added, &removed}) {
            const qsizetype at = lines->startsWith(o.line) ? 0 : lines->indexOf(u'\n' + o.line);
            if (at < 0)
                continue;
            const qsizetype from = at + (at > 0 ? 1 : 0) + o.line.size();
            const qsizetype end = lines->indexOf(u'\n', from);
            bool number = false;
            const qint64 key = QStringView(*lines).mid(from, end < 0 ? -1 : end - from).toLongLong(&number);
            const QString owner = number ? rowName(*o.owner, key) : QString();
            const qsizetype cut = shown.indexOf(QLatin1String(": "));
            if (!owner.isEmpty() && cut > 0)
                return shown.left(cut + 2) + CMChangeLogText::OneLine(owner) + QStringLiteral(", ") + shown.mid(cut + 2);
            break;
        }
        break;
    }
    return shown;
}

QString CChangeLogWords::Lines(const QString& lines) const
{
    return Relabel(lines, nullptr, RowName());
}

const CChangeLogWords::ItemReading& CChangeLogWords::ReadingOf(const QString& item) const
{
    // The same text as the last item's (an entry's two sides share it): read already.
    if (item.constData() == m_reading.item.constData() && item.size() == m_reading.item.size())
        return m_reading;
    ItemReading r;
    r.item = item;
    r.clientConfig = IsClientConfigItem(item);
    if (item.startsWith(kSettingPrefix)) {
        r.setting = true;
        if (const auto found = m_settings.find(QStringView(item).mid(kSettingPrefix.size())); found != m_settings.end())
            r.labelled = &found->second;
        m_reading = std::move(r);
        return m_reading;
    }
    // An area's name holds no colon: the first one ends it.
    const qsizetype cut = item.indexOf(u':');
    if (const auto table = m_tables.find(cut > 0 ? QStringView(item).left(cut) : QStringView(item)); table != m_tables.end())
        r.table = &table->second;
    r.timeSlice = item.startsWith(kTimeSlicePrefix);
    r.linesTrunk = m_linesTrunks.contains(item) && m_linesLabel.size() > 1;
    // Fields a page shows as several controls, or together with another field, read as it shows them.
    static const auto areaOf = [](const char* name) {
        const CMZTableDef* def = CMZTableCatalog::Definition(QLatin1String(name));
        return def ? CMZChangeLog::AreaName(*def) + QStringLiteral(": ") : QString();
    };
    static const QString serverArea = areaOf("global_config"), ruleArea = areaOf("access_profile_items"),
                         controllerArea = areaOf("phone_controllers"), faxArea = areaOf("fax_server_config");
    r.page = !serverArea.isEmpty() && (item.startsWith(serverArea) || item == QStringView(serverArea).chopped(2)) ? ItemReading::Page::Server
             : !ruleArea.isEmpty() && item.startsWith(ruleArea)                                                     ? ItemReading::Page::Rule
             : !controllerArea.isEmpty() && (item.startsWith(controllerArea) || item == QStringView(controllerArea).chopped(2))
                 ? ItemReading::Page::Controller
             : !faxArea.isEmpty() && (item.startsWith(faxArea) || item == QStringView(faxArea).chopped(2)) ? ItemReading::Page::Fax
                                                                                                      : ItemReading::Page::Plain;
    m_reading = std::move(r);
    return m_reading;
}

QString CChangeLogWords::Lines(const QString& lines, const QString& item, const RowName& rowName) const
{
    const ItemReading& reading = ReadingOf(item);
    const bool clientConfig = reading.clientConfig;  // the reading is the last item's: kept before any other is read
    if (reading.setting) {
        if (reading.labelled)
            return Relabel(lines, &reading.labelled->line, rowName);
        const QStringView path = QStringView(item).mid(kSettingPrefix.size());
        // Its one line under the words of its name, as the item names it; a value with line
        // breaks on that line, as a labelled setting's reads.
        const QStringView name = path.mid(path.lastIndexOf(u'/') + 1);
        if (!name.isEmpty() && lines.startsWith(name) && QStringView(lines).mid(name.size()).startsWith(QLatin1String(": ")))
            return SplitName(name.toString()).append(QLatin1String(": ")).append(CMChangeLogText::OneLine(lines.mid(name.size() + 2)));
        return lines;
    }
    const Table* table = reading.table;
    if (reading.timeSlice)
        return Relabel(TimeSliceShown(lines, item), table, rowName);
    if (reading.linesTrunk) {
        // An analogue trunk's lines, kept in its controller's column: none is no lines.
        QStringList stored = lines.split(u'\n');
        for (QString& line : stored)
            if (line.startsWith(kControllerLine)) {
                const QString value = line.mid(kControllerLine.size()).trimmed();
                line = m_linesLabel + u' ' + (value.isEmpty() || value.toInt() < 0 ? QStringLiteral("0") : value);
            }
        return Relabel(stored.join(u'\n'), table, rowName);
    }
    const QString& shown = reading.page == ItemReading::Page::Server       ? RecordingShown(CdrShown(lines))
                           : reading.page == ItemReading::Page::Rule       ? RuleShown(lines)
                           : reading.page == ItemReading::Page::Controller ? PhoneControllerShown(lines)
                           : reading.page == ItemReading::Page::Fax        ? JournalScheduleShown(lines)
                                                                           : lines;
    const QString relabelled = Relabel(shown, table, rowName);
    return clientConfig ? ClientConfigLines(relabelled, OneKeyOf(lines).has_value()) : relabelled;
}

QString CChangeLogWords::Relabel(const QString& lines, const Table* table, const RowName& rowName) const
{
    // Which parties of a signal relation are this server's: their own lines name them.
    bool local[3] = {false, false, false};
    if (table && table->relation)
        for (const auto& [name, which] : kRelationLocalFields) {
            const QString head = QLatin1String(name) + QStringLiteral(": ");
            const qsizetype at = lines.startsWith(head) ? 0 : lines.indexOf(u'\n' + head);
            const qsizetype value = at < 0 ? -1 : at + (at > 0 ? 1 : 0) + head.size();
            if (value >= 0 && value < lines.size() && lines[value] != u'\n')
                local[which] = true;
        }
    // A party of another site by the name that site gave it, as the relations list names it: its
    // number's line reads as the line of a party of this server would.
    QString remote[3], remoteLabel[3];
    if (table && table->relation && rowName && (!local[1] || !local[2]))
        RemoteParties(lines, *table, local, rowName, remote, remoteLabel);
    // The fields that have a line, read once where a field derived from another asks for its source.
    std::optional<std::unordered_set<QStringView, ViewHash>> named;
    QString out;
    qsizetype copied = 0;  // lines up to here are in out already
    for (qsizetype start = 0; start < lines.size();) {
        qsizetype end = lines.indexOf(u'\n', start);
        if (end < 0)
            end = lines.size();
        // Within the line only: a text of many lines without a colon is read once, not once a line.
        const qsizetype inLine = QStringView(lines).mid(start, end - start).indexOf(u':');
        const qsizetype colon = inLine < 0 ? -1 : start + inLine;
        const bool field = colon > start && colon + 1 < lines.size() && lines[colon + 1] == u' ';
        if (!field && start > 0 && copied <= start - 1) {
            // A line of no field goes on the value before it (a name holding a line break): one
            // line, as the lists show the name.
            out += QStringView(lines).mid(copied, start - 1 - copied);
            if (!out.endsWith(u' '))
                out += u' ';
            copied = start;
        }
        if (field) {
            const QStringView name = QStringView(lines).mid(start, colon - start);
            const QStringView value = QStringView(lines).mid(colon + 2, end - colon - 2);
            QString label, shown;
            bool blank = false;  // the page shows the value as an empty field
            const auto found = table ? table->fields.find(name) : decltype(table->fields)::const_iterator();
            if (table && found != table->fields.end()) {
                label = found->second.label;
                // A party's line without a value (the group of a user party) says nothing either.
                const bool emptyParty = (found->second.party || found->second.partyKind == kLocalParty) && value.isEmpty();
                const auto hasLine = [&](const char* field) {
                    if (!named) {
                        named.emplace();
                        for (const QStringView line : QStringView(lines).split(u'\n'))
                            if (const qsizetype c = line.indexOf(QLatin1String(": ")); c >= 0)
                                named->insert(line.left(c));
                    }
                    const QString name = QLatin1String(field);
                    return named->count(QStringView(name)) > 0;
                };
                bool saidBySource = found->second.follows && hasLine(found->second.follows);
                for (const char* const* by = found->second.saidBy; by && *by && !saidBySource; ++by)
                    saidBySource = hasLine(*by);
                if (found->second.ownKey || local[found->second.party] || emptyParty || saidBySource) {
                    // A row's own key says nothing its item does not, nor a party's number and site
                    // what its own line says: the line is left out.
                    out += QStringView(lines).mid(copied, start - copied);
                    copied = end < lines.size() ? end + 1 : end;
                    if (copied == end && out.endsWith(u'\n'))
                        out.chop(1);
                    start = end + 1;
                    continue;
                }
                const bool none = value.trimmed().isEmpty() || (found->second.noneToo && value == QLatin1String(found->second.noneToo));
                if (found->second.none && none) {
                    shown = found->second.none();
                    blank = shown.isEmpty();
                } else if (found->second.party && found->second.partyKind >= 0 && !remote[found->second.party].isEmpty()) {
                    label = remoteLabel[found->second.party];
                    shown = remote[found->second.party];
                } else if (found->second.shown == Shown::Clock)
                    shown = ClockTime(value);
                else if (found->second.shown == Shown::Day)
                    shown = DayName(value);
                else if (found->second.shown == Shown::Right) {
                    // What is no number names no right: it reads as stored.
                    bool number = false;
                    if (const int right = value.toInt(&number); number)
                        shown = RightName(right);
                }
                else if (found->second.shown == Shown::Account && !value.isEmpty())
                    shown = AccountName(value.toString());
                else if (found->second.shown == Shown::DateTime)
                    blank = (shown = LocalTime(value)).isEmpty() && !shown.isNull();
                else if (found->second.shown == Shown::Code) {
                    // A switch is logged as yes or no: a code of 1 or 0.
                    bool number = value == u"yes" || value == u"no";
                    const int code = number ? (value == u"yes" ? 1 : 0) : value.toInt(&number);
                    const Field& f = found->second;
                    shown = !number ? QString() : f.code ? f.code(code) : CPageFields::FormChoice(f.page.form, f.page.control, code);
                    blank = shown.isEmpty() && !shown.isNull();
                    if (found->second.codeLines && !shown.isEmpty()) {
                        // The field's lines whole, each under its box's label.
                        out += QStringView(lines).mid(copied, start - copied);
                        out += shown;
                        copied = end;
                        start = end + 1;
                        continue;
                    }
                }
                else if (found->second.page.shown != CPageFields::Shown::AsStored)
                    blank = (shown = CPageFields::Value(found->second.page, value)).isEmpty() && !shown.isNull();
                // Blanks alone (a file's culture of none) are an empty field.
                if (shown.isEmpty() && !value.isEmpty() && value.trimmed().isEmpty())
                    blank = true;
                if (found->second.valueNames && shown.isEmpty())
                    shown = ValueNames(found->second.valueNames).value(value.toString());
                bool number = false;
                if (found->second.target && rowName && shown.isEmpty())
                    if (const qint64 key = value.toLongLong(&number); number) {
                        shown = rowName(*found->second.target, key);
                        // A row without a name, as its list shows it: blank.
                        blank = blank || (shown.isEmpty() && !shown.isNull());
                    }
            } else if (const auto any = m_fields.find(name); any != m_fields.end()) {
                // A line of no table known or not of its table (a facade's own, an older entry's):
                // the field's label wherever it stands.
                label = any->second;
            }
            if (table && found != table->fields.end() && !found->second.switchLabel.isEmpty()) {
                out += QStringView(lines).mid(copied, start - copied);
                out += SwitchLine(found->second.switchLabel, value);
                copied = start;
            }
            if (!label.isNull() && (label != name || !shown.isEmpty() || blank)) {
                out += QStringView(lines).mid(copied, start - copied);
                out += label;
                out += QLatin1String(":");
                if (!blank) {
                    out += u' ';
                    out += shown.isEmpty() ? value : QStringView(shown);
                }
                copied = end;
            }
        }
        start = end + 1;
    }
    if (copied == 0 && out.isEmpty())
        return lines;
    out += QStringView(lines).mid(copied);
    return out;
}

void CChangeLogWords::RemoteParties(const QString& lines, const Table& table, const bool local[3], const RowName& rowName,
                                    QString name[3], QString label[3]) const
{
    static const CMZTableDef* parties = CMZTableCatalog::Definition(QLatin1String("external_parties"));
    if (!parties)
        return;
    // Each party's site and number, from their lines.
    qint64 site[3] = {-1, -1, -1}, id[3] = {-1, -1, -1};
    int kind[3] = {-1, -1, -1};
    for (const QStringView line : QStringView(lines).split(u'\n')) {
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        if (colon <= 0)
            continue;
        const auto found = table.fields.find(line.left(colon));
        bool number = false;
        const qint64 value = line.mid(colon + 2).toLongLong(&number);
        if (found == table.fields.end() || !found->second.party || found->second.partyKind == kLocalParty || !number)
            continue;
        const int which = found->second.party;
        if (found->second.partyKind < 0) {
            site[which] = value;
        } else {
            id[which] = value;
            kind[which] = found->second.partyKind;
        }
    }
    for (int which : {1, 2}) {
        if (local[which] || site[which] < 0 || kind[which] < 0)
            continue;
        name[which] = rowName(*parties, CMChangeLogItemNames::PartyKey(site[which], kind[which], id[which]));
        const QString field = QLatin1String(kRelationLocalLabels[which][kind[which]]);
        const auto own = table.fields.find(QStringView(field));
        if (own != table.fields.end())
            label[which] = own->second.label;
        if (label[which].isEmpty())
            name[which].clear();
    }
}
