// Removals and pastes, driven through the nodes as the administrator does (the question answered
// yes): each changes only what was asked (the rows removed and what the database cascades; a
// paste the one column of the user), in one write. A commit the store refuses leaves the store as
// it was, logs nothing and says in the console's words, before any text of the store, that nothing
// was removed or stored; the same step again then does it.
#include "sheetwalk.h"
#include "storesnapshot.h"

#include "console/userclip.h"
#include "directory/scopepaneadminprofile.h"
#include "directory/scopepaneadminprofiles.h"
#include "directory/scopepanenumbermappings.h"
#include "fax/scopepanefaxactivedocs.h"
#include "store/filerecords.h"
#include "users/ruledesklauncher.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <iostream>

namespace {

using namespace sheetwalk;

// The child of `parent` of that kind shown under that name.
template <typename Node>
Node* Named(CFolder* parent, const QString& name)
{
    // A null parent gives null, so lookups can be nested without a check between them:
    // LocationNamed and the group pastes hand the result of one search straight to this one, and a
    // missing folder ends as a missing node.
    if (!parent) return nullptr;
    parent->CreateChildren();
    // The list is read after CreateChildren has made the children. The first match in list order
    // is returned, and children of another kind drop out at the cast, so a folder that mixes kinds
    // can be searched by name alone.
    const CFolderChildList list = parent->GetChildList();
    for (int i = 0; i < list.GetCount(); ++i)
        if (auto* node = dynamic_cast<Node*>(list.GetAt(i))) {
            LPCWSTR shown = nullptr;
            node->GetDisplayName(&shown);
            // The pointer starts as null, so a node that sets no name is passed over before the
            // conversion. The comparison is exact, with upper and lower case told apart.
            if (shown && QString::fromWCharArray(shown) == name) return node;
        }
    return nullptr;
}

// Every row of a node's result list, the list read first.
std::vector<FolderResultRecord*> Rows(CFolder* node)
{
    std::vector<FolderResultRecord*> rows;
    // The cursor starts at 0 and is handed back by address on each call, so the node keeps its
    // place in it. The loop ends at the first call that gives no row, and a null node yields an
    // empty vector. The vector holds the pointers the node gave, not copies of the rows.
    UINT_PTR cursor = 0;
    FolderResultRecord* row = nullptr;
    while (node && node->GetNextResultItem(&cursor, &row, nullptr)) rows.push_back(row);
    return rows;
}

// Takes the server node itself, as the paste steps pass *c.node. The name is read as Latin-1, so a
// name outside that range would not match.
CFolder* LocationNamed(CPBXServer& s, const char* name)
{
    return Named<CScopePaneLocation>(ChildOf<CScopePaneLocations>(&s), QString::fromLatin1(name));
}

// One step of the administrator: what the store holds first (a sheet kind's and the step's own),
// the change whose commit the store refuses, what the step may change ("-table": rows removed,
// "+table": rows added, "table.column": cells), the step through the console's nodes and whether
// it did what was asked.
struct StepCase {
    // Besides labelling the output, this text is the key under which the step's own preparation is
    // remembered in `prepared`, and ADeletionNamesTheRoutingRecordsRestrictedToIt looks cases up
    // by it. Two cases with a preparation must therefore not share it, and a renamed removal of a
    // user, group or location has to be renamed there too.
    const char* what;
    // The sheet kind whose records the step needs. Null means that no kind's preparation is run
    // for the step, as for the number mapping, which brings its own rows.
    const char* kind;
    std::function<void(CAccessCDS&, StoreFixture&)> prepare;
    // Together with refuseTable this picks the change whose commit fails, for example "DELETE" on
    // "ports". Run alone reads the two; the tests that call Step directly pass empty strings.
    const char* refuseChange;
    const char* refuseTable;
    // Changes outside this list fail the case, so a removal must name the tables the database
    // cascades into as well. The change log is not listed: it is compared by its row count.
    QStringList may;
    std::function<void(Console&)> step;
    // Has to be false before the step and true after it, which shows that the step did the work.
    // Step never calls it, so cases that bypass Run may leave it empty; Run does call it, and
    // calling an empty std::function throws.
    std::function<bool()> done;
};

// Each test gets a new object of this class, so the store, the consoles, `prepared` and
// adminProfile start afresh. Within one test they are shared: the cases of Cases() run one after
// another on the same store, and what an earlier case wrote is there for the next.
class RemovalsAndPastesTest : public ::testing::TestWithParam<StoreFixture::Backend>, protected SheetWalkFixture {
protected:
    void SetUp() override
    {
        SetUpWalk(GetParam());
        // A skip or a fatal failure inside SetUpWalk returns from that helper alone, not from
        // here. Without this check the next line would go on to use a fixture that may not have
        // been set up.
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
        session = fixture->RawSession();
        // The change log is kept out of the shape, so a logged change does not show up as an
        // unasked one when two snapshots are compared. The tests count or query its rows
        // themselves.
        shape = StoreShape::Read(*session, {QStringLiteral("change_log")});
    }
    void TearDown() override { TearDownWalk(); }

    // Reads a single number. An SQL NULL, such as MAX over no rows, comes out as 0.
    int Key(const QString& sql, const QVariantList& binds = {}) { return fixture->Scalar(sql, binds).toInt(); }
    int Logged() { return Key(QStringLiteral("SELECT COUNT(*) FROM \"change_log\"")); }
    int Count(const char* table, const char* where, const QVariantList& binds = {})
    {
        // The condition is put into the statement as text while its values go in through the `?`
        // marks. Passing "1 = 1" counts the whole table.
        return Key(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(QLatin1String(table), QLatin1String(where)), binds);
    }
    // Looked up again on each call rather than kept, because the steps are built before the user
    // has been prepared. MAX takes the newest row should several carry the name, and makes the
    // statement return one row even when there is none.
    int UserId() { return Key(QStringLiteral("SELECT MAX(\"UserID\") FROM \"users\" WHERE \"Name\" = 'Anna Berger'")); }
    int UserKey(const char* column)
    {
        return Key(QStringLiteral("SELECT \"%1\" FROM \"users\" WHERE \"UserID\" = ?").arg(QLatin1String(column)), {UserId()});
    }
    int KeyOf(const char* table, const char* column, const char* name)
    {
        // Table and column names cannot be bound, so they are written into the text; the name is
        // bound. MIN settles on the lowest key where a name occurs twice and gives NULL, read as
        // 0, where it does not occur.
        return Key(QStringLiteral("SELECT MIN(\"%1\") FROM \"%2\" WHERE \"Name\" = ?").arg(QLatin1String(column), QLatin1String(table)),
                   {QString::fromLatin1(name)});
    }

    // Anna Berger, copied from the users node of the console as the administrator copies her.
    void* CopyUser(Console& c)
    {
        const SheetKind* user = SheetNamed("user");
        CFolder* users = user->node(*c.node);
        // With no users node the item is 0, and the short circuit in the check below then keeps
        // CopyItem from being called on a null pointer.
        const LPARAM item = users ? user->resultItem(users, *fixture) : 0;
        void* copy = nullptr;
        // An EXPECT is used because the ASSERT macros return without a value and so do not compile
        // in a function that returns one. PasteUser asserts on the returned pointer instead.
        EXPECT_TRUE(item && users->CopyItem(item, &copy) && copy) << "the user could not be copied";
        return copy;
    }
    // Pastes Anna Berger onto the node `onto` finds (after the copy: finding the users node
    // makes the server's children anew).
    void PasteUser(Console& c, const std::function<CFolder*()>& onto)
    {
        void* copy = CopyUser(c);
        ASSERT_TRUE(copy);
        // Called only now, since a node found before the copy could have been replaced when
        // CopyUser went through the server's children.
        CFolder* target = onto();
        LONG_PTR removed = 0;
        if (target) target->Paste(0, copy, FALSE, &removed);
        // The missing target is reported without leaving the function, so that the copy below is
        // still released.
        EXPECT_TRUE(target) << "no node to paste onto";
        // The copy belongs to the caller once CopyItem has returned, and is released with free,
        // not delete.
        std::free(copy);
        // Lets events that the paste queued run before the step counts as over, so a box or
        // refresh they bring falls inside the step that caused it.
        QApplication::processEvents();
    }
    // Deletes a result row of the node, or a node from its parent.
    static void Delete(CFolder* node, LPARAM item)
    {
        // A lookup that found nothing arrives here as a null node or a zero item and fails with
        // this text, so OnDelete is never handed a zero item. The ASSERT leaves only Delete; the
        // caller goes on and its own checks run.
        ASSERT_TRUE(node && item) << "nothing to delete";
        // OnDelete takes a count and the address of that many items, here one.
        node->OnDelete(1, &item);
        QApplication::processEvents();
    }
    // For a node of the tree the item is the node's own address, and the request goes to its
    // parent. A null node becomes the item 0 and is caught in Delete.
    static void DeleteNode(CFolder* parent, CFolder* node) { Delete(parent, reinterpret_cast<LPARAM>(node)); }
    // Deletes the location Potsdam.
    static void DeleteLocation(Console& c)
    {
        auto* locations = ChildOf<CScopePaneLocations>(c.node.get());
        DeleteNode(locations, Named<CScopePaneLocation>(locations, QStringLiteral("Potsdam")));
    }
    // Deletes the trunk group of that name under the location it belongs to.
    static void DeleteTrunkGroup(Console& c, const char* name)
    {
        // Trunk groups hang below the locations, so each location's folder is searched in turn.
        // The first group of that name is deleted and the search ends there; the failure at the
        // end is reached only when no location has it.
        auto* locations = ChildOf<CScopePaneLocations>(c.node.get());
        locations->CreateChildren();
        const CFolderChildList places = locations->GetChildList();
        for (int i = 0; i < places.GetCount(); ++i) {
            auto* groups = ChildOf<CScopePaneTrunkGroups>(places.GetAt(i));
            if (auto* group = Named<CScopePaneTrunkGroup>(groups, QString::fromLatin1(name))) return DeleteNode(groups, group);
        }
        ADD_FAILURE() << "no trunk group " << name;
    }
    // A job waiting to be sent, listed by the active documents.
    static void AddFaxJob(StoreFixture& store)
    {
        // Scalar is used here to run a statement whose result is not wanted. The destination is
        // the value by which the removal's check later looks for the job, and TotalTries starts at
        // 1 so that another test can change it to 2.
        store.Scalar(QStringLiteral("INSERT INTO \"fax_jobs\" (\"Status\", \"DestinationType\", \"Destination\", \"TotalTries\") "
                                    "VALUES (4, 2, '+49301234', 1)"));
    }
    static CFolder* ActiveFaxDocs(Console& c) { return ChildOf<CScopePaneFaxActiveDocs>(ChildOf<CScopePaneFax>(c.node.get())); }
    // The kind's node and result item on the console.
    LPARAM ItemOf(Console& c, const char* kind, CFolder** node)
    {
        // The node is handed back through the pointer and is written in every case, null for a
        // kind that is not known. The result is then 0, which Delete reports, so the callers pass
        // both on unchecked.
        const SheetKind* k = SheetNamed(kind);
        *node = k ? k->node(*c.node) : nullptr;
        return *node ? k->resultItem(*node, *fixture) : 0;
    }
    CScopePaneAdminProfile* AdminProfile(Console& c, int id)
    {
        // The profile is found by its key in the record and not by its name, because the steps
        // hold the key: either adminProfile or one just read from the store. No such profile gives
        // null.
        auto* profiles = ChildOf<CScopePaneAdminProfiles>(c.node.get());
        if (!profiles) return nullptr;
        profiles->CreateChildren();
        const CFolderChildList list = profiles->GetChildList();
        for (int i = 0; i < list.GetCount(); ++i)
            if (auto* node = dynamic_cast<CScopePaneAdminProfile*>(list.GetAt(i)); node && node->Record().AdminProfileID == id) return node;
        return nullptr;
    }
    // The row of the profile's member of that kind (0 user, 1 administrator account).
    static LPARAM MemberRow(CScopePaneAdminProfile* profile, int kind)
    {
        // The cast is unchecked and relies on the rows of an administration profile all being
        // AdminMemberRow, so no other kind of node may be passed. A null profile has no rows and
        // gives 0.
        for (FolderResultRecord* r : Rows(profile))
            if (static_cast<AdminMemberRow*>(r)->kind == kind) return reinterpret_cast<LPARAM>(r);
        return 0;
    }
    template <typename Node>
    static Node* ProfileNamed(CFolder* profiles, const char* name)
    {
        // Does what Named does, but compares the node's Name() and not the text it displays. The
        // null check lets it take the result of ChildOf directly.
        if (!profiles) return nullptr;
        profiles->CreateChildren();
        const CFolderChildList list = profiles->GetChildList();
        for (int i = 0; i < list.GetCount(); ++i)
            if (auto* node = dynamic_cast<Node*>(list.GetAt(i)); node && node->Name() == CString(QString::fromLatin1(name))) return node;
        return nullptr;
    }
    template <typename Node, typename Folder>
    static void DeleteProfile(Console& c, const char* name)
    {
        // The folder is kept because the deletion is asked of it, with the profile found beneath
        // it as the item.
        auto* profiles = ChildOf<Folder>(c.node.get());
        DeleteNode(profiles, ProfileNamed<Node>(profiles, name));
    }

    // Runs the step on the first console, every question answered yes; the failure boxes it showed
    // (the console's and the modal ones).
    QStringList Step(const StepCase& c)
    {
        Console& console = consoles[0];
        // Both lists are emptied first, so a second Step on the same console reports its own boxes
        // and not those of the refused attempt before it.
        boxes.clear();
        console.console.boxes.clear();
        // Refilled for each step, so eight questions can be answered yes however many the last
        // step used up.
        console.console.answers = QList<int>(8, IDYES);
        c.step(console);
        QStringList failures;
        // The mask 0xF0 leaves the icon bits of a message box style. A yes/no question with the
        // question icon is 0x04 | 0x20 = 0x24, masked 0x20, and is not a failure; an error box has
        // 0x10 there and is. Questions stay in the console's own list, where other tests read
        // them.
        for (const FakeConsole::Box& b : console.console.boxes)
            if ((b.style & 0xF0) == MB_ICONERROR) failures << b.text;
        // The modal boxes are taken whatever their icon, so a plain notice in a window also counts
        // as a failure of the step.
        for (const Box& b : boxes) failures << b.text;
        return failures;
    }
    // The rule editor's scripts window over the user: `act` once it shows, then closed; its boxes
    // are noted as the failures.
    void InRuleEditor(const std::function<void(QDialog*)>& act)
    {
        // The folder is set for this run and set back to an empty one after it, so the setting
        // does not carry over to later steps.
        CRuleDeskLauncher::SetLibraryFolder(CString(QStringLiteral(QUADREL_RULES_DIR)));
        CAccessCDS* access = consoles[0].node->GetAccessCDS();
        const wchar_t* server = nullptr;
        access->GetServerName(&server);
        bool shown = false;
        // Run blocks in an event loop of its own, so the work inside the window has to come from
        // timers started before it. The boxes get a timer of their own because `act` runs in a
        // slot of the window timer and may itself sit waiting in a box that it opened; the box
        // timer goes on firing there.
        QTimer window, box;
        QObject::connect(&box, &QTimer::timeout, [this] {
            // Each message box is noted and accepted as soon as it is the active modal widget. One
            // left open would hold the step for good.
            if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.push_back({b->text(), nullptr, b->icon()});
                b->accept();
            }
        });
        QObject::connect(&window, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The name tells the scripts window from a message box or a file dialog, either of
            // which can be the active modal widget at a tick.
            if (shown || !d || d->objectName() != QLatin1String("ruleDeskScripts")) return;
            // Set before `act` is called: `act` processes events, and a further tick must not
            // start it a second time. It also records for the check at the end that the window did
            // appear.
            shown = true;
            act(d);
            // The window is closed here unless `act` has already done so, since Run does not
            // return while it is open. This also holds when an ASSERT inside `act` ended it early.
            if (d->isVisible()) d->reject();
        });
        box.start(10);
        window.start(10);
        const bool ran = CRuleDeskLauncher::Run(CRuleDeskLauncher::Window::Rules, CString(server ? server : L""), access->GetLoginUserName(), UserId(), {});
        CRuleDeskLauncher::SetLibraryFolder(CString());
        EXPECT_TRUE(ran && shown) << "the rule editor did not run";
    }

    std::vector<StepCase> Cases();
    // Runs the case: refused at the commit, then again.
    void Run(const StepCase& c);

    // The snapshots are read through this session, apart from the sessions of the consoles, so
    // they show what was stored and not what a console holds in memory.
    std::shared_ptr<ZConfigStore::CMSession> session;
    StoreShape shape;
    // Holds the names of sheet kinds and the names of steps side by side; whatever is in it has
    // been prepared in this test and is not prepared again.
    std::set<std::string> prepared;
    // Zero until an administration profile has been made. The lambdas of Cases() read it when they
    // run, not when they are built, so a case listed later sees the key that an earlier one
    // stored.
    int adminProfile = 0;
    // Holds the script files that the upload steps read; the directory is removed together with
    // the test object.
    QTemporaryDir folder;
};

// The order of the cases counts. The removal of the user from an administration profile needs the
// profile made for an earlier case, the number mapping needs a group, which a later case removes,
// and the user goes last because most cases before it use her. The lambdas hold `this` and must
// not outlive the test object.
std::vector<StepCase> RemovalsAndPastesTest::Cases()
{
    // An administration profile with a store account and the user as members.
    const auto admins = [this](CAccessCDS&, StoreFixture& store) {
        // Two cases share this preparation, and Run remembers preparations by step, so it is
        // called for both. The first call, for the paste, does the work; the second, for the
        // removal of the account, finds the key set and returns, which keeps a second profile and
        // account from being added.
        if (adminProfile) return;
        // The profile a user taken out of another falls back to.
        store.SetGlobalItem(QStringLiteral("Server"), QStringLiteral("Defaults"), QStringLiteral("AdminProfileID"),
                            QString::number(store.AddProfile(QStringLiteral("Standard"), {})));
        // The user starts in Clerks, so that the paste onto Callers is a real move and the case's
        // check is false before the step.
        adminProfile = store.AddProfile(QStringLiteral("Clerks"), {});
        store.AddStoreAccount(QStringLiteral("clerk"), QStringLiteral("pw-clerk"), adminProfile);
        store.Scalar(QStringLiteral("UPDATE \"users\" SET \"AdminProfileID\" = ? WHERE \"Name\" = 'Anna Berger'"), {adminProfile});
    };
    // A public number mapped to an internal number of the first group.
    const auto mapping = [](CAccessCDS&, StoreFixture& store) {
        // The group is taken from the store as it is, which is why the case must stand before the
        // removal of the group. The second statement finds the internal number by its text '130',
        // so the two inserts have to run in this order.
        store.Scalar(QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\", \"GroupID\") SELECT '130', MIN(\"GroupID\") FROM \"groups\""));
        store.Scalar(QStringLiteral("INSERT INTO \"public_numbers\" (\"Number\", \"InternalNumberID\") "
                                    "SELECT '+49301130', \"InternalNumberID\" FROM \"internal_numbers\" WHERE \"Number\" = '130'"));
    };
    // Builds the check of a paste: the user's column holds the key of the named record. The
    // pointers are copied into the lambda, which is fine for the string literals passed here, and
    // both keys are read from the store each time the check runs.
    const auto userMoved = [this](const char* column, const char* table, const char* idColumn, const char* name) {
        return [=, this] { return UserKey(column) == KeyOf(table, idColumn, name); };
    };
    return {
        // Pastes: the user's one column.
        {"paste onto a location", "user", {}, "UPDATE", "users", {QStringLiteral("users.LocationID")},
         [this](Console& c) { PasteUser(c, [&] { return LocationNamed(*c.node, "Erfurt"); }); },
         userMoved("LocationID", "locations", "LocationID", "Erfurt")},
        {"paste onto a location's users", "user", {}, "UPDATE", "users", {QStringLiteral("users.LocationID")},
         [this](Console& c) { PasteUser(c, [&] { return ChildOf<CUserFolder>(LocationNamed(*c.node, "Leipzig")); }); },
         userMoved("LocationID", "locations", "LocationID", "Leipzig")},
        {"paste onto a group", "group", {}, "INSERT", "group_members", {QStringLiteral("+group_members")},
         [this](Console& c) { PasteUser(c, [&] { return Named<CScopePaneUserGroup>(ChildOf<CScopePaneUserGroups>(c.node.get()), QStringLiteral("Sales team")); }); },
         [this] { return Count("group_members", "\"UserID\" = ? AND \"GroupID\" = (SELECT \"GroupID\" FROM \"groups\" WHERE \"Name\" = 'Sales team')", {UserId()}) == 1; }},
        {"paste onto a rights profile", "user", {}, "UPDATE", "users", {QStringLiteral("users.ProfileID")},
         [this](Console& c) { PasteUser(c, [&] { return ProfileNamed<CScopePaneRightProfile>(ChildOf<CScopePaneRightProfiles>(c.node.get()), "Callers"); }); },
         userMoved("ProfileID", "access_profiles", "ProfileID", "Callers")},
        {"paste onto a feature profile", "user", {}, "UPDATE", "users", {QStringLiteral("users.FeatureProfileID")},
         [this](Console& c) { PasteUser(c, [&] { return ProfileNamed<CScopePaneFeaturesProfile>(ChildOf<CScopePaneFeaturesProfiles>(c.node.get()), "Callers"); }); },
         userMoved("FeatureProfileID", "feature_profiles", "FeatureProfileID", "Callers")},
        {"paste onto an administration profile", "user", admins, "UPDATE", "users", {QStringLiteral("users.AdminProfileID")},
         [this](Console& c) { PasteUser(c, [&] { return AdminProfile(c, Key(QStringLiteral("SELECT MIN(\"AdminProfileID\") FROM \"admin_profiles\" WHERE \"Name\" = 'Callers'"))); }); },
         userMoved("AdminProfileID", "admin_profiles", "AdminProfileID", "Callers")},
        // Removals: the rows and what the database cascades.
        {"removal of a rule script", "user",
         [this](CAccessCDS& a, StoreFixture&) {
             QFile script(folder.filePath(QStringLiteral("Evening.rule")));
             ASSERT_TRUE(script.open(QIODevice::WriteOnly));
             script.write("forward to 150\n");
             // Closed before the upload, so that the text is on disk when UploadFile reads the
             // path.
             script.close();
             FileRecord r;
             r.Scope = 1;
             r.Category = L"CallRoutingScripts";
             // Ties the script to the user; the rule editor is opened for that same user and lists
             // it.
             r.UserID = UserId();
             r.Name = L"Evening.rule";
             r.LocalPath = CString(script.fileName());
             ASSERT_TRUE(a.UploadFile(&r, TRUE)) << a.GetLastErrorText().q().toStdString();
         },
         "DELETE", "stored_files", {QStringLiteral("-stored_files")},
         [this](Console&) {
             // The step goes through the launcher's window and not through a node of the tree, so
             // the console it is given stays unused; InRuleEditor takes the server and the login
             // from the first console.
             InRuleEditor([](QDialog* d) {
                 auto* list = d->findChild<QListWidget*>(QStringLiteral("scripts"));
                 const auto found = list ? list->findItems(QStringLiteral("Evening.rule"), Qt::MatchExactly) : QList<QListWidgetItem*>();
                 // Exactly one entry may match, so a script uploaded twice fails too. The ASSERT
                 // leaves only this lambda, and the window is still closed by the timer that
                 // called it.
                 ASSERT_EQ(found.size(), 1);
                 list->setCurrentItem(found.front());
                 d->findChild<QPushButton*>(QStringLiteral("delete"))->click();
                 QApplication::processEvents();
             });
         },
         [this] { return Count("stored_files", "\"Name\" = 'Evening.rule'") == 0; }},
        // The scripts window's upload stores the file chosen, a new script of the user.
        {"upload of a rule script", "user",
         [this](CAccessCDS&, StoreFixture&) {
             QFile script(folder.filePath(QStringLiteral("Morning.rule")));
             ASSERT_TRUE(script.open(QIODevice::WriteOnly));
             // The file is closed, and with that written out, by the destructor at the end of this
             // preparation, before the step offers it for upload.
             script.write("forward to 151\n");
         },
         "INSERT", "stored_files", {QStringLiteral("+stored_files")},
         [this](Console&) {
             InRuleEditor([this](QDialog* d) {
                 // The click on the import button waits in the file dialog until a file has been
                 // chosen, so the choice has to come from a timer that is already running.
                 QTimer pick;
                 QObject::connect(&pick, &QTimer::timeout, [this] {
                     // Typed into the name field: a choice made by selectFile is not taken while that
                     // field has the focus.
                     auto* f = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                     auto* name = f ? f->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
                     // The field may not be there at the first ticks, before the dialog shows.
                     // Returning leaves the choice to the next tick, 10 ms later.
                     if (!name) return;
                     name->setText(folder.filePath(QStringLiteral("Morning.rule")));
                     // accept is protected in QFileDialog, so it is called through the public one
                     // of QDialog; as it is virtual, the file dialog's own accept still runs and
                     // takes the typed name.
                     QMetaObject::invokeMethod(f, &QDialog::accept);
                 });
                 pick.start(10);
                 d->findChild<QPushButton*>(QStringLiteral("import"))->click();
                 QApplication::processEvents();
             });
         },
         [this] { return Count("stored_files", "\"Name\" = 'Morning.rule' AND \"UserID\" = ?", {UserId()}) == 1; }},
        {"removal of an administrator account", "user", admins, "DELETE", "admin_users", {QStringLiteral("-admin_users")},
         [this](Console& c) { CScopePaneAdminProfile* p = AdminProfile(c, adminProfile); Delete(p, MemberRow(p, 1)); },
         [this] { return Count("admin_users", "\"AdminProfileID\" = ?", {adminProfile}) == 0; }},
        {"removal of a user from an administration profile", "user",
         [this](CAccessCDS&, StoreFixture& store) {
             // The earlier paste moved the user to Callers, so she is put back into Clerks first.
             // The removal then takes her to the default profile, and the check asks only that she
             // is no longer in Clerks. The key was stored by the shared preparation of the cases
             // above.
             store.Scalar(QStringLiteral("UPDATE \"users\" SET \"AdminProfileID\" = ? WHERE \"Name\" = 'Anna Berger'"), {adminProfile});
         }, "UPDATE", "users", {QStringLiteral("users.AdminProfileID")},
         [this](Console& c) { CScopePaneAdminProfile* p = AdminProfile(c, adminProfile); Delete(p, MemberRow(p, 0)); },
         [this] { return UserKey("AdminProfileID") != adminProfile; }},
        {"removal of a phonebook entry", "phonebook entry", {}, "DELETE", "phonebook_entries", {QStringLiteral("-phonebook_entries")},
         [this](Console& c) { CFolder* n = nullptr; const LPARAM i = ItemOf(c, "phonebook entry", &n); Delete(n, i); },
         [this] { return Count("phonebook_entries", "\"Name\" = 'Reception'") == 0; }},
        {"removal of a number mapping", nullptr, mapping, "DELETE", "public_numbers", {QStringLiteral("-public_numbers")},
         [](Console& c) {
             // The row is recognised by the public number that the preparation inserted. If no row
             // has it the item stays 0 and Delete reports that there was nothing to delete. The
             // cast relies on this node listing NumberMappingRow alone.
             auto* node = ChildOf<CScopePaneNumberMappings>(c.node.get());
             LPARAM item = 0;
             for (FolderResultRecord* r : Rows(node))
                 if (static_cast<NumberMappingRow*>(r)->record.PublicNumber == CString(L"+49301130")) item = reinterpret_cast<LPARAM>(r);
             Delete(node, item);
         },
         [this] { return Count("public_numbers", "\"Number\" = '+49301130'") == 0; }},
        {"removal of a routing record", "routing record", {}, "DELETE", "routed_numbers", {QStringLiteral("-routed_numbers"), QStringLiteral("-time_slices")},
         [this](Console& c) { CFolder* n = nullptr; const LPARAM i = ItemOf(c, "routing record", &n); Delete(n, i); },
         [this] { return Count("routed_numbers", "\"Description\" = 'Route 900'") == 0; }},
        {"removal of a fax channel", "fax channel", {}, "DELETE", "fax_channels", {QStringLiteral("-fax_channels")},
         [this](Console& c) { CFolder* n = nullptr; const LPARAM i = ItemOf(c, "fax channel", &n); Delete(n, i); },
         [this] { return Count("fax_channels", "\"Name\" = 'Line 1'") == 0; }},
        // The documents list's Delete removes the job and asks the fax server to drop it.
        {"removal of a fax document", "fax channel",
         [](CAccessCDS&, StoreFixture& store) { AddFaxJob(store); },
         "DELETE", "fax_jobs", {QStringLiteral("-fax_jobs"), QStringLiteral("+server_requests")},
         [](Console& c) { auto* docs = ActiveFaxDocs(c); Delete(docs, FirstItemWithSheet(docs)); },
         [this] { return Count("fax_jobs", "\"Destination\" = '+49301234'") == 0; }},
        {"removal of a trunk", "ISDN trunk", {}, "DELETE", "ports", {QStringLiteral("-ports"), QStringLiteral("-port_number_ranges")},
         [this](Console& c) { CFolder* n = nullptr; const LPARAM i = ItemOf(c, "ISDN trunk", &n); Delete(n, i); },
         [this] { return Count("ports", "\"Name\" = 'S2M'") == 0; }},
        {"removal of a trunk group", "trunk group", {}, "DELETE", "port_bundles",
         {QStringLiteral("-port_bundles"), QStringLiteral("-ports"), QStringLiteral("-routed_numbers"), QStringLiteral("-time_slices")},
         [](Console& c) { DeleteTrunkGroup(c, "Lines"); },
         [this] { return Count("port_bundles", "\"Name\" = 'Lines'") == 0; }},
        {"removal of a rights profile", "rights profile", {}, "DELETE", "access_profiles", {QStringLiteral("-access_profiles"), QStringLiteral("-access_profile_items")},
         [](Console& c) { DeleteProfile<CScopePaneRightProfile, CScopePaneRightProfiles>(c, "Night calls"); },
         [this] { return Count("access_profiles", "\"Name\" = 'Night calls'") == 0; }},
        {"removal of a feature profile", "feature profile", {}, "DELETE", "feature_profiles",
         {QStringLiteral("-feature_profiles"), QStringLiteral("-feature_profile_entries")},
         [](Console& c) { DeleteProfile<CScopePaneFeaturesProfile, CScopePaneFeaturesProfiles>(c, "Office"); },
         [this] { return Count("feature_profiles", "\"Name\" = 'Office'") == 0; }},
        // Its internal numbers go with it, and their public numbers and relations.
        {"removal of a group", "group", {}, "DELETE", "groups",
         {QStringLiteral("-groups"), QStringLiteral("-group_members"), QStringLiteral("-internal_numbers"), QStringLiteral("-public_numbers"),
          QStringLiteral("-signal_relations")},
         [](Console& c) {
             // The folder is needed twice, to find the group and to take the deletion, so both
             // work on the same set of children.
             auto* groups = ChildOf<CScopePaneUserGroups>(c.node.get());
             DeleteNode(groups, Named<CScopePaneUserGroup>(groups, QStringLiteral("Sales team")));
         },
         [this] { return Count("groups", "\"Name\" = 'Sales team'") == 0; }},
        {"removal of a location", "location", {}, "DELETE", "locations", {QStringLiteral("-locations"), QStringLiteral("-public_access_prefixes")},
         DeleteLocation, [this] { return Count("locations", "\"Name\" = 'Potsdam'") == 0; }},
        {"removal of a user", "user", {}, "DELETE", "users",
         {QStringLiteral("-users"), QStringLiteral("-internal_numbers"), QStringLiteral("-user_intrusion_numbers"), QStringLiteral("-user_nt_accounts"),
          QStringLiteral("-group_members"), QStringLiteral("-user_client_config"), QStringLiteral("-mailboxes"), QStringLiteral("-public_numbers"),
          // the user's own files go with the user: the script the upload row stored
          QStringLiteral("-stored_files")},
         [this](Console& c) { CFolder* n = nullptr; const LPARAM i = ItemOf(c, "user", &n); Delete(n, i); },
         [this] { return Count("users", "\"Name\" = 'Anna Berger'") == 0; }},
    };
}

// An ASSERT in here ends this case only; the caller's loop goes on with the next one.
void RemovalsAndPastesTest::Run(const StepCase& c)
{
    SCOPED_TRACE(c.what);
    CAccessCDS& access = *consoles[0].node->GetAccessCDS();
    // insert reports true the first time a kind is named, so the user's records, say, are made
    // once for all the cases that ask for them. The null check must come first, because the set
    // builds a std::string from the name.
    if (c.kind && prepared.insert(c.kind).second) {
        const SheetKind* kind = SheetNamed(c.kind);
        ASSERT_TRUE(kind) << c.kind;
        if (kind->prepare) kind->prepare(access, *fixture);
    }
    if (c.prepare && prepared.insert(c.what).second) c.prepare(access, *fixture);
    // Done after the preparations, so that the nodes are read from a store that already holds the
    // prepared records.
    for (Console& console : consoles) console.Reconnect();
    // Were the result already there, a step that does nothing would pass.
    ASSERT_FALSE(c.done()) << "done before the step";

    // Taken after the preparation and used for both comparisons below: once to show that the
    // refused attempt left nothing, once to measure the step that went through.
    const StoreSnapshot before = StoreSnapshot::Take(*session, shape);
    const int logged = Logged();
    fixture->Refuse(QString::fromLatin1(c.refuseChange), QString::fromLatin1(c.refuseTable), true);
    const QStringList failed = Step(c);
    // Lifted before anything else is checked, so the second attempt meets a store that takes its
    // commits again.
    fixture->Allow();
    // With an empty list of allowed changes, whatever differs from the first snapshot is returned,
    // down to a single cell.
    const QStringList refused = ChangesNotIn(DiffStores(shape, before, StoreSnapshot::Take(*session, shape)), {});
    EXPECT_TRUE(refused.isEmpty()) << "a refused commit left: " << refused.join(u'|').toStdString();
    EXPECT_EQ(Logged(), logged) << "a refused commit logged a change";
    // One box, in the console's words first (each box is read for the store's words as it shows),
    // with the error icon where the box is a window's own.
    ASSERT_EQ(failed.size(), 1) << failed.join(u'|').toStdString();
    for (const Box& b : boxes)
        if (b.icon != QMessageBox::NoIcon) EXPECT_EQ(b.icon, QMessageBox::Critical) << b.text.toStdString();
    std::cout << "[ refused  ] " << c.what << ": " << failed[0].toStdString() << std::endl;

    // The same step again, on the same console.
    const QStringList again = Step(c);
    EXPECT_TRUE(again.isEmpty()) << again.join(u'|').toStdString();
    EXPECT_TRUE(c.done()) << "the step did not do what was asked";
    // Compared with the snapshot from before the refused attempt, so anything that attempt had
    // left behind would be counted here as well.
    const std::vector<StoreChange> changes = DiffStores(shape, before, StoreSnapshot::Take(*session, shape));
    const QStringList unasked = ChangesNotIn(changes, c.may);
    EXPECT_TRUE(unasked.isEmpty()) << "wrote what was not asked: " << unasked.join(u'|').toStdString();
    // The count from before both attempts is the measure. The refused attempt must leave it as it
    // was and the repeated one must raise it; by how much is left open, since a cascade may log
    // more than one entry.
    EXPECT_GT(Logged(), logged) << "the step logged nothing";
    std::cout << "[ step     ] " << c.what << ": " << changes.size() << " change(s), refused commit " << (refused.isEmpty() ? "kept nothing" : "kept some")
              << std::endl;
}

TEST_P(RemovalsAndPastesTest, EachStepWritesWhatWasAskedInOneWrite)
{
    // The list is built once, and the temporary vector lives until the loop ends. Each Run
    // connects the consoles anew, so they are closed after each case.
    for (const StepCase& c : Cases()) {
        Run(c);
        for (Console& console : consoles) console.Close();
    }
}

// Another console moved the user to another profile after this one read its nodes: the paste, a
// fresh intention of the administrator, moves her still, and writes that one column only.
TEST_P(RemovalsAndPastesTest, APasteOverAnotherConsolesMoveWritesItsColumnOnly)
{
    struct PasteCase {
        const char* what;
        // A column of the users table, whereas idColumn below is the key column of the profile's
        // own table. The names agree in these three cases, but they are used in different tables.
        const char* column;
        const char* table;
        const char* idColumn;
        // Finds the profile of that name on the console given, so that one case serves both the
        // console that moves the user first and the one that pastes after it.
        std::function<CFolder*(Console&, const char*)> profile;
    };
    const PasteCase cases[] = {
        {"rights profile", "ProfileID", "access_profiles", "ProfileID",
         [](Console& c, const char* name) { return ProfileNamed<CScopePaneRightProfile>(ChildOf<CScopePaneRightProfiles>(c.node.get()), name); }},
        {"feature profile", "FeatureProfileID", "feature_profiles", "FeatureProfileID",
         [](Console& c, const char* name) { return ProfileNamed<CScopePaneFeaturesProfile>(ChildOf<CScopePaneFeaturesProfiles>(c.node.get()), name); }},
        {"administration profile", "AdminProfileID", "admin_profiles", "AdminProfileID",
         [this](Console& c, const char* name) { return AdminProfile(c, KeyOf("admin_profiles", "AdminProfileID", name)); }},
    };
    const SheetKind* user = SheetNamed("user");
    ASSERT_TRUE(user);
    // The preparation is called directly, not through Run, so `prepared` knows nothing of it.
    user->prepare(*consoles[0].node->GetAccessCDS(), *fixture);
    for (Console& console : consoles) console.Reconnect();
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both consoles show the profiles; the second moves her to Operators.
        ASSERT_TRUE(c.profile(consoles[0], "Callers"));
        PasteUser(consoles[1], [&] { return c.profile(consoles[1], "Operators"); });
        ASSERT_EQ(UserKey(c.column), KeyOf(c.table, c.idColumn, "Operators"));
        // Taken after the other console's move, so that move is not counted among the changes of
        // the paste.
        const StoreSnapshot before = StoreSnapshot::Take(*session, shape);
        // Only the step is filled in, as Step reads nothing else of it.
        StepCase paste{c.what, nullptr, {}, "", "", {}, [&](Console& console) { PasteUser(console, [&] { return c.profile(console, "Callers"); }); }, {}};
        const QStringList failed = Step(paste);
        EXPECT_TRUE(failed.isEmpty()) << failed.join(u'|').toStdString();
        EXPECT_EQ(UserKey(c.column), KeyOf(c.table, c.idColumn, "Callers"));
        // The user's one column is the only change allowed, so writing back her other columns as
        // this console last read them would show up here if any of them differed.
        const QStringList unasked = ChangesNotIn(DiffStores(shape, before, StoreSnapshot::Take(*session, shape)),
                                            {QStringLiteral("users.") + QLatin1String(c.column)});
        EXPECT_TRUE(unasked.isEmpty()) << unasked.join(u'|').toStdString();
    }
}

// A user leaves an administration profile for the server's default one: where the server names none,
// the removal stores nothing and says why.
TEST_P(RemovalsAndPastesTest, AUserLeavesAnAdministrationProfileOnlyForTheDefault)
{
    SheetNamed("user")->prepare(*consoles[0].node->GetAccessCDS(), *fixture);
    // No default profile is set here, unlike in the preparation that the cases of the first test
    // share. That missing setting is what the removal has to run into.
    adminProfile = fixture->AddProfile(QStringLiteral("Clerks"), {});
    fixture->Scalar(QStringLiteral("UPDATE \"users\" SET \"AdminProfileID\" = ? WHERE \"Name\" = 'Anna Berger'"), {adminProfile});
    for (Console& console : consoles) console.Reconnect();
    const StoreSnapshot before = StoreSnapshot::Take(*session, shape);
    StepCase removal{"removal of a user without a default profile", nullptr, {}, "", "", {},
                     [this](Console& c) { CScopePaneAdminProfile* p = AdminProfile(c, adminProfile); Delete(p, MemberRow(p, 0)); }, {}};
    const QStringList failed = Step(removal);
    // Nothing at all may differ, which also covers a step that had taken the user out and left her
    // without a profile.
    EXPECT_TRUE(DiffStores(shape, before, StoreSnapshot::Take(*session, shape)).empty());
    ASSERT_EQ(failed.size(), 1) << failed.join(u'|').toStdString();
    EXPECT_TRUE(failed[0].contains(LoadText(IDS_ADMIN_MEMBER_NO_DEFAULT).q())) << failed[0].toStdString();
    EXPECT_EQ(UserKey("AdminProfileID"), adminProfile);
}

// A record still in use is kept, and the box names what uses it in the console's words, on either
// database: whether a reference of the store keeps it or a rule the store holds beyond its keys.
TEST_P(RemovalsAndPastesTest, ADeletionOfARecordStillInUseNamesWhatUsesIt)
{
    // Returns the text of a subselect, for example (SELECT "LocationID" FROM "locations" WHERE
    // "Name" = 'Potsdam'). The key is therefore looked up when the statement runs, after the
    // records have been prepared, and not while the table of cases is built. The name is put
    // between quotes as it stands, so it must not contain an apostrophe.
    const auto id = [](const char* table, const char* column, const char* name) {
        return QStringLiteral("(SELECT \"%2\" FROM \"%1\" WHERE \"Name\" = '%3')")
            .arg(QLatin1String(table), QLatin1String(column), QLatin1String(name));
    };
    const struct {
        const char* what;
        QStringList uses;  // statements that make the uses
        std::function<void(Console&)> step;
        const char* shown;  // the box's first line
        // Compared from right after "It is still used by " up to the full stop, so the order of
        // the names and the "and" before the last are tested too.
        const char* usedBy;
        const char* table;  // where the record is kept
        const char* name;
    } cases[] = {
        {"trunk group with a trunk", {}, [](Console& c) { DeleteTrunkGroup(c, "S2M lines"); }, "S2M lines", "the trunk S2M.", "port_bundles",
         "S2M lines"},
        {"trunk group in a rights profile's rule",
         {QStringLiteral("UPDATE \"access_profile_items\" SET \"PortBundleID\" = %1 WHERE \"ProfileID\" = %2")
              .arg(id("port_bundles", "PortBundleID", "Lines"), id("access_profiles", "ProfileID", "Night calls"))},
         [](Console& c) { DeleteTrunkGroup(c, "Lines"); }, "Lines", "the rights profile Night calls.", "port_bundles", "Lines"},
        {"location of a user and a trunk group",
         {QStringLiteral("UPDATE \"users\" SET \"LocationID\" = %1 WHERE \"Name\" = 'Anna Berger'").arg(id("locations", "LocationID", "Potsdam")),
          QStringLiteral("UPDATE \"port_bundles\" SET \"LocationID\" = %1 WHERE \"Name\" = 'Lines'").arg(id("locations", "LocationID", "Potsdam"))},
         DeleteLocation, "Potsdam", "the trunk group Lines and the user Anna Berger.", "locations", "Potsdam"},
        // The reference of a trunk group clears; the store keeps the profile for it all the same.
        {"rights profile of a user and a trunk group",
         {QStringLiteral("UPDATE \"users\" SET \"ProfileID\" = %1 WHERE \"Name\" = 'Anna Berger'").arg(id("access_profiles", "ProfileID", "Callers")),
          QStringLiteral("UPDATE \"port_bundles\" SET \"ProfileID\" = %1 WHERE \"Name\" = 'S2M lines'").arg(id("access_profiles", "ProfileID", "Callers"))},
         [](Console& c) { DeleteProfile<CScopePaneRightProfile, CScopePaneRightProfiles>(c, "Callers"); }, "Callers",
         "the trunk group S2M lines and the user Anna Berger.", "access_profiles", "Callers"},
        {"feature profile of more users than are named",
         [&] {
             // The five users are added out of order and the box has to list them by name: Ben
             // Kurz, Carla Lenz and Dora Maier are named, and Emil Nagel and Frida Ott are the 5 -
             // 3 = 2 more. The lambda is called on the spot, so the case holds a finished list of
             // statements.
             QStringList add;
             for (const char* user : {"Emil Nagel", "Ben Kurz", "Dora Maier", "Carla Lenz", "Frida Ott"})
                 add << QStringLiteral("INSERT INTO \"users\" (\"Name\", \"FeatureProfileID\") VALUES ('%1', %2)")
                            .arg(QLatin1String(user), id("feature_profiles", "FeatureProfileID", "Office"));
             return add;
         }(),
         [](Console& c) { DeleteProfile<CScopePaneFeaturesProfile, CScopePaneFeaturesProfiles>(c, "Office"); }, "Office",
         "the user Ben Kurz, the user Carla Lenz, the user Dora Maier and 2 more records.", "feature_profiles", "Office"},
    };
    CAccessCDS& access = *consoles[0].node->GetAccessCDS();
    for (const char* kind : {"user", "location", "trunk group", "ISDN trunk", "rights profile", "feature profile"}) SheetNamed(kind)->prepare(access, *fixture);
    // All the uses are stored before the first step, so one Reconnect serves all the cases. That
    // works because each deletion is meant to be refused and leaves the store as it was, and
    // because no two cases set the same column of the same record.
    for (const auto& c : cases)
        for (const QString& sql : c.uses) fixture->Scalar(sql);
    for (Console& console : consoles) console.Reconnect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList failed = Step({c.what, nullptr, {}, "", "", {}, c.step, {}});
        EXPECT_EQ(Count(c.table, "\"Name\" = ?", {QString::fromLatin1(c.name)}), 1) << "the record was deleted";
        ASSERT_EQ(failed.size(), 1) << failed.join(u'|').toStdString();
        std::cout << "[ in use   ] " << c.what << ": " << failed[0].toStdString() << std::endl;
        // Only the text before the first line break is looked at here: the record must be named
        // there and not just further down in the box.
        EXPECT_TRUE(failed[0].section(u'\n', 0, 0).contains(QLatin1String(c.shown))) << failed[0].toStdString();
        EXPECT_TRUE(failed[0].contains(QStringLiteral("It is still used by ") + QLatin1String(c.usedBy))) << failed[0].toStdString();
        // The first line says it was not deleted; the box says it once.
        EXPECT_FALSE(failed[0].contains(QStringLiteral("Nothing was deleted"))) << failed[0].toStdString();
        EXPECT_TRUE(StoreWordsIn(failed[0]).isEmpty()) << StoreWordsIn(failed[0]).join(u' ').toStdString() << " in: " << failed[0].toStdString();
    }
}

// The documents list's Delete compares the job with the row it listed: a job the fax server or
// another console changed since is not removed, nor asked of the fax server, and the box says
// what changed in the console's words.
TEST_P(RemovalsAndPastesTest, AFaxDocumentChangedSinceTheListShowedItIsNotDeleted)
{
    if (const SheetKind* kind = SheetNamed("fax channel"); kind && kind->prepare) kind->prepare(*consoles[0].node->GetAccessCDS(), *fixture);
    AddFaxJob(*fixture);
    for (Console& console : consoles) console.Reconnect();
    CFolder* docs = ActiveFaxDocs(consoles[0]);
    ASSERT_TRUE(docs);
    // The row is fetched before the change below and kept. The step deletes this very row and does
    // not look it up again, since a list read anew would already hold the changed job.
    LPARAM shown = FirstItemWithSheet(docs);
    ASSERT_TRUE(shown);
    // The job was listed with one try and now has two, a difference the console has not read.
    fixture->Scalar(QStringLiteral("UPDATE \"fax_jobs\" SET \"TotalTries\" = 2"));
    // Counted before the step, so the check at the end shows that the fax server was asked for
    // nothing.
    const int requests = Count("server_requests", "1 = 1");
    const QStringList failed = Step({"changed fax document", nullptr, {}, "", "", {}, [&](Console&) { Delete(docs, shown); }, {}});
    ASSERT_EQ(failed.size(), 1) << failed.join(u'|').toStdString();
    std::cout << "[ changed  ] " << failed[0].toStdString() << std::endl;
    EXPECT_TRUE(failed[0].contains(QLatin1String("was changed"))) << failed[0].toStdString();
    EXPECT_EQ(Count("fax_jobs", "\"TotalTries\" = 2"), 1);
    EXPECT_EQ(Count("server_requests", "1 = 1"), requests);
}

// A deletion that clears a setting of another record (the user's number takes a location's
// undeliverable calls) names it in its question before it deletes, and the change log has the
// location's entry.
TEST_P(RemovalsAndPastesTest, ADeletionNamesTheSettingItClearsElsewhereAndLogsIt)
{
    SheetNamed("user")->prepare(*consoles[0].node->GetAccessCDS(), *fixture);
    // The location is pointed at the user's number 150, which goes when she is deleted. The
    // reference is then cleared, and the location itself stays.
    fixture->Scalar(QStringLiteral("UPDATE \"locations\" SET \"InternalNumberIDForUndeliverableCalls\" = (SELECT MIN(\"InternalNumberID\") "
                                   "FROM \"internal_numbers\" WHERE \"Number\" = '150') WHERE \"Name\" = 'Leipzig'"));
    for (Console& console : consoles) console.Reconnect();
    // Marks the end of the log before the step, so only later entries count. COALESCE makes it 0
    // for an empty log, below the keys the entries will get.
    const int last = Key(QStringLiteral("SELECT COALESCE(MAX(\"ID\"), 0) FROM \"change_log\""));
    StepCase removal{"removal of a user whose number takes a location's undeliverable calls", nullptr, {}, "", "", {},
                     [this](Console& c) { CFolder* n = nullptr; const LPARAM i = ItemOf(c, "user", &n); Delete(n, i); }, {}};
    const QStringList failed = Step(removal);
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u'|').toStdString();
    QStringList asked;
    // The console's boxes are in the order they were shown, so the first is the question that came
    // before the deletion.
    for (const FakeConsole::Box& b : consoles[0].console.boxes) asked << b.text;
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_TRUE(asked[0].contains(QStringLiteral("Deleting it also clears \"Undeliverable calls go to\" of the location Leipzig."))) << asked[0].toStdString();
    EXPECT_EQ(Count("users", "\"Name\" = 'Anna Berger'"), 0);
    EXPECT_EQ(Count("locations", "\"Name\" = 'Leipzig' AND \"InternalNumberIDForUndeliverableCalls\" IS NULL"), 1);
    // Just one entry for the location may follow the mark: neither a missing one nor a doubled one
    // passes.
    EXPECT_EQ(Count("change_log", "\"ItemName\" = 'Location: Leipzig' AND \"ID\" > ?", {last}), 1);
}

// A routing record restricted to the user, group or location deleted is named in the deletion's
// question as the routing table names it, and goes with the record; the other records stay.
TEST_P(RemovalsAndPastesTest, ADeletionNamesTheRoutingRecordsRestrictedToIt)
{
    const struct {
        // Must match the text of a case in Cases() letter for letter; the ASSERT after the search
        // catches one that does not.
        const char* step;      // the removal among the cases
        const char* table;
        const char* column;    // its restriction
    } removals[] = {
        {"removal of a user", "users", "UserRestriction"},
        {"removal of a group", "groups", "GroupRestriction"},
        {"removal of a location", "locations", "LocationRestriction"},
    };
    const std::vector<StepCase> cases = Cases();
    // These routes need a trunk group to belong to, and its name is the one the question shows
    // before the number filter: "Lines: 0301*".
    fixture->Scalar(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\") VALUES ('Lines')"));
    const int lines = KeyOf("port_bundles", "PortBundleID", "Lines");
    // This route has no restriction and has to outlast all three removals; it is looked for again
    // after each. RETURNING hands back the new key from the insert itself, which Key reads like
    // the result of a query.
    const int open = Key(QStringLiteral("INSERT INTO \"routed_numbers\" (\"PortBundleID\", \"NumberFilter\") VALUES (?, '0300') "
                                        "RETURNING \"RoutedNumbersEntryID\""),
                         {lines});
    for (const auto& r : removals) {
        SCOPED_TRACE(r.step);
        // The texts are compared through QLatin1String because == on two char pointers would
        // compare addresses.
        const auto c = std::find_if(cases.begin(), cases.end(), [&](const StepCase& x) { return QLatin1String(x.what) == QLatin1String(r.step); });
        ASSERT_NE(c, cases.end());
        CAccessCDS& access = *consoles[0].node->GetAccessCDS();
        // The same rule as in Run: a kind is prepared once per test. The three cases used here
        // have no preparation of their own, so none is called.
        if (c->kind && prepared.insert(c->kind).second)
            if (const SheetKind* kind = SheetNamed(c->kind); kind && kind->prepare) kind->prepare(access, *fixture);
        for (Console& console : consoles) console.Reconnect();
        ASSERT_FALSE(c->done());
        // Counted before the restricted route is added. With n routes here there are n + 1 during
        // the step, and after it there must be n again, so one route too many deleted is noticed
        // as well as one too few.
        const int before = Count("routed_numbers", "1 = 1");
        // Adds a route whose restriction column holds the key that the given query finds, and
        // returns the route's own key. The column name is written into the text, the values are
        // bound.
        const auto restrict = [&](const QString& key) {
            return Key(QStringLiteral("INSERT INTO \"routed_numbers\" (\"PortBundleID\", \"NumberFilter\", \"%1\") VALUES (?, '0301', ?) "
                                      "RETURNING \"RoutedNumbersEntryID\"")
                           .arg(QLatin1String(r.column)),
                       {lines, Key(key)});
        };
        // Restricted to the record the step removes.
        const char* named = qstrcmp(r.table, "users") == 0 ? "SELECT \"UserID\" FROM \"users\" WHERE \"Name\" = 'Anna Berger'"
                            : qstrcmp(r.table, "groups") == 0 ? "SELECT \"GroupID\" FROM \"groups\" WHERE \"Name\" = 'Sales team'"
                                                             : "SELECT \"LocationID\" FROM \"locations\" WHERE \"Name\" = 'Potsdam'";
        const int route = restrict(QString::fromLatin1(named));
        // One slice from minute 0 to 1440, 24 * 60, covers the whole day. It is there to show that
        // the slices go when their route goes.
        fixture->Scalar(QStringLiteral("INSERT INTO \"time_slices\" (\"RoutedNumbersEntryID\", \"DayOfWeek\", \"StartMinOfDay\", \"EndMinOfDay\") "
                                       "VALUES (?, 1, 0, 1440)"),
                        {route});
        // Connected a second time, because the route was added after the first and the console
        // should see it when the question is put together.
        for (Console& console : consoles) console.Reconnect();

        const QStringList failed = Step(*c);
        EXPECT_TRUE(failed.isEmpty()) << failed.join(u'|').toStdString();
        QStringList asked;
        for (const FakeConsole::Box& b : consoles[0].console.boxes) asked << b.text;
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_TRUE(asked[0].contains(QStringLiteral("Deleting it also deletes the routing record Lines: 0301*, restricted to it.")))
            << asked[0].toStdString();
        EXPECT_TRUE(c->done());
        EXPECT_EQ(Count("routed_numbers", "\"RoutedNumbersEntryID\" = ?", {route}), 0);
        EXPECT_EQ(Count("time_slices", "\"RoutedNumbersEntryID\" = ?", {route}), 0);
        EXPECT_EQ(Count("routed_numbers", "1 = 1"), before);
        EXPECT_EQ(Count("routed_numbers", "\"RoutedNumbersEntryID\" = ?", {open}), 1);
        for (Console& console : consoles) console.Close();
    }
}

// Another console changed one column of a record after this console's list showed it (a row of
// nulls and odd values, compared as stored: a null is not an empty text): the Delete removes
// nothing, keeps the other's edit and names the field by its label and the record as the list
// names it. An unchanged record deletes (EachStepWritesWhatWasAskedInOneWrite).
TEST_P(RemovalsAndPastesTest, ARecordAnotherConsoleChangedSinceItsListShowedItIsNotDeleted)
{
    // Has both kinds of quote, a semicolon, a backslash, the wildcards % and _ and two characters
    // outside ASCII, so a comparison that built its statement or pattern from the text would go
    // wrong on it.
    const QString odd = QStringLiteral("Tom's \"desk\"; 50% _x\\ \u00e4\u2713");
    // The node that shows the record and the Delete of it there, once the list is read.
    using Shown = std::function<std::function<void()>(Console&)>;
    // For records shown as rows. The outer call reads the list and keeps node and item; the
    // function it returns deletes that item later, after the other console's change.
    const auto row = [this](const char* kind) -> Shown {
        return [this, kind](Console& c) -> std::function<void()> {
            CFolder* node = nullptr;
            const LPARAM item = ItemOf(c, kind, &node);
            return [node, item] { Delete(node, item); };
        };
    };
    // The same in two stages for records that are nodes of the tree, where the parent takes the
    // deletion. A parent that was not found is passed on as null: the finders give null for it,
    // and Delete then reports the failure.
    const auto child = [](const std::function<CFolder*(Console&)>& parent, const std::function<CFolder*(CFolder*)>& find) -> Shown {
        return [=](Console& c) -> std::function<void()> {
            CFolder* p = parent(c);
            CFolder* node = find(p);
            return [p, node] { DeleteNode(p, node); };
        };
    };
    const auto trunkGroups = [](Console& c) -> CFolder* {
        auto* locations = ChildOf<CScopePaneLocations>(c.node.get());
        if (!locations) return nullptr;
        locations->CreateChildren();
        const CFolderChildList places = locations->GetChildList();
        // Returns the folder that holds the group Lines and not the group, since `child` needs the
        // parent. Folders of other locations are passed over.
        for (int i = 0; i < places.GetCount(); ++i)
            if (auto* groups = ChildOf<CScopePaneTrunkGroups>(places.GetAt(i)); groups && Named<CScopePaneTrunkGroup>(groups, QStringLiteral("Lines")))
                return groups;
        return nullptr;
    };
    const struct {
        const char* kind;
        const char* table;
        const char* column;
        const char* listed;  // the record's name in its list
        // A default QVariant is stored as NULL, an empty QStringLiteral as an empty text. Several
        // cases change the one into the other, which a comparison of plain strings would miss.
        QVariant before;     // before the list is read (null: NULL)
        QVariant theirs;     // the other console's value
        const char* label;
        Shown shown;
    } cases[] = {
        {"user", "users", "Comment", "Anna Berger", QVariant(), QStringLiteral(""), "Comment", row("user")},
        {"group", "groups", "Comment", "Sales team", QVariant(), odd, "Description",
         child([](Console& c) -> CFolder* { return ChildOf<CScopePaneUserGroups>(c.node.get()); },
               [](CFolder* p) -> CFolder* { return Named<CScopePaneUserGroup>(p, QStringLiteral("Sales team")); })},
        {"location", "locations", "Description", "Potsdam", QStringLiteral("Office"), QVariant(), "Description",
         child([](Console& c) -> CFolder* { return ChildOf<CScopePaneLocations>(c.node.get()); },
               [](CFolder* p) -> CFolder* { return Named<CScopePaneLocation>(p, QStringLiteral("Potsdam")); })},
        {"rights profile", "access_profiles", "Description", "Night calls", odd, QStringLiteral(""), "Description",
         child([](Console& c) -> CFolder* { return ChildOf<CScopePaneRightProfiles>(c.node.get()); },
               [](CFolder* p) -> CFolder* { return ProfileNamed<CScopePaneRightProfile>(p, "Night calls"); })},
        {"feature profile", "feature_profiles", "Description", "Office", QVariant(), odd, "Description",
         child([](Console& c) -> CFolder* { return ChildOf<CScopePaneFeaturesProfiles>(c.node.get()); },
               [](CFolder* p) -> CFolder* { return ProfileNamed<CScopePaneFeaturesProfile>(p, "Office"); })},
        {"trunk group", "port_bundles", "Description", "Lines", QVariant(), QStringLiteral(""), "Description",
         child(trunkGroups, [](CFolder* p) -> CFolder* { return Named<CScopePaneTrunkGroup>(p, QStringLiteral("Lines")); })},
        {"ISDN trunk", "ports", "Description", "S2M", odd, QVariant(), "Description", row("ISDN trunk")},
        {"phonebook entry", "phonebook_entries", "Description", "Reception", QVariant(), QStringLiteral(""), "Description", row("phonebook entry")},
        {"phonebook entry", "phonebook_entries", "Number", "Reception", QStringLiteral("200"), odd, "Number", row("phonebook entry")},
        {"fax channel", "fax_channels", "Description", "Line 1", QVariant(), odd, "Description", row("fax channel")},
    };
    CAccessCDS& access = *consoles[0].node->GetAccessCDS();
    std::set<std::string> kinds;
    for (const auto& c : cases)
        if (kinds.insert(c.kind).second) SheetNamed(c.kind)->prepare(access, *fixture);
    const auto value = [this](const auto& c) {
        // The record is found by its name, here and in the two statements that follow, so the
        // column changed by a case must not be the name itself.
        return fixture->Scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"Name\" = ?").arg(QLatin1String(c.column), QLatin1String(c.table)),
                               {QString::fromUtf8(c.listed)});
    };
    const auto put = [this](const auto& c, const QVariant& v) {
        fixture->Scalar(QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE \"Name\" = ?").arg(QLatin1String(c.table), QLatin1String(c.column)),
                        {v, QString::fromUtf8(c.listed)});
    };
    // The starting values of all the cases are written before the first console reads anything.
    // Each case then connects anew, so a value left by an earlier case is already in the list and
    // only the column of the current case differs.
    for (const auto& c : cases) put(c, c.before);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ", " + c.column);
        for (Console& console : consoles) console.Reconnect();
        // The order of these steps is the point of the test: the list is read here, the other
        // console's value is stored next, and the deletion runs last with the row as first read.
        const std::function<void()> remove = c.shown(consoles[0]);
        put(c, c.theirs);
        // Taken after the other console's change, so an empty difference means that the Delete
        // wrote nothing and that the other's value was kept.
        const StoreSnapshot before = StoreSnapshot::Take(*session, shape);
        const QStringList failed = Step({c.kind, nullptr, {}, "", "", {}, [&](Console&) { remove(); }, {}});
        EXPECT_TRUE(DiffStores(shape, before, StoreSnapshot::Take(*session, shape)).empty()) << "the Delete changed the store";
        const QVariant kept = value(c);
        EXPECT_EQ(Count(c.table, "\"Name\" = ?", {QString::fromUtf8(c.listed)}), 1) << "the record was deleted";
        // Null is compared apart from the text because toString gives an empty string for both a
        // NULL and an empty text. For the user's comment, which goes from NULL to '', the next
        // line alone could not tell the two.
        EXPECT_EQ(kept.isNull(), c.theirs.isNull());
        EXPECT_EQ(kept.toString(), c.theirs.toString());
        ASSERT_EQ(failed.size(), 1) << failed.join(u'|').toStdString();
        std::cout << "[ changed  ] " << c.kind << ": " << failed[0].toStdString() << std::endl;
        // The text is checked up to "was changed by "; who changed it is left open.
        EXPECT_TRUE(failed[0].contains(QStringLiteral("The field \"%1\" of %2 was changed by ").arg(QLatin1String(c.label), QString::fromUtf8(c.listed))))
            << failed[0].toStdString();
        EXPECT_TRUE(StoreWordsIn(failed[0]).isEmpty()) << StoreWordsIn(failed[0]).join(u' ').toStdString() << " in: " << failed[0].toStdString();
    }
}

// Runs each test of the suite once per database. The lambda puts the name of the database into the
// test's name, so a failure shows which of the two it belongs to.
INSTANTIATE_TEST_SUITE_P(Stores, RemovalsAndPastesTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

}  // namespace
