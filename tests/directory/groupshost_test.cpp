// Groups and relations through the console host with the real module and a real store: the
// relations node's rows, texts and refresh, the group's sheet and its numbers page (the users'
// numbers page over the group's numbers).
#include "servernodehostfixture.h"
#include "../fixtures/pgrequired.h"

#include "console/controls/controlsids.h"
#include "directory/directoryids.h"
#include "platform/mfc/ui/modalhook.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QTreeView>

#include <functional>

namespace {

// The numbers page's controls (the users' ids header clashes with the directory's one).
constexpr int kInternalList = 627;
constexpr int kPublicList = 628;
constexpr int kAddNumber = 853;
constexpr int kAddRange = 854;
constexpr int kRemovePublic = 858;

// A control of a sheet's or wizard's pages.
QWidget* PageControl(QWidget* window, int id)
{
    // A null window gives null, so a lookup on a sheet that did not open ends in the caller's own
    // check on the result.
    if (!window)
        return nullptr;
    // The visible match is preferred because several pages of one window may carry the same id.
    // Comparing ControlOf(w) with w itself drops widgets that report the id but belong to another
    // control.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (qmfc::ControlId(w) == id && qmfc::ControlOf(w) == w && w->isVisible())
            return w;
    // The second pass accepts a hidden control, so a field is still found while another page is in
    // front. GroupSheet() counts on this when it looks for the name field with the numbers page
    // showing.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (qmfc::ControlId(w) == id && qmfc::ControlOf(w) == w)
            return w;
    return nullptr;
}

// Replaces the whole text of an edit control on a page. The ASSERT inside returns from this helper
// only: the test is marked failed, but the calling code goes on with its next step.
void Type(QWidget* window, int id, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(PageControl(window, id));
    ASSERT_TRUE(edit) << id;
    edit->setText(text);
    // Handlers queued by the change run here, so the next step of a test meets the page in its
    // updated state.
    qmfc::ProcessPending();
}

// Presses a button by its id, first through the lookup that the tests also use for a sheet's Apply
// and Cancel, then through the page search. As in Type(), a missing button marks the test failed
// without stopping the caller.
void Click(QWidget* window, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, id));
    if (!button)
        button = qobject_cast<QAbstractButton*>(PageControl(window, id));
    ASSERT_TRUE(button) << id;
    // A button that opens a modal window runs the installed modal driver before click() returns,
    // so callers can check the outcome straight after. Qt ignores click() on a disabled button, so
    // such a press shows up only in what the test checks next.
    button->click();
    qmfc::ProcessPending();
}

// The member-selection dialog: every candidate chosen (the list is the module's own class, so it
// is reached through its Qt view).
void ChooseAll(QWidget* window)
{
    // The first tree view found in the window is taken as the candidate list, so this suits a
    // dialog with a single such view.
    auto* view = window->findChild<QTreeView*>();
    ASSERT_TRUE(view) << window->windowTitle().toStdString();
    view->selectAll();
    qmfc::ProcessPending();
    Click(window, IDOK);
}

// Message boxes are noted and closed; a nested dialog is the member selection: all chosen.
void NoteBoxesChooseAll(QStringList* boxes, QWidget* window, qmfc::ModalKind kind)
{
    // Rejecting the box answers it without choosing a button, and the text kept in `boxes` lets
    // the test count and read the messages afterwards.
    if (kind == qmfc::ModalKind::MessageBox) {
        if (auto* box = qobject_cast<QMessageBox*>(window))
            *boxes << box->text();
        qobject_cast<QDialog*>(window)->reject();
        return;
    }
    // Any kind other than a message box ends up here, wizards included, so a driver that expects a
    // wizard has to handle it before calling this function.
    ChooseAll(window);
}

// Wizards are driven by `drive`; message boxes are noted and closed.
void DriveWizards(QStringList* boxes, const std::function<void(QWidget*)>& drive)
{
    // The driver stays installed after this function returns, until another one replaces it.
    // `drive` is captured by copy, so a temporary lambda may be passed, while `boxes` is a plain
    // pointer and must live as long as the driver can be called.
    qmfc::SetModalDriver([boxes, drive](QWidget* window, qmfc::ModalKind kind) {
        if (kind == qmfc::ModalKind::Wizard) {
            drive(window);
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(window))
            *boxes << box->text();
        // Every other dialog is rejected too, so a member selection opened under this driver is
        // cancelled, unlike under NoteBoxesChooseAll().
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
    });
}

// The Qt view of a list control on a page (the module has its own copy of the list's class).
QAbstractItemView* ListView(QWidget* window, int id)
{
    // Gives null both when the page has no such control and when the control holds no item view,
    // so callers check the result before using its model.
    QWidget* list = PageControl(window, id);
    return list ? list->findChild<QAbstractItemView*>() : nullptr;
}

// The row of a list whose column shows the text; -1 when none does.
int RowShowing(QAbstractItemView* view, int column, const QString& text)
{
    // The null test sits in the loop condition, so a missing view gives -1 like a missing text.
    // The comparison is exact and the first matching row wins; on the numbers page column 0 holds
    // the check box and column 1 the number.
    for (int row = 0; view && row < view->model()->rowCount(); ++row)
        if (view->model()->index(row, column).data().toString() == text)
            return row;
    return -1;
}

// Runs every test once per store backend. Tests prepare and check rows directly in the store
// through `fixture` and act on the console through `host`, so a direct write stands for a change
// made by another console: the tree and lists show it only once the host reads the store again.
class GroupsHostTest : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        // Checked before the host starts, since the PostgreSQL run has nothing to connect to
        // without a server URL. The SQLite run does not depend on it.
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        // StartHost() reports problems through fatal assertions, which by themselves would only
        // leave StartHost(). The wrapper makes SetUp() stop as well, and GoogleTest then does not
        // run the test body.
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
    }
    // Reads one value as a number. QVariant::toInt() gives 0 for an invalid or non-numeric value,
    // which is why tests that need an id first assert that it is greater than 0.
    int Int(const QString& sql, const QVariantList& binds = {}) { return fixture->Scalar(sql, binds).toInt(); }
    // RETURNING hands back the new id from the INSERT itself, in a form both backends accept, so
    // no second query is needed to find it.
    int AddUser(const QString& name)
    {
        return Int(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES (?) RETURNING "UserID")"), {name});
    }
    // A relation of the store's type (2 is relation type 1) between two local users.
    void Relate(int from, int to, int type)
    {
        // Both user ids are written twice, to the plain and to the "Local" columns, which makes
        // the two ends local users. The RETURNING value is there because Int() reads a result; it
        // is dropped here.
        Int(QStringLiteral(R"(INSERT INTO "signal_relations" ("UserId", "SignalToUserId", "Type", "LocalUserId", "LocalSignalToUserId")
                              VALUES (?, ?, ?, ?, ?) RETURNING "SigRelID")"),
            {from, to, type, from, to});
    }
    // Opens server "pbx" and selects its child node of that name.
    HSCOPEITEM Open(const QString& name)
    {
        // Stays 0 if the server is not opened; the result of this function is also 0 when no child
        // has the name, so tests assert on it before going on.
        HSCOPEITEM server = 0;
        OpenServer(&server);
        for (HSCOPEITEM c : host->ChildItems(server))
            if (host->ScopeText(c) == name) {
                host->SelectScopeItem(c);
                // Lets the work that the selection posted run, so that the node's rows are there
                // when the caller reads them.
                QApplication::processEvents();
                return c;
            }
        return 0;
    }
    // The calling type decides how members are placed: the tests below expect positions 0, 1, 2
    // for type 2 and position 0 for everyone for type 0.
    int AddGroup(const QString& name, int callingType = 0)
    {
        return Int(QStringLiteral(R"(INSERT INTO "groups" ("Name", "CallingType") VALUES (?, ?) RETURNING "GroupID")"), {name, callingType});
    }
    void Join(int group, int user, int position)
    {
        Int(QStringLiteral(R"(INSERT INTO "group_members" ("GroupID", "UserID", "Position") VALUES (?, ?, ?) RETURNING "UserID")"),
            {group, user, position});
    }
    // Gives the group's members as one string, such as "Anna:0,Bernd:1", so that a single
    // comparison covers names, positions and order.
    QString Members(int group)
    {
        QStringList names;
        // The rows are counted first and then fetched one at a time by OFFSET, because Scalar()
        // yields a single value per query. Sorting by name within a position keeps the paging
        // stable when all positions are equal, as in "Anna:0,Bernd:0".
        const int n = Int(QStringLiteral(R"(SELECT COUNT(*) FROM "group_members" WHERE "GroupID" = ?)"), {group});
        for (int i = 0; i < n; ++i)
            names << fixture->Scalar(QStringLiteral(R"(SELECT u."Name" || ':' || CAST(m."Position" AS TEXT) FROM "group_members" m
                                                      JOIN "users" u ON u."UserID" = m."UserID" WHERE m."GroupID" = ?
                                                      ORDER BY m."Position", u."Name" LIMIT 1 OFFSET ?)"),
                                     {group, i})
                         .toString();
        return names.join(u',');
    }
    // Finds a group's node by its exact text. The 0 for "not there" is a result in its own right:
    // tests use it to show that a group has left the tree.
    HSCOPEITEM GroupItem(HSCOPEITEM groups, const QString& name)
    {
        for (HSCOPEITEM c : host->ChildItems(groups))
            if (host->ScopeText(c) == name)
                return c;
        return 0;
    }
    // Opens the groups node and the sheet of the named group (boxes are answered OK and noted).
    QWidget* OpenGroupSheet(const QString& name, HSCOPEITEM* groups, QStringList* boxes)
    {
        *groups = Open(QStringLiteral("Groups"));
        // The node's children are searched next, so it is expanded and its events are handled
        // first.
        host->ExpandScope(*groups);
        QApplication::processEvents();
        const HSCOPEITEM item = GroupItem(*groups, name);
        // Returns before the box driver is installed, so a group missing from the tree leaves the
        // modal handling as it was.
        if (!item)
            return nullptr;
        host->SelectScopeItem(item);
        QApplication::processEvents();
        // Installed before the verb runs, so a box raised while the sheet opens is answered
        // instead of blocking the test. It stays in place afterwards and writes to `boxes`, which
        // must therefore outlive the sheet's use.
        AnswerBoxes(boxes, QMessageBox::Ok);
        host->RunVerb(MMC_VERB_PROPERTIES);
        QApplication::processEvents();
        // The verb returns with the sheet still open, so the sheet is looked up among the
        // top-level windows. Null means that none opened.
        return GroupSheet();
    }
    // Recognises the sheet by its name field rather than by its title, so it is still found after
    // the group is renamed. The window must be visible, but the page with the field need not be in
    // front.
    static QWidget* GroupSheet()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && PageControl(w, IDC_GROUP_NAME))
                return w;
        return nullptr;
    }
    // Shared by the three deletion tests, which differ only in the answer they give to the
    // failure's question.
    QStringList DeleteThree(int answer, QStringList* boxes);
    // The group's numbers as "internal:public" ("internal:" for one without), sorted.
    QStringList NumbersOf(int group)
    {
        // The LEFT JOIN keeps numbers without a public number, and COALESCE turns their missing
        // side into an empty text: 252 without one becomes "252:". An internal number with two
        // public numbers would give two rows.
        const QString from = QStringLiteral(R"( FROM "internal_numbers" i LEFT JOIN "public_numbers" p
                                                ON p."InternalNumberID" = i."InternalNumberID" WHERE i."GroupID" = ?)");
        QStringList rows;
        // Counts over the same FROM clause that the loop pages through, so n is the number of
        // joined rows, not of internal numbers.
        const int n = Int(QStringLiteral("SELECT COUNT(*)") + from, {group});
        for (int i = 0; i < n; ++i)
            rows << fixture->Scalar(QStringLiteral(R"(SELECT i."Number" || ':' || COALESCE(p."Number", ''))") + from +
                                        QStringLiteral(R"( ORDER BY i."Number", p."Number" LIMIT 1 OFFSET ?)"),
                                    {group, i})
                        .toString();
        // Sorted again in Qt, so the result does not depend on how each backend collates text or
        // orders nulls.
        rows.sort();
        return rows;
    }
    // Takes the first four columns of each row in the result pane as one text, such as
    // "Anna|Bernd|No|Yes". Sorting makes the comparison independent of the order in which the
    // console lists them.
    QStringList Rows()
    {
        QStringList rows;
        for (int i = 0; i < host->ResultRowCount(); ++i)
            rows << QStringList{host->ResultText(i, 0), host->ResultText(i, 1), host->ResultText(i, 2), host->ResultText(i, 3)}.join(u'|');
        rows.sort();
        return rows;
    }
};

// The name generator ends each test's name in the backend, so a failure tells at once which store
// it came from.
INSTANTIATE_TEST_SUITE_P(Stores, GroupsHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

// The last two columns stand for relation types 1 and 2. Store type 1 must show as "No|Yes" and
// store type 2 as "Yes|No", so the numbering in the store runs opposite to the columns.
TEST_P(GroupsHostTest, RelationsNodeShowsPairsAndRefreshes)
{
    // The two names lie on either side of a length limit: 144 characters are shown in full, while
    // 145 are replaced by "..." in the row. Different letters keep them apart.
    const QString long144(144, u'L');
    const QString long145(145, u'M');
    const int anna = AddUser(QStringLiteral("Anna"));
    const int bernd = AddUser(QStringLiteral("Bernd"));
    const int l144 = AddUser(long144);
    const int l145 = AddUser(long145);
    Relate(anna, bernd, 1); // relation type 2 only
    // The name that is too long is the target, so the expected row has the whole 144-character
    // name in its first column and "..." in its second.
    Relate(l144, l145, 2);
    ASSERT_TRUE(Open(QStringLiteral("Relations")));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Anna|Bernd|No|Yes"), long144 + QStringLiteral("|...|Yes|No")}));
    EXPECT_EQ(host->StatusText(), QStringLiteral("2 items"));

    // A relation added elsewhere shows after a refresh.
    Relate(bernd, anna, 2);
    // Without the refresh the list would keep the rows it read when the node was selected, as
    // Relate() writes past the console.
    ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
    QApplication::processEvents();
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Anna|Bernd|No|Yes"), QStringLiteral("Bernd|Anna|Yes|No"),
                                   long144 + QStringLiteral("|...|Yes|No")}));
}

// The groups are stored out of order and in mixed case, so both the first listing and the later
// insertion have to sort without regard to case. By character code "Beta2" would come before
// "beta"; here it belongs between "beta" and "gamma".
TEST_P(GroupsHostTest, NewHuntGroupThroughTheWizardTakesItsSortedPlace)
{
    for (const char* name : {"beta", "Alpha", "gamma"})
        AddGroup(QString::fromLatin1(name));
    for (const char* name : {"Anna", "Bernd", "Clara"})
        AddUser(QString::fromLatin1(name));
    const HSCOPEITEM groups = Open(QStringLiteral("Groups"));
    ASSERT_TRUE(groups);
    host->ExpandScope(groups);
    QApplication::processEvents();
    EXPECT_EQ(ChildNames(groups), (QStringList{"Alpha", "beta", "gamma"}));

    QStringList boxes, headers;
    QString title;
    // Runs while TriggerMenuPath() below is still busy with the wizard, and is called again for
    // the member selection opened from inside it. The kind tells the two apart. Everything is
    // captured by reference, so the driver must be removed before these locals go.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        if (kind != qmfc::ModalKind::Wizard) {
            NoteBoxesChooseAll(&boxes, window, kind);
            return;
        }
        // Every page shows a header of its own.
        const auto noteHeader = [&] {
            auto* label = window->findChild<QLabel*>(QStringLiteral("wizHeaderTitle"));
            // A missing or hidden label is noted as an empty text instead of being skipped, so the
            // list keeps one entry per page and the check for empty headers below can catch it.
            headers << (label && label->isVisible() ? label->text() : QString());
        };
        title = window->windowTitle();
        noteHeader();
        Type(window, IDC_NEW_GROUP_NAME, QStringLiteral("Beta2"));
        Click(window, ID_WIZNEXT);
        noteHeader();
        auto* type = qobject_cast<QComboBox*>(PageControl(window, IDC_GROUP_CALLING_TYPE));
        // A failure here leaves only the driver, not the test. The header count checked after the
        // wizard then falls short of four and stops the test.
        ASSERT_TRUE(type);
        // The index is also the stored value: the check below expects 2 in "CallingType".
        type->setCurrentIndex(2); // in order, from the first
        qmfc::ProcessPending();
        // Entered in seconds but stored in milliseconds, so 15 has to arrive in the store as
        // 15000.
        Type(window, IDC_GROUP_TIMEOUT, QStringLiteral("15"));
        Click(window, ID_WIZNEXT);
        noteHeader();
        Click(window, ID_WIZNEXT); // no internal number: the mapping page is skipped
        noteHeader();
        // Opens the member selection, which the same driver fills with all three users before this
        // call returns. Finish then has members to store.
        Click(window, IDC_GROUP_MEMBER_ADD);
        Click(window, ID_WIZFINISH);
    });
    QMenu* menu = host->BuildScopeContextMenu(groups);
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu, QStringLiteral("New Group...")));
    QApplication::processEvents();
    // Removed as soon as the wizard is done, because the driver refers to local variables of this
    // test.
    qmfc::SetModalDriver(nullptr);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(title, QStringLiteral("New Group"));
    // Four pages are visited: name, calling type, numbers and members. An ASSERT, because the
    // header checks below mean little if the wizard stopped early.
    ASSERT_EQ(headers.size(), 4);
    // removeDuplicates() returns how many entries it took out, so 0 means that all four headers
    // differ.
    EXPECT_EQ(headers.removeDuplicates(), 0) << headers.join(u'|').toStdString();
    EXPECT_FALSE(headers.contains(QString())) << headers.join(u'|').toStdString();
    const int beta2 = Int(QStringLiteral(R"(SELECT "GroupID" FROM "groups" WHERE "Name" = 'Beta2')"));
    ASSERT_GT(beta2, 0);
    EXPECT_EQ(Int(QStringLiteral(R"(SELECT "CallingType" FROM "groups" WHERE "GroupID" = ?)"), {beta2}), 2);
    EXPECT_EQ(Int(QStringLiteral(R"(SELECT "CallingTimeout" FROM "groups" WHERE "GroupID" = ?)"), {beta2}), 15000);
    // With calling type 2 the members are numbered in the order they were added, starting at 0.
    EXPECT_EQ(Members(beta2), QStringLiteral("Anna:0,Bernd:1,Clara:2"));
    // The tree is read without a refresh, so the wizard itself must have put the new node in its
    // sorted place.
    EXPECT_EQ(ChildNames(groups), (QStringList{"Alpha", "beta", "Beta2", "gamma"}));
}

// A new group and its members are one write: a refused member or a refused commit leaves no group,
// says which step and lists nothing new; the same finish run again stores the group whole.
TEST_P(GroupsHostTest, ARefusedFinishOfANewGroupStoresNothingAndSaysWhich)
{
    for (const char* name : {"Anna", "Bernd"})
        AddUser(QString::fromLatin1(name));
    const HSCOPEITEM groups = Open(QStringLiteral("Groups"));
    ASSERT_TRUE(groups);
    host->ExpandScope(groups);
    QApplication::processEvents();
    const QStringList before = ChildNames(groups);
    // Runs the whole wizard with the same input each time, so the refused runs and the final good
    // one differ only in what the store allows. The driver is removed at the end because it refers
    // to this call's `boxes`.
    const auto finish = [&](QStringList* boxes) {
        qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
            if (kind != qmfc::ModalKind::Wizard) {
                NoteBoxesChooseAll(boxes, window, kind);
                return;
            }
            Type(window, IDC_NEW_GROUP_NAME, QStringLiteral("Beta2"));
            Click(window, ID_WIZNEXT);
            // The calling type page is passed unchanged. This leaves the new group's members all
            // at position 0, as the last check of the test expects.
            Click(window, ID_WIZNEXT);
            Click(window, ID_WIZNEXT);
            Click(window, IDC_GROUP_MEMBER_ADD);
            Click(window, ID_WIZFINISH);
        });
        QMenu* menu = host->BuildScopeContextMenu(groups);
        ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu, QStringLiteral("New Group...")));
        QApplication::processEvents();
        qmfc::SetModalDriver(nullptr);
    };
    const QString beta2 = QStringLiteral(R"(SELECT COUNT(*) FROM "groups" WHERE "Name" = 'Beta2')");
    // The two cases fail at different moments. A refused member INSERT comes after the group's own
    // row was written within the same transaction, while a refusal at commit comes when every
    // statement has already succeeded. Each must name its own step in the message.
    const struct {
        const char* table;
        bool atCommit;
        UINT step;
    } cases[] = {{"group_members", false, IDS_GROUP_STEP_MEMBERS}, {"groups", true, IDS_GROUP_STEP_STORE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        QStringList boxes;
        fixture->Refuse(QStringLiteral("INSERT"), QString::fromLatin1(c.table), c.atCommit);
        finish(&boxes);
        // Lifted before the checks, so that the next case and the final run start with a store
        // that accepts writes.
        fixture->Allow();
        EXPECT_EQ(Int(beta2), 0);
        EXPECT_EQ(ChildNames(groups), before);
        // Exactly one box per failure. An ASSERT, since the lines below read boxes[0].
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
        CString what;
        // Builds the expected opening of the message from the module's own text with the group's
        // name filled in, so the test follows the resource instead of repeating its wording.
        what.FormatMessage(LoadText(IDS_GROUP_NOTHING_STORED).GetString(), L"Beta2");
        EXPECT_TRUE(boxes[0].startsWith(what.q())) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains(LoadText(c.step).q())) << boxes[0].toStdString();
    }
    QStringList boxes;
    // Works with the same name because the refused runs left no "Beta2" behind that could clash
    // with it.
    finish(&boxes);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    const int id = Int(QStringLiteral(R"(SELECT "GroupID" FROM "groups" WHERE "Name" = 'Beta2')"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(Members(id), QStringLiteral("Anna:0,Bernd:0"));
}

TEST_P(GroupsHostTest, GroupSheetSavesOnEveryApplyAndKeepsItsInputOnAFailure)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    const int bernd = AddUser(QStringLiteral("Bernd"));
    AddUser(QStringLiteral("Clara"));
    const int hunt = AddGroup(QStringLiteral("Hunt"), 2);
    AddGroup(QStringLiteral("Other"));
    // Sets the range of internal numbers to 200 to 499, which takes in the 250 added later on the
    // numbers page.
    fixture->Scalar(QStringLiteral(R"(UPDATE "global_config" SET "NumberRangeStart" = '200', "NumberRangeEnd" = '499' RETURNING 1)"));
    Join(hunt, anna, 0);
    Join(hunt, bernd, 1);
    HSCOPEITEM groups = 0;
    QStringList boxes;
    QWidget* sheet = OpenGroupSheet(QStringLiteral("Hunt"), &groups, &boxes);
    ASSERT_TRUE(sheet);
    auto* apply = qobject_cast<QAbstractButton*>(qmfc::FindControl(sheet, ID_APPLY_NOW));
    ASSERT_TRUE(apply);

    // A name another group has: refused, nothing stored, the sheet stays.
    Type(sheet, IDC_GROUP_NAME, QStringLiteral("other"));
    apply->click();
    QApplication::processEvents();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT "Name" FROM "groups" WHERE "GroupID" = ?)"), {hunt}).toString(), QStringLiteral("Hunt"));
    // The same window must still be open, as the steps below go on using `sheet` and `apply`.
    ASSERT_EQ(GroupSheet(), sheet);

    // The calling type from 2 to 0: saved; a second Apply saves again.
    boxes.clear();
    Type(sheet, IDC_GROUP_NAME, QStringLiteral("Hunt 2"));
    auto* type = qobject_cast<QComboBox*>(PageControl(sheet, IDC_GROUP_CALLING_TYPE));
    ASSERT_TRUE(type);
    // Leaving type 2 also renumbers the members: Bernd was joined at position 1 and has to be
    // stored at 0 after the Apply.
    type->setCurrentIndex(0);
    qmfc::ProcessPending();
    apply->click();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT "Name" FROM "groups" WHERE "GroupID" = ?)"), {hunt}).toString(), QStringLiteral("Hunt 2"));
    EXPECT_EQ(Int(QStringLiteral(R"(SELECT "CallingType" FROM "groups" WHERE "GroupID" = ?)"), {hunt}), 0);
    EXPECT_EQ(Members(hunt), QStringLiteral("Anna:0,Bernd:0"));
    // Changed after a successful Apply in the same sheet, so the sheet has to notice new edits
    // again after it has saved once.
    Type(sheet, IDC_GROUP_COMMENT, QStringLiteral("Second apply"));
    apply->click();
    QApplication::processEvents();
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT "Comment" FROM "groups" WHERE "GroupID" = ?)"), {hunt}).toString(),
              QStringLiteral("Second apply"));

    // Relations to every other party, added on the relations page, are stored by the next Apply.
    auto* tabs = sheet->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(3);
    QApplication::processEvents();
    // Replaces the driver installed by OpenGroupSheet(), which only answers boxes. The selection
    // opened by the Add button needs one that chooses every candidate.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) { NoteBoxesChooseAll(&boxes, window, kind); });
    Click(sheet, IDC_RELATION_ADD);
    QApplication::processEvents();
    apply->click();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // Anna, Bernd, Clara and the other group, each of both owner -> party types.
    EXPECT_EQ(Int(QStringLiteral(R"(SELECT COUNT(*) FROM "signal_relations" WHERE "GroupId" = ? AND "SignalToUserId" IS NOT NULL)"), {hunt}), 6);
    // One other group with two types makes 2 rows. Rows that point to a user have a null
    // "SignalToGroupId" and drop out, as a comparison with null is not true; the <> also leaves
    // out any row from the group to itself.
    EXPECT_EQ(Int(QStringLiteral(R"(SELECT COUNT(*) FROM "signal_relations" WHERE "GroupId" = ? AND "SignalToGroupId" <> ?)"), {hunt, hunt}), 2);

    // A number added on the numbers page through the number-mapping wizard after its checks; a
    // taken one is refused there.
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    DriveWizards(&boxes, [](QWidget* wizard) {
        // The stray letter must not reach the store: "25x0" is expected there as 250.
        Type(wizard, IDC_NM_NUMBER, QStringLiteral("25x0"));
        Click(wizard, ID_WIZNEXT);
        Click(wizard, ID_WIZFINISH);
    });
    Click(sheet, kAddNumber);
    // The wizard only adds the number to the sheet's pending changes; this Apply writes it to the
    // store.
    apply->click();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(Int(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" = '250' AND "GroupID" = ?)"), {hunt}), 1);
    DriveWizards(&boxes, [](QWidget* wizard) {
        Type(wizard, IDC_NM_NUMBER, QStringLiteral("250"));
        Click(wizard, ID_WIZNEXT);
        // The refused number keeps the wizard on its page, so it has to be cancelled. Otherwise it
        // would stay open and the click that started it would not return.
        Click(wizard, IDCANCEL);
    });
    Click(sheet, kAddNumber);
    EXPECT_EQ(boxes.size(), 1);
    // Emptied so that the count after the failed save covers that save alone. The wizard driver is
    // replaced as well, since message boxes are all that is expected from here on.
    boxes.clear();
    AnswerBoxes(&boxes, QMessageBox::Ok);

    // A failed save shows the store's text and keeps the sheet with its input.
    fixture->Scalar(QStringLiteral(R"(DELETE FROM "groups" WHERE "GroupID" = ? RETURNING 1)"), {hunt});
    Type(sheet, IDC_GROUP_COMMENT, QStringLiteral("Gone"));
    apply->click();
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("no longer"))) << boxes[0].toStdString();
    ASSERT_EQ(GroupSheet(), sheet);
    // The text must be what was typed, not a value read again from the store after the failure.
    EXPECT_EQ(qobject_cast<QLineEdit*>(PageControl(sheet, IDC_GROUP_COMMENT))->text(), QStringLiteral("Gone"));
    // Closes the sheet before the test ends, dropping the input that could not be saved.
    if (auto* cancel = qobject_cast<QAbstractButton*>(qmfc::FindControl(sheet, IDCANCEL)))
        cancel->click();
    QApplication::processEvents();
}

// A group another console deleted leaves the tree and the groups list once a refusal says so,
// and the status bar counts the rows left: an Apply refused with the sheet opened from the list
// or from the tree (the sheet stays with its input, the group already gone from both), and a
// sheet refused when opened.
TEST_P(GroupsHostTest, ARefusalThatFindsTheGroupGoneDropsItAndCountsAgain)
{
    enum How { ApplyFromList, ApplyFromTree, OpenFromTree };
    // This group stays through all passes, so the list goes from 2 rows to 1 each time and the
    // status text has to change from "2 items" to the singular "1 item".
    AddGroup(QStringLiteral("Sales"));
    const HSCOPEITEM groups = Open(QStringLiteral("Groups"));
    ASSERT_TRUE(groups);
    host->ExpandScope(groups);
    for (How how : {ApplyFromList, ApplyFromTree, OpenFromTree}) {
        SCOPED_TRACE(how);
        // Each pass gets a name of its own, Hotline0 to Hotline2, so a node left over from an
        // earlier pass cannot be mistaken for the current one.
        const QString name = QStringLiteral("Hotline%1").arg(static_cast<int>(how));
        const int hotline = AddGroup(name);
        // Refresh acts on the selected node, and the previous pass may have ended with another
        // selection. It also brings in the group just added to the store directly.
        host->SelectScopeItem(groups);
        QApplication::processEvents();
        ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
        QApplication::processEvents();
        ASSERT_EQ(host->ResultRowCount(), 2);
        ASSERT_EQ(host->StatusText(), QStringLiteral("2 items"));
        const HSCOPEITEM item = GroupItem(groups, name);
        ASSERT_TRUE(item);
        // Selects the same group either as a row of the list, with the groups node still selected
        // in the tree, or as a node of its own. After the refusal both ways must end in the same
        // state.
        if (how == ApplyFromList) {
            int row = 0;
            while (row < host->ResultRowCount() && host->ResultText(row, 0) != name)
                ++row;
            host->SelectResultRows({row});
        } else {
            host->SelectScopeItem(item);
        }
        QApplication::processEvents();
        QStringList boxes;
        AnswerBoxes(&boxes, QMessageBox::Ok);
        // For this case the group goes before the sheet reads it; in the other two it goes further
        // down, once the sheet is open.
        if (how == OpenFromTree)
            fixture->Scalar(QStringLiteral(R"(DELETE FROM "groups" WHERE "GroupID" = ? RETURNING 1)"), {hotline});
        // A sheet refused at its read does not open.
        EXPECT_EQ(host->RunVerb(MMC_VERB_PROPERTIES), how != OpenFromTree);
        QApplication::processEvents();
        if (how != OpenFromTree) {
            QWidget* sheet = GroupSheet();
            ASSERT_TRUE(sheet);
            fixture->Scalar(QStringLiteral(R"(DELETE FROM "groups" WHERE "GroupID" = ? RETURNING 1)"), {hotline});
            Type(sheet, IDC_GROUP_COMMENT, QStringLiteral("Gone"));
            Click(sheet, ID_APPLY_NOW);
            QApplication::processEvents();
            ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
            EXPECT_TRUE(boxes[0].contains(name)) << boxes[0].toStdString();
            // The refused Apply must leave the sheet open even though the group's node is already
            // gone from the tree.
            ASSERT_EQ(GroupSheet(), sheet);
            EXPECT_EQ(qobject_cast<QLineEdit*>(PageControl(sheet, IDC_GROUP_COMMENT))->text(), QStringLiteral("Gone"));
            EXPECT_FALSE(GroupItem(groups, name)) << "out of the tree while its sheet is open";
            // Goes back to the groups node to read its list, which must have lost the row without
            // another refresh.
            host->SelectScopeItem(groups);
            QApplication::processEvents();
            EXPECT_EQ(host->ResultRowCount(), 1);
            EXPECT_EQ(host->StatusText(), QStringLiteral("1 item"));
            Click(sheet, IDCANCEL);
            QApplication::processEvents();
            // A second pass gives work posted while the sheet was closing a chance to run before
            // the selection and counts are read.
            QApplication::processEvents();
        } else {
            ASSERT_EQ(boxes.size(), 1);
            QApplication::processEvents();
        }
        // Holds for all three cases: when the selected node itself was the deleted group, the
        // selection has to move to its parent instead of staying on a node that no longer exists.
        EXPECT_EQ(host->SelectedScopeItem(), groups);
        EXPECT_FALSE(GroupItem(groups, name));
        EXPECT_EQ(host->ResultRowCount(), 1);
        EXPECT_EQ(host->StatusText(), QStringLiteral("1 item"));
    }
}

// A change of the ring time alone leaves the alias the sheet never shows.
TEST_P(GroupsHostTest, ARingTimeSaveKeepsTheGroupsAlias)
{
    const int hotline = AddGroup(QStringLiteral("Hotline"), 2);
    // Gives the group an alias and a ring time of 20 seconds behind the console's back, before the
    // sheet reads them.
    fixture->Scalar(QStringLiteral(R"(UPDATE "groups" SET "InternalName" = 'support', "CallingTimeout" = 20000 WHERE "GroupID" = ? RETURNING 1)"),
                    {hotline});
    HSCOPEITEM groups = 0;
    QStringList boxes;
    QWidget* sheet = OpenGroupSheet(QStringLiteral("Hotline"), &groups, &boxes);
    ASSERT_TRUE(sheet);
    Type(sheet, IDC_GROUP_TIMEOUT, QStringLiteral("25"));
    // OK saves and closes in one step, unlike the Apply used in the other tests.
    Click(sheet, IDOK);
    QApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // 25 seconds become 25000 milliseconds. The alias is checked next because a save that wrote
    // the whole row from the sheet's fields would have lost it.
    EXPECT_EQ(Int(QStringLiteral(R"(SELECT "CallingTimeout" FROM "groups" WHERE "GroupID" = ?)"), {hotline}), 25000);
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT "InternalName" FROM "groups" WHERE "GroupID" = ?)"), {hotline}).toString(),
              QStringLiteral("support"));
}

TEST_P(GroupsHostTest, NumbersPageAddsARangeRemovesAPublicNumberAndHidesANumber)
{
    fixture->Scalar(QStringLiteral(R"(UPDATE "global_config" SET "NumberRangeStart" = '200', "NumberRangeEnd" = '499' RETURNING 1)"));
    const int bundle = Int(QStringLiteral(R"(INSERT INTO "port_bundles" ("Name") VALUES ('ISDN') RETURNING "PortBundleID")"));
    const int trunk = Int(QStringLiteral(R"(INSERT INTO "ports" ("PortBundleID", "Name") VALUES (?, 'S0-1') RETURNING "PortID")"), {bundle});
    // The trunk's public numbers are put together from the parts: +49, 30 and 2, followed by a
    // tail from 0000 to 0999. Tail 0250 gives +493020250, which ends with internal number 250, so
    // the wizard can pair the two.
    Int(QStringLiteral(R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "CountryCode", "AreaCode", "HeadNumber",
                          "TailNumberStart", "TailNumberEnd") VALUES (?, 0, '+49', '30', '2', '0000', '0999') RETURNING 1)"), {trunk});
    const int hotline = AddGroup(QStringLiteral("Hotline"));
    const int stored = Int(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('300', ?) RETURNING "InternalNumberID")"),
                           {hotline});
    // Number 300 starts out with the public number for tail 0300. It shows that stored numbers are
    // listed and that later saves leave them alone.
    Int(QStringLiteral(R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID") VALUES ('+493020300', ?) RETURNING 1)"), {stored});
    HSCOPEITEM groups = 0;
    QStringList boxes;
    QWidget* sheet = OpenGroupSheet(QStringLiteral("Hotline"), &groups, &boxes);
    ASSERT_TRUE(sheet);
    auto* tabs = sheet->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    // The views are looked up once and used until the end of the test, so their rows are read from
    // the same lists before and after each Apply.
    QAbstractItemView* internal = ListView(sheet, kInternalList);
    QAbstractItemView* publics = ListView(sheet, kPublicList);
    ASSERT_TRUE(internal && publics);
    EXPECT_EQ(internal->model()->rowCount(), 1);
    EXPECT_EQ(publics->model()->rowCount(), 1) << "the group's stored public number";

    // Four numbers with the public numbers that end with them, through the wizard.
    DriveWizards(&boxes, [](QWidget* wizard) {
        Type(wizard, IDC_NM_NUMBER, QStringLiteral("250"));
        Type(wizard, IDC_NM_LAST_NUMBER, QStringLiteral("253"));
        Click(wizard, ID_WIZNEXT);
        Click(wizard, ID_WIZFINISH);
    });
    Click(sheet, kAddRange);
    // The stored public number plus four new ones, for 250 to 253, make 5. The list shows them
    // before anything is written.
    EXPECT_EQ(publics->model()->rowCount(), 5);
    auto* apply = qobject_cast<QAbstractButton*>(qmfc::FindControl(sheet, ID_APPLY_NOW));
    ASSERT_TRUE(apply);
    apply->click();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // Read from the store after the Apply: each new number must be paired with the public number
    // of the same ending, and 300 must be unchanged.
    EXPECT_EQ(NumbersOf(hotline), (QStringList{"250:+493020250", "251:+493020251", "252:+493020252", "253:+493020253", "300:+493020300"}));

    // One public number removed, and number 300 hidden by its cleared check box.
    const int row = RowShowing(publics, 1, QStringLiteral("+493020252"));
    ASSERT_GE(row, 0);
    // Earlier selections are cleared first, since the Remove button acts on the selection and
    // exactly one number is meant to go. Selecting by rows covers every column of the list.
    publics->selectionModel()->select(publics->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    qmfc::ProcessPending();
    Click(sheet, kRemovePublic);
    EXPECT_EQ(publics->model()->rowCount(), 4);
    const int numberRow = RowShowing(internal, 1, QStringLiteral("300"));
    ASSERT_GE(numberRow, 0);
    // Clears the check box through the model, as there is no separate control for it. The cleared
    // state stands for a hidden number, so "Hide" is expected to become 1.
    internal->model()->setData(internal->model()->index(numberRow, 0), Qt::Unchecked, Qt::CheckStateRole);
    qmfc::ProcessPending();
    apply->click();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(NumbersOf(hotline), (QStringList{"250:+493020250", "251:+493020251", "252:", "253:+493020253", "300:+493020300"}))
        << "exactly the one public number went, and the numbers added before were not added again";
    EXPECT_EQ(Int(QStringLiteral(R"(SELECT "Hide" FROM "internal_numbers" WHERE "Number" = '300')")), 1);
    // The four added numbers kept their check boxes, so none of them may be stored as hidden.
    EXPECT_EQ(Int(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" <> '300' AND "Hide" <> 0)")), 0);
    // Taken away before the sheet closes, since the driver holds a pointer to this test's `boxes`.
    qmfc::SetModalDriver(nullptr);
    if (auto* cancel = qobject_cast<QAbstractButton*>(qmfc::FindControl(sheet, IDCANCEL)))
        cancel->click();
    QApplication::processEvents();
}

// The numbers page's lists show each cell whole, its check box and text included, within the list.
TEST_P(GroupsHostTest, NumbersPageShowsEveryCellWhole)
{
    const int hotline = AddGroup(QStringLiteral("Hotline"));
    const int stored = Int(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('300', ?) RETURNING "InternalNumberID")"),
                           {hotline});
    Int(QStringLiteral(R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID") VALUES ('+493020300', ?) RETURNING 1)"), {stored});
    HSCOPEITEM groups = 0;
    QStringList boxes;
    QWidget* sheet = OpenGroupSheet(QStringLiteral("Hotline"), &groups, &boxes);
    ASSERT_TRUE(sheet);
    auto* tabs = sheet->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    for (int id : {kInternalList, kPublicList}) {
        QWidget* list = PageControl(sheet, id);
        auto* report = list ? list->findChild<QTreeView*>() : nullptr;
        ASSERT_TRUE(report) << id;
        // An empty list would let the loops below pass without checking a single cell.
        ASSERT_GT(report->model()->rowCount(), 0) << id;
        // The viewport's width is the room for cells without the frame or a vertical scroll bar,
        // and visualRect() uses the same coordinates.
        const int visible = report->viewport()->width();
        for (int row = 0; row < report->model()->rowCount(); ++row)
            for (int column = 0; column < report->model()->columnCount(); ++column) {
                const QModelIndex index = report->model()->index(row, column);
                const QRect cell = report->visualRect(index);
                const std::string what = std::to_string(id) + " " + index.data().toString().toStdString();
                EXPECT_LE(cell.right(), visible) << what;
                // The size hint is the width the view's delegate asks for to draw the cell, so a
                // narrower column would cut off its content.
                EXPECT_GE(cell.width(), report->sizeHintForIndex(index).width()) << what;
            }
    }
}

// Checks both sides of a refresh: a deleted group stays as long as its sheet is open and goes with
// the first refresh after the sheet is closed.
TEST_P(GroupsHostTest, ARefreshLeavesAGroupWithAnOpenSheet)
{
    const int hunt = AddGroup(QStringLiteral("Hunt"));
    AddGroup(QStringLiteral("Other"));
    HSCOPEITEM groups = 0;
    QStringList boxes;
    QWidget* sheet = OpenGroupSheet(QStringLiteral("Hunt"), &groups, &boxes);
    ASSERT_TRUE(sheet);
    // Deleted elsewhere while its sheet is open: the node and its edits stay.
    fixture->Scalar(QStringLiteral(R"(DELETE FROM "groups" WHERE "GroupID" = ? RETURNING 1)"), {hunt});
    // Added so that the test can tell a refresh that spared the open group from one that did
    // nothing: "Alpha" must appear while "Hunt" stays.
    AddGroup(QStringLiteral("Alpha"));
    host->SelectScopeItem(groups);
    QApplication::processEvents();
    ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
    QApplication::processEvents();
    EXPECT_TRUE(GroupItem(groups, QStringLiteral("Hunt")));
    EXPECT_TRUE(GroupItem(groups, QStringLiteral("Alpha")));
    // The refresh must not replace or close the window that holds the user's edits.
    EXPECT_EQ(GroupSheet(), sheet);
    if (auto* cancel = qobject_cast<QAbstractButton*>(qmfc::FindControl(sheet, IDCANCEL)))
        cancel->click();
    QApplication::processEvents();
    // Closed, the next refresh takes it away.
    ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
    QApplication::processEvents();
    EXPECT_FALSE(GroupItem(groups, QStringLiteral("Hunt")));
}

// Deletes G1, G2 and G3 where G2's deletion fails, answering the failure's question; the groups left.
QStringList GroupsHostTest::DeleteThree(int answer, QStringList* boxes)
{
    for (const char* name : {"G1", "G2", "G3"})
        AddGroup(QString::fromLatin1(name));
    const HSCOPEITEM groups = Open(QStringLiteral("Groups"));
    host->ExpandScope(groups);
    host->SelectScopeItem(groups);
    QApplication::processEvents();
    // G2 goes away behind the console's back (another takes its name): its deletion fails.
    fixture->Scalar(QStringLiteral(R"(DELETE FROM "groups" WHERE "Name" = 'G2' RETURNING 1)"));
    Int(QStringLiteral(R"(INSERT INTO "groups" ("Name") VALUES ('G2') RETURNING "GroupID")"));
    // All three rows are selected together, so one Delete has to work through them and meet the
    // failure in the middle.
    host->SelectResultRows({0, 1, 2});
    int asked = 0;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (!box)
            return;
        *boxes << box->text();
        // The confirmation first, then the failure.
        const auto button = static_cast<QMessageBox::StandardButton>(asked++ == 0 ? QMessageBox::Yes : answer);
        // button() gives null when the box does not offer the wanted answer. Rejecting it then
        // keeps the test from hanging on an open box, and the groups left over show the
        // difference.
        if (QAbstractButton* b = box->button(button))
            b->click();
        else
            box->reject();
    });
    host->RunVerb(MMC_VERB_DELETE);
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    QStringList stored;
    // Looks the groups up by name, so the G2 that took the deleted one's place counts as left. It
    // is therefore part of the result whatever the answer.
    for (const char* name : {"G1", "G2", "G3"})
        if (Int(QStringLiteral(R"(SELECT COUNT(*) FROM "groups" WHERE "Name" = ?)"), {QString::fromLatin1(name)}) > 0)
            stored << QString::fromLatin1(name);
    return stored;
}

// G1 is already deleted when G2 fails, and Cancel keeps G3 from being tried, so G2 and G3 are
// left. The two boxes are the confirmation and the failure.
TEST_P(GroupsHostTest, DeletingThreeGroupsCancelStopsAtTheFailure)
{
    QStringList boxes;
    EXPECT_EQ(DeleteThree(QMessageBox::Cancel, &boxes), (QStringList{"G2", "G3"})) << boxes.join(u'|').toStdString();
    EXPECT_EQ(boxes.size(), 2);
}

// No carries on after the failure, so G3 is deleted as well and just the new G2 is left, with no
// further box after the one for G2.
TEST_P(GroupsHostTest, DeletingThreeGroupsNoGoesOnWithoutReports)
{
    QStringList boxes;
    EXPECT_EQ(DeleteThree(QMessageBox::No, &boxes), (QStringList{"G2"})) << boxes.join(u'|').toStdString();
    EXPECT_EQ(boxes.size(), 2);
}

// Yes carries on in the same way. As G3 is deleted without trouble there is nothing more to
// report, so the count stays at two boxes: the confirmation and the one failure.
TEST_P(GroupsHostTest, DeletingThreeGroupsYesGoesOnAndReports)
{
    QStringList boxes;
    EXPECT_EQ(DeleteThree(QMessageBox::Yes, &boxes), (QStringList{"G2"})) << boxes.join(u'|').toStdString();
    EXPECT_EQ(boxes.size(), 2);
}

} // namespace
