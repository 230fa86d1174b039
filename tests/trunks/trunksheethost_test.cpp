// The trunk sheet through the console host with the real module and a real store (SQLite, and
// PostgreSQL when QUADREL_TEST_PG_URL is set): the pages of each kind, number ranges added and
// removed without being sent twice, the question before public numbers are given up, the trunk's
// group edited from the sheet, a list refresh under an open sheet, the change right, and an
// unreadable trunk or a failed save.
#include "servernodehostfixture.h"
#include "trunkgrouprow.h"
#include "../../fixtures/pgrequired.h"

#include "platform/mfc/ui/modalhook.h"
#include "consolesheetsteps.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTabBar>

#include <functional>

namespace {

// The tests work the console as a user would: a row is picked in the trunks list, its sheet
// opened, buttons and fields reached by object name, and the outcome read back from the store with
// direct SQL. Message boxes met on the way are collected in `boxes`, so an empty list proves that
// nothing was asked or refused. Drive has to be called before the click that opens a dialog or
// box, because the answer is given while that click is still running. RunEvents after an Apply or
// OK comes before the store is checked.
class TrunkSheetHostTest : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    // Sets up one trunk group of each kind with one trunk in it. The rows go in before Select
    // first calls OpenServer, so the lists a test opens already hold them.
    void SetUp() override
    {
        // Only the PostgreSQL instance stops here, and it must do so before StartHost needs the
        // server; the SQLite instance of the same test goes on.
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        // A fatal assertion in a helper returns from that helper alone. Without this wrapper SetUp
        // would go on to insert rows into a store that never started.
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
        ddi = Group(QStringLiteral("DDI"), 2, QStringLiteral("Extension"));
        const int analogue = Group(QStringLiteral("Analogue"), 1);
        const int link = Group(QStringLiteral("Link"), 16);
        const int sip = Group(QStringLiteral("SIP"), 4);
        const int enumGroup = Group(QStringLiteral("ENUM"), 8);
        const int gateway = Group(QStringLiteral("Gateway"), 32);
        s2m = Trunk(ddi, QStringLiteral("S2M"));
        Trunk(analogue, QStringLiteral("Lines"));
        Trunk(link, QStringLiteral("Hamburg"));
        Trunk(sip, QStringLiteral("Account"));
        msn = Trunk(enumGroup, QStringLiteral("Lookups"));
        Trunk(gateway, QStringLiteral("Old system"));
    }
    // Reads one value as a number. An INSERT used here needs its RETURNING clause to hand back the
    // new id; a value that is no number turns into 0.
    int Id(const QString& sql, const QVariantList& binds = {}) { return fixture->Scalar(sql, binds).toInt(); }
    int Group(const QString& name, int kind, const QString& called = QStringLiteral("None"))
    {
        return AddTrunkGroupRow(fixture.get(), name, kind, called);
    }
    // Writes the same port row whatever the group, so the kind of a trunk comes from its group
    // alone. The remote server 'pbx-far' is what the link test later expects to find unchanged.
    int Trunk(int group, const QString& name)
    {
        return Id(QStringLiteral("INSERT INTO \"ports\" (\"PortBundleID\", \"Name\", \"Host\", \"Enabled\", \"MaxCalls\", "
                                 "\"MaxIncommingCalls\", \"MaxOutgoingCalls\", \"LinkType\", \"RemoteServer\") "
                                 "VALUES (?, ?, 'pbx', 1, 30, 30, 30, 0, 'pbx-far') RETURNING \"PortID\""),
                  {group, name});
    }
    // The condition is pasted into the SQL as text, not bound, so callers pass literals and
    // integer ids. '1 = 1' counts the whole table.
    int Count(const QString& table, const QString& where)
    {
        return Id(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where));
    }
    int Ranges(int port) { return Count(QStringLiteral("port_number_ranges"), QStringLiteral("\"PortID\" = %1").arg(port)); }
    // Selects the server's child of that name; 0 when there is none.
    HSCOPEITEM Select(const QString& name)
    {
        // The server is opened on first use and its scope item kept, so several selections in one
        // test go through the same node.
        if (!server)
            OpenServer(&server);
        return ConsoleSheetSteps::SelectChild(host.get(), server, name);
    }
    // Returns nothing because ASSERT_TRUE needs a void function; the scope item is left in
    // `trunks` instead, which also tells OpenSheet that the list has been opened.
    void OpenTrunks()
    {
        trunks = Select(QStringLiteral("Trunks"));
        ASSERT_TRUE(trunks);
    }
    // Searches the list now shown in the result pane, so the right scope item must be selected
    // first. The name must match column 0 exactly, the first match wins, and -1 means there is
    // none.
    int RowOf(const QString& name) const
    {
        for (int r = 0; r < host->ResultRowCount(); ++r)
            if (host->ResultText(r, 0) == name)
                return r;
        return -1;
    }
    // Opens the sheet of the trunk of that name from the all-trunks list; the window.
    QWidget* OpenSheet(const QString& name)
    {
        // The list is selected only the first time. A test that moves to another node after its
        // first sheet must select `trunks` again before it opens the next one, or the row is
        // looked up in the wrong list.
        if (!trunks)
            OpenTrunks();
        host->SelectResultRows({RowOf(name)});
        // Delivers the events queued by the selection before the properties are asked for.
        QApplication::processEvents();
        return ConsoleSheetSteps::OpenProperties(host.get());
    }
    static QStringList Tabs(QWidget* sheet) { return ConsoleSheetSteps::Tabs(sheet); }
    static void ShowTab(QWidget* sheet, const QString& tab) { ConsoleSheetSteps::ShowTab(sheet, tab); }
    // Presses a button found by object name. QAbstractButton::click runs the handler at once, so a
    // modal dialog it opens has been filled and answered by the driver when this returns, and
    // callers can check the result on the next line. A disabled button ignores the click. Callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE so that a missing button ends the test.
    static void Click(QWidget* window, const char* name)
    {
        auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        button->click();
        QApplication::processEvents();
    }
    static void Type(QWidget* window, const char* name, const QString& text)
    {
        auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_TRUE(edit) << name;
        edit->setText(text);
        // QLineEdit::setText does not emit textEdited, which Qt keeps for typing by the user. It
        // is emitted by hand so that code listening for real edits sees this one.
        emit edit->textEdited(text);
    }
    // The object name belongs to a widget that holds the view, so the view is looked up as its
    // child. Null when either of the two is missing.
    static QAbstractItemView* List(QWidget* sheet, const char* name)
    {
        QWidget* list = sheet->findChild<QWidget*>(QString::fromLatin1(name));
        return list ? list->findChild<QAbstractItemView*>() : nullptr;
    }
    static QString Cell(QAbstractItemView* view, int row, int column)
    {
        return view->model()->index(row, column).data().toString();
    }
    // Replaces the selection with the whole row, then lets queued events run so that buttons
    // depending on the selection can follow.
    static void SelectRow(QAbstractItemView* view, int row)
    {
        view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QApplication::processEvents();
    }
    // Dialogs are handed to `dialog` and confirmed with OK; message boxes are noted and answered
    // with the buttons of `answers` in turn (OK or Yes when none is left).
    void Drive(std::function<void(QWidget*)> dialog, QList<int> answers = {})
    {
        // The driver owns its copy of `answers` and uses it up over successive boxes, which is why
        // the lambda is mutable. With {IDNO} the first box gets No and a second one gets Yes; the
        // next call of Drive starts with a new list.
        qmfc::SetModalDriver([this, dialog, answers](QWidget* w, qmfc::ModalKind) mutable {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                boxes << box->text();
                const int id = answers.isEmpty() ? IDOK : answers.takeFirst();
                // Both IDOK and IDYES look for a Yes button first and fall back to OK, so the
                // default answer confirms questions and plain messages alike. An answer whose
                // button the box lacks also ends at OK.
                QAbstractButton* b = box->button(id == IDNO ? QMessageBox::No : id == IDCANCEL ? QMessageBox::Cancel : QMessageBox::Yes);
                if (!b)
                    b = box->button(QMessageBox::Ok);
                if (b)
                    b->click();
                else
                    box->accept();
                return;
            }
            // `dialog` is empty after Drive({}); such a dialog is confirmed as it stands.
            if (dialog)
                dialog(w);
            // The callback may have closed the window itself, for example with the Cancel button
            // of a sheet. Pressing OK after that would undo the choice.
            if (!w->isVisible())
                return;
            // Ordinary dialogs carry a QDialogButtonBox; property sheets are recognised by their
            // own "sheetOk" button.
            if (auto* buttons = w->findChild<QDialogButtonBox*>())
                buttons->button(QDialogButtonBox::Ok)->click();
            else if (auto* ok = w->findChild<QAbstractButton*>(QStringLiteral("sheetOk")))
                ok->click();
        });
    }
    // Makes a dialog callback that fills line edits by object name. The list is copied into the
    // callback because it runs long after this call; the names are plain pointers and must be
    // string literals. A field the dialog does not have is passed over, so a wrong name shows up
    // only in the checks that follow.
    static std::function<void(QWidget*)> Fields(std::vector<std::pair<const char*, QString>> fields)
    {
        return [fields](QWidget* w) {
            for (const auto& [name, text] : fields)
                if (auto* edit = w->findChild<QLineEdit*>(QString::fromLatin1(name)))
                    edit->setText(text);
        };
    }
    // Takes the QPointer because the sheet may already have been deleted after an OK; the pointer
    // is then null and only the events are run.
    void Close(QPointer<QWidget>& sheet)
    {
        if (sheet)
            sheet->close();
        RunEvents(50);
    }

    // Ids the tests need in their SQL: the DDI group, its trunk "S2M" and the "Lookups" trunk.
    // Other trunks are found by name.
    int ddi = 0, s2m = 0, msn = 0;
    // Zero until first opened by Select and OpenTrunks, which use that to open them once.
    HSCOPEITEM server = 0, trunks = 0;
    // Texts of the message boxes in the order they came. It grows over the whole test, so a test
    // that counts again for a later step clears it first.
    QStringList boxes;
};

// Runs every test of the suite once per backend. The function replaces the index in the test name,
// giving for example Backends/TrunkSheetHostTest.WithoutTheChangeRightOkIsDisabled/PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, TrunkSheetHostTest, testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const testing::TestParamInfo<StoreFixture::Backend>& info) {
                             return std::string(info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL");
                         });

TEST_P(TrunkSheetHostTest, EachKindShowsItsPagesInTheTablesOrder)
{
    Drive({});
    // The trunks differ only in the kind of their group, so these lists pin down which pages a
    // kind adds and where. Comparing QStringLists checks the order as well as the names.
    const std::vector<std::pair<QString, QStringList>> expected = {
        {QStringLiteral("S2M"), {"General", "Numbers", "Codecs", "Controller"}},
        {QStringLiteral("Lines"), {"General", "Numbers", "Codecs", "Lines"}},
        {QStringLiteral("Hamburg"), {"General", "Link", "Numbers", "SIP Addresses", "Codecs"}},
        {QStringLiteral("Account"), {"General", "SIP Registration", "Numbers", "SIP Addresses", "Codecs"}},
        {QStringLiteral("Lookups"), {"General", "Numbers", "SIP Addresses", "Codecs"}},
        {QStringLiteral("Old system"), {"General", "SIP Account", "Numbers", "Codecs"}},
    };
    for (const auto& [name, tabs] : expected) {
        QPointer<QWidget> sheet = OpenSheet(name);
        ASSERT_TRUE(sheet) << name.toStdString();
        // An EXPECT, so a wrong page list for one kind is reported and the remaining kinds are
        // still checked.
        EXPECT_EQ(Tabs(sheet), tabs) << name.toStdString();
        Close(sheet);
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_P(TrunkSheetHostTest, RangesAreShownByModeAndSavedOnceAcrossApplies)
{
    QPointer<QWidget> sheet = OpenSheet(QStringLiteral("S2M"));
    ASSERT_TRUE(sheet);
    ShowTab(sheet, QStringLiteral("Numbers"));
    QAbstractItemView* list = List(sheet, "IDC_TRUNK_RANGES");
    ASSERT_TRUE(list);
    // The head goes to column 2 and the span of extensions to column 3: head 100 with 10 to 19
    // must read "100" and "10-19".
    Drive(Fields({{"IDC_NUMBER_COUNTRY", "49"}, {"IDC_NUMBER_AREA", "30"}, {"IDC_DDI_HEAD", "100"}, {"IDC_DDI_START", "10"}, {"IDC_DDI_END", "19"}}));
    ASSERT_NO_FATAL_FAILURE(Click(sheet, "IDC_TRUNK_RANGE_ADD"));
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(Cell(list, 0, 2), QStringLiteral("100"));
    EXPECT_EQ(Cell(list, 0, 3), QStringLiteral("10-19"));
    auto* apply = sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"));
    apply->click();
    RunEvents(100);
    // The row was listed before the Apply; only now must it be in the store.
    EXPECT_EQ(Ranges(s2m), 1);
    // A second Apply sends nothing twice; a new range deleted before any Apply never reaches the store.
    Drive(Fields({{"IDC_DDI_HEAD", "100"}, {"IDC_DDI_START", "20"}}));
    ASSERT_NO_FATAL_FAILURE(Click(sheet, "IDC_TRUNK_RANGE_ADD"));
    ASSERT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(Cell(list, 1, 3), QStringLiteral("20"));
    SelectRow(list, 1);
    ASSERT_NO_FATAL_FAILURE(Click(sheet, "IDC_TRUNK_RANGE_DELETE"));
    // At this point the store must still hold one range. Two would mean that the first was sent
    // again or that the deleted new one was added after all.
    apply->click();
    RunEvents(100);
    EXPECT_EQ(Ranges(s2m), 1);
    // A stored one is removed.
    SelectRow(list, 0);
    ASSERT_NO_FATAL_FAILURE(Click(sheet, "IDC_TRUNK_RANGE_DELETE"));
    apply->click();
    RunEvents(100);
    EXPECT_EQ(Ranges(s2m), 0);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    Close(sheet);

    // Without DDI, the first and last number in one column.
    sheet = OpenSheet(QStringLiteral("Lookups"));
    ASSERT_TRUE(sheet);
    ShowTab(sheet, QStringLiteral("Numbers"));
    list = List(sheet, "IDC_TRUNK_RANGES");
    // For this kind the span itself stands in column 2, "10010-10019", and column 3 stays empty.
    Drive(Fields({{"IDC_MSN_FIRST", "10010"}, {"IDC_MSN_LAST", "10019"}}));
    ASSERT_NO_FATAL_FAILURE(Click(sheet, "IDC_TRUNK_RANGE_ADD"));
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(Cell(list, 0, 2), QStringLiteral("10010-10019"));
    EXPECT_EQ(Cell(list, 0, 3), QString());
    sheet->findChild<QAbstractButton*>(QStringLiteral("sheetOk"))->click();
    RunEvents(100);
    EXPECT_EQ(Ranges(msn), 1);
    // Holds both when the sheet is merely hidden and when it has been deleted, in which case the
    // QPointer is null.
    EXPECT_FALSE(sheet && sheet->isVisible()) << "OK after a good save closes the sheet";
    Close(sheet);
}

TEST_P(TrunkSheetHostTest, GivingUpPublicNumbersAsksFirstAndTheOwnersRowsFollow)
{
    // Country 49, area 30, head 100 and extensions 10 to 19. Ann's public number +493010015 below
    // splits into 49, 30, 100 and 15, so it falls inside this range and depends on it.
    fixture->Scalar(QStringLiteral("INSERT INTO \"port_number_ranges\" (\"PortID\", \"NumberType\", \"CountryCode\", \"AreaCode\", "
                                   "\"HeadNumber\", \"TailNumberStart\", \"TailNumberEnd\") VALUES (?, 0, '49', '30', '100', '10', '19')"),
                    {s2m});
    const int ann = Id(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Ann') RETURNING \"UserID\""));
    const int internal = Id(QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\", \"UserID\") VALUES ('15', ?) RETURNING \"InternalNumberID\""), {ann});
    // The public number hangs on the internal number, which in turn belongs to Ann; the sheet has
    // to follow this chain to refresh her row.
    fixture->Scalar(QStringLiteral("INSERT INTO \"public_numbers\" (\"Number\", \"InternalNumberID\") VALUES ('+493010015', ?) RETURNING 1"), {internal});
    // The users list shows Ann's public number.
    const HSCOPEITEM users = Select(QStringLiteral("Users"));
    ASSERT_TRUE(users);
    RunEvents(100);
    const int row = RowOf(QStringLiteral("Ann"));
    ASSERT_GE(row, 0);
    int column = -1;
    // Finds the column by its content instead of a fixed index; the loop ends at the first hit or
    // after 20 columns.
    for (int c = 0; c < 20 && column < 0; ++c)
        if (host->ResultText(row, c).contains(QStringLiteral("10015")))
            column = c;
    ASSERT_GE(column, 0) << "the public-numbers column";

    QPointer<QWidget> sheet = OpenSheet(QStringLiteral("S2M"));
    ASSERT_TRUE(sheet);
    ShowTab(sheet, QStringLiteral("Numbers"));
    QAbstractItemView* list = List(sheet, "IDC_TRUNK_RANGES");
    ASSERT_EQ(list->model()->rowCount(), 1);
    SelectRow(list, 0);
    ASSERT_NO_FATAL_FAILURE(Click(sheet, "IDC_TRUNK_RANGE_DELETE"));
    // The answer is set after the Delete click: removing the row from the list asks nothing yet,
    // the question comes with the save.
    Drive({}, {IDNO});
    sheet->findChild<QAbstractButton*>(QStringLiteral("sheetOk"))->click();
    RunEvents(100);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("public numbers"))) << boxes[0].toStdString();
    EXPECT_TRUE(sheet && sheet->isVisible()) << "No keeps the sheet";
    // After No both the range and the public number must still be stored, while the removal stays
    // pending in the sheet.
    EXPECT_EQ(Ranges(s2m), 1);
    EXPECT_EQ(Count(QStringLiteral("public_numbers"), QStringLiteral("1 = 1")), 1);
    boxes.clear();
    // The same pending removal is tried again, so the question must come a second time; with Yes
    // the range and the public number go together.
    Drive({}, {IDYES});
    sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"))->click();
    RunEvents(100);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(Ranges(s2m), 0);
    EXPECT_EQ(Count(QStringLiteral("public_numbers"), QStringLiteral("1 = 1")), 0);
    Close(sheet);
    // RowOf and ResultText read the list on display, so the users node has to be selected again
    // first.
    host->SelectScopeItem(users);
    RunEvents(100);
    EXPECT_FALSE(host->ResultText(RowOf(QStringLiteral("Ann")), column).contains(QStringLiteral("10015")))
        << "the owner's row shows the public numbers left";
}

TEST_P(TrunkSheetHostTest, TheGroupIsReadOnceAndSavedAfterTheTrunk)
{
    QPointer<QWidget> sheet = OpenSheet(QStringLiteral("S2M"));
    ASSERT_TRUE(sheet);
    QString shown;
    // First opening: read from the store, cancelled.
    Drive([&](QWidget* w) {
        if (auto* d = w->findChild<QLineEdit*>(QStringLiteral("IDC_TG_DESCRIPTION"))) {
            shown = d->text();
            d->setText(QStringLiteral("dropped"));
        }
        w->findChild<QAbstractButton*>(QStringLiteral("sheetCancel"))->click();
    });
    // Changed while the trunk's sheet is already open. Finding 'first read' in the dialog
    // therefore shows that the group is read when its button is pressed, not along with the trunk.
    fixture->Scalar(QStringLiteral("UPDATE \"port_bundles\" SET \"Description\" = 'first read' WHERE \"PortBundleID\" = ?"), {ddi});
    ASSERT_NO_FATAL_FAILURE(Click(sheet, "IDC_TRUNK_GROUP_OPEN"));
    EXPECT_EQ(shown, QStringLiteral("first read"));
    fixture->Scalar(QStringLiteral("UPDATE \"port_bundles\" SET \"Description\" = 'changed behind' WHERE \"PortBundleID\" = ?"), {ddi});
    // Second opening: what the first read, without the store; accepted with a new name.
    Drive([&](QWidget* w) {
        // Must show 'first read' again: 'dropped' would mean that Cancel kept the edit, 'changed
        // behind' that the store was read once more. Only the name is edited, and Drive then
        // presses OK.
        shown = w->findChild<QLineEdit*>(QStringLiteral("IDC_TG_DESCRIPTION"))->text();
        w->findChild<QLineEdit*>(QStringLiteral("IDC_TG_NAME"))->setText(QStringLiteral("DDI Berlin"));
    });
    ASSERT_NO_FATAL_FAILURE(Click(sheet, "IDC_TRUNK_GROUP_OPEN"));
    EXPECT_EQ(shown, QStringLiteral("first read")) << "the store is read the first time only; Cancel kept nothing";
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Name\" FROM \"port_bundles\" WHERE \"PortBundleID\" = ?"), {ddi}).toString(),
              QStringLiteral("DDI")) << "nothing is saved before Apply";
    // Edits the trunk too, so that one Apply has both a trunk and a group to save.
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_TRUNK_DESCRIPTION", QStringLiteral("with its group")));
    Drive({});
    sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"))->click();
    RunEvents(100);
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Description\" FROM \"ports\" WHERE \"PortID\" = ?"), {s2m}).toString(),
              QStringLiteral("with its group"));
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Name\" FROM \"port_bundles\" WHERE \"PortBundleID\" = ?"), {ddi}).toString(),
              QStringLiteral("DDI Berlin"));
    // No refusal may come although the stored description has moved on since it was read, because
    // the sheet changed only the group's name.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    Close(sheet);
    // The trunk-groups list shows the group's new name.
    ASSERT_TRUE(Select(QStringLiteral("Trunk Groups")));
    RunEvents(50);
    EXPECT_GE(RowOf(QStringLiteral("DDI Berlin")), 0);
}

// Another console renamed the trunk group the trunk's Apply renames too: the refusal names the
// trunk group and its name, not a field of the trunk.
TEST_P(TrunkSheetHostTest, ARefusalOfTheGroupNamesTheGroupNotTheTrunk)
{
    QPointer<QWidget> sheet = OpenSheet(QStringLiteral("S2M"));
    ASSERT_TRUE(sheet);
    Drive([](QWidget* w) { w->findChild<QLineEdit*>(QStringLiteral("IDC_TG_NAME"))->setText(QStringLiteral("DDI Berlin")); });
    ASSERT_NO_FATAL_FAILURE(Click(sheet, "IDC_TRUNK_GROUP_OPEN"));
    // The order matters: the dialog has already read the name as DDI, and the Apply has not run
    // yet. A rename before the dialog was opened would simply have been read, and there would be
    // no conflict.
    fixture->Scalar(QStringLiteral("UPDATE \"port_bundles\" SET \"Name\" = 'DDI Potsdam' WHERE \"PortBundleID\" = ? RETURNING 1"), {ddi});
    Drive({});
    sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"))->click();
    RunEvents(100);
    ASSERT_EQ(boxes.size(), 1);
    // The group is named DDI, as it was when read, neither by the name typed here nor by the one
    // now stored.
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("The field \"Name\" of trunk group DDI was changed by "))) << boxes[0].toStdString();
    EXPECT_FALSE(boxes[0].contains(QStringLiteral("of trunk S2M"))) << boxes[0].toStdString();
    // The other console's name must survive the refused Apply.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Name\" FROM \"port_bundles\" WHERE \"PortBundleID\" = ?"), {ddi}).toString(),
              QStringLiteral("DDI Potsdam"));
    Close(sheet);
}

TEST_P(TrunkSheetHostTest, AGroupSavedTwiceFromTheSheetAddsItsReplacementOnce)
{
    QPointer<QWidget> sheet = OpenSheet(QStringLiteral("S2M"));
    ASSERT_TRUE(sheet);
    // The group's sheet, its replacements dialog and the dialog of one replacement, each confirmed.
    Drive([](QWidget* w) {
        if (w->findChild<QWidget*>(QStringLiteral("IDC_TG_NAME"))) {
            ConsoleSheetSteps::ShowTab(w, QStringLiteral("Provider"));
            w->findChild<QAbstractButton*>(QStringLiteral("IDC_TG_REPLACEMENTS"))->click();
        } else if (auto* add = w->findChild<QAbstractButton*>(QStringLiteral("IDC_REPLACE_ADD_1_0"))) {
            add->click();
        } else if (auto* number = w->findChild<QLineEdit*>(QStringLiteral("IDC_REPLACE_NUMBER"))) {
            number->setText(QStringLiteral("0049"));
            w->findChild<QLineEdit*>(QStringLiteral("IDC_REPLACE_REPLACEMENT"))->setText(QStringLiteral("0"));
        }
    });
    ASSERT_NO_FATAL_FAILURE(Click(sheet, "IDC_TRUNK_GROUP_OPEN"));
    auto* apply = sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"));
    apply->click();
    RunEvents(100);
    const QString ofGroup = QStringLiteral("\"PortBundleID\" = %1").arg(ddi);
    // The replacement was only held in the sheets until this Apply, which must write it exactly
    // once.
    EXPECT_EQ(Count(QStringLiteral("line_out_number_replacements"), ofGroup), 1);
    // Opened and accepted again without a change: the stored replacement is not added again.
    Drive({});
    ASSERT_NO_FATAL_FAILURE(Click(sheet, "IDC_TRUNK_GROUP_OPEN"));
    apply->click();
    RunEvents(100);
    // A count of 2 would mean that the sheet still took the stored replacement for a new one.
    EXPECT_EQ(Count(QStringLiteral("line_out_number_replacements"), ofGroup), 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    Close(sheet);
}

TEST_P(TrunkSheetHostTest, ReplacementsOfAGroupsOwnSheetAreSavedOnce)
{
    const HSCOPEITEM groups = Select(QStringLiteral("Trunk Groups"));
    ASSERT_TRUE(groups);
    // The group's own node is a child of this one, so the parent is expanded and its events run
    // before the child is selected.
    host->ExpandScope(groups);
    QApplication::processEvents();
    ASSERT_TRUE(ConsoleSheetSteps::SelectChild(host.get(), groups, QStringLiteral("DDI")));
    QPointer<QWidget> sheet = ConsoleSheetSteps::OpenProperties(host.get());
    ASSERT_TRUE(sheet);
    ConsoleSheetSteps::ShowTab(sheet, QStringLiteral("Provider"));
    // The group's sheet is worked directly by the test here; the driver sees only the replacements
    // dialog and the dialog of one replacement.
    Drive([](QWidget* w) {
        if (auto* add = w->findChild<QAbstractButton*>(QStringLiteral("IDC_REPLACE_ADD_0_1")))
            add->click();
        else if (auto* number = w->findChild<QLineEdit*>(QStringLiteral("IDC_REPLACE_NUMBER")))
            number->setText(QStringLiteral("SIP:Anna"));
    });
    ASSERT_NO_FATAL_FAILURE(Click(sheet, "IDC_TG_REPLACEMENTS"));
    const QString ofGroup = QStringLiteral("\"PortBundleID\" = %1").arg(ddi);
    // The second round applies with nothing changed and must leave the single row alone.
    for (int apply = 0; apply < 2; ++apply) {
        sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"))->click();
        RunEvents(100);
        EXPECT_EQ(Count(QStringLiteral("line_out_number_replacements"), ofGroup), 1) << apply;
    }
    // Typed as "SIP:Anna": the scheme is stored in lower case while the rest keeps its capitals.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Number\" FROM \"line_out_number_replacements\" WHERE ") + ofGroup).toString(),
              QStringLiteral("sip:Anna"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    Close(sheet);
}

TEST_P(TrunkSheetHostTest, AGroupThatCannotBeSavedSaysSoAndKeepsTheSheet)
{
    // Inserted before the sheet is opened, so that the location can be chosen in the group's
    // dialog.
    const int berlin = Id(QStringLiteral("INSERT INTO \"locations\" (\"Name\") VALUES ('Berlin') RETURNING \"LocationID\""));
    QPointer<QWidget> sheet = OpenSheet(QStringLiteral("S2M"));
    ASSERT_TRUE(sheet);
    Drive([](QWidget* w) {
        w->findChild<QLineEdit*>(QStringLiteral("IDC_TG_NAME"))->setText(QStringLiteral("DDI moved"));
        // The location box is on the last page, which is brought up before the box is looked for.
        if (auto* bar = w->findChild<QTabBar*>())
            bar->setCurrentIndex(bar->count() - 1);
        QApplication::processEvents();
        auto* location = w->findChild<QComboBox*>(QStringLiteral("IDC_TG_LOCATION"));
        // Returns from this callback only; the test itself goes on and Drive still confirms the
        // dialog.
        ASSERT_TRUE(location);
        location->setCurrentIndex(location->findText(QStringLiteral("Berlin")));
        // setCurrentIndex does not emit activated, which Qt sends for a choice made by the user,
        // so it is emitted by hand.
        emit location->activated(location->currentIndex());
    });
    ASSERT_NO_FATAL_FAILURE(Click(sheet, "IDC_TRUNK_GROUP_OPEN"));
    // The location goes behind the console's back: the group can no longer be saved with it.
    fixture->Scalar(QStringLiteral("DELETE FROM \"locations\" WHERE \"LocationID\" = ?"), {berlin});
    const auto description = [&] {
        return fixture->Scalar(QStringLiteral("SELECT \"Description\" FROM \"ports\" WHERE \"PortID\" = ?"), {s2m}).toString();
    };
    // Read before the failing save, to compare with afterwards instead of assuming what an
    // untouched description looks like.
    const QString before = description();
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_TRUNK_DESCRIPTION", QStringLiteral("not stored")));
    Drive({});
    sheet->findChild<QAbstractButton*>(QStringLiteral("sheetOk"))->click();
    RunEvents(100);
    ASSERT_EQ(boxes.size(), 1);
    // Named as the lists name the group, not by the name typed and never stored.
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("trunk group DDI could not be saved"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("nothing of this Apply was stored"))) << boxes[0].toStdString();
    EXPECT_TRUE(sheet && sheet->isVisible());
    // The Apply is one transaction: the trunk's own change goes back with its group's.
    EXPECT_EQ(description(), before);
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Name\" FROM \"port_bundles\" WHERE \"PortBundleID\" = ?"), {ddi}).toString(),
              QStringLiteral("DDI"));
    Close(sheet);
    ASSERT_TRUE(Select(QStringLiteral("Trunk Groups")));
    RunEvents(50);
    EXPECT_GE(RowOf(QStringLiteral("DDI")), 0) << "the tree stays as it was";
    // The name typed for the group must not have reached the list, since its save failed.
    EXPECT_LT(RowOf(QStringLiteral("DDI moved")), 0);
}

TEST_P(TrunkSheetHostTest, PublishedGroupsStayOverSeveralApplies)
{
    // SetUp keeps no id for this trunk, so it is looked up by name.
    const int hamburg = Id(QStringLiteral("SELECT \"PortID\" FROM \"ports\" WHERE \"Name\" = 'Hamburg'"));
    for (const char* name : {"Sales", "Support"}) {
        const int group = Id(QStringLiteral("INSERT INTO \"groups\" (\"Name\") VALUES (?) RETURNING \"GroupID\""), {QString::fromLatin1(name)});
        fixture->Scalar(QStringLiteral("INSERT INTO \"published_items\" (\"PortID\", \"ItemType\", \"ItemID\") VALUES (?, 1, ?) RETURNING 1"),
                        {hamburg, group});
    }
    Drive({});
    QPointer<QWidget> sheet = OpenSheet(QStringLiteral("Hamburg"));
    ASSERT_TRUE(sheet);
    // Each round changes the description so that the Apply has something to save. The count must
    // stay 2 both times: fewer means the published groups were dropped, more that they were added
    // again.
    for (const QString& text : {QStringLiteral("first"), QStringLiteral("second")}) {
        ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_TRUNK_DESCRIPTION", text));
        sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"))->click();
        RunEvents(100);
        EXPECT_EQ(Count(QStringLiteral("published_items"), QStringLiteral("\"PortID\" = %1").arg(hamburg)), 2) << text.toStdString();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    Close(sheet);
}

TEST_P(TrunkSheetHostTest, ALinkKeepsItsServerWhenTheNewOneIsNoAddress)
{
    Drive({});
    QPointer<QWidget> sheet = OpenSheet(QStringLiteral("Hamburg"));
    ASSERT_TRUE(sheet);
    ShowTab(sheet, QStringLiteral("Link"));
    auto* apply = sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"));
    const QString stored = QStringLiteral("SELECT \"RemoteServer\" FROM \"ports\" WHERE \"Name\" = 'Hamburg'");
    // No valid address: the host has a space and an exclamation mark, and 99999 is above the
    // highest port, 65535.
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_LINK_REMOTE", QStringLiteral("bad host!:99999")));
    apply->click();
    RunEvents(100);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("bad host!:99999")));
    // The value written by Trunk() in SetUp must still be there.
    EXPECT_EQ(fixture->Scalar(stored).toString(), QStringLiteral("pbx-far"));
    boxes.clear();
    // The same sheet must accept a valid address after the refusal, without being opened anew.
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_LINK_REMOTE", QStringLiteral("pbx-hh.example.net")));
    apply->click();
    RunEvents(100);
    EXPECT_EQ(fixture->Scalar(stored).toString(), QStringLiteral("pbx-hh.example.net"));
    Close(sheet);
}

TEST_P(TrunkSheetHostTest, ARefreshUnderAnOpenSheetKeepsItsTrunk)
{
    Drive({});
    QPointer<QWidget> sheet = OpenSheet(QStringLiteral("Account"));
    ASSERT_TRUE(sheet);
    host->SelectScopeItem(trunks);
    // With the list's node selected and no row, the refresh is aimed at the whole list and not at
    // the one trunk.
    host->SelectResultRows({});
    QApplication::processEvents();
    ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
    RunEvents(100);
    // The QPointer turns null if the refresh destroyed the sheet.
    ASSERT_TRUE(sheet);
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_TRUNK_DESCRIPTION", QStringLiteral("after the refresh")));
    sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"))->click();
    RunEvents(100);
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Description\" FROM \"ports\" WHERE \"Name\" = 'Account'")).toString(),
              QStringLiteral("after the refresh"));
    // The list was rebuilt while the sheet was open, so this checks that the Apply still finds the
    // trunk's current row; column 1 shows the description.
    EXPECT_EQ(host->ResultText(RowOf(QStringLiteral("Account")), 1), QStringLiteral("after the refresh"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    Close(sheet);
}

TEST_P(TrunkSheetHostTest, ATrunkWithAnOpenSheetIsNotDeleted)
{
    // Yes is ready in case a question comes. The single box expected below is the refusal, so the
    // user is not asked to confirm a deletion that cannot happen.
    Drive({}, {IDYES});
    QPointer<QWidget> sheet = OpenSheet(QStringLiteral("Lookups"));
    ASSERT_TRUE(sheet);
    host->SelectResultRows({RowOf(QStringLiteral("Lookups"))});
    QApplication::processEvents();
    ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
    RunEvents(100);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("properties are open"))) << boxes[0].toStdString();
    EXPECT_EQ(Count(QStringLiteral("ports"), QStringLiteral("\"PortID\" = %1").arg(msn)), 1);
    Close(sheet);
}

TEST_P(TrunkSheetHostTest, UnreadableTrunksOpenNoSheetAndFailedSavesKeepIt)
{
    Drive({});
    // The list must be loaded before the row is deleted; it then still shows "Lines", and opening
    // the sheet runs into a trunk the store no longer has.
    ASSERT_NO_FATAL_FAILURE(OpenTrunks());
    fixture->Scalar(QStringLiteral("DELETE FROM \"ports\" WHERE \"Name\" = 'Lines'"));
    QPointer<QWidget> sheet = OpenSheet(QStringLiteral("Lines"));
    EXPECT_FALSE(sheet);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("no longer in the store"))) << boxes[0].toStdString();

    boxes.clear();
    sheet = OpenSheet(QStringLiteral("Hamburg"));
    ASSERT_TRUE(sheet);
    // This time the trunk disappears after its sheet was read, so the failure comes with the save
    // and not with the opening.
    fixture->Scalar(QStringLiteral("DELETE FROM \"ports\" WHERE \"Name\" = 'Hamburg'"));
    // Gives OK a change to save.
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_TRUNK_DESCRIPTION", QStringLiteral("lost")));
    sheet->findChild<QAbstractButton*>(QStringLiteral("sheetOk"))->click();
    RunEvents(100);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("no longer in the store"))) << boxes[0].toStdString();
    EXPECT_TRUE(sheet && sheet->isVisible()) << "OK after a failed save keeps the sheet";
    Close(sheet);
}

TEST_P(TrunkSheetHostTest, WithoutTheChangeRightOkIsDisabled)
{
    // Done before OpenSheet, which opens the server on its first use. The sheet must still open
    // for reading, with only its OK button checked here as disabled.
    fixture->Scalar(QStringLiteral("DELETE FROM \"admin_profile_roles\" WHERE \"Role\" = 12"));
    Drive({});
    QPointer<QWidget> sheet = OpenSheet(QStringLiteral("S2M"));
    ASSERT_TRUE(sheet);
    auto* ok = sheet->findChild<QAbstractButton*>(QStringLiteral("sheetOk"));
    ASSERT_TRUE(ok);
    EXPECT_FALSE(ok->isEnabled());
    Close(sheet);
}

} // namespace
