// Two consoles (two server nodes, each with its own connection to one store) with the same sheet
// open. Every field of every page, as the pages' binding tables name them, is changed in the first
// and then in the second: the second save is refused, naming the field by its label and the object
// as the console names it, in a box of its own sheet, and the first console's value stays. A field
// with two values only (a check box) gets the same change in both, and a save of the second sheet
// without changes keeps the first console's value. A modal sheet that a page's button opens over the
// sheet's data (a user's administration) is walked the same way while it runs.
#include "../../fixtures/pgrequired.h"
#include "console/basepropertypage.h"
#include "console/bindingtable.h"
#include "console/pbxserver.h"
#include "console/pbxserverids.h"
#include "console/sheetcontroller.h"
#include "console/snapinrootstate.h"
#include "directory/directoryids.h"
#include "directory/scopepanefeaturesprofile.h"
#include "directory/scopepanefeaturesprofiles.h"
#include "directory/scopepanelocation.h"
#include "directory/scopepanelocations.h"
#include "directory/scopepaneusergroup.h"
#include "directory/scopepaneusergroups.h"
#include "directory/phonebookfolder.h"
#include "trunks/scopepanetrunkgroup.h"
#include "trunks/scopepanetrunkgroups.h"
#include "trunks/scopepaneroutingtable.h"
#include "trunks/trunkrangespage.h"
// The trunks' column ids repeat the directory's; the test uses neither.
#define IDS_COLUMN_NAME IDS_TRUNK_COLUMN_NAME
#define IDS_COLUMN_DESCRIPTION IDS_TRUNK_COLUMN_DESCRIPTION
#define IDS_COLUMN_NUMBER IDS_TRUNK_COLUMN_NUMBER
#include "trunks/trunkids.h"
#undef IDS_COLUMN_NAME
#undef IDS_COLUMN_DESCRIPTION
#undef IDS_COLUMN_NUMBER
#include "users/userdata.h"
#include "users/userfolder.h"
#include "users/usersheetdata.h"
// The users' ids repeat column ids of the trunks and the directory: the test takes them apart.
#include "console/consoleids.h"
#include "platform/win/wintypes.h"
namespace userids {
#include "users/userids.h"
}
namespace serverids {
#include "server/serverids.h"
}
#include "fakeconsole.h"
#include "platform/storeclient/cmsession.h"
#include "platform/mfc/ui/ipaddresswidget.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/res/resourcelibrary.h"
// The store names its caption id like the console does; the test uses the store's under another name.
#define IDS_APP_TITLE IDS_STORE_APP_TITLE
#include "store/accesscds.h"
#undef IDS_APP_TITLE
// The fax column ids repeat the directory's; the test uses neither.
#define IDS_COLUMN_NAME IDS_FAX_COLUMN_NAME
#define IDS_COLUMN_DESCRIPTION IDS_FAX_COLUMN_DESCRIPTION
#include "fax/scopepanefax.h"
#include "fax/scopepanefaxchannels.h"
#undef IDS_COLUMN_NAME
#undef IDS_COLUMN_DESCRIPTION
#include "store/accessmessagebox.h"
#include "store/userrecords.h"
#include "storefixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

constexpr wchar_t kServer[] = L"pbx";

// One console: its own root, node and connection, and the sheet of one of its nodes while it is open.
struct Console {
    FakeConsole console;
    SnapinRootState root;
    std::unique_ptr<CPBXServer> node;
    std::unique_ptr<CPropertySheet> sheet;

    void Connect()
    {
        root.m_console = &console;
        node = std::make_unique<CPBXServer>(&root, kServer);
        root.AddServer(kServer, node.get());
        node->CreateChildren();
    }
    // Opens the sheet of the node (item 0) or of one of its result items and shows every page
    // once, so that each has its controls.
    bool Open(CFolder* target, LPARAM item = 0)
    {
        if (!target) return false;
        sheet = std::make_unique<CPropertySheet>(L"Properties");
        int pages = 0;
        HPROPSHEETPAGE_VALUE handle = nullptr;
        const auto create = [&] {
            return item ? target->CreateResultPage(item, pages, item, 1, &handle)
                        : target->CreateScopePage(pages, reinterpret_cast<LPARAM>(target), 1, &handle);
        };
        while (create()) {
            sheet->AddPage(static_cast<HPROPSHEETPAGE>(handle));
            ++pages;
        }
        if (pages == 0 || !sheet->Create()) return false;
        for (int i = 0; i < pages; ++i) sheet->SetActivePage(i);
        QApplication::processEvents();
        return true;
    }
    // Apply, changed or not: every page's values are collected and saved.
    bool Apply()
    {
        CBasePropertyPage* first = Page(0);
        const bool saved = first && first->m_controller && first->m_controller->Apply();
        QApplication::processEvents();
        return saved;
    }
    void Close()
    {
        if (sheet && sheet->GetSafeHwnd()) sheet->DestroyWindow();
        QApplication::processEvents();
        sheet.reset();
    }
    // Connects anew, so that what the node reads when it connects (the pages its sheet offers) is
    // read again.
    void Reconnect()
    {
        Close();
        root.RemoveServer(node.get());
        node.reset();
        Connect();
    }
    QWidget* Window() const { return sheet ? static_cast<QWidget*>(sheet->GetSafeHwnd()) : nullptr; }
    CBasePropertyPage* Page(int page) const { return dynamic_cast<CBasePropertyPage*>(sheet->GetPage(page)); }
    QWidget* Control(int page, int id) const
    {
        CBasePropertyPage* p = Page(page);
        return p ? p->GetDlgItemWidget(id) : nullptr;
    }
    // Clicks a button of a page (one that opens a modal sheet runs it to its end).
    bool Press(int page, int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(Control(page, id));
        if (!button || !button->isEnabled()) return false;
        button->click();
        QApplication::processEvents();
        return true;
    }
};

// The first child of the server node of that kind.
template <typename Node>
Node* ChildOf(CFolder* parent)
{
    if (!parent) return nullptr;
    parent->CreateChildren();
    CFolderChildList list = parent->GetChildList();
    for (int i = 0; i < list.GetCount(); ++i)
        if (auto* node = dynamic_cast<Node*>(list.GetAt(i))) return node;
    return nullptr;
}

// A modal sheet that a page's button opens over the sheet's data and that saves through it.
struct SubSheet {
    int page;
    int button;
};

// A check list of a page that the page fills itself, and the member its rows stand for.
struct CheckList {
    int page;
    int controlId;
    const char* member;
};

// A sheet the test runs: what it adds to the store first, the node whose sheet it is, the object
// as the console names it ("%1": its name) and the name's field (null: the name is not edited);
// for a sheet of a result item, the item of the node; the modal sheets its pages open.
struct SheetKind {
    const char* what;
    std::function<void(CAccessCDS&, StoreFixture&)> prepare;
    std::function<CFolder*(CPBXServer&)> node;
    QString item;
    QString name;
    const char* nameMember;
    std::function<LPARAM(CFolder*, StoreFixture&)> resultItem = {};
    std::vector<SubSheet> subSheets = {};
    // Fields a page shows in a label and takes from a dialog it opens (an account picker): the
    // test cannot type them.
    std::vector<std::string> fromDialog = {};
    // Fields the walk leaves alone: a routing record moved to another trunk group is added there
    // anew, with another key, so the other console's sheet no longer has it; the time page's
    // switches change the store only with the days or hours they enable.
    std::vector<std::string> leftAlone = {};
    // Whether the consoles connect again after `prepare`: what it adds changes the pages offered.
    bool reconnect = false;
    // Check lists a page fills itself, without a binding row (a profile's features): each of
    // their rows is walked as a field of two values, named by the list's label.
    std::vector<CheckList> checkLists = {};
};

// A trunk of that kind, in a group of its own, with what its pages need to be edited: the sheet
// of its row in the list of all trunks. A link starts as the other kind than to a remote server,
// and a called number outside the ranges one step before the calling number's handling, so that
// the consoles' switch of them enables the fields they bring (the remote servers, the calling
// number) for the rows after them.
SheetKind TrunkSheet(const char* what, int kind, const wchar_t* name)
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

// The list item of a user of the users node, the list read first: by its id, the name being one of
// the fields the consoles change.
LPARAM UserItemOf(CFolder* node, int userId)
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
LPARAM FaxChannelItem(CFolder* node, int channelId)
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

const SheetKind kSheets[] = {
    {"server", {}, [](CPBXServer& s) -> CFolder* { return &s; }, QStringLiteral("server %1"), QStringLiteral("pbx"), nullptr},
    // The server its own reporting server: the reporting page is offered, with an address to change.
    {"server with its own reporting",
     [](CAccessCDS&, StoreFixture& store) {
         store.Scalar(QStringLiteral("UPDATE \"global_config\" SET \"LicenseAndReportingServer\" = 'local'"));
         for (const auto& [name, value] : {std::pair{"ID", "{00000000-0000-0000-0000-000000000001}"}, std::pair{"EMail", "reports@example.com"}})
             store.Scalar(QStringLiteral("INSERT INTO \"global_config_items\" (\"Section\", \"Subsection\", \"Name\", \"Value\") "
                                         "VALUES ('Reporting', 'Reseller', ?, ?)"),
                          {QString::fromLatin1(name), QString::fromLatin1(value)});
     },
     [](CPBXServer& s) -> CFolder* { return &s; }, QStringLiteral("server %1"), QStringLiteral("pbx"), nullptr},
    {"group",
     [](CAccessCDS& a, StoreFixture&) {
         GroupRecord r{};
         r.Name = const_cast<wchar_t*>(L"Sales team");
         GroupListRecord* added = nullptr;
         EXPECT_EQ(a.AddGroup(&r, &added), 0) << a.GetLastErrorText().q().toStdString();
         a.FreeGroupListRecord(added);
     },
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
     {{0, userids::IDC_USER_ADMIN_SHEET}},
     {"ADOwner"}},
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
     [](CPBXServer& s) -> CFolder* { return &s; }, QStringLiteral("server %1"), QStringLiteral("pbx"), nullptr, {}, {}, {}, {}, true},
    {"routing record",
     [](CAccessCDS& a, StoreFixture& store) { AddRoutedGroup(a, store, L"Routes", L"Route 900", L"sip:route@example.com"); },
     [](CPBXServer& s) -> CFolder* { return ChildOf<CScopePaneRoutingTable>(&s); },
     QStringLiteral("routing record %1"), QStringLiteral("Route 900"), "Description",
     [](CFolder* node, StoreFixture&) { return FirstItemWithSheet(node); },
     {}, {}, {"PortBundleID", "DaysCheck", "WindowCheck"}},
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
         // Internal numbers for the channel's default number: the stored one and the two the consoles type.
         for (const char* number : {"120", "121", "122"})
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
     [](CFolder* node, StoreFixture&) { return FirstItemWithSheet(node); }},
};

// A field of a page, as its binding table names it: of the sheet, or of the modal sheet `subSheet`.
// Where several rows share a control (the rows of a check list), `row` is the field's place among them.
struct Field {
    int page;
    int controlId;
    std::string member;
    int subSheet = -1;
    int row = 0;
};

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
int ValueCount(QWidget* w, int row)
{
    if (qobject_cast<QCheckBox*>(w) || CheckRow(w, row)) return 2;
    if (auto* radio = qobject_cast<QRadioButton*>(w)) return static_cast<int>(RadioGroup(radio).size());
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->isEditable() ? 3 : combo->count();
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QSpinBox*>(w) ||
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

QString ValueOf(QWidget* w, int row = 0)
{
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
    if (auto* ip = qobject_cast<QmfcIPAddress*>(w)) {
        std::uint32_t a = 0;
        return ip->address(&a) > 0 ? QString::number(a) : QString();
    }
    return {};
}

// Gives the control (or its row) its `step`th other value (1 or 2) as the administrator would.
void Change(QWidget* w, int step, int row = 0)
{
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
        edit->setFocus();
        edit->selectAll();
        edit->insert(to);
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
void ChangeWithWhatItNeeds(CBasePropertyPage* page, QWidget* w, int step, int row, bool secrets = false)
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

class SheetsTwoConsolesTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    struct Box {
        QString text;
        QWidget* owner;
    };

    void SetUp() override
    {
        EnsureTestApplication();
        InstallTestStrings({{IDS_SHEET_ITEM_SERVER, QStringLiteral("server %1")},
                            {IDS_SHEET_ITEM_GROUP, QStringLiteral("group %1")},
                            {IDS_SHEET_ITEM_LOCATION, QStringLiteral("location %1")},
                            {IDS_SHEET_ITEM_TRUNK_GROUP, QStringLiteral("trunk group %1")},
                            {IDS_SHEET_ITEM_TRUNK, QStringLiteral("trunk %1")},
                            {userids::IDS_SHEET_ITEM_USER, QStringLiteral("user %1")},
                            {IDS_SHEET_ITEM_ROUTING_RECORD, QStringLiteral("routing record %1")},
                            {IDS_SHEET_ITEM_PHONEBOOK_ENTRY, QStringLiteral("phonebook entry %1")}});
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        static CResourceLibrary* library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
        ASSERT_TRUE(library);
        CResourceLibrary::SetCurrent(library);
        fixture = std::make_unique<StoreFixture>();
        ASSERT_TRUE(fixture->Create(GetParam(), QString::fromWCharArray(kServer))) << fixture->error().toStdString();
        const int profile = fixture->AddProfile(QStringLiteral("all"), {});
        for (int role = 0; role <= 56; ++role) fixture->AddProfileRole(profile, role);
        fixture->AddRunningAccount(profile);
        // A remote reporting server, so that the general page's address can be edited; what other
        // fields require once set is there (a mail server its sender).
        fixture->Scalar(QStringLiteral("UPDATE \"global_config\" SET \"LicenseAndReportingServer\" = 'reports.example.com', "
                                       "\"NumberRangeStart\" = '100', \"NumberRangeEnd\" = '199', \"RecFolder\" = '/var/spool/rec', \"RecDTMFOn\" = '71', \"RecDTMFOff\" = '72', \"RecEnabled\" = 0, "
                                       "\"MailServer\" = 'mail.example.com', \"VoiceMailSenderAddress\" = 'pbx@example.com'"));
        CAccessMessageBox::SetHandler([this](const CString& text) { boxes.push_back({text.q(), nullptr}); });
        qmfc::SetModalDriver([this](QWidget* w, qmfc::ModalKind kind) {
            // A modal sheet is the test's while it runs; the driver's layer cancels it afterwards.
            if (kind == qmfc::ModalKind::PropertySheet) {
                auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromWidget(w));
                if (sheet && onSheet) {
                    for (int i = 0; i < sheet->GetPageCount(); ++i) sheet->SetActivePage(i);
                    QApplication::processEvents();
                    onSheet(*sheet);
                }
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(w);
            // A question the page asks about what was typed is answered yes, and a note (a call-record
            // folder a shared store cannot check) is read: neither refuses anything.
            if (box && box->button(QMessageBox::Yes)) {
                box->button(QMessageBox::Yes)->click();
                return;
            }
            if (box && box->icon() == QMessageBox::Information) {
                box->accept();
                return;
            }
            if (box) boxes.push_back({box->text(), box->parentWidget()});
            qobject_cast<QDialog*>(w)->accept();
        });
        for (Console& c : consoles) c.Connect();
    }
    void TearDown() override
    {
        for (Console& c : consoles) {
            c.Close();
            c.node.reset();
        }
        qmfc::SetModalDriver(nullptr);
        CAccessMessageBox::SetHandler(nullptr);
        fixture.reset();
        CResourceLibrary::SetCurrent(nullptr);
    }
    // Every field the pages' binding tables name, with the control each shows it in, of the sheet
    // and of the modal sheets its pages open.
    std::vector<Field> Fields(const SheetKind& kind, CFolder* target, LPARAM item)
    {
        std::vector<Field> fields;
        Console& c = consoles[0];
        if (!c.Open(target, item)) return fields;
        const auto take = [&fields](CPropertySheet& sheet, int subSheet) {
            for (int page = 0; page < sheet.GetPageCount(); ++page) {
                auto* p = dynamic_cast<CBasePropertyPage*>(sheet.GetPage(page));
                if (!p || !p->Bindings()) continue;
                std::map<int, int> rows; // of each control so far
                for (const CBindingTable::Row& row : p->Bindings()->Rows())
                    if (row.controlId && row.exchange && *row.member)
                        fields.push_back({page, row.controlId, row.member, subSheet, rows[row.controlId]++});
            }
        };
        take(*c.sheet, -1);
        for (const CheckList& list : kind.checkLists)
            if (auto* rows = qobject_cast<QListWidget*>(c.Control(list.page, list.controlId)))
                for (int row = 0; row < rows->count(); ++row) fields.push_back({list.page, list.controlId, list.member, -1, row});
        for (int s = 0; s < static_cast<int>(kind.subSheets.size()); ++s) {
            bool ran = false;
            onSheet = [&](CPropertySheet& sheet) {
                ran = true;
                take(sheet, s);
            };
            c.Press(kind.subSheets[static_cast<std::size_t>(s)].page, kind.subSheets[static_cast<std::size_t>(s)].button);
            onSheet = nullptr;
            EXPECT_TRUE(ran) << "the modal sheet of button " << kind.subSheets[static_cast<std::size_t>(s)].button << " did not run";
        }
        c.Close();
        return fields;
    }
    // Runs `act` with the field's page and control: in the console's sheet, or in the modal sheet
    // that holds it while that runs (cancelled afterwards: what `act` saved stays saved).
    void OnField(Console& c, const SheetKind& kind, const Field& f, const std::function<void(CBasePropertyPage*, QWidget*)>& act)
    {
        // The administrator goes to the field's page first.
        if (f.subSheet < 0) {
            c.sheet->SetActivePage(f.page);
            QApplication::processEvents();
            act(c.Page(f.page), c.Control(f.page, f.controlId));
            return;
        }
        bool ran = false;
        onSheet = [&](CPropertySheet& sheet) {
            ran = true;
            sheet.SetActivePage(f.page);
            QApplication::processEvents();
            auto* page = dynamic_cast<CBasePropertyPage*>(sheet.GetPage(f.page));
            act(page, page ? page->GetDlgItemWidget(f.controlId) : nullptr);
        };
        const SubSheet& sub = kind.subSheets[static_cast<std::size_t>(f.subSheet)];
        c.Press(sub.page, sub.button);
        onSheet = nullptr;
        EXPECT_TRUE(ran) << "the modal sheet of button " << sub.button << " did not run";
    }
    // Apply on the page's sheet, as its button does: the shown page is left, then every page's
    // values are collected and saved (a modal sheet's through the sheet that opened it).
    static bool Save(CBasePropertyPage* page)
    {
        CPropertySheet* sheet = page ? page->GetSheet() : nullptr;
        const bool saved = sheet && sheet->SendMessage(PSM_APPLY) != 0;
        QApplication::processEvents();
        return saved;
    }
    // Opens the modal sheet of a button of the sheet's first page, gives the control of that form
    // name its `step`th other value and presses Apply there; the sheet is cancelled afterwards.
    // Whether the save went through; `value`: what the control shows then.
    bool EditInModal(Console& c, int button, const char* control, int step, QString* value = nullptr)
    {
        bool saved = false;
        bool found = false;
        onSheet = [&](CPropertySheet& sheet) {
            for (int i = 0; i < sheet.GetPageCount() && !found; ++i) {
                auto* page = dynamic_cast<CBasePropertyPage*>(sheet.GetPage(i));
                auto* form = page ? static_cast<QWidget*>(page->GetSafeHwnd()) : nullptr;
                QWidget* w = form ? form->findChild<QWidget*>(QLatin1String(control)) : nullptr;
                if (!w) continue;
                found = true;
                sheet.SetActivePage(i);
                QApplication::processEvents();
                Change(w, step);
                saved = Save(page);
                if (value) *value = ValueOf(w);
            }
        };
        c.Press(0, button);
        onSheet = nullptr;
        EXPECT_TRUE(found) << "no " << control << " in the modal sheet of button " << button;
        return saved;
    }
    QString Boxes() const
    {
        QStringList texts;
        for (const Box& b : boxes) texts << b.text;
        return texts.join(u'\n');
    }

    std::unique_ptr<StoreFixture> fixture;
    Console consoles[2];
    std::vector<Box> boxes;
    // What the test does in a modal sheet while it runs.
    std::function<void(CPropertySheet&)> onSheet;
};

INSTANTIATE_TEST_SUITE_P(Stores, SheetsTwoConsolesTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

TEST_P(SheetsTwoConsolesTest, EveryFieldOfEverySheetIsRefusedToTheLaterConsole)
{
    for (const SheetKind& kind : kSheets) {
        SCOPED_TRACE(kind.what);
        if (kind.prepare) kind.prepare(*consoles[0].node->GetAccessCDS(), *fixture);
        if (kind.reconnect)
            for (Console& c : consoles) c.Reconnect();
        Console& first = consoles[0];
        Console& second = consoles[1];
        CFolder* mineNode = kind.node(*first.node);
        CFolder* theirNode = kind.node(*second.node);
        ASSERT_TRUE(mineNode && theirNode);
        // A result item's sheet: the node's row as it holds it now.
        const auto mineItem = [&] { return kind.resultItem ? kind.resultItem(mineNode, *fixture) : 0; };
        const auto theirItem = [&] { return kind.resultItem ? kind.resultItem(theirNode, *fixture) : 0; };
        if (kind.resultItem) ASSERT_TRUE(mineItem() && theirItem());
        const std::vector<Field> fields = Fields(kind, mineNode, mineItem());
        ASSERT_FALSE(fields.empty());
        int refused = 0;
        QString name = kind.name;
        for (const Field& f : fields) {
            SCOPED_TRACE(f.member);
            if (std::find(kind.leftAlone.begin(), kind.leftAlone.end(), f.member) != kind.leftAlone.end()) continue;
            ASSERT_TRUE(first.Open(mineNode, mineItem()) && second.Open(theirNode, theirItem()));
            bool walked = false;
            bool secret = false;
            int values = 0;
            CString label;
            QString mineNow;
            QString before;
            OnField(first, kind, f, [&](CBasePropertyPage* page, QWidget* mine) {
                ASSERT_TRUE(page && mine);
                const auto* edit = qobject_cast<QLineEdit*>(mine);
                secret = edit && edit->echoMode() != QLineEdit::Normal;
                // What the administrator cannot change is not written.
                if (!mine->isEnabled() || (edit && edit->isReadOnly())) return;
                values = ValueCount(mine, f.row);
                // A list with fewer than two entries (no other profile to choose) cannot be changed.
                if (qobject_cast<QComboBox*>(mine) && values < 2) return;
                if (qobject_cast<QLabel*>(mine) && std::find(kind.fromDialog.begin(), kind.fromDialog.end(), f.member) != kind.fromDialog.end())
                    return;
                ASSERT_GE(values, 2) << "a control of a kind the test does not know: " << mine->metaObject()->className();
                label = CBindingTable::Label(page, f.controlId);
                EXPECT_FALSE(label.IsEmpty());
                before = ValueOf(mine, f.row);
                ChangeWithWhatItNeeds(page, mine, 1, f.row);
                boxes.clear();
                walked = Save(page);
                ASSERT_TRUE(walked) << Boxes().toStdString();
                // As the page shows it saved (an address in its written form).
                mineNow = ValueOf(mine, f.row);
            });
            if (::testing::Test::HasFatalFailure()) return;
            if (!walked) {
                first.Close();
                second.Close();
                continue;
            }
            // The store names the object as it is now, renamed by the first console or not.
            if (kind.nameMember && f.member == kind.nameMember) name = mineNow;
            // The other console saves without having touched the field: it stays as the first set it.
            ASSERT_TRUE(second.Apply()) << Boxes().toStdString();
            ASSERT_TRUE(boxes.empty()) << Boxes().toStdString();

            OnField(second, kind, f, [&](CBasePropertyPage* page, QWidget* theirs) {
                ASSERT_TRUE(page && theirs);
                if (values > 2) {
                    Change(theirs, 2, f.row);
                    ASSERT_NE(ValueOf(theirs, f.row), mineNow);
                    EXPECT_FALSE(Save(page));
                    ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
                    const QString text = boxes[0].text;
                    EXPECT_TRUE(text.contains(QStringLiteral("The field \"%1\" of %2 was changed by ").arg(label.q(), kind.item.arg(name))))
                        << text.toStdString();
                    // The box is the sheet's that holds the field, and the sheet keeps the input.
                    EXPECT_EQ(boxes[0].owner, static_cast<QWidget*>(page->m_hSheetWnd));
                    EXPECT_NE(ValueOf(theirs, f.row), mineNow);
                    // Asked again, the store refuses again: the refusal's look at the store did
                    // not take the place of what the sheet read.
                    EXPECT_FALSE(Save(page));
                    EXPECT_EQ(boxes.size(), 2u) << Boxes().toStdString();
                    ++refused;
                } else {
                    // Both make the one change there is: nothing is undone.
                    ChangeWithWhatItNeeds(page, theirs, 1, f.row);
                    EXPECT_TRUE(Save(page));
                    EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
                }
            });
            if (::testing::Test::HasFatalFailure()) return;
            first.Close();
            second.Close();
            ASSERT_TRUE(first.Open(mineNode, mineItem()));
            OnField(first, kind, f, [&](CBasePropertyPage* page, QWidget* mine) {
                ASSERT_TRUE(page && mine);
                // A secret is never shown again: the refusal above is what keeps the first's.
                if (!secret) EXPECT_EQ(ValueOf(mine, f.row), mineNow);
                // A choice goes back to what the walk found, so that the fields it enables or
                // leaves alone (a log-on's, a fax type's) stay so for the rows after it.
                if (!IsChoice(mine, f.row)) return;
                for (int i = 0; i < values && ValueOf(mine, f.row) != before; ++i) ChangeWithWhatItNeeds(page, mine, 1, f.row, true);
                if (ValueOf(mine, f.row) != before) return;
                boxes.clear();
                EXPECT_TRUE(Save(page)) << Boxes().toStdString();
            });
            first.Close();
            boxes.clear();
        }
        EXPECT_GT(refused, 0);
    }
}

// A secret typed in both consoles: the later save is refused, naming the field by the label of the
// control that stands for it, though no console reads a secret back. The secrets are the rows of
// the binding tables that tie a member to a control without showing its value.
TEST_P(SheetsTwoConsolesTest, ASecretTypedInBothIsRefusedToTheLaterConsoleByItsLabel)
{
    // Mail authentication on and call records into a database, so that their secrets can be typed.
    fixture->Scalar(QStringLiteral("UPDATE \"global_config\" SET \"UseSMTPAuthentication\" = 1, \"SMTPUser\" = 'pbx', \"LogCDRMode\" = 2"));
    Console& first = consoles[0];
    Console& second = consoles[1];
    std::vector<Field> secrets;
    ASSERT_TRUE(first.Open(first.node.get()));
    for (int page = 0; page < first.sheet->GetPageCount(); ++page)
        if (CBasePropertyPage* p = first.Page(page); p && p->Bindings())
            for (const CBindingTable::Row& row : p->Bindings()->Rows())
                if (row.controlId && !row.exchange && *row.member) secrets.push_back({page, row.controlId, row.member});
    first.Close();
    ASSERT_FALSE(secrets.empty());
    for (const Field& f : secrets) {
        SCOPED_TRACE(f.member);
        ASSERT_TRUE(first.Open(first.node.get()) && second.Open(second.node.get()));
        auto* mine = qobject_cast<QLineEdit*>(first.Control(f.page, f.controlId));
        auto* theirs = qobject_cast<QLineEdit*>(second.Control(f.page, f.controlId));
        ASSERT_TRUE(mine && theirs);
        ASSERT_TRUE(mine->isEnabled() && theirs->isEnabled());
        const CString label = CBindingTable::Label(first.Page(f.page), f.controlId);
        EXPECT_FALSE(label.IsEmpty());
        boxes.clear();
        mine->setText(QStringLiteral("first-secret"));
        ASSERT_TRUE(first.Apply()) << Boxes().toStdString();
        theirs->setText(QStringLiteral("second-secret"));
        EXPECT_FALSE(second.Apply());
        ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("The field \"%1\" of server pbx was changed by ").arg(label.q())))
            << boxes[0].text.toStdString();
        first.Close();
        second.Close();
    }
}

// The least-cost routing rates, a check list the page fills from the store: a rate one console
// switched stays when the other saves without switching it, and each console's switch of another
// rate lands beside the other's.
TEST_P(SheetsTwoConsolesTest, EachConsolesSwitchOfARateStays)
{
    fixture->Scalar(QStringLiteral("UPDATE \"global_config\" SET \"LCREnabled\" = 1"));
    for (int rate = 1; rate <= 3; ++rate)
        fixture->Scalar(QStringLiteral("INSERT INTO \"lcr_rates\" (\"RateID\", \"Name\", \"ProviderName\", \"DialCode\", \"Enabled\") "
                                       "VALUES (?, ?, 'Carrier', ?, ?)"),
                        {rate, QStringLiteral("Rate %1").arg(rate), QStringLiteral("0%1").arg(rate), rate % 2});
    const auto stored = [&] {
        QStringList rates;
        for (int rate = 1; rate <= 3; ++rate)
            rates << fixture->Scalar(QStringLiteral("SELECT \"Enabled\" FROM \"lcr_rates\" WHERE \"RateID\" = ?"), {rate}).toString();
        return rates.join(u' ').toStdString();
    };
    // The rates page is offered to a connection that finds rates.
    for (Console& c : consoles) c.Reconnect();
    Console& first = consoles[0];
    Console& second = consoles[1];
    ASSERT_TRUE(first.Open(first.node.get()) && second.Open(second.node.get()));
    const int page = first.node->GetPageIndex(CPBXServer::PageLCR);
    ASSERT_GE(page, 0);
    auto* mine = qobject_cast<QListWidget*>(first.Control(page, serverids::IDC_LCR_RATES));
    auto* theirs = qobject_cast<QListWidget*>(second.Control(page, serverids::IDC_LCR_RATES));
    ASSERT_TRUE(mine && theirs);
    ASSERT_EQ(mine->count(), 3);
    ASSERT_EQ(stored(), "1 0 1");

    first.sheet->SetActivePage(page);
    Change(mine, 1, 1);
    ASSERT_TRUE(first.Apply()) << Boxes().toStdString();
    EXPECT_EQ(stored(), "1 1 1");
    ASSERT_TRUE(second.Apply()) << Boxes().toStdString();
    EXPECT_EQ(stored(), "1 1 1") << "a save that switched nothing switched a rate back";
    second.sheet->SetActivePage(page);
    Change(theirs, 1, 2);
    ASSERT_TRUE(second.Apply()) << Boxes().toStdString();
    EXPECT_EQ(stored(), "1 1 0");
    EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
}

// A feature profile's features, ticked in its sheet's check list: each console's change of a
// feature is written alone, so two consoles ticking different features both keep theirs, a tick
// both made is no conflict, and a later save of the description keeps the other console's feature.
// The change log holds the features and the description changed, nothing else.
TEST_P(SheetsTwoConsolesTest, AFeatureProfilesFeaturesMergeBetweenTwoConsoles)
{
    FeatureProfileRecord added;
    added.Name = added.DisplayName = L"Office";
    ASSERT_TRUE(consoles[0].node->GetAccessCDS()->AddFeatureProfile(&added));
    g_featureProfile = added.FeatureProfileID;
    Console& first = consoles[0];
    Console& second = consoles[1];
    CFolder* mineNode = FeatureProfileNode(*first.node);
    CFolder* theirNode = FeatureProfileNode(*second.node);
    ASSERT_TRUE(mineNode && theirNode);
    const auto stored = [&] {
        QStringList names;
        QSqlQuery q = fixture->RawSession()->Exec(QStringLiteral("SELECT f.\"Name\" FROM \"feature_profile_entries\" e JOIN \"features\" f "
                                                                 "ON f.\"FeatureID\" = e.\"FeatureID\" WHERE e.\"FeatureProfileID\" = ? ORDER BY f.\"Name\""),
                                                  {added.FeatureProfileID});
        while (q.next()) names << q.value(0).toString();
        return names.join(u',');
    };
    const auto logged = [&] { return fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"change_log\"")).toInt(); };
    const auto tick = [&](Console& c, const QString& feature) {
        c.sheet->SetActivePage(1);
        QApplication::processEvents();
        auto* list = qobject_cast<QListWidget*>(c.Control(1, IDC_FEATURE_LIST));
        ASSERT_TRUE(list);
        for (int row = 0; row < list->count(); ++row)
            if (QListWidgetItem* item = list->item(row); item->text().trimmed() == feature) {
                Change(list, 1, row);
                return;
            }
        FAIL() << "no feature " << feature.toStdString();
    };
    ASSERT_TRUE(first.Open(mineNode) && second.Open(theirNode));
    int before = logged();
    tick(first, QStringLiteral("Fax"));
    ASSERT_TRUE(Save(first.Page(1))) << Boxes().toStdString();
    tick(second, QStringLiteral("Conference calls"));
    ASSERT_TRUE(Save(second.Page(1))) << Boxes().toStdString();
    EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
    EXPECT_EQ(stored(), QStringLiteral("Conference calls,Fax"));
    EXPECT_EQ(logged(), before + 2);

    // Only the description, in the sheet that has not seen the other's feature: it stays.
    before = logged();
    first.sheet->SetActivePage(0);
    QApplication::processEvents();
    auto* description = qobject_cast<QLineEdit*>(first.Control(0, IDC_PROFILE_DESCRIPTION));
    ASSERT_TRUE(description);
    Change(description, 1);
    ASSERT_TRUE(Save(first.Page(0))) << Boxes().toStdString();
    EXPECT_EQ(stored(), QStringLiteral("Conference calls,Fax"));
    EXPECT_EQ(logged(), before + 1);

    // A feature both tick is no conflict; it is there once.
    tick(first, QStringLiteral("Presence"));
    ASSERT_TRUE(Save(first.Page(1))) << Boxes().toStdString();
    tick(second, QStringLiteral("Presence"));
    ASSERT_TRUE(Save(second.Page(1))) << Boxes().toStdString();
    EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
    EXPECT_EQ(stored(), QStringLiteral("Conference calls,Fax,Presence"));
    first.Close();
    second.Close();

    // Read anew, the sheet shows all three.
    ASSERT_TRUE(first.Open(mineNode));
    auto* list = qobject_cast<QListWidget*>(first.Control(1, IDC_FEATURE_LIST));
    ASSERT_TRUE(list);
    QStringList checked;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->checkState() == Qt::Checked) checked << list->item(row)->text().trimmed();
    checked.sort();
    EXPECT_EQ(checked.join(u','), QStringLiteral("Conference calls,Fax,Presence"));
}

// A user's modal sheet whose save was refused and that was cancelled then leaves the user's sheet
// as it was: the same user's next modal sheet (each kind in turn) and the sheet itself save, and
// the store holds the other console's value of the refused field and the later change.
struct LaterSave {
    const char* what;
    int button;
    const char* control;
    const char* table;
    const char* column;
};
const LaterSave kLaterSaves[] = {
    {"administration", userids::IDC_USER_ADMIN_SHEET, "IDC_ADMIN_COMMENT", "users", "Comment"},
    {"keys", userids::IDC_USER_KEYS_SHEET, "IDC_REDIAL_LIST_LENGTH", "users", "MaxRedialListLen"},
    {"skins and tones", userids::IDC_USER_SKINS_SHEET, "IDC_REDIAL_LIST_LENGTH", "users", "MaxRedialListLen"},
    {"fax client", userids::IDC_USER_FAX_CLIENT_SHEET, "IDC_FAXCLIENT_DEPARTMENT", "fax_client_settings", "Department"},
};

TEST_P(SheetsTwoConsolesTest, AModalSheetCancelledAfterARefusalLeavesItsOpenerAsItWas)
{
    const SheetKind& kind = *std::find_if(std::begin(kSheets), std::end(kSheets),
                                          [](const SheetKind& k) { return std::string(k.what) == "user"; });
    kind.prepare(*consoles[0].node->GetAccessCDS(), *fixture);
    fixture->SetGlobalItem(QStringLiteral("Setup"), QStringLiteral("Update"), QStringLiteral("FaxConfig"), QStringLiteral("1"));
    const QVariant userId = fixture->Scalar(QStringLiteral("SELECT MAX(\"UserID\") FROM \"users\""));
    const auto stored = [&](const char* table, const char* column) {
        return fixture->Scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"UserID\" = ?").arg(QLatin1String(column), QLatin1String(table)),
                               {userId}).toString();
    };
    // A console connected once the fax server is set up offers the fax client sheet.
    Console first;
    first.Connect();
    Console& second = consoles[1];
    CFolder* mineNode = kind.node(*first.node);
    CFolder* theirNode = kind.node(*second.node);
    ASSERT_TRUE(mineNode && theirNode);
    for (const LaterSave& later : kLaterSaves) {
        SCOPED_TRACE(later.what);
        ASSERT_TRUE(first.Open(mineNode, kind.resultItem(mineNode, *fixture)) &&
                    second.Open(theirNode, kind.resultItem(theirNode, *fixture)));
        const QString alias = stored("users", "H323Alias");
        boxes.clear();
        QString theirs;
        ASSERT_TRUE(EditInModal(second, userids::IDC_USER_ADMIN_SHEET, "IDC_H323_ALIAS", 1, &theirs)) << Boxes().toStdString();
        EXPECT_FALSE(EditInModal(first, userids::IDC_USER_ADMIN_SHEET, "IDC_H323_ALIAS", 2));
        ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("was changed by"))) << boxes[0].text.toStdString();
        // Cancelled: the user's sheet holds what it read, not the refused alias.
        const auto* data = static_cast<const UserSheetData*>(first.Page(0)->m_controller->Data());
        ASSERT_TRUE(data && data->user);
        EXPECT_EQ(data->user->H323Alias.q(), alias);
        boxes.clear();
        QString mine;
        EXPECT_TRUE(EditInModal(first, later.button, later.control, 1, &mine)) << Boxes().toStdString();
        EXPECT_TRUE(first.Apply()) << Boxes().toStdString();
        EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
        first.Close();
        second.Close();
        EXPECT_EQ(stored("users", "H323Alias"), theirs);
        EXPECT_EQ(stored(later.table, later.column), mine);
    }
    first.Close();
    first.node.reset();
}

// A trunk group's sheet holds the group's routing records. Its save leaves a record another
// console's routing record sheet changed meanwhile as that console left it and writes only the
// group's own field.
TEST_P(SheetsTwoConsolesTest, ATrunkGroupsRoutingRecordsAreWrittenOnlyWhereItsSheetChangedThem)
{
    const int route = AddRoutedGroup(*consoles[0].node->GetAccessCDS(), *fixture, L"ISDN Berlin", L"900 Route", L"900*");
    ASSERT_GT(route, 0);
    Console& mine = consoles[0];
    Console& their = consoles[1];
    CFolder* group = ChildOf<CScopePaneTrunkGroup>(ChildOf<CScopePaneTrunkGroups>(mine.node.get()));
    CFolder* routing = ChildOf<CScopePaneRoutingTable>(their.node.get());
    ASSERT_TRUE(group && routing);
    const auto stored = [&](const char* column) {
        return fixture->Scalar(QStringLiteral("SELECT \"%1\" FROM \"routed_numbers\" WHERE \"RoutedNumbersEntryID\" = ?").arg(QLatin1String(column)),
                               {route});
    };
    const auto logged = [&] { return fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"change_log\"")).toInt(); };
    const auto pageWith = [](Console& c, int id) {
        for (int i = 0; i < c.sheet->GetPageCount(); ++i)
            if (c.Control(i, id)) return i;
        return -1;
    };
    const auto type = [](QWidget* w, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        ASSERT_TRUE(edit);
        edit->setFocus();
        edit->selectAll();
        edit->insert(text);
        QApplication::processEvents();
    };
    ASSERT_TRUE(mine.Open(group));
    ASSERT_TRUE(their.Open(routing, FirstItemWithSheet(routing)));
    // The other console: the record's description, and it is no longer enabled.
    type(their.Control(0, IDC_ROUTING_DESCRIPTION), QStringLiteral("their route"));
    ASSERT_TRUE(qobject_cast<QCheckBox*>(their.Control(0, IDC_ROUTING_ENABLED)));
    qobject_cast<QCheckBox*>(their.Control(0, IDC_ROUTING_ENABLED))->click();
    ASSERT_TRUE(their.Apply()) << Boxes().toStdString();
    their.Close();

    // This console changes the group's description only: one change is logged, the record stays.
    const int logBefore = logged();
    const int general = pageWith(mine, IDC_TG_DESCRIPTION);
    ASSERT_GE(general, 0);
    mine.sheet->SetActivePage(general);
    type(mine.Control(general, IDC_TG_DESCRIPTION), QStringLiteral("only the description"));
    ASSERT_TRUE(mine.Apply()) << Boxes().toStdString();
    EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
    EXPECT_EQ(stored("Description").toString(), QStringLiteral("their route"));
    EXPECT_FALSE(stored("Enabled").toBool());
    EXPECT_EQ(logged(), logBefore + 1);
}

// A trunk's Apply is one transaction. This console deletes the trunk's number range and renames
// it; the other console renamed it first, so the rename is refused, and the range, deleted before
// it in the same Apply, is still stored. With the name left as read, the next Apply deletes the
// range and keeps the other console's name.
TEST_P(SheetsTwoConsolesTest, ATrunksRefusedRenameTakesBackTheRangeItsApplyDeleted)
{
    const SheetKind& kind = *std::find_if(std::begin(kSheets), std::end(kSheets),
                                          [](const SheetKind& k) { return std::string(k.what) == "ISDN trunk"; });
    CAccessCDS& access = *consoles[0].node->GetAccessCDS();
    kind.prepare(access, *fixture);
    const int port = fixture->Scalar(QStringLiteral("SELECT MAX(\"PortID\") FROM \"ports\"")).toInt();
    const int bundle = fixture->Scalar(QStringLiteral("SELECT \"PortBundleID\" FROM \"ports\" WHERE \"PortID\" = ?"), {port}).toInt();
    NumberRangeRecord range;
    range.ID = -1;
    range.CountryCode = L"49";
    range.AreaCode = L"30";
    range.HeadNumber = L"1234";
    range.TailNumberStart = L"100";
    range.TailNumberEnd = L"199";
    ASSERT_TRUE(access.SaveTrunkNumberRanges(bundle, port, {range}, nullptr)) << access.GetLastErrorText().q().toStdString();
    const auto ranges = [&] {
        return fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"port_number_ranges\" WHERE \"PortID\" = ?"), {port}).toInt();
    };
    const auto name = [&] { return fixture->Scalar(QStringLiteral("SELECT \"Name\" FROM \"ports\" WHERE \"PortID\" = ?"), {port}).toString(); };
    const auto type = [](QWidget* w, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        ASSERT_TRUE(edit);
        edit->setFocus();
        edit->selectAll();
        edit->insert(text);
        QApplication::processEvents();
    };
    Console& mine = consoles[0];
    Console& their = consoles[1];
    CFolder* mineNode = kind.node(*mine.node);
    CFolder* theirNode = kind.node(*their.node);
    ASSERT_TRUE(mine.Open(mineNode, kind.resultItem(mineNode, *fixture)) && their.Open(theirNode, kind.resultItem(theirNode, *fixture)));
    type(their.Control(0, IDC_TRUNK_NAME), QStringLiteral("their name"));
    ASSERT_TRUE(their.Apply()) << Boxes().toStdString();
    their.Close();

    auto* numbers = dynamic_cast<CTrunkRangesPage*>(mine.Page(0)->m_controller->Page(IDD_TRUNK_NUMBERS));
    ASSERT_TRUE(numbers && numbers->GetSafeHwnd());
    ASSERT_EQ(numbers->List().GetItemCount(), 1);
    numbers->List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    numbers->DeleteRanges();
    mine.sheet->SetActivePage(0);
    type(mine.Control(0, IDC_TRUNK_NAME), QStringLiteral("my name"));
    boxes.clear();
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_FALSE(mine.Apply());
        ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("was changed by"))) << boxes[0].text.toStdString();
        EXPECT_EQ(ranges(), 1) << "the range the refused Apply deleted is stored still";
        EXPECT_EQ(name(), QStringLiteral("their name"));
        EXPECT_EQ(numbers->List().GetItemCount(), 0) << "the sheet keeps the input";
        boxes.clear();
    }
    type(mine.Control(0, IDC_TRUNK_NAME), kind.name);
    EXPECT_TRUE(mine.Apply()) << Boxes().toStdString();
    EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
    EXPECT_EQ(ranges(), 0);
    EXPECT_EQ(name(), QStringLiteral("their name"));
}

} // namespace
