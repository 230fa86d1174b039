// The directory picker from the users node: the order of the calls with a stand-in registered
// under the class id, and the real component created through the registry: a pick in its
// directory, a user's view, and the import and export of a user's own entries.
#include "usernodefixture.h"
#include "console/directorypickercall.h"
#include "fakedirpicker/fakedirpicker.h"
#include "platform/win/registry.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <dlfcn.h>

namespace {

// Stores the module's path as the unnamed value of the picker's InprocServer32 key, where creation
// by class id looks for the library. An ASSERT here ends this helper alone, so a calling test runs
// on after a failure.
void RegisterPickerModule(const QString& path)
{
    const std::wstring key = std::wstring(ClassesRootPath()) + L"\\CLSID\\" + GuidToString(CLSID_DirectoryPicker) + L"\\InprocServer32";
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, key.c_str(), &k), ERROR_SUCCESS);
    const std::wstring value = path.toStdWString();
    // The size is in bytes and counts the terminating null: with a four-byte wchar_t, a path of 10
    // characters is stored as 11 * 4 = 44 bytes.
    RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
}

FakeDirectoryPickerProbe* FakeProbe()
{
    void* module = dlopen(QUADREL_FAKE_DIRPICKER, RTLD_NOW | RTLD_LOCAL);
    auto get = module ? reinterpret_cast<FakeDirectoryPickerProbe* (*)()>(dlsym(module, "FakeDirectoryPickerProbeGet")) : nullptr;
    return get ? get() : nullptr;
}

// Answers every window the real component shows with what the test gives for it: its directory
// dialog, file dialogs (the path typed) and its message boxes (their texts noted).
class ComponentDriver {
public:
    // Used for one directory dialog and then emptied; a test that expects another dialog has to
    // set it again. While it is empty, a directory dialog is left standing.
    std::function<void(QDialog*)> directory;
    // Read anew on every tick, so a test can change it between two commands.
    QString filePath;
    QStringList boxes;

    // The component's dialogs block the test in their own event loops, where the timer still
    // fires. The driver must therefore exist before the call that opens a window.
    ComponentDriver()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Step(); });
        m_timer.start(10);
    }

private:
    // Answers at most one window per tick, because an answer can close or open windows and so
    // outdate the list being walked.
    void Step()
    {
        if (AcceptShownFileDialog(filePath))
            return;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            // Asked before the general dialog check, since a QMessageBox is a QDialog too. The
            // text is noted before the box is closed.
            if (auto* box = qobject_cast<QMessageBox*>(top)) {
                boxes << box->text();
                box->accept();
                return;
            }
            auto* dialog = qobject_cast<QDialog*>(top);
            if (dialog && dialog->findChild<QTableView*>(QStringLiteral("entries")) && directory) {
                // The answer is taken out before it runs: if it spins the event loop, or the
                // dialog is still visible on the next tick, it is not run a second time.
                auto act = std::exchange(directory, nullptr);
                act(dialog);
                return;
            }
        }
    }
    QTimer m_timer;
};

// Reads the model behind the view, so the rows come in the view's order and under its current
// filter, each as name=number/kind, such as "Anna=201/User". The dialog must hold the "entries"
// table, which the driver checks before it hands a dialog over.
QStringList Rows(QDialog* dialog)
{
    QStringList rows;
    QAbstractItemModel* model = dialog->findChild<QTableView*>(QStringLiteral("entries"))->model();
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->index(r, 0).data().toString() + u'=' + model->index(r, 1).data().toString() + u'/' +
                    model->index(r, 2).data().toString();
    return rows;
}

class DirectoryPickerTest : public UserNodeTest {
protected:
    // The picker is called over the folder's own access object, so a test has to call Connect
    // first.
    CAccessCDS* Access() const { return folder->GetAccess(); }
};

INSTANTIATE_TEST_SUITE_P(Backends, DirectoryPickerTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

struct CallCase {
    std::initializer_list<int> roles;
    UINT command;
    bool userFails;
    // The expected calls in order, joined by blanks, with the initialise call shortened to "I";
    // empty when the picker must not be touched at all.
    const char* calls;
};

// The table shows how roles shape the sequence for the directory command: role 7 brings call 8,
// role 9 brings call 9, and with neither the picker is not even initialised. Export needs role 9
// and import role 10. A failing call 9 ends the sequence, so no 11, 16 or 17 follows.
TEST_P(DirectoryPickerTest, TheUsersNodeCallsThePickerInItsOrder)
{
    RegisterPickerModule(QStringLiteral(QUADREL_FAKE_DIRPICKER));
    FakeDirectoryPickerProbe* probe = FakeProbe();
    ASSERT_NE(probe, nullptr);
    // The initialise call carries the server's name; replacing it by "I" keeps the table free of
    // that name.
    const QString init = QStringLiteral("7(1,%1,)").arg(QString::fromWCharArray(kServer));
    const CallCase cases[] = {
        {{0, 7, 9}, ID_USER_DIRECTORY, false, "I 8(%,0,1) 9(101) 11(10)"},
        {{0, 9}, ID_USER_DIRECTORY, false, "I 9(101) 11(10)"},
        {{0, 7}, ID_USER_DIRECTORY, false, "I 8(%,0,1) 11(10)"},
        {{0, 7, 9}, ID_USER_DIRECTORY, true, "I 8(%,0,1) 9(101)"},
        {{0}, ID_USER_DIRECTORY, false, ""},
        {{0, 10}, ID_DIRECTORY_IMPORT, false, "I 9(101) 17"},
        {{0, 10}, ID_TOOLBAR_DIRECTORY_IMPORT, true, "I 9(101)"},
        {{0, 9}, ID_DIRECTORY_EXPORT, false, "I 9(101) 16"},
        {{0, 10}, ID_DIRECTORY_EXPORT, false, ""},
        {{0, 9}, ID_DIRECTORY_IMPORT, false, ""},
    };
    for (const CallCase& c : cases) {
        // Connected before the probe is reset, so that nothing recorded while connecting counts
        // towards the command.
        Connect(c.roles);
        *probe = FakeDirectoryPickerProbe{};
        // Set after the reset, which would otherwise clear it.
        probe->failUser = c.userFails;
        folder->OnCommand(Value(anna), c.command, nullptr);
        EXPECT_EQ(probe->calls.join(u' ').replace(init, QStringLiteral("I")), QString::fromLatin1(c.calls))
            << "command " << c.command << " with " << c.roles.size() << " roles";
    }
}

// Results 0 and 2 count as no pick, and so does result 1 when the show itself fails. Calls 12 and
// 13, which follow the show, are made after a real pick alone, so the outputs are checked just
// there.
TEST_P(DirectoryPickerTest, OnlyASuccessfulShowWithResultOneIsAPick)
{
    RegisterPickerModule(QStringLiteral(QUADREL_FAKE_DIRPICKER));
    FakeDirectoryPickerProbe* probe = FakeProbe();
    ASSERT_NE(probe, nullptr);
    Connect();
    struct {
        LONG result;
        bool fails;
        bool picked;
    } const cases[] = {{1, false, true}, {0, false, false}, {2, false, false}, {1, true, false}};
    for (const auto& c : cases) {
        *probe = FakeDirectoryPickerProbe{};
        probe->showResult = c.result;
        probe->failShow = c.fails;
        CString name, number;
        EXPECT_EQ(CDirectoryPickerCall::Pick(Access(), anna, false, &name, &number), c.picked) << c.result;
        // The first entry, the initialise call, is skipped; the test above compares it in full.
        EXPECT_EQ(probe->calls.mid(1).join(u' '), c.picked ? QStringLiteral("8(%,0,1) 9(101) 11(6) 12 13")
                                                           : QStringLiteral("8(%,0,1) 9(101) 11(6)"));
        if (c.picked) {
            EXPECT_EQ(name, CString(L"Reception"));
            EXPECT_EQ(number, CString(L"100"));
        }
    }
    *probe = FakeDirectoryPickerProbe{};
    // With the initialise failing, the single recorded call is the initialise itself, so null
    // outputs are enough here.
    probe->failInitialise = true;
    EXPECT_FALSE(CDirectoryPickerCall::Pick(Access(), anna, true, nullptr, nullptr));
    EXPECT_EQ(probe->calls.size(), 1) << "a failed initialise ends the use";
}

class RealDirectoryPickerTest : public DirectoryPickerTest {
protected:
    void SetUp() override
    {
        DirectoryPickerTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it is
        // asked for here before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        void* module = dlopen(QUADREL_DIRPICKER, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
        ASSERT_NE(registerServer, nullptr);
        ASSERT_EQ(registerServer(), S_OK);
        group = fixture->Scalar(QStringLiteral(R"(INSERT INTO "groups" ("Name") VALUES ('Sales') RETURNING "GroupID")")).toInt();
        fixture->Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('201', ?) RETURNING 1)"), {anna});
        fixture->Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('300', ?) RETURNING 1)"), {group});
        // One visible and one hidden entry: "Night desk" tells the administrator's list from the
        // user's.
        fixture->Scalar(QStringLiteral(R"(INSERT INTO "phonebook_entries" ("Name", "Number", "Hide") VALUES ('Reception', '100', 0), ('Night desk', '199', 1) RETURNING 1)"));
        fixture->Scalar(QStringLiteral(R"(INSERT INTO "user_phonebook_entries" ("UserID", "Name", "Number") VALUES (?, 'Doctor', '0301') RETURNING 1)"), {anna});
    }
    int group = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, RealDirectoryPickerTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(RealDirectoryPickerTest, APickGivesTheChosenNameAndNumber)
{
    Connect();
    ComponentDriver driver;
    QStringList shown;
    // Runs while Pick is waiting in the dialog. The rows are copied before the search narrows
    // them; after it, row 0 is Reception, whereas in the full list it would be Anna. The capitals
    // in "RECEP" also show that the search ignores case.
    driver.directory = [&shown](QDialog* dialog) {
        shown = Rows(dialog);
        dialog->findChild<QLineEdit*>(QStringLiteral("search"))->setText(QStringLiteral("RECEP"));
        dialog->findChild<QTableView*>(QStringLiteral("entries"))->selectRow(0);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    CString name, number;
    ASSERT_TRUE(CDirectoryPickerCall::Pick(Access(), anna, false, &name, &number));
    EXPECT_EQ(name, CString(L"Reception"));
    EXPECT_EQ(number, CString(L"100"));
    EXPECT_TRUE(driver.boxes.isEmpty()) << driver.boxes.join(u'\n').toStdString();
    // Sorted by name; the administrator's pick also offers hidden phonebook entries.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Anna=201/User"), QStringLiteral("Doctor=0301/Personal"),
                                  QStringLiteral("Night desk=199/Phonebook"), QStringLiteral("Reception=100/Phonebook"),
                                  QStringLiteral("Sales=300/Group")}));
}

// The user's view has no OK button. The test still selects a row and accepts the dialog from code,
// to show that even then Pick returns false.
TEST_P(RealDirectoryPickerTest, TheUsersViewLeavesHiddenEntriesOutAndPicksNothing)
{
    Connect();
    ComponentDriver driver;
    QStringList shown;
    QString title;
    driver.directory = [&](QDialog* dialog) {
        shown = Rows(dialog);
        title = dialog->windowTitle();
        EXPECT_EQ(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), nullptr);
        dialog->findChild<QTableView*>(QStringLiteral("entries"))->selectRow(0);
        dialog->accept();
    };
    CString name, number;
    EXPECT_FALSE(CDirectoryPickerCall::Pick(Access(), anna, true, &name, &number));
    EXPECT_EQ(title, QStringLiteral("Directory of Anna"));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Anna=201/User"), QStringLiteral("Doctor=0301/Personal"),
                                  QStringLiteral("Reception=100/Phonebook"), QStringLiteral("Sales=300/Group")}));
}

// Fax numbers never show, hidden numbers only to the administrator, and an owner whose ID lies far
// from the others still shows with its number.
TEST_P(RealDirectoryPickerTest, NumbersShowByFaxAndHideWhateverTheOwnersIDs)
{
    fixture->Scalar(QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name") VALUES (5000000, 'Zoe') RETURNING 1)"));
    // Three numbers for three rules: 555 belongs to the distant ID 5000000, 209 is a fax number
    // and 202 is hidden. So 209 is in neither expected list and 202 in the administrator's alone.
    fixture->Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID", "IsFaxNumber", "Hide")
        VALUES ('555', 5000000, 0, 0), ('209', ?, 1, 0), ('202', ?, 0, 1) RETURNING 1)"), {anna, anna});
    Connect();
    const struct {
        bool asUser;
        QStringList rows;
    } cases[] = {
        {false, {QStringLiteral("Anna=201/User"), QStringLiteral("Anna=202/User"), QStringLiteral("Doctor=0301/Personal"),
                 QStringLiteral("Night desk=199/Phonebook"), QStringLiteral("Reception=100/Phonebook"), QStringLiteral("Sales=300/Group"),
                 QStringLiteral("Zoe=555/User")}},
        {true, {QStringLiteral("Anna=201/User"), QStringLiteral("Doctor=0301/Personal"), QStringLiteral("Reception=100/Phonebook"),
                QStringLiteral("Sales=300/Group"), QStringLiteral("Zoe=555/User")}},
    };
    // Each round gets a new driver, and the dialog is rejected because the rows alone matter here.
    for (const auto& c : cases) {
        ComponentDriver driver;
        QStringList shown;
        driver.directory = [&](QDialog* dialog) {
            shown = Rows(dialog);
            dialog->reject();
        };
        CString name, number;
        EXPECT_FALSE(CDirectoryPickerCall::Pick(Access(), anna, c.asUser, &name, &number));
        EXPECT_EQ(shown, c.rows) << c.asUser;
    }
}

TEST_P(RealDirectoryPickerTest, AUsersEntriesGoOutAndComeBackThroughAPhonebookFile)
{
    Connect();
    QTemporaryDir dir;
    ComponentDriver driver;
    driver.filePath = dir.filePath(QStringLiteral("anna.csv"));
    // The command returns after the file dialog has been answered, so the file can be read back at
    // once.
    EXPECT_EQ(folder->OnCommand(Value(anna), ID_DIRECTORY_EXPORT, nullptr), 0u);
    QFile written(driver.filePath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << driver.boxes.join(u'\n').toStdString();
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\"Doctor\";\"0301\";\"\";"))) << text.toStdString();

    // The file holds two entries and leaves out Doctor. An import that added to the directory
    // would end with three; the expected two show that it replaces what was there.
    QFile next(dir.filePath(QStringLiteral("next.csv")));
    ASSERT_TRUE(next.open(QIODevice::WriteOnly));
    next.write("\"Name\";\"Number\";\"Description\";\"Visibility in Phonebook\"\r\n\"Vet\";\"0302\";\"cats\";\"\"\r\n"
               "\"School\";\"0303\";\"\";\"\"\r\n");
    // Closed before the import, so that the buffered lines are on disk when the component reads
    // them.
    next.close();
    driver.filePath = next.fileName();
    // Cleared so that the comparison below sees the import's message alone.
    driver.boxes.clear();
    folder->OnCommand(Value(anna), ID_DIRECTORY_IMPORT, nullptr);
    EXPECT_EQ(driver.boxes, QStringList{QStringLiteral("The personal directory now holds 2 entries.")});
    const auto entries = [this] {
        return fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "user_phonebook_entries" WHERE "UserID" = ?)"), {anna}).toInt();
    };
    EXPECT_EQ(entries(), 2);
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT "Description" FROM "user_phonebook_entries" WHERE "Name" = 'Vet')")).toString(),
              QStringLiteral("cats"));

    // A file that is not a phonebook changes nothing.
    QFile broken(dir.filePath(QStringLiteral("broken.csv")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("just one field\r\n");
    broken.close();
    driver.filePath = broken.fileName();
    driver.boxes.clear();
    folder->OnCommand(Value(anna), ID_DIRECTORY_IMPORT, nullptr);
    // One message is expected, and the count stays at the two entries of the import before.
    EXPECT_EQ(driver.boxes.size(), 1);
    EXPECT_EQ(entries(), 2);
}

// Refused at the commit, an import keeps the user's entries and says so in the console's words,
// on either database.
TEST_P(RealDirectoryPickerTest, ARefusedImportKeepsTheEntriesAndSaysSoInTheConsolesWords)
{
    Connect();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("next.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\"Name\";\"Number\";\"Description\";\"Visibility in Phonebook\"\r\n\"Vet\";\"0302\";\"cats\";\"\"\r\n");
    file.close();
    ComponentDriver driver;
    driver.filePath = file.fileName();
    // The refusal covers inserts into this one table, so the import gets as far as writing before
    // it fails.
    fixture->Refuse(QStringLiteral("INSERT"), QStringLiteral("user_phonebook_entries"), true);
    folder->OnCommand(Value(anna), ID_DIRECTORY_IMPORT, nullptr);
    // Lifted straight after the command, since the same import has to succeed further down.
    fixture->Allow();
    ASSERT_EQ(driver.boxes.size(), 1) << driver.boxes.join(u'\n').toStdString();
    EXPECT_TRUE(driver.boxes[0].startsWith(QLatin1String("The personal directory could not be changed."))) << driver.boxes[0].toStdString();
    ExpectConsoleWords(driver.boxes[0]);
    // Joins count, name and entry ID into one string. With a single row the two minimums are that
    // row's own values, so an equal string later means that the very same row is still there, not
    // a new one with the same name.
    const auto held = [this] {
        return fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) || ' ' || MIN("Name") || ' ' || MIN("EntryID") FROM "user_phonebook_entries" WHERE "UserID" = ?)"),
                               {anna}).toString();
    };
    const QString before = held();
    EXPECT_TRUE(before.startsWith(QStringLiteral("1 Doctor "))) << before.toStdString();

    // Again: stored; and the same file once more writes nothing.
    const auto logged = [this] { return fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "change_log")")).toInt(); };
    driver.boxes.clear();
    folder->OnCommand(Value(anna), ID_DIRECTORY_IMPORT, nullptr);
    const QString imported = held();
    EXPECT_TRUE(imported.startsWith(QStringLiteral("1 Vet "))) << imported.toStdString();
    // Taken after the successful import, so that the repeated one is measured alone: neither the
    // entry ID nor the number of log rows may change.
    const int log = logged();
    folder->OnCommand(Value(anna), ID_DIRECTORY_IMPORT, nullptr);
    EXPECT_EQ(held(), imported);
    EXPECT_EQ(logged(), log) << "an import of what is stored wrote";
}

TEST_P(DirectoryPickerTest, TheCallIntrusionPageAppendsThePickedNumber)
{
    RegisterPickerModule(QStringLiteral(QUADREL_FAKE_DIRPICKER));
    FakeDirectoryPickerProbe* probe = FakeProbe();
    ASSERT_NE(probe, nullptr);
    *probe = FakeDirectoryPickerProbe{};
    fixture->Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES ('100', ?), ('200', ?) RETURNING 1)"),
                    {fax, fax});
    Connect();
    ASSERT_EQ(OpenSheet(anna), 5);
    QString text;
    // Runs while the sheet opened by the button press below is up; the text is copied out because
    // the controls may be gone afterwards.
    onModalSheet = [&text](QWidget* w) {
        auto* tabs = w->findChild<QTabBar*>();
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(6);
        // Lets the chosen page come up first, because the search below goes by visibility.
        QApplication::processEvents();
        QLineEdit* numbers = nullptr;
        // Several controls can carry the same object name, so the visible one is taken, and
        // likewise for the button.
        for (QLineEdit* e : w->findChildren<QLineEdit*>(QStringLiteral("IDC_INTRUSION_NUMBERS")))
            if (e->isVisible())
                numbers = e;
        ASSERT_TRUE(numbers);
        numbers->setText(QStringLiteral("200"));
        for (QPushButton* b : w->findChildren<QPushButton*>(QStringLiteral("IDC_INTRUSION_PICK")))
            if (b->isVisible())
                b->click();
        text = numbers->text();
    };
    Press(IDC_USER_ADMIN_SHEET);
    EXPECT_EQ(text, QStringLiteral("200; 100"));
    // Call 13 comes without 12 here, while a Pick asked for both name and number makes both calls.
    EXPECT_EQ(probe->calls.mid(1).join(u' '), QStringLiteral("8(%,0,1) 9(101) 11(6) 13"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    Apply();
    // The text "200; 100" is stored as two rows, one for each number.
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "user_intrusion_numbers" WHERE "UserID" = ?)"), {anna}).toInt(), 2);
}

} // namespace
