// The users node's wizards through the console host with the real module and a real store: the
// user-list export and the new-user wizard from the node's menu.
#include "usershostfixture.h"
#include "../directory/pagedriving.h"

#include "platform/mfc/ui/modalhook.h"
#include "platform/storeclient/cmsession.h"
#include "users/userids.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include <pwd.h>
#include <unistd.h>

namespace {

// A control that doesn't exist gives false just as a disabled one does.
bool Enabled(QWidget* window, int id)
{
    QWidget* w = qmfc::FindControl(window, id);
    return w && w->isEnabled();
}

// An unreadable file gives a marker text, so a failed comparison tells it apart from an empty
// file.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Shared base of the export and the new-user tests. What a test wants to know of a wizard has to
// be collected inside `drive`, because the window is closed by the time RunWizard returns; the
// expectations on it follow afterwards.
class UserWizardsHostTest : public UsersHostFixture {
protected:
    int AddUser(const QString& name, int faxType = 0, const QString& comment = {})
    {
        return Id(QStringLiteral(R"(INSERT INTO "users" ("Name", "FaxType", "Comment") VALUES (?, ?, ?) RETURNING "UserID")"),
                  {name, faxType, comment});
    }
    void AddNumber(const QString& number, int userId)
    {
        Id(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID", "IsFaxNumber") VALUES (?, ?, 0) RETURNING "InternalNumberID")"),
           {number, userId});
    }
    HSCOPEITEM OpenUsers() { return OpenServerChild(QStringLiteral("Users")); }
    // Runs a command of the node's menu; `drive` gets the wizard window. File dialogs and message
    // boxes are cancelled.
    void RunWizard(HSCOPEITEM node, const QString& menuText, const std::function<void(QWidget*)>& drive)
    {
        // The driver must be in place before the menu command runs, since the command doesn't
        // return until the wizard has closed. `drive` therefore has to end with Finish or Cancel.
        qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
            if (kind != qmfc::ModalKind::Wizard) {
                // Rejecting at once keeps a file dialog or message box from blocking the wizard
                // underneath; its text is not kept here.
                if (auto* dialog = qobject_cast<QDialog*>(window))
                    dialog->reject();
                return;
            }
            drive(window);
        });
        CConsoleHost::TriggerMenuPath(host->BuildScopeContextMenu(node), menuText);
        QApplication::processEvents();
        // The driver refers to `drive`, which belongs to the caller, so it must not outlast this
        // call.
        qmfc::SetModalDriver(nullptr);
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, UserWizardsHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

// The view of the selection list (through Qt: the list's classes live in the module).
QAbstractItemView* RowView(QWidget* window)
{
    QWidget* list = PageControl(window, IDC_EXPUSER_ROWS);
    if (!list)
        return nullptr;
    // The list may hold more than one view, and the one shown is wanted. Visibility is asked
    // relative to the list, so the answer doesn't depend on whether the window itself is on
    // screen.
    for (QAbstractItemView* view : list->findChildren<QAbstractItemView*>())
        if (view->isVisibleTo(list))
            return view;
    return nullptr;
}

// Passes a missing list on as null, which Rows and RowIcons turn into a marker or an empty result
// and CheckRows into a failure.
QAbstractItemModel* RowModel(QWidget* window)
{
    QAbstractItemView* view = RowView(window);
    return view ? view->model() : nullptr;
}

// The rows of the selection list, top first: name|number, and "x" when checked.
QStringList Rows(QWidget* window)
{
    QAbstractItemModel* model = RowModel(window);
    if (!model)
        return {QStringLiteral("<no list>")};
    // Anna's checked number 100 reads "Anna|100|x" and the same row unchecked "Anna|100". The
    // number is trimmed because its text can carry leading blanks, as the exported file shows.
    QStringList rows;
    for (int i = 0; i < model->rowCount(); ++i)
        rows << model->index(i, 0).data().toString() + u'|' + model->index(i, 1).data().toString().trimmed() +
                    (model->index(i, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("|x") : QString());
    return rows;
}

// The picture of each row by its number: 0 for none, else its pixels' key.
QHash<QString, qint64> RowIcons(QWidget* window)
{
    QHash<QString, qint64> icons;
    if (QAbstractItemModel* model = RowModel(window))
        for (int i = 0; i < model->rowCount(); ++i) {
            const QVariant picture = model->index(i, 0).data(Qt::DecorationRole);
            // The picture can come as an icon or as a pixmap. Either way it is the pixels that are
            // hashed, so two rows with separate icon objects but the same drawing get the same
            // key.
            const QImage image = picture.canConvert<QIcon>() ? picture.value<QIcon>().pixmap(16).toImage() : picture.value<QPixmap>().toImage();
            // The lowest bit is set in each hash, so a real picture can't end up as 0, the value
            // kept for no picture.
            icons.insert(model->index(i, 1).data().toString().trimmed(),
                         image.isNull() ? 0 : static_cast<qint64>(qHashBits(image.constBits(), static_cast<size_t>(image.sizeInBytes()))) | 1);
        }
    return icons;
}

// Checks the rows whose number `checked` answers for.
void CheckRows(QWidget* window, const std::function<bool(const QString& number)>& checked)
{
    // The assertion ends this helper only and not the test that called it.
    QAbstractItemModel* model = RowModel(window);
    ASSERT_TRUE(model);
    // Writes the mark of each row both ways: a row whose number is answered with false loses a
    // mark it had.
    for (int i = 0; i < model->rowCount(); ++i)
        model->setData(model->index(i, 0), checked(model->index(i, 1).data().toString().trimmed()) ? Qt::Checked : Qt::Unchecked,
                       Qt::CheckStateRole);
    // Lets the page react to the new marks, so that the state of Next can be read right after this
    // call.
    qmfc::ProcessPending();
}

TEST_P(UserWizardsHostTest, ExportWritesTheCheckedNumbersAndRecoversFromARefusedFile)
{
    // The quotation marks in the comment are there for the export, which has to double them inside
    // a quoted field.
    const int anna = AddUser(QStringLiteral("Anna"), 0, QStringLiteral("Desk \"A\""));
    AddNumber(QStringLiteral("100"), anna);
    AddNumber(QStringLiteral("101"), anna);
    AddNumber(QStringLiteral("200"), AddUser(QStringLiteral("Fax"), 2));
    // A group of the same name as a user keeps its own rows when the groups are toggled.
    const int group = Id(QStringLiteral(R"(INSERT INTO "groups" ("Name") VALUES ('Anna') RETURNING "GroupID")"));
    // A group's number needs no user. RETURNING 1 merely gives Id a row to read.
    Id(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('300', ?) RETURNING 1)"), {group});
    const HSCOPEITEM users = OpenUsers();
    ASSERT_TRUE(users);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("users.csv"));
    QStringList first, afterToggle, firstOnly, spaced;
    QHash<QString, qint64> icons;
    // The flags start at the opposite of what is expected, so the test fails if the driver never
    // gets as far as setting them.
    bool nextWithNone = true, nextWithOne = false;
    QString failedResult, failedLine, doneResult, doneLine;
    bool cancelOff = false;
    RunWizard(users, QStringLiteral("Export User List..."), [&](QWidget* window) {
        // There is no page before the welcome page, so Back must be off.
        EXPECT_FALSE(Enabled(window, ID_WIZBACK));
        Press(window, ID_WIZNEXT);  // welcome
        first = Rows(window);
        icons = RowIcons(window);
        window->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/user-export-selection.png"));
        // The space key sets every selected row to the inverse of the first selected one.
        CheckRows(window, [](const QString& n) { return n != QStringLiteral("200"); });
        if (QAbstractItemView* view = RowView(window)) {
            // Rows 1 and 2 are Fax with 200, just unchecked, and Anna's second number 101, still
            // checked. The selection is mixed on purpose, to show which row decides.
            view->selectionModel()->select(view->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            view->selectionModel()->select(view->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // On the first press the leading row 200 is unchecked, so both become checked; on the
            // second it is checked, so both become unchecked. Inverting each row for itself would
            // give 200 checked and 101 unchecked first.
            for (int press = 0; press < 2; ++press) {
                // The key is sent straight to the view, so the result doesn't depend on which
                // widget has the focus.
                QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QApplication::sendEvent(view, &space);
                qmfc::ProcessPending();
                spaced << Rows(window).join(u',');
            }
        }
        // Uncheck the group's row and the user's second number; the groups' toggle keeps the marks.
        CheckRows(window, [](const QString& n) { return n != QStringLiteral("300") && n != QStringLiteral("101"); });
        // The first press takes the group's row out and the second brings it back. Row 300 must
        // return unchecked, as it was left, and the unchecked 101 of the user of the same name
        // must not change.
        Press(window, IDC_EXPUSER_GROUPS);
        Press(window, IDC_EXPUSER_GROUPS);
        afterToggle = Rows(window);
        // Leaves one number per owner: 101, listed as "Anna (2)", goes and 100 stays with its
        // mark. The press after the reading puts the row back for the steps that follow.
        Press(window, IDC_EXPUSER_FIRST_ONLY);
        firstOnly = Rows(window);
        Press(window, IDC_EXPUSER_FIRST_ONLY);
        // No row checked: Next is off.
        CheckRows(window, [](const QString&) { return false; });
        nextWithNone = Enabled(window, ID_WIZNEXT);
        // Three rows are checked here: 300, 200 and 100. They are the ones the file must hold in
        // the end.
        CheckRows(window, [](const QString& n) { return n != QStringLiteral("101"); });
        nextWithOne = Enabled(window, ID_WIZNEXT);
        Press(window, ID_WIZNEXT);  // numbers
        // The folder in this path doesn't exist. The file page lets it pass, and the error comes
        // only when the summary page starts the writing.
        Type(window, IDC_EXPUSER_PATH, dir.filePath(QStringLiteral("missing/users.csv")));
        Press(window, ID_WIZNEXT);  // file
        Press(window, ID_WIZNEXT);  // summary: the write fails
        failedResult = qobject_cast<QLabel*>(PageControl(window, IDC_EXPUSER_RESULT))->text();
        failedLine = qobject_cast<QListWidget*>(PageControl(window, IDC_EXPUSER_STATUS))->item(0)->text().trimmed();
        // After the attempt Cancel is off, even though it failed; the ways on are Back and Finish.
        cancelOff = !Enabled(window, IDCANCEL);
        // One press leads from the result to the file page, past the summary, and the marks set
        // earlier are kept for the second attempt.
        Press(window, ID_WIZBACK);  // back to the file page
        Type(window, IDC_EXPUSER_PATH, file);
        Press(window, ID_WIZNEXT);
        Press(window, ID_WIZNEXT);
        doneResult = qobject_cast<QLabel*>(PageControl(window, IDC_EXPUSER_RESULT))->text();
        doneLine = qobject_cast<QListWidget*>(PageControl(window, IDC_EXPUSER_STATUS))->item(0)->text().trimmed();
        Press(window, ID_WIZFINISH);
    });
    // Users first, then groups, each new row on top.
    EXPECT_EQ(first, (QStringList{"Anna|300|x", "Fax|200|x", "Anna (2)|101|x", "Anna|100|x"}));
    // A fax user shows a person as every user does; a group its own picture.
    EXPECT_NE(icons.value(QStringLiteral("200")), 0);
    EXPECT_EQ(icons.value(QStringLiteral("200")), icons.value(QStringLiteral("100")));
    EXPECT_NE(icons.value(QStringLiteral("300")), icons.value(QStringLiteral("100")));
    EXPECT_EQ(spaced, (QStringList{"Anna|300|x,Fax|200|x,Anna (2)|101|x,Anna|100|x", "Anna|300|x,Fax|200,Anna (2)|101,Anna|100|x"}))
        << spaced.join(u' ').toStdString();
    // The same marks as before the two presses of the groups' toggle, with the rows in the same
    // places.
    EXPECT_EQ(afterToggle, (QStringList{"Anna|300", "Fax|200|x", "Anna (2)|101", "Anna|100|x"}));
    EXPECT_EQ(firstOnly, (QStringList{"Anna|300", "Fax|200|x", "Anna|100|x"}));
    EXPECT_FALSE(nextWithNone);
    EXPECT_TRUE(nextWithOne);
    EXPECT_EQ(failedResult, QStringLiteral("The user list could not be exported."));
    // The line is built from the path as typed and the system's own text for a missing file, so it
    // holds in whatever language that text comes.
    EXPECT_EQ(failedLine, dir.filePath(QStringLiteral("missing/users.csv: ")) + qt_error_string(ENOENT));
    EXPECT_TRUE(cancelOff);
    EXPECT_EQ(doneResult, QStringLiteral("The user list was exported."));
    EXPECT_EQ(doneLine, QStringLiteral("The entries were written to %1.").arg(file));
    // The lines follow the list from the top: 300, 200, 100, with the unchecked 101 left out.
    // Numbers are written with two leading blanks, and the comment Desk "A" has its inner
    // quotation marks doubled inside the quoted field.
    EXPECT_EQ(ReadAll(file), QByteArray("\"Name\";\"Number\";\"Description\"\r\n"
                                        "\"Anna\";\"  300\";\"\"\r\n"
                                        "\"Fax\";\"  200\";\"\"\r\n"
                                        "\"Anna\";\"  100\";\"Desk \"\"A\"\"\"\r\n"));
}

// Return on the welcome page, which has no control of its own, goes to the next page as Next does.
TEST_P(UserWizardsHostTest, ReturnOnTheExportsWelcomePageGoesOn)
{
    AddNumber(QStringLiteral("100"), AddUser(QStringLiteral("Anna")));
    const HSCOPEITEM users = OpenUsers();
    ASSERT_TRUE(users);
    QStringList rows;
    QString focused;
    RunWizard(users, QStringLiteral("Export User List..."), [&](QWidget* window) {
        // Key presses go to the focused widget, so the window asks for activation first to get a
        // focus like that of a user's window.
        window->activateWindow();
        // Offscreen windows may never report active; the focus below is what counts.
        (void)QTest::qWaitForWindowActive(window);
        qmfc::ProcessPending();
        // Falls back on the window itself when nothing has the focus, so the key has a target in
        // any case.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        // Kept for the failure message alone: it names the class and the object that received the
        // key.
        focused = QString::fromLatin1(target->metaObject()->className()) + u' ' + target->objectName();
        QTest::keyClick(target, Qt::Key_Return);
        qmfc::ProcessPending();
        // The rows are on the page after the welcome page, so reading Anna's number here shows
        // that Return has moved on.
        rows = Rows(window);
        Press(window, IDCANCEL);
    });
    EXPECT_EQ(rows, QStringList{"Anna|100|x"}) << "focus was on " << focused.toStdString();
}

// The account this test runs under: a computer account the server knows.
QString RunningAccount()
{
    // The entry returned by getpwuid lives in storage that a later call may overwrite, so the name
    // is copied out at once. An ID without an entry gives an empty name.
    const passwd* pw = getpwuid(getuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

// Adds to the base what a new user is built from: a number range, a trunk for public numbers, an
// everyone group and two existing users. RunFromUsers starts the wizard and Drive fills it in,
// leaving what the pages showed in the members for the test to check.
class NewUserHostTest : public UserWizardsHostTest {
protected:
    void SetUp() override
    {
        UserWizardsHostTest::SetUp();
        // A fatal failure or a skip in the base's SetUp returns from that function only, so it has
        // to be asked for here. Without the check the statements below would run without a started
        // host.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The range 010 to 199 makes internal numbers three digits long. The tests use it for a
        // number that is accepted (123), one outside (200), one too long (1234) and one a digit
        // short (12).
        fixture->Scalar(QStringLiteral(R"(UPDATE "global_config" SET "NumberRangeStart" = '010', "NumberRangeEnd" = '199',
            "MailServer" = ' mail.example.com ', "VoiceMailSenderAddress" = 'voicemail@example.com' WHERE "GlobalConfigID" = 1 RETURNING 1)"));
        // Its ID is kept because the creation puts a new user into this group, which one test
        // checks and another prevents by deleting the group.
        everyone = Id(QStringLiteral(R"(INSERT INTO "groups" ("Name", "IsEveryoneGroup") VALUES ('Everyone', 1) RETURNING "GroupID")"));
        const int bundle = Id(QStringLiteral(R"(INSERT INTO "port_bundles" ("Name") VALUES ('ISDN') RETURNING "PortBundleID")"));
        const int trunk = Id(QStringLiteral(R"(INSERT INTO "ports" ("PortBundleID", "Name") VALUES (?, 'S0-1') RETURNING "PortID")"), {bundle});
        // The trunk carries the numbers 100 to 199 behind +49 30 555, so internal number 123 has
        // the public number +4930555123.
        Id(QStringLiteral(R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "CountryCode", "AreaCode", "HeadNumber",
            "TailNumberStart", "TailNumberEnd") VALUES (?, 0, '+49', '30', '555', '100', '199') RETURNING 1)"), {trunk});
        // Anna holds 100, which lies inside the range and is the number in use for the tests that
        // try a taken one.
        AddNumber(QStringLiteral("100"), AddUser(QStringLiteral("Anna")));
        // Zora sorts behind "Zizo Dovaz", so a new user who was merely appended to the list would
        // stand in the wrong place.
        AddUser(QStringLiteral("Zora"));
    }
    // Drives the wizard through every page: the computer account, SIP, a generated PIN, the
    // e-mail address; `location`: the sheet has the location page. The pages seen, by a control
    // of each, go into `seen`.
    void Drive(QWidget* window, bool location, const QString& templateUser, const std::function<void()>& beforeFinish)
    {
        // A test may run the wizard several times with the same fixture, so the pages of the run
        // before are dropped.
        seen.clear();
        // Notes a page only if the control that marks it is found, so a page that is left out or
        // comes in another order shows as a gap in `seen`.
        const auto on = [&](int id, const char* name) {
            if (PageControl(window, id))
                seen << QString::fromLatin1(name);
        };
        Type(window, IDC_NU_NAME, QStringLiteral("Zizo Dovaz"));
        on(IDC_NU_FAX_TYPE, "name");
        window->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/new-user-name.png"));
        Press(window, ID_WIZNEXT);
        // A wizard started from a location's own list has no location page. The step must be left
        // out then, or the Next meant for it would leave the number page before its number is
        // typed.
        if (location) {
            on(IDC_NU_LOCATION, "location");
            Press(window, ID_WIZNEXT);
        }
        // The letter is there to be dropped: the stored number is expected to be 123.
        Type(window, IDC_NU_NUMBER, QStringLiteral("1a23"));
        on(IDC_NU_NEXT_FREE, "number");
        Press(window, ID_WIZNEXT);
        on(IDC_NU_PUBLIC, "public");
        // Reads the proposal before Next is pressed, without changing it, so what is stored later
        // is the page's own choice.
        if (auto* combo = qobject_cast<QComboBox*>(PageControl(window, IDC_NU_PUBLIC)))
            publicShown = combo->currentText();
        Press(window, ID_WIZNEXT);
        on(IDC_NU_DEV_NONE, "devices");
        Press(window, IDC_NU_DEV_SIP);
        Press(window, IDC_NU_DEV_DESK);
        window->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/new-user-devices.png"));
        Press(window, ID_WIZNEXT);
        on(IDC_NU_WIN_LOGON, "log-on");
        // The log-on by computer account is chosen and the one by password is turned off, so the
        // page needs an account name and no password.
        Check(window, IDC_NU_WIN_LOGON, true);
        Check(window, IDC_NU_PWD_LOGON, false);
        Type(window, IDC_NU_ACCOUNT, RunningAccount());
        Press(window, ID_WIZNEXT);
        on(IDC_NU_SIP_AUTH, "sip");
        // The proposed SIP user ID is read and left as it is; only the name and the password, with
        // its confirmation, are typed.
        if (auto* id = qobject_cast<QLineEdit*>(PageControl(window, IDC_NU_SIP_ID)))
            sipShown = id->text();
        Type(window, IDC_NU_SIP_NAME, QStringLiteral("zizo"));
        Type(window, IDC_NU_SIP_PASSWORD, QStringLiteral("pw"));
        Type(window, IDC_NU_SIP_CONFIRM, QStringLiteral("pw"));
        Press(window, ID_WIZNEXT);
        on(IDC_NU_PIN_GENERATE, "pin");
        Press(window, IDC_NU_PIN_GENERATE);
        // The generated PIN can't be known in advance, so it is kept in plain text here to be
        // compared with what the store holds.
        if (auto* pin = qobject_cast<QLineEdit*>(PageControl(window, IDC_NU_PIN)))
            pinShown = pin->text();
        Press(window, ID_WIZNEXT);
        on(IDC_NU_EMAIL, "voicemail");
        if (auto* mail = qobject_cast<QLineEdit*>(PageControl(window, IDC_NU_EMAIL)))
            mailShown = mail->text();
        Press(window, ID_WIZNEXT);
        on(IDC_NU_RIGHTS, "rights");
        Press(window, ID_WIZNEXT);
        on(IDC_NU_FEATURES, "features");
        Press(window, ID_WIZNEXT);
        on(IDC_NU_TEMPLATE, "settings");
        if (!templateUser.isEmpty()) {
            Press(window, IDC_NU_OPTION_COPY);
            if (auto* combo = qobject_cast<QComboBox*>(PageControl(window, IDC_NU_TEMPLATE))) {
                // The names offered are kept in the order of the list, for the test that checks
                // which users can serve as a template.
                templates.clear();
                for (int i = 0; i < combo->count(); ++i)
                    templates << combo->itemText(i);
                // findText compares exactly and with regard to case, so "Anna" doesn't pick "ANNA
                // " even though both are offered.
                combo->setCurrentIndex(combo->findText(templateUser));
            }
        }
        if (samples)
            Press(window, IDC_NU_OPTION_SAMPLES);
        // The last moment before the user is written: each page has accepted its input, so a
        // change to the store made here is met by the creation itself and not by a page's check.
        if (beforeFinish)
            beforeFinish();
        Press(window, ID_WIZFINISH);
    }
    // Keeps the order in which the list shows the names, so comparisons cover the sorting as well.
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < host->ResultRowCount(); ++i)
            names << host->ResultText(i, 0);
        return names;
    }
    // The ID of the everyone group that SetUp creates.
    int everyone = 0;
    // The settings page asks for the server's sample files.
    bool samples = false;
    // What the pages proposed or generated during the last run; the controls themselves are gone
    // once the wizard has closed.
    QString publicShown, sipShown, pinShown, mailShown;
    QStringList templates;
    QStringList seen;
    // Runs the wizard from a users list (the pages seen in `seen`); the texts of the message
    // boxes shown.
    QStringList RunFromUsers(HSCOPEITEM users, const QString& templateUser, const std::function<void()>& beforeFinish,
                             bool location = true)
    {
        // An empty result means that no message box came up, which is how the tests recognise a
        // creation without trouble.
        QStringList boxes;
        qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
            if (kind == qmfc::ModalKind::Wizard) {
                Drive(window, location, templateUser, beforeFinish);
                return;
            }
            // A message box is a dialog as well, so it goes through both steps: its text is kept
            // first, then it is rejected so the wizard can go on.
            if (auto* box = qobject_cast<QMessageBox*>(window))
                boxes << box->text();
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
        });
        CConsoleHost::TriggerMenuPath(host->BuildScopeContextMenu(users), QStringLiteral("New User..."));
        QApplication::processEvents();
        qmfc::SetModalDriver(nullptr);
        return boxes;
    }
    int Relations(const QString& from, const QString& to, int type)
    {
        // Counts the relations in one direction and of one type. The table is joined to the users
        // twice, once for each end, so tests can ask by name without knowing the new user's ID.
        return Id(QStringLiteral(R"(SELECT COUNT(*) FROM "signal_relations" r JOIN "users" a ON a."UserID" = r."UserId"
            JOIN "users" b ON b."UserID" = r."SignalToUserId" WHERE a."Name" = ? AND b."Name" = ? AND r."Type" = ?)"), {from, to, type});
    }
    // Sets up what a copy of Anna has to carry over: a relation in each direction, with a
    // different type for each, and her membership in Sales.
    void RelateAnnaAndZora()
    {
        const int anna = Id(QStringLiteral(R"(SELECT "UserID" FROM "users" WHERE "Name" = 'Anna')"));
        const int zora = Id(QStringLiteral(R"(SELECT "UserID" FROM "users" WHERE "Name" = 'Zora')"));
        // The store keeps each pair of IDs twice, and both pairs get the same values here.
        const auto relate = [&](int from, int to, int type) {
            Id(QStringLiteral(R"(INSERT INTO "signal_relations" ("UserId", "SignalToUserId", "Type", "LocalUserId", "LocalSignalToUserId")
                VALUES (?, ?, ?, ?, ?) RETURNING 1)"), {from, to, type, from, to});
        };
        relate(anna, zora, 1);
        relate(zora, anna, 2);
        const int sales = Id(QStringLiteral(R"(INSERT INTO "groups" ("Name") VALUES ('Sales') RETURNING "GroupID")"));
        Id(QStringLiteral(R"(INSERT INTO "group_members" ("GroupID", "UserID", "Position") VALUES (?, ?, 0) RETURNING 1)"), {sales, anna});
    }
};

// A derived suite needs its own instantiation. The tests of the base suite are not run again by
// it.
INSTANTIATE_TEST_SUITE_P(Stores, NewUserHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(NewUserHostTest, EveryPageThenFinishCreatesTheUser)
{
    // The server's default administration profile is not given to a new user: the wizard offers no
    // choice of one.
    fixture->SetGlobalItem(QStringLiteral("Server"), QStringLiteral("Defaults"), QStringLiteral("AdminProfileID"),
                           QString::number(fixture->AddProfile(QStringLiteral("Desk"), {0, 1})));
    const HSCOPEITEM users = OpenUsers();
    ASSERT_TRUE(users);
    // The empty arguments mean that no template is chosen and nothing happens before Finish.
    const QStringList boxes = RunFromUsers(users, {}, {});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(seen, (QStringList{"name", "location", "number", "public", "devices", "log-on", "sip", "pin", "voicemail", "rights",
                                 "features", "settings"}))
        << seen.join(u'|').toStdString();
    EXPECT_EQ(publicShown, QStringLiteral("+4930555123"));
    // The proposal is the user's name with the blank taken out.
    EXPECT_EQ(sipShown, QStringLiteral("ZizoDovaz"));
    // The account's name is joined with the domain that the configured voicemail sender address
    // has too.
    EXPECT_EQ(mailShown, RunningAccount() + QStringLiteral("@example.com"));
    EXPECT_EQ(Names(), (QStringList{"Anna", "Zizo Dovaz", "Zora"})) << "listed in its sorted place";

    const int id = Id(QStringLiteral(R"(SELECT "UserID" FROM "users" WHERE "Name" = 'Zizo Dovaz')"));
    ASSERT_GT(id, 0);
    // Shows that "1a23" was stored as 123 and for this user; the public number below follows from
    // the same digits.
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "UserID" = ? AND "Number" = '123')"), {id}), 1);
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "public_numbers" WHERE "Number" = '+4930555123')")), 1);
    const QString storedPin = fixture->Scalar(QStringLiteral(R"(SELECT "LanPhonePin" FROM "users" WHERE "UserID" = ?)"), {id}).toString();
    EXPECT_FALSE(pinShown.isEmpty());
    EXPECT_FALSE(storedPin.isEmpty());
    // Both values are known to be filled from the two checks above, so this can't pass just
    // because one of them is empty.
    EXPECT_NE(storedPin, pinShown) << "the PIN is sealed";
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "group_members" WHERE "UserID" = ? AND "GroupID" = ?)"), {id, everyone}), 1);
    // The weights fold three flags into one number: 3 is 1 + 2 + 0, so G711 and G729 are on and
    // T38 is off.
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT "CodecG711" + "CodecG729" * 2 + "CodecT38" * 4 FROM "users" WHERE "UserID" = ?)"), {id}), 3);
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT "MaxVoiceMailRecLen" FROM "users" WHERE "UserID" = ?)"), {id}), 180);
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT "SIPUserID" FROM "users" WHERE "UserID" = ?)"), {id}).toString(), sipShown);
    // NULL and not 0: the profile set as the server's default above must leave no trace in the new
    // row.
    EXPECT_TRUE(fixture->Scalar(QStringLiteral(R"(SELECT "AdminProfileID" FROM "users" WHERE "UserID" = ?)"), {id}).isNull());
}

TEST_P(NewUserHostTest, OnALocationsListTheLocationIsPresetAndTheAllUsersListFollows)
{
    const int berlin = Id(QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Berlin') RETURNING "LocationID")"));
    // The all-users list is read before the user is made.
    const HSCOPEITEM all = OpenUsers();
    ASSERT_TRUE(all);
    HSCOPEITEM server = 0;
    // The server is found as the parent of the node that is already open, so no second server has
    // to be opened.
    host->GetParentItem(all, &server, nullptr);
    HSCOPEITEM list = 0;
    for (HSCOPEITEM c : host->ChildItems(server))
        if (host->ScopeText(c) == QStringLiteral("Locations")) {
            // Each level is expanded before its children are asked for: Locations, then Berlin,
            // whose first child is the list of its users.
            host->ExpandScope(c);
            for (HSCOPEITEM l : host->ChildItems(c))
                if (host->ScopeText(l) == QStringLiteral("Berlin")) {
                    host->ExpandScope(l);
                    // value(0) gives 0 for an empty list and doesn't fail, and the assertion after
                    // the loops catches that.
                    list = host->ChildItems(l).value(0);
                }
        }
    ASSERT_TRUE(list);
    host->SelectScopeItem(list);
    QApplication::processEvents();
    RunFromUsers(list, {}, {}, false);
    EXPECT_FALSE(seen.contains(QStringLiteral("location"))) << seen.join(u'|').toStdString();
    // Anna and Zora have no location, so the new user is alone in Berlin's list.
    EXPECT_EQ(Names(), (QStringList{"Zizo Dovaz"}));
    // The location page was not shown, so the ID must have come from the list the wizard was
    // started on.
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT "LocationID" FROM "users" WHERE "Name" = 'Zizo Dovaz')")), berlin);
    host->SelectScopeItem(all);
    QApplication::processEvents();
    // Going back to the list read earlier must show the new user in its sorted place, beside the
    // two it already held.
    EXPECT_EQ(Names(), (QStringList{"Anna", "Zizo Dovaz", "Zora"}));
}

TEST_P(NewUserHostTest, ATemplatesRelationsAndGroupsAreCopied)
{
    RelateAnnaAndZora();
    // Differs from Anna in case and by a trailing blank, to show that the template page keeps the
    // two apart and copies from the one chosen.
    AddUser(QStringLiteral("ANNA "));
    const HSCOPEITEM users = OpenUsers();
    ASSERT_TRUE(users);
    const QStringList boxes = RunFromUsers(users, QStringLiteral("Anna"), {});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(templates, (QStringList{"Anna", "ANNA ", "Zora"}));
    // Anna's relation to Zora has type 1 and Zora's to Anna type 2. The new user takes Anna's
    // place in both rows, and the third check makes sure that the types were not swapped.
    EXPECT_EQ(Relations(QStringLiteral("Zizo Dovaz"), QStringLiteral("Zora"), 1), 1);
    EXPECT_EQ(Relations(QStringLiteral("Zora"), QStringLiteral("Zizo Dovaz"), 2), 1);
    EXPECT_EQ(Relations(QStringLiteral("Zizo Dovaz"), QStringLiteral("Zora"), 2), 0);
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "group_members" m JOIN "groups" g ON g."GroupID" = m."GroupID"
        JOIN "users" u ON u."UserID" = m."UserID" WHERE g."Name" = 'Sales' AND u."Name" = 'Zizo Dovaz')")), 1);
}

TEST_P(NewUserHostTest, AFailedCreationSaysWhyAndListsNothing)
{
    const HSCOPEITEM users = OpenUsers();
    ASSERT_TRUE(users);
    // Another administrator takes the name while the wizard is open.
    const QStringList boxes = RunFromUsers(users, {}, [this] { AddUser(QStringLiteral("Zizo Dovaz")); });
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    const QString head = QStringLiteral("The user Zizo Dovaz could not be created, and nothing of it was stored.\r\nCreating the user failed.\r\n");
    // Only the beginning is compared, because the store's own text follows and differs between the
    // backends.
    EXPECT_TRUE(boxes[0].startsWith(head)) << boxes[0].toStdString();
    EXPECT_GT(boxes[0].size(), head.size()) << "with the store's text";
    // The other administrator's Zizo Dovaz is in the store by now but not in this list, which has
    // not been read again. A name appearing here would therefore have come from the failed wizard.
    EXPECT_EQ(Names(), (QStringList{"Anna", "Zora"})) << "the list is not changed";
}

// The user, the template's relations and its groups are one write: a step the store refuses, or
// its refusal of the commit, stores nothing of the user and says which step failed.
TEST_P(NewUserHostTest, ARefusedStepOfTheFinishStoresNothingAndSaysWhich)
{
    // Each case names a statement and a table to refuse, whether the refusal waits for the commit,
    // and the sentence expected in the message. The commit case lets the insert itself through.
    const struct {
        const char* name;
        const char* change;
        const char* table;
        bool atCommit;
        QString step;
    } cases[] = {
        {"relations", "INSERT", "signal_relations", false, QStringLiteral("Copying the relations of the template user Anna failed.")},
        {"group", "INSERT", "group_members", false, QStringLiteral("Adding the user to the group Sales failed.")},
        {"commit", "INSERT", "users", true, QStringLiteral("The store refused to keep the new user.")},
    };
    RelateAnnaAndZora();
    // Without an everyone group the creation itself adds no member: only the template's group does.
    Id(QStringLiteral(R"(DELETE FROM "groups" WHERE "GroupID" = ? RETURNING 1)"), {everyone});
    // One list serves all the runs: since a failed run must change nothing, each case starts from
    // the same state as the first.
    const HSCOPEITEM users = OpenUsers();
    ASSERT_TRUE(users);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the wizard opens and lifted right after it closes, so the checks below and
        // the next case run on a store that accepts writes again.
        fixture->Refuse(QString::fromLatin1(c.change), QString::fromLatin1(c.table), c.atCommit);
        const QStringList boxes = RunFromUsers(users, QStringLiteral("Anna"), {});
        fixture->Allow();
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
        const QString head = QStringLiteral("The user Zizo Dovaz could not be created, and nothing of it was stored.\r\n") + c.step;
        EXPECT_TRUE(boxes[0].startsWith(head)) << boxes[0].toStdString();
        EXPECT_GT(boxes[0].size(), head.size()) << "with the store's text";
        EXPECT_EQ(Names(), (QStringList{"Anna", "Zora"})) << "nothing is listed";
        // The user and its number are written without a refusal in the relations and group cases,
        // so finding neither shows that those earlier writes were taken back.
        EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "users" WHERE "Name" = 'Zizo Dovaz')")), 0);
        EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" = '123')")), 0);
        // RelateAnnaAndZora stored two relations and one membership; higher counts would be rows
        // left behind by the refused copy.
        EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "signal_relations")")), 2) << "only Anna's and Zora's";
        EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "group_members")")), 1) << "only Anna in Sales";
    }
    // Allowed again, the same finish stores the user whole.
    const QStringList boxes = RunFromUsers(users, QStringLiteral("Anna"), {});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(Names(), (QStringList{"Anna", "Zizo Dovaz", "Zora"}));
    EXPECT_EQ(Relations(QStringLiteral("Zizo Dovaz"), QStringLiteral("Zora"), 1), 1);
    // Anna and the new user, both in Sales. With the everyone group deleted there is no third row.
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "group_members")")), 2);
}

TEST_P(NewUserHostTest, AFailedFileCopyStillListsTheUserAndWarns)
{
    // One sample file of four bytes, the length of "menu", so the copy has something to read when
    // Drive asks for the samples.
    Id(QStringLiteral(R"(INSERT INTO "stored_files" ("FileID", "Name", "Category", "Scope", "FileSize", "Content")
        VALUES ('{00000000-0000-4000-8000-000000000001}', 'menu.wav', 'SampleAnnouncements', 128, 4, ?) RETURNING 1)"), {QByteArray("menu")});
    samples = true;
    const HSCOPEITEM users = OpenUsers();
    ASSERT_TRUE(users);
    // The file store stops answering while the wizard is open.
    const QStringList boxes = RunFromUsers(users, {}, [this] {
        // Renaming the table makes the copy fail without touching users or numbers, so the user
        // can still be created.
        fixture->Scalar(QStringLiteral(R"(ALTER TABLE "stored_files" RENAME TO "stored_files_gone")"));
    });
    // One box and no more: the failed copy is a warning after the creation and doesn't undo it,
    // unlike a refused step of the creation itself.
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("The user Zizo Dovaz was created, but not all of its files could be copied.\r\n")))
        << boxes[0].toStdString();
    EXPECT_EQ(Names(), (QStringList{"Anna", "Zizo Dovaz", "Zora"})) << "the user that exists is listed";
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "users" WHERE "Name" = 'Zizo Dovaz')")), 1);
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" = '123')")), 1) << "the rest was stored";
}

TEST_P(NewUserHostTest, EachPageRefusesWhatItMust)
{
    // SIP user IDs of other users, in another case.
    for (const char* id : {"zizodovaz", "ZIZODOVAZ1"})
        Id(QStringLiteral(R"(UPDATE "users" SET "SIPUserID" = ? WHERE "UserID" = ? RETURNING 1)"),
           {QString::fromLatin1(id), AddUser(QStringLiteral("Sip %1").arg(QString::fromLatin1(id)))});
    // Anna's PIN, kept as the store keeps it: a keyed hash.
    Id(QStringLiteral(R"(UPDATE "users" SET "PINHash" = ? WHERE "Name" = 'Anna' RETURNING 1)"),
       {fixture->RawSession()->PinHash(QStringLiteral("4711"))});
    // Anna's public number.
    Id(QStringLiteral(R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID")
        SELECT '+4930555150', "InternalNumberID" FROM "internal_numbers" WHERE "Number" = '100' RETURNING 1)"));
    const HSCOPEITEM users = OpenUsers();
    ASSERT_TRUE(users);
    QStringList boxes;
    QString sipDefault;
    bool nextForOneDigit = true, nextForTwo = false;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        if (kind != qmfc::ModalKind::Wizard) {
            // Texts are collected in the order in which they appear, then the box is rejected. For
            // a question that counts as No.
            if (auto* box = qobject_cast<QMessageBox*>(window))
                boxes << box->text();
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
            return;
        }
        // A refused Next leaves the wizard on its page, so the following name goes into the same
        // field. The first three are refused and the last is accepted.
        for (const char* name : {"...", "a@b", "Anna", "Zizo Dovaz"}) {
            Type(window, IDC_NU_NAME, QString::fromLatin1(name));
            Press(window, ID_WIZNEXT);
        }
        Press(window, ID_WIZNEXT);  // location
        // Longer, outside, used, one digit shorter (No keeps the page), then the check button.
        for (const char* number : {"1234", "200", "100", "12"}) {
            Type(window, IDC_NU_NUMBER, QString::fromLatin1(number));
            Press(window, ID_WIZNEXT);
        }
        // The check button answers with a box even for a good number, which is why "123 is free"
        // is among the texts although nothing is wrong with it.
        Type(window, IDC_NU_NUMBER, QStringLiteral("123"));
        Press(window, IDC_NU_CHECK);
        // A number changed after a check is checked again.
        Type(window, IDC_NU_NUMBER, QStringLiteral("100"));
        Press(window, ID_WIZNEXT);
        // 124 is free and three digits long, so the page goes on without a box.
        Type(window, IDC_NU_NUMBER, QStringLiteral("124"));
        Press(window, ID_WIZNEXT);
        // Anna's public number, then the one the page proposes.
        for (const char* number : {"+4930555150", "+4930555124"}) {
            // The box is editable, so a number that is not among its entries can be typed in.
            if (auto* combo = qobject_cast<QComboBox*>(PageControl(window, IDC_NU_PUBLIC)))
                combo->setEditText(QString::fromLatin1(number));
            Press(window, ID_WIZNEXT);
        }
        // Drive doesn't press this one and meets the log-on page after the devices; here the SIP
        // page follows directly.
        Press(window, IDC_NU_DEV_WINDOWS);
        Press(window, IDC_NU_DEV_SIP);
        Press(window, IDC_NU_DEV_DESK);
        Press(window, ID_WIZNEXT);  // devices: SIP and desk phone
        if (auto* id = qobject_cast<QLineEdit*>(PageControl(window, IDC_NU_SIP_ID)))
            sipDefault = id->text();
        // Another user holds ZIZODOVAZ1, so this is refused although the case differs. The next
        // attempt is refused for its blank, and "zd" passes.
        Type(window, IDC_NU_SIP_ID, QStringLiteral("ZizoDovaz1"));
        Press(window, ID_WIZNEXT);
        Type(window, IDC_NU_SIP_ID, QStringLiteral("zizo dovaz"));
        Press(window, ID_WIZNEXT);
        Type(window, IDC_NU_SIP_ID, QStringLiteral("zd"));
        Type(window, IDC_NU_SIP_NAME, QStringLiteral("zd"));
        Type(window, IDC_NU_SIP_PASSWORD, QStringLiteral("pw"));
        // Differs from the password in the case of one letter only, which must be enough to refuse
        // it.
        Type(window, IDC_NU_SIP_CONFIRM, QStringLiteral("pW"));
        Press(window, ID_WIZNEXT);
        Type(window, IDC_NU_SIP_CONFIRM, QStringLiteral("pw"));
        Press(window, ID_WIZNEXT);
        Type(window, IDC_NU_PIN, QStringLiteral("1"));
        // Next goes by the length of the PIN: one character keeps it off, while "1a" turns it on.
        // That a PIN is made of digits is checked only when Next is pressed.
        nextForOneDigit = Enabled(window, ID_WIZNEXT);
        Type(window, IDC_NU_PIN, QStringLiteral("1a"));
        nextForTwo = Enabled(window, ID_WIZNEXT);
        Press(window, ID_WIZNEXT);
        // 4711 gives the keyed hash that is stored for Anna and is refused; 4712 matches nobody's
        // and goes on.
        for (const char* pin : {"4711", "4712"}) {
            Type(window, IDC_NU_PIN, QString::fromLatin1(pin));
            Press(window, ID_WIZNEXT);
        }
        // The first has no @ and the second has nothing behind it, so both bring the same text;
        // the third is accepted.
        for (const char* mail : {"abc", "abc@", "zizo@example.com"}) {
            Type(window, IDC_NU_EMAIL, QString::fromLatin1(mail));
            Press(window, ID_WIZNEXT);
        }
        // The wizard is left before its end, after each page up to the e-mail address has accepted
        // its input.
        if (auto* cancel = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, IDCANCEL)))
            cancel->click();
    });
    CConsoleHost::TriggerMenuPath(host->BuildScopeContextMenu(users), QStringLiteral("New User..."));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    // "zizodovaz" blocks ZizoDovaz and "ZIZODOVAZ1" blocks ZizoDovaz1, so the first free number to
    // append is 2.
    EXPECT_EQ(sipDefault, QStringLiteral("ZizoDovaz2")) << "unique over every user, without regard to case";
    EXPECT_FALSE(nextForOneDigit);
    EXPECT_TRUE(nextForTwo);
    // Seventeen texts in the order of the steps. Accepted input leaves no text, apart from the
    // answer of the check button, so an extra or a missing entry shows which page decided
    // differently.
    EXPECT_EQ(boxes, (QStringList{
                         QStringLiteral("The name \"...\" holds no characters a user name may have. Please type another name."),
                         QStringLiteral("The name must not contain any of the characters \\ / : * ? \" < > | @."),
                         QStringLiteral("There is already a user named Anna. Please choose another name."),
                         QStringLiteral("The number 1234 is longer than the server's internal numbers."),
                         QStringLiteral("The number 200 lies outside the server's internal number range."),
                         QStringLiteral("The number 100 is already in use."),
                         QStringLiteral("The number 12 stands for the internal numbers 120 to 129. Use it?"),
                         QStringLiteral("The number 123 is free."),
                         QStringLiteral("The number 100 is already in use."),
                         QStringLiteral("The public number already belongs to another user or group."),
                         QStringLiteral("The SIP user ID ZizoDovaz1 is already used by another user."),
                         QStringLiteral("The SIP user ID may contain printable ASCII characters only, without blanks and without \"@\"."),
                         QStringLiteral("The password and its confirmation differ. Please type the password again."),
                         QStringLiteral("The PIN may hold up to 16 digits and nothing else."),
                         QStringLiteral("The PIN is already used by another user."),
                         QStringLiteral("Please enter a valid e-mail address (name@domain)."),
                         QStringLiteral("Please enter a valid e-mail address (name@domain)."),
                     }))
        << boxes.join(u'|').toStdString();
    // Nothing is written while the pages are filled in, so a cancelled wizard leaves no user
    // behind.
    EXPECT_EQ(Id(QStringLiteral(R"(SELECT COUNT(*) FROM "users" WHERE "Name" = 'Zizo Dovaz')")), 0) << "cancelled";
}

} // namespace
