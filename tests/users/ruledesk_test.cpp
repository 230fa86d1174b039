// The rule editor from the users node and the main page, with the real library: one editor at a
// time across processes, a missing library named with its path, the forwardings window's change
// shown in the row, and a console sheet's unapplied edits kept while the forwardings come back.
#include "usernodefixture.h"
#include "users/ruledesklauncher.h"
#include "users/ruledesklock.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The editor's lock lives in the runtime folder, which the test programs of both backends would
// otherwise share while ctest runs them side by side.
class RuleDeskTest : public UserNodeTest {
protected:
    void SetUp() override
    {
        m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        UserNodeTest::SetUp();
    }
    void TearDown() override
    {
        UserNodeTest::TearDown();
        qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
    }

private:
    QTemporaryDir m_runtime;
    QByteArray m_previousRuntime;
};

INSTANTIATE_TEST_SUITE_P(Backends, RuleDeskTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

// Drives the rule editor's forwardings window once it shows: the busy forwarding on, to 777.
void SetBusyForwardingWhenShown()
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        QWidget* window = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            ADD_FAILURE() << box->text().toStdString();
            box->reject();
            return;
        }
        if (!window || window->objectName() != QStringLiteral("ruleDeskRedirection")) return;
        timer->stop();
        timer->deleteLater();
        window->findChild<QCheckBox*>(QStringLiteral("busyOn"))->setChecked(true);
        window->findChild<QLineEdit*>(QStringLiteral("busyNumber"))->setText(QStringLiteral("777"));
        QMetaObject::invokeMethod(window, "accept");
    });
    timer->start(10);
}

class RuleDeskLibrary {
public:
    RuleDeskLibrary() { CRuleDeskLauncher::SetLibraryFolder(CString(QStringLiteral(QUADREL_RULES_DIR))); }
    ~RuleDeskLibrary() { CRuleDeskLauncher::SetLibraryFolder(CString()); }
};

TEST_P(RuleDeskTest, TheForwardingsWindowsChangeShowsInTheRow)
{
    Connect();
    RuleDeskLibrary library;
    SetBusyForwardingWhenShown();
    EXPECT_EQ(folder->OnCommand(Value(anna), ID_USER_REDIRECTION, nullptr), FolderFlags::CmdUpdateItem);
    EXPECT_TRUE(console.boxes.isEmpty());
    LPCWSTR text = nullptr;
    ASSERT_TRUE(folder->GetResultText(CUserFolder::ColFwdBusy, Value(anna), &text));
    EXPECT_EQ(QString::fromWCharArray(text), QStringLiteral("777"));
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT "FwdOnBusyNumber" FROM "users" WHERE "UserID" = ?)"), {anna}).toString(),
              QStringLiteral("777"));
}

// The forwardings window writes only what was changed in it, against what it showed: another
// console's change between its opening and OK stays, and the same field changed by both is
// refused, named by its label, with nothing of the window stored.
TEST_P(RuleDeskTest, TheForwardingsWindowWritesOnlyItsChangesAndRefusesAFieldChangedMeanwhile)
{
    struct Case {
        const char* name;
        const char* other;    // what the other console stores while the window is open
        const char* refusal;  // the label the refusal names; null: stored
        const char* always;   // DefaultFwd, FwdOnBusyNumber, FwdOnNoAnswerNumber afterwards
        const char* busy;
        const char* noAnswer;
    } const cases[] = {
        {"another forwarding switched off stays off", R"(UPDATE "users" SET "DefaultFwd" = 0 WHERE "UserID" = ?)", nullptr, "0",
         "777", "300"},
        {"another forwarding's number stays", R"(UPDATE "users" SET "FwdOnNoAnswerNumber" = '400' WHERE "UserID" = ?)", nullptr,
         "1", "777", "400"},
        {"the same number is refused", R"(UPDATE "users" SET "FwdOnBusyNumber" = '555' WHERE "UserID" = ?)", "Forward when busy", "1", "555",
         "300"},
    };
    // With the right to read the change log, too.
    Connect({0, 1, 7, 9, 10, 36, 54});
    RuleDeskLibrary library;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture->Scalar(QStringLiteral(R"(UPDATE "users" SET "DefaultFwd" = 1, "DefaultFwdNum" = '100', "FwdOnBusy" = 0,
                                          "FwdOnBusyNumber" = '200', "FwdOnNoAnswer" = 1, "FwdOnNoAnswerNumber" = '300'
                                          WHERE "UserID" = ? RETURNING 1)"),
                        {anna});
        QStringList boxes;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString busyShown, toNumberShown;  // the words of the busy row as the window shows them
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
            QWidget* window = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                boxes << box->text();
                icon = box->icon();
                box->reject();
                return;
            }
            if (!window || window->objectName() != QStringLiteral("ruleDeskRedirection")) return;
            // A refused OK leaves the window open: it is closed without a second try.
            if (window->property("driven").toBool()) {
                if (!boxes.isEmpty()) QMetaObject::invokeMethod(window, "reject", Qt::QueuedConnection);
                return;
            }
            window->setProperty("driven", true);
            fixture->Scalar(QString::fromLatin1(c.other) + QStringLiteral(" RETURNING 1"), {anna});
            busyShown = window->findChild<QCheckBox*>(QStringLiteral("busyOn"))->text().remove(u'&');
            toNumberShown = window->findChild<QRadioButton*>(QStringLiteral("busyToNumber"))->text();
            window->findChild<QCheckBox*>(QStringLiteral("busyOn"))->setChecked(true);
            window->findChild<QLineEdit*>(QStringLiteral("busyNumber"))->setText(QStringLiteral("777"));
            QMetaObject::invokeMethod(window, "accept", Qt::QueuedConnection);
        });
        timer.start(10);
        folder->OnCommand(Value(anna), ID_USER_REDIRECTION, nullptr);
        timer.stop();
        if (c.refusal) {
            ASSERT_EQ(boxes.size(), 1);
            // What was not saved first, with the error icon.
            EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("The forwardings of Anna could not be saved.\n\n"))) << boxes[0].toStdString();
            EXPECT_EQ(icon, QMessageBox::Critical);
            EXPECT_TRUE(boxes[0].contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.refusal)))) << boxes[0].toStdString();
            EXPECT_FALSE(boxes[0].contains(QStringLiteral("FwdOn"))) << boxes[0].toStdString();
            EXPECT_FALSE(boxes[0].contains(QStringLiteral("Nothing was saved"))) << "said once, by the first line: " << boxes[0].toStdString();
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
            // The change log, as the console reads it, says what was changed in the window's words:
            // the switch in its sense, the target as its choice and number show it.
            const QDate day = QDate::currentDate();
            const COleDateTime today(day.year(), day.month(), day.day(), 0, 0, 0);
            std::list<ChangeLogRecord> entries;
            ASSERT_TRUE(server->GetAccessCDS()->GetChangeLog(today, today, &entries)) << server->GetAccessCDS()->GetLastErrorText().q().toStdString();
            ASSERT_FALSE(entries.empty());
            ASSERT_FALSE(busyShown.isEmpty());
            EXPECT_TRUE(entries.back().ItemName.q().endsWith(QStringLiteral(": Anna"))) << entries.back().ItemName.q().toStdString();
            EXPECT_EQ(entries.back().ModifiedValue.q().toStdString(),
                      QStringLiteral("%1: yes\n%1: %2 777").arg(busyShown, toNumberShown).toStdString());
        }
        const auto field = [&](const char* name) {
            return fixture->Scalar(QStringLiteral(R"(SELECT "%1" FROM "users" WHERE "UserID" = ?)").arg(QLatin1String(name)), {anna}).toString();
        };
        EXPECT_EQ(field("DefaultFwd"), QString::fromLatin1(c.always));
        EXPECT_EQ(field("DefaultFwdNum"), QStringLiteral("100"));
        EXPECT_EQ(field("FwdOnBusyNumber"), QString::fromLatin1(c.busy));
        EXPECT_EQ(field("FwdOnBusy"), c.refusal ? QStringLiteral("0") : QStringLiteral("1"));
        EXPECT_EQ(field("FwdOnNoAnswerNumber"), QString::fromLatin1(c.noAnswer));
    }
}

TEST_P(RuleDeskTest, TheMainPageKeepsTheSheetsUnappliedEditsAndTakesTheNewForwardings)
{
    Connect();
    RuleDeskLibrary library;
    ASSERT_EQ(OpenSheet(anna), 5);
    CUserData* user = SheetRecord();
    user->Comment = L"not applied yet";
    SetBusyForwardingWhenShown();
    Press(IDC_USER_REDIRECTION);
    EXPECT_EQ(user->Comment, CString(L"not applied yet"));
    EXPECT_EQ(user->FwdOnBusyNumber, CString(L"777"));
    EXPECT_NE(user->FwdOnBusy, 0);
    EXPECT_EQ(Comment(anna), QString()) << "nothing else was written";
}

TEST_P(RuleDeskTest, AMissingLibraryIsNamedWithItsPath)
{
    InstallTestStrings({{IDS_RULE_EDITOR_MISSING, QStringLiteral("missing: %1")}});
    Connect();
    QTemporaryDir empty;
    CRuleDeskLauncher::SetLibraryFolder(CString(empty.path()));
    EXPECT_EQ(folder->OnCommand(Value(anna), ID_USER_REDIRECTION, nullptr), 0u);
    CRuleDeskLauncher::SetLibraryFolder(CString());
    ASSERT_EQ(console.boxes.size(), 1);
    EXPECT_EQ(console.boxes[0].text, QStringLiteral("missing: %1/libquadrelrules.so").arg(empty.path()));
}

TEST_P(RuleDeskTest, ARuleEditorHeldByAnotherProcessKeepsTheSecondOut)
{
    // A runtime folder of this test's own, so that parallel runs do not meet.
    QTemporaryDir runtime;
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    Connect();
    RuleDeskLibrary library;
    QProcess holder;
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral(R"(exec 9>"$0"; flock -n 9 && echo held && exec sleep 30)"),
                                        CRuleDeskLock::LockFilePath()});
    ASSERT_TRUE(holder.waitForReadyRead(5000)) << "flock(1) holds the lock";
    EXPECT_EQ(folder->OnCommand(Value(anna), ID_USER_RULE_EDITOR, nullptr), 0u);
    ASSERT_EQ(console.boxes.size(), 1);
    EXPECT_EQ(console.boxes[0].text, QStringLiteral("S%1").arg(IDS_RULE_EDITOR_RUNNING));
    EXPECT_EQ(console.boxes[0].title, QStringLiteral("S%1").arg(IDS_RULE_EDITOR_RUNNING_CAPTION));
    holder.kill();
    holder.waitForFinished();
    // Once the other editor has gone, a start takes the lock.
    CRuleDeskLock lock;
    EXPECT_TRUE(lock.Acquire());
    CRuleDeskLock second;
    EXPECT_FALSE(second.Acquire()) << "also within one process";
    qputenv("XDG_RUNTIME_DIR", previous);
}

TEST_P(RuleDeskTest, TheRulesWindowImportsAUsersScriptAndDeletesIt)
{
    Connect();
    RuleDeskLibrary library;
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("night.rules"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("forward to 200 after 18:00\n");
    file.close();
    int step = 0;
    QString fileDialogTitle;
    int scriptsWidth = 0;
    QString scriptsTitle;
    const QString program = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quadrel Console"));
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [&step, &script, &fileDialogTitle, &scriptsWidth, &scriptsTitle, timer] {
        QWidget* window = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            ADD_FAILURE() << box->text().toStdString();
            box->reject();
            return;
        }
        if (auto* files = qobject_cast<QFileDialog*>(window))
            fileDialogTitle = files->windowTitle();
        if (AcceptShownFileDialog(script)) return;
        if (!window || window->objectName() != QStringLiteral("ruleDeskScripts")) return;
        auto* list = window->findChild<QListWidget*>(QStringLiteral("scripts"));
        if (step == 0) {
            step = 1;
            scriptsWidth = window->width();
            scriptsTitle = window->windowTitle();
            // Queued: the file dialog it opens is driven by this timer too.
            QMetaObject::invokeMethod(window->findChild<QPushButton*>(QStringLiteral("import")), "click", Qt::QueuedConnection);
        } else if (step == 1 && list->count() == 1) {
            step = 2;
            EXPECT_EQ(list->item(0)->text(), QStringLiteral("night.rules"));
            list->setCurrentRow(0);
            window->findChild<QPushButton*>(QStringLiteral("delete"))->click();
        } else if (step == 2 && list->count() == 0) {
            timer->stop();
            timer->deleteLater();
            QMetaObject::invokeMethod(window, "reject");
        }
    });
    timer->start(10);
    const auto scripts = [this] {
        return fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "stored_files" WHERE "UserID" = ? AND "Category" = 'CallRoutingScripts')"),
                               {anna})
            .toInt();
    };
    EXPECT_EQ(folder->OnCommand(Value(anna), ID_USER_RULE_EDITOR, nullptr), FolderFlags::CmdUpdateItem);
    EXPECT_EQ(step, 2);
    EXPECT_EQ(fileDialogTitle, QStringLiteral("Import")) << "a window's title has no mnemonic and no ellipsis";
    // The window is as wide as its title with the program's name after it.
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(scriptsWidth, QFontMetrics(bold).horizontalAdvance(scriptsTitle + QStringLiteral(" \u2014 Quadrel Console")))
        << scriptsTitle.toStdString();
    QGuiApplication::setApplicationDisplayName(program);
    EXPECT_EQ(scripts(), 0);
    EXPECT_TRUE(console.boxes.isEmpty());
}

} // namespace
