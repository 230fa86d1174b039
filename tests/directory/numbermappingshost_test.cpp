// The number-mappings node through the console host with the real module and a real store: a new
// mapping through the wizard, a range of ten mappings four digits wide, a public number changed by
// double-click, and two mappings deleted.
#include "servernodehostfixture.h"
#include "../fixtures/pgrequired.h"

#include "directory/directoryids.h"
#include "pagedriving.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/wnd.h"

#include <QItemSelectionModel>
#include <QTreeView>
#include <QLabel>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <functional>

namespace {

// Works the number mapping node through a console host on a store filled with test rows, and
// compares the result list with the tables behind it. SetUp seeds one user and one trunk with a
// number range, and OpenMappings then selects the node so that its rows can be read. Each test
// installs a modal driver before the action that opens a wizard or box, lets the events run, and
// removes the driver again before it checks the outcome. The first test is one chain in which each
// step counts on the rows left by the step before, while the other two insert a mapping of their
// own.
void SelectFirstUser(QWidget* window)
{
    // The module has its own copy of the list's class: reach the list through Qt's view.
    QWidget* list = nullptr;
    // The loop runs on after a match, so the last fitting widget wins; the visibility test leaves
    // out a list on a page that is not shown.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (qmfc::ControlId(w) == IDC_NM_USER_LIST && w->isVisible() && w->findChild<QTreeView*>())
            list = w;
    // A failed ASSERT returns from this helper but not from its caller, so the driver goes on to
    // press the next button.
    ASSERT_TRUE(list);
    QTreeView* view = list->findChild<QTreeView*>();
    // With no rows, index(0, 0) would be invalid and the selection below would silently select
    // nothing.
    ASSERT_GT(view->model()->rowCount(), 0);
    view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    qmfc::ProcessPending();
}

// Drives every wizard with `drive`; message boxes are noted and answered Yes (or OK).
void DriveWizards(const std::function<void(QWidget*)>& drive, QStringList* boxes)
{
    // The function is captured by value because the caller's lambda is a temporary that ends with
    // this call. The list is captured as a bare pointer, so it has to outlive the driver.
    qmfc::SetModalDriver([drive, boxes](QWidget* window, qmfc::ModalKind kind) {
        // Message boxes are tested first because a QMessageBox is also a QDialog and would
        // otherwise be rejected further down.
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            if (boxes)
                *boxes << box->text();
            // button() gives null when the box has no Yes button, and then the first button is
            // clicked, which is OK in a plain notice.
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            (yes ? yes : box->buttons().first())->click();
            return;
        }
        // A dialog that is neither a box nor a wizard is rejected, so that an unexpected one does
        // not keep its modal loop waiting for input.
        if (kind == qmfc::ModalKind::Wizard)
            drive(window);
        else if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
    });
}

// The parameter is the store's backend, so each test runs against both. Count reads the tables and
// RowOf the shown list, which lets a test tell a stale list from a wrong row.
class NumberMappingsHostTest : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        // The server's URL is asked for in the PostgreSQL case alone, so the SQLite run does not
        // depend on it.
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        // Without this wrapper a fatal failure inside StartHost would return from StartHost only,
        // and the inserts below would still run.
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
        // Anna has to be the first row of the wizard's user list, since SelectFirstUser takes row
        // 0 and the first test expects her name.
        fixture->Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna')"));
        const int group = fixture->Scalar(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\") VALUES ('ISDN') RETURNING \"PortBundleID\"")).toInt();
        // RETURNING hands back the generated key, which the next insert needs as its reference.
        const int trunk = fixture->Scalar(QStringLiteral("INSERT INTO \"ports\" (\"PortBundleID\", \"Name\") VALUES (?, 'S0-1') RETURNING \"PortID\""),
                                          {group}).toInt();
        // Country, area, head and tail join to +49 30 2 0000 up to +49 30 2 0999. Internal number
        // 300 therefore fits the end of +493020300, and 0105 that of +493020105.
        fixture->Scalar(QStringLiteral("INSERT INTO \"port_number_ranges\" (\"PortID\", \"NumberType\", \"CountryCode\", \"AreaCode\", "
                                       "\"HeadNumber\", \"TailNumberStart\", \"TailNumberEnd\") VALUES (?, 0, '+49', '30', '2', '0000', '0999')"),
                        {trunk});
    }
    // Answers 0 when the server has no such child, so callers assert the result before they use
    // it. The node is selected and the events have run by the time it returns.
    HSCOPEITEM OpenMappings()
    {
        HSCOPEITEM server = 0;
        OpenServer(&server);
        for (HSCOPEITEM c : host->ChildItems(server))
            if (host->ScopeText(c) == QStringLiteral("Number Mappings")) {
                host->SelectScopeItem(c);
                QApplication::processEvents();
                return c;
            }
        return 0;
    }
    // The condition is pasted into the statement as it stands, with p for the public and i for the
    // internal number. The inner join counts a public number only together with its internal
    // number.
    int Count(const QString& where)
    {
        return fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"public_numbers\" p JOIN \"internal_numbers\" i "
                                              "ON i.\"InternalNumberID\" = p.\"InternalNumberID\" WHERE %1").arg(where)).toInt();
    }
    // Compares the first column exactly and answers -1 when nothing matches. Row positions can
    // shift when the list changes, so look a row up again after each change.
    int RowOf(const QString& publicNumber)
    {
        for (int i = 0; i < host->ResultRowCount(); ++i)
            if (host->ResultText(i, 0) == publicNumber)
                return i;
        return -1;
    }
};

// The names replace the default index in the test's name, so a failure shows which store it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Stores, NumberMappingsHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

// The row count runs through the whole test: 0, 1 after the single mapping, 11 after the range,
// still 11 after the change, 9 after the deletion and 8 after the conflict.
TEST_P(NumberMappingsHostTest, CreateRangeChangeAndDelete)
{
    const HSCOPEITEM node = OpenMappings();
    ASSERT_TRUE(node);
    EXPECT_EQ(host->ResultRowCount(), 0);
    // This list is shared by all the wizard runs below and is not cleared between them, so each
    // check for emptiness also covers the runs before it.
    QStringList boxes;

    // One mapping: internal number 300, the offered public number that ends with it, user Anna.
    DriveWizards([](QWidget* window) {
        EXPECT_EQ(window->windowTitle().toStdString(), "New Number Mapping");
        Type(window, IDC_NM_NUMBER, QStringLiteral("300"));
        Press(window, ID_WIZNEXT);
        auto* combo = qobject_cast<QComboBox*>(PageControl(window, IDC_NM_PUBLIC_COMBO));
        ASSERT_TRUE(combo);
        // The range's tails have four digits, so the one that ends with 300 is 0300, which gives
        // +49302 and 0300.
        EXPECT_EQ(combo->currentText(), QStringLiteral("+493020300"));
        Press(window, ID_WIZNEXT);
        SelectFirstUser(window);
        Press(window, ID_WIZFINISH);
    }, &boxes);
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(host->BuildScopeContextMenu(node), QStringLiteral("New Number Mapping...")));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // An ASSERT, because the lines below read row 0.
    ASSERT_EQ(host->ResultRowCount(), 1);
    EXPECT_EQ(host->ResultText(0, 0), QStringLiteral("+493020300"));
    EXPECT_EQ(host->ResultText(0, 1), QStringLiteral("S0-1"));
    EXPECT_EQ(host->ResultText(0, 2), QStringLiteral("Anna"));
    EXPECT_EQ(host->ResultText(0, 3), QStringLiteral("300"));

    // Ten mappings 0100 to 0109, four digits kept, public numbers advancing with them.
    DriveWizards([](QWidget* window) {
        Type(window, IDC_NM_NUMBER, QStringLiteral("0100"));
        Type(window, IDC_NM_LAST_NUMBER, QStringLiteral("0109"));
        Press(window, ID_WIZNEXT);
        auto* last = qobject_cast<QLabel*>(PageControl(window, IDC_NM_RANGE_LAST_PUBLIC));
        ASSERT_TRUE(last);
        // The first public number offered for 0100 is +493020100, and the range ends nine numbers
        // later.
        EXPECT_EQ(last->text(), QStringLiteral("+493020109"));
        Press(window, ID_WIZNEXT);
        SelectFirstUser(window);
        Press(window, ID_WIZFINISH);
    }, &boxes);
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(host->BuildScopeContextMenu(node), QStringLiteral("New Range of Number Mappings...")));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // The stored pairs are checked, not just their number: '+49302' || '0105' has to equal the
    // public number of 0105. BETWEEN compares text here, which works because the numbers of the
    // range all have four digits.
    EXPECT_EQ(Count(QStringLiteral("i.\"Number\" BETWEEN '0100' AND '0109' AND p.\"Number\" = '+49302' || i.\"Number\"")), 10);
    ASSERT_EQ(host->ResultRowCount(), 11);
    // Both backends would write the same picture file, so one of them is enough. Saving does not
    // create a missing folder, hence the mkpath.
    if (GetParam() == StoreFixture::SQLite) {
        QDir().mkpath(QStringLiteral(QUADREL_TEST_OUTPUT));
        host->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/number-mappings.png"));
    }

    // Double-click: the mapping's own number is offered; another public number replaces the old.
    const int row = RowOf(QStringLiteral("+493020105"));
    ASSERT_GE(row, 0);
    DriveWizards([](QWidget* window) {
        EXPECT_EQ(window->windowTitle().toStdString(), "Change Number Mapping");
        Press(window, ID_WIZNEXT);
        auto* combo = qobject_cast<QComboBox*>(PageControl(window, IDC_NM_PUBLIC_COMBO));
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->currentText(), QStringLiteral("+493020105"));
        combo->setEditText(QStringLiteral("+493020999"));
        // setEditText does not emit textEdited, which Qt keeps for typing by the user, so the
        // signal is sent by hand.
        emit combo->lineEdit()->textEdited(QStringLiteral("+493020999"));
        qmfc::ProcessPending();
        Press(window, ID_WIZFINISH);
    }, &boxes);
    host->DoubleClickResultRow(row);
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // This and the next check belong together: the new number hangs on 0105 and the old one is
    // gone, so it was replaced and not added.
    EXPECT_EQ(Count(QStringLiteral("i.\"Number\" = '0105' AND p.\"Number\" = '+493020999'")), 1);
    EXPECT_EQ(Count(QStringLiteral("p.\"Number\" = '+493020105'")), 0);
    EXPECT_GE(RowOf(QStringLiteral("+493020999")), 0);

    // Two mappings deleted after one question.
    host->SelectResultRows({RowOf(QStringLiteral("+493020100")), RowOf(QStringLiteral("+493020101"))});
    // A fresh list, so that its size counts the questions of this deletion alone.
    QStringList questions;
    AnswerBoxes(&questions, QMessageBox::Yes);
    ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(Count(QStringLiteral("p.\"Number\" IN ('+493020100', '+493020101')")), 0);
    EXPECT_EQ(host->ResultRowCount(), 9);

    // A mapping another console deletes while its change is typed: the box names it as the list
    // does, and the list drops it at once.
    const int gone = RowOf(QStringLiteral("+493020102"));
    ASSERT_GE(gone, 0);
    DriveWizards([this](QWidget* window) {
        Press(window, ID_WIZNEXT);
        auto* combo = qobject_cast<QComboBox*>(PageControl(window, IDC_NM_PUBLIC_COMBO));
        ASSERT_TRUE(combo);
        combo->setEditText(QStringLiteral("+493020998"));
        emit combo->lineEdit()->textEdited(QStringLiteral("+493020998"));
        qmfc::ProcessPending();
        // The row goes away while the wizard is open and before Finish, which is the moment the
        // conflict needs. Deleted earlier, the mapping could not have been opened from the list.
        fixture->Scalar(QStringLiteral("DELETE FROM \"public_numbers\" WHERE \"Number\" = '+493020102'"));
        Press(window, ID_WIZFINISH);
    }, &boxes);
    host->DoubleClickResultRow(gone);
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    // The earlier runs left the list empty, so the one entry is this wizard's box.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("The number mapping 0102 -> +493020102 could not be saved.\n"))) << boxes[0].toStdString();
    EXPECT_EQ(RowOf(QStringLiteral("+493020102")), -1) << "the list still shows the mapping another console deleted";
    EXPECT_EQ(host->ResultRowCount(), 8);
    // A save that is refused must not leave the newly typed number behind.
    EXPECT_EQ(Count(QStringLiteral("p.\"Number\" = '+493020998'")), 0);
}

} // namespace

namespace {

// A mapping's Delete takes only its public number: the internal number stays, and with it a
// location's number for undeliverable calls. The question names the mapping and no setting it
// would clear, and the location keeps its number.
TEST_P(NumberMappingsHostTest, DeletingAMappingAsksOnlyAboutItAndKeepsTheLocationsNumber)
{
    const int anna = fixture->Scalar(QStringLiteral(R"(SELECT "UserID" FROM "users" WHERE "Name" = 'Anna')")).toInt();
    const int number = fixture->Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('300', ?) RETURNING "InternalNumberID")"),
                                       {anna}).toInt();
    fixture->Scalar(QStringLiteral(R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (?, '+493020300') RETURNING 1)"), {number});
    // Berlin points at the same internal number as the mapping, so deleting that number along with
    // the mapping would show in the location.
    const int berlin = fixture->Scalar(QStringLiteral(R"(INSERT INTO "locations" ("Name", "InternalNumberIDForUndeliverableCalls") VALUES ('Berlin', ?) RETURNING "LocationID")"),
                                       {number}).toInt();
    ASSERT_TRUE(OpenMappings());
    ASSERT_EQ(host->ResultRowCount(), 1);
    host->SelectResultRows({0});
    QStringList questions;
    AnswerBoxes(&questions, QMessageBox::Yes);
    ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    // Comparing the joined text checks the wording and the count at once, since a second question
    // would add a bar and its own text.
    EXPECT_EQ(questions.join(u'|').toStdString(), "Delete the number mapping 300 -> +493020300?");
    EXPECT_EQ(Count(QStringLiteral(R"(p."Number" = '+493020300')")), 0);
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT "InternalNumberIDForUndeliverableCalls" FROM "locations" WHERE "LocationID" = ?)"), {berlin}).toInt(),
              number);
}

// Tries the double-click, the menu entry and the Delete verb in turn, each of which would change
// mappings if the right were there.
TEST_P(NumberMappingsHostTest, WithoutTheChangeRightNothingChanges)
{
    // The administrator keeps every right but the one to change number mappings.
    fixture->Scalar(QStringLiteral("DELETE FROM \"admin_profile_roles\" WHERE \"Role\" = 6"));
    const int number = fixture->Scalar(QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\") VALUES ('300') RETURNING \"InternalNumberID\"")).toInt();
    fixture->Scalar(QStringLiteral("INSERT INTO \"public_numbers\" (\"InternalNumberID\", \"Number\") VALUES (?, '+493020300')"), {number});
    const HSCOPEITEM node = OpenMappings();
    ASSERT_TRUE(node);
    ASSERT_EQ(host->ResultRowCount(), 1);
    int wizards = 0;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        // An unexpected wizard is counted and then rejected, so the test fails on the count
        // instead of waiting in the wizard.
        if (kind == qmfc::ModalKind::Wizard)
            ++wizards;
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
    });
    host->DoubleClickResultRow(0);
    QApplication::processEvents();
    // The result is ignored on purpose: whether the entry is absent or does nothing, what counts
    // is that no wizard opens.
    CConsoleHost::TriggerMenuPath(host->BuildScopeContextMenu(node), QStringLiteral("New Number Mapping..."));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    EXPECT_EQ(wizards, 0);
    host->SelectResultRows({0});
    EXPECT_FALSE(host->VerbEnabled(MMC_VERB_DELETE));
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"public_numbers\"")).toInt(), 1);
}

} // namespace
