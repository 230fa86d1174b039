// The page buttons that store at once: each press is one write, a refused one stores nothing and
// says why, and the sheet's Apply afterwards, with nothing else edited, writes none of it again.
#include "sheetwalk.h"
#include "storesnapshot.h"

#include "fax/faxids.h"
#include "platform/mfc/ui/listviewwidget.h"

#include <QImage>
#include <QScopeGuard>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>

#include <deque>
#include <QTemporaryDir>

namespace {

using namespace sheetwalk;

// A button of a page of a sheet kind; what the press may leave for the Apply to write (the file
// the page then shows chosen: the administrator's choice, an edit of its own).
struct ButtonCase {
    const char* what;
    const char* kind;
    const char* button;
    QStringList chosen;
    // The file the file dialog chooses, when not the cover page.
    std::function<QString()> file = {};
    // The button of the sheet's first page whose modal sheet holds the button (0: the sheet's own).
    int subSheet = 0;
};

class StoresAtOnceTest : public ::testing::TestWithParam<StoreFixture::Backend>, protected SheetWalkFixture {
protected:
    void SetUp() override
    {
        SetUpWalk(GetParam());
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(folder.isValid());
        file = folder.filePath(QStringLiteral("cover.txt"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Quadrel cover page\n");
        f.close();
        session = fixture->RawSession();
        shape = StoreShape::Read(*session, {QStringLiteral("change_log")});
        // Every file dialog chooses the test's file; every box is noted and closed (a question
        // answered yes where the test says so); a modal sheet is the test's while it runs.
        qmfc::SetModalDriver([this](QWidget* w, qmfc::ModalKind kind) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                dialog->setDirectory(QFileInfo(file).absolutePath());
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(file).fileName());
                QMetaObject::invokeMethod(dialog, "accept");
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(w);
            // A question, not a failure that asks whether to go on.
            if (box && answerYes && box->button(QMessageBox::Yes) && box->icon() != QMessageBox::Critical) {
                box->button(QMessageBox::Yes)->click();
                return;
            }
            if (box) boxes.push_back({box->text(), box->parentWidget()});
            if (kind == qmfc::ModalKind::Dialog && !box && !dialogSteps.empty()) {
                const auto step = std::move(dialogSteps.front());
                dialogSteps.pop_front();
                step(w);
                return;
            }
            if (kind == qmfc::ModalKind::PropertySheet) {
                OnModalSheet(w);
                return;
            }
            qobject_cast<QDialog*>(w)->reject();
        });
    }
    void TearDown() override { TearDownWalk(); }

    // Prepares the kind's store (once) and opens its sheet on the first console.
    void Open(const SheetKind& kind)
    {
        CAccessCDS& access = *consoles[0].node->GetAccessCDS();
        if (kind.prepare && prepared.insert(kind.what).second) kind.prepare(access, *fixture);
        for (Console& c : consoles) c.Reconnect();
        CFolder* node = kind.node(*consoles[0].node);
        ASSERT_TRUE(node) << kind.what;
        ASSERT_TRUE(consoles[0].Open(node, kind.resultItem ? kind.resultItem(node, *fixture) : LPARAM(0))) << kind.what;
    }
    // Presses the button of the open sheet (or of `window`), wherever its page is.
    bool Press(const char* button, QWidget* window = nullptr)
    {
        if (!window) window = consoles[0].Window();
        for (auto* b : window->findChildren<QAbstractButton*>(QLatin1String(button))) {
            if (!b->isEnabled()) continue;
            b->click();
            QApplication::processEvents();
            return true;
        }
        return false;
    }
    static QStringList Texts(const std::vector<StoreChange>& changes)
    {
        QStringList out;
        for (const StoreChange& c : changes) out << c.Text();
        return out;
    }

    // Opens the file store from the server's files page, does `act` in it and closes it; whether
    // `act` found what to press. Its list shows the server's own files.
    bool InFileStore(QWidget* sheet, const std::function<bool(QWidget*)>& act)
    {
        bool acted = false;
        dialogSteps.push_back([&](QWidget* d) {
            if (auto* scope = qobject_cast<QComboBox*>(qmfc::FindControl(d, serverids::IDC_FILES_SCOPE))) {
                scope->setCurrentIndex(3);
                emit scope->activated(3);
                QApplication::processEvents();
            }
            acted = act(d);
            Close(d, QDialogButtonBox::Ok);
            if (d->isVisible()) qobject_cast<QDialog*>(d)->reject();
        });
        const bool opened = Press("IDC_SERVER_FILES_OPEN", sheet);
        dialogSteps.clear();
        return opened && acted;
    }
    // Opens the ringing sound dialog of a new ringing row on the sheet's page, does `act` in it and
    // cancels it; whether `act` found what to press.
    bool InRingingDialog(QWidget* sheet, const std::function<bool(QWidget*)>& act)
    {
        bool acted = false;
        dialogSteps.push_back([&](QWidget* d) {
            acted = act(d);
            Close(d, QDialogButtonBox::Cancel);
        });
        const bool opened = Press("IDC_RINGING_ADD", sheet);
        dialogSteps.clear();
        return opened && acted;
    }
    // Chooses the entry of that text in the list of that form name, as the administrator does.
    static bool Choose(QWidget* window, const char* list, const QString& text)
    {
        for (auto* combo : window->findChildren<QComboBox*>(QLatin1String(list))) {
            const int at = combo->findText(text, Qt::MatchStartsWith);
            if (at < 0 || !combo->isEnabled()) continue;
            combo->setCurrentIndex(at);
            emit combo->activated(at);
            QApplication::processEvents();
            return true;
        }
        return false;
    }
    // A file of the test's own in the folder: `bytes` written as they are.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return f.fileName();
    }
    // A second of silence as the server plays it: 8000 Hz, 16 bits, one channel.
    QString WriteWave(const QString& name)
    {
        const QByteArray samples(16000, '\0');
        QByteArray wav("RIFF");
        const auto add32 = [&wav](quint32 v) { wav.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 4); };
        const auto add16 = [&wav](quint16 v) { wav.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 2); };
        add32(36 + samples.size());
        wav += "WAVEfmt ";
        add32(16);
        add16(1);
        add16(1);
        add32(8000);
        add32(16000);
        add16(2);
        add16(16);
        wav += "data";
        add32(samples.size());
        return Write(name, wav + samples);
    }

    // The control of that form name in a dialog.
    static QWidget* ControlIn(QWidget* w, const char* name) { return w->findChild<QWidget*>(QLatin1String(name)); }
    static bool ClickIn(QWidget* w, const char* name)
    {
        auto* b = qobject_cast<QAbstractButton*>(ControlIn(w, name));
        if (!b || !b->isEnabled()) return false;
        b->click();
        QApplication::processEvents();
        return true;
    }
    static void Close(QWidget* w, QDialogButtonBox::StandardButton button)
    {
        if (auto* buttons = w->findChild<QDialogButtonBox*>(); buttons && buttons->button(button)) buttons->button(button)->click();
    }

    // A bitmap and a skin cabinet of the test's own.
    QString Bitmap()
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = folder.filePath(QStringLiteral("Blue.bmp"));
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    QString Cabinet()
    {
        const QString cab = folder.filePath(QStringLiteral("Office.cab"));
        if (!QFile::exists(cab)) EXPECT_EQ(QProcess::execute(QStringLiteral("gcab"), {QStringLiteral("-c"), QStringLiteral("-n"), cab, Bitmap()}), 0);
        return cab;
    }

    QTemporaryDir folder;
    QString file;
    bool answerYes = false;
    // What the test does in each modal dialog (not a box, not a file dialog) in turn.
    std::deque<std::function<void(QWidget*)>> dialogSteps;
    std::set<std::string> prepared;
    std::shared_ptr<ZConfigStore::CMSession> session;
    StoreShape shape;
};

TEST_P(StoresAtOnceTest, ApressIsOneWriteAndTheApplyAfterItWritesItNotAgain)
{
    const ButtonCase cases[] = {
        {"fax cover page upload", "fax server", "IDC_FAX_COVER_UPLOAD", {QStringLiteral("fax_server_config.CoverPageFile")}},
        {"phone controller Start", "server with its firmware, rates and phone controller", "IDC_PHONECTRL_START", {}},
        {"phone controller Stop", "server with its firmware, rates and phone controller", "IDC_PHONECTRL_STOP", {}},
        {"server sound upload", "server", "IDC_HOLD_MUSIC_UPLOAD", {QStringLiteral("global_config.HoldMusicFile")},
         [this] { return WriteWave(QStringLiteral("Waiting.wav")); }},
        // The skin imported is the skin chosen: the Apply writes that choice alone.
        {"skin import", "user", "IDC_SKIN_IMPORT", {QStringLiteral("user_client_config.Data")}, [this] { return Cabinet(); },
         userids::IDC_USER_SKINS_SHEET},
        {"key image import", "user", "IDC_NAMEKEY_IMPORT", {}, [this] { return Bitmap(); }, userids::IDC_USER_KEYS_SHEET},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SheetKind* kind = SheetNamed(c.kind);
        ASSERT_TRUE(kind);
        boxes.clear();
        if (c.file) file = c.file();
        ASSERT_NO_FATAL_FAILURE(Open(*kind));
        QStringList unexpected;
        // The press and the Apply in the sheet, or in the modal sheet while it runs.
        const auto pressAndApply = [&](QWidget* window, const std::function<bool()>& apply) {
            const StoreSnapshot before = StoreSnapshot::Take(*session, shape);
            ASSERT_TRUE(Press(c.button, window)) << c.button;
            const StoreSnapshot pressed = StoreSnapshot::Take(*session, shape);
            EXPECT_FALSE(DiffStores(shape, before, pressed).empty()) << "the press stored nothing";
            EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
            const int logged = fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"change_log\"")).toInt();
            EXPECT_TRUE(apply()) << Boxes().toStdString();
            EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"change_log\"")).toInt() - logged, c.chosen.size())
                << "the change log gets the choice alone";
            for (const QString& t : Texts(DiffStores(shape, pressed, StoreSnapshot::Take(*session, shape))))
                if (!c.chosen.contains(t)) unexpected << t;
            EXPECT_TRUE(unexpected.isEmpty()) << "the Apply without an edit wrote: " << unexpected.join(u'|').toStdString();
        };
        if (!c.subSheet) {
            pressAndApply(consoles[0].Window(), [this] { return consoles[0].Apply(); });
        } else {
            bool ran = false;
            onSheet = [&](CPropertySheet& sheet) {
                ran = true;
                pressAndApply(static_cast<QWidget*>(sheet.GetSafeHwnd()), [&sheet] {
                    const bool saved = sheet.SendMessage(PSM_APPLY) != 0;
                    QApplication::processEvents();
                    return saved;
                });
            };
            consoles[0].Press(0, c.subSheet);
            onSheet = nullptr;
            EXPECT_TRUE(ran) << "the modal sheet did not run";
        }
        consoles[0].Close();
        std::cout << "[ button   ] " << c.what << ": " << (unexpected.isEmpty() ? "Apply writes nothing more" : "Apply writes again") << std::endl;
    }
}

// The upload and the fax server's request to read it are one write: the request refused at the
// commit takes the file back, and the box says why.
TEST_P(StoresAtOnceTest, ARefusedPressStoresNothingAndSaysWhy)
{
    const SheetKind* kind = SheetNamed("fax server");
    ASSERT_TRUE(kind);
    ASSERT_NO_FATAL_FAILURE(Open(*kind));
    const StoreSnapshot before = StoreSnapshot::Take(*session, shape);
    fixture->Refuse(QStringLiteral("INSERT"), QStringLiteral("server_requests"), true);
    ASSERT_TRUE(Press("IDC_FAX_COVER_UPLOAD"));
    fixture->Allow();
    const QStringList stored = Texts(DiffStores(shape, before, StoreSnapshot::Take(*session, shape)));
    EXPECT_TRUE(stored.isEmpty()) << stored.join(u'|').toStdString();
    ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QLatin1String("cover.txt"))) << boxes[0].text.toStdString();
    // Pressed again, it stores.
    boxes.clear();
    ASSERT_TRUE(Press("IDC_FAX_COVER_UPLOAD"));
    EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
    EXPECT_FALSE(DiffStores(shape, before, StoreSnapshot::Take(*session, shape)).empty());
}

// A press that stores or removes a file at once, on the sheet of a kind (or in the modal sheet its
// first page's button opens): what the administrator does, the file the file dialog chooses, the
// change whose commit the store refuses, what the press may change ("+table", "-table",
// "table.column") and whether it did what was asked.
struct FilePress {
    const char* what;
    const char* kind;
    int subSheet;
    std::function<bool(QWidget*)> act;
    std::function<QString()> file;
    const char* refuseChange;
    const char* refuseTable;
    QStringList may;
    std::function<bool()> done;
};

// Refused at the commit, the press stores nothing, logs nothing and says in the console's words what
// was not stored or removed; pressed again, it stores exactly that.
TEST_P(StoresAtOnceTest, ARefusedFilePressStoresNothingAndTheNextStoresIt)
{
    answerYes = true;
    // A recording the store refused is kept on this computer: in the test's folder.
    const QByteArray temp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    const auto restore = qScopeGuard([&temp] { temp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", temp); });
    const auto stored = [this](const char* name) {
        return [this, name] {
            return fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"stored_files\" WHERE \"Name\" = ?"), {QString::fromLatin1(name)}).toInt();
        };
    };
    const auto isStored = [stored](const char* name) { return [f = stored(name)] { return f() == 1; }; };
    const auto isGone = [stored](const char* name) { return [f = stored(name)] { return f() == 0; }; };
    const QStringList upload = {QStringLiteral("+stored_files")};
    const QStringList removal = {QStringLiteral("-stored_files")};
    const auto bitmap = [this] { return Bitmap(); };
    const auto cabinet = [this] { return Cabinet(); };
    const FilePress cases[] = {
        {"server sound upload", "server", 0, [this](QWidget* w) { return Press("IDC_HOLD_MUSIC_UPLOAD", w); },
         [this] { return WriteWave(QStringLiteral("Waiting.wav")); }, "INSERT", "stored_files", upload, isStored("Waiting.wav")},
        {"server sound removal", "server", 0,
         [this](QWidget* w) { return Choose(w, "IDC_HOLD_MUSIC_FILE", QStringLiteral("Waiting.wav")) && Press("IDC_HOLD_MUSIC_DELETE", w); }, {},
         "DELETE", "stored_files", removal, isGone("Waiting.wav")},
        // The upload is one write with the fax server's request to read it.
        {"fax cover page upload", "fax server", 0, [this](QWidget* w) { return Press("IDC_FAX_COVER_UPLOAD", w); },
         [this] { return folder.filePath(QStringLiteral("cover.txt")); }, "INSERT", "stored_files",
         {QStringLiteral("+stored_files"), QStringLiteral("+server_requests")}, isStored("cover.txt")},
        {"fax cover page removal", "fax server", 0,
         [this](QWidget* w) { return Choose(w, "IDC_FAX_COVER_FILE", QStringLiteral("cover.txt")) && Press("IDC_FAX_COVER_DELETE", w); }, {},
         "DELETE", "stored_files", removal, isGone("cover.txt")},
        {"skin import", "user", userids::IDC_USER_SKINS_SHEET, [this](QWidget* w) { return Press("IDC_SKIN_IMPORT", w); }, cabinet,
         "INSERT", "stored_files", upload, isStored("Office.cab")},
        {"skin removal", "user", userids::IDC_USER_SKINS_SHEET,
         [this](QWidget* w) { return Choose(w, "IDC_SKIN_COMBO", QStringLiteral("Office.cab")) && Press("IDC_SKIN_DELETE", w); }, {}, "DELETE",
         "stored_files", removal, isGone("Office.cab")},
        // The file store's upload (a long operation, one write a file) and removal.
        {"file upload operation", "server", 0,
         [this](QWidget* w) {
             return InFileStore(w, [this](QWidget* d) {
                 bool chosen = false;
                 dialogSteps.push_front([&chosen](QWidget* upload) {
                     chosen = qmfc::FindControl(upload, serverids::IDC_UPLOAD_BROWSE) != nullptr;
                     if (auto* browse = qobject_cast<QAbstractButton*>(qmfc::FindControl(upload, serverids::IDC_UPLOAD_BROWSE))) browse->click();
                     // Hold music.
                     if (auto* category = qobject_cast<QComboBox*>(qmfc::FindControl(upload, serverids::IDC_UPLOAD_CATEGORY))) category->setCurrentIndex(4);
                     if (auto* ok = qobject_cast<QAbstractButton*>(qmfc::FindControl(upload, IDOK))) ok->click();
                 });
                 return ClickIn(d, "IDC_FILES_UPLOAD") && chosen;
             });
         },
         [this] { return WriteWave(QStringLiteral("Lobby.wav")); }, "INSERT", "stored_files", upload, isStored("Lobby.wav")},
        {"stored file removal", "server", 0,
         [this](QWidget* w) {
             return InFileStore(w, [](QWidget* d) {
                 auto* list = qobject_cast<QmfcListView*>(qmfc::FindControl(d, serverids::IDC_FILES_LIST));
                 bool selected = false;
                 for (int row = 0; list && row < list->model()->rowCount(); ++row)
                     if (list->model()->text(row, 0) == QLatin1String("Lobby.wav")) {
                         list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                         selected = true;
                     }
                 qmfc::ProcessPending();
                 return selected && ClickIn(d, "IDC_FILES_DELETE");
             });
         },
         {}, "DELETE", "stored_files", removal, isGone("Lobby.wav")},
        // The ringing sound dialog of a new ringing row, cancelled afterwards: what it stored stays.
        {"ringing sound import", "user", userids::IDC_USER_SKINS_SHEET,
         [this](QWidget* w) { return InRingingDialog(w, [](QWidget* d) { return ClickIn(d, "IDC_SOUND_IMPORT"); }); },
         [this] { return WriteWave(QStringLiteral("Ring.wav")); }, "INSERT", "stored_files", upload, isStored("Ring.wav")},
        {"ringing sound removal", "user", userids::IDC_USER_SKINS_SHEET,
         [this](QWidget* w) {
             return InRingingDialog(w, [this](QWidget* d) {
                 auto* files = qobject_cast<QComboBox*>(ControlIn(d, "IDC_SOUND_FILES"));
                 const int at = files ? files->findText(QStringLiteral("Ring.wav"), Qt::MatchStartsWith) : -1;
                 if (at < 0) return false;
                 files->setCurrentIndex(at);
                 emit files->activated(at);
                 QApplication::processEvents();
                 return ClickIn(d, "IDC_SOUND_DELETE");
             });
         },
         {}, "DELETE", "stored_files", removal, isGone("Ring.wav")},
        {"ringing sound recording", "user", userids::IDC_USER_SKINS_SHEET,
         [this](QWidget* w) {
             return InRingingDialog(w, [this](QWidget* d) {
                 // The recording's name, then its start confirmed.
                 dialogSteps.push_back([](QWidget* q) {
                     if (auto* name = qobject_cast<QLineEdit*>(ControlIn(q, "IDC_OVERWRITE_FILE_NAME"))) name->setText(QStringLiteral("Mine"));
                     Close(q, QDialogButtonBox::Ok);
                 });
                 dialogSteps.push_back([](QWidget* q) { Close(q, QDialogButtonBox::Ok); });
                 return ClickIn(d, "IDC_SOUND_RECORD") && ClickIn(d, "IDC_SOUND_STOP");
             });
         },
         {}, "INSERT", "stored_files", upload, isStored("Mine.wav")},
        {"key image import", "user", userids::IDC_USER_KEYS_SHEET, [this](QWidget* w) { return Press("IDC_NAMEKEY_IMPORT", w); }, bitmap,
         "INSERT", "stored_files", upload, isStored("Blue.bmp")},
        {"key image removal", "user", userids::IDC_USER_KEYS_SHEET,
         [this](QWidget* w) { return Choose(w, "IDC_NAMEKEY_IMAGES", QStringLiteral("Blue.bmp")) && Press("IDC_NAMEKEY_DELETE_IMAGE", w); }, {},
         "DELETE", "stored_files", removal, isGone("Blue.bmp")},
    };
    for (const FilePress& c : cases) {
        SCOPED_TRACE(c.what);
        const SheetKind* kind = SheetNamed(c.kind);
        ASSERT_TRUE(kind);
        if (c.file) file = c.file();
        ASSERT_NO_FATAL_FAILURE(Open(*kind));
        // The press in the sheet, or in the modal sheet while it runs; the boxes it showed.
        const auto press = [&] {
            boxes.clear();
            bool pressed = false;
            if (!c.subSheet) {
                pressed = c.act(consoles[0].Window());
            } else {
                onSheet = [&](CPropertySheet& sheet) { pressed = c.act(static_cast<QWidget*>(sheet.GetSafeHwnd())); };
                consoles[0].Press(0, c.subSheet);
                onSheet = nullptr;
            }
            EXPECT_TRUE(pressed) << "the press found nothing to press";
            QStringList texts;
            for (const Box& b : boxes) texts << b.text;
            return texts;
        };
        const StoreSnapshot before = StoreSnapshot::Take(*session, shape);
        const int logged = fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"change_log\"")).toInt();
        fixture->Refuse(QLatin1String(c.refuseChange), QLatin1String(c.refuseTable), true);
        const QStringList refused = press();
        fixture->Allow();
        const QStringList kept = Texts(DiffStores(shape, before, StoreSnapshot::Take(*session, shape)));
        EXPECT_TRUE(kept.isEmpty()) << "a refused commit left: " << kept.join(u'|').toStdString();
        EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"change_log\"")).toInt(), logged) << "a refused commit logged a change";
        // One box, in the console's words first (each box is read for the store's words as it shows).
        ASSERT_EQ(refused.size(), 1) << refused.join(u'|').toStdString();
        std::cout << "[ refused  ] " << c.what << ": " << refused[0].toStdString() << std::endl;
        // Again, on the same sheet.
        const QStringList again = press();
        EXPECT_TRUE(again.isEmpty()) << again.join(u'|').toStdString();
        EXPECT_TRUE(c.done()) << "the press did not do what was asked";
        const QStringList unasked = ChangesNotIn(DiffStores(shape, before, StoreSnapshot::Take(*session, shape)), c.may);
        EXPECT_TRUE(unasked.isEmpty()) << "wrote what was not asked: " << unasked.join(u'|').toStdString();
        EXPECT_GT(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"change_log\"")).toInt(), logged) << "the press logged nothing";
        consoles[0].Close();
    }
}

// The server node's calls and log-ons commands store their own switch at once: another console's
// change of the other switch stays; refused at the commit, the command stores and logs nothing and
// says so in the console's words; run again, it stores its switch and nothing else.
TEST_P(StoresAtOnceTest, ACommandStoresItsSwitchAloneAndARefusedOneNothing)
{
    const auto stored = [this](const char* column) {
        return fixture->Scalar(QStringLiteral("SELECT \"%1\" FROM \"global_config\" WHERE \"GlobalConfigID\" = 1").arg(QLatin1String(column))).toInt() != 0;
    };
    const auto logged = [this] { return fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"change_log\"")).toInt(); };
    struct Command {
        const char* what;
        UINT command;
        const char* mine;
        const char* other;
    };
    const Command cases[] = {
        {"calls switched on", ID_SERVER_CALLS, "CallsEnabled", "LoginsEnabled"},
        {"log-ons switched on", ID_SERVER_LOGINS, "LoginsEnabled", "CallsEnabled"},
    };
    for (const Command& c : cases) {
        SCOPED_TRACE(c.what);
        // Both switches off, as this console then shows them; switching on asks nothing.
        ASSERT_TRUE(consoles[1].node->GetAccessCDS()->EnableCallsLogins(false, false));
        consoles[0].Reconnect();
        // Another console switches the other one on meanwhile.
        ASSERT_TRUE(consoles[1].node->GetAccessCDS()->EnableCallsLogins(c.command == ID_SERVER_CALLS ? std::nullopt : std::optional<bool>(true),
                                                                         c.command == ID_SERVER_CALLS ? std::optional<bool>(true) : std::nullopt));
        const StoreSnapshot before = StoreSnapshot::Take(*session, shape);
        const int loggedBefore = logged();
        const auto run = [&] {
            boxes.clear();
            consoles[0].console.boxes.clear();
            consoles[0].node->OnCommand(0, c.command, nullptr);
            QApplication::processEvents();
            QStringList texts;
            for (const Box& b : boxes) texts << b.text;
            for (const auto& b : consoles[0].console.boxes) texts << b.text;
            return texts;
        };
        fixture->Refuse(QStringLiteral("UPDATE"), QStringLiteral("global_config"), true);
        const QStringList refused = run();
        fixture->Allow();
        const QStringList kept = Texts(DiffStores(shape, before, StoreSnapshot::Take(*session, shape)));
        EXPECT_TRUE(kept.isEmpty()) << "a refused commit left: " << kept.join(u'|').toStdString();
        EXPECT_EQ(logged(), loggedBefore) << "a refused commit logged a change";
        // One box, in the console's words first: the store's text only after them.
        ASSERT_EQ(refused.size(), 1) << refused.join(u'|').toStdString();
        const QString firstLine = refused[0].section(u'\n', 0, 0);
        EXPECT_FALSE(firstLine.isEmpty());
        for (const char* raw : {"refused by the test", "constraint", "COMMIT", "global_config", "ERROR:"})
            EXPECT_FALSE(firstLine.contains(QLatin1String(raw), Qt::CaseInsensitive)) << refused[0].toStdString();
        // Again: its switch alone is stored and logged, the other console's switch stays.
        const QStringList again = run();
        EXPECT_TRUE(again.isEmpty()) << again.join(u'|').toStdString();
        EXPECT_TRUE(stored(c.mine));
        EXPECT_TRUE(stored(c.other)) << "the other console's switch was undone";
        EXPECT_EQ(Texts(DiffStores(shape, before, StoreSnapshot::Take(*session, shape))),
                  QStringList{QStringLiteral("global_config.") + QLatin1String(c.mine)});
        EXPECT_EQ(logged(), loggedBefore + 1) << "the command logged no change, or more than its switch";
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, StoresAtOnceTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return std::string(info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"); });

} // namespace
