// The phonebook node through the console host with the real module and a real store: the menu of
// an empty phonebook, a new entry through the wizard, the entry page's rules and saves on every
// Apply, and deleting several entries where one fails.
#include "servernodehostfixture.h"
#include "../fixtures/pgrequired.h"
#include "../fixtures/recordreads.h"

#include "console/controls/controlsids.h"
#include "console/folder.h"
#include "directory/directoryids.h"
#include "store/accesscds.h"
#include "platform/mfc/ui/modalhook.h"
#include "tests/fixtures/cutcells.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <functional>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QFontMetrics>

namespace {

// Reads the top level alone: a submenu gives its own title and its items are not entered. The '&'
// of a shortcut key is taken out so that tests compare the words as the user reads them. A null
// menu gives an empty list, so a caller's `contains` check fails instead of crashing.
QStringList MenuTexts(QMenu* menu)
{
    QStringList texts;
    if (menu)
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                texts << a->text().remove(u'&');
    return texts;
}

// A control of a sheet's pages (the pages are containers of their own).
QWidget* PageControl(QWidget* window, int id)
{
    // EntrySheet tries every top-level window and other callers pass a wizard or sheet they hold,
    // so a null window is answered like a control that was not found. Callers that use the result
    // must check it or rely on the page having it.
    if (!window)
        return nullptr;
    // The search goes through all descendants, not just direct children, and does not ask whether
    // a widget is visible. A control on a page that is not on screen is therefore found too, which
    // lets tests ask afterwards whether a page is still shown. The first widget that has the id
    // and is its own ControlOf is taken.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (qmfc::ControlId(w) == id && qmfc::ControlOf(w) == w)
            return w;
    return nullptr;
}

// The path ("All Tasks/...") of the first menu item whose text starts with `start`.
QString MenuPathOf(QMenu* menu, const QString& start, const QString& prefix = {})
{
    // Goes depth first in menu order and carries the submenu titles along in `prefix`. An item
    // "Log on as another user..." below "All Tasks" comes back as "All Tasks/Log on as another
    // user...", the form TriggerMenuPath is given.
    for (QAction* a : menu->actions()) {
        const QString text = a->text().remove(u'&');
        // A submenu's own title is not compared with `start`; it can only become part of the path.
        // An empty answer from inside it means no match there, and the loop goes on with the next
        // item.
        if (a->menu()) {
            if (QString path = MenuPathOf(a->menu(), start, prefix + text + u'/'); !path.isEmpty()) return path;
        } else if (text.startsWith(start)) {
            return prefix + text;
        }
    }
    // Empty means that neither this menu nor its submenus have such an item. The recursion relies
    // on this, since a match always has at least some text when `start` is not empty.
    return {};
}

// Replaces the whole text of a line edit, then runs what is pending, so that the caller sees the
// page as it is after the change. The ASSERT ends this function alone: a missing control marks the
// test as failed, but the caller's next statement still runs.
void Type(QWidget* window, int id, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(PageControl(window, id));
    ASSERT_TRUE(edit) << id;
    edit->setText(text);
    qmfc::ProcessPending();
}

// Runs each test once per store backend. The helpers write and read the table by SQL through
// `fixture`, past the console, so what a test prepares and checks in the store does not depend on
// the console code under test; `host` is the console side of the same data.
class PhonebookHostTest : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    // The server's address is looked at before StartHost, which needs the backend it is given.
    // ASSERT_NO_FATAL_FAILURE is needed because an ASSERT inside StartHost would end only
    // StartHost and let the test go on with a host that is not ready.
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
    }
    // Opens server "pbx" and shows its phonebook.
    HSCOPEITEM OpenPhonebook()
    {
        // Both a server that did not open and a server without the node end in 0, which callers
        // check with ASSERT_TRUE.
        HSCOPEITEM server = 0;
        OpenServer(&server);
        for (HSCOPEITEM c : host->ChildItems(server))
            if (host->ScopeText(c) == QStringLiteral("Phonebook")) {
                // Selecting the node is what makes its list appear, and the events are run before
                // returning so that callers can count rows at once. Entries that a test expects in
                // that first list must be in the store before this call.
                host->SelectScopeItem(c);
                QApplication::processEvents();
                return c;
            }
        return 0;
    }
    // Inserts the row directly, with an empty description and visible. The console's rules for
    // names are not applied, so a test can store a name with a line break, and a list that is
    // already open is not told about the new row.
    void AddEntry(const QString& name, const QString& number)
    {
        fixture->Scalar(QStringLiteral("INSERT INTO \"phonebook_entries\" (\"Name\", \"Number\", \"Description\", \"Hide\") "
                                       "VALUES (?, ?, '', 0)"),
                        {name, number});
    }
    // Gives the names by ascending EntryID, not by name. Scalar returns one value, so the count is
    // read first and then each row by its offset: with three rows the offsets are 0, 1 and 2.
    // Nothing may add or delete rows during the loop. Tests that do not care about the order sort
    // the result.
    QStringList StoredNames()
    {
        QStringList names;
        const int n = fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"phonebook_entries\"")).toInt();
        for (int i = 0; i < n; ++i)
            names << fixture->Scalar(QStringLiteral("SELECT \"Name\" FROM \"phonebook_entries\" ORDER BY \"EntryID\" "
                                                    "LIMIT 1 OFFSET ?"),
                                     {i})
                         .toString();
        return names;
    }
    // Column 0 holds the name. The result is sorted here, so it tells which entries are listed but
    // not in what order; a test of the order has to read the rows itself.
    QStringList ListedNames()
    {
        QStringList names;
        for (int i = 0; i < host->ResultRowCount(); ++i)
            names << host->ResultText(i, 0);
        names.sort();
        return names;
    }
    // The open sheet of an entry.
    static QWidget* EntrySheet()
    {
        // The properties sheet stays open while the test goes on, so it is looked for among the
        // visible top-level windows by a control that it contains. Null means that no such sheet
        // is open.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && PageControl(w, IDC_PHONEBOOK_ENTRY_NAME)) return w;
        return nullptr;
    }
};

// The generator turns the parameter into the last part of the test's name, as in
// "NewEntryThroughTheWizard/SQLite", so that a failure names its backend.
INSTANTIATE_TEST_SUITE_P(Stores, PhonebookHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

// A name stored with a line break reads on one line: every row keeps one line's height, also
// below such a row, and the status bar that names the chosen entry stays one line high.
TEST_P(PhonebookHostTest, ALineBreakInANameKeepsRowsAndTheStatusBarOneLineHigh)
{
    // One name has CR LF and one a bare LF. Both must be listed with a single blank:
    // "Ann\r\nArbor" as "Ann Arbor", not with two blanks for the two characters.
    AddEntry(QStringLiteral("Ann\r\nArbor"), QStringLiteral("0301"));
    AddEntry(QStringLiteral("Zed\nZero"), QStringLiteral("0302"));
    AddEntry(QStringLiteral("Zoe"), QStringLiteral("0303"));
    ASSERT_TRUE(OpenPhonebook());
    ASSERT_EQ(host->ResultRowCount(), 3);
    EXPECT_EQ(ListedNames(), (QStringList{QStringLiteral("Ann Arbor"), QStringLiteral("Zed Zero"), QStringLiteral("Zoe")}));
    auto* view = qobject_cast<QAbstractItemView*>(host->ResultWidget());
    ASSERT_TRUE(view);
    // A row may be somewhat higher than its text because of padding, so the limit is two lines and
    // not exactly one. A row that made room for a second line would reach it.
    const int twoLines = 2 * view->fontMetrics().lineSpacing();
    for (int row = 0; row < 3; ++row)
        EXPECT_LT(view->visualRect(view->model()->index(row, 0)).height(), twoLines) << row;
    // The two names with line breaks come first in the list, before "Zoe", so rows 0 and 1 are the
    // ones whose status text could still carry a break.
    for (int row = 0; row < 2; ++row) {
        host->SelectResultRows({row});
        QApplication::processEvents();
        EXPECT_FALSE(host->StatusText().contains(u'\n')) << host->StatusText().toStdString();
        EXPECT_FALSE(host->StatusText().contains(u'\r')) << host->StatusText().toStdString();
        const QLabel* label = host->statusBar()->findChild<QLabel*>();
        ASSERT_TRUE(label);
        // The label's size hint grows with the lines of its text, so it shows a second line even
        // if the status bar has not been laid out again.
        EXPECT_LT(label->sizeHint().height(), 2 * label->fontMetrics().lineSpacing()) << host->StatusText().toStdString();
    }
}

// Follows one entry from the menu through the wizard to the store and back into the list. The menu
// is built while the list is empty, since its items depend on that.
TEST_P(PhonebookHostTest, NewEntryThroughTheWizard)
{
    const HSCOPEITEM phonebook = OpenPhonebook();
    ASSERT_TRUE(phonebook);
    EXPECT_EQ(host->ResultRowCount(), 0);
    QMenu* menu = host->BuildScopeContextMenu(phonebook);
    // An empty phonebook offers a new entry and the import, no export.
    const QStringList texts = MenuTexts(menu);
    EXPECT_TRUE(texts.contains(QStringLiteral("New Phonebook Entry"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Import..."))) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Export..."))) << texts.join(u'|').toStdString();

    // The driver answers modal windows in place of a user and has to be in place before the menu
    // command opens the wizard. Any other window is rejected, so an unexpected message box ends in
    // a failed check and does not leave the test waiting.
    qmfc::SetModalDriver([](QWidget* window, qmfc::ModalKind kind) {
        if (kind != qmfc::ModalKind::Wizard) {
            qobject_cast<QDialog*>(window)->reject();
            return;
        }
        Type(window, IDC_PHONEBOOK_NAME, QStringLiteral("Alice"));
        Type(window, IDC_PHONEBOOK_NUMBER, QStringLiteral("SIP:Alice@example.com"));
        Type(window, IDC_PHONEBOOK_DESCRIPTION, QStringLiteral("Partner"));
        qobject_cast<QAbstractButton*>(qmfc::FindControl(window, ID_WIZFINISH))->click();
    });
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu, QStringLiteral("New Phonebook Entry")));
    QApplication::processEvents();
    // The driver is taken away as soon as the wizard is done, so that it does not answer windows
    // of later steps.
    qmfc::SetModalDriver(nullptr);
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Number\" FROM \"phonebook_entries\"")).toString(),
              QStringLiteral("sip:Alice@example.com"));
    ASSERT_EQ(host->ResultRowCount(), 1);
    EXPECT_EQ(host->ResultText(0, 0), QStringLiteral("Alice"));
    // Column 3 is the visibility. The wizard run above did not touch it, so "Shown" is what a new
    // entry has by default.
    EXPECT_EQ(host->ResultText(0, 3), QStringLiteral("Shown"));
}

// A new entry made before the list was read (from the toolbar of a node not shown yet) is read
// with the others: listed once, its own record given back.
TEST_P(PhonebookHostTest, ANewEntryBeforeTheListIsReadIsListedOnce)
{
    // Bob is stored before the command runs. He tells a list that was read from the store, which
    // has both entries, from one that merely received the new row.
    AddEntry(QStringLiteral("Bob"), QStringLiteral("200"));
    HSCOPEITEM server = 0;
    ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
    HSCOPEITEM phonebook = 0;
    // Finds the node without selecting it. OpenPhonebook cannot be used here because it selects
    // the node, and then the list would already have been read.
    for (HSCOPEITEM c : host->ChildItems(server))
        if (host->ScopeText(c) == QStringLiteral("Phonebook")) phonebook = c;
    ASSERT_TRUE(phonebook);
    // The cookie of the scope item is used as the node's CFolder pointer, so the command can be
    // called on the node itself without the console showing it first.
    auto* node = reinterpret_cast<CFolder*>(host->ScopeCookie(phonebook));
    qmfc::SetModalDriver([](QWidget* window, qmfc::ModalKind kind) {
        if (kind != qmfc::ModalKind::Wizard) {
            qobject_cast<QDialog*>(window)->reject();
            return;
        }
        Type(window, IDC_PHONEBOOK_NAME, QStringLiteral("Alice"));
        Type(window, IDC_PHONEBOOK_NUMBER, QStringLiteral("100"));
        qobject_cast<QAbstractButton*>(qmfc::FindControl(window, ID_WIZFINISH))->click();
    });
    FolderInsertion insertion;
    // The command adds no row of its own and answers with CmdSelectNode; the test then selects the
    // node, and that reads both entries. A row given back here as well would list Alice twice.
    EXPECT_EQ(node->OnCommand(0, IDS_PHONEBOOK_NEW_ENTRY, &insertion), FolderFlags::CmdSelectNode);
    qmfc::SetModalDriver(nullptr);
    EXPECT_EQ(insertion.object, nullptr) << "no row of its own beside the list read";
    // By EntryID Bob comes first, while ListedNames below sorts and gives Alice first. The two
    // orders are different on purpose of the helpers, not a change in the data.
    EXPECT_EQ(StoredNames(), (QStringList{"Bob", "Alice"}));
    host->SelectScopeItem(phonebook);
    QApplication::processEvents();
    EXPECT_EQ(ListedNames(), (QStringList{"Alice", "Bob"}));
}

// Works with one open sheet from start to end: refused names, an accepted name, then a second
// change. This shows that a refusal leaves the sheet usable and that Apply does not save just
// once.
TEST_P(PhonebookHostTest, EntryPageRulesAndEveryApplySaves)
{
    AddEntry(QStringLiteral("Reception"), QStringLiteral("100"));
    ASSERT_TRUE(OpenPhonebook());
    ASSERT_EQ(host->ResultRowCount(), 1);
    host->SelectResultRows({0});
    ASSERT_TRUE(host->RunVerb(MMC_VERB_PROPERTIES));
    QApplication::processEvents();
    QWidget* sheet = EntrySheet();
    ASSERT_TRUE(sheet);
    QStringList boxes;
    // The texts of the message boxes are collected in `boxes` and each box is answered with OK.
    // The list is cleared before each attempt, so its size counts the boxes of that attempt alone.
    AnswerBoxes(&boxes, QMessageBox::Ok);
    auto* apply = qobject_cast<QAbstractButton*>(qmfc::FindControl(sheet, ID_APPLY_NOW));
    ASSERT_TRUE(apply);
    // The four names each break a rule: a leading '+', a leading digit, two leading '#', and a
    // quotation mark inside. Each must bring exactly one box and leave "Reception" in the store.
    for (const char* refused : {"+49", "1st", "##x", "a\"b"}) {
        boxes.clear();
        Type(sheet, IDC_PHONEBOOK_ENTRY_NAME, QString::fromUtf8(refused));
        apply->click();
        QApplication::processEvents();
        EXPECT_EQ(boxes.size(), 1) << refused;
        EXPECT_EQ(StoredNames(), QStringList{"Reception"}) << refused;
    }
    boxes.clear();
    // A single leading '#' is allowed, unlike the "##x" above. This marks the border of the rule
    // and also shows that Apply still works after four refusals.
    Type(sheet, IDC_PHONEBOOK_ENTRY_NAME, QStringLiteral("#x"));
    apply->click();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(StoredNames(), QStringList{"#x"});
    // A second Apply of the same sheet saves again.
    Type(sheet, IDC_PHONEBOOK_ENTRY_NUMBER, QStringLiteral("SIP:desk@example.com"));
    apply->click();
    QApplication::processEvents();
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Number\" FROM \"phonebook_entries\"")).toString(),
              QStringLiteral("sip:desk@example.com"));
    // Column 2 is the number. The list shows the saved form with the lower case scheme, without a
    // new selection or a refresh.
    EXPECT_EQ(host->ResultText(0, 2), QStringLiteral("sip:desk@example.com"));
    // A refresh leaves the list alone while the sheet is open.
    AddEntry(QStringLiteral("Other"), QStringLiteral("200"));
    ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
    QApplication::processEvents();
    // The store has two entries by now, so a count of 1 shows that the refresh did not read the
    // list again under the open sheet.
    EXPECT_EQ(host->ResultRowCount(), 1);
    // The driver was given the address of the local `boxes`, so it is removed while that list
    // still exists and before the sheet is closed.
    qmfc::SetModalDriver(nullptr);
    // The sheet is a window of its own that would outlast the steps above, so it is closed here.
    // Nothing is unsaved at this point: the last change was applied.
    if (auto* cancel = qobject_cast<QAbstractButton*>(qmfc::FindControl(sheet, IDCANCEL)))
        cancel->click();
    QApplication::processEvents();
}

// Deletes A to D in one go after B has been removed from the store. The answer to the failure box
// decides about the rows after B; A is already deleted by then, which is why it is missing from
// both expectations.
TEST_P(PhonebookHostTest, DeletingSeveralWhereOneFails)
{
    // `listed` leaves out E, which is never selected and so stays in every case; it is appended
    // where the list is compared. `stored` does contain E.
    struct Case {
        int answer;            // to the failure box
        QStringList listed;    // what stays in the list
        QStringList stored;    // what stays in the store
    };
    const Case cases[] = {
        // No: the others are still deleted, no further failure is reported. B, gone from the store,
        // leaves the list at once.
        {QMessageBox::No, {}, {"E"}},
        // Cancel: the rows after the failing one stay.
        {QMessageBox::Cancel, {"C", "D"}, {"C", "D", "E"}},
    };
    for (const Case& c : cases) {
        // Each case starts from the same five entries. The table is emptied first, since the case
        // before it left rows behind.
        fixture->Scalar(QStringLiteral("DELETE FROM \"phonebook_entries\""));
        for (const char* name : {"A", "B", "C", "D", "E"})
            AddEntry(QString::fromUtf8(name), QStringLiteral("1"));
        // A new console replaces the one of the case before, so that no list or selection from
        // there is carried over.
        host = std::make_unique<CConsoleHost>();
        host->resize(1000, 640);
        host->show();
        ASSERT_TRUE(OpenPhonebook());
        ASSERT_EQ(host->ResultRowCount(), 5);
        // B goes away under the console, so its deletion fails.
        fixture->Scalar(QStringLiteral("DELETE FROM \"phonebook_entries\" WHERE \"Name\" = 'B'"));
        // The rows are chosen by the name they show, so the test does not depend on where the list
        // puts E.
        QList<int> rows;
        for (int i = 0; i < host->ResultRowCount(); ++i)
            if (host->ResultText(i, 0) != QStringLiteral("E")) rows << i;
        host->SelectResultRows(rows);
        QStringList boxes;
        const int failureAnswer = c.answer;
        // The driver sees the boxes in order: the first is the question whether to delete and gets
        // Yes, the second is the failure and gets the answer of the case. `boxes` is filled before
        // its size is read, so a size of 1 means the first box.
        qmfc::SetModalDriver([&boxes, failureAnswer](QWidget* window, qmfc::ModalKind kind) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (kind != qmfc::ModalKind::MessageBox || !box) {
                qobject_cast<QDialog*>(window)->reject();
                return;
            }
            boxes << box->text();
            const auto answer = boxes.size() == 1 ? QMessageBox::Yes : static_cast<QMessageBox::StandardButton>(failureAnswer);
            box->button(answer)->click();
        });
        ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
        QApplication::processEvents();
        qmfc::SetModalDriver(nullptr);
        // Exactly two boxes: the question and B's failure. With No the deletion goes on to C and
        // D, and a third box here would mean that the run asked again.
        ASSERT_EQ(boxes.size(), 2) << boxes.join(u'|').toStdString();
        // The question names the number of entries chosen, four of the five, and counts B too
        // because its loss is not known yet.
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("4"))) << boxes[0].toStdString();
        // Named as listed, unquoted, and gone as every kind says it.
        EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("The phonebook entry B could not be deleted.\nThe phonebook entry is no longer in "
                                                       "the store; another administrator may have deleted it.\n")))
            << boxes[1].toStdString();
        // Appending E keeps the expected list sorted, as ListedNames returns it: C, D, E for
        // Cancel and E alone for No.
        EXPECT_EQ(ListedNames(), QStringList(c.listed) << QStringLiteral("E"));
        EXPECT_EQ(StoredNames(), c.stored);
    }
}

} // namespace

namespace {

// Runs a wizard from the node's menu; `drive` gets the wizard window and a Next that waits for the
// page to change. File dialogs get `file`, message boxes `answerBox` (when given), other windows
// are cancelled.
void RunWizardFromMenu(CConsoleHost& host, HSCOPEITEM node, const QString& menuText, const QString& file,
                       const std::function<void(QWidget*, const std::function<void()>&)>& drive,
                       const std::function<void(QMessageBox*)>& answerBox = {})
{
    // The driver is called again for windows that open while `drive` is still running, such as a
    // file dialog behind a Browse button. It holds references to the parameters, which is sound
    // because the wizard is over and the driver removed before this function returns.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        // Message boxes are tested for first. Without `answerBox` they fall through to the
        // rejection below, so a question the test did not expect is cancelled.
        if (auto* box = qobject_cast<QMessageBox*>(window); box && answerBox) {
            answerBox(box);
            return;
        }
        if (kind == qmfc::ModalKind::FileDialog) {
            // "fileNameEdit" is the object name of the name field in Qt's own file dialog. A
            // dialog without that field is accepted with the name it already has.
            if (auto* name = window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(file);
            static_cast<QDialog*>(window)->accept();
            return;
        }
        if (kind != qmfc::ModalKind::Wizard) {
            qobject_cast<QDialog*>(window)->reject();
            return;
        }
        // Next is looked up again on every press, and pending work is run afterwards, so that
        // `drive` can use the controls of the following page straight away.
        drive(window, [window] {
            qobject_cast<QAbstractButton*>(qmfc::FindControl(window, ID_WIZNEXT))->click();
            qmfc::ProcessPending();
        });
        // `drive` has to stop on the completion page; Finish is pressed here and closes the
        // wizard.
        qobject_cast<QAbstractButton*>(qmfc::FindControl(window, ID_WIZFINISH))->click();
    });
    // Whether the menu item was found is not reported. If it is missing, `drive` does not run, and
    // a caller notices by what stayed unset, for example an empty title.
    CConsoleHost::TriggerMenuPath(host.BuildScopeContextMenu(node), menuText);
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
}

// What the completion page showed at the end of an import. All fields stay empty if the wizard did
// not get there, so checks on the title fail in that case.
struct ImportRun {
    QString title;
    QStringList lines;
    QStringList cutLines;  // the result lines not shown whole in a window of at most 1280x800
};

// The lines of a list not shown whole: reaching past the list's visible width, or lower than their
// text asks when wrapped to the width beside the icon.
QStringList CutLines(const QListWidget* list)
{
    QStringList cut;
    const QFontMetrics metrics(list->font());
    // Estimates the width that is lost beside the text: the icon and the margins of the item. With
    // an icon of 16 pixels and a focus margin of 2 this is 16 + 4 * 3 = 28, so an item 400 pixels
    // wide leaves 372 for the text.
    const int margins = list->iconSize().width() + 4 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int i = 0; i < list->count(); ++i) {
        const QRect rect = list->visualItemRect(list->item(i));
        const QString text = list->item(i)->text();
        // The height of 100000 is simply room enough, so that the width alone decides where the
        // text wraps. The result is the height that the wrapped text needs.
        const int asks = metrics.boundingRect(QRect(0, 0, rect.width() - margins, 100000), Qt::TextWordWrap, text).height();
        // Either fault makes a line count as cut: its right edge lies beyond the viewport, or its
        // row is lower than the wrapped text. The text added to the result includes the measured
        // sizes, so a failed check shows by how much.
        if (rect.right() > list->viewport()->width() || rect.height() < asks)
            cut << QStringLiteral("%1 (%2x%3, asks %4 high)").arg(text).arg(rect.width()).arg(rect.height()).arg(asks);
    }
    return cut;
}

// Drives the import wizard from the node's menu over a file: affix off, the mode's radio button;
// `summaryShown` runs while the summary page is on screen, before its Next.
ImportRun RunImportWizard(CConsoleHost& host, HSCOPEITEM phonebook, const QString& file, int modeControl,
                           const QString& screenshot = {}, const std::function<void()>& summaryShown = {})
{
    // Filled from inside the wizard's driver, while the completion page still exists. After Finish
    // the widgets can no longer be relied on, so texts are copied and no pointers are kept.
    ImportRun run;
    RunWizardFromMenu(host, phonebook, QStringLiteral("Import..."), file, [&](QWidget* window, const std::function<void()>& next) {
        next();  // welcome
        // Browse opens a file dialog inside the wizard. RunWizardFromMenu's driver answers it with
        // `file`, so the path is set when click() returns.
        qobject_cast<QAbstractButton*>(PageControl(window, IDC_IMPORT_BROWSE))->click();
        qmfc::ProcessPending();
        next();  // file
        next();  // rows
        next();  // deletion
        auto* affix = qobject_cast<QCheckBox*>(PageControl(window, IDC_IMPORT_USE_AFFIX));
        // The page's controls start at its top, as on the other pages.
        EXPECT_LT(affix->y(), affix->parentWidget()->height() / 3) << "check box at " << affix->y() << " of " << affix->parentWidget()->height();
        // With the affix off, the names arrive in the store as the file has them, and tests can
        // compare them directly.
        affix->setChecked(false);
        qmfc::ProcessPending();
        next();  // affix
        // `modeControl` is the id of one of three radio buttons. ExportThenImportRoundTrip shows
        // their order: IDC_IMPORT_MODE_UPDATE updates entries that exist, the next id adds them
        // under a new name, and the one after skips them.
        qobject_cast<QAbstractButton*>(PageControl(window, modeControl))->click();
        next();  // mode
        // The last moment before the import. A change made to the store in `summaryShown` comes
        // after the summary was built and before the first row is written.
        if (summaryShown)
            summaryShown();
        next();  // summary: the import runs
        if (auto* title = qobject_cast<QLabel*>(PageControl(window, IDC_IMPORT_COMPLETION_TITLE))) run.title = title->text();
        if (auto* list = qobject_cast<QListWidget*>(PageControl(window, IDC_IMPORT_STATUS))) {
            for (int i = 0; i < list->count(); ++i) run.lines << list->item(i)->text().trimmed();
            // boundedTo can only make the window smaller: 1500x700 becomes 1280x700 and 900x600
            // stays. The layout has to settle before the lines are measured, hence the pending
            // work in between.
            window->resize(window->size().boundedTo(QSize(1280, 800)));
            qmfc::ProcessPending();
            run.cutLines = CutLines(list);
        }
        if (!screenshot.isEmpty())
            window->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/") + screenshot + QStringLiteral(".png"));
    });
    return run;
}

// Writes the text as UTF-8 without a byte order mark and with its line ends unchanged, since the
// file is not opened in text mode. The name is fixed, so a second call for the same directory
// replaces the file. The file is closed on return and lasts as long as `dir`.
QString WriteFile(const QTemporaryDir& dir, const QString& text)
{
    const QString path = dir.filePath(QStringLiteral("phonebook.csv"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
    return path;
}

} // namespace

// Mixes one row of each outcome in a single file: Alice exists and is updated, Bob and Tom & Jerry
// are new, and "+49" breaks the rule for names. The refused row must not keep the others from
// being imported.
TEST_P(PhonebookHostTest, ImportListsRefusedRowsAndUpdatesExistingNames)
{
    AddEntry(QStringLiteral("Alice"), QStringLiteral("9"));
    const HSCOPEITEM phonebook = OpenPhonebook();
    ASSERT_TRUE(phonebook);
    QTemporaryDir dir;
    const QString file = WriteFile(dir, QStringLiteral("\"Name\";\"Number\";\"Description\";\"Visibility in Phonebook\"\r\n"
                                                       "\"Alice\";\"1\";\"\";\"Shown\"\r\n\"Bob\";\"2\";\"\";\"Shown\"\r\n"
                                                       "\"+49\";\"3\";\"\";\"Shown\"\r\n"
                                                       "\"Tom & Jerry\";\"4\";\"a;b \"\"x\"\"\";\"Hidden\"\r\n"));
    const ImportRun run = RunImportWizard(*host, phonebook, file, IDC_IMPORT_MODE_UPDATE, QStringLiteral("phonebook-import-refused-row"));
    EXPECT_EQ(run.title, QStringLiteral("The import is complete: 2 entries added, 1 entries updated.")) << run.lines.join(u'|').toStdString();
    // The '&' has to appear in the result line as it stands in the name and must not be taken as a
    // shortcut mark.
    EXPECT_TRUE(run.lines.contains(QStringLiteral("Added: Tom & Jerry")));
    bool refused = false;
    for (const QString& line : run.lines) refused |= line.startsWith(QStringLiteral("Line 4, +49:"));
    EXPECT_TRUE(refused) << run.lines.join(u'|').toStdString();
    QStringList stored = StoredNames();
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"Alice", "Bob", "Tom & Jerry"}));
    // Tom & Jerry is the one hidden entry, so the condition on "Hide" finds it and also proves the
    // visibility was read. In the description the doubled quotes become single ones, and "a;b" is
    // stored as "a; b".
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Description\" FROM \"phonebook_entries\" WHERE \"Hide\" = 1")).toString(),
              QStringLiteral("a; b \"x\""));
    EXPECT_EQ(host->ResultRowCount(), 3) << "the node shows the list anew";
}

// "Update the existing entry" compares with the phonebook as the summary page showed it: an entry
// another console changed while the summary was on screen keeps that change, is listed by name and
// is not counted as updated; the others are updated and added.
TEST_P(PhonebookHostTest, ImportLeavesAloneAnEntryChangedAfterTheSummaryWasShown)
{
    AddEntry(QStringLiteral("Reception"), QStringLiteral("100"));
    AddEntry(QStringLiteral("Menu"), QStringLiteral("200"));
    const HSCOPEITEM phonebook = OpenPhonebook();
    ASSERT_TRUE(phonebook);
    QTemporaryDir dir;
    const QString file = WriteFile(dir, QStringLiteral("\"Name\";\"Number\";\"Description\";\"Visibility in Phonebook\"\r\n"
                                                       "\"Reception\";\"101\";\"Menu A\";\"Shown\"\r\n\"Menu\";\"201\";\"Menu A\";\"Shown\"\r\n"
                                                       "\"Bob\";\"3\";\"\";\"Shown\"\r\n"));
    // A connection of its own stands for the other administrator's console. It is opened before
    // the wizard starts, so that nothing but the change itself happens while the summary is on
    // screen.
    CAccessCDS theirs;
    CString user;
    ASSERT_EQ(theirs.Connect(CString(L"pbx"), user), 0);
    const ImportRun run = RunImportWizard(*host, phonebook, file, IDC_IMPORT_MODE_UPDATE, {}, [&] {
        // The other console, while the summary is shown.
        const int menu = fixture->Scalar(QStringLiteral("SELECT \"EntryID\" FROM \"phonebook_entries\" WHERE \"Name\" = 'Menu'")).toInt();
        // Changes just the description, from empty to "Menu B2", and keeps the number 200. The
        // file wants 201 and "Menu A", so the final row shows clearly whose change was kept.
        PhonebookRecord r;
        r.Name = const_cast<wchar_t*>(L"Menu");
        r.Number = const_cast<wchar_t*>(L"200");
        r.Description = const_cast<wchar_t*>(L"Menu B2");
        // The row is read immediately before the change and handed to it. The change has to
        // succeed, or there would be no conflict for the import to notice; the ASSERT ends this
        // callback alone, and the wizard still goes on.
        QVariantList read = RecordReads::PhonebookRow(theirs, menu);
        ASSERT_EQ(theirs.ModifyPhonebookEntry(menu, &r, &read), 0) << theirs.GetLastErrorText().q().toStdString();
    });
    // Bob is the one added and Reception the one updated. Menu appears in neither number.
    EXPECT_EQ(run.title, QStringLiteral("The import is complete: 1 entries added, 1 entries updated.")) << run.lines.join(u'|').toStdString();
    EXPECT_TRUE(run.lines.contains(QStringLiteral("Not updated: Menu was changed by another administrator after the import's summary "
                                                  "showed the phonebook; it stays as they left it.")))
        << run.lines.join(u'|').toStdString();
    // The long line is read whole on the page, not cut after its first words.
    EXPECT_TRUE(run.cutLines.isEmpty()) << run.cutLines.join(u'|').toStdString();
    // Joins number and description so that one comparison covers both. COALESCE is needed because
    // joining with NULL gives NULL in SQL, which would hide the number as well.
    const auto stored = [&](const QString& name) {
        return fixture->Scalar(QStringLiteral("SELECT \"Number\" || '|' || COALESCE(\"Description\", '') FROM \"phonebook_entries\" WHERE \"Name\" = ?"), {name})
            .toString();
    };
    EXPECT_EQ(stored(QStringLiteral("Menu")), QStringLiteral("200|Menu B2"));
    EXPECT_EQ(stored(QStringLiteral("Reception")), QStringLiteral("101|Menu A"));
    // Bob has an empty description, so nothing follows the bar.
    EXPECT_EQ(stored(QStringLiteral("Bob")), QStringLiteral("3|"));
}

// The import's File box takes a typed path: Next reads it. A missing file and a file with an
// unreadable line are refused, naming the file or the line and why, and the page stays without
// Next until another path is typed; a readable typed file is listed and imported.
TEST_P(PhonebookHostTest, ATypedPathIsReadWhenNextIsPressed)
{
    const HSCOPEITEM phonebook = OpenPhonebook();
    ASSERT_TRUE(phonebook);
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.csv"));
    const QString bad = dir.filePath(QStringLiteral("bad.csv"));
    const QString good = dir.filePath(QStringLiteral("good.csv"));
    for (const auto& [path, text] : {std::pair{bad, "Ann,1\r\nBob,\r\n"}, std::pair{good, "Ann,1\r\nBob,2\r\n"}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QStringList boxes;
    QList<QMessageBox::Icon> icons;
    QStringList listed, previews, deletionTexts;
    // -1 means that the mode page was not found. The check for at least 0 then fails, where a
    // start value of 0 would have passed as an option at the very top.
    int modeAt = -1, modePageHeight = 0;
    RunWizardFromMenu(
        *host, phonebook, QStringLiteral("Import..."), QString(),
        [&](QWidget* window, const std::function<void()>& next) {
            auto* nextButton = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, ID_WIZNEXT));
            next();  // welcome
            auto* box = qobject_cast<QLineEdit*>(PageControl(window, IDC_IMPORT_PATH));
            ASSERT_TRUE(box);
            EXPECT_FALSE(box->isReadOnly());
            EXPECT_FALSE(nextButton->isEnabled()) << "no file yet";
            // Carriage returns and outer blanks are taken out, so the comparison is about the
            // lines and not about how the text box ends them.
            const auto preview = [&] {
                return qobject_cast<QPlainTextEdit*>(PageControl(window, IDC_IMPORT_CONTENT))->toPlainText().remove(u'\r').trimmed();
            };
            // Typing enables Next even for a file that does not exist, because Next is what reads
            // it. After the refusal Next is disabled, and typing the second path has to enable it
            // again.
            for (const QString& refused : {missing, bad}) {
                Type(window, IDC_IMPORT_PATH, refused);
                previews << preview();
                EXPECT_TRUE(nextButton->isEnabled()) << refused.toStdString();
                next();
                EXPECT_TRUE(box->isVisible()) << "the page stays for " << refused.toStdString();
                EXPECT_FALSE(nextButton->isEnabled()) << "no Next for the refused " << refused.toStdString();
            }
            // The preview follows a typed path at once, before Next.
            Type(window, IDC_IMPORT_PATH, QStringLiteral("  ") + good);
            previews << preview();
            next();  // file
            // Stops `drive` if the page did not change, since the steps below need the later
            // pages. The page's widgets outlive the change of page, which is why `box` can still
            // be asked.
            ASSERT_FALSE(box->isVisible()) << "the rows page follows";
            if (auto* rows = PageControl(window, IDC_IMPORT_ROWS))
                if (auto* view = rows->findChild<QAbstractItemView*>())
                    for (int i = 0; i < view->model()->rowCount(); ++i)
                        listed << view->model()->index(i, 0).data().toString();
            next();  // rows
            // The text under the box says what the box does, ticked or not.
            const auto deletionText = [&] { return qobject_cast<QLabel*>(PageControl(window, IDC_IMPORT_DELETE_TEXT))->text(); };
            deletionTexts << deletionText();
            // The first click ticks the box and the second clears it, so three texts are collected
            // and the wizard goes on with nothing to delete.
            for (int i = 0; i < 2; ++i) {
                qobject_cast<QAbstractButton*>(PageControl(window, IDC_IMPORT_DELETE_ALL))->click();
                qmfc::ProcessPending();
                deletionTexts << deletionText();
            }
            next();  // deletion
            qobject_cast<QCheckBox*>(PageControl(window, IDC_IMPORT_USE_AFFIX))->setChecked(false);
            qmfc::ProcessPending();
            next();  // affix
            // The options stand at the top of the page, as on the other pages.
            if (QWidget* update = PageControl(window, IDC_IMPORT_MODE_UPDATE)) {
                // The positions are noted while the page is shown and checked after the wizard has
                // closed.
                modeAt = update->y();
                modePageHeight = update->parentWidget()->height();
            }
            next();  // mode
            next();  // summary: the import runs
        },
        [&](QMessageBox* box) {
            boxes << box->text();
            icons << box->icon();
            box->button(QMessageBox::Ok)->click();
        });
    // The missing file has an empty preview. The bad file is shown as it is, with its unreadable
    // line, because the preview displays the text and leaves the judgement to Next.
    EXPECT_EQ(previews, (QStringList{QString(), QStringLiteral("Ann,1\nBob,"), QStringLiteral("Ann,1\nBob,2")}));
    EXPECT_EQ(listed, (QStringList{"Ann", "Bob"})) << "in the file's order";
    const QString kept = QStringLiteral("The entries of the phonebook are kept; the entries of the file are added to them.");
    EXPECT_EQ(deletionTexts, (QStringList{kept,
                                          QStringLiteral("Every entry of the phonebook is deleted before the file is imported. "
                                                         "Nothing is deleted when the import fails."),
                                          kept}));
    EXPECT_GE(modeAt, 0);
    EXPECT_LT(modeAt, modePageHeight / 3) << "options at " << modeAt << " of " << modePageHeight;
    // value(1) gives a default when there are fewer than two boxes, so this line cannot read past
    // the end, although the count is checked only after it.
    EXPECT_EQ(icons.value(1), QMessageBox::Warning) << "an unreadable line is a warning";
    ASSERT_EQ(boxes.size(), 2) << boxes.join(u'|').toStdString();
    // The boxes come in the order in which the paths were typed: first the missing file, then the
    // bad one.
    EXPECT_TRUE(boxes[0].contains(missing) && boxes[0].contains(QStringLiteral("No such file"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Line 2 ")) && boxes[1].contains(QStringLiteral("The number is empty.")))
        << boxes[1].toStdString();
    QStringList stored = StoredNames();
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"Ann", "Bob"}));
}

// The rows before Bob are the point: Alice would change from 9 to 1 and Ann would be new. Both
// have to be undone when Bob is refused, so the import must be all or nothing.
TEST_P(PhonebookHostTest, StoreFailureInTheImportLeavesThePhonebookAsItWas)
{
    AddEntry(QStringLiteral("Alice"), QStringLiteral("9"));
    // The store refuses "Bob" midway through the additions.
    if (GetParam() == StoreFixture::SQLite) {
        fixture->Scalar(QStringLiteral("CREATE TRIGGER refuse_bob BEFORE INSERT ON \"phonebook_entries\" WHEN NEW.\"Name\" = 'Bob' "
                                       "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    } else {
        // PostgreSQL needs the function before the trigger that calls it, while SQLite takes the
        // action in the trigger itself. Either way the insert of Bob fails inside the store, after
        // the console's own checks have passed him.
        fixture->Scalar(QStringLiteral("CREATE FUNCTION refuse_bob() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                                       "IF NEW.\"Name\" = 'Bob' THEN RAISE EXCEPTION 'injected failure'; END IF; RETURN NEW; END $f$"));
        fixture->Scalar(QStringLiteral("CREATE TRIGGER refuse_bob BEFORE INSERT ON \"phonebook_entries\" FOR EACH ROW "
                                       "EXECUTE FUNCTION refuse_bob()"));
    }
    const HSCOPEITEM phonebook = OpenPhonebook();
    ASSERT_TRUE(phonebook);
    QTemporaryDir dir;
    const QString file = WriteFile(dir, QStringLiteral("Alice,1\r\nAnn,2\r\nBob,3\r\nCarl,4\r\n"));
    const ImportRun run = RunImportWizard(*host, phonebook, file, IDC_IMPORT_MODE_UPDATE);
    EXPECT_EQ(run.title, QStringLiteral("The import failed."));
    ASSERT_FALSE(run.lines.isEmpty());
    EXPECT_TRUE(run.lines.last().startsWith(QStringLiteral("Nothing was imported"))) << run.lines.last().toStdString();
    // In the console's words; the store's own text goes to the trace only.
    EXPECT_FALSE(run.lines.last().contains(QStringLiteral("injected failure"))) << run.lines.last().toStdString();
    // Ann's absence shows that additions were undone, and the 9 below shows the same for the
    // update of Alice.
    EXPECT_EQ(StoredNames(), QStringList{"Alice"});
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Number\" FROM \"phonebook_entries\"")).toString(), QStringLiteral("9"));
}

TEST_P(PhonebookHostTest, AStoreAccountWithItsPasswordImports)
{
    // An administrator who logged on with a store account's password: the run's own connection
    // opens without asking for the password again.
    const int editors = fixture->AddProfile(QStringLiteral("phonebook editors"), {0, 7, 8});
    fixture->AddStoreAccount(QStringLiteral("anna"), QStringLiteral("Correct horse 7"), editors);
    HSCOPEITEM server = 0;
    ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
    int prompts = 0;
    // A window with a field called "user" is taken for the logon and counted; all others are
    // cancelled. Counting here makes sure that the first logon asked exactly once.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        if (auto* user = window->findChild<QLineEdit*>(QStringLiteral("user"))) {
            ++prompts;
            user->setText(QStringLiteral("anna"));
            window->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("Correct horse 7"));
            qobject_cast<QDialog*>(window)->accept();
            return;
        }
        qobject_cast<QDialog*>(window)->reject();
    });
    // The menu is held by a unique_ptr, so it is deleted at the end of the test. MenuPathOf is
    // used because just the start of the item's text and not its submenu is known here.
    std::unique_ptr<QMenu> menu(host->BuildScopeContextMenu(server));
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), MenuPathOf(menu.get(), QStringLiteral("Log on as another user"))));
    RunEvents(300);
    qmfc::SetModalDriver(nullptr);
    ASSERT_EQ(prompts, 1);
    // The server is looked up again below the root after the logon. value(0) gives 0 for an empty
    // list, and ExpandScope's check then stops the test.
    const HSCOPEITEM anna = host->ChildItems(host->RootItem()).value(0);
    ASSERT_TRUE(host->ExpandScope(anna));
    HSCOPEITEM phonebook = 0;
    // OpenPhonebook is not used because it would open the server again; the node has to be the one
    // below the connection that anna logged on to.
    for (HSCOPEITEM c : host->ChildItems(anna))
        if (host->ScopeText(c) == QStringLiteral("Phonebook")) phonebook = c;
    ASSERT_TRUE(phonebook) << ChildNames(anna).join(u',').toStdString();
    host->SelectScopeItem(phonebook);
    QApplication::processEvents();

    QTemporaryDir dir;
    const ImportRun run = RunImportWizard(*host, phonebook, WriteFile(dir, QStringLiteral("Ann,2\r\nBob,3\r\n")), IDC_IMPORT_MODE_UPDATE);
    EXPECT_EQ(run.title, QStringLiteral("The import is complete: 2 entries added, 0 entries updated."))
        << run.lines.join(u'|').toStdString();
    EXPECT_EQ(prompts, 1) << "the run asked for the password again";
    QStringList stored = StoredNames();
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"Ann", "Bob"}));
}

namespace {

// Drives the export wizard from the node's menu into `file`; the completion page's title.
QString RunExportWizard(CConsoleHost& host, HSCOPEITEM phonebook, const QString& file)
{
    // Types the path instead of browsing for it. No answer for message boxes is given, so a
    // question about replacing a file would be cancelled: `file` should not exist yet. The title
    // stays empty if the completion page is not reached.
    QString title;
    RunWizardFromMenu(host, phonebook, QStringLiteral("Export..."), file, [&](QWidget* window, const std::function<void()>& next) {
        next();  // welcome
        next();  // entries
        Type(window, IDC_EXPORT_PATH, file);
        next();  // file
        next();  // summary: the file is written
        if (auto* label = qobject_cast<QLabel*>(PageControl(window, IDC_EXPORT_COMPLETION_TITLE))) title = label->text();
    });
    return title;
}

} // namespace

// The export's entries and the import's rows show every heading and cell whole, each list within
// its wizard.
TEST_P(PhonebookHostTest, TheWizardsListsShowEveryCellWhole)
{
    // Texts wider than the lists' first columns, which fit the test's screen together.
    AddEntry(QStringLiteral("Service Hotline Hamburg"), QStringLiteral("040 555 0100"));
    // There is no WHERE because the table has one row. Hidden and with a description, the entry
    // gives every column a text to measure.
    fixture->Scalar(QStringLiteral("UPDATE \"phonebook_entries\" SET \"Hide\" = 1, \"Description\" = ? "),
                    {QStringLiteral("Weekdays eight to six")});
    const HSCOPEITEM phonebook = OpenPhonebook();
    ASSERT_TRUE(phonebook);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.csv"));
    // The list must have exactly one row. Otherwise the answer is a text and not an empty list, so
    // a missing or unfilled list fails the check and does not pass as having nothing cut.
    const auto cutOf = [](QWidget* window, int id) {
        auto* report = PageControl(window, id) ? PageControl(window, id)->findChild<QTreeView*>() : nullptr;
        if (!report || report->model()->rowCount() != 1)
            return QStringList{QStringLiteral("no list of one row")};
        return CutCells(report);
    };
    QStringList exportCut, importCut;
    RunWizardFromMenu(*host, phonebook, QStringLiteral("Export..."), file, [&](QWidget* window, const std::function<void()>& next) {
        next();  // welcome
        // Measured while the page is on screen, since the widths are those of the laid out list;
        // the result is checked after the wizard has closed.
        exportCut = cutOf(window, IDC_EXPORT_ROWS);
        next();  // entries
        Type(window, IDC_EXPORT_PATH, file);
        next();  // file
        next();  // summary: the file is written
    });
    EXPECT_TRUE(exportCut.isEmpty()) << exportCut.join(u'|').toStdString();
    // Reads the file that the export has just written, so both wizards show the same entry.
    RunWizardFromMenu(*host, phonebook, QStringLiteral("Import..."), file, [&](QWidget* window, const std::function<void()>& next) {
        next();  // welcome
        qobject_cast<QAbstractButton*>(PageControl(window, IDC_IMPORT_BROWSE))->click();
        qmfc::ProcessPending();
        next();  // file
        importCut = cutOf(window, IDC_IMPORT_ROWS);
        for (int page = 0; page < 5; ++page)
            next();  // rows, deletion, affix, mode, summary
    });
    EXPECT_TRUE(importCut.isEmpty()) << importCut.join(u'|').toStdString();
}

// Exports two entries and imports the same file three times. The order matters: updating and
// skipping leave two entries behind, and adding comes last because it doubles them.
TEST_P(PhonebookHostTest, ExportThenImportRoundTrip)
{
    AddEntry(QStringLiteral("Alice"), QStringLiteral("sip:alice@example.com"));
    AddEntry(QStringLiteral("Bob"), QStringLiteral("200"));
    // Bob is hidden and his description has a semicolon and quotation marks, the characters that
    // separate and enclose cells. An entry like Alice's would read back correctly even without any
    // quoting.
    fixture->Scalar(QStringLiteral("UPDATE \"phonebook_entries\" SET \"Hide\" = 1, \"Description\" = ? WHERE \"Name\" = 'Bob'"),
                    {QStringLiteral("Sales; \"North\"")});
    const HSCOPEITEM phonebook = OpenPhonebook();
    ASSERT_TRUE(phonebook);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.csv"));
    EXPECT_EQ(RunExportWizard(*host, phonebook, file), QStringLiteral("The phonebook was exported."));
    ASSERT_TRUE(QFile::exists(file));

    // The same file in each mode: update all, skip all, add all under "(2)".
    ImportRun run = RunImportWizard(*host, phonebook, file, IDC_IMPORT_MODE_UPDATE);
    EXPECT_EQ(run.title, QStringLiteral("The import is complete: 0 entries added, 2 entries updated."));
    // The description comes back exactly as it was, so writing and reading undo each other,
    // including the doubled quotes.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Description\" FROM \"phonebook_entries\" WHERE \"Hide\" = 1")).toString(),
              QStringLiteral("Sales; \"North\""));
    // Both names exist, so skipping adds nothing and updates nothing. The run still ends as
    // complete.
    run = RunImportWizard(*host, phonebook, file, IDC_IMPORT_MODE_UPDATE + 2);
    EXPECT_EQ(run.title, QStringLiteral("The import is complete: 0 entries added, 0 entries updated."));
    run = RunImportWizard(*host, phonebook, file, IDC_IMPORT_MODE_UPDATE + 1);
    EXPECT_EQ(run.title, QStringLiteral("The import is complete: 2 entries added, 0 entries updated."));
    QStringList stored = StoredNames();
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"Alice", "Alice (2)", "Bob", "Bob (2)"}));
    // Bob and "Bob (2)" are both hidden: an entry that is added under a new name keeps the
    // visibility from the file.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"phonebook_entries\" WHERE \"Hide\" = 1")).toInt(), 2);
}

namespace {

// A file that cannot be opened gives an empty text, the same as an empty file. A test that needs
// to tell them apart has to ask QFile::exists.
QString ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// The table is renamed after the node has been shown, so the menu still offers the export and the
// failure happens in the export's own reading.
TEST_P(PhonebookHostTest, AFailedReadWritesNoFileAndSaysSo)
{
    AddEntry(QStringLiteral("Alice"), QStringLiteral("1"));
    const HSCOPEITEM phonebook = OpenPhonebook();
    ASSERT_TRUE(phonebook);
    // The store can no longer list the entries when the export reads them.
    fixture->Scalar(QStringLiteral("ALTER TABLE \"phonebook_entries\" RENAME TO \"phonebook_entries_gone\""));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.csv"));
    QString title;
    QStringList lines;
    // Goes through the same pages as RunExportWizard, but also keeps the status lines, which that
    // helper does not return.
    RunWizardFromMenu(*host, phonebook, QStringLiteral("Export..."), file, [&](QWidget* window, const std::function<void()>& next) {
        next();  // welcome
        next();  // entries
        Type(window, IDC_EXPORT_PATH, file);
        next();  // file
        next();  // summary: the file would be written
        if (auto* label = qobject_cast<QLabel*>(PageControl(window, IDC_EXPORT_COMPLETION_TITLE))) title = label->text();
        if (auto* list = qobject_cast<QListWidget*>(PageControl(window, IDC_EXPORT_STATUS)))
            for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text().trimmed();
    });
    EXPECT_EQ(title, QStringLiteral("The phonebook could not be exported."));
    ASSERT_EQ(lines.size(), 1) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Nothing was exported"))) << lines[0].toStdString();
    // The path was free before the run, so not even an empty file may be left there.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_P(PhonebookHostTest, NextAsksBeforeReplacingAnExistingFile)
{
    AddEntry(QStringLiteral("Alice"), QStringLiteral("1"));
    const HSCOPEITEM phonebook = OpenPhonebook();
    ASSERT_TRUE(phonebook);
    QTemporaryDir dir;
    // Puts a file with known content where the export wants to write, so that a change to it can
    // be seen.
    const QString file = WriteFile(dir, QStringLiteral("keep me\r\n"));
    QStringList questions;
    // The box callback reads this variable by reference when a box opens, so changing it between
    // two presses of Next changes the answer.
    auto answer = QMessageBox::No;
    bool stayed = false;
    QString kept;
    QString title;
    RunWizardFromMenu(
        *host, phonebook, QStringLiteral("Export..."), file,
        [&](QWidget* window, const std::function<void()>& next) {
            next();  // welcome
            next();  // entries
            Type(window, IDC_EXPORT_PATH, file);
            next();  // file: No keeps the page and the file
            // Page and file are looked at between the two answers. After the Yes the page is left
            // and the content replaced, so neither could be checked later.
            stayed = PageControl(window, IDC_EXPORT_PATH)->isVisible();
            kept = ReadAll(file);
            answer = QMessageBox::Yes;
            next();  // file: Yes
            next();  // summary: the file is written
            if (auto* label = qobject_cast<QLabel*>(PageControl(window, IDC_EXPORT_COMPLETION_TITLE))) title = label->text();
        },
        [&](QMessageBox* box) {
            questions << box->text();
            box->button(answer)->click();
        });
    // Two questions mean that the second press asked again and did not remember the No. The first
    // one has to name the file at stake.
    ASSERT_EQ(questions.size(), 2) << questions.join(u'|').toStdString();
    EXPECT_TRUE(questions[0].contains(file)) << questions[0].toStdString();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(kept, QStringLiteral("keep me\r\n"));
    EXPECT_EQ(title, QStringLiteral("The phonebook was exported."));
    EXPECT_TRUE(ReadAll(file).contains(QStringLiteral("Alice")));
}

// The names are stored in an order that is neither the expected one nor sorted as text, so the
// list cannot pass by showing them as they were stored.
TEST_P(PhonebookHostTest, ListSortsLikeTheConsole)
{
    for (const char* name : {"b", "A", "10", "9", "a2"})
        AddEntry(QString::fromUtf8(name), QStringLiteral("1"));
    ASSERT_TRUE(OpenPhonebook());
    ASSERT_EQ(host->ResultRowCount(), 5);
    // Numbers by their value, other texts without regard to case.
    QStringList shown;
    // ListedNames would sort the names itself and hide the order, so the rows are read one by one.
    for (int i = 0; i < host->ResultRowCount(); ++i)
        shown << host->ResultText(i, 0);
    // Compared as text, "10" would come before "9"; by value 9 comes first. "a2" is not a number
    // as a whole and is sorted among the texts, between "A" and "b".
    EXPECT_EQ(shown, (QStringList{"9", "10", "A", "a2", "b"}));
}
