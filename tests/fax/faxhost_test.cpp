// The fax node through the console host with the real module and a real store: its summary, its
// sheet's seven pages with their checks, a save at every Apply and OK, failed reads and saves, and
// the right to change the fax server.
#include "servernodehostfixture.h"
#include "../fixtures/pgrequired.h"

#include "fax/faxids.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mmc/summaryview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTimeEdit>
#include <QFile>
#include <QTemporaryDir>
#include <QDateTime>
#include <QMenu>
#include <QTimeZone>
#include <algorithm>
#include <memory>

namespace {

// Sheet and SheetCount tell the fax server's sheet from other top-level windows by this title
// alone, so a changed title in the console makes OpenSheet return null and SheetCount stay at 0.
const QString kSheetTitle = QStringLiteral("Fax Server Properties");

// A control only each page of the sheet has, in tab order.
const int kPageMarks[] = {IDC_FAX_HOST,       IDC_FAX_COVER_FONT, IDC_FAX_JOURNAL_PRINTER, IDC_FAX_BPS,
                          IDC_FAX_HEADER_FONT, IDC_FAX_CONFIRM_EMAIL, IDC_FAX_LOG_NONE};

// Each test runs once for each store backend, which GetParam names. The helpers work from two
// sides: input goes through the widgets of the sheet as a user would give it, while Stored reads
// the result straight from the store, so a test does not depend on what the sheet shows of its own
// save.
class FaxHostTest : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        // A fatal failure inside StartHost returns only from StartHost. The macro makes SetUp
        // return as well, so the inserts below do not run on a fixture that was not set up.
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
        fixture->SetGlobalItem(QStringLiteral("Setup"), QStringLiteral("Update"), QStringLiteral("FaxConfig"), QStringLiteral("1"));
        // The summary test reads this row back: Host ends up in the title "Fax server on faxhost",
        // Version in the Product row, and the drive columns in the drive row. Changing a value
        // here means changing the expected texts there.
        fixture->Scalar(QStringLiteral("INSERT INTO \"fax_service_state\" (\"StateID\", \"Host\", \"Version\", \"StatusText\", "
                                       "\"FilesNumber\", \"FilesSizeA\", \"FilesSizeB\", \"FilesSizeC\", \"DriveAvailable\", \"DriveType\") "
                                       "VALUES (1, 'faxhost', '7.1', 'Running', 3, 0, 1000, 0, 1, 3)"));
        // One name is the beginning of the other, and each printer has a gateway of its own. The
        // summary lists the gateways, "gw, gw2", and not the names.
        fixture->Scalar(QStringLiteral("INSERT INTO \"fax_printers\" (\"Name\", \"Gateway\") VALUES ('Fax', 'gw'), ('Fax 2', 'gw2')"));
    }

    // Opens server "pbx" and shows its fax node.
    HSCOPEITEM OpenFax()
    {
        // OpenServer hands the scope item back through the pointer. The fax node is then found by
        // its text among the children. The result is 0 when there is none, which is why the tests
        // assert on it before they use the summary.
        HSCOPEITEM server = 0;
        OpenServer(&server);
        for (HSCOPEITEM c : host->ChildItems(server))
            if (host->ScopeText(c) == QStringLiteral("Fax Server")) {
                host->SelectScopeItem(c);
                // Work queued by the selection runs here, so that callers find the summary of the
                // fax node when they ask for it.
                QApplication::processEvents();
                return c;
            }
        return 0;
    }
    // Qt also lists top-level widgets that are hidden, such as a closed sheet not yet destroyed,
    // so visibility is checked along with the title. With no sheet open the result is null.
    static QWidget* Sheet()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == kSheetTitle)
                return w;
        return nullptr;
    }
    // Counts the visible sheets where Sheet stops at the first. Tests use it to show that a second
    // click opened no second sheet, and that OK or Cancel closed the one there was.
    static int SheetCount()
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->isVisible() && w->windowTitle() == kSheetTitle ? 1 : 0;
        return n;
    }
    // Goes through the link in the summary, so the fax node must be the one selected. Null stands
    // for three cases: no summary, no such link, or a click that brought up no sheet. A test that
    // must tell them apart clicks the link itself.
    QWidget* OpenSheet()
    {
        if (!host->SummaryView() || !host->SummaryView()->ClickLink(QStringLiteral("Fax server properties")))
            return nullptr;
        QApplication::processEvents();
        return Sheet();
    }
    // Shows the page (its window is made on first showing) and answers its form.
    static QWidget* ShowPage(QWidget* sheet, int index)
    {
        auto* tabs = sheet->findChild<QTabBar*>();
        // Only the upper end is checked here. The index also picks the entry of kPageMarks below,
        // so it must not be negative and the sheet must be the fax server's own.
        if (!tabs || index >= tabs->count())
            return nullptr;
        tabs->setCurrentIndex(index);
        qmfc::ProcessPending();
        // The mark is looked up in the whole sheet after the page was made, and the loop then
        // climbs its parents up to the form that holds the page. Returning the form rather than
        // the sheet keeps later lookups to the controls of that page. If the mark is not found,
        // the result is null.
        QWidget* page = Control<QWidget>(sheet, kPageMarks[index]);
        while (page && page->objectName() != QLatin1String("_qmfc_form"))
            page = page->parentWidget();
        return page;
    }
    // Finds a control by its resource ID. A widget counts only when ControlOf gives back that same
    // widget. The first match decides: if it is not a W, the cast gives null and the search ends,
    // which Type relies on when it asks for the same ID as two classes. A null page gives null, so
    // a page that failed to show ends in a failed assertion in Type.
    template <typename W> static W* Control(QWidget* page, int id)
    {
        for (QWidget* w : page ? page->findChildren<QWidget*>() : QList<QWidget*>())
            if (qmfc::ControlId(w) == id && qmfc::ControlOf(w) == w)
                return qobject_cast<W*>(w);
        return nullptr;
    }
    // Returns void because ASSERT_TRUE can only be used in such a function. A missing control
    // therefore ends Type but not the test that called it.
    static void Type(QWidget* page, int id, const QString& text)
    {
        auto* edit = Control<QLineEdit>(page, id);
        // A number with up-down arrows is typed into the spin box's own edit.
        if (auto* spin = Control<QSpinBox>(page, id))
            edit = spin->findChild<QLineEdit*>();
        ASSERT_TRUE(edit) << id;
        edit->setText(text);
        qmfc::ProcessPending();
    }
    // The sheet is asked through FindControl first and the controls inside it through Control
    // after that, so one helper serves OK, Apply and Cancel as well as buttons on a page. Qt's
    // click() does nothing on a disabled button, so a click alone does not prove that anything was
    // done.
    static void Click(QWidget* sheet, int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(qmfc::FindControl(sheet, id));
        if (!button)
            button = Control<QAbstractButton>(sheet, id);
        ASSERT_TRUE(button) << id;
        button->click();
        QApplication::processEvents();
    }
    // There is no WHERE, so this reads the configuration as one row. The column name is put into
    // the text because an identifier cannot be bound as a parameter. A NULL comes back as a null
    // QVariant, whose toInt() is 0 and toString() is empty. Tests that mean "no value stored"
    // therefore ask isNull().
    QVariant Stored(const char* column)
    {
        return fixture->Scalar(QStringLiteral("SELECT \"%1\" FROM \"fax_server_config\"").arg(QLatin1String(column)));
    }
    // Looks for the line that begins with the label, a colon and a blank, and returns what
    // follows. For "Product: 7.1" the label has 7 characters, so the text from position 9 on,
    // "7.1", is returned. "(none)" keeps a missing row apart from one with an empty value.
    QString SummaryLine(const QString& label)
    {
        for (const QString& line : host->SummaryView()->Lines())
            if (line.startsWith(label + QStringLiteral(": ")))
                return line.mid(label.size() + 2);
        return QStringLiteral("(none)");
    }
};

// The suffix of each test name comes from BackendName instead of a running number, so a failure
// shows which store it happened on.
INSTANTIATE_TEST_SUITE_P(Stores, FaxHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(FaxHostTest, SummaryRowsAndDriveStates)
{
    const HSCOPEITEM fax = OpenFax();
    ASSERT_TRUE(fax);
    ASSERT_TRUE(host->SummaryView());
    EXPECT_EQ(host->SummaryView()->Title(), QStringLiteral("Fax server on faxhost"));
    EXPECT_EQ(SummaryLine(QStringLiteral("Product")), QStringLiteral("7.1"));
    EXPECT_EQ(SummaryLine(QStringLiteral("Fax printers")), QStringLiteral("gw, gw2"));
    EXPECT_EQ(SummaryLine(QStringLiteral("Free space on the drive")), QStringLiteral("Not available"));
    EXPECT_EQ(SummaryLine(QStringLiteral("Size of the archived fax files")), QStringLiteral("0 KB"));
    EXPECT_EQ(host->SummaryView()->Links(), QStringList{QStringLiteral("Fax server properties")});
    struct Case { int available; int type; const char* text; };
    // The third case has the same drive type as the second but is marked as not available, which
    // shows that availability is looked at before the type.
    for (const Case& c : {Case{1, 3, "Local drive"}, Case{1, 4, "Network drive"}, Case{0, 4, "Not available"}}) {
        fixture->Scalar(QStringLiteral("UPDATE \"fax_service_state\" SET \"DriveAvailable\" = ?, \"DriveType\" = ?"), {c.available, c.type});
        // The store was changed behind the console, so the row is compared only after the node was
        // told to read again.
        ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
        QApplication::processEvents();
        EXPECT_EQ(SummaryLine(QStringLiteral("Fax files drive")), QString::fromLatin1(c.text)) << c.type;
    }
    EXPECT_EQ(QStringList(ChildNames(fax)),
              (QStringList{"Fax Channels", "Active Fax Documents", "Archived Fax Documents", "Fax Forwardings"}));
}

TEST_P(FaxHostTest, EveryPageSavesAtEveryApplyAndOk)
{
    ASSERT_TRUE(OpenFax());
    QWidget* sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    // A second click brings the open sheet forward and opens no other.
    ASSERT_TRUE(host->SummaryView()->ClickLink(QStringLiteral("Fax server properties")));
    QApplication::processEvents();
    EXPECT_EQ(SheetCount(), 1);
    QStringList boxes;
    // From here on the text of each message box is added to the list and the box is answered with
    // OK. It has to be in place before the first Apply, because a modal box without an answer
    // would hold up the test. An empty list afterwards means that no page complained.
    AnswerBoxes(&boxes, QMessageBox::Ok);

    // One field is changed on each of the seven pages before a single Apply, so the checks below
    // show that a save takes in the pages shown earlier and not only the one in front.
    Type(ShowPage(sheet, 0), IDC_FAX_QUEUE_INTERVAL, QStringLiteral("42"));
    Type(ShowPage(sheet, 1), IDC_FAX_MARGIN_LEFT, QStringLiteral("2,5"));
    QWidget* journal = ShowPage(sheet, 2);
    // The count option is chosen before its number is typed. The store then holds 2 as the
    // schedule type and the number as the text "10000".
    Control<QRadioButton>(journal, IDC_FAX_SCHEDULE_COUNT)->click();
    Type(journal, IDC_FAX_SCHEDULE_NUMBER, QStringLiteral("10000"));
    Control<QComboBox>(ShowPage(sheet, 3), IDC_FAX_BPS)->setCurrentIndex(4);
    Type(ShowPage(sheet, 4), IDC_FAX_HEADER_TEMPLATE, QStringLiteral("<From.Station-Id>"));
    Control<QCheckBox>(ShowPage(sheet, 5), IDC_FAX_ALLOW_ATTACH)->setChecked(false);
    QWidget* log = ShowPage(sheet, 6);
    Control<QRadioButton>(log, IDC_FAX_LOG_NONE)->click();
    Click(sheet, ID_APPLY_NOW);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(Stored("QueueScanInterval").toInt(), 42);
    // Margins are stored in hundredths. "2,5" is read with the comma as decimal separator, giving
    // 2.5 and so 250.
    EXPECT_EQ(Stored("CoverMarginLeft").toInt(), 250);
    EXPECT_EQ(Stored("JournalScheduleType").toInt(), 2);
    EXPECT_EQ(Stored("JournalScheduleData").toString(), QStringLiteral("10000"));
    EXPECT_EQ(Stored("Bps").toInt(), 9600);
    EXPECT_EQ(Stored("FaxHeader").toString(), QStringLiteral("<From.Station-Id>"));
    EXPECT_EQ(Stored("TxConfAllowAttachEntireFax").toInt(), 0);
    EXPECT_EQ(Stored("ActivityLogType").toInt(), 0);
    // No printer was chosen for the journal: none is stored.
    EXPECT_TRUE(Stored("JournalPrinterName").toString().isEmpty());

    // A second change and OK save again, and the sheet closes.
    Type(ShowPage(sheet, 0), IDC_FAX_QUEUE_INTERVAL, QStringLiteral("7"));
    Click(sheet, IDOK);
    EXPECT_EQ(Stored("QueueScanInterval").toInt(), 7);
    EXPECT_EQ(SheetCount(), 0);
}

// Opening the sheet and showing its pages changes nothing: Apply is not offered, and OK writes
// nothing, so a field the store holds no value for stays without one. A change of the log's file
// name writes that one field.
TEST_P(FaxHostTest, OpeningTheSheetOffersNoApplyAndASaveWritesOnlyWhatChanged)
{
    // The log settings are filled in beforehand, so that the log page is complete and a new file
    // name is the only change needed for the second half.
    fixture->Scalar(QStringLiteral("UPDATE \"fax_server_config\" SET \"ActivityLogType\" = 1, \"ActivityLogPath\" = '/var/log/', "
                                   "\"ActivityLogFileName\" = 'fax.log'"));
    // Counts the entries of the change log anew at each call. Comparing two counts shows a write
    // even where the written value equals the one held before.
    const auto logged = [&] {
        return fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"change_log\"")).toInt();
    };
    // Taken before the server is opened, so that a write caused by opening the sheet or by showing
    // a page would be counted too.
    const int before = logged();
    ASSERT_TRUE(OpenFax());
    QWidget* sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    auto* apply = qobject_cast<QAbstractButton*>(qmfc::FindControl(sheet, ID_APPLY_NOW));
    ASSERT_TRUE(apply);
    // A page is made and filled when it is first shown, and that filling must not count as a
    // change by the user. Apply is therefore looked at after each page and not once at the end.
    for (int page = 0; page < static_cast<int>(std::size(kPageMarks)); ++page) {
        ASSERT_TRUE(ShowPage(sheet, page)) << page;
        EXPECT_FALSE(apply->isEnabled()) << "page " << page;
    }
    Click(sheet, IDOK);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // If something was written after all, the message shows the latest entry of the change log,
    // which names the field that was saved by mistake.
    EXPECT_EQ(logged(), before)
        << fixture->Scalar(QStringLiteral("SELECT \"OriginalValue\" || ' -> ' || \"ModifiedValue\" FROM \"change_log\" ORDER BY \"ID\" DESC LIMIT 1"))
               .toString()
               .toStdString();
    RunEvents(100);
    // These fields have no value in the store, though their pages have been shown. The test asks
    // for NULL and not for 0 or an empty text, because writing back what a page displays would
    // turn "not set" into a fixed value.
    for (const char* column : {"QueueScanInterval", "CoverFontFace", "CoverMarginLeft", "JournalIncomingEnabled", "JournalScheduleData",
                               "FaxHeader", "FaxHeaderFontSize", "TxConfAllToEmailAttachmentFormat"})
        EXPECT_TRUE(Stored(column).isNull()) << column;

    sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    Type(ShowPage(sheet, 6), IDC_FAX_LOG_FILE_NAME, QStringLiteral("fax2.log"));
    Click(sheet, IDOK);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(Stored("ActivityLogFileName").toString(), QStringLiteral("fax2.log"));
    // Exactly one new entry is expected, and its text names only the file name. The assertion is
    // fatal because the next check reads the newest entry, which would be an old one if nothing
    // had been logged.
    ASSERT_EQ(logged(), before + 1);
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"ModifiedValue\" FROM \"change_log\" ORDER BY \"ID\" DESC LIMIT 1")).toString(),
              QStringLiteral("ActivityLogFileName: fax2.log"));
    EXPECT_TRUE(Stored("CoverFontFace").isNull());
}

TEST_P(FaxHostTest, PageChecksRefuseWithTheirMessages)
{
    // A held interval is kept as it is shown; one typed is checked.
    fixture->Scalar(QStringLiteral("UPDATE \"fax_server_config\" SET \"QueueScanInterval\" = 5"));
    ASSERT_TRUE(OpenFax());
    QWidget* sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    struct Case { int page; int control; const char* text; const char* message; };
    // The interval is tried just above the range, below it, with letters and empty. The margin is
    // tried too large and negative. The last column is a part of the message that tells one reason
    // for refusal from another.
    const Case refused[] = {
        {0, IDC_FAX_QUEUE_INTERVAL, "101", "between 1 and 100"}, {0, IDC_FAX_QUEUE_INTERVAL, "0", "between 1 and 100"},
        {0, IDC_FAX_QUEUE_INTERVAL, "ab", "Only the digits 0 to 9"}, {0, IDC_FAX_QUEUE_INTERVAL, "", "scans its queue"},
        {1, IDC_FAX_MARGIN_TOP, "1000.5", "margin"},               {1, IDC_FAX_MARGIN_TOP, "-1", "margin"},
    };
    for (const Case& c : refused) {
        // Each round counts its own boxes, so the texts of the round before have to go first.
        boxes.clear();
        QWidget* page = ShowPage(sheet, c.page);
        Type(page, c.control, QString::fromLatin1(c.text));
        Click(sheet, ID_APPLY_NOW);
        ASSERT_EQ(boxes.size(), 1) << c.text;
        EXPECT_TRUE(boxes[0].contains(QString::fromLatin1(c.message))) << boxes[0].toStdString();
        // This is checked in the margin rounds as well. By then the interval field holds a valid
        // "1" that has not been saved, and the store must still hold 5: one refused page keeps the
        // changes of the other pages from being written.
        EXPECT_EQ(Stored("QueueScanInterval").toInt(), 5) << c.text;
        // Puts an acceptable value back without saving it. Otherwise the field refused in this
        // round would still be wrong in the next one, and the single box expected there could come
        // from the wrong field.
        Type(page, c.control, c.page == 0 ? QStringLiteral("1") : QStringLiteral("1.00"));
    }
    // The limits themselves pass; a margin keeps two decimals, truncated.
    struct Accepted { int page; int control; const char* text; const char* column; int stored; };
    // Both ends of the interval's range are accepted. 12.345 becomes 1234, where rounding would
    // give 1235. " 2,5 " shows that blanks around the number are ignored and that a comma is
    // taken, giving 250.
    const Accepted accepted[] = {{0, IDC_FAX_QUEUE_INTERVAL, "100", "QueueScanInterval", 100},
                                 {0, IDC_FAX_QUEUE_INTERVAL, "1", "QueueScanInterval", 1},
                                 {1, IDC_FAX_MARGIN_TOP, "12.345", "CoverMarginTop", 1234},
                                 {1, IDC_FAX_MARGIN_TOP, " 2,5 ", "CoverMarginTop", 250}};
    for (const Accepted& a : accepted) {
        boxes.clear();
        Type(ShowPage(sheet, a.page), a.control, QString::fromLatin1(a.text));
        Click(sheet, ID_APPLY_NOW);
        EXPECT_TRUE(boxes.isEmpty()) << a.text << ": " << boxes.join(u'|').toStdString();
        EXPECT_EQ(Stored(a.column).toInt(), a.stored) << a.text;
    }
    // The log size: 40000 KB is refused (it would not fit), 2000 KB is stored in bytes.
    QWidget* log = ShowPage(sheet, 6);
    // The file option, the folder and the name are made valid first, so that the size is the only
    // thing left on this page that Apply can refuse.
    Control<QRadioButton>(log, IDC_FAX_LOG_FILE)->click();
    Type(log, IDC_FAX_LOG_FOLDER, QStringLiteral("/var/log/"));
    Type(log, IDC_FAX_LOG_FILE_NAME, QStringLiteral("fax.log"));
    Control<QCheckBox>(log, IDC_FAX_LOG_LIMIT)->click();
    // The size's arrows go from 100 to 32000 KB, 1000 at a click.
    auto* size = Control<QSpinBox>(log, IDC_FAX_LOG_SIZE);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->property("spinId").toInt(), IDC_FAX_LOG_SIZE_SPIN);
    EXPECT_EQ(size->minimum(), 100);
    EXPECT_EQ(size->maximum(), 32000);
    EXPECT_EQ(size->singleStep(), 1000);
    boxes.clear();
    Type(log, IDC_FAX_LOG_SIZE, QStringLiteral("40000"));
    Click(sheet, ID_APPLY_NOW);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("32000")));
    boxes.clear();
    Type(log, IDC_FAX_LOG_SIZE, QStringLiteral("2000"));
    Click(sheet, ID_APPLY_NOW);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // The page shows KB and the store holds bytes: 2000 * 1024 = 2048000.
    EXPECT_EQ(Stored("ActivityLogSize").toInt(), 2048000);
    // Now the file option was chosen before: a file name with a slash is refused.
    boxes.clear();
    Type(log, IDC_FAX_LOG_FILE_NAME, QStringLiteral("a/b.log"));
    Click(sheet, ID_APPLY_NOW);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("file name"))) << boxes[0].toStdString();
}

TEST_P(FaxHostTest, FailedSaveKeepsTheSheetAndAFailedReadOpensNone)
{
    ASSERT_TRUE(OpenFax());
    QWidget* sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    // The table goes only after the sheet was opened. The sheet has read its values by then, so
    // the save is what fails here, while the second half of the test meets the failed read.
    fixture->DropTable(QStringLiteral("fax_server_config"));
    Type(ShowPage(sheet, 0), IDC_FAX_QUEUE_INTERVAL, QStringLiteral("5"));
    Click(sheet, IDOK);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("not saved"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("schema does not fit"))) << boxes[0].toStdString();
    // The box gives the reason in general words and must not show the name of the table to the
    // user.
    EXPECT_FALSE(boxes[0].contains(QStringLiteral("fax_server_config"))) << boxes[0].toStdString();
    EXPECT_EQ(SheetCount(), 1) << "the sheet stays with the input";
    Click(sheet, IDCANCEL);
    RunEvents(100);
    EXPECT_EQ(SheetCount(), 0);
    boxes.clear();
    // The link is clicked directly instead of through OpenSheet, whose null would not tell a
    // missing link from a sheet that did not open. Here the click has to work while the failed
    // read leaves only a message.
    ASSERT_TRUE(host->SummaryView()->ClickLink(QStringLiteral("Fax server properties")));
    QApplication::processEvents();
    EXPECT_EQ(SheetCount(), 0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("cannot be read"))) << boxes[0].toStdString();
}

// A stored log limit outside the range of the size's arrows (or not whole KB) is shown as it is and
// stays when another field is saved; a size the administrator types is taken.
TEST_P(FaxHostTest, AStoredLogLimitOutsideTheRangeIsShownAndKept)
{
    ASSERT_TRUE(OpenFax());
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    struct Case {
        int bytes;
        const char* shown;
    };
    // The limits are above the range, below it and between two whole KB. 32768 * 1024 is 32768 KB
    // against a maximum of 32000, and 50 KB is under the minimum of 100. 1000000 / 1024 is 976.56
    // and is shown as 976.
    for (const Case& c : {Case{32768 * 1024, "32768"}, Case{50 * 1024, "50"}, Case{1000000, "976"}}) {
        SCOPED_TRACE(c.shown);
        // Also sets the file name back to fax.log in each round. Without that, typing fax2.log
        // would be no change from the second round on.
        fixture->Scalar(QStringLiteral("UPDATE \"fax_server_config\" SET \"QueueScanInterval\" = 5, \"ActivityLogType\" = 1, "
                                       "\"ActivityLogPath\" = '/var/log/', \"ActivityLogFileName\" = 'fax.log', \"ActivityLogSize\" = ?"),
                        {c.bytes});
        ASSERT_EQ(Stored("ActivityLogSize").toInt(), c.bytes);
        ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
        QApplication::processEvents();
        QWidget* sheet = OpenSheet();
        ASSERT_TRUE(sheet);
        QWidget* log = ShowPage(sheet, 6);
        auto* size = Control<QSpinBox>(log, IDC_FAX_LOG_SIZE);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->text(), QString::fromLatin1(c.shown));
        Type(log, IDC_FAX_LOG_FILE_NAME, QStringLiteral("fax2.log"));
        // The list is emptied after the sheet was opened and filled in, so what is checked below
        // comes from Apply alone.
        boxes.clear();
        Click(sheet, ID_APPLY_NOW);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        EXPECT_EQ(Stored("ActivityLogFileName").toString(), QStringLiteral("fax2.log"));
        // Comparing bytes shows that the size was not written back from the field. In the third
        // case the shown 976 KB would have become 999424 instead of 1000000.
        EXPECT_EQ(Stored("ActivityLogSize").toInt(), c.bytes);
        // A typed size is taken.
        Type(log, IDC_FAX_LOG_SIZE, QStringLiteral("2000"));
        Click(sheet, IDOK);
        EXPECT_EQ(Stored("ActivityLogSize").toInt(), 2000 * 1024);
        // The sheet has to be gone before the next round, because OpenSheet would otherwise find
        // the one still open with the values of this round.
        EXPECT_EQ(SheetCount(), 0);
    }
}

TEST_P(FaxHostTest, WithoutTheRightNothingIsWritten)
{
    // The role is removed before the server is opened. The sheet still opens for reading, with its
    // field and OK disabled.
    fixture->Scalar(QStringLiteral("DELETE FROM \"admin_profile_roles\" WHERE \"Role\" = 55"));
    ASSERT_TRUE(OpenFax());
    QWidget* sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    auto* interval = Control<QLineEdit>(ShowPage(sheet, 0), IDC_FAX_QUEUE_INTERVAL);
    ASSERT_TRUE(interval);
    EXPECT_FALSE(interval->isEnabled());
    EXPECT_FALSE(qmfc::FindControl(sheet, IDOK)->isEnabled());
    // setText also works on a disabled edit, so the field gets a new value that a user could not
    // enter. The click on Apply below must still leave the store as it was.
    interval->setText(QStringLiteral("9"));
    Click(sheet, ID_APPLY_NOW);
    EXPECT_TRUE(Stored("QueueScanInterval").isNull());
    Click(sheet, IDCANCEL);
}

} // namespace

namespace {

// Adds what the child nodes of the fax node need: rows in their tables, lookups in the result list
// and the sheets of single rows. SetUp with its store is inherited, but tests declared for the
// base class do not run again for this one, and it needs an instantiation of its own.
class FaxNodesHostTest : public FaxHostTest {
protected:
    // Shows the child node of the fax node with that name.
    HSCOPEITEM OpenChild(const QString& name)
    {
        // The fax node is kept after the first call, so a test can go from one child node to
        // another without opening the server again. After a failed attempt the member is still 0
        // and the next call tries once more.
        if (!m_fax)
            m_fax = OpenFax();
        const HSCOPEITEM fax = m_fax;
        if (!fax)
            return 0;
        host->ExpandScope(fax);
        for (HSCOPEITEM c : host->ChildItems(fax))
            if (host->ScopeText(c) == name) {
                host->SelectScopeItem(c);
                QApplication::processEvents();
                return c;
            }
        return 0;
    }
    // Returns the ID the store gave to the new row. The channel starts without a reservation and
    // with the station ID 'old', which later tests compare with to show that a refused Apply left
    // it alone.
    int AddChannel(const QString& name, int status = 0)
    {
        return fixture->Scalar(QStringLiteral("INSERT INTO \"fax_channels\" (\"Name\", \"Status\", \"StationID\", \"ReservationMode\", "
                                              "\"DefaultNumbers\") VALUES (?, ?, 'old', 0, '') RETURNING \"ChannelID\""),
                               {name, status})
            .toInt();
    }
    // The one time goes into both the scheduled and the send or receive column, so the date in the
    // list is the same whichever of the two is shown for a status. It is given in milliseconds
    // since 1970 and may be negative.
    int AddJob(int status, qint64 when = 0)
    {
        return fixture->Scalar(QStringLiteral("INSERT INTO \"fax_jobs\" (\"Status\", \"DestinationType\", \"Destination\", \"ScheduledTime\", "
                                              "\"SendReceiveTime\") VALUES (?, 2, '0301', ?, ?) RETURNING \"JobID\""),
                               {status, when, when})
            .toInt();
    }
    QStringList Column(int column)
    {
        QStringList out;
        for (int i = 0; i < host->ResultRowCount(); ++i)
            out << host->ResultText(i, column);
        return out;
    }
    // Compares the whole text with regard to case and returns the first matching row, or -1. A row
    // number holds only until the list is sorted or read again, so tests look it up right before
    // they select.
    int RowOf(const QString& text, int column = 0)
    {
        for (int i = 0; i < host->ResultRowCount(); ++i)
            if (host->ResultText(i, column) == text)
                return i;
        return -1;
    }
    // Set by OpenChild on its first success. It stays 0 in a test that has opened no child node.
    HSCOPEITEM m_fax = 0;
    // Opens the properties of a row; the sheet that holds the control, or null.
    QWidget* OpenRowSheet(int row, int control)
    {
        host->SelectResultRows({row});
        if (!host->RunVerb(MMC_VERB_PROPERTIES))
            return nullptr;
        QApplication::processEvents();
        // The sheet is recognised by a control it holds and not by a title. Pages are made when
        // they are first shown, so the control has to be on the page that is in front when the
        // sheet opens. An already open sheet with that control is found as well.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && Control<QWidget>(w, control))
                return w;
        return nullptr;
    }
    // Leaves a picture for a person to look at. Nothing is compared with it, and the test goes on
    // if it could not be written.
    void Screenshot(const char* name)
    {
        host->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/") + QLatin1String(name) + QStringLiteral(".png"));
    }
    // The menu entries of the selected rows with whether each is enabled.
    QStringList RowMenu()
    {
        QStringList out;
        // The menu built by the host is owned here and deleted on return, so the entries are
        // copied out as text. Without a menu the list is empty.
        std::unique_ptr<QMenu> menu(host->BuildContextMenu());
        // Separators and submenus are left out. The mark for the access key is removed, so a
        // disabled "&Pause" is listed as "Pause (grayed)" and an enabled one as "Pause".
        for (QAction* a : menu ? menu->actions() : QList<QAction*>())
            if (!a->isSeparator() && !a->menu())
                out << a->text().remove(u'&') + (a->isEnabled() ? QString() : QStringLiteral(" (grayed)"));
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, FaxNodesHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(FaxNodesHostTest, ChannelsWizardNamesRenameApplyToAllResetAndDelete)
{
    // The two names leave a gap at 2, and the second is written in capitals. The names the wizard
    // gives out below depend on both.
    AddChannel(QStringLiteral("Fax channel 1"));
    AddChannel(QStringLiteral("FAX CHANNEL 3"), 8);
    const HSCOPEITEM channels = OpenChild(QStringLiteral("Fax Channels"));
    ASSERT_TRUE(channels);
    ASSERT_EQ(host->ResultRowCount(), 2);
    EXPECT_EQ(host->ResultText(RowOf(QStringLiteral("FAX CHANNEL 3")), 1), QStringLiteral("Blocked"));

    // The wizard: reserved numbers with letters typed, then three channels.
    qmfc::SetModalDriver([](QWidget* window, qmfc::ModalKind kind) {
        // Any other modal window is turned away, so that an unexpected message ends the wizard's
        // run with a failed check instead of waiting for an answer.
        if (kind != qmfc::ModalKind::Wizard) {
            qobject_cast<QDialog*>(window)->reject();
            return;
        }
        // The pending work after the click brings up the following page. Without it the lookups
        // that follow would still search the page just left.
        const auto next = [window] {
            qobject_cast<QAbstractButton*>(qmfc::FindControl(window, ID_WIZNEXT))->click();
            qmfc::ProcessPending();
        };
        next();  // welcome
        next();  // modes
        // The same button is watched across the pages: it is disabled as long as the current page
        // lacks something it requires.
        auto* nextButton = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, ID_WIZNEXT));
        Type(window, IDC_FAX_CHANNEL_STATION, QString());
        EXPECT_FALSE(nextButton->isEnabled()) << "an empty station ID";
        Type(window, IDC_FAX_CHANNEL_STATION, QStringLiteral("+49 30 1"));
        EXPECT_TRUE(nextButton->isEnabled());
        next();
        Control<QRadioButton>(window, IDC_FAX_CHANNEL_RESERVED_CHOICE)->click();
        qmfc::ProcessPending();
        EXPECT_FALSE(nextButton->isEnabled()) << "reserved without numbers";
        Type(window, IDC_FAX_CHANNEL_RESERVED, QStringLiteral("2x9;3"));
        // The letter is dropped while typing and the separator stays, so "2x9;3" becomes "29;3".
        EXPECT_EQ(Control<QLineEdit>(window, IDC_FAX_CHANNEL_RESERVED)->text(), QStringLiteral("29;3"));
        EXPECT_TRUE(nextButton->isEnabled());
        next();  // straight to the count page
        EXPECT_TRUE(Control<QComboBox>(window, IDC_FAX_WIZARD_COUNT)) << "the count page follows the reserved numbers";
        // The entries count from one, so index 2 asks for three channels.
        Control<QComboBox>(window, IDC_FAX_WIZARD_COUNT)->setCurrentIndex(2);
        qobject_cast<QAbstractButton*>(qmfc::FindControl(window, ID_WIZFINISH))->click();
    });
    // The wizard is modal and runs inside this call, so the driver above must be set before it.
    // The driver is removed afterwards, so that it does not answer the boxes of the following
    // steps.
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(host->BuildScopeContextMenu(channels), QStringLiteral("New Fax Channels...")));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    QStringList names = Column(0);
    // The order in the list is not what is tested here. This sort goes by character code, which
    // puts "FAX" before "Fax" in the expected list.
    names.sort();
    // New channels take the lowest free numbers. 1 is in use, and 3 is in use too because the case
    // of a name does not count, so the three new ones get 2, 4 and 5.
    EXPECT_EQ(names, (QStringList{"FAX CHANNEL 3", "Fax channel 1", "Fax channel 2", "Fax channel 4", "Fax channel 5"}));
    // What was entered once in the wizard has to be in all three new rows: the numbers, the
    // reservation and the station ID.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fax_channels\" WHERE \"ReservedNumbers\" = '29;3' "
                                             "AND \"ReservationMode\" = 1 AND \"StationID\" = '+49 30 1'")).toInt(), 3);
    Screenshot("fax-channels");

    // Renaming to another channel's name in other case is refused; its own passes.
    QWidget* sheet = OpenRowSheet(RowOf(QStringLiteral("Fax channel 2")), IDC_FAX_CHANNEL_NAME);
    ASSERT_TRUE(sheet);
    // Opening the sheet of a row must leave the node itself selected in the tree.
    EXPECT_EQ(host->SelectedScopeItem(), channels);
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    // Differs from the name of the first channel only in its first letter's case, so the refusal
    // shows that names are compared without regard to case.
    Type(sheet, IDC_FAX_CHANNEL_NAME, QStringLiteral("fax channel 1"));
    Click(sheet, ID_APPLY_NOW);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Another fax channel"))) << boxes[0].toStdString();
    boxes.clear();
    // The channel's own name in other case is no clash with itself. The blanks at both ends are
    // gone in the store, where the check further down finds 'Fax Channel 2'.
    Type(sheet, IDC_FAX_CHANNEL_NAME, QStringLiteral(" Fax Channel 2 "));
    // Apply to all: every channel gets the numbers, only this one the name.
    QWidget* numbers = ShowPage(sheet, 1);
    (void)numbers;
    auto* tabs = sheet->findChild<QTabBar*>();
    tabs->setCurrentIndex(1);
    qmfc::ProcessPending();
    Control<QRadioButton>(sheet, IDC_FAX_CHANNEL_DEFAULT_CHOICE)->click();
    Type(sheet, IDC_FAX_CHANNEL_DEFAULT, QString());
    Control<QCheckBox>(sheet, IDC_FAX_CHANNEL_APPLY_ALL)->setChecked(true);
    // The question names the other channels whose reserved numbers it replaces.
    AnswerBoxes(&boxes, QMessageBox::Yes);
    Click(sheet, ID_APPLY_NOW);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Fax channel 4 (29;3)")) && boxes[0].contains(QStringLiteral("Fax channel 5 (29;3)")))
        << boxes[0].toStdString();
    // The first channel has no reservation to lose, so the question must not mention it, although
    // it is written as well.
    EXPECT_FALSE(boxes[0].contains(QStringLiteral("Fax channel 1"))) << boxes[0].toStdString();
    // All five channels are without a reservation now: the two from the start and the three from
    // the wizard.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fax_channels\" WHERE \"ReservationMode\" = 0")).toInt(), 5);
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fax_channels\" WHERE \"Name\" = 'Fax Channel 2'")).toInt(), 1);
    // The name belongs to one channel only. Had it been copied along with the numbers, this
    // channel would have lost its own.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fax_channels\" WHERE \"Name\" = 'Fax channel 4'")).toInt(), 1);
    // No automatic refresh while its pages are open.
    // (the node answers a refresh interval of 0)
    Click(sheet, IDCANCEL);
    RunEvents(50);

    // Reset asks in state 8 and not in state 2.
    struct ResetCase { const char* name; int status; int questions; };
    fixture->Scalar(QStringLiteral("UPDATE \"fax_channels\" SET \"Status\" = 2 WHERE \"Name\" = 'Fax channel 1'"));
    for (const ResetCase& r : {ResetCase{"FAX CHANNEL 3", 8, 1}, ResetCase{"Fax channel 1", 2, 0}}) {
        // The states are read again in each round, because one was changed directly in the store
        // and the reset of the round before changed another.
        ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
        QApplication::processEvents();
        boxes.clear();
        AnswerBoxes(&boxes, QMessageBox::Yes);
        host->SelectResultRows({RowOf(QString::fromLatin1(r.name))});
        ASSERT_TRUE(CConsoleHost::TriggerMenuPath(host->BuildContextMenu(), QStringLiteral("Reset")));
        QApplication::processEvents();
        EXPECT_EQ(boxes.size(), r.questions) << r.name;
        EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Status\" FROM \"fax_channels\" WHERE \"Name\" = ?"),
                                  {QString::fromLatin1(r.name)}).toInt(), 0) << r.name;
    }
    // Each of the two resets leaves a request for the server, whether or not a question was asked
    // first.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"server_requests\" WHERE \"Kind\" = 5")).toInt(), 2);

    // A multiple delete where one channel is gone, answered with Cancel: the rest stays.
    ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
    QApplication::processEvents();
    // Removed in the store after the refresh, so the list still shows the row and it can be
    // selected. The delete meets the missing channel only when it reaches it.
    fixture->Scalar(QStringLiteral("DELETE FROM \"fax_channels\" WHERE \"Name\" = 'Fax Channel 2'"));
    QList<int> rows;
    for (const char* name : {"Fax channel 1", "Fax Channel 2", "Fax channel 4"})
        rows << RowOf(QString::fromLatin1(name));
    std::sort(rows.begin(), rows.end());
    host->SelectResultRows(rows);
    boxes.clear();
    qmfc::SetModalDriver([&boxes](QWidget* window, qmfc::ModalKind) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (!box) {
            qobject_cast<QDialog*>(window)->reject();
            return;
        }
        // The text is added before the button is chosen, so the size is 1 for the first box, which
        // is confirmed, and 2 for the message about the missing channel, which is cancelled.
        boxes << box->text();
        box->button(boxes.size() == 1 ? QMessageBox::Yes : QMessageBox::Cancel)->click();
    });
    ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    ASSERT_EQ(boxes.size(), 2) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes[1].contains(QStringLiteral("Fax Channel 2"))) << boxes[1].toStdString();
    // Of five channels one was removed behind the console and one was deleted before the message
    // appeared. Cancel keeps "Fax channel 4", so three are left.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fax_channels\"")).toInt(), 3);
}

TEST_P(FaxNodesHostTest, DocumentsMenusPagesDatesAndDelete)
{
    // 30 December 1899 is day zero of the OLE date type, and the two times lie on either side of
    // it. As milliseconds since 1970 both are negative, so the sort has to cope with that as well.
    const qint64 beforeEpoch = QDateTime(QDate(1899, 12, 29), QTime(18, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    const qint64 afterEpoch = QDateTime(QDate(1899, 12, 30), QTime(6, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Five jobs are stored but only four rows are expected in the active list. The job with status
    // 2 has the earliest time and the one with status 1 the next, so they come first as Scheduled
    // and Queued once the list is sorted by time.
    AddJob(4, now);
    AddJob(1, afterEpoch);
    AddJob(2, beforeEpoch);
    AddJob(64, now);
    AddJob(32, now);
    ASSERT_TRUE(OpenChild(QStringLiteral("Active Fax Documents")));
    ASSERT_EQ(host->ResultRowCount(), 4);
    Screenshot("fax-active-documents");
    struct MenuCase { const char* state; QStringList menu; };
    const MenuCase menus[] = {
        {"Sending", {"Pause (grayed)", "Resume", "Restart"}},
        {"Queued", {"Pause", "Resume (grayed)", "Restart"}},
    };
    for (const MenuCase& m : menus) {
        host->SelectResultRows({RowOf(QString::fromLatin1(m.state), 1)});
        const QStringList menu = RowMenu();
        // Only the listed entries are looked for, so the menu may hold others without failing the
        // test.
        for (const QString& entry : m.menu)
            EXPECT_TRUE(menu.contains(entry)) << m.state << ": " << menu.join(u'|').toStdString();
    }
    // Dates before and after 30 December 1899 sort in time order.
    host->ClickColumn(2);
    QApplication::processEvents();
    // A refresh, as the node's cycle makes one, keeps the order chosen and the row selected.
    host->SelectResultRows({1});
    QApplication::processEvents();
    // The first pass looks at the list as it was sorted, then the refresh at the end of the loop
    // runs, and the second pass makes the same checks on the list that was read again.
    for (const char* when : {"sorted", "refreshed"}) {
        EXPECT_EQ(host->ResultText(0, 1), QStringLiteral("Scheduled")) << when;
        EXPECT_EQ(host->ResultText(1, 1), QStringLiteral("Queued")) << when;
        EXPECT_EQ(host->SelectedResultRows(), QList<int>{1}) << when;
        ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
        QApplication::processEvents();
    }

    // A completed document shows the general and the status page only.
    host->SelectResultRows({RowOf(QStringLiteral("Completed"), 1)});
    ASSERT_TRUE(host->RunVerb(MMC_VERB_PROPERTIES));
    QApplication::processEvents();
    QWidget* sheet = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && Control<QWidget>(w, 1161))
            sheet = w;
    ASSERT_TRUE(sheet);
    auto* tabs = sheet->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->count(), 2);
    Click(sheet, IDCANCEL);
    RunEvents(50);

    // Delete asks once for one document and with the count for several.
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Yes);
    // The row is looked up again, because the sort by date has moved the documents.
    host->SelectResultRows({RowOf(QStringLiteral("Sending"), 1)});
    ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("the selected fax document"))) << boxes[0].toStdString();
    // The answer Yes must have removed the row from the store and not only from the list.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fax_jobs\" WHERE \"Status\" = 4")).toInt(), 0);
    ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
    QApplication::processEvents();
    boxes.clear();
    host->SelectResultRows({0, 1});
    ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("2 selected"))) << boxes[0].toStdString();
}

TEST_P(FaxNodesHostTest, ForwardingsAndArchive)
{
    // The user ID ties the three rows together: the user, the fax number 801 and the forwarding.
    // The list joins them into one row, with the number from one table and the address from
    // another.
    const int ann = fixture->Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Ann') RETURNING \"UserID\"")).toInt();
    fixture->Scalar(QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\", \"IsFaxNumber\", \"UserID\") VALUES ('801', 1, ?)"), {ann});
    fixture->Scalar(QStringLiteral("INSERT INTO \"fax_forwardings\" (\"UserID\", \"Position\", \"Type\", \"Data\", \"Address\") "
                                   "VALUES (?, 0, 1, 'PDF', 'ann@example.com')"),
                    {ann});
    ASSERT_TRUE(OpenChild(QStringLiteral("Fax Forwardings")));
    ASSERT_EQ(host->ResultRowCount(), 1);
    EXPECT_EQ(host->ResultText(0, 0), QStringLiteral("801"));
    // The only forwarding stored is of type 1, with an address. This column turns to Yes for a
    // forwarding of type 0, as the test of the forwarding sheet shows.
    EXPECT_EQ(host->ResultText(0, 3), QStringLiteral("No"));
    EXPECT_EQ(host->ResultText(0, 4), QStringLiteral("ann@example.com (PDF)"));
    EXPECT_EQ(host->ResultText(0, 5), QStringLiteral("No"));
    Screenshot("fax-forwardings");
    AddJob(8192, QDateTime::currentMSecsSinceEpoch());
    AddJob(64, QDateTime::currentMSecsSinceEpoch());
    ASSERT_TRUE(OpenChild(QStringLiteral("Archived Fax Documents")));
    ASSERT_EQ(host->ResultRowCount(), 2);
    host->SelectResultRows({RowOf(QStringLiteral("Held"), 1)});
    const QStringList menu = RowMenu();
    // A held document can be neither paused, resumed nor restarted, so all three entries are
    // present but disabled.
    for (const char* grayed : {"Pause (grayed)", "Resume (grayed)", "Restart (grayed)"})
        EXPECT_TRUE(menu.contains(QString::fromLatin1(grayed))) << menu.join(u'|').toStdString();
    host->SelectScopeItem(m_fax);
    QApplication::processEvents();
    Screenshot("fax-summary");
}

TEST_P(FaxNodesHostTest, RefreshCyclePageRefusesOutOfRangeAndStoresOff)
{
    const HSCOPEITEM channels = OpenChild(QStringLiteral("Fax Channels"));
    ASSERT_TRUE(channels);
    // No row is selected, so the properties are those of the node itself and hold the page with
    // the refresh cycle.
    ASSERT_TRUE(host->RunVerb(MMC_VERB_PROPERTIES));
    QApplication::processEvents();
    QWidget* sheet = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && Control<QWidget>(w, IDC_FAX_REFRESH_CYCLE))
            sheet = w;
    ASSERT_TRUE(sheet);
    auto* cycle = Control<QSpinBox>(sheet, IDC_FAX_REFRESH_CYCLE);
    ASSERT_TRUE(cycle);
    EXPECT_EQ(cycle->text(), QStringLiteral("5"));
    // Its arrows go from 5 to 100 seconds.
    EXPECT_EQ(cycle->property("spinId").toInt(), IDC_FAX_REFRESH_SPIN);
    EXPECT_EQ(cycle->minimum(), FAX_CYCLE_MIN);
    EXPECT_EQ(cycle->maximum(), FAX_CYCLE_MAX);
    // Switched off, its cycle emptied and switched on again: the shortest cycle is filled in.
    auto* on = Control<QCheckBox>(sheet, IDC_FAX_REFRESH_ON);
    ASSERT_TRUE(on && on->isChecked());
    on->click();
    QApplication::processEvents();
    // The cycle is emptied while the refresh is off, which leaves the field without a usable
    // number at the moment it is switched on again.
    Type(sheet, IDC_FAX_REFRESH_CYCLE, QString());
    on->click();
    QApplication::processEvents();
    EXPECT_EQ(cycle->text(), QStringLiteral("5"));
    EXPECT_TRUE(cycle->isEnabled());
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    // The values lie directly outside the range on either side, so a limit that is off by one
    // would show.
    for (const char* refused : {"4", "101"}) {
        boxes.clear();
        Type(sheet, IDC_FAX_REFRESH_CYCLE, QString::fromLatin1(refused));
        Click(sheet, ID_APPLY_NOW);
        ASSERT_EQ(boxes.size(), 1) << refused;
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("5 to 100"))) << boxes[0].toStdString();
    }
    boxes.clear();
    // A valid cycle replaces the refused 101 before the refresh is switched off, and OK then has
    // nothing to complain about.
    Type(sheet, IDC_FAX_REFRESH_CYCLE, QStringLiteral("12"));
    Control<QCheckBox>(sheet, IDC_FAX_REFRESH_ON)->click();
    Click(sheet, IDOK);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    RunEvents(50);
    // Switched off: the node offers no automatic refresh any more.
    host->SelectScopeItem(channels);
    QApplication::processEvents();
    EXPECT_TRUE(host->VerbEnabled(MMC_VERB_PROPERTIES));
}

TEST_P(FaxHostTest, PrintersAreFoundExactlyAndKeptWhenUnlisted)
{
    fixture->Scalar(QStringLiteral("DELETE FROM \"fax_printers\""));
    // The printers are put in again in the other order. A search that takes the first name
    // beginning with "fax" would now stop at "Fax 2".
    fixture->Scalar(QStringLiteral("INSERT INTO \"fax_printers\" (\"Name\", \"Gateway\") VALUES ('Fax 2', 'gw2'), ('Fax', 'gw')"));
    // The journal printer is stored in small letters and has to be found as "Fax". The
    // confirmation printer is not in the table at all. Together they cover a name that differs in
    // case and one that is missing from the list.
    fixture->Scalar(QStringLiteral("UPDATE \"fax_server_config\" SET \"JournalPrinterName\" = 'fax', \"JournalPrinterGateway\" = 'gw', "
                                   "\"TxConfAllToPrinterName\" = 'Gone', \"TxConfAllToPrinterGateway\" = 'gwX', \"QueueScanInterval\" = 5"));
    ASSERT_TRUE(OpenFax());
    QWidget* sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    // The exact name, not the first that begins like it; an unlisted one stays chosen.
    EXPECT_EQ(Control<QComboBox>(ShowPage(sheet, 2), IDC_FAX_JOURNAL_PRINTER)->currentText(), QStringLiteral("Fax"));
    EXPECT_EQ(Control<QComboBox>(ShowPage(sheet, 5), IDC_FAX_CONFIRM_PRINTER_NAME)->currentText(), QStringLiteral("Gone"));
    Type(ShowPage(sheet, 0), IDC_FAX_QUEUE_INTERVAL, QStringLiteral("3"));
    Click(sheet, IDOK);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(Stored("JournalPrinterName").toString(), QStringLiteral("Fax"));
    // The gateway has to stay with its printer. With a wrong match the other printer's "gw2" would
    // be stored here.
    EXPECT_EQ(Stored("JournalPrinterGateway").toString(), QStringLiteral("gw"));
    EXPECT_EQ(Stored("TxConfAllToPrinterName").toString(), QStringLiteral("Gone"));
    EXPECT_EQ(Stored("TxConfAllToPrinterGateway").toString(), QStringLiteral("gwX"));
    RunEvents(50);

    // While the printers cannot be read, the stored ones are kept.
    fixture->DropTable(QStringLiteral("fax_printers"));
    sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    // Both pages with a printer choice are shown, so that they are filled without a list of
    // printers and take part in the save. Left unopened, they could not put the stored names at
    // risk.
    ShowPage(sheet, 2);
    ShowPage(sheet, 5);
    boxes.clear();
    Type(ShowPage(sheet, 0), IDC_FAX_QUEUE_INTERVAL, QStringLiteral("4"));
    Click(sheet, IDOK);
    EXPECT_EQ(Stored("QueueScanInterval").toInt(), 4);
    EXPECT_EQ(Stored("JournalPrinterName").toString(), QStringLiteral("Fax"));
    EXPECT_EQ(Stored("TxConfAllToPrinterGateway").toString(), QStringLiteral("gwX"));
}

TEST_P(FaxHostTest, CoverFilesUploadViewAndDelete)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const char* name, const QByteArray& content) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed and its content written out when the local QFile goes at the return,
        // so the upload finds it complete.
        f.write(content);
        return f.fileName();
    };
    const QString logo = write("logo.bmp", QByteArrayLiteral("BM"));
    // The script would leave a file named "started" in the working directory if it were run, and
    // the test looks for that file afterwards.
    const QString tool = write("x.exe", QByteArrayLiteral("#!/bin/sh\necho started > started\n"));
    fixture->Scalar(QStringLiteral("UPDATE \"fax_server_config\" SET \"QueueScanInterval\" = 5"));
    ASSERT_TRUE(OpenFax());
    QWidget* sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    QWidget* cover = ShowPage(sheet, 1);
    QStringList boxes;
    QString file;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        if (kind == qmfc::ModalKind::FileDialog) {
            // The variable is captured by reference, so the dialog gets the path it holds at the
            // moment it opens. Each step has to set it before its click, for an upload and for the
            // place of a copy alike.
            if (auto* name = window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(file);
            static_cast<QDialog*>(window)->accept();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            boxes << box->text();
            // button() gives null for a button the box does not have, and null is not among its
            // buttons. A question is therefore answered with Yes and a plain message with OK.
            box->button(box->buttons().contains(box->button(QMessageBox::Yes)) ? QMessageBox::Yes : QMessageBox::Ok)->click();
            return;
        }
        // A window that is neither a file dialog nor a message is noted by its title and closed,
        // so that it shows up in the checks of the list.
        boxes << QStringLiteral("window: ") + window->windowTitle();
        qobject_cast<QDialog*>(window)->reject();
    });
    // A graphic uploaded twice is listed once in each graphics list.
    file = logo;
    Click(sheet, IDC_FAX_HEADER_UPLOAD);
    Click(sheet, IDC_FAX_HEADER_UPLOAD);
    auto* header = Control<QComboBox>(cover, IDC_FAX_HEADER_GRAPHIC);
    auto* footer = Control<QComboBox>(cover, IDC_FAX_FOOTER_GRAPHIC);
    ASSERT_TRUE(header && footer);
    // Two entries are the one for no file and logo.bmp. The second upload adds no entry, and the
    // footer list gets the graphic although it was uploaded for the header.
    EXPECT_EQ(header->count(), 2);
    EXPECT_EQ(footer->count(), 2);
    EXPECT_EQ(header->currentText(), QStringLiteral("logo.bmp"));
    // A request is left for each upload, also for the one that only replaced the same file.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"server_requests\" WHERE \"Kind\" = 6")).toInt(), 2);
    // A cover file of a kind the console does not show is refused, and nothing is run.
    file = tool;
    Click(sheet, IDC_FAX_COVER_UPLOAD);
    // The boxes of the upload are dropped, so the one counted below belongs to the attempt to open
    // the file.
    boxes.clear();
    file = dir.filePath(QStringLiteral("copy.exe"));
    Click(sheet, IDC_FAX_COVER_OPEN);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("is not shown"))) << boxes[0].toStdString();
    // Looks next to the files and, in the following line, in the working directory, because the
    // script would write to whichever directory it was started in.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("started"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("started")));
    // Deleting the header graphic also chosen as footer leaves both on their no-file entries.
    footer->setCurrentIndex(1);
    qmfc::ProcessPending();
    boxes.clear();
    Click(sheet, IDC_FAX_HEADER_DELETE);
    EXPECT_EQ(header->count(), 1);
    EXPECT_EQ(footer->count(), 1);
    EXPECT_EQ(header->currentIndex(), 0);
    EXPECT_EQ(footer->currentIndex(), 0);
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"stored_files\" WHERE \"Category\" = 'FaxCoverGraphics'")).toInt(), 0);
    qmfc::SetModalDriver(nullptr);
    Click(sheet, IDCANCEL);
}

TEST_P(FaxNodesHostTest, ApplyToAllNamesTheChannelsNotWrittenAndSavesNone)
{
    // Two channels whose names clash (an older store let them in): neither can be written.
    fixture->Scalar(QStringLiteral("DROP INDEX \"fax_channels_name_folded\""));
    AddChannel(QStringLiteral("Line"));
    AddChannel(QStringLiteral("LINE"));
    AddChannel(QStringLiteral("Other"));
    ASSERT_TRUE(OpenChild(QStringLiteral("Fax Channels")));
    QWidget* sheet = OpenRowSheet(RowOf(QStringLiteral("Other")), IDC_FAX_CHANNEL_NAME);
    ASSERT_TRUE(sheet);
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    sheet->findChild<QTabBar*>()->setCurrentIndex(1);
    qmfc::ProcessPending();
    Type(sheet, IDC_FAX_CHANNEL_STATION, QStringLiteral("new station"));
    Control<QCheckBox>(sheet, IDC_FAX_CHANNEL_APPLY_ALL)->setChecked(true);
    Click(sheet, IDOK);
    // No channel here has a reservation, so no question comes first and the one box is the refusal
    // itself.
    ASSERT_EQ(boxes.size(), 1);
    // Both channels that could not be written are named in one message, and not only the first
    // that failed.
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Line, LINE"))) << boxes[0].toStdString();
    EXPECT_TRUE(sheet->isVisible()) << "the sheet stays with the input";
    // One Apply is one transaction: the channel of the sheet, which could be written, is not either.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fax_channels\" WHERE \"StationID\" = 'new station'")).toInt(), 0);
    Click(sheet, IDCANCEL);
}

// "Apply to all" writes every channel against what its sheet read when it opened. Before writing it
// names the channels whose reservation it replaces; No writes nothing. A channel another console
// changed since is refused by its name, and nothing is written.
TEST_P(FaxNodesHostTest, ApplyToAllAsksBeforeReplacingAReservationAndRefusesAChannelChangedSince)
{
    // The channels have different parts: the sheet is opened for Alpha, Beta is changed behind it,
    // and Gamma holds the reservation that "Apply to all" would replace.
    AddChannel(QStringLiteral("Alpha"));
    AddChannel(QStringLiteral("Beta"));
    const int gamma = AddChannel(QStringLiteral("Gamma"));
    fixture->Scalar(QStringLiteral("UPDATE \"fax_channels\" SET \"ReservationMode\" = 1, \"ReservedNumbers\" = '2901;2902', "
                                   "\"DefaultNumbers\" = NULL WHERE \"ChannelID\" = ?"), {gamma});
    ASSERT_TRUE(OpenChild(QStringLiteral("Fax Channels")));
    QWidget* sheet = OpenRowSheet(RowOf(QStringLiteral("Alpha")), IDC_FAX_CHANNEL_NAME);
    ASSERT_TRUE(sheet);
    // Another console gives Beta a station ID of its own once the sheet is open.
    fixture->Scalar(QStringLiteral("UPDATE \"fax_channels\" SET \"StationID\" = 'their station' WHERE \"Name\" = 'Beta'"));
    // Reads one column of one channel straight from the store. The column is put into the text
    // because it is an identifier, while the name is bound as a value.
    const auto stored = [&](const char* column, const char* channel) {
        return fixture->Scalar(QStringLiteral("SELECT \"%1\" FROM \"fax_channels\" WHERE \"Name\" = ?").arg(QLatin1String(column)),
                               {QString::fromLatin1(channel)}).toString();
    };
    sheet->findChild<QTabBar*>()->setCurrentIndex(1);
    qmfc::ProcessPending();
    Type(sheet, IDC_FAX_CHANNEL_STATION, QStringLiteral("new station"));
    Control<QCheckBox>(sheet, IDC_FAX_CHANNEL_APPLY_ALL)->setChecked(true);
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::No);
    Click(sheet, ID_APPLY_NOW);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Gamma (2901;2902)"))) << boxes[0].toStdString();
    // Beta has no reservation, so the question does not name it. That it was changed elsewhere
    // comes out only once the save is tried.
    EXPECT_FALSE(boxes[0].contains(QStringLiteral("Beta"))) << boxes[0].toStdString();
    EXPECT_EQ(stored("StationID", "Alpha"), QStringLiteral("old"));

    boxes.clear();
    AnswerBoxes(&boxes, QMessageBox::Yes);
    // Nothing is typed again: after the No the sheet still holds the input, and Apply can be
    // clicked once more.
    Click(sheet, ID_APPLY_NOW);
    // The question comes first again and is answered with Yes. The second box is the refusal.
    ASSERT_EQ(boxes.size(), 2) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("The fax channel Alpha was not saved: the fax channel Beta could not be saved, so nothing "
                                                  "of this Apply was stored.\n")))
        << boxes[1].toStdString();
    EXPECT_TRUE(boxes[1].contains(QStringLiteral("The fax channel Beta was changed by"))) << boxes[1].toStdString();
    EXPECT_TRUE(sheet->isVisible()) << "the sheet stays with the input";
    EXPECT_EQ(stored("StationID", "Alpha"), QStringLiteral("old"));
    EXPECT_EQ(stored("StationID", "Beta"), QStringLiteral("their station"));
    // Gamma was confirmed for replacement, yet its numbers stay, because the refusal of Beta
    // undoes the Apply as a whole.
    EXPECT_EQ(stored("ReservedNumbers", "Gamma"), QStringLiteral("2901;2902"));
    Click(sheet, IDCANCEL);
}

// A refused Apply names the channel as the list names it, not by the name just typed on the sheet.
TEST_P(FaxNodesHostTest, ARefusedApplyNamesTheChannelAsTheListNamesIt)
{
    AddChannel(QStringLiteral("Alpha"));
    ASSERT_TRUE(OpenChild(QStringLiteral("Fax Channels")));
    QWidget* sheet = OpenRowSheet(RowOf(QStringLiteral("Alpha")), IDC_FAX_CHANNEL_NAME);
    ASSERT_TRUE(sheet);
    // Another console gives the channel a station ID of its own once the sheet is open.
    fixture->Scalar(QStringLiteral("UPDATE \"fax_channels\" SET \"StationID\" = 'their station' WHERE \"Name\" = 'Alpha'"));
    // The new name has not been saved when the Apply is refused, so a message with it would name a
    // channel that is not in the list.
    Type(sheet, IDC_FAX_CHANNEL_NAME, QStringLiteral("Renamed"));
    sheet->findChild<QTabBar*>()->setCurrentIndex(1);
    qmfc::ProcessPending();
    Type(sheet, IDC_FAX_CHANNEL_STATION, QStringLiteral("new station"));
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    Click(sheet, ID_APPLY_NOW);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    // Only the first line is compared, which names the channel. The reason may follow on further
    // lines.
    EXPECT_EQ(boxes[0].section(u'\n', 0, 0), QStringLiteral("The fax channel Alpha could not be saved; nothing of this Apply was stored."))
        << boxes[0].toStdString();
    EXPECT_FALSE(boxes[0].contains(QStringLiteral("Renamed"))) << boxes[0].toStdString();
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"StationID\" FROM \"fax_channels\" WHERE \"Name\" = 'Alpha'")).toString(),
              QStringLiteral("their station"));
    Click(sheet, IDCANCEL);
}

TEST_P(FaxNodesHostTest, ForwardingSheetWritesTheUserOneSheetAtATime)
{
    // Creates a user with one fax number and returns the user's ID. The number is what the list
    // shows in its first column and what the test finds the row by.
    const auto addUser = [&](const char* name, const char* number) {
        const int user = fixture->Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES (?) RETURNING \"UserID\""),
                                         {QString::fromLatin1(name)}).toInt();
        fixture->Scalar(QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\", \"IsFaxNumber\", \"UserID\") VALUES (?, 1, ?)"),
                        {QString::fromLatin1(number), user});
        return user;
    };
    const int ann = addUser("Ann", "801");
    addUser("Bob", "802");
    ASSERT_TRUE(OpenChild(QStringLiteral("Fax Forwardings")));
    ASSERT_EQ(host->ResultRowCount(), 2);
    // Serves as the mark by which the forwarding sheet is found among the top-level windows.
    const int faxNumbersList = 627;
    QWidget* sheet = OpenRowSheet(RowOf(QStringLiteral("801")), faxNumbersList);
    ASSERT_TRUE(sheet);
    // A second user's properties bring the open sheet forward and open nothing else.
    OpenRowSheet(RowOf(QStringLiteral("802")), faxNumbersList);
    int sheets = 0;
    // Counted by the control because a second sheet might carry another title. Exactly one visible
    // window may hold it.
    for (QWidget* w : QApplication::topLevelWidgets())
        sheets += w->isVisible() && Control<QWidget>(w, faxNumbersList) ? 1 : 0;
    EXPECT_EQ(sheets, 1);
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    // OK writes the user: its fax number once, and the forwarding to its fax client.
    Click(sheet, IDOK);
    RunEvents(50);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"internal_numbers\" WHERE \"UserID\" = ? AND \"IsFaxNumber\" <> 0"),
                              {ann}).toInt(), 1);
    // The store held no forwarding for the user before, so this row was written by the OK,
    // although nothing was changed on the sheet.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fax_forwardings\" WHERE \"UserID\" = ? AND \"Type\" = 0"),
                              {ann}).toInt(), 1);
    EXPECT_EQ(host->ResultText(RowOf(QStringLiteral("801")), 3), QStringLiteral("Yes")) << "the list is read again";
    // A user gone under the console: the store's text, and the sheet stays.
    sheet = OpenRowSheet(RowOf(QStringLiteral("801")), faxNumbersList);
    ASSERT_TRUE(sheet);
    // The user is removed while the sheet is open, so that the sheet has read its data and only
    // the save runs into the missing row.
    fixture->Scalar(QStringLiteral("DELETE FROM \"users\" WHERE \"UserID\" = ?"), {ann});
    Click(sheet, IDOK);
    // The list was still empty after the first OK, so the one text in it comes from this save.
    ASSERT_EQ(boxes.size(), 1);
    // Named as the list names the user, though the store no longer holds it.
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("The fax numbers and forwardings of user Ann could not be saved.\n")))
        << boxes[0].toStdString();
    EXPECT_TRUE(sheet->isVisible());
    Click(sheet, IDCANCEL);
}

} // namespace
