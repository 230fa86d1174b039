#include <QFormLayout>
#include "sheetwalk.h"

#include "server/scopepanechangelog.h"
#include "server/scopepanechangelogperiod.h"

#include "platform/mfc/ui/wnd.h"
#include <QDateTimeEdit>
#include "platform/mfc/ui/listviewwidget.h"
#include "platform/mfc/ui/datetimewidget.h"
#include <QRegularExpression>
#include <QSet>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QTabBar>
#include <functional>
#include "platform/storeclient/cmztablecatalog.h"

#include <algorithm>
#include <map>
#include <memory>

namespace sheetwalk {

// A trunk of that kind, in a group of its own, with what its pages need to be edited: the sheet
// of its row in the list of all trunks. A link starts as the other kind than to a remote server,
// and a called number outside the ranges one step before the calling number's handling, so that
// the consoles' switch of them enables the fields they bring (the remote servers, the calling
// number) for the rows after them.
static SheetKind TrunkSheet(const char* what, int kind, const wchar_t* name)
{
    const QString group = QStringLiteral("%1 lines").arg(QString::fromWCharArray(name));
    return {what,
            [=](CAccessCDS& a, StoreFixture& store) {
                TrunkGroupRecord g;
                a.InitTrunkGroupRecord(&g);
                g.Name = CString(group);
                g.PortBundleType = kind;
                g.LocationID = store.Scalar(QStringLiteral("SELECT MIN(\"LocationID\") FROM \"locations\"")).toInt();
                ASSERT_TRUE(a.AddTrunkGroup(&g)) << a.GetLastErrorText().q().toStdString();
                TrunkRecord r;
                r.PortBundleID = g.PortBundleID;
                r.Name = name;
                r.Host = L"pbx";
                // Room above the incoming and outgoing limits for what the consoles add to them.
                r.MaxCalls = 60;
                r.MaxIncommingCalls = r.MaxOutgoingCalls = 30;
                r.CodecG711 = TRUE;
                r.CAPIController = 1;
                r.LinkType = 1;
                r.SIPUserID = L"account";
                r.SIPUserName = L"account";
                r.SIPAuthMode = 1;
                ASSERT_TRUE(a.AddPort(&r)) << a.GetLastErrorText().q().toStdString();
                TrunkRecord stored;
                ASSERT_TRUE(a.GetTrunkData(r.PortID, r.PortBundleID, &stored)) << a.GetLastErrorText().q().toStdString();
                stored.NonMatchingNumberBehavior = 1;
                EXPECT_TRUE(a.UpdatePort(&stored)) << a.GetLastErrorText().q().toStdString();
            },
            [](CPBXServer& s) -> CFolder* { return ChildOf<CScopePaneTrunkGroup>(&s); },
            QStringLiteral("trunk %1"),
            QString::fromWCharArray(name),
            "Name",
            [=](CFolder* node, StoreFixture& store) -> LPARAM {
                auto* trunks = dynamic_cast<CScopePaneTrunkGroup*>(node);
                const int port = store.Scalar(QStringLiteral("SELECT MIN(\"PortID\") FROM \"ports\" WHERE \"PortBundleID\" = "
                                                             "(SELECT \"PortBundleID\" FROM \"port_bundles\" WHERE \"Name\" = ?)"),
                                              {group}).toInt();
                if (!trunks) return 0;
                if (!trunks->FindTrunk(port)) {
                    UINT_PTR cursor = 0;
                    FolderResultRecord* row = nullptr;
                    while (trunks->GetNextResultItem(&cursor, &row, nullptr)) {}
                }
                return reinterpret_cast<LPARAM>(trunks->FindTrunk(port));
            }};
}

// A trunk group of that kind with one trunk, the group's sheet of its node under the first
// location: the pages a kind brings (its provider's SIP settings) and what they write to the members.
static SheetKind TrunkGroupSheet(const char* what, int kind, const wchar_t* name)
{
    return {what,
            [=](CAccessCDS& a, StoreFixture& store) {
                TrunkGroupRecord g;
                a.InitTrunkGroupRecord(&g);
                g.Name = name;
                g.PortBundleType = kind;
                // A SIP provider's sheet takes no save without its proxy.
                g.SIPProxyName = L"sip.example.com";
                g.LocationID = store.Scalar(QStringLiteral("SELECT MIN(\"LocationID\") FROM \"locations\"")).toInt();
                ASSERT_TRUE(a.AddTrunkGroup(&g)) << a.GetLastErrorText().q().toStdString();
                TrunkRecord r;
                r.PortBundleID = g.PortBundleID;
                r.Name = CString(QStringLiteral("%1 trunk").arg(QString::fromWCharArray(name)));
                r.Host = L"pbx";
                r.MaxCalls = 60;
                r.MaxIncommingCalls = r.MaxOutgoingCalls = 30;
                r.CodecG711 = TRUE;
                r.SIPUserID = L"account";
                r.SIPUserName = L"account";
                r.SIPAuthMode = 1;
                ASSERT_TRUE(a.AddPort(&r)) << a.GetLastErrorText().q().toStdString();
            },
            [=](CPBXServer& s) -> CFolder* {
                auto* locations = ChildOf<CScopePaneLocations>(&s);
                if (!locations) return nullptr;
                locations->CreateChildren();
                const CFolderChildList places = locations->GetChildList();
                for (int p = 0; p < places.GetCount(); ++p) {
                    auto* groups = ChildOf<CScopePaneTrunkGroups>(places.GetAt(p));
                    if (!groups) continue;
                    groups->CreateChildren();
                    const CFolderChildList list = groups->GetChildList();
                    for (int i = 0; i < list.GetCount(); ++i) {
                        auto* node = dynamic_cast<CScopePaneTrunkGroup*>(list.GetAt(i));
                        LPCWSTR shown = nullptr;
                        if (node) node->GetDisplayName(&shown);
                        if (shown && CString(shown) == CString(name)) return node;
                    }
                }
                return nullptr;
            },
            QStringLiteral("trunk group %1"),
            QString::fromWCharArray(name),
            "Name",
            {}, {}, {}, {}, false, {}, false};
}

// The list item of a user of the users node, the list read first: by its id, the name being one of
// the fields the consoles change.
static LPARAM UserItemOf(CFolder* node, int userId)
{
    auto* users = dynamic_cast<CUserFolder*>(node);
    if (!users) return 0;
    if (UserItem* item = users->FindUserItemById(userId)) return item->value;
    UINT_PTR cursor = 0;
    FolderResultRecord* record = nullptr;
    int image = 0;
    while (users->GetNextResultItem(&cursor, &record, &image)) {}
    UserItem* item = users->FindUserItemById(userId);
    return item ? item->value : 0;
}

// The feature profile a test adds, found by its key.
int g_featureProfile = 0;
CFolder* FeatureProfileNode(CPBXServer& s)
{
    auto* profiles = ChildOf<CScopePaneFeaturesProfiles>(&s);
    if (!profiles) return nullptr;
    profiles->CreateChildren();
    CFolderChildList list = profiles->GetChildList();
    for (int i = 0; i < list.GetCount(); ++i)
        if (auto* node = dynamic_cast<CScopePaneFeaturesProfile*>(list.GetAt(i)); node && node->Record().FeatureProfileID == g_featureProfile)
            return node;
    return nullptr;
}

// The first row of a node's result list that has a sheet, the list read first.
LPARAM FirstItemWithSheet(CFolder* node)
{
    if (!node) return 0;
    UINT_PTR cursor = 0;
    FolderResultRecord* row = nullptr;
    LPARAM found = 0;
    while (node->GetNextResultItem(&cursor, &row, nullptr))
        if (!found && node->GetResultPageCount(reinterpret_cast<LPARAM>(row)) > 0) found = reinterpret_cast<LPARAM>(row);
    return found;
}

int AddGroupNamed(CAccessCDS& a, const wchar_t* name)
{
    GroupRecord r{};
    r.Name = const_cast<wchar_t*>(name);
    GroupListRecord* added = nullptr;
    EXPECT_EQ(a.AddGroup(&r, &added), 0) << a.GetLastErrorText().q().toStdString();
    const int id = added ? added->GroupID : 0;
    a.FreeGroupListRecord(added);
    return id;
}

CFolder* GroupNamed(CPBXServer& s, const wchar_t* name)
{
    auto* groups = ChildOf<CScopePaneUserGroups>(&s);
    if (!groups) return nullptr;
    groups->CreateChildren();
    const CFolderChildList list = groups->GetChildList();
    for (int i = 0; i < list.GetCount(); ++i)
        if (auto* node = dynamic_cast<CScopePaneUserGroup*>(list.GetAt(i)); node && node->Name() == CString(name)) return node;
    return nullptr;
}

// The routing record's trunk group, with the record.
int AddRoutedGroup(CAccessCDS& a, StoreFixture& store, const wchar_t* group, const wchar_t* description, const wchar_t* filter)
{
    TrunkGroupRecord g;
    a.InitTrunkGroupRecord(&g);
    g.Name = group;
    g.PortBundleType = TRUNK_KIND_ISDN;
    g.LocationID = store.Scalar(QStringLiteral("SELECT MIN(\"LocationID\") FROM \"locations\"")).toInt();
    EXPECT_TRUE(a.AddTrunkGroup(&g)) << a.GetLastErrorText().q().toStdString();
    RoutingRecord r;
    InitRoutingRecord(&r);
    r.Description = description;
    r.NumberFilter = filter;
    EXPECT_TRUE(a.AddRoutingRecord(&r, g.PortBundleID)) << a.GetLastErrorText().q().toStdString();
    return r.RoutedNumbersEntryID;
}

// The row of the fax channel of that key in the channels node's list, the list read first.
static LPARAM FaxChannelItem(CFolder* node, int channelId)
{
    if (!node) return 0;
    UINT_PTR cursor = 0;
    FolderResultRecord* row = nullptr;
    LPARAM found = 0;
    while (node->GetNextResultItem(&cursor, &row, nullptr))
        if (auto* channel = static_cast<FaxChannelRow*>(row); !found && channel->channel.ChannelID == channelId)
            found = reinterpret_cast<LPARAM>(row);
    return found;
}

// The fax server set up, once: a console connected since offers its node.
void SetUpFax(StoreFixture& store)
{
    if (store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"global_config_items\" WHERE \"Section\" = 'Setup' AND \"Name\" = 'FaxConfig'")).toInt() == 0)
        store.SetGlobalItem(QStringLiteral("Setup"), QStringLiteral("Update"), QStringLiteral("FaxConfig"), QStringLiteral("1"));
}

const std::vector<SheetKind>& AllSheets()
{
    // The server's sheet saves its phone controller with its settings: a record of its own.
    const std::map<std::string, QString> controller{{"Period", QStringLiteral("the phone controller")},
                                                    {"PeriodMinutes", QStringLiteral("the phone controller")}};
    static const std::vector<SheetKind> kSheets = {
    {"server", {}, [](CPBXServer& s) -> CFolder* { return &s; }, QStringLiteral("server %1"), QStringLiteral("pbx"), nullptr, {}, {}, {}, {},
     false, {}, true, controller},
    // The server its own reporting server: the reporting page is offered, with an address to change.
    {"server with its own reporting",
     [](CAccessCDS&, StoreFixture& store) {
         store.Scalar(QStringLiteral("UPDATE \"global_config\" SET \"LicenseAndReportingServer\" = 'local'"));
         for (const auto& [name, value] : {std::pair{"ID", "{00000000-0000-0000-0000-000000000001}"}, std::pair{"EMail", "reports@example.com"}})
             store.Scalar(QStringLiteral("INSERT INTO \"global_config_items\" (\"Section\", \"Subsection\", \"Name\", \"Value\") "
                                         "VALUES ('Reporting', 'Reseller', ?, ?)"),
                          {QString::fromLatin1(name), QString::fromLatin1(value)});
     },
     [](CPBXServer& s) -> CFolder* { return &s; }, QStringLiteral("server %1"), QStringLiteral("pbx"), nullptr, {}, {}, {}, {}, false, {},
     true, controller},
    {"group",
     [](CAccessCDS& a, StoreFixture&) { AddGroupNamed(a, L"Sales team"); },
     [](CPBXServer& s) -> CFolder* { return ChildOf<CScopePaneUserGroup>(ChildOf<CScopePaneUserGroups>(&s)); },
     QStringLiteral("group %1"), QStringLiteral("Sales team"), "Name"},
    {"location",
     [](CAccessCDS& a, StoreFixture& store) {
         // Internal numbers (the group's) for the number that takes undeliverable calls, the stored
         // one and the two the consoles change it to.
         for (const char* number : {"100", "101", "102"})
             store.Scalar(QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\", \"GroupID\") "
                                         "SELECT ?, MIN(\"GroupID\") FROM \"groups\""),
                          {QString::fromLatin1(number)});
         LocationRecord r;
         a.InitLocationRecord(&r);
         r.Name = L"Potsdam";
         r.CountryCode = L"49";
         r.AreaCode = L"331";
         // Not the start of an internal number, nor what the consoles change it to.
         r.PublicAccessPrefixes = L"9";
         r.UndeliverableCallsNumber = L"102";
         EXPECT_TRUE(a.AddLocation(&r)) << a.GetLastErrorText().q().toStdString();
     },
     [](CPBXServer& s) -> CFolder* { return ChildOf<CScopePaneLocation>(ChildOf<CScopePaneLocations>(&s)); },
     QStringLiteral("location %1"), QStringLiteral("Potsdam"), "Name"},
    {"trunk group",
     [](CAccessCDS& a, StoreFixture& store) {
         TrunkGroupRecord r;
         a.InitTrunkGroupRecord(&r);
         r.Name = L"Lines";
         r.PortBundleType = TRUNK_KIND_ISDN;
         r.LocationID = store.Scalar(QStringLiteral("SELECT MIN(\"LocationID\") FROM \"locations\"")).toInt();
         EXPECT_TRUE(a.AddTrunkGroup(&r)) << a.GetLastErrorText().q().toStdString();
     },
     [](CPBXServer& s) -> CFolder* {
         return ChildOf<CScopePaneTrunkGroup>(ChildOf<CScopePaneTrunkGroups>(ChildOf<CScopePaneLocation>(ChildOf<CScopePaneLocations>(&s))));
     },
     QStringLiteral("trunk group %1"), QStringLiteral("Lines"), "Name"},
    TrunkSheet("ISDN trunk", TRUNK_KIND_ISDN, L"S2M"),
    TrunkSheet("analogue trunk", TRUNK_KIND_ANALOG, L"Analogue"),
    TrunkSheet("link", TRUNK_KIND_LINK, L"Hamburg"),
    TrunkSheet("SIP provider trunk", TRUNK_KIND_SIP_PROVIDER, L"Account"),
    TrunkSheet("SIP gateway trunk", TRUNK_KIND_SIP_GATEWAY, L"Gateway"),
    {"user",
     [](CAccessCDS& a, StoreFixture& store) {
         // Three of each kind the pages list, so that each list has two other choices.
         for (const char* name : {"Leipzig", "Erfurt"}) {
             LocationRecord l;
             a.InitLocationRecord(&l);
             l.Name = CString(QString::fromLatin1(name));
             l.CountryCode = L"49";
             l.AreaCode = L"341";
             EXPECT_TRUE(a.AddLocation(&l)) << a.GetLastErrorText().q().toStdString();
         }
         for (const char* name : {"Callers", "Operators"}) {
             for (const char* table : {"access_profiles", "feature_profiles"})
                 store.Scalar(QStringLiteral("INSERT INTO \"%1\" (\"Name\") VALUES (?)").arg(QLatin1String(table)), {QString::fromLatin1(name)});
             store.AddProfile(QString::fromLatin1(name), {});
         }
         // Every way of logging on in use, so that the pages offer each of their fields.
         NewUserRecord r;
         r.Name = L"Anna Berger";
         r.Comment = L"Sales";
         r.LocationID = store.Scalar(QStringLiteral("SELECT MIN(\"LocationID\") FROM \"locations\"")).toInt();
         r.InternalNumber = L"150";
         r.QuadrelLoginAllowed = TRUE;
         r.QuadrelPassword = L"pw-anna";
         r.H323Alias = L"anna-h323";
         r.SIPUserID = L"anna";
         r.SIPUserName = L"anna-auth";
         r.SIPPassword = L"pw-sip";
         r.SIPAuthMode = 1;
         r.EMailAddr = L"anna@example.com";
         UserListRecord* row = nullptr;
         EXPECT_EQ(a.CreateUser(&r, &row), 0) << a.GetLastErrorText().q().toStdString();
         if (!row) return;
         // A number the user may break in on, whose neighbours are internal numbers too.
         CUserData user;
         user.UserID = row->UserID;
         user.AccessServer = &a;
         a.FreeUserRecord(row);
         ASSERT_EQ(user.Load(), 0);
         _IntrusionNumberDef intrusion;
         intrusion.UserID = user.UserID;
         intrusion.InternalNumber = L"102";
         user.IntrusionNumbers.push_back(intrusion);
         EXPECT_EQ(user.Save(), S_OK) << a.GetLastErrorText().q().toStdString();
     },
     [](CPBXServer& s) -> CFolder* { return ChildOf<CUserFolder>(&s); },
     QStringLiteral("user %1"), QStringLiteral("Anna Berger"), "Name",
     [](CFolder* users, StoreFixture& store) {
         return UserItemOf(users, store.Scalar(QStringLiteral("SELECT MAX(\"UserID\") FROM \"users\"")).toInt());
     },
     {{0, userids::IDC_USER_ADMIN_SHEET},
      {0, userids::IDC_USER_NUMBERS_SHEET, false},
      {0, userids::IDC_USER_KEYS_SHEET, false},
      {0, userids::IDC_USER_SKINS_SHEET, false},
      {0, userids::IDC_USER_FAX_CLIENT_SHEET, false}},
     {"ADOwner"}, {}, false, {}, true, {}, {}, ""},
    // The server with firmware updates available, least-cost routing rates and a phone controller
    // with its ranges: the sheet offers the firmware and the rates pages too, and the controller's
    // fields can be edited.
    {"server with its firmware, rates and phone controller",
     [](CAccessCDS&, StoreFixture& store) {
         store.Scalar(QStringLiteral("INSERT INTO \"global_config_items\" (\"Section\", \"Subsection\", \"Name\", \"Value\") "
                                     "VALUES ('Firmware', 'Update', 'Available', '1')"));
         for (int rate = 1; rate <= 3; ++rate)
             store.Scalar(QStringLiteral("INSERT INTO \"lcr_rates\" (\"RateID\", \"Name\", \"ProviderName\", \"DialCode\", \"Enabled\") "
                                         "VALUES (?, ?, 'Carrier', ?, ?)"),
                          {rate, QStringLiteral("Rate %1").arg(rate), QStringLiteral("0%1").arg(rate), rate % 2});
         // Started long ago: no search runs, so its fields can be edited.
         store.Scalar(QStringLiteral("INSERT INTO \"phone_controllers\" (\"Period\", \"RescanInterval\", \"StartTime\") VALUES (3600, 30, 0)"));
         store.Scalar(QStringLiteral("INSERT INTO \"phone_controller_ranges\" (\"PhoneControllerID\", \"BeginAddress\", \"EndAddress\", "
                                     "\"PhoneMgr\", \"Flags\") SELECT MIN(\"PhoneControllerID\"), '10.0.0.1', '10.0.0.50', 'pbx', 0 "
                                     "FROM \"phone_controllers\""));
     },
     [](CPBXServer& s) -> CFolder* { return &s; }, QStringLiteral("server %1"), QStringLiteral("pbx"), nullptr, {}, {}, {}, {}, true,
     // The rates, switched on the least-cost routing page.
     {{4, serverids::IDC_LCR_RATES, "lcr_rates.Enabled"}}, true, controller},
    {"routing record",
     [](CAccessCDS& a, StoreFixture& store) { AddRoutedGroup(a, store, L"Routes", L"Route 900", L"sip:route@example.com"); },
     [](CPBXServer& s) -> CFolder* { return ChildOf<CScopePaneRoutingTable>(&s); },
     // Named as the routing table lists it, by its trunk group and filter, which several of its
     // fields change: the two-consoles walk of it is its own test.
     QStringLiteral("routing record Routes: %1"), QStringLiteral("sip:route@example.com"), "Description",
     [](CFolder* node, StoreFixture&) { return FirstItemWithSheet(node); },
     {}, {}, {"PortBundleID", "DaysCheck", "WindowCheck"}, false, {}, false},
    // The fax server with a printer for the journals and the confirmations, so that switching them
    // on can be saved; the confirmations and a log file on, so that the fields they enable are walked.
    {"fax server",
     [](CAccessCDS& a, StoreFixture& store) {
         SetUpFax(store);
         FaxServerSettingsRecord r;
         ASSERT_TRUE(a.GetFaxServerSettings(&r)) << a.GetLastErrorText().q().toStdString();
         r.JournalPrinterName = r.TxConfAllToPrinterName = L"Office printer";
         r.TxConfAllToEmailAddress = L"fax@example.com";
         // And where the log goes when it is written to a file.
         r.ActivityLogPath = L"/var/log/fax/";
         r.ActivityLogFileName = L"fax.log";
         r.ActivityLogType = 1;
         r.TxConfAllToEmailEnabled = r.TxConfAllToPrinterEnabled = TRUE;
         r.TxConfAllToEmailMode = 1;
         r.QueueScanInterval = 10;
         ASSERT_TRUE(a.SetFaxServerSettings(&r)) << a.GetLastErrorText().q().toStdString();
     },
     [](CPBXServer& s) -> CFolder* { return ChildOf<CScopePaneFax>(&s); }, QStringLiteral("Fax Server%1"), QString(), nullptr, {}, {}, {}, {},
     true},
    {"fax channel",
     [](CAccessCDS& a, StoreFixture& store) {
         SetUpFax(store);
         // Internal numbers for the channel's default number: the stored one and the two the consoles
         // type, and the one the one-edit table types where none is stored.
         for (const char* number : {"120", "121", "122", "1"})
             store.Scalar(QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\", \"GroupID\") "
                                         "SELECT ?, MIN(\"GroupID\") FROM \"groups\""),
                          {QString::fromLatin1(number)});
         FaxChannelRecord r;
         r.Name = L"Line 1";
         r.Description = L"Ground floor";
         r.StationID = L"+49 30 555";
         r.SendMode = r.ReceiveMode = 1;
         r.DefaultNumbers = L"122";
         EXPECT_TRUE(a.AddFaxChannel(&r)) << a.GetLastErrorText().q().toStdString();
     },
     [](CPBXServer& s) -> CFolder* { return ChildOf<CScopePaneFaxChannels>(ChildOf<CScopePaneFax>(&s)); },
     QStringLiteral("fax channel %1"), QStringLiteral("Line 1"), "Name",
     [](CFolder* node, StoreFixture&) { return FirstItemWithSheet(node); }, {}, {}, {}, true},
    // A channel reserved for numbers of its own: its reserved numbers are walked.
    {"fax channel with reserved numbers",
     [](CAccessCDS& a, StoreFixture& store) {
         SetUpFax(store);
         FaxChannelRecord r;
         r.Name = L"Line 2";
         r.SendMode = r.ReceiveMode = 1;
         r.ReservationMode = FAX_RESERVATION_RESERVED;
         r.ReservedNumbers = L"200;201";
         EXPECT_TRUE(a.AddFaxChannel(&r)) << a.GetLastErrorText().q().toStdString();
     },
     [](CPBXServer& s) -> CFolder* { return ChildOf<CScopePaneFaxChannels>(ChildOf<CScopePaneFax>(&s)); },
     QStringLiteral("fax channel %1"), QStringLiteral("Line 2"), "Name",
     [](CFolder* node, StoreFixture& store) {
         return FaxChannelItem(node, store.Scalar(QStringLiteral("SELECT MAX(\"ChannelID\") FROM \"fax_channels\"")).toInt());
     },
     {}, {}, {}, true},
    // A feature profile: its description and name, and each feature of its list.
    {"feature profile",
     [](CAccessCDS& a, StoreFixture&) {
         FeatureProfileRecord added;
         added.Name = added.DisplayName = L"Office";
         added.Description = L"Desks";
         // A limit, so that its number is walked too.
         added.MaxUsers = 50;
         ASSERT_TRUE(a.AddFeatureProfile(&added)) << a.GetLastErrorText().q().toStdString();
         g_featureProfile = added.FeatureProfileID;
     },
     FeatureProfileNode, QStringLiteral("feature profile %1"), QStringLiteral("Office"), "DisplayName", {}, {}, {}, {}, false,
     {{1, IDC_FEATURE_LIST, "Features"}}},
    // A rights profile with call rules: its name, description and default switch (the rules
    // travel with every save of the sheet).
    {"rights profile",
     [](CAccessCDS& a, StoreFixture&) {
         AccessProfileRecord r;
         r.Name = L"Night calls";
         r.Description = L"After hours";
         AccessProfileItemRecord rule;
         rule.CalledParty = L"0049*";
         r.Items.push_back(rule);
         ASSERT_TRUE(a.AddAccessProfile(&r)) << a.GetLastErrorText().q().toStdString();
     },
     [](CPBXServer& s) -> CFolder* {
         auto* profiles = ChildOf<CScopePaneRightProfiles>(&s);
         if (!profiles) return nullptr;
         profiles->CreateChildren();
         CFolderChildList list = profiles->GetChildList();
         for (int i = 0; i < list.GetCount(); ++i)
             if (auto* node = dynamic_cast<CScopePaneRightProfile*>(list.GetAt(i)); node && node->Name() == CString(L"Night calls"))
                 return node;
         return nullptr;
     },
     QStringLiteral("rights profile %1"), QStringLiteral("Night calls"), "Name", {}, {}, {}, {}, true, {}, false},
    {"phonebook entry",
     [](CAccessCDS& a, StoreFixture&) {
         PhonebookRecord r;
         r.Name = const_cast<wchar_t*>(L"Reception");
         r.Number = const_cast<wchar_t*>(L"200");
         r.Description = const_cast<wchar_t*>(L"Front desk");
         EXPECT_EQ(a.AddPhonebookEntry(&r), S_OK) << a.GetLastErrorText().q().toStdString();
     },
     [](CPBXServer& s) -> CFolder* { return ChildOf<CPhonebookFolder>(&s); },
     QStringLiteral("phonebook entry %1"), QStringLiteral("Reception"), "Name",
     [](CFolder* node, StoreFixture&) { return FirstItemWithSheet(node); }, {}, {}, {}, false, {}, true, {}, {}, ""},
    // The trunk-group kinds whose pages the ISDN group does not bring (walked by the one-edit table).
    TrunkGroupSheet("SIP provider trunk group", TRUNK_KIND_SIP_PROVIDER, L"Provider group"),
    TrunkGroupSheet("ENUM trunk group", TRUNK_KIND_ENUM, L"Enum group"),
    TrunkGroupSheet("SIP gateway trunk group", TRUNK_KIND_SIP_GATEWAY, L"Gateway group"),
    // Seeded states that enable fields the kinds above cannot offer (walked by the one-edit table,
    // each only those fields): a group whose calls go to all members at once offers its member calls,
    // a server of another type than one its fax printers and a link's standby server.
    {"group calling all members at once",
     [](CAccessCDS& a, StoreFixture&) { AddGroupNamed(a, L"Ring all"); },
     [](CPBXServer& s) -> CFolder* { return GroupNamed(s, L"Ring all"); },
     QStringLiteral("group %1"), QStringLiteral("Ring all"), "Name", {}, {}, {}, {}, false, {}, false, {}, {"MemberCalls"}},
    {"user on a server of type two", {}, [](CPBXServer& s) -> CFolder* { return ChildOf<CUserFolder>(&s); },
     QStringLiteral("user %1"), QStringLiteral("Anna Berger"), "Name",
     [](CFolder* users, StoreFixture& store) {
         return UserItemOf(users, store.Scalar(QStringLiteral("SELECT MAX(\"UserID\") FROM \"users\"")).toInt());
     },
     {{0, userids::IDC_USER_FAX_CLIENT_SHEET, false}}, {}, {}, false, {}, false, {},
     {"IDC_FAXCLIENT_OK_PRINTER", "IDC_FAXCLIENT_OK_PRINTER_MODE", "IDC_FAXCLIENT_OK_PRINTER_NAME", "IDC_FAXCLIENT_FAIL_PRINTER",
      "IDC_FAXCLIENT_FAIL_PRINTER_MODE", "IDC_FAXCLIENT_FAIL_PRINTER_NAME"}},
    [] {
        SheetKind link = TrunkSheet("link trunk on a server of type two", TRUNK_KIND_LINK, L"Bremen");
        link.twoConsoles = false;
        link.onlyFields = {"RemoteStandbyServer"};
        return link;
    }(),
    };
    return kSheets;
}

const SheetKind* SheetNamed(const std::string& what)
{
    for (const SheetKind& kind : AllSheets())
        if (what == kind.what) return &kind;
    return nullptr;
}

namespace {
// A text as a label reads: without the accelerator mark and a closing colon, on one line.
QString AsLabel(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    out = out.simplified();
    if (out.endsWith(u':')) out.chop(1);
    return out.trimmed();
}
// The text of a widget that names what stands beside it (a label, a choice's or a box's text).
QString NamingText(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) return static_cast<QAbstractButton*>(w)->text();
    return QString();
}
// The box layout that holds the widget, with its place there; null: none.
QBoxLayout* BoxOf(QWidget* w, int* at)
{
    QWidget* parent = w->parentWidget();
    if (!parent || !parent->layout()) return nullptr;
    const std::function<QBoxLayout*(QLayout*)> find = [&](QLayout* layout) -> QBoxLayout* {
        for (int i = 0; i < layout->count(); ++i) {
            if (layout->itemAt(i)->widget() == w) {
                if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
                    *at = i;
                    return box;
                }
                return nullptr;
            }
            if (QLayout* inner = layout->itemAt(i)->layout())
                if (QBoxLayout* found = find(inner)) return found;
        }
        return nullptr;
    };
    return find(parent->layout());
}
// The grid that holds the widget, with its row and column; null: none.
QGridLayout* CellOf(QWidget* w, int* row, int* column)
{
    if (QWidget* parent = w->parentWidget())
        for (QGridLayout* grid : parent->findChildren<QGridLayout*>())
            if (const int at = grid->indexOf(w); at >= 0) {
                int rowSpan = 0, columnSpan = 0;
                grid->getItemPosition(at, row, column, &rowSpan, &columnSpan);
                return grid;
            }
    return nullptr;
}
// The widgets of one row of a grid.
QList<QWidget*> RowOf(QGridLayout* grid, int row)
{
    QList<QWidget*> out;
    for (int i = 0; i < grid->count(); ++i) {
        int r = 0, c = 0, rs = 0, cs = 0;
        grid->getItemPosition(i, &r, &c, &rs, &cs);
        if (r != row) continue;
        if (QWidget* w = grid->itemAt(i)->widget()) out << w;
        else if (QLayout* inner = grid->itemAt(i)->layout())
            for (int j = 0; j < inner->count(); ++j)
                if (QWidget* iw = inner->itemAt(j)->widget()) out << iw;
    }
    return out;
}
} // namespace

QString PageLabelOf(QWidget* w)
{
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) return AsLabel(button->text());
    QString label;
    if (QWidget* form = w->window())
        for (QLabel* l : form->findChildren<QLabel*>())
            if (l->buddy() == w && !l->text().isEmpty()) label = AsLabel(l->text());
    // The label of its row of a form layout.
    if (label.isEmpty() && w->parentWidget())
        for (QFormLayout* rows : w->parentWidget()->findChildren<QFormLayout*>())
            if (auto* named = qobject_cast<QLabel*>(rows->labelForField(w)); named && !named->text().isEmpty()) label = AsLabel(named->text());
    int row = 0, column = 0;
    if (label.isEmpty())
        if (QGridLayout* grid = CellOf(w, &row, &column))
            for (int c = 0; c < column; ++c)
                if (QLayoutItem* cell = grid->itemAtPosition(row, c); cell && cell->widget() && !NamingText(cell->widget()).isEmpty())
                    label = AsLabel(NamingText(cell->widget()));
    int at = 0;
    QBoxLayout* line = BoxOf(w, &at);
    if (label.isEmpty() && line && at > 0)
        if (QWidget* before = line->itemAt(at - 1)->widget(); before && !NamingText(before).isEmpty()) label = AsLabel(NamingText(before));
    if (label.isEmpty())
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* group = qobject_cast<QGroupBox*>(p); group && !group->title().isEmpty()) return AsLabel(group->title());
    if (label.isEmpty()) return AsLabel(w->accessibleName());
    // A unit shown right after the control on its line.
    if (line && at + 1 < line->count())
        if (auto* unit = qobject_cast<QLabel*>(line->itemAt(at + 1)->widget()); unit && !unit->text().trimmed().endsWith(u':'))
            label += QStringLiteral(" (%1)").arg(AsLabel(unit->text()));
    return label;
}

QString PageGroupLabelOf(QRadioButton* radio, const QString& title)
{
    QRadioButton* first = radio;
    for (QRadioButton* r : RadioGroup(radio))
        if (qmfc::ControlId(r) > 0 && qmfc::ControlId(r) < qmfc::ControlId(first)) first = r;
    for (QWidget* p = first->parentWidget(); p; p = p->parentWidget())
        if (auto* group = qobject_cast<QGroupBox*>(p); group && !group->title().isEmpty()) return AsLabel(group->title());
    int row = 0, column = 0;
    if (QGridLayout* grid = CellOf(first, &row, &column)) {
        for (int c = 0; c < column; ++c)
            if (QLayoutItem* cell = grid->itemAtPosition(row, c); cell && qobject_cast<QLabel*>(cell->widget()))
                return AsLabel(qobject_cast<QLabel*>(cell->widget())->text());
        // A label alone on the line above: one beside a control of its own names that control.
        const QList<QWidget*> above = row > 0 ? RowOf(grid, row - 1) : QList<QWidget*>();
        if (above.size() == 1)
            if (auto* label = qobject_cast<QLabel*>(above.front()); label && !label->buddy() && !label->text().isEmpty())
                return AsLabel(label->text());
    }
    int at = 0;
    if (QBoxLayout* line = BoxOf(first, &at); line && at > 0)
        if (auto* label = qobject_cast<QLabel*>(line->itemAt(at - 1)->widget()); label && !label->buddy() && !label->text().isEmpty())
            return AsLabel(label->text());
    return title;
}

QSet<QString> PageTexts(QWidget* window)
{
    QSet<QString> out;
    if (!window) return out;
    const auto add = [&](const QString& text) {
        if (const QString label = AsLabel(text); !label.isEmpty()) out.insert(label.toLower());
    };
    add(window->windowTitle());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(w)) add(label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w)) add(button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(w)) add(group->title());
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i) add(tabs->tabText(i));
        if (!w->windowTitle().isEmpty()) add(w->windowTitle());
        if (!w->accessibleName().isEmpty()) add(w->accessibleName());
    }
    return out;
}

QList<QRadioButton*> RadioGroup(QRadioButton* radio)
{
    if (radio->group()) {
        QList<QRadioButton*> group;
        for (QAbstractButton* b : radio->group()->buttons())
            if (auto* r = qobject_cast<QRadioButton*>(b)) group << r;
        return group;
    }
    return radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
}

// The checkable row of a check list, else null.
QListWidgetItem* CheckRow(QWidget* w, int row)
{
    auto* list = qobject_cast<QListWidget*>(w);
    QListWidgetItem* item = list ? list->item(row) : nullptr;
    return item && (item->flags() & Qt::ItemIsUserCheckable) ? item : nullptr;
}

// How many values the control (or its row) can be given; 0 for a kind the test does not know.
// A date and time control is its editor.
static QWidget* Editor(QWidget* w)
{
    auto* dateTime = dynamic_cast<QmfcDateTime*>(w);
    return dateTime ? dateTime->editor() : w;
}

// The rows of a list control with check boxes: its check state, as the administrator ticks it.
static QModelIndex ListCheck(QWidget* w, int row)
{
    auto* list = qobject_cast<QmfcListView*>(w);
    return list && list->checkBoxes() && row < list->model()->rowCount() ? list->model()->index(row, 0) : QModelIndex();
}

int ValueCount(QWidget* w, int row)
{
    w = Editor(w);
    if (ListCheck(w, row).isValid()) return 2;
    if (qobject_cast<QCheckBox*>(w) || CheckRow(w, row)) return 2;
    if (auto* radio = qobject_cast<QRadioButton*>(w)) return static_cast<int>(RadioGroup(radio).size());
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->isEditable() ? 3 : combo->count();
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QSpinBox*>(w) || qobject_cast<QDateTimeEdit*>(w) ||
        qobject_cast<QmfcIPAddress*>(w) || qobject_cast<QAbstractSlider*>(w))
        return 3;
    return 0;
}

// A control whose values the test's changes go round (a switch, a set of options, a fixed list).
bool IsChoice(QWidget* w, int row)
{
    if (qobject_cast<QCheckBox*>(w) || CheckRow(w, row) || qobject_cast<QRadioButton*>(w)) return true;
    const auto* combo = qobject_cast<QComboBox*>(w);
    return combo && !combo->isEditable();
}

QString ValueOf(QWidget* w, int row)
{
    w = Editor(w);
    if (const QModelIndex check = ListCheck(w, row); check.isValid()) return check.data(Qt::CheckStateRole).toString();
    if (auto* check = qobject_cast<QCheckBox*>(w)) return QString::number(check->checkState());
    if (QListWidgetItem* item = CheckRow(w, row)) return QString::number(item->checkState());
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        const auto group = RadioGroup(radio);
        for (int i = 0; i < group.size(); ++i)
            if (group[i]->isChecked()) return QString::number(i);
        return QStringLiteral("-1");
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(w)) return text->toPlainText();
    if (auto* spin = qobject_cast<QSpinBox*>(w)) return QString::number(spin->value());
    if (auto* slider = qobject_cast<QAbstractSlider*>(w)) return QString::number(slider->value());
    if (auto* time = qobject_cast<QDateTimeEdit*>(w)) return time->text();
    if (auto* ip = qobject_cast<QmfcIPAddress*>(w)) {
        std::uint32_t a = 0;
        return ip->address(&a) > 0 ? QString::number(a) : QString();
    }
    return {};
}

void Type(QWidget* w, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(w);
    ASSERT_TRUE(edit);
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
    QApplication::processEvents();
}

// Gives the control (or its row) its `step`th other value (1 or 2) as the administrator would.
void Change(QWidget* w, int step, int row)
{
    w = Editor(w);
    if (const QModelIndex check = ListCheck(w, row); check.isValid()) {
        const bool on = check.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        const_cast<QAbstractItemModel*>(check.model())->setData(check, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        QApplication::processEvents();
        return;
    }
    if (auto* check = qobject_cast<QCheckBox*>(w)) {
        check->click();
    } else if (QListWidgetItem* item = CheckRow(w, row)) {
        item->listWidget()->setCurrentItem(item);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        const auto group = RadioGroup(radio);
        const int at = ValueOf(w).toInt();
        group[(at + step) % group.size()]->click();
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->isEditable()) {
            combo->setEditText(combo->currentText() + QString::number(step));
        } else {
            const int to = (combo->currentIndex() + step) % combo->count();
            combo->setCurrentIndex(to);
            emit combo->activated(to);
        }
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        spin->setValue(spin->value() + step <= spin->maximum() ? spin->value() + step : spin->value() - step);
    } else if (auto* time = qobject_cast<QDateTimeEdit*>(w)) {
        // A time a step later (or earlier at the end of its range), in its first section.
        time->setCurrentSectionIndex(0);
        const QString was = time->text();
        time->stepBy(step);
        if (time->text() == was) time->stepBy(-step);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
        slider->setValue(slider->value() + step <= slider->maximum() ? slider->value() + step : slider->value() - step);
    } else if (auto* ip = qobject_cast<QmfcIPAddress*>(w)) {
        // From what it shows, so that a sheet run twice still changes it.
        std::uint32_t at = 0;
        if (ip->address(&at) < 4) at = (10u << 24) + 10u;
        ip->setAddress(at + static_cast<std::uint32_t>(step));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        bool number = false;
        const int n = edit->text().toInt(&number);
        // A number stays a number; a text gets a digit, which every kind of text takes (a number
        // filter before its wildcard, where the filter keeps it).
        const QString text = edit->text();
        const QString to = number                  ? QString::number(n > step ? n - step : n + step)
                           : text.endsWith(u'*') ? text.chopped(1) + QString::number(step) + u'*'
                                                   : text + QString::number(step);
        Type(edit, to);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
        text->setPlainText(text->toPlainText() + QString::number(step));
    }
    QApplication::processEvents();
}

// A switch can make other fields of its page required (recording on needs its on and off codes,
// mail authentication a user). Turning it on as the administrator would: each text field of the
// page that the change enables and that is empty gets a value, the same in both consoles, so that
// only the switch is what differs between them. A secret is left out: its sealed value differs
// from every other sealing of the same text, so two consoles typing one cannot be told the same;
// the page asks whether to save without one, and the test says yes.
// Putting a log-on back on (one console, nothing compared) may need its password typed as well.
void ChangeWithWhatItNeeds(CBasePropertyPage* page, QWidget* w, int step, int row, bool secrets)
{
    std::vector<QLineEdit*> disabled;
    for (QLineEdit* edit : static_cast<QWidget*>(page->GetSafeHwnd())->findChildren<QLineEdit*>()) {
        // The edit inside a spin box, a combo box or an address control is theirs.
        const QWidget* owner = edit->parentWidget();
        if (qobject_cast<const QAbstractSpinBox*>(owner) || qobject_cast<const QComboBox*>(owner) ||
            qobject_cast<const QmfcIPAddress*>(owner))
            continue;
        if (edit != w && !edit->isEnabled() && (secrets || edit->echoMode() == QLineEdit::Normal)) disabled.push_back(edit);
    }
    Change(w, step, row);
    int filled = 0;
    for (QLineEdit* edit : disabled) {
        if (!edit->isEnabled() || !edit->text().isEmpty()) continue;
        if (edit->echoMode() != QLineEdit::Normal) {
            // A password and its confirmation.
            edit->setText(QStringLiteral("pw-back"));
            continue;
        }
        // Digits: every kind of text field takes them (codes, numbers, names).
        edit->setText(QString::number(71 + filled++));
    }
    QApplication::processEvents();
}

std::vector<UnboundControl> UnboundControls(CBasePropertyPage* page)
{
    std::vector<UnboundControl> out;
    auto* form = page ? static_cast<QWidget*>(page->GetSafeHwnd()) : nullptr;
    if (!form) return out;
    QSet<QWidget*> taken;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const int id = qmfc::ControlId(w);
        if (id <= 0 || qmfc::ControlOf(w) != w || qobject_cast<QLabel*>(w) || taken.contains(w)) continue;
        if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            for (QRadioButton* other : RadioGroup(radio)) taken << other;
        }
        const std::string name = w->objectName().toStdString();
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int row = 0; row < list->count(); ++row)
                if (CheckRow(list, row)) out.push_back({id, name, row});
            continue;
        }
        if (auto* list = qobject_cast<QmfcListView*>(w)) {
            for (int row = 0; list->checkBoxes() && row < list->model()->rowCount(); ++row) out.push_back({id, name, row});
            continue;
        }
        if (ValueCount(w, 0) < 2) continue;
        out.push_back({id, name, 0});
    }
    // A page of keys shows one key at a time, chosen in its "…_KEYS" list: every other key is
    // walked by its title (`row`: the key's place in that list).
    for (const auto* keys : form->findChildren<QComboBox*>())
        if (keys->objectName().endsWith(QLatin1String("_KEYS")))
            if (auto* title = form->findChild<QLineEdit*>(keys->objectName().chopped(4) + QStringLiteral("TITLE")))
                for (int key = 1; key < keys->count(); ++key) out.push_back({qmfc::ControlId(title), title->objectName().toStdString(), key});
    return out;
}

QComboBox* KeyChoice(QWidget* control)
{
    QWidget* form = control ? control->window() : nullptr;
    const QString name = control ? control->objectName() : QString();
    if (!form || !name.endsWith(QLatin1String("_TITLE"))) return nullptr;
    for (QComboBox* keys : form->findChildren<QComboBox*>())
        if (keys->objectName() == name.chopped(5) + QStringLiteral("KEYS") && keys->isVisible()) return keys;
    return nullptr;
}

// The open period's entries as its change-log node lists them (its item column, and each value
// whole as the entry's window shows it), in the node's order, each with its id.
std::vector<NodeEntry> NodeEntries(CPBXServer* server, ZConfigStore::CMSession& session)
{
    std::vector<NodeEntry> out;
    auto* log = ChildOf<CScopePaneChangeLog>(server);
    if (!log) return out;
    log->CreateChildren();
    CScopePaneChangeLogPeriod* open = nullptr;
    const CFolderChildList periods = log->GetChildList();
    for (int i = 0; i < periods.GetCount(); ++i)
        if (auto* p = dynamic_cast<CScopePaneChangeLogPeriod*>(periods.GetAt(i)); p && p->IsOpenPeriod()) open = p;
    if (!open) return out;
    const QString original = QStringLiteral("\n\n") + LoadText(serverids::IDS_CHANGE_LOG_COLUMN_ORIGINAL).q() + QStringLiteral(":\n");
    const QString modified = QStringLiteral("\n\n") + LoadText(serverids::IDS_CHANGE_LOG_COLUMN_MODIFIED).q() + QStringLiteral(":\n");
    UINT_PTR cursor = 0;
    FolderResultRecord* record = nullptr;
    int image = 0;
    while (open->GetNextResultItem(&cursor, &record, &image)) {
        NodeEntry e;
        LPCWSTR item = nullptr;
        open->GetResultText(2, record->value, &item);
        e.item = QString::fromWCharArray(item);
        const QString text = open->EntryText(record->value).q();
        const qsizetype at = text.indexOf(original), mat = text.indexOf(modified);
        if (at >= 0) e.before = text.mid(at + original.size(), (mat > at ? mat : text.size()) - at - original.size());
        if (mat >= 0) e.after = text.mid(mat + modified.size());
        out.push_back(std::move(e));
    }
    // The node lists the period's entries by time, as the store orders them: the last ones.
    QSqlQuery q = session.Exec(QStringLiteral("SELECT \"ID\" FROM \"change_log\" ORDER BY \"ChangedAt\", \"ID\""));
    std::vector<qint64> ids;
    while (q.next()) ids.push_back(q.value(0).toLongLong());
    for (size_t i = 0; i < out.size() && i < ids.size(); ++i) out[out.size() - 1 - i].id = ids[ids.size() - 1 - i];
    return out;
}

// A line's label and value ("Label: value", "Label:" for a blank field); false for no field's line.
bool SplitLine(const QString& line, QString* label, QString* value)
{
    const qsizetype colon = line.indexOf(QLatin1String(": "));
    if (colon > 0) {
        *label = line.left(colon);
        *value = line.mid(colon + 2).simplified();
        return true;
    }
    if (line.endsWith(u':') && line.size() > 1) {
        *label = line.chopped(1);
        value->clear();
        return true;
    }
    return false;
}


} // namespace sheetwalk
