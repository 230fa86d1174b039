// The demo user's key-list and skins-and-tones sheets through the console host with the real module
// over the demo store and the null sound device: changes on every page reach the user's client
// configuration record on OK and come back on a new opening; Cancel writes nothing, and a file
// uploaded before it stays.
#include "servernodehostfixture.h"
#include "demostoretool.h"
#include "../../fixtures/pgrequired.h"

#include "clientcfg/clientconfig.h"
#include "clientcfg/pages/clientpageids.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/wnd.h"
#include "users/userids.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QProcess>
#include <QSet>
#include <QPushButton>
#include <QImage>
#include <QPixmap>
#include <QSlider>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <deque>
#include <functional>

namespace {

// The visible control of that id in a window (the module's classes are its own: only Qt's are
// used here).
QWidget* Control(QWidget* window, int id)
{
    // The first visible match wins, which matters when several pages of a sheet use the same id. A
    // hidden match is kept as a fallback, so a control on a page that is not in front can still be
    // read. The result is null when no control has the id.
    QWidget* found = nullptr;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (qmfc::ControlId(w) == id && qmfc::ControlOf(w) == w) {
            if (w->isVisible()) return w;
            if (!found) found = w;
        }
    return found;
}

template <typename W>
W* ControlAs(QWidget* window, int id)
{
    // The cast gives null both for a missing control and for one of another class, so callers need
    // one check for the two cases.
    return qobject_cast<W*>(Control(window, id));
}

// A failed ASSERT leaves this helper but not its caller, so callers that must stop wrap the call
// in ASSERT_NO_FATAL_FAILURE. The enabled check is needed because click() on a disabled Qt button
// does nothing, and the test would go on as if it had been pressed. When the button opens a modal
// window, the step for that window has to be queued before this call.
void Click(QWidget* window, int id)
{
    auto* button = ControlAs<QAbstractButton>(window, id);
    ASSERT_TRUE(button) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    button->click();
    qmfc::ProcessPending();
}

void TypeText(QWidget* window, int id, const QString& text)
{
    auto* edit = ControlAs<QLineEdit>(window, id);
    ASSERT_TRUE(edit) << id;
    edit->setFocus();
    // Inserting over the full selection replaces the old text and passes through the field's
    // validator as typing does, while setText() would put in a text the validator refuses.
    edit->selectAll();
    edit->insert(text);
    qmfc::ProcessPending();
}

QString EditText(QWidget* window, int id)
{
    auto* edit = ControlAs<QLineEdit>(window, id);
    // The marker keeps a missing field apart from an empty one, so a comparison that fails shows
    // which of the two it was.
    return edit ? edit->text() : QStringLiteral("<none>");
}

// Chooses an entry of a combo box as a click in its list does.
void Choose(QWidget* window, int id, int index)
{
    auto* combo = ControlAs<QComboBox>(window, id);
    ASSERT_TRUE(combo) << id;
    ASSERT_LT(index, combo->count()) << id;
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so it is emitted by hand. That also tells the page of a choice when the entry was already
    // the current one and the index did not change.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    qmfc::ProcessPending();
}

// The result is -1 when the text is not in the list and also when there is no such combo box.
int IndexOf(QWidget* window, int id, const QString& text)
{
    auto* combo = ControlAs<QComboBox>(window, id);
    return combo ? combo->findText(text) : -1;
}

QString ComboText(QWidget* window, int id)
{
    auto* combo = ControlAs<QComboBox>(window, id);
    return combo ? combo->currentText() : QStringLiteral("<none>");
}

// The report view of a list control and its rows as "cell|cell|...".
QAbstractItemView* ListView(QWidget* window, int id)
{
    QWidget* list = Control(window, id);
    if (!list) return nullptr;
    // Visibility is asked relative to the list control, so the view is found even while the page
    // around it is hidden; a view that is itself hidden inside the control is passed over.
    for (QAbstractItemView* view : list->findChildren<QAbstractItemView*>())
        if (view->isVisibleTo(list)) return view;
    return nullptr;
}

QStringList ListRows(QWidget* window, int id)
{
    QAbstractItemView* view = ListView(window, id);
    // A missing list gives one marker row instead of an empty result, so it cannot pass for a list
    // without rows.
    if (!view) return {QStringLiteral("<no list>")};
    QStringList rows;
    // The cells are read from the model and not from the painted view, so rows scrolled out of
    // sight count too.
    const QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

void SelectListRow(QWidget* window, int id, int row)
{
    QAbstractItemView* view = ListView(window, id);
    ASSERT_TRUE(view) << id;
    view->selectionModel()->select(view->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The current index is moved separately, with NoUpdate, so that the selection made just before
    // stays as it is. A page may look at either of the two, and a real click sets both.
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0), QItemSelectionModel::NoUpdate);
    qmfc::ProcessPending();
}

// Every entry of a menu as its path ("All Tasks/Keys...").
QStringList MenuPaths(QMenu* menu, const QString& prefix = {})
{
    QStringList paths;
    for (QAction* a : menu->actions()) {
        // text() returns a copy, so removing the mnemonic mark leaves the menu's own entry
        // unchanged. A submenu adds its entries and not itself, with its title as their prefix.
        const QString text = prefix + a->text().remove(u'&');
        if (a->menu()) paths << MenuPaths(a->menu(), text + u'/');
        else if (!a->isSeparator()) paths << text;
    }
    return paths;
}

// Activates the page whose tab reads `title`.
void ShowPage(QWidget* sheet, const QString& title)
{
    auto* tabs = sheet->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) {
        // Tab titles are compared without their mnemonic mark, and the ones passed are collected
        // for the failure message below.
        titles << tabs->tabText(i).remove(u'&');
        if (titles.last() == title) {
            tabs->setCurrentIndex(i);
            qmfc::ProcessPending();
            // The page being left can refuse the change, and the tab bar then stands on the old
            // page again. Pending events are handled before this check so that such a return has
            // already happened.
            ASSERT_EQ(tabs->currentIndex(), i) << "the page before refused to be left: " << title.toStdString();
            return;
        }
    }
    FAIL() << "no page " << title.toStdString() << " among " << titles.join(u',').toStdString();
}

// The dialog must have a button of the kind asked for, as the result of button() is used
// unchecked. The click usually ends the dialog's modal loop, so nothing is done with the dialog
// after it.
void PressDialogButton(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(box);
    box->button(which)->click();
}

// Presses a button of a sheet ("sheetOk", "sheetCancel").
void PressSheetButton(QWidget* sheet, const char* name)
{
    auto* button = sheet->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(button && button->isEnabled()) << name;
    button->click();
}

// Presses and releases a key in a capture field, as the keyboard does.
void PressKey(QWidget* field, int key, Qt::KeyboardModifiers modifiers)
{
    field->setFocus();
    // The modifiers travel inside the two events, and no press of Ctrl itself is sent. sendEvent()
    // delivers at once, so both events can live on the stack and the field has dealt with the
    // press before the release arrives.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
    qmfc::ProcessPending();
}

// Collects the calls the null sound device logs while it lives, and the bytes of each file it is
// given to play at the moment it plays it.
class SoundCalls {
public:
    // Qt's message handler is a plain function pointer without a context argument, so the live
    // object is reached through a static pointer. For that reason just one object of this class
    // may live at a time.
    SoundCalls() : m_previous(qInstallMessageHandler(&SoundCalls::Handle)) { s_current = this; }
    ~SoundCalls()
    {
        // The old handler is put back before the pointer is cleared. The other way round, a
        // message arriving in between would reach Handle with no current object and be lost.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList calls;
    QByteArray played;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // Messages of the null sound device are taken out of the log and kept; those of other
        // categories go on to the handler that was installed before.
        if (s_current && context.category && qstrcmp(context.category, "quadrel.sound.null") == 0) {
            s_current->calls << text;
            // The path is what stands between the first and the last word, so it may contain
            // spaces: "play /tmp/a b.wav 4" gives "/tmp/a b.wav". The file is read here, while the
            // message is being logged, because a temporary download may be gone by the time the
            // test looks.
            QFile file(text.section(u' ', 1, -2));
            if (text.startsWith(QStringLiteral("play ")) && file.open(QIODevice::ReadOnly)) s_current->played = file.readAll();
            return;
        }
        if (s_current && s_current->m_previous) s_current->m_previous(type, context, text);
    }
    static inline SoundCalls* s_current = nullptr;
    QtMessageHandler m_previous;
};

// The values the driving tests set and look for.
const QString kNameKeyTitle = QStringLiteral("Bernd (desk)");
const QString kNameKeyNumber = QStringLiteral("203");
const QString kUrlCommand = QStringLiteral("https://intranet.example.com/staff");
const QString kLineKeyTitle = QStringLiteral("Support line");
const QString kRingingCaption = QStringLiteral("Chief");
// This differs from the demo row's value of 3, so the check of the stored record can tell a change
// from a row left alone.
constexpr int kRingingPlayValue = 5;
// The desk phone's sixth key (code 105) gets "Do not disturb": kind 1, value 35.
constexpr int kPhoneKeyButton = IDC_PHONE_KEY_FIRST + 5;
constexpr int kPhoneKeyCode = 105;
const QString kPhoneKeyFunction = QStringLiteral("Do not disturb");
constexpr int kPhoneKeyValue = 35;

// Runs the console host on a demo store and plays the user in its modal windows. A test queues
// steps, then runs a menu command; each window the command opens comes to Drive through the modal
// driver and takes the next step, while message boxes are answered apart from the queue. The
// results are then read from the store with SQL, past the console. Steps have to be queued in the
// order in which the windows open.
class ClientSheetsHostTest : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    using Step = std::function<void(QWidget*, qmfc::ModalKind)>;

    void SetUp() override
    {
        // An empty argument list means that this store cannot be used here, and the test is
        // skipped before a host is started.
        const QStringList demo = DemoToolArguments(GetParam());
        if (demo.isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL and QUADREL_TEST_PG_ADMIN_URL are not set: no PostgreSQL server to test against");
        // The sounds go to the null device; previews to a cache and temporary files to folders
        // of this test's own.
        qputenv("QUADREL_SOUND_DEVICE", "null");
        ASSERT_TRUE(cache.isValid() && temp.isValid());
        // The environment is set before the host starts, so code that reads it at start already
        // sees this test's folder. An earlier run's cached previews can therefore not make a test
        // pass.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
        ASSERT_NO_FATAL_FAILURE(RunDemoTool(QStringLiteral(QUADREL_STORE_TOOL), demo, temp.path()));
        // On an empty table MIN gives NULL, which toInt() turns into 0; the check below then stops
        // the test instead of letting it look for a user 0.
        userId = fixture->Scalar(QStringLiteral(R"(SELECT MIN("UserID") FROM "users")")).toInt();
        userName = fixture->Scalar(QStringLiteral(R"(SELECT "Name" FROM "users" WHERE "UserID" = ?)"), {userId}).toString();
        ASSERT_GT(userId, 0);
        qmfc::SetModalDriver([this](QWidget* w, qmfc::ModalKind kind) { Drive(w, kind); });
    }
    void TearDown() override
    {
        // The driver holds a pointer to this fixture. It is taken away before the host is torn
        // down, so that a window opened during the closing does not run leftover steps.
        qmfc::SetModalDriver(nullptr);
        ServerNodeHostFixture::TearDown();
    }

    // Message boxes are noted and answered from `boxAnswers` (OK when it is empty); every other
    // window goes to the queued steps in turn.
public:
    // Queues a step for a window that the running step opens.
    void Then(Step step) { steps.push_back(std::move(step)); }

protected:
    void Drive(QWidget* w, qmfc::ModalKind kind)
    {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            boxes << box->text();
            // One answer is used up for each box, in order. If the box has no button for that
            // answer, it is accepted, so that its modal loop ends in any case.
            const int answer = boxAnswers.empty() ? IDOK : boxAnswers.front();
            if (!boxAnswers.empty()) boxAnswers.pop_front();
            if (QAbstractButton* b = qmfc::MessageBoxButton(box, answer)) b->click();
            else box->accept();
            return;
        }
        if (steps.empty()) {
            // The window is rejected after the failure is noted, because nobody else would close
            // it and the test would hang in its modal loop.
            ADD_FAILURE() << "an unexpected window: " << w->windowTitle().toStdString();
            qobject_cast<QDialog*>(w)->reject();
            return;
        }
        // The step is moved out and removed from the queue before it runs. A running step may open
        // another window, which enters Drive again from inside this call and must find its own
        // step at the front, and it may add steps to the queue with Then.
        Step step = std::move(steps.front());
        steps.pop_front();
        step(w, kind);
    }

    // The client configuration record of the demo user as the store holds it.
    QByteArray StoredRecord()
    {
        return fixture->Scalar(QStringLiteral(R"(SELECT "Data" FROM "user_client_config" WHERE "UserID" = ?)"), {userId}).toByteArray();
    }
    // Each call reads the store afresh, so a record fetched before a change can be compared with
    // one fetched after it. The pointer is valid even when the read fails; that failure is noted
    // and the test goes on.
    std::unique_ptr<CClientConfig> StoredConfig()
    {
        auto config = std::make_unique<CClientConfig>();
        EXPECT_EQ(config->ReadFromBlob(StoredRecord()), S_OK);
        return config;
    }
    int OwnSoundCount()
    {
        return fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "stored_files" WHERE "UserID" = ? AND "Category" = 'RingTones')"),
                               {userId})
            .toInt();
    }

    // Opens the users node and runs the command of the user's menu; the steps drive the windows.
    // Opens the users node and selects the demo user's row.
    void SelectUser()
    {
        // The node is opened on first use and its handle kept, so a test can run several commands
        // one after another; 0 stands for not opened yet.
        if (!users) users = OpenServerChild(QStringLiteral("Users"));
        ASSERT_TRUE(users);
        // The row is found by the user's name in the first column, as its place depends on how the
        // list is ordered. It stays -1 when the user is not listed, which the check below reports.
        int row = -1;
        for (int i = 0; i < host->ResultRowCount(); ++i)
            if (host->ResultText(i, 0) == userName) row = i;
        ASSERT_GE(row, 0) << userName.toStdString();
        host->SelectResultRows({row});
        QApplication::processEvents();
    }
    void RunUserCommand(const QString& command)
    {
        ASSERT_NO_FATAL_FAILURE(SelectUser());
        // The menu is owned here and outlives the command it triggers, including the modal windows
        // that run inside the call.
        std::unique_ptr<QMenu> menu(host->BuildContextMenu());
        ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), command)) << command.toStdString() << ": " << MenuPaths(menu.get()).join(u',').toStdString();
        QApplication::processEvents();
        // A step left over means that an expected window did not open. The queue is emptied
        // afterwards, so that such a step does not go to a window of the next command and hide the
        // real cause.
        EXPECT_TRUE(steps.empty()) << steps.size() << " windows did not come";
        steps.clear();
    }

    // The sheet step: `drive` works on the sheet, then `button` ("sheetOk", "sheetCancel") ends it.
    void OnSheet(std::function<void(QWidget*)> drive, const char* button)
    {
        // The name of the button is kept as a bare pointer, so it must outlive the step, as a
        // string literal does. A failed ASSERT inside `drive` ends just `drive`: the button is
        // still pressed and the sheet still closes.
        steps.push_back([drive = std::move(drive), button](QWidget* w, qmfc::ModalKind kind) {
            EXPECT_EQ(kind, qmfc::ModalKind::PropertySheet);
            drive(w);
            PressSheetButton(w, button);
            // A sheet stays open when one of its pages refuses the values. It is then rejected to
            // end the modal loop, and the refusal shows up in the checks of the stored record or
            // of the message boxes.
            if (w->isVisible()) qobject_cast<QDialog*>(w)->reject();
        });
    }
    QTemporaryDir cache;
    QTemporaryDir temp;
    HSCOPEITEM users = 0;
    int userId = 0;
    QString userName;
    QStringList boxes;
    // The front belongs to the next window. Steps are added at the back, so one added by a running
    // step comes after those already waiting.
    std::deque<Step> steps;
    std::deque<int> boxAnswers;
};

// Each test runs once for each store, with the store's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Stores, ClientSheetsHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });


// Changes a name key's title and another's number, the URL key, a line key, the skin, a ringing
// row and a name key's hot key (Ctrl+F8); the pages a sheet lacks are left out.
void ChangeEveryPage(ClientSheetsHostTest* test, QWidget* sheet, bool skinsAndTones)
{
    ASSERT_NO_FATAL_FAILURE(ShowPage(sheet, QStringLiteral("Name Keys")));
    ASSERT_NO_FATAL_FAILURE(Choose(sheet, IDC_NAMEKEY_KEYS, 0));
    ASSERT_NO_FATAL_FAILURE(TypeText(sheet, IDC_NAMEKEY_TITLE, kNameKeyTitle));
    // Going on to the second key without leaving the page also tests that the title typed for the
    // first is kept when the choice changes.
    ASSERT_NO_FATAL_FAILURE(Choose(sheet, IDC_NAMEKEY_KEYS, 1));
    ASSERT_NO_FATAL_FAILURE(TypeText(sheet, IDC_NAMEKEY_NUMBER, kNameKeyNumber));
    ASSERT_NO_FATAL_FAILURE(ShowPage(sheet, QStringLiteral("URL Keys")));
    ASSERT_NO_FATAL_FAILURE(TypeText(sheet, IDC_URLKEY_COMMAND, kUrlCommand));
    ASSERT_NO_FATAL_FAILURE(ShowPage(sheet, QStringLiteral("Line Keys")));
    // This is the second line key. The first is left alone, and ExpectStoredChanges checks that it
    // still has its own title.
    ASSERT_NO_FATAL_FAILURE(Choose(sheet, IDC_LINEKEY_KEYS, 1));
    ASSERT_NO_FATAL_FAILURE(TypeText(sheet, IDC_LINEKEY_TITLE, kLineKeyTitle));
    ASSERT_NO_FATAL_FAILURE(ShowPage(sheet, QStringLiteral("Hot Keys")));
    // "Key 1" stands for the first name key, so the hot key lands on element 0 of ClientItem6,
    // where ExpectStoredChanges looks for Ctrl and 0x77.
    ASSERT_NO_FATAL_FAILURE(Choose(sheet, IDC_HOTKEY_FUNCTIONS, IndexOf(sheet, IDC_HOTKEY_FUNCTIONS, QStringLiteral("Key 1"))));
    PressKey(Control(sheet, IDC_HOTKEY_CAPTURE), Qt::Key_F8, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(Click(sheet, IDC_HOTKEY_ASSIGN));
    // The phone's keys sheet, and in it the key's own sheet with its key type.
    ASSERT_NO_FATAL_FAILURE(ShowPage(sheet, QStringLiteral("Phone")));
    // Both windows open inside the click on IDC_PHONE_KEYS below, so the step is queued first. The
    // keys sheet's step in turn queues one for the single key before clicking its button; that
    // inner sheet has closed when Click returns, and only then is the keys sheet confirmed.
    test->Then([test](QWidget* keys, qmfc::ModalKind kind) {
        EXPECT_EQ(kind, qmfc::ModalKind::PropertySheet);
        test->Then([](QWidget* key, qmfc::ModalKind) {
            Choose(key, IDC_PHONE_KEY_FUNCTION, IndexOf(key, IDC_PHONE_KEY_FUNCTION, kPhoneKeyFunction));
            PressSheetButton(key, "sheetOk");
        });
        Click(keys, kPhoneKeyButton);
        PressSheetButton(keys, "sheetOk");
    });
    ASSERT_NO_FATAL_FAILURE(Click(sheet, IDC_PHONE_KEYS));
    // The key list sheet has neither of the pages that follow, so the demo's skin and ringing rows
    // must come through unchanged.
    if (!skinsAndTones) return;
    ASSERT_NO_FATAL_FAILURE(ShowPage(sheet, QStringLiteral("Skin")));
    int ocean = -1;
    if (auto* combo = ControlAs<QComboBox>(sheet, IDC_SKIN_COMBO))
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).startsWith(QStringLiteral("Ocean.cab"))) ocean = i;
    ASSERT_GE(ocean, 0);
    ASSERT_NO_FATAL_FAILURE(Choose(sheet, IDC_SKIN_COMBO, ocean));
    ASSERT_NO_FATAL_FAILURE(ShowPage(sheet, QStringLiteral("Ringing Sounds")));
    const QStringList rows = ListRows(sheet, IDC_RINGING_LIST);
    // The list shows two rows of its own ahead of the record's two in ClientItem75, 2 + 2 = 4. Row
    // 2 is therefore element 0 of ClientItem75, the one with the caption "Boss".
    ASSERT_EQ(rows.size(), 4) << rows.join(u'\n').toStdString();
    ASSERT_TRUE(rows[2].startsWith(QStringLiteral("Boss|"))) << rows[2].toStdString();
    ASSERT_NO_FATAL_FAILURE(SelectListRow(sheet, IDC_RINGING_LIST, 2));
    test->Then([](QWidget* editor, qmfc::ModalKind kind) {
        EXPECT_EQ(kind, qmfc::ModalKind::Dialog);
        TypeText(editor, IDC_SOUND_CAPTION, kRingingCaption);
        TypeText(editor, IDC_SOUND_PLAY_VALUE, QString::number(kRingingPlayValue));
        // The user sheets lock the volume.
        auto* volume = ControlAs<QSlider>(editor, IDC_SOUND_VOLUME);
        // Finding the slider is part of the check, so a missing one fails like an enabled one.
        EXPECT_TRUE(volume && !volume->isEnabled());
        PressDialogButton(editor, QDialogButtonBox::Ok);
    });
    ASSERT_NO_FATAL_FAILURE(Click(sheet, IDC_RINGING_EDIT));
}

// The kind and value of the driven key on the record's first phone, "kind:value".
QString PhoneKey(const CClientConfig& config)
{
    const auto* phone = config.ClientItem63.GetAt(0);
    // The key is found by its code and not by its position in the list. A record without a phone
    // skips the loop and gives the marker; the driven key gives "1:35" after the change.
    for (int i = 0; phone && i < phone->ProgKeys.GetCount(); ++i)
        if (const auto* key = phone->ProgKeys.GetAt(i); key->ItspKeyCode == kPhoneKeyCode)
            return QStringLiteral("%1:%2").arg(key->SortOfKey).arg(key->Mapping);
    return QStringLiteral("<no key>");
}

// What ChangeEveryPage leaves in the stored record; a page the sheet lacks leaves the demo's values.
void ExpectStoredChanges(const CClientConfig& stored, bool skinsAndTones)
{
    // The counts are asserted before the elements are used, so a shorter list ends the checks here
    // instead of reaching for an element that is not there.
    ASSERT_EQ(stored.ClientItem6.GetCount(), 3);
    EXPECT_EQ(stored.ClientItem6.GetAt(0)->Title.Get(), CString(kNameKeyTitle));
    EXPECT_EQ(stored.ClientItem6.GetAt(0)->Ctrl, 1);
    EXPECT_EQ(stored.ClientItem6.GetAt(0)->VirtualKey, 0x77) << "F8";
    EXPECT_EQ(stored.ClientItem6.GetAt(1)->DialNumber.Get(), CString(kNameKeyNumber));
    EXPECT_EQ(stored.ClientItem6.GetAt(1)->UserID, 0) << "a typed number is no longer a user's";
    EXPECT_EQ(stored.ClientItem6.GetAt(2)->VirtualKey, 0x78) << "the reception keeps Ctrl+F9";
    EXPECT_EQ(stored.ClientItem6.GetAt(2)->Title.Get(), CString(L"Reception"));
    ASSERT_EQ(stored.ClientItem45.GetCount(), 1);
    EXPECT_EQ(stored.ClientItem45.GetAt(0)->CommandLine.Get(), CString(kUrlCommand));
    ASSERT_EQ(stored.ClientItem4.GetCount(), 2);
    EXPECT_EQ(stored.ClientItem4.GetAt(1)->Title.Get(), CString(kLineKeyTitle));
    EXPECT_EQ(stored.ClientItem4.GetAt(0)->Title.Get(), CString(L"Own line"));
    EXPECT_EQ(PhoneKey(stored), QStringLiteral("1:%1").arg(kPhoneKeyValue));
    // With `skinsAndTones` false the demo's own values are expected, which shows that the key list
    // sheet writes back the parts it has no page for without changing them.
    EXPECT_EQ(stored.ClientItem28.Get(), CString(skinsAndTones ? L"Ocean.cab" : L"Forest.cab"));
    ASSERT_EQ(stored.ClientItem75.GetCount(), 2);
    EXPECT_EQ(stored.ClientItem75.GetAt(0)->Caption.Get(), skinsAndTones ? CString(kRingingCaption) : CString(L"Boss"));
    EXPECT_EQ(stored.ClientItem75.GetAt(0)->Mode, skinsAndTones ? kRingingPlayValue : 3);
    // The editor step does not touch the pattern, so it has to survive the change of the caption
    // and the play value in the same row.
    EXPECT_EQ(stored.ClientItem75.GetAt(0)->CallerPattern.Get(), CString(L"201"));
    EXPECT_EQ(stored.ClientItem75.GetAt(1)->Caption.Get(), CString(L"Hamburg branch"));
}

// What a new opening shows of those changes, one line a page.
QStringList ShownChanges(ClientSheetsHostTest* test, QWidget* sheet, bool skinsAndTones)
{
    // Callers pick the lines by position: 0 name key title, 1 number, 2 URL, 3 line key title, 4
    // hot key, 5 phone key, 6 skin, 7 ringing row. That makes eight lines with skins and tones and
    // six without.
    QStringList shown;
    ShowPage(sheet, QStringLiteral("Name Keys"));
    Choose(sheet, IDC_NAMEKEY_KEYS, 0);
    shown << EditText(sheet, IDC_NAMEKEY_TITLE);
    Choose(sheet, IDC_NAMEKEY_KEYS, 1);
    shown << EditText(sheet, IDC_NAMEKEY_NUMBER);
    ShowPage(sheet, QStringLiteral("URL Keys"));
    shown << EditText(sheet, IDC_URLKEY_COMMAND);
    ShowPage(sheet, QStringLiteral("Line Keys"));
    Choose(sheet, IDC_LINEKEY_KEYS, 1);
    shown << EditText(sheet, IDC_LINEKEY_TITLE);
    ShowPage(sheet, QStringLiteral("Hot Keys"));
    Choose(sheet, IDC_HOTKEY_FUNCTIONS, IndexOf(sheet, IDC_HOTKEY_FUNCTIONS, QStringLiteral("Key 1")));
    auto* hotKey = ControlAs<QLabel>(sheet, IDC_HOTKEY_SHOWN);
    shown << (hotKey ? hotKey->text().simplified() : QStringLiteral("<none>"));
    ShowPage(sheet, QStringLiteral("Phone"));
    // The step may hold a reference to the local list because it runs inside the Click below,
    // before this function returns. The keys sheet is rejected, as it is just being read.
    test->Then([&shown](QWidget* keys, qmfc::ModalKind) {
        auto* key = ControlAs<QAbstractButton>(keys, kPhoneKeyButton);
        shown << (key ? key->text().simplified() : QStringLiteral("<none>"));
        qobject_cast<QDialog*>(keys)->reject();
    });
    Click(sheet, IDC_PHONE_KEYS);
    if (!skinsAndTones) return shown;
    ShowPage(sheet, QStringLiteral("Skin"));
    shown << ComboText(sheet, IDC_SKIN_COMBO);
    ShowPage(sheet, QStringLiteral("Ringing Sounds"));
    const QStringList rows = ListRows(sheet, IDC_RINGING_LIST);
    // A list that is too short gives a marker instead of a read past its end, and the caller's
    // comparison then fails with a readable text.
    shown << (rows.size() > 2 ? rows[2] : QStringLiteral("<no row>"));
    return shown;
}

TEST_P(ClientSheetsHostTest, SkinsAndTonesWritesEveryChangeOnOkAndShowsItAgain)
{
    // The record is read before the sheet opens, because its volume is compared with the stored
    // one afterwards.
    const auto before = StoredConfig();
    ASSERT_EQ(before->ClientItem6.GetCount(), 3);
    OnSheet([this](QWidget* sheet) { ChangeEveryPage(this, sheet, true); }, "sheetOk");
    ASSERT_NO_FATAL_FAILURE(RunUserCommand(QStringLiteral("Properties/Skins and Tones...")));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();

    const auto stored = StoredConfig();
    ExpectStoredChanges(*stored, true);
    EXPECT_EQ(stored->ClientItem75.GetAt(0)->Volume, before->ClientItem75.GetAt(0)->Volume) << "the user sheets lock the volume";

    QStringList shown;
    QImage preview;
    OnSheet(
        [&](QWidget* sheet) {
            // ShownChanges leaves the ringing page in front, so the preview label is hidden when
            // it is read next; Control still finds it, as it falls back to a hidden match.
            shown = ShownChanges(this, sheet, true);
            // The skin's preview comes from the cache at once.
            if (auto* label = ControlAs<QLabel>(sheet, IDC_SKIN_PREVIEW)) preview = label->pixmap().toImage();
            ShowPage(sheet, QStringLiteral("Skin"));
            // The pictures are written for people to look at and are not compared with anything.
            sheet->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/client-skins-skin.png"));
            ShowPage(sheet, QStringLiteral("Ringing Sounds"));
            sheet->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/client-skins-ringing.png"));
        },
        "sheetCancel");
    ASSERT_NO_FATAL_FAILURE(RunUserCommand(QStringLiteral("Properties/Skins and Tones...")));
    ASSERT_EQ(shown.size(), 8) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown[0], kNameKeyTitle);
    EXPECT_EQ(shown[1], kNameKeyNumber);
    EXPECT_EQ(shown[2], kUrlCommand);
    EXPECT_EQ(shown[3], kLineKeyTitle);
    // Just the parts of the key's name are looked for, so the order and the separators of the
    // shown text do not matter.
    EXPECT_TRUE(shown[4].contains(QStringLiteral("F8")) && shown[4].contains(QStringLiteral("Ctrl"))) << shown[4].toStdString();
    EXPECT_EQ(shown[5], kPhoneKeyFunction);
    EXPECT_TRUE(shown[6].startsWith(QStringLiteral("Ocean.cab"))) << shown[6].toStdString();
    EXPECT_TRUE(shown[7].startsWith(kRingingCaption + u'|')) << shown[7].toStdString();
    EXPECT_FALSE(preview.isNull()) << "the preview from the cache";
}

TEST_P(ClientSheetsHostTest, KeyListWritesItsPagesOnOkAndShowsThemAgain)
{
    OnSheet([this](QWidget* sheet) { ChangeEveryPage(this, sheet, false); }, "sheetOk");
    ASSERT_NO_FATAL_FAILURE(RunUserCommand(QStringLiteral("Properties/Keys...")));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    ExpectStoredChanges(*StoredConfig(), false);

    QStringList shown;
    OnSheet([&](QWidget* sheet) { shown = ShownChanges(this, sheet, false); }, "sheetCancel");
    ASSERT_NO_FATAL_FAILURE(RunUserCommand(QStringLiteral("Properties/Keys...")));
    // mid() stops at the end of a shorter list, so this comparison may stand before the check of
    // the size; the indexed reads below may not.
    EXPECT_EQ(shown.mid(0, 4), (QStringList{kNameKeyTitle, kNameKeyNumber, kUrlCommand, kLineKeyTitle}));
    ASSERT_EQ(shown.size(), 6);
    EXPECT_TRUE(shown[4].contains(QStringLiteral("F8"))) << shown[4].toStdString();
    EXPECT_EQ(shown[5], kPhoneKeyFunction);
}

// The console's sheet of the user opens the skins-and-tones sheet from its main page: the nested
// sheet's OK saves the console sheet's record at once, and the console sheet's Cancel afterwards
// takes nothing back; the nested sheet's Cancel saves nothing.
TEST_P(ClientSheetsHostTest, TheMainPagesButtonSavesTheConsoleSheetsRecordAtOnce)
{
    const QByteArray before = StoredRecord();
    ASSERT_NO_FATAL_FAILURE(SelectUser());
    // Cancel has to come first. Both rounds compare with the record taken before the loop, and
    // after the OK round the store differs from it for good.
    for (const char* nested : {"sheetCancel", "sheetOk"}) {
        const QWidgetList shown = QApplication::topLevelWidgets();
        // The console's sheet does not come to the modal driver, so it is found by comparison: a
        // visible top-level window that was not there before the verb ran and that has an Apply
        // button.
        const QSet<QWidget*> old(shown.begin(), shown.end());
        ASSERT_TRUE(host->RunVerb(MMC_VERB_PROPERTIES));
        QApplication::processEvents();
        // Closing may delete the sheet, and the guarded pointer then turns null. The check after
        // Cancel accepts that as well as a sheet that is merely hidden.
        QPointer<QWidget> console;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !old.contains(w) && w->findChild<QAbstractButton*>(QStringLiteral("sheetApply"))) console = w;
        ASSERT_TRUE(console) << "no console sheet";
        OnSheet([this](QWidget* sheet) { ChangeEveryPage(this, sheet, true); }, nested);
        ASSERT_NO_FATAL_FAILURE(Click(console, IDC_USER_SKINS_SHEET));
        EXPECT_TRUE(steps.empty());
        steps.clear();
        const bool saved = QByteArray(nested) == "sheetOk";
        // The store is checked while the console sheet is still open, so the save can have come
        // from the nested sheet alone. The same check after Cancel shows whether closing the outer
        // sheet changed anything.
        EXPECT_EQ(StoredRecord() != before, saved) << nested;
        PressSheetButton(console, "sheetCancel");
        RunEvents(200);
        EXPECT_TRUE(!console || !console->isVisible()) << nested;
        EXPECT_EQ(StoredRecord() != before, saved) << nested << ": the console sheet's Cancel takes nothing back";
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    ExpectStoredChanges(*StoredConfig(), true);
}

// A skin cabinet made with gcab, imported on the skin page, shows its preview; a new opening shows
// it from the cache: the stored file is damaged meanwhile (same size and time) and the preview
// stays.
TEST_P(ClientSheetsHostTest, AnImportedSkinShowsItsPreviewAndThenTheCachedOne)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gcab")).isEmpty()) GTEST_SKIP() << "gcab is not installed";
    QTemporaryDir work;
    QImage picture(40, 30, QImage::Format_RGB888);
    picture.fill(Qt::red);
    const QString preview = work.filePath(QStringLiteral("#SkinPreview#.bmp"));
    ASSERT_TRUE(picture.save(preview, "BMP"));
    const QString cabinet = work.filePath(QStringLiteral("Sunset.cab"));
    // The -n option leaves the folder out, so the cabinet holds the bitmap under its bare name and
    // not under the path of the temporary folder. A result other than 0 also covers a program that
    // could not be started or that crashed.
    ASSERT_EQ(QProcess::execute(QStringLiteral("gcab"), {QStringLiteral("-c"), QStringLiteral("-n"), cabinet, preview}), 0);

    // The preview label's picture once the worker has answered (null when none came).
    const auto shownPreview = [](QWidget* sheet, bool wait) {
        // With `wait` the events are pumped until a picture is there or 10 seconds have passed,
        // since the worker's answer can arrive just while events are handled. Without it the label
        // is read once as it stands, which proves that no worker was needed.
        QElapsedTimer timer;
        timer.start();
        auto* label = ControlAs<QLabel>(sheet, IDC_SKIN_PREVIEW);
        while (label && label->pixmap().isNull() && wait && timer.elapsed() < 10000) qmfc::ProcessPending();
        return label ? label->pixmap().toImage() : QImage();
    };
    QImage first, second;
    OnSheet(
        [&](QWidget* sheet) {
            ASSERT_NO_FATAL_FAILURE(ShowPage(sheet, QStringLiteral("Skin")));
            // The step for the file dialog is queued before the import button is clicked, as the
            // dialog opens inside that click.
            Then([&](QWidget* files, qmfc::ModalKind kind) {
                ASSERT_EQ(kind, qmfc::ModalKind::FileDialog);
                auto* dialog = qobject_cast<QFileDialog*>(files);
                ASSERT_TRUE(dialog);
                dialog->setDirectory(work.path());
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("Sunset.cab"));
                // accept() is protected in QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
            });
            ASSERT_NO_FATAL_FAILURE(Click(sheet, IDC_SKIN_IMPORT));
            first = shownPreview(sheet, true);
        },
        "sheetOk");
    ASSERT_NO_FATAL_FAILURE(RunUserCommand(QStringLiteral("Properties/Skins and Tones...")));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    ASSERT_FALSE(first.isNull());
    // The middle is compared because the label may scale the picture or leave a margin around it.
    EXPECT_EQ(first.pixelColor(first.width() / 2, first.height() / 2), QColor(Qt::red));
    EXPECT_EQ(StoredConfig()->ClientItem28.Get(), CString(L"Sunset.cab"));

    const QByteArray content =
        fixture->Scalar(QStringLiteral(R"(SELECT "Content" FROM "stored_files" WHERE "UserID" = ? AND "Name" = 'Sunset.cab')"), {userId})
            .toByteArray();
    ASSERT_FALSE(content.isEmpty());
    // The new content has the old length but is no longer a cabinet. If the second opening fetched
    // the file again, no preview could be made from it, so a red picture there can come just from
    // the cache.
    fixture->Scalar(QStringLiteral(R"(UPDATE "stored_files" SET "Content" = ? WHERE "UserID" = ? AND "Name" = 'Sunset.cab')"),
                    {QByteArray(content.size(), 'x'), userId});
    OnSheet(
        [&](QWidget* sheet) {
            ShowPage(sheet, QStringLiteral("Skin"));
            second = shownPreview(sheet, false);
        },
        "sheetCancel");
    ASSERT_NO_FATAL_FAILURE(RunUserCommand(QStringLiteral("Properties/Skins and Tones...")));
    ASSERT_FALSE(second.isNull()) << "shown at once from the cache";
    EXPECT_EQ(second.pixelColor(second.width() / 2, second.height() / 2), QColor(Qt::red));
}

// Play on the sound editor reaches this computer's sound device with the stored file, downloaded,
// the play value typed and the row's volume.
TEST_P(ClientSheetsHostTest, PlayReachesTheSoundDeviceWithTheDownloadedFile)
{
    const QByteArray stored =
        fixture->Scalar(QStringLiteral(R"(SELECT "Content" FROM "stored_files" WHERE "Name" = 'RingingInternal.wav')")).toByteArray();
    ASSERT_FALSE(stored.isEmpty());
    const int volume = StoredConfig()->ClientItem76;
    // The collector has to be in place before the sheet opens, and it stays until the checks at
    // the end have read its lists.
    const SoundCalls sound;
    OnSheet(
        [this](QWidget* sheet) {
            ASSERT_NO_FATAL_FAILURE(ShowPage(sheet, QStringLiteral("Ringing Sounds")));
            // Row 0 is the sound for internal calls, one of the two rows ahead of the record's own
            // list. Its volume comes from ClientItem76, which was read above.
            ASSERT_NO_FATAL_FAILURE(SelectListRow(sheet, IDC_RINGING_LIST, 0));
            Then([](QWidget* editor, qmfc::ModalKind) {
                TypeText(editor, IDC_SOUND_PLAY_VALUE, QStringLiteral("4"));
                Click(editor, IDC_SOUND_PLAY);
                Click(editor, IDC_SOUND_STOP);
                PressDialogButton(editor, QDialogButtonBox::Cancel);
            });
            ASSERT_NO_FATAL_FAILURE(Click(sheet, IDC_RINGING_EDIT));
        },
        "sheetCancel");
    ASSERT_NO_FATAL_FAILURE(RunUserCommand(QStringLiteral("Properties/Skins and Tones...")));
    // The pattern ties the call to the value typed in the editor: the line must begin with "play"
    // and end in 4, whatever path the download got.
    const qsizetype play = sound.calls.indexOf(QRegularExpression(QStringLiteral("^play .* 4$")));
    ASSERT_GE(play, 0) << sound.calls.join(u'|').toStdString();
    EXPECT_EQ(sound.played, stored) << "the stored file, downloaded";
    // The volume is expected as the very next call after play, so there must be at least one more
    // entry before it is read.
    ASSERT_GT(sound.calls.size(), play + 1);
    EXPECT_EQ(sound.calls[play + 1], QStringLiteral("volume %1").arg(volume));
    EXPECT_TRUE(sound.calls.contains(QStringLiteral("stop")));
}

// Cancel hands nothing back: the record stays byte for byte; a sound recorded meanwhile is
// already in the file store and stays there.
TEST_P(ClientSheetsHostTest, CancelWritesNothingAndKeepsARecordedSound)
{
    const QByteArray before = StoredRecord();
    ASSERT_FALSE(before.isEmpty());
    const int sounds = OwnSoundCount();
    QStringList after;
    OnSheet(
        [&](QWidget* sheet) {
            // Every page is changed first, so that Cancel has real changes to drop and an
            // unchanged record means something.
            ChangeEveryPage(this, sheet, true);
            ASSERT_NO_FATAL_FAILURE(ShowPage(sheet, QStringLiteral("Ringing Sounds")));
            // A new row with a sound recorded for it.
            Then([&](QWidget* editor, qmfc::ModalKind) {
                // Three steps are queued before the Add button is clicked, in the order the
                // windows open: the editor, the question for the name and the confirmation. The
                // last two open inside the click on Record, while the editor's step is still
                // running.
                TypeText(editor, IDC_SOUND_CAPTION, QStringLiteral("Home"));
                TypeText(editor, IDC_SOUND_PATTERN, QStringLiteral("0301*"));
                Click(editor, IDC_SOUND_RECORD);
                Click(editor, IDC_SOUND_STOP);
                // The list is read while the editor is open, to show that the finished recording
                // is offered at once. The name was typed as "Evening" and is listed as
                // "Evening.wav".
                if (auto* files = ControlAs<QComboBox>(editor, IDC_SOUND_FILES))
                    for (int i = 0; i < files->count(); ++i) after << files->itemText(i);
                PressDialogButton(editor, QDialogButtonBox::Ok);
            });
            // The recording's name, then its start confirmed.
            Then([](QWidget* question, qmfc::ModalKind) {
                TypeText(question, IDC_OVERWRITE_FILE_NAME, QStringLiteral("Evening"));
                PressDialogButton(question, QDialogButtonBox::Ok);
            });
            Then([](QWidget* confirm, qmfc::ModalKind) { PressDialogButton(confirm, QDialogButtonBox::Ok); });
            ASSERT_NO_FATAL_FAILURE(Click(sheet, IDC_RINGING_ADD));
            // The four rows of the demo and the new one make five. The row exists in the open
            // sheet and is dropped by the Cancel that follows.
            EXPECT_EQ(ListRows(sheet, IDC_RINGING_LIST).size(), 5);
        },
        "sheetCancel");
    ASSERT_NO_FATAL_FAILURE(RunUserCommand(QStringLiteral("Properties/Skins and Tones...")));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("Evening.wav"))) << after.join(u'|').toStdString();
    EXPECT_EQ(StoredRecord(), before) << "Cancel writes nothing";
    EXPECT_EQ(OwnSoundCount(), sounds + 1) << "the uploaded recording stays";
    // The total alone would also rise for a file stored under another name, so the recording is
    // counted by its own name too.
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "stored_files" WHERE "UserID" = ? AND "Name" = 'Evening.wav')"),
                              {userId})
                  .toInt(),
              1);
}

} // namespace
