// The location nodes through the console host with the real module and a real store: a location
// made through the wizard and made the default (images and summary follow), its numbers page's
// refusal of a clashing prefix and its list form, its time page, a user pasted onto it, and the
// refusal to delete a location in use.
#include "servernodehostfixture.h"
#include "../fixtures/pgrequired.h"

#include "console/folder.h"
#include "console/util/timezonelist.h"
#include "directory/directoryids.h"
#include "pagedriving.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/wnd.h"
#include "platform/mmc/summaryview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <functional>

namespace {

// The sheet is recognised by its visible top-level window holding the location's name field, as
// its title is not looked at. The result is null when no such sheet is up; the tests also compare
// it with an earlier pointer to prove that a refused Apply left the same sheet open.
QWidget* OpenSheet()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && PageControl(w, IDC_LOCATION_NAME))
            return w;
    return nullptr;
}

// Tabs count from 0: the tests use 0 for the name and description, 1 for the numbers and 2 for the
// time zone. The pending work runs before the return, so callers can look up the page's controls
// at once. The assertion leaves only this function, not the calling test.
void ShowTab(QWidget* sheet, int index)
{
    auto* tabs = sheet->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(index);
    qmfc::ProcessPending();
}

// Runs each test once per store. The tests build on the rows made in SetUp: Berlin with a time
// zone, Anna in Berlin, and Anna's internal number 200, which makes the prefix 2 a clash and is
// the number the tests accept for undeliverable calls.
class LocationsHostTest : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        // Checked before StartHost, because the host for this parameter needs a PostgreSQL server
        // to work on.
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        // A fatal assertion inside a helper returns only from that helper. The wrapper ends SetUp
        // here, so the inserts below do not run on a host that did not start.
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
        // RETURNING hands the new key back through Scalar. The zone is entry 1 of the global list,
        // which the time page shows at index 2 because "(none)" comes first; the time page test
        // expects it as the starting value.
        berlin = Id(QStringLiteral("INSERT INTO \"locations\" (\"Name\", \"SystemTimeZoneID\") VALUES ('Berlin', ?) RETURNING \"LocationID\""),
                    {CTimeZoneList::Global()[1].KeyName.q()});
        anna = Id(QStringLiteral("INSERT INTO \"users\" (\"Name\", \"LocationID\") VALUES ('Anna', ?) RETURNING \"UserID\""), {berlin});
        // Any prefix that 200 starts with clashes with this row, so "2" is refused in the tests
        // while "0", "00", "7" and "9" are not.
        fixture->Scalar(QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\", \"UserID\") VALUES ('200', ?)"), {anna});
    }
    // Reads one value as an int, for new keys as well as for counts. A null or a text that is no
    // number becomes 0, so a query that finds no row also gives 0.
    int Id(const QString& sql, const QVariantList& binds = {}) { return fixture->Scalar(sql, binds).toInt(); }
    // Expands the parent first and lets the events run, so that children added on expansion are
    // there to be searched. Returns 0 when no child has the text; callers assert on the result
    // before they use it.
    HSCOPEITEM Child(HSCOPEITEM parent, const QString& text)
    {
        host->ExpandScope(parent);
        QApplication::processEvents();
        for (HSCOPEITEM c : host->ChildItems(parent))
            if (host->ScopeText(c) == text)
                return c;
        return 0;
    }
    // The scope item's cookie is the folder's address. The cast is unchecked, so the item must be
    // one whose cookie really is a CFolder; the pointer is borrowed, not owned.
    CFolder* Node(HSCOPEITEM item) { return reinterpret_cast<CFolder*>(host->ScopeCookie(item)); }
    // GetScopeImages fills both images, so the open one is fetched too and dropped. The start
    // value -1 stands for an image that was not filled in.
    int ClosedImage(HSCOPEITEM item)
    {
        int closed = -1, open = -1;
        Node(item)->GetScopeImages(&closed, &open);
        return closed;
    }

    // Berlin's property sheet, with every message box answered OK into boxes.
    void OpenBerlinsSheet(QStringList* boxes, QWidget** sheet) { OpenSheetOf(QStringLiteral("Berlin"), boxes, sheet); }
    // The answering of boxes stays in force after the return, so boxes raised by later Applies
    // land in the same list; each test ends it with qmfc::SetModalDriver(nullptr) while its list
    // still exists. The sheet comes back through a pointer because gtest's fatal assertions need a
    // function returning void.
    void OpenSheetOf(const QString& location, QStringList* boxes, QWidget** sheet)
    {
        // A test that already opened the server into the member keeps it, and a second call in one
        // test uses the same connection. Only the first call on an unopened server opens it.
        if (!server) {
            ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
        }
        const HSCOPEITEM berlinItem = Child(Child(server, QStringLiteral("Locations")), location);
        ASSERT_TRUE(berlinItem);
        host->SelectScopeItem(berlinItem);
        QApplication::processEvents();
        AnswerBoxes(boxes, QMessageBox::Ok);
        // The verb returns with the sheet still up, so the sheet is looked for among the open
        // windows afterwards and the test then drives it from outside.
        ASSERT_TRUE(host->RunVerb(MMC_VERB_PROPERTIES));
        QApplication::processEvents();
        *sheet = OpenSheet();
        ASSERT_TRUE(*sheet);
    }

    // Keys of the rows SetUp inserts. gtest makes a new fixture object for each test, so they
    // never carry over from one test or store to the next.
    int berlin = 0;
    int anna = 0;
    // 0 means not opened yet, which OpenSheetOf relies on. Tests that declare a local of the same
    // name leave this member at 0.
    HSCOPEITEM server = 0;
};

// The generator ends each test's name with the store's name in place of a running index, so a
// failure shows at once which store it belongs to.
INSTANTIATE_TEST_SUITE_P(Stores, LocationsHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

// A refused prefix names the location, the prefix and the reason that applies: it begins like an
// internal number, or another location uses it; in the new-location wizard and on the numbers page.
TEST_P(LocationsHostTest, ARefusedPrefixNamesTheLocationAndTheReason)
{
    // Berlin owns 9, which serves both halves of the test: typed for Hamburg it is another
    // location's prefix, typed on Berlin's own sheet it is not a clash.
    fixture->Scalar(QStringLiteral("INSERT INTO \"public_access_prefixes\" (\"LocationID\", \"Prefix\") VALUES (?, '9')"), {berlin});
    ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
    const HSCOPEITEM locations = Child(server, QStringLiteral("Locations"));
    ASSERT_TRUE(locations);
    host->SelectScopeItem(locations);
    QApplication::processEvents();
    // One entry typed into the wizard and the pieces of text its message box must contain.
    struct Refusal {
        const char* prefixes;
        QStringList named;
    };
    // In "0; 2" the 0 is acceptable, so the box has to single out the 2. The blank after the
    // number in "prefix 2 " keeps a longer prefix such as 20 from matching.
    const Refusal refusals[] = {
        {"0; 2", {"Hamburg", "prefix 2 ", "internal number 200"}},
        {"9", {"Hamburg", "prefix 9 ", "used by the location Berlin"}},
    };
    QStringList boxes;
    bool stayed = true;
    // The driver is entered again for a message box raised while it is still pressing buttons in
    // the wizard: the inner call records and closes the box, then the outer call goes on. It
    // captures locals by reference, so it has to be taken off before they go out of scope.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            boxes << box->text();
            box->buttons().first()->click();
            return;
        }
        if (kind != qmfc::ModalKind::Wizard)
            return;
        Type(window, IDC_LOCATION_NAME, QStringLiteral("Hamburg"));
        // The first Next leaves the name page, the second leaves the country and area codes empty;
        // the prefixes page comes third.
        Press(window, ID_WIZNEXT);
        Press(window, ID_WIZNEXT);
        for (const Refusal& r : refusals) {
            Type(window, IDC_LOCATION_WIZARD_PREFIXES, QString::fromLatin1(r.prefixes));
            Press(window, ID_WIZNEXT);
            // Gathered over both refusals and checked after the wizard has closed, so one failed
            // step does not stop the driver halfway and leave the wizard open.
            stayed = stayed && PageControl(window, IDC_LOCATION_WIZARD_PREFIXES);
        }
        // Cancelling ends the wizard, so the menu call below can return, and Hamburg is never
        // stored.
        Press(window, IDCANCEL);
    });
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(host->BuildScopeContextMenu(locations), QStringLiteral("New Location...")));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    EXPECT_TRUE(stayed) << "a refused prefix keeps the wizard on its page";
    // Fatal on purpose: the loop below reads boxes[0] and boxes[1], which must exist.
    ASSERT_EQ(boxes.size(), 2) << boxes.join(u'|').toStdString();
    for (int i = 0; i < 2; ++i)
        for (const QString& part : refusals[i].named)
            EXPECT_TRUE(boxes[i].contains(part)) << part.toStdString() << " in " << boxes[i].toStdString();

    // Berlin's own prefix is no clash with itself; the internal number's is, named for Berlin.
    boxes.clear();
    QWidget* sheet = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBerlinsSheet(&boxes, &sheet));
    ShowTab(sheet, 1);
    // One box is expected for two typed prefixes: 9 passes as Berlin's own, 2 is refused because
    // of 200.
    Type(sheet, IDC_LOCATION_PREFIXES, QStringLiteral("9; 2"));
    Press(sheet, ID_APPLY_NOW);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    for (const char* part : {"location Berlin", "prefix 2 ", "internal number 200"})
        EXPECT_TRUE(boxes[0].contains(QString::fromLatin1(part))) << part << " in " << boxes[0].toStdString();
    Press(sheet, IDCANCEL);
    qmfc::SetModalDriver(nullptr);
}

// A new location the store does not keep says so in the console's words, with the store's text
// after them, and lists nothing new.
TEST_P(LocationsHostTest, ANewLocationTheStoreRefusesSaysNothingWasStored)
{
    ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
    const HSCOPEITEM locations = Child(server, QStringLiteral("Locations"));
    ASSERT_TRUE(locations);
    QStringList boxes;
    // The same kind of driver as in the refusal test, but with valid entries throughout: 7 clashes
    // neither with 200 nor with another location, so the one box expected comes from the store's
    // refusal and not from a page.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            boxes << box->text();
            box->buttons().first()->click();
            return;
        }
        if (kind != qmfc::ModalKind::Wizard)
            return;
        Type(window, IDC_LOCATION_NAME, QStringLiteral("Hamburg"));
        Press(window, ID_WIZNEXT);
        Press(window, ID_WIZNEXT);
        Type(window, IDC_LOCATION_WIZARD_PREFIXES, QStringLiteral("7"));
        for (int page = 0; page < 4; ++page)
            Press(window, ID_WIZNEXT);
        Press(window, ID_WIZFINISH);
    });
    // Set after the tree has been read and lifted again by Allow before the checks, so the refusal
    // covers just the wizard's insert.
    fixture->Refuse(QStringLiteral("INSERT"), QStringLiteral("locations"), true);
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(host->BuildScopeContextMenu(locations), QStringLiteral("New Location...")));
    QApplication::processEvents();
    fixture->Allow();
    qmfc::SetModalDriver(nullptr);
    // Asked of the store itself and not of the tree, so a row written in spite of the message
    // would be found.
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "locations" WHERE "Name" = 'Hamburg')")).toInt(), 0);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    // The expected words are formatted from the same string resource with the name filled in. Only
    // the start of the box is compared, as the store's own text follows it.
    CString what;
    what.FormatMessage(LoadText(IDS_LOCATION_NOTHING_STORED).GetString(), L"Hamburg");
    EXPECT_TRUE(boxes[0].startsWith(what.q())) << boxes[0].toStdString();
}

// On a location's own sheet its own prefixes are no clash, also one another location shares (the
// administrator did not type it); a new prefix another location has names that location.
TEST_P(LocationsHostTest, APrefixClashNamesTheOtherLocation)
{
    const int hamburg = Id(QStringLiteral("INSERT INTO \"locations\" (\"Name\") VALUES ('Hamburg') RETURNING \"LocationID\""));
    // Berlin gets 9 and 5, Hamburg gets 9 and 7. So 9 is shared from the start, while 5 is
    // Berlin's alone and becomes a clash once typed for Hamburg.
    fixture->Scalar(QStringLiteral("INSERT INTO \"public_access_prefixes\" (\"LocationID\", \"Prefix\") VALUES (?, '9'), (?, '5'), (?, '9'), (?, '7')"),
                    {berlin, berlin, hamburg, hamburg});
    QStringList boxes;
    QWidget* sheet = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSheetOf(QStringLiteral("Hamburg"), &boxes, &sheet));
    ShowTab(sheet, 1);
    struct Apply {
        const char* prefixes;
        const char* named; // in the refusal; none: saved
    };
    // The order matters, since all three run on one open sheet. "9; 7" is the stored pair and
    // saves; "7; 9; 5" adds Berlin's 5 and is refused; "7; 8" drops the shared 9 and adds a free
    // prefix, which shows that the sheet still saves after a refusal.
    for (const Apply& a : {Apply{"9; 7", nullptr}, Apply{"7; 9; 5", "used by the location Berlin"}, Apply{"7; 8", nullptr}}) {
        boxes.clear();
        Type(sheet, IDC_LOCATION_PREFIXES, QString::fromLatin1(a.prefixes));
        Press(sheet, ID_APPLY_NOW);
        if (!a.named) {
            EXPECT_TRUE(boxes.isEmpty()) << a.prefixes << ": " << boxes.join(u'|').toStdString();
            continue;
        }
        ASSERT_EQ(boxes.size(), 1) << a.prefixes << ": " << boxes.join(u'|').toStdString();
        EXPECT_TRUE(boxes[0].contains(QString::fromLatin1(a.named))) << boxes[0].toStdString();
        // The box must name 5, the newly typed prefix, although Berlin also has the 9 in the same
        // entry.
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("prefix 5 "))) << boxes[0].toStdString();
    }
    Press(sheet, IDCANCEL);
    qmfc::SetModalDriver(nullptr);
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"public_access_prefixes\" WHERE \"LocationID\" = ? AND \"Prefix\" = '8'"),
                              {hamburg}).toInt(), 1) << "its own prefix and a new one are saved";
}

// The status bar counts the list shown: the locations, also while one of them is picked as a row
// and before the tree opened the node; a node without a count of its own leaves none of another;
// the root counts its servers.
TEST_P(LocationsHostTest, TheStatusBarCountsTheListShown)
{
    // A second location beside Berlin, so the list has at least two rows and the plural "items" is
    // the right form below.
    Id(QStringLiteral("INSERT INTO \"locations\" (\"Name\") VALUES ('Hamburg') RETURNING \"LocationID\""));
    HSCOPEITEM server = 0;
    ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
    HSCOPEITEM locations = 0;
    // Searched directly and not through Child, which would expand the server item first; the count
    // has to be right without that step.
    for (HSCOPEITEM c : host->ChildItems(server))
        if (host->ScopeText(c) == QStringLiteral("Locations"))
            locations = c;
    ASSERT_TRUE(locations);
    host->SelectScopeItem(locations);
    QApplication::processEvents();
    ASSERT_GE(host->ResultRowCount(), 2);
    // Built from the rows actually shown, so the check holds whatever number of locations the
    // store has.
    const QString listed = QStringLiteral("%1 items").arg(host->ResultRowCount());
    EXPECT_EQ(host->StatusText().toStdString(), listed.toStdString());
    host->SelectResultRows({0});
    QApplication::processEvents();
    EXPECT_EQ(host->StatusText().toStdString(), listed.toStdString()) << "a location picked in the list";
    // Moving from a node with a count to one without proves that the old text is cleared and not
    // left standing.
    host->SelectScopeItem(server);
    QApplication::processEvents();
    EXPECT_EQ(host->StatusText().toStdString(), "") << "the server's summary counts nothing";
    host->SelectScopeItem(host->RootItem());
    QApplication::processEvents();
    // One server is open under the root, so the singular form is expected.
    EXPECT_EQ(host->StatusText().toStdString(), "1 item");
}

// One long run in which each part needs the one before: the wizard makes Hamburg, the sheet edits
// it, the paste moves Anna into it, and her being there is what stops the delete at the end.
TEST_P(LocationsHostTest, WizardPagesPasteAndDelete)
{
    HSCOPEITEM server = 0;
    ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
    const HSCOPEITEM locations = Child(server, QStringLiteral("Locations"));
    ASSERT_TRUE(locations);
    host->SelectScopeItem(locations);
    QApplication::processEvents();
    ASSERT_TRUE(Child(locations, QStringLiteral("Berlin")));

    // A new location through the wizard, made the default.
    QStringList boxes;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            boxes << box->text();
            box->buttons().first()->click();
            return;
        }
        if (kind != qmfc::ModalKind::Wizard)
            return;
        Type(window, IDC_LOCATION_NAME, QStringLiteral("Hamburg"));
        qobject_cast<QCheckBox*>(PageControl(window, IDC_LOCATION_DEFAULT))->setChecked(true);
        Press(window, ID_WIZNEXT);
        // The blanks are typed on purpose: the store must hold "49", as checked after the wizard.
        Type(window, IDC_LOCATION_COUNTRY, QStringLiteral(" 49 "));
        Type(window, IDC_LOCATION_AREA, QStringLiteral("40"));
        Press(window, ID_WIZNEXT);
        // A prefix that begins like internal number 200 is refused.
        Type(window, IDC_LOCATION_WIZARD_PREFIXES, QStringLiteral("2"));
        Press(window, ID_WIZNEXT);
        // The box was raised and answered inside the Press above, by the driver being entered a
        // second time, so the count is already 1 here.
        EXPECT_EQ(boxes.size(), 1);
        // The separator at the end must not make an empty prefix: "0; 00;" gives two rows, 0 and
        // 00.
        Type(window, IDC_LOCATION_WIZARD_PREFIXES, QStringLiteral("0; 00;"));
        Type(window, IDC_LOCATION_WIZARD_UNDELIVERABLE, QStringLiteral("200"));
        Press(window, ID_WIZNEXT);
        auto* zones = qobject_cast<QComboBox*>(PageControl(window, IDC_LOCATION_TIME_ZONE));
        ASSERT_TRUE(zones);
        // The list's third zone: the first entry is "(none)".
        zones->setCurrentIndex(3);
        // QComboBox sends activated only for a user's choice, not for setCurrentIndex. Sending it
        // by hand lets the page take the new zone as chosen by the administrator.
        emit zones->activated(3);
        qmfc::ProcessPending();
        Press(window, ID_WIZFINISH);
    });
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(host->BuildScopeContextMenu(locations), QStringLiteral("New Location...")));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    // The one box is the refused prefix 2; the corrected entries and Finish must add none.
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    const int hamburg = Id(QStringLiteral("SELECT \"LocationID\" FROM \"locations\" WHERE \"Name\" = 'Hamburg'"));
    ASSERT_GT(hamburg, 0);
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"CountryCode\" FROM \"locations\" WHERE \"LocationID\" = ?"), {hamburg}).toString(),
              QStringLiteral("49"));
    EXPECT_EQ(Id(QStringLiteral("SELECT COUNT(*) FROM \"public_access_prefixes\" WHERE \"LocationID\" = ?"), {hamburg}), 2);
    // The limit was never entered in the wizard, so the column must be null and not 0.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"MaxInterlocationCalls\" FROM \"locations\" WHERE \"LocationID\" = ?"), {hamburg}).isNull(), true);
    // Which location is the default is stored outside the locations table, as the key under the
    // name LocationID. The images checked below have to follow this one value: Hamburg gets the
    // default image and Berlin keeps the plain one.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Name\" = 'LocationID'")).toInt(), hamburg);
    const HSCOPEITEM hamburgItem = Child(locations, QStringLiteral("Hamburg"));
    const HSCOPEITEM berlinItem = Child(locations, QStringLiteral("Berlin"));
    ASSERT_TRUE(hamburgItem && berlinItem);
    EXPECT_EQ(ClosedImage(hamburgItem), LOCATION_IMAGE_DEFAULT_CLOSED);
    EXPECT_EQ(ClosedImage(berlinItem), LOCATION_IMAGE_CLOSED);

    // The summary of the new location.
    host->SelectScopeItem(hamburgItem);
    QApplication::processEvents();
    ASSERT_TRUE(host->SummaryView());
    const QString summary = host->SummaryView()->Lines().join(u'\n');
    // The summary shows the stored prefixes joined anew, so the blank and the last separator from
    // the wizard's "0; 00;" are gone.
    EXPECT_TRUE(summary.contains(QStringLiteral("0;00"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(CTimeZoneList::Global()[2].DisplayName.q())) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Yes"))) << summary.toStdString();
    // Both stores would write the same picture file, so only one of the two runs saves it.
    if (GetParam() == StoreFixture::SQLite) {
        QDir().mkpath(QStringLiteral(QUADREL_TEST_OUTPUT));
        host->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/location-summary.png"));
    }

    // Its numbers page refuses a clashing prefix and keeps the list form; its time page saves.
    boxes.clear();
    AnswerBoxes(&boxes, QMessageBox::Ok);
    // The verb acts on the selected item, which is still Hamburg from the summary step.
    ASSERT_TRUE(host->RunVerb(MMC_VERB_PROPERTIES));
    QApplication::processEvents();
    QWidget* sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    ShowTab(sheet, 1);
    Type(sheet, IDC_LOCATION_PREFIXES, QStringLiteral("2"));
    Press(sheet, ID_APPLY_NOW);
    EXPECT_EQ(boxes.size(), 1) << "853";
    Type(sheet, IDC_LOCATION_PREFIXES, QStringLiteral(" 0; 00 "));
    // The corrected prefixes stay typed on the numbers page while the time page is opened; the
    // single Apply below has to save the edits of both.
    ShowTab(sheet, 2);
    auto* zones = qobject_cast<QComboBox*>(PageControl(sheet, IDC_LOCATION_TIME_ZONE));
    ASSERT_TRUE(zones);
    EXPECT_EQ(zones->currentText(), CTimeZoneList::Global()[2].DisplayName.q()) << "the stored zone";
    // Index 4 is Global()[3], one past the zone stored by the wizard, so the save has a real
    // change to write.
    zones->setCurrentIndex(4);
    emit zones->activated(4);
    qmfc::ProcessPending();
    boxes.clear();
    Press(sheet, ID_APPLY_NOW);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"SystemTimeZoneID\" FROM \"locations\" WHERE \"LocationID\" = ?"), {hamburg}).toString(),
              CTimeZoneList::Global()[3].KeyName.q());
    EXPECT_EQ(Id(QStringLiteral("SELECT COUNT(*) FROM \"public_access_prefixes\" WHERE \"LocationID\" = ?"), {hamburg}), 2);
    Press(sheet, IDCANCEL);
    qmfc::SetModalDriver(nullptr);

    // A user pasted from Berlin's shown users list leaves it.
    const HSCOPEITEM berlinUsers = Child(berlinItem, QStringLiteral("Users"));
    ASSERT_TRUE(berlinUsers);
    EXPECT_EQ(ChildNames(berlinItem), (QStringList{"Users", "Trunk Groups", "Trunks"}));
    // Berlin's users must be the list on show before the paste, because the result is also checked
    // for the row leaving that list.
    host->SelectScopeItem(berlinUsers);
    QApplication::processEvents();
    EXPECT_EQ(host->ResultRowCount(), 1);
    // Anna's key is the last entry. The array is const and Paste takes a plain int pointer, hence
    // the casts below.
    const int clip[4] = {16, 1, 0, anna};
    LONG_PTR removed = 0;
    // The call with TRUE is made before and after the real paste: it gives 0x10000000 while Anna
    // is still in Berlin and 0 once she is in Hamburg. Only the call with FALSE is expected to
    // move her.
    EXPECT_EQ(Node(hamburgItem)->Paste(0, const_cast<int*>(clip), TRUE, nullptr), 0x10000000u);
    const UINT pasted = Node(hamburgItem)->Paste(0, const_cast<int*>(clip), FALSE, &removed);
    EXPECT_TRUE(pasted & 0x10000000u);
    EXPECT_TRUE(pasted & 0x2000u) << "the row leaves Berlin's shown list";
    EXPECT_NE(removed, 0);
    EXPECT_EQ(Id(QStringLiteral("SELECT \"LocationID\" FROM \"users\" WHERE \"UserID\" = ?"), {anna}), hamburg);
    EXPECT_EQ(Node(hamburgItem)->Paste(0, const_cast<int*>(clip), TRUE, nullptr), 0u) << "already there";

    // A location in use is not deleted.
    host->SelectScopeItem(hamburgItem);
    QApplication::processEvents();
    boxes.clear();
    // Yes answers the question whether to delete; the refusal is therefore the second box,
    // boxes[1]. Anna, pasted a moment ago, is what keeps Hamburg in use.
    AnswerBoxes(&boxes, QMessageBox::Yes);
    host->RunVerb(MMC_VERB_DELETE);
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    ASSERT_EQ(boxes.size(), 2) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes[1].contains(QStringLiteral("users or trunk groups still belong to it"))) << boxes[1].toStdString();
    // Berlin and Hamburg are both still there.
    EXPECT_EQ(Id(QStringLiteral("SELECT COUNT(*) FROM \"locations\"")), 2);
}

} // namespace

namespace {

TEST_P(LocationsHostTest, GeneralPageRefusesAnEmptyNameAndShowsAFailedSave)
{
    // Takes the name Potsdam before the sheet opens, so that renaming Berlin to it runs into an
    // existing location.
    fixture->Scalar(QStringLiteral("INSERT INTO \"locations\" (\"Name\") VALUES ('Potsdam')"));
    QStringList boxes;
    QWidget* sheet = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBerlinsSheet(&boxes, &sheet));
    struct Case {
        const char* name;
        bool refused;
    };
    // Empty: refused on the page; a name another location has: the store's refusal, the sheet stays.
    for (const Case& c : {Case{"  ", true}, Case{"Potsdam", true}, Case{"Berlin Mitte", false}}) {
        // The two refused names come first and the good one last, all on the same sheet, so the
        // last pass also shows that a refusal does not block a later save.
        boxes.clear();
        Type(sheet, IDC_LOCATION_NAME, QString::fromLatin1(c.name));
        Press(sheet, ID_APPLY_NOW);
        EXPECT_EQ(boxes.size(), c.refused ? 1 : 0) << c.name << ": " << boxes.join(u'|').toStdString();
        // The same pointer, not merely some sheet: the window was never closed and opened again,
        // even after the accepted name, since Apply leaves it up.
        EXPECT_EQ(OpenSheet(), sheet);
    }
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Name\" FROM \"locations\" WHERE \"LocationID\" = ?"), {berlin}).toString(),
              QStringLiteral("Berlin Mitte"));
    Press(sheet, IDCANCEL);
    qmfc::SetModalDriver(nullptr);
}

// The numbers page refuses what the store cannot take, says why, keeps the sheet and stores
// nothing: a dialling code that is not digits, no public access prefix, a number for
// undeliverable calls that is not digits or no internal number.
TEST_P(LocationsHostTest, NumbersPageRefusalsKeepTheSheetAndStoreNothing)
{
    fixture->Scalar(QStringLiteral("INSERT INTO \"public_access_prefixes\" (\"LocationID\", \"Prefix\") VALUES (?, '0')"), {berlin});
    QStringList boxes;
    QWidget* sheet = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBerlinsSheet(&boxes, &sheet));
    ShowTab(sheet, 1);
    // The field to spoil, the text typed into it and the whole message expected, which is compared
    // word for word.
    struct Case {
        int field;
        const char* typed;
        const char* text;
    } const cases[] = {
        {IDC_LOCATION_COUNTRY, "4x", "The field \"Country code\" cannot be saved as \"4x\": only the digits 0 to 9 are allowed."},
        {IDC_LOCATION_AREA, "30 1", "The field \"Area code\" cannot be saved as \"30 1\": only the digits 0 to 9 are allowed."},
        {IDC_LOCATION_PREFIXES, " ", "The field \"Public access prefixes\" cannot be saved: a location needs at least one public access prefix."},
        {IDC_LOCATION_PREFIXES, "0; 1 2",
         "The field \"Public access prefixes\" cannot be saved: the prefix \"1 2\" holds more than the digits 0 to 9 (\";\" separates the prefixes)."},
        {IDC_LOCATION_UNDELIVERABLE, "2a0", "The field \"Undeliverable calls go to\" cannot be saved as \"2a0\": only the digits 0 to 9 are allowed."},
        {IDC_LOCATION_UNDELIVERABLE, "300", "The field \"Undeliverable calls go to\" cannot be saved as \"300\": it is not an internal number of the server."},
    };
    // Each pass first puts all four fields back to valid values and then spoils exactly one, so
    // one box is due and it can only be about that field. The spoiling has to come last, as it
    // overwrites one of the values just typed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        for (int id : {IDC_LOCATION_COUNTRY, IDC_LOCATION_AREA}) Type(sheet, id, QStringLiteral("49"));
        Type(sheet, IDC_LOCATION_PREFIXES, QStringLiteral("0"));
        Type(sheet, IDC_LOCATION_UNDELIVERABLE, QString());
        Type(sheet, c.field, QString::fromLatin1(c.typed));
        boxes.clear();
        Press(sheet, ID_APPLY_NOW);
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
        EXPECT_EQ(boxes[0], QString::fromLatin1(c.text));
        EXPECT_TRUE(sheet->isVisible());
        // Country code 49 is typed in the passes that spoil another field. That it is still
        // missing from the store shows that one bad field holds back the whole Apply, not just
        // itself.
        EXPECT_TRUE(fixture->Scalar(QStringLiteral("SELECT \"CountryCode\" FROM \"locations\" WHERE \"LocationID\" = ?"), {berlin})
                        .toString()
                        .isEmpty())
            << "nothing stored";
    }
    // Internal number 200 takes the undeliverable calls.
    Type(sheet, IDC_LOCATION_UNDELIVERABLE, QStringLiteral("200"));
    // The last pass left only the undeliverable number wrong. With 200 in its place all fields are
    // valid, and the 49 typed in the loop is stored now.
    boxes.clear();
    Press(sheet, ID_APPLY_NOW);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"CountryCode\" FROM \"locations\" WHERE \"LocationID\" = ?"), {berlin}).toString(),
              QStringLiteral("49"));
    Press(sheet, IDCANCEL);
    qmfc::SetModalDriver(nullptr);
}

// A stored prefix holding the separator is shown quoted as one item; the location saves with it,
// and the prefix stays one row, also beside a prefix typed after it.
TEST_P(LocationsHostTest, AStoredPrefixHoldingTheSeparatorStaysOneItem)
{
    for (const char* prefix : {"0", "5;5"})
        fixture->Scalar(QStringLiteral("INSERT INTO \"public_access_prefixes\" (\"LocationID\", \"Prefix\") VALUES (?, ?) RETURNING 1"),
                        {berlin, QString::fromLatin1(prefix)});
    // Scalar gives a single value, so the rows are fetched one by one with an offset. Ordering by
    // key makes the list comparable with the order in which the prefixes were added.
    const auto prefixes = [&] {
        QStringList rows;
        const int n = Id(QStringLiteral("SELECT COUNT(*) FROM \"public_access_prefixes\" WHERE \"LocationID\" = ?"), {berlin});
        for (int i = 0; i < n; ++i)
            rows << fixture->Scalar(QStringLiteral("SELECT \"Prefix\" FROM \"public_access_prefixes\" WHERE \"LocationID\" = ? "
                                                   "ORDER BY \"PublicAccessPrefixID\" LIMIT 1 OFFSET ?"),
                                    {berlin, i})
                        .toString();
        return rows;
    };
    QStringList boxes;
    QWidget* sheet = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBerlinsSheet(&boxes, &sheet));
    ShowTab(sheet, 1);
    auto* edit = qobject_cast<QLineEdit*>(PageControl(sheet, IDC_LOCATION_PREFIXES));
    ASSERT_TRUE(edit);
    // Without the quotes the field would read as 0, 5 and 5, and the next save could not tell the
    // stored "5;5" from two prefixes.
    EXPECT_EQ(edit->text(), QStringLiteral("0;\"5;5\""));
    // The country code is changed and the prefixes are not, so the Apply has something to save
    // while the prefix field goes through it as it was shown.
    Type(sheet, IDC_LOCATION_COUNTRY, QStringLiteral("49"));
    Press(sheet, ID_APPLY_NOW);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"CountryCode\" FROM \"locations\" WHERE \"LocationID\" = ?"), {berlin}).toString(),
              QStringLiteral("49"));
    EXPECT_EQ(prefixes(), (QStringList{QStringLiteral("0"), QStringLiteral("5;5")}));

    // The field now reads 0;"5;5"; 7 and must come apart into three prefixes, not four.
    Type(sheet, IDC_LOCATION_PREFIXES, edit->text() + QStringLiteral("; 7"));
    Press(sheet, ID_APPLY_NOW);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(prefixes(), (QStringList{QStringLiteral("0"), QStringLiteral("5;5"), QStringLiteral("7")}));
    Press(sheet, IDCANCEL);
    qmfc::SetModalDriver(nullptr);
}

// A row the console cannot hold whole (on SQLite a text holding a NUL, where the console's texts
// end; a description past its bound on both) still lists, the status bar saying once how many show
// a text cut; a save of another field leaves the cut texts and prefixes as stored, and a prefix
// holding the list's separator stays one prefix.
TEST_P(LocationsHostTest, ARowHeldCutListsAndASaveLeavesItsTexts)
{
    const bool sqlite = GetParam() == StoreFixture::SQLite;
    // The constraint would not let the overlong description in. SQLite needs no such step here.
    if (!sqlite)
        fixture->Scalar(QStringLiteral(R"(ALTER TABLE "locations" DROP CONSTRAINT IF EXISTS "quadrel_text_bounds")"));
    // PostgreSQL cannot store a NUL in a text, so only the SQLite run gets texts that the console
    // shows cut at one.
    const QString nul = sqlite ? QStringLiteral("char(0)") : QStringLiteral("''");
    // The function that makes a character from its code has a different name in each store; it is
    // used below for the prefix with character 31 in it.
    const QString chr = sqlite ? QStringLiteral("char") : QStringLiteral("chr");
    const QString wide = QString(5000, u'w');
    fixture->Scalar(QStringLiteral(R"(UPDATE "locations" SET "Description" = ? || %1 || 'tail', "AreaCode" = '30' || %1 || '1' WHERE "LocationID" = ?)").arg(nul),
                    {wide, berlin});
    fixture->Scalar(QStringLiteral(R"(INSERT INTO "public_access_prefixes" ("LocationID", "Prefix") VALUES (?, '0'), (?, '5' || %1 || '5'), (?, '7' || %2(31) || '8'))")
                        .arg(nul, chr),
                    {berlin, berlin, berlin});
    // Reads a column of Berlin straight from the store. Comparing the fields on the sheet would
    // not do, as they show the cut text.
    const auto stored = [&](const char* column) {
        return fixture->Scalar(QStringLiteral(R"(SELECT "%1" FROM "locations" WHERE "LocationID" = ?)").arg(QLatin1String(column)), {berlin}).toString();
    };
    // Gives the number of rows and their total length as one text. On SQLite the three prefixes
    // have 1, 3 and 3 characters, so "3:7"; on PostgreSQL the second has only 2, so "3:6". A
    // prefix cut or split by a save changes the text.
    const auto prefixes = [&] {
        // In characters, a NUL too (SQLite's LENGTH counts up to one).
        return fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) || ':' || SUM(%1) FROM "public_access_prefixes" WHERE "LocationID" = ?)")
                                   .arg(sqlite ? QStringLiteral(R"(LENGTH(CAST("Prefix" AS BLOB)))") : QStringLiteral(R"(OCTET_LENGTH("Prefix"))")),
                               {berlin})
            .toString();
    };
    // Taken before the console opens the server, as the state every later save has to leave alone.
    const QString description = stored("Description"), area = stored("AreaCode"), rows = prefixes();
    // 5000 letters and "tail" make 5004; the NUL between them adds one on SQLite. This proves that
    // the store really holds the text past the NUL.
    ASSERT_EQ(description.size(), sqlite ? 5005 : 5004);
    Id(QStringLiteral("INSERT INTO \"locations\" (\"Name\") VALUES ('Hamburg') RETURNING \"LocationID\""));
    const int listed = Id(QStringLiteral(R"(SELECT COUNT(*) FROM "locations")"));
    ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
    const HSCOPEITEM locations = Child(server, QStringLiteral("Locations"));
    ASSERT_TRUE(locations);
    host->SelectScopeItem(locations);
    QApplication::processEvents();
    ASSERT_EQ(host->ResultRowCount(), listed);
    const QString count = QStringLiteral("%1 items").arg(listed);
    // The count is of rows, not texts: Berlin's description and area code are both cut, yet the
    // bar says 1. On PostgreSQL the overlong description adds nothing to the bar.
    EXPECT_EQ(host->StatusText().toStdString(),
              (sqlite ? count + QStringLiteral(" (1 cut: a stored text holds a NUL character and shows only up to it; a save keeps it as stored "
                                               "unless you change it)")
                      : count)
                  .toStdString());

    QStringList boxes;
    QWidget* sheet = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBerlinsSheet(&boxes, &sheet));
    ShowTab(sheet, 1);
    auto* edit = qobject_cast<QLineEdit*>(PageControl(sheet, IDC_LOCATION_PREFIXES));
    ASSERT_TRUE(edit);
    // On SQLite the second prefix shows as 5, the part before its NUL. The literal is split
    // because a hex escape takes all the hex digits that follow, and "\x1f8" would be one
    // character.
    EXPECT_EQ(edit->text(), sqlite ? QStringLiteral("0;5;7\x1f" "8") : QStringLiteral("0;55;7\x1f" "8"));
    Type(sheet, IDC_LOCATION_COUNTRY, QStringLiteral("49"));
    Press(sheet, ID_APPLY_NOW);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(stored("CountryCode"), QStringLiteral("49"));
    EXPECT_EQ(stored("Description"), description);
    EXPECT_EQ(stored("AreaCode"), area);
    EXPECT_EQ(prefixes(), rows);

    // A prefix the administrator adds is stored beside them, each kept as it was.
    Type(sheet, IDC_LOCATION_PREFIXES, edit->text() + QStringLiteral(";6"));
    // On SQLite the field now holds a plain 5 standing for the longer stored prefix, so the save
    // has to match the shown items with the rows they came from.
    Press(sheet, ID_APPLY_NOW);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // The added 6 is one row and one character more: 3:7 becomes 4:8, and 3:6 becomes 4:7. Had the
    // shown 5 been written back on SQLite, the total would be 4:6.
    EXPECT_EQ(prefixes(), sqlite ? QStringLiteral("4:8") : QStringLiteral("4:7"));
    EXPECT_EQ(stored("Description"), description);
    Press(sheet, IDCANCEL);
    qmfc::SetModalDriver(nullptr);
}

// An Apply whose commit the store refuses stores nothing and says so, and the sheet goes on from
// what it read: the same edit applied again stores exactly it, the new default included.
TEST_P(LocationsHostTest, AnApplyRefusedAtTheCommitStoresNothingAndTheNextStoresTheEdit)
{
    const auto description = [&] {
        return fixture->Scalar(QStringLiteral("SELECT \"Description\" FROM \"locations\" WHERE \"LocationID\" = ?"), {berlin});
    };
    const auto defaultLocation = [&] {
        return fixture->Scalar(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Name\" = 'LocationID'")).toInt();
    };
    const int defaultBefore = defaultLocation();
    // Berlin must not be the default yet, or ticking the box would change nothing and the checks
    // on the default would prove nothing.
    ASSERT_NE(defaultBefore, berlin);
    QStringList boxes;
    QWidget* sheet = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBerlinsSheet(&boxes, &sheet));
    Type(sheet, IDC_LOCATION_DESCRIPTION, QStringLiteral("Head office"));
    Check(sheet, IDC_LOCATION_DEFAULT, true);
    // Set once the sheet has read the location and lifted right after the first Apply, so the
    // second Apply meets a store that accepts the same update.
    fixture->Refuse(QStringLiteral("UPDATE"), QStringLiteral("locations"), true);
    Press(sheet, ID_APPLY_NOW);
    fixture->Allow();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("The location Berlin could not be saved: the store did not keep the changes, so nothing was stored.\n"))) << boxes[0].toStdString();
    EXPECT_EQ(OpenSheet(), sheet);
    EXPECT_TRUE(description().toString().isEmpty()) << "nothing stored";
    // The default is kept in another table than the description, so this shows that the refusal
    // undid the whole Apply and not just the refused update.
    EXPECT_EQ(defaultLocation(), defaultBefore);

    boxes.clear();
    // Nothing is typed again: the sheet must still hold both edits as unsaved after the refusal.
    Press(sheet, ID_APPLY_NOW);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(description().toString(), QStringLiteral("Head office"));
    EXPECT_EQ(defaultLocation(), berlin);
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Name\" FROM \"locations\" WHERE \"LocationID\" = ?"), {berlin}).toString(),
              QStringLiteral("Berlin"));
    Press(sheet, IDCANCEL);
    qmfc::SetModalDriver(nullptr);
}

// A save of the description alone leaves what nobody touched: a location without a time zone (the
// time page says so) keeps none, and its prefixes, also a default prefix without prefix rows,
// stay as stored.
TEST_P(LocationsHostTest, ADescriptionSaveLeavesTheZoneAndPrefixesAlone)
{
    // Both locations have 9 as their default prefix; rows tells whether there is also a prefix row
    // for it. Potsdam has one, Kassel has none.
    struct Case {
        const char* name;
        bool rows;
    };
    const Case cases[] = {{"Potsdam", true}, {"Kassel", false}};
    std::vector<std::pair<int, int>> made;
    for (const Case& c : cases) {
        const int id = Id(QStringLiteral("INSERT INTO \"locations\" (\"Name\", \"DefaultPublicAccessPrefix\") VALUES (?, '9') "
                                         "RETURNING \"LocationID\""),
                          {QString::fromLatin1(c.name)});
        // Keeps the row's key for the comparison at the end, with 0 standing for no row.
        const int row = c.rows ? Id(QStringLiteral("INSERT INTO \"public_access_prefixes\" (\"LocationID\", \"Prefix\") VALUES (?, '9') "
                                                   "RETURNING \"PublicAccessPrefixID\""),
                                    {id})
                               : 0;
        made.push_back({id, row});
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const auto [id, row] = made[i];
        QStringList boxes;
        QWidget* sheet = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenSheetOf(QString::fromLatin1(c.name), &boxes, &sheet));
        // The time page is opened on purpose before the save: looking at "(none)" must not count
        // as choosing a zone.
        ShowTab(sheet, 2);
        auto* zones = qobject_cast<QComboBox*>(PageControl(sheet, IDC_LOCATION_TIME_ZONE));
        ASSERT_TRUE(zones);
        EXPECT_EQ(zones->currentText(), QStringLiteral("(none)"));
        ShowTab(sheet, 0);
        Type(sheet, IDC_LOCATION_DESCRIPTION, QStringLiteral("Sales office"));
        // OK saves and closes the sheet, so the next pass finds its own sheet and not this one.
        Press(sheet, IDOK);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        qmfc::SetModalDriver(nullptr);
        EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Description\" FROM \"locations\" WHERE \"LocationID\" = ?"), {id}).toString(),
                  QStringLiteral("Sales office"));
        EXPECT_TRUE(fixture->Scalar(QStringLiteral("SELECT \"SystemTimeZoneID\" FROM \"locations\" WHERE \"LocationID\" = ?"), {id}).isNull());
        EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"DefaultPublicAccessPrefix\" FROM \"locations\" WHERE \"LocationID\" = ?"), {id})
                      .toString(),
                  QStringLiteral("9"));
        EXPECT_EQ(Id(QStringLiteral("SELECT COUNT(*) FROM \"public_access_prefixes\" WHERE \"LocationID\" = ?"), {id}), c.rows ? 1 : 0);
        // COALESCE turns the missing maximum of a location without rows into 0, the same value
        // kept for Kassel above, so one comparison serves both cases.
        EXPECT_EQ(Id(QStringLiteral("SELECT COALESCE(MAX(\"PublicAccessPrefixID\"), 0) FROM \"public_access_prefixes\" WHERE \"LocationID\" = ?"), {id}),
                  row)
            << "the prefix row is not written again";
    }
}

// Choosing "(none)" takes a location's zone away; choosing a zone stores it.
TEST_P(LocationsHostTest, TheTimePageSetsAndClearsTheZone)
{
    QStringList boxes;
    QWidget* sheet = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBerlinsSheet(&boxes, &sheet));
    ShowTab(sheet, 2);
    auto* zones = qobject_cast<QComboBox*>(PageControl(sheet, IDC_LOCATION_TIME_ZONE));
    ASSERT_TRUE(zones);
    EXPECT_EQ(zones->currentText(), CTimeZoneList::Global()[1].DisplayName.q());
    const QString zone = QStringLiteral("SELECT \"SystemTimeZoneID\" FROM \"locations\" WHERE \"LocationID\" = ?");
    // Berlin starts at index 2, so both steps are real changes: 0 clears the zone, then 3 stores
    // Global()[2]. "(none)" has no entry in the global list, which is why index 0 is checked apart
    // and expects null.
    for (int index : {0, 3}) {
        zones->setCurrentIndex(index);
        emit zones->activated(index);
        qmfc::ProcessPending();
        Press(sheet, ID_APPLY_NOW);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        if (index == 0)
            EXPECT_TRUE(fixture->Scalar(zone, {berlin}).isNull());
        else
            EXPECT_EQ(fixture->Scalar(zone, {berlin}).toString(), CTimeZoneList::Global()[index - 1].KeyName.q());
    }
    Press(sheet, IDCANCEL);
    qmfc::SetModalDriver(nullptr);
}

TEST_P(LocationsHostTest, WithoutTheChangeRightNoDeleteNorPaste)
{
    // Removed from all profiles, and before the server is opened, so that the console works
    // without this role from the start.
    fixture->Scalar(QStringLiteral("DELETE FROM \"admin_profile_roles\" WHERE \"Role\" = 19"));
    // Potsdam has no users, so a refused delete cannot be put down to the location being in use.
    const int other = Id(QStringLiteral("INSERT INTO \"locations\" (\"Name\") VALUES ('Potsdam') RETURNING \"LocationID\""));
    HSCOPEITEM server = 0;
    ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
    const HSCOPEITEM potsdam = Child(Child(server, QStringLiteral("Locations")), QStringLiteral("Potsdam"));
    ASSERT_TRUE(potsdam);
    host->SelectScopeItem(potsdam);
    QApplication::processEvents();
    EXPECT_FALSE(host->VerbEnabled(MMC_VERB_DELETE));
    EXPECT_FALSE(host->VerbEnabled(MMC_VERB_PASTE));
    // Anna is in Berlin, so this paste would be a real move and the 0 below does not mean that she
    // is there already.
    const int clip[4] = {16, 1, 0, anna};
    // Paste and OnDelete are called on the node directly, past the disabled verbs: the node itself
    // has to refuse, and the store is then checked for both.
    EXPECT_EQ(Node(potsdam)->Paste(0, const_cast<int*>(clip), FALSE, nullptr), 0u);
    EXPECT_EQ(Node(potsdam)->OnDelete(1, nullptr), 0u);
    EXPECT_EQ(Id(QStringLiteral("SELECT \"LocationID\" FROM \"users\" WHERE \"UserID\" = ?"), {anna}), berlin);
    EXPECT_EQ(Id(QStringLiteral("SELECT COUNT(*) FROM \"locations\" WHERE \"LocationID\" = ?"), {other}), 1);
}

} // namespace
