// The routing table through the console host with the real module and a real store (SQLite, and
// PostgreSQL when QUADREL_TEST_PG_URL is set): the rows with their texts, the verbs of automatic and
// regular rows, the delete questions and failures, the new-record sheet and the rights.
#include "servernodehostfixture.h"
#include "../../fixtures/pgrequired.h"

#include "platform/mfc/ui/modalhook.h"
#include "consolesheetsteps.h"
#include "trunks/routingrules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTabBar>

namespace {

// Each test runs once per store backend. SetUp writes groups, records and a connected site
// straight into the store by SQL, OpenTable lets the console load them, and the tests then work
// through verbs, menus and sheets and compare the list with the store. Rows a test adds must
// therefore be written before OpenTable if they are to be listed. Rows changed by SQL after it
// stand for another user's changes, which the console finds out about only when it acts.
class RoutingTableHostTest : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        // Checked before StartHost, so that a machine without PostgreSQL skips this half of the
        // tests and doesn't fail it.
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        // An ASSERT inside StartHost returns only from StartHost; the wrapper ends SetUp as well.
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
        // RETURNING hands back the id the store gave, in SQLite as in PostgreSQL, so no test
        // relies on fixed ids.
        isdn = Id(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\") VALUES ('ISDN') RETURNING \"PortBundleID\""));
        // The name holds a real tab character. The group list of the sheet shows it as it is,
        // while the delete texts are expected to show a space in its place.
        sip = Id(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\", \"PortBundleType\") VALUES ('SIP\tprovider', 4) "
                                "RETURNING \"PortBundleID\""));
        // The three records cover the display cases: a whole week, weekdays from 08:00 to 17:00
        // (480 and 1020 minutes), and a blocking weekend record.
        week = AddRoute(isdn, QStringLiteral("0049"), 500, {0, 1, 2, 3, 4, 5, 6}, 0, 1440);
        office = AddRoute(sip, QStringLiteral("00"), 400, {1, 2, 3, 4, 5}, 480, 1020);
        block = AddRoute(isdn, QStringLiteral("0900"), 100, {0, 6}, 0, 1440, false);
        // The connected site with its master server yields the automatic row "* (SRV1)". That row
        // has no entry in routed_numbers, so the list shows four rows while the table holds three.
        fixture->AddConnectedSite(QStringLiteral("Hamburg"), false, 0);
        fixture->Scalar(QStringLiteral("UPDATE \"connected_sites\" SET \"MasterServer\" = 'SRV1' WHERE \"Name\" = 'Hamburg'"));
    }
    // QVariant::toInt() turns a missing or unreadable value into 0, so 0 here can also mean that
    // the statement gave no result.
    int Id(const QString& sql, const QVariantList& binds = {}) { return fixture->Scalar(sql, binds).toInt(); }
    // The filter is stored without the star that the list adds: "0049" is shown as "0049*". Prefix
    // "0" and two retries are the same for each record, blocking ones too.
    int AddRoute(int group, const QString& filter, int priority, std::initializer_list<int> days, int start, int end,
                 bool grant = true)
    {
        const int id = Id(QStringLiteral("INSERT INTO \"routed_numbers\" (\"PortBundleID\", \"NumberFilter\", \"Priority\", "
                                         "\"GrantAccess\", \"Prefix\", \"Retries\") VALUES (?, ?, ?, ?, '0', 2) "
                                         "RETURNING \"RoutedNumbersEntryID\""),
                          {group, filter, priority, grant ? 1 : 0});
        // Each day gets its own slice row with the same window, so the whole-week record has
        // seven. The rows refer to the record's id and so come after it.
        for (int d : days)
            fixture->Scalar(QStringLiteral("INSERT INTO \"time_slices\" (\"RoutedNumbersEntryID\", \"DayOfWeek\", "
                                           "\"StartMinOfDay\", \"EndMinOfDay\") VALUES (?, ?, ?, ?)"),
                            {id, d, start, end});
        return id;
    }
    // The condition is pasted into the statement as text, so it must be complete SQL with its own
    // quotes.
    int Count(const QString& where) { return Id(QStringLiteral("SELECT COUNT(*) FROM \"routed_numbers\" WHERE ") + where); }
    // Opens the server and selects its routing table.
    void OpenTable()
    {
        HSCOPEITEM server = 0;
        ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
        // Finds the table by its shown name under the server; 0 means there is no such child and
        // ends the helper with a failure.
        table = ConsoleSheetSteps::SelectChild(host.get(), server, QStringLiteral("Routing Table"));
        ASSERT_TRUE(table);
    }
    // Finds a row by the shown filter in column 2, star included, and gives -1 when it isn't
    // listed. Row numbers can change with each reload, so the tests ask again and don't keep them.
    int RowOf(const QString& filter) const
    {
        for (int r = 0; r < host->ResultRowCount(); ++r)
            if (host->ResultText(r, 2) == filter)
                return r;
        return -1;
    }

    // Opens the properties of the row with the filter; the sheet window, or null.
    QWidget* OpenSheet(const QString& filter)
    {
        host->SelectResultRows({RowOf(filter)});
        // Lets the host handle the new selection before the properties are opened for it.
        QApplication::processEvents();
        return ConsoleSheetSteps::OpenProperties(host.get());
    }
    static void Choose(QComboBox* combo, const QString& text)
    {
        // setCurrentIndex() alone doesn't emit activated(), which Qt sends only for a user's
        // choice, so it is emitted by hand. findText() compares the whole text exactly, so a tab
        // in the name must be passed as well.
        combo->setCurrentIndex(combo->findText(text));
        emit combo->activated(combo->currentIndex());
    }

    // Zero until OpenTable has found the scope item.
    HSCOPEITEM table = 0;
    // Store ids filled in by SetUp: two trunk groups, then the three records.
    int isdn = 0, sip = 0, week = 0, office = 0, block = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, RoutingTableHostTest, testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const testing::TestParamInfo<StoreFixture::Backend>& info) {
                             // The name becomes part of the test's name, where GoogleTest accepts
                             // letters, digits and underscores.
                             return std::string(info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL");
                         });

TEST_P(RoutingTableHostTest, ListsRecordsThenAutomaticRows)
{
    ASSERT_NO_FATAL_FAILURE(OpenTable());
    // Three stored records and one automatic row.
    ASSERT_EQ(host->ResultRowCount(), 4);
    ASSERT_EQ(host->ResultColumnCount(), 14);
    EXPECT_EQ(host->ResultColumnTitle(0), QStringLiteral("Priority"));
    EXPECT_EQ(host->ResultColumnTitle(13), QStringLiteral("Description"));

    const int automatic = RowOf(QStringLiteral("* (SRV1)"));
    ASSERT_GE(automatic, 0);
    EXPECT_EQ(host->ResultText(automatic, 0), QStringLiteral("1001"));
    EXPECT_EQ(host->ResultText(automatic, 3), QStringLiteral("Hamburg"));
    EXPECT_EQ(host->ResultText(automatic, 13), QStringLiteral("Automatic"));

    const int officeRow = RowOf(QStringLiteral("00*"));
    ASSERT_GE(officeRow, 0);
    // The five slice rows of the record are drawn together into one text of day names.
    EXPECT_EQ(host->ResultText(officeRow, 9), QStringLiteral("Monday, Tuesday, Wednesday, Thursday, Friday"));
    // The time format depends on the machine's locale, so the expected window is built with the
    // same locale and not written out.
    const QLocale locale = QLocale::system();
    EXPECT_EQ(host->ResultText(officeRow, 10), locale.toString(QTime(8, 0), RoutingTimeFormat()) + QStringLiteral(" - ") +
                                                   locale.toString(QTime(17, 0), RoutingTimeFormat()));
    EXPECT_EQ(host->ResultText(officeRow, 11), QStringLiteral("0"));

    const int weekRow = RowOf(QStringLiteral("0049*"));
    // Sunday is stored as day 0 but is listed after Saturday.
    EXPECT_EQ(host->ResultText(weekRow, 9), QStringLiteral("Monday, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday"));
    EXPECT_EQ(host->ResultText(weekRow, 10), QString()) << "a whole day shows no window";

    // A blocking row leaves priority, prefix and retries empty.
    const int blockRow = RowOf(QStringLiteral("0900*"));
    // The store does hold priority 100, prefix "0" and two retries for this record, so the empty
    // cells come from the display.
    EXPECT_EQ(host->ResultText(blockRow, 0), QString());
    EXPECT_EQ(host->ResultText(blockRow, 1), QStringLiteral("Block"));
    EXPECT_EQ(host->ResultText(blockRow, 9), QStringLiteral("Saturday, Sunday"));
    EXPECT_EQ(host->ResultText(blockRow, 11), QString());
    EXPECT_EQ(host->ResultText(blockRow, 12), QString());
}

TEST_P(RoutingTableHostTest, AutomaticRowsOfferNoPropertiesAndNoDelete)
{
    ASSERT_NO_FATAL_FAILURE(OpenTable());
    host->SelectResultRows({RowOf(QStringLiteral("* (SRV1)"))});
    QApplication::processEvents();
    EXPECT_FALSE(host->VerbEnabled(MMC_VERB_PROPERTIES));
    EXPECT_FALSE(host->VerbEnabled(MMC_VERB_DELETE));
    // The regular row is selected in the same list, which shows that the verbs follow the
    // selection and aren't off for the whole table.
    host->SelectResultRows({RowOf(QStringLiteral("0049*"))});
    QApplication::processEvents();
    EXPECT_TRUE(host->VerbEnabled(MMC_VERB_PROPERTIES));
    EXPECT_TRUE(host->VerbEnabled(MMC_VERB_DELETE));
}

TEST_P(RoutingTableHostTest, MixedSelectionAsksForAllAndDeletesTheRegularOnes)
{
    ASSERT_NO_FATAL_FAILURE(OpenTable());
    host->SelectResultRows({RowOf(QStringLiteral("* (SRV1)")), RowOf(QStringLiteral("0049*")), RowOf(QStringLiteral("00*"))});
    QApplication::processEvents();
    QStringList questions;
    // The answers are set up before the verb runs, because the question comes up as a result of
    // it.
    AnswerBoxes(&questions, QMessageBox::Yes);
    ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
    RunEvents(100);
    ASSERT_EQ(questions.size(), 1);
    // The question counts all three selected rows, the automatic one included, although only two
    // can be deleted.
    EXPECT_TRUE(questions[0].contains(QStringLiteral("3"))) << questions[0].toStdString();
    // Of three stored records two are gone; the blocking one wasn't selected.
    EXPECT_EQ(Count(QStringLiteral("1 = 1")), 1);
    EXPECT_EQ(host->ResultRowCount(), 2) << "the automatic row and the one not selected";
}

TEST_P(RoutingTableHostTest, FailedDeletesAreReportedUntilNoOrCancel)
{
    // Priority 300 puts this record between the blocking one (100) and the week (500), so its
    // failure falls in the middle of the run.
    const int fourth = AddRoute(isdn, QStringLiteral("0800"), 300, {1}, 0, 1440);
    ASSERT_NO_FATAL_FAILURE(OpenTable());
    // The second of three (in list order: priority 100, 300, 500) goes behind the console's back.
    host->SelectResultRows({RowOf(QStringLiteral("0049*")), RowOf(QStringLiteral("0900*")), RowOf(QStringLiteral("0800*"))});
    QApplication::processEvents();
    // The list has already been loaded and still shows the row, so its delete is tried and fails.
    fixture->Scalar(QStringLiteral("DELETE FROM \"routed_numbers\" WHERE \"RoutedNumbersEntryID\" = ?"), {fourth});
    QStringList texts;
    int boxes = 0;
    // A driver of its own is needed because the two boxes get different answers, told apart by the
    // counter.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        auto* box = qobject_cast<QMessageBox*>(window);
        texts << box->text();
        // The question: Yes; the failure: Cancel, so the third is not deleted.
        box->button(++boxes == 1 ? QMessageBox::Yes : QMessageBox::Cancel)->click();
    });
    ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
    RunEvents(100);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].contains(QStringLiteral("ISDN: 0800*"))) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains(QStringLiteral("Go on deleting"))) << texts[1].toStdString();
    // The first in list order was deleted before the failure, and Cancel doesn't bring it back.
    EXPECT_EQ(Count(QStringLiteral("\"RoutedNumbersEntryID\" = %1").arg(block)), 0);
    EXPECT_EQ(Count(QStringLiteral("\"RoutedNumbersEntryID\" = %1").arg(week)), 1) << "Cancel stops";
}

TEST_P(RoutingTableHostTest, DeleteFailureTextKeepsTabbedNamesWhole)
{
    ASSERT_NO_FATAL_FAILURE(OpenTable());
    host->SelectResultRows({RowOf(QStringLiteral("00*"))});
    QApplication::processEvents();
    // The record goes away after the list was loaded, so the console asks about a row the store no
    // longer has.
    fixture->Scalar(QStringLiteral("DELETE FROM \"routed_numbers\" WHERE \"RoutedNumbersEntryID\" = ?"), {office});
    QStringList texts;
    AnswerBoxes(&texts, QMessageBox::Yes);
    ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
    RunEvents(100);
    // First the question, then the failure; both must name the group with a space for the tab, not
    // cut off at it.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("SIP provider: 00*"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].contains(QStringLiteral("SIP provider: 00*"))) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains(QStringLiteral("no longer in the store"))) << texts[1].toStdString();
}
TEST_P(RoutingTableHostTest, EveryApplySavesAndAChangedTrunkGroupMovesTheRecord)
{
    ASSERT_NO_FATAL_FAILURE(OpenTable());
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    // A QPointer turns null when the sheet is destroyed, so the check before close() at the end
    // can tell whether it still exists.
    QPointer<QWidget> sheet = OpenSheet(QStringLiteral("0049*"));
    ASSERT_TRUE(sheet);
    auto* description = sheet->findChild<QLineEdit*>(QStringLiteral("IDC_ROUTING_DESCRIPTION"));
    auto* groups = sheet->findChild<QComboBox*>(QStringLiteral("IDC_ROUTING_TRUNK_GROUP"));
    auto* apply = sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"));
    ASSERT_TRUE(description && groups && apply);
    EXPECT_EQ(groups->currentText(), QStringLiteral("ISDN"));
    // Two rounds on one open sheet: the second Apply must save just as the first did.
    for (const QString& text : {QStringLiteral("first"), QStringLiteral("second")}) {
        description->setText(text);
        // setText() doesn't emit textEdited(), which Qt keeps for typing, so the signal is sent by
        // hand as if a user had typed.
        emit description->textEdited(text);
        apply->click();
        RunEvents(100);
        EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Description\" FROM \"routed_numbers\" WHERE \"NumberFilter\" = '0049'"))
                      .toString(),
                  text);
    }
    Choose(groups, QStringLiteral("SIP\tprovider"));
    apply->click();
    RunEvents(100);
    // The record is looked up by its filter and not by the id in week, so the check holds whether
    // or not the move gives it a new id.
    EXPECT_EQ(Count(QStringLiteral("\"NumberFilter\" = '0049' AND \"PortBundleID\" = %1").arg(sip)), 1);
    // One record in all, so the move left no copy behind in the old group.
    EXPECT_EQ(Count(QStringLiteral("\"NumberFilter\" = '0049'")), 1);
    // All seven day slices must hang on the moved record; the join counts only those that refer to
    // it.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"time_slices\" t JOIN \"routed_numbers\" r "
                                            "ON r.\"RoutedNumbersEntryID\" = t.\"RoutedNumbersEntryID\" "
                                            "WHERE r.\"NumberFilter\" = '0049'")).toInt(), 7);
    // Moving back after the move: the next Apply works on the moved record.
    Choose(groups, QStringLiteral("ISDN"));
    apply->click();
    RunEvents(100);
    EXPECT_EQ(Count(QStringLiteral("\"NumberFilter\" = '0049' AND \"PortBundleID\" = %1").arg(isdn)), 1);
    // Any box would mean that one of the four Applies was refused or failed.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(host->ResultText(RowOf(QStringLiteral("0049*")), 13), QStringLiteral("second"));
    if (sheet)
        sheet->close();
    RunEvents(50);
}

TEST_P(RoutingTableHostTest, AMoveWhoseAddFailsLeavesTheRecordAndShowsWhy)
{
    ASSERT_NO_FATAL_FAILURE(OpenTable());
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    QPointer<QWidget> sheet = OpenSheet(QStringLiteral("0049*"));
    ASSERT_TRUE(sheet);
    auto* groups = sheet->findChild<QComboBox*>(QStringLiteral("IDC_ROUTING_TRUNK_GROUP"));
    auto* apply = sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"));
    ASSERT_TRUE(groups && apply);
    Choose(groups, QStringLiteral("SIP\tprovider"));
    // The group is deleted after it was chosen, so the sheet holds a choice that was valid when
    // made and fails only at Apply.
    fixture->Scalar(QStringLiteral("DELETE FROM \"port_bundles\" WHERE \"PortBundleID\" = ?"), {sip});
    apply->click();
    RunEvents(100);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("no longer in the store"))) << boxes[0].toStdString();
    // The same id in the old group: the failed move neither removed the record nor changed it.
    EXPECT_EQ(Count(QStringLiteral("\"RoutedNumbersEntryID\" = %1 AND \"PortBundleID\" = %2").arg(week).arg(isdn)), 1);
    EXPECT_TRUE(sheet && sheet->isVisible()) << "the sheet stays open with the input";
    if (sheet)
        sheet->close();
    RunEvents(50);
}

TEST_P(RoutingTableHostTest, NewRecordFromTheSheetAndItsDuplicateRefused)
{
    ASSERT_NO_FATAL_FAILURE(OpenTable());
    QStringList boxes;
    int sheets = 0;
    QString filter = QStringLiteral("0151");
    // Handles both kinds of window that the command brings up. It captures by reference, so the
    // counter can be reset between the two rounds while the driver stays in place.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        auto* dialog = qobject_cast<QDialog*>(window);
        // A QMessageBox is a QDialog too, so it has to be recognised first or it would be counted
        // as a sheet.
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            boxes << box->text();
            dialog->accept();
            return;
        }
        // The routing-record sheet: a filter on the type page, the description on the general one,
        // OK; the second time round (after a refusal) Cancel.
        if (++sheets > 2) {
            // The third sheet is cancelled; without this the refusal and the returning sheet would
            // repeat without end.
            dialog->reject();
            return;
        }
        auto* description = dialog->findChild<QLineEdit*>(QStringLiteral("IDC_ROUTING_DESCRIPTION"));
        // The first round saves "Mobile"; when the sheet comes back after a refusal, only the
        // description is different, which doesn't make the record a new one.
        if (description)
            description->setText(sheets == 1 ? QStringLiteral("Mobile") : QStringLiteral("Other text"));
        auto* tabs = dialog->findChild<QTabBar*>();
        // The filter field is on the second page. The page is switched and the events are run
        // before the field is looked up.
        if (tabs)
            tabs->setCurrentIndex(1);
        QApplication::processEvents();
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("IDC_ROUTING_ROUTE_FILTER")))
            edit->setText(filter);
        if (auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("sheetOk")))
            ok->click();
    });
    QMenu* menu = host->BuildScopeContextMenu(table);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu, QStringLiteral("New Routing Record...")));
    RunEvents(100);
    // The driver never chooses a group, so the record goes to the one the sheet offers by itself,
    // here ISDN.
    EXPECT_EQ(Count(QStringLiteral("\"NumberFilter\" = '0151' AND \"Description\" = 'Mobile' AND \"PortBundleID\" = %1").arg(isdn)), 1);
    EXPECT_GE(RowOf(QStringLiteral("0151*")), 0) << "the new record is listed";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();

    // The same again, only the description differs: refused with 963, the sheet comes back.
    sheets = 0;
    menu = host->BuildScopeContextMenu(table);
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu, QStringLiteral("New Routing Record...")));
    RunEvents(100);
    // Refused twice (the sheet comes back with the input), then cancelled.
    EXPECT_EQ(boxes, QStringList(2, QStringLiteral("An equal routing record already exists.")));
    // Sheet one and sheet two are each refused on OK, and sheet three is cancelled.
    EXPECT_EQ(sheets, 3);
    EXPECT_EQ(Count(QStringLiteral("\"NumberFilter\" = '0151'")), 1);
    // The driver refers to this test's local variables, so it is taken out before they go.
    qmfc::SetModalDriver(nullptr);
}

TEST_P(RoutingTableHostTest, WithoutTheChangeRightTheTableIsReadOnly)
{
    // Only the view right of trunks (11) and what the console needs to list servers.
    fixture->Scalar(QStringLiteral("DELETE FROM \"admin_profile_roles\" WHERE \"Role\" = 12"));
    ASSERT_NO_FATAL_FAILURE(OpenTable());
    QMenu* menu = host->BuildScopeContextMenu(table);
    ASSERT_TRUE(menu);
    // Without this flag the test would pass even if the command were missing from the menu.
    bool found = false;
    // findChildren() also reaches actions in submenus, but only those owned by an object below the
    // menu; the second loop covers actions shown in the menu and owned elsewhere. The "&" marking
    // the shortcut letter is removed before comparing.
    for (QAction* a : menu->findChildren<QAction*>())
        if (a->text().remove(u'&') == QStringLiteral("New Routing Record...")) {
            found = true;
            EXPECT_FALSE(a->isEnabled());
        }
    for (QAction* a : menu->actions())
        if (a->text().remove(u'&') == QStringLiteral("New Routing Record...")) {
            found = true;
            EXPECT_FALSE(a->isEnabled());
        }
    EXPECT_TRUE(found);
    host->SelectResultRows({RowOf(QStringLiteral("0049*"))});
    QApplication::processEvents();
    EXPECT_FALSE(host->VerbEnabled(MMC_VERB_DELETE));
    // Properties stay on so that the record can be read; the sheet then keeps OK disabled.
    EXPECT_TRUE(host->VerbEnabled(MMC_VERB_PROPERTIES));
    QPointer<QWidget> sheet = OpenSheet(QStringLiteral("0049*"));
    ASSERT_TRUE(sheet);
    auto* ok = sheet->findChild<QAbstractButton*>(QStringLiteral("sheetOk"));
    ASSERT_TRUE(ok);
    EXPECT_FALSE(ok->isEnabled());
    sheet->close();
    RunEvents(50);
}
TEST_P(RoutingTableHostTest, ARefreshUnderAnOpenSheetKeepsItsRow)
{
    ASSERT_NO_FATAL_FAILURE(OpenTable());
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    QPointer<QWidget> sheet = OpenSheet(QStringLiteral("0049*"));
    ASSERT_TRUE(sheet);
    // With no row selected, the sheet can't find its record through the selection after the
    // refresh.
    host->SelectResultRows({});
    QApplication::processEvents();
    ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
    RunEvents(100);
    // The refresh reloads the rows but must not destroy the open sheet.
    ASSERT_TRUE(sheet);
    auto* description = sheet->findChild<QLineEdit*>(QStringLiteral("IDC_ROUTING_DESCRIPTION"));
    auto* apply = sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"));
    ASSERT_TRUE(description && apply);
    description->setText(QStringLiteral("after the refresh"));
    emit description->textEdited(description->text());
    apply->click();
    RunEvents(100);
    // Looked up by id, so the change must have reached the very record the sheet was opened for.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Description\" FROM \"routed_numbers\" WHERE \"RoutedNumbersEntryID\" = ?"),
                              {week}).toString(),
              QStringLiteral("after the refresh"));
    // The row is searched again, because it must show the new text in the reloaded list.
    EXPECT_EQ(host->ResultText(RowOf(QStringLiteral("0049*")), 13), QStringLiteral("after the refresh"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    sheet->close();
    RunEvents(50);
}
// A refresh selects again the row that was selected, and only it, though another row shows the
// same priority (and the blocking rows none).
TEST_P(RoutingTableHostTest, ARefreshSelectsTheSelectedRowAgainAndNoOther)
{
    // Shares priority 500 with "0049", so a search by the first column could pick the wrong row.
    AddRoute(sip, QStringLiteral("0044"), 500, {0}, 0, 1440);
    // A second blocking record; both show an empty priority. Both additions come before OpenTable
    // so that they are listed.
    AddRoute(isdn, QStringLiteral("0901"), 100, {0}, 0, 1440, false);
    ASSERT_NO_FATAL_FAILURE(OpenTable());
    // One filter for each case: an equal priority and an empty one.
    for (const QString& filter : {QStringLiteral("0049*"), QStringLiteral("0901*")}) {
        SCOPED_TRACE(filter.toStdString());
        host->SelectResultRows({RowOf(filter)});
        QApplication::processEvents();
        ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
        RunEvents(50);
        // RowOf runs again after the refresh, as the row may have moved. Comparing the whole list
        // also fails when a second row is selected.
        EXPECT_EQ(host->SelectedResultRows(), QList<int>{RowOf(filter)});
    }
}

// A record's sheet is titled by the record as the console names it, its trunk group and filter,
// not by the priority the list leads with.
TEST_P(RoutingTableHostTest, ARecordsSheetIsTitledByItsTrunkGroupAndFilter)
{
    ASSERT_NO_FATAL_FAILURE(OpenTable());
    QPointer<QWidget> sheet = OpenSheet(QStringLiteral("0049*"));
    ASSERT_TRUE(sheet);
    // The priority, 500, is the row's first column and must not appear in the title.
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("ISDN: 0049* Properties"));
    sheet->close();
    RunEvents(50);
}
} // namespace
