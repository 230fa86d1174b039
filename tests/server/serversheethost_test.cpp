// The server sheet of the demo store through the console host with the real module: one value
// changed on every page comes back after Apply and a new opening, nothing else changes, a second
// Apply saves again, and bad input keeps the sheet open with nothing saved. Screenshots of some
// pages go to the test output folder.
#include "servernodehostfixture.h"
#include "demostoretool.h"
#include "../../fixtures/pgrequired.h"

#include "console/pbxserverids.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mmc/summaryview.h"
#include "platform/win/registry.h"
#include "platform/storeclient/cmsession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Installs a modal driver for the length of a scope. The destructor also runs when a failed ASSERT
// leaves the test early, so no driver is left behind that points at a finished test's locals.
class ScopedDriver {
public:
    explicit ScopedDriver(qmfc::ModalDriver driver) { qmfc::SetModalDriver(std::move(driver)); }
    ~ScopedDriver() { qmfc::SetModalDriver(nullptr); }
};

class ServerSheetHostTest : public DemoStoreHostTest {
protected:
    // Notes the texts of message boxes and cancels every window. A PostgreSQL server's disk is
    // not this computer's: that its call-record folder goes unchecked is said, and not noted.
    static qmfc::ModalDriver NoteBoxes(QStringList* boxes)
    {
        // The lambda holds a bare pointer to the list, so the list must outlive the driver. The
        // tests declare the list first and the ScopedDriver after it; locals are destroyed in
        // reverse order, so the driver goes first.
        return [boxes](QWidget* window, qmfc::ModalKind) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box && !box->text().contains(QStringLiteral("cannot be checked from here")))
                *boxes << box->text();
            // Runs for a message box that was not noted as well. Without it the modal window would
            // stay unanswered and the test would not go on.
            qobject_cast<QDialog*>(window)->reject();
        };
    }
    // Gives null when no sheet came up, which the test with the dropped table relies on.
    QWidget* OpenSheet() { return OpenServerSheet(&server); }
    // Activates the page whose tab reads `title`; false when the sheet has none.
    bool Page(QWidget* sheet, const QString& title)
    {
        auto* tabs = sheet->findChild<QTabBar*>();
        // The tab text is a copy, so taking out the mnemonic mark leaves the tab itself alone:
        // "&General" matches "General". A sheet without a tab bar skips the loop and ends in
        // false.
        for (int i = 0; tabs && i < tabs->count(); ++i)
            if (tabs->tabText(i).remove(u'&') == title) {
                tabs->setCurrentIndex(i);
                QApplication::processEvents();
                // The index is read again after the events have run, so a page change that was
                // turned back gives false instead of passing for done.
                return tabs->currentIndex() == i;
            }
        return false;
    }
    template <typename W>
    static W* Find(QWidget* sheet, const char* name)
    {
        // Controls on different pages may share a name, so the visible one wins. If none is
        // visible, the first match is taken, or null if the name is unknown. For this reason the
        // tests activate a page before they look for its controls.
        for (W* w : sheet->findChildren<W*>(QString::fromLatin1(name)))
            if (w->isVisible()) return w;
        return sheet->findChild<W*>(QString::fromLatin1(name));
    }
    // The edit a name stands for: a line edit, or the edit of a spin box.
    static QLineEdit* Edit(QWidget* sheet, const char* name)
    {
        // The spin box is tried first, and its inner edit is found by type alone. Going through
        // that edit lets a test enter text that the spin box's integer setter could not take.
        if (auto* spin = Find<QSpinBox>(sheet, name)) return spin->findChild<QLineEdit*>();
        return Find<QLineEdit>(sheet, name);
    }
    // An ASSERT in here leaves this function but not the calling test. Callers therefore wrap the
    // call in ASSERT_NO_FATAL_FAILURE, which stops the test too.
    static void Type(QWidget* sheet, const char* edit, const QString& text)
    {
        auto* e = Edit(sheet, edit);
        ASSERT_TRUE(e) << edit;
        e->setFocus();
        e->selectAll();
        // Replaces the selected text and, unlike setText, lets a validator of the edit refuse the
        // result, as it would with typing.
        e->insert(text);
        // With an empty text there is nothing to insert, so clear makes sure that the edit ends up
        // empty.
        if (text.isEmpty()) e->clear();
    }
    static void Choose(QWidget* sheet, const char* combo, const QString& text)
    {
        auto* c = Find<QComboBox>(sheet, combo);
        ASSERT_TRUE(c) << combo;
        const int at = c->findText(text);
        // findText gives -1 for a missing entry. Setting that index would deselect the combo box
        // instead of failing, so it is caught here.
        ASSERT_GE(at, 0) << text.toStdString();
        c->setCurrentIndex(at);
        // Qt sends activated when a user picks an entry, not for setCurrentIndex. It is emitted by
        // hand so that a page listening to either signal notices the choice.
        emit c->activated(at);
    }
    static void Apply(QWidget* sheet)
    {
        sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"))->click();
        // Events are processed before returning, so work that the click has queued gets its turn
        // before the caller looks at the store or the boxes.
        RunEvents(200);
    }
    // Every column of the settings row, the firmware rows and the rates, as text.
    QStringList Snapshot()
    {
        QStringList rows;
        // The values come from the store and not from the sheet's controls, so edits that were not
        // applied do not show up.
        const auto s = fixture->RawSession();
        // Each value is named by its table, its row's key and its column.
        const std::pair<const char*, const char*> tables[] = {
            {"SELECT 1, * FROM \"global_config\"", "global_config"},
            {"SELECT \"PhoneID\", \"FirmwareFile\", \"FirmwareVersion\", \"Enabled\" FROM \"firmware\"", "firmware"},
            {"SELECT \"RateID\", \"Enabled\" FROM \"lcr_rates\"", "lcr_rates"}};
        for (const auto& [sql, table] : tables) {
            QSqlQuery q = s->Exec(QString::fromLatin1(sql));
            while (q.next()) {
                const QSqlRecord r = q.record();
                // Column 0 is the row's key and is skipped as a value. The settings query selects
                // a constant 1 for it, which gives rows such as
                // "global_config[1].SMTPUser=mailer2". A NULL and an empty text both end in
                // nothing after the equals sign.
                for (int i = 1; i < r.count(); ++i)
                    rows << QStringLiteral("%1[%2].%3=%4").arg(QString::fromLatin1(table), q.value(0).toString(), r.fieldName(i), q.value(i).toString());
            }
            q.finish();
        }
        // The queries ask for no order. Sorting makes two snapshots of the same data equal as
        // lists, which the bad input test compares directly.
        rows.sort();
        return rows;
    }
    QString Value(const QString& sql) { return fixture->Scalar(sql).toString(); }

    HSCOPEITEM server = 0;
};

// Edits eleven pages, applies once, and compares the store's rows from before and after. A single
// Apply for all of them also shows that changing pages does not lose the edits made on earlier
// ones.
TEST_P(ServerSheetHostTest, OneChangeOnEveryPageComesBackAndNothingElseChanges)
{
    QStringList boxes;
    const ScopedDriver driver(NoteBoxes(&boxes));
    // Goes null when Qt deletes the window, so the later checks of the sheet see a closed one
    // instead of a dangling pointer.
    QPointer<QWidget> sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    // Taken after the sheet has opened, so the comparison covers the edits and the Apply and not
    // what opening may have written.
    const QStringList before = Snapshot();

    ASSERT_TRUE(Page(sheet, QStringLiteral("General")));
    auto* hash = Find<QCheckBox>(sheet, "IDC_GENERAL_WAIT_FOR_HASH");
    ASSERT_TRUE(hash);
    hash->click();
    // The expected value is taken from the box after the click, so the test holds whichever way
    // the demo store had the switch. It is compared on its own further down, since Snapshot does
    // not read the table it is kept in.
    const QString hashShown = QString::number(hash->isChecked() ? 1 : 0);
    ASSERT_TRUE(Page(sheet, QStringLiteral("Common")));
    // Grabbed before the page is edited, so the picture shows the stored values. No check reads
    // the pictures.
    sheet->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/serversheet-common.png"));
    EXPECT_EQ(Find<QComboBox>(sheet, "IDC_COMMON_SKIN")->currentText(), QStringLiteral("Ocean.cab"));
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_COMMON_REALM", QStringLiteral("sip.example.com")));
    ASSERT_TRUE(Page(sheet, QStringLiteral("Music on Hold")));
    sheet->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/serversheet-holdmusic.png"));
    ASSERT_NO_FATAL_FAILURE(Choose(sheet, "IDC_HOLD_MUSIC_FILE", QStringLiteral("strings-44k.wav")));
    ASSERT_TRUE(Page(sheet, QStringLiteral("Least Cost Routing")));
    sheet->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/serversheet-lcr.png"));
    auto* rates = Find<QListWidget>(sheet, "IDC_LCR_RATES");
    ASSERT_TRUE(rates && rates->count() == 4);
    // Items count from 0, so this is the third rate, expected below as "lcr_rates[3].Enabled=1".
    rates->item(2)->setCheckState(Qt::Checked);
    ASSERT_TRUE(Page(sheet, QStringLiteral("Call Detail Records")));
    sheet->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/serversheet-cdr.png"));
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_CDR_HIDDEN_COUNT", QStringLiteral("5")));
    ASSERT_TRUE(Page(sheet, QStringLiteral("Phone Firmware")));
    sheet->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/serversheet-firmware.png"));
    auto* grid = Find<QTableWidget>(sheet, "IDC_FIRMWARE_GRID");
    ASSERT_TRUE(grid);
    // Row 0 is the KD10 phone and column 2 its version, expected below as
    // "firmware[KD10].FirmwareVersion=2.2.0".
    grid->item(0, 2)->setText(QStringLiteral("2.2.0"));
    ASSERT_TRUE(Page(sheet, QStringLiteral("Charges")));
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_CHARGES_CURRENCY", QStringLiteral("CHF")));
    ASSERT_TRUE(Page(sheet, QStringLiteral("Log-on Devices")));
    // Unchecking one entry has to change a single column: the devices are stored together in
    // LoginDeviceType, which becomes 28.
    Find<QListWidget>(sheet, "IDC_LOGIN_DEVICE_LIST")->item(0)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(Page(sheet, QStringLiteral("Call Recording")));
    sheet->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/serversheet-recording.png"));
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_REC_DTMF_ON", QStringLiteral("*73")));
    ASSERT_TRUE(Page(sheet, QStringLiteral("Voicemail")));
    ASSERT_NO_FATAL_FAILURE(Choose(sheet, "IDC_VOICEMAIL_FILE", QStringLiteral("holiday.wav")));
    ASSERT_TRUE(Page(sheet, QStringLiteral("Mail Server")));
    sheet->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/serversheet-mail.png"));
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_MAIL_USER", QStringLiteral("mailer2")));
    Apply(sheet);
    // The list has not been cleared since the sheet was opened, so a message on opening or on
    // changing pages fails the test here too.
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();

    // Ten rows for eleven pages, because the general page's switch is stored elsewhere. The texts
    // must match the form that Snapshot builds, character for character.
    const QStringList expectedChanges = {
        QStringLiteral("global_config[1].DefaultSIPRealm=sip.example.com"),
        QStringLiteral("global_config[1].HoldMusicFile=strings-44k.wav"),     QStringLiteral("global_config[1].HiddenCDRNumberDigits=5"),
        QStringLiteral("global_config[1].ChargingUnitCurrency=CHF"),          QStringLiteral("global_config[1].LoginDeviceType=28"),
        QStringLiteral("global_config[1].RecDTMFOn=*73"),                     QStringLiteral("global_config[1].DefaultVoiceMailFile=holiday.wav"),
        QStringLiteral("global_config[1].SMTPUser=mailer2"),                  QStringLiteral("lcr_rates[3].Enabled=1"),
        QStringLiteral("firmware[KD10].FirmwareVersion=2.2.0")};
    // The general page's switch is kept among the server's named values.
    EXPECT_EQ(Value(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Section\" = 'Server' "
                                   "AND \"Subsection\" = 'MEM' AND \"Name\" = 'WaitForHashOnConnect'")),
              hashShown);
    const QStringList after = Snapshot();
    QStringList changed;
    // A changed value makes a new row text and is therefore listed once, with its new value.
    for (const QString& row : after)
        if (!before.contains(row)) changed << row;
    // This loop demands each expected change, and the one after it allows nothing else but the
    // blank firmware rows. Both are needed: the first alone would let extra writes pass, the
    // second alone would let a lost edit pass.
    for (const QString& c : expectedChanges) EXPECT_TRUE(changed.contains(c)) << c.toStdString() << "\n" << changed.join(u'\n').toStdString();
    // The firmware list holds every phone type once the page was visited: the types it did not
    // hold come as rows without a file, not offered.
    const QRegularExpression newType(QStringLiteral("^firmware\\[K[DT]\\d\\d\\]\\.(FirmwareFile= |FirmwareVersion= |Enabled=0)$"));
    // The pattern takes a single blank as file or version. A new row "firmware[KT20].FirmwareFile=
    // " would pass, while the same row with a file name would be reported.
    for (const QString& c : changed)
        EXPECT_TRUE(expectedChanges.contains(c) || newType.match(c).hasMatch()) << "also changed: " << c.toStdString();
    EXPECT_EQ(Value(QStringLiteral("SELECT \"Enabled\" FROM \"lcr_rates\" WHERE \"RateID\" = 3")), QStringLiteral("1"));

    // Closed and opened again, the pages show what was saved.
    sheet->findChild<QAbstractButton*>(QStringLiteral("sheetCancel"))->click();
    // Lets the closing finish before the next sheet is opened, so the values read below come from
    // a new sheet and not from controls that still hold the typed text.
    RunEvents(200);
    sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(Page(sheet, QStringLiteral("Common")));
    EXPECT_EQ(Find<QLineEdit>(sheet, "IDC_COMMON_REALM")->text(), QStringLiteral("sip.example.com"));
    ASSERT_TRUE(Page(sheet, QStringLiteral("Music on Hold")));
    EXPECT_EQ(Find<QComboBox>(sheet, "IDC_HOLD_MUSIC_FILE")->currentText(), QStringLiteral("strings-44k.wav"));
    ASSERT_TRUE(Page(sheet, QStringLiteral("Call Detail Records")));
    EXPECT_EQ(Find<QLineEdit>(sheet, "IDC_CDR_HIDDEN_COUNT")->text(), QStringLiteral("5"));
    ASSERT_TRUE(Page(sheet, QStringLiteral("Phone Firmware")));
    EXPECT_EQ(Find<QTableWidget>(sheet, "IDC_FIRMWARE_GRID")->item(0, 2)->text(), QStringLiteral("2.2.0"));
    ASSERT_TRUE(Page(sheet, QStringLiteral("Voicemail")));
    EXPECT_EQ(Find<QComboBox>(sheet, "IDC_VOICEMAIL_FILE")->currentText(), QStringLiteral("holiday.wav"));
    ASSERT_TRUE(Page(sheet, QStringLiteral("Mail Server")));
    EXPECT_EQ(Find<QLineEdit>(sheet, "IDC_MAIL_USER")->text(), QStringLiteral("mailer2"));

    // A second Apply after another change saves again.
    ASSERT_TRUE(Page(sheet, QStringLiteral("Charges")));
    EXPECT_EQ(Find<QLineEdit>(sheet, "IDC_CHARGES_CURRENCY")->text(), QStringLiteral("CHF"));
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_CHARGES_CURRENCY", QStringLiteral("USD")));
    Apply(sheet);
    EXPECT_EQ(Value(QStringLiteral("SELECT \"ChargingUnitCurrency\" FROM \"global_config\"")), QStringLiteral("USD"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

// A save of one page writes only that page's change: the firmware rows (two of them with the one
// blank that stands for no file) and the charge stay as stored, and the charge is the demo's 0.06.
TEST_P(ServerSheetHostTest, ASaveWritesOnlyTheChangedFieldAndNoFirmwareRow)
{
    QStringList boxes;
    const ScopedDriver driver(NoteBoxes(&boxes));
    // Compared as a number, since the two stores may write the same value as different text. It is
    // checked again after the save, to show that saving the currency does not rewrite the charge
    // beside it.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"ChargingUnitValue\" FROM \"global_config\"")).toDouble(), 0.06);
    // Counted before the sheet opens, so the check after Apply also covers opening: both together
    // may add one log entry and no more.
    const int logged = fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"change_log\"")).toInt();
    QPointer<QWidget> sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    const QStringList before = Snapshot();
    ASSERT_TRUE(Page(sheet, QStringLiteral("Charges")));
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_CHARGES_CURRENCY", QStringLiteral("CHF")));
    Apply(sheet);
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    QStringList changed;
    for (const QString& row : Snapshot())
        if (!before.contains(row)) changed << row;
    // The whole list is compared, with no allowance for firmware rows as in the test before. The
    // firmware page is not visited here, so none may be written.
    EXPECT_EQ(changed, QStringList{QStringLiteral("global_config[1].ChargingUnitCurrency=CHF")}) << changed.join(u'\n').toStdString();
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"change_log\"")).toInt(), logged + 1);
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"ChargingUnitValue\" FROM \"global_config\"")).toDouble(), 0.06);
    sheet->findChild<QAbstractButton*>(QStringLiteral("sheetCancel"))->click();
    RunEvents(200);
}

// A STUN server and a recording folder the administrator empties are stored empty, not kept.
TEST_P(ServerSheetHostTest, EmptiedSettingsAreStoredEmpty)
{
    QStringList boxes;
    const ScopedDriver driver(NoteBoxes(&boxes));
    QPointer<QWidget> sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(Page(sheet, QStringLiteral("Common")));
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_COMMON_STUN_SERVER", QString()));
    // A folder is needed while anything is recorded: recording by code and by number go off.
    ASSERT_TRUE(Page(sheet, QStringLiteral("Call Recording")));
    for (const char* check : {"IDC_REC_DTMF", "IDC_REC_AUTOMATIC"}) {
        auto* box = Find<QCheckBox>(sheet, check);
        ASSERT_TRUE(box) << check;
        // Clicked only when checked, so the box ends up off whatever the demo store holds. A
        // click, unlike setChecked, also sends the clicked signal that a page may act on.
        if (box->isChecked()) box->click();
    }
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_REC_FOLDER", QString()));
    Apply(sheet);
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    // Equal for an empty text and for NULL, since both read as an empty string.
    EXPECT_EQ(Value(QStringLiteral("SELECT \"StunServer\" FROM \"global_config\"")), QString());
    EXPECT_EQ(Value(QStringLiteral("SELECT \"RecFolder\" FROM \"global_config\"")), QString());
    // Opened again, the pages show them empty.
    sheet->findChild<QAbstractButton*>(QStringLiteral("sheetCancel"))->click();
    RunEvents(200);
    sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(Page(sheet, QStringLiteral("Common")));
    EXPECT_TRUE(Find<QLineEdit>(sheet, "IDC_COMMON_STUN_SERVER")->text().isEmpty());
    ASSERT_TRUE(Page(sheet, QStringLiteral("Call Recording")));
    EXPECT_TRUE(Find<QLineEdit>(sheet, "IDC_REC_FOLDER")->text().isEmpty());
}

// One wrong entry and what has to follow from it: the page to activate, the edit to fill, the text
// to type, the message expected and the control that must have the focus afterwards.
struct BadInput {
    const char* page;
    const char* edit;
    const char* input;
    const char* message;   // a part of the message's text
    // Object name of the control, compared with the sheet's focus widget after the refused Apply.
    const char* focus;
};

// Runs all cases on one sheet. Each case puts the old text back at its end, because a wrong value
// left behind would make the next Apply complain about the wrong field.
TEST_P(ServerSheetHostTest, BadInputKeepsTheSheetOpenWithNothingSaved)
{
    QStringList boxes;
    const ScopedDriver driver(NoteBoxes(&boxes));
    QPointer<QWidget> sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    // The cases reach different checks of the same field. For the STUN port, "34x" fails on its
    // letter, while "0" is all digits and fails on the range. For the recorded numbers, "105-101"
    // ends below its start, while "0-99999999999" is in order but too long.
    const BadInput cases[] = {
        {"Common", "IDC_COMMON_STUN_PORT", "34x", "Only the digits", "IDC_COMMON_STUN_PORT"},
        {"Common", "IDC_COMMON_STUN_PORT", "0", "from 1 to 65535", "IDC_COMMON_STUN_PORT"},
        {"Call Detail Records", "IDC_CDR_SIZE", "50", "between 100 and 32000", "IDC_CDR_SIZE"},
        {"Call Recording", "IDC_REC_DTMF_ON", "*1A", "Only the digits", "IDC_REC_DTMF_ON"},
        {"Call Recording", "IDC_REC_NUMBERS", "105-101", "below the first", "IDC_REC_NUMBERS"},
        {"Call Recording", "IDC_REC_NUMBERS", "0-99999999999", "more than 10000", "IDC_REC_NUMBERS"},
        {"Mail Server", "IDC_MAIL_PORT", "25a", "Only the digits", "IDC_MAIL_PORT"},
        {"Mail Server", "IDC_MAIL_SENDER", "voicemail@", "valid e-mail", "IDC_MAIL_SENDER"},
    };
    std::vector<BadInput> all(std::begin(cases), std::end(cases));
    // The folder is tried out only with the SQLite store. With PostgreSQL the disk belongs to the
    // server, so the page cannot refuse the folder and this case would not bring the expected
    // message.
    if (GetParam() == StoreFixture::SQLite)
        all.push_back({"Call Detail Records", "IDC_CDR_FOLDER", "/no/such/folder", "cannot write", "IDC_CDR_FOLDER"});
    for (const BadInput& c : all) {
        // Names the page and the input in each failure message, since all cases share the same
        // checks.
        SCOPED_TRACE(std::string(c.page) + " / " + c.input);
        ASSERT_TRUE(Page(sheet, QString::fromLatin1(c.page)));
        const QStringList before = Snapshot();
        QString old;
        // Kept for the last line of the loop, where it is typed back.
        if (auto* e = Edit(sheet, c.edit)) old = e->text();
        ASSERT_NO_FATAL_FAILURE(Type(sheet, c.edit, QString::fromLatin1(c.input)));
        // A marker change on another page shows whether anything was saved.
        boxes.clear();
        Apply(sheet);
        // Exactly one box: the Apply has to stop at the wrong field without a second message. This
        // is an ASSERT because the next line reads the first entry.
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
        EXPECT_TRUE(boxes[0].contains(QString::fromLatin1(c.message))) << boxes[0].toStdString();
        ASSERT_TRUE(sheet && sheet->isVisible());
        // Gives the child of the sheet that last took the focus, so the check also works while the
        // sheet is not the active window.
        QWidget* focus = sheet->focusWidget();
        EXPECT_TRUE(focus && focus->objectName() == QString::fromLatin1(c.focus)) << (focus ? focus->objectName().toStdString() : "none");
        // Equal lists mean that the refused Apply wrote nothing to the tables Snapshot reads, not
        // even fields that were in order.
        EXPECT_EQ(Snapshot(), before);
        ASSERT_NO_FATAL_FAILURE(Type(sheet, c.edit, old));
    }
}

// A phone controller the store could not give is not shown as none: the sheet does not open, and the
// administrator is told why.
TEST_P(ServerSheetHostTest, AnUnreadablePhoneControllerOpensNoSheet)
{
    QStringList boxes;
    const ScopedDriver driver(NoteBoxes(&boxes));
    // Dropped before the sheet is opened, so that reading the phone controller's ranges fails
    // while the settings are being loaded.
    fixture->DropTable(QStringLiteral("phone_controller_ranges"));
    EXPECT_FALSE(OpenSheet());
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
    // Only the beginning is compared, which leaves room for details after the fixed text.
    EXPECT_TRUE(boxes[0].startsWith(LoadText(IDS_SETTINGS_NOT_READ).q())) << boxes[0].toStdString();
}

// Runs each test once per store. The names given here become the last part of the test's name and
// must be unique, with letters, digits and underscores only; a new store would need a name of its
// own in this lambda.
INSTANTIATE_TEST_SUITE_P(Stores, ServerSheetHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

// Every file below a folder, read whole.
QByteArray FilesBelow(const QString& folder)
{
    // The contents are simply joined, since the caller asks only whether some bytes occur
    // anywhere. Hidden files count too, and a file that cannot be opened is passed over.
    QByteArray all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) all += f.readAll();
    }
    return all;
}

// Turns tracing on, types three secrets on three pages and applies them, then searches the written
// files for the plain texts.
TEST_P(ServerSheetHostTest, TypedSecretsReachNoTraceRegistryOrStoreFile)
{
    // Everything traced, into a file of the test's own.
    QTemporaryDir traces;
    ASSERT_TRUE(traces.isValid());
    const std::wstring traceFile = traces.filePath(QStringLiteral("console.log")).toStdWString();
    HKEY key = nullptr;
    // Written before the sheet opens, so that the settings are in place before anything is typed
    // or saved.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Quadrel\\Console\\CurrentVersion\\Tracing", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The registry takes the size in bytes, with the closing zero included. A path of 10
    // characters gives 11 * sizeof(wchar_t), which is 22 or 44 bytes depending on the platform.
    RegSetValueExW(key, L"TraceFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(traceFile.c_str()),
                   static_cast<DWORD>((traceFile.size() + 1) * sizeof(wchar_t)));
    const DWORD all = 0xFFFFFFFF;
    RegSetValueExW(key, L"TraceMask", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&all), sizeof all);
    RegCloseKey(key);

    QStringList boxes;
    const ScopedDriver driver(NoteBoxes(&boxes));
    QPointer<QWidget> sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    // Three different texts, so a failure names the field that leaked, and unusual enough not to
    // turn up in the files by chance.
    const QString secrets[] = {QStringLiteral("Smtp-Typed-4711"), QStringLiteral("Ftp-Typed-0815"),
                               QStringLiteral("Server=db;Password=Cdr-Typed-42")};
    ASSERT_TRUE(Page(sheet, QStringLiteral("Mail Server")));
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_MAIL_PASSWORD", secrets[0]));
    ASSERT_TRUE(Page(sheet, QStringLiteral("Phone Firmware")));
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_FIRMWARE_PASSWORD", secrets[1]));
    ASSERT_TRUE(Page(sheet, QStringLiteral("Call Detail Records")));
    // The database mode is chosen before the connection is typed. Once applied it is stored as
    // LogCDRMode 2, which is checked below.
    Find<QAbstractButton>(sheet, "IDC_CDR_MODE_DATABASE")->click();
    ASSERT_NO_FATAL_FAILURE(Type(sheet, "IDC_CDR_CONNECTION", secrets[2]));
    const QString before = Value(QStringLiteral("SELECT \"SMTPPassword\" FROM \"global_config\""));
    Apply(sheet);
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(Value(QStringLiteral("SELECT \"LogCDRMode\" FROM \"global_config\"")), QStringLiteral("2"));
    // Shows that the password did reach the store. Had it been dropped on the way, the search
    // below would find nothing and prove nothing. The same goes for the connection on the next
    // line.
    EXPECT_NE(Value(QStringLiteral("SELECT \"SMTPPassword\" FROM \"global_config\"")), before) << "the typed password was written";
    EXPECT_FALSE(Value(QStringLiteral("SELECT \"CDRDBConn\" FROM \"global_config\"")).isEmpty());

    QByteArray everything = FilesBelow(traces.path()) + FilesBelow(qEnvironmentVariable("QUADREL_REGISTRY_DIR")) +
                            FilesBelow(qEnvironmentVariable("XDG_DATA_HOME")) + FilesBelow(qEnvironmentVariable("XDG_CONFIG_HOME"));
    // Guards the search itself: with no file content at all, each secret would count as absent.
    EXPECT_FALSE(everything.isEmpty());
    for (const QString& secret : secrets) {
        EXPECT_FALSE(everything.contains(secret.toUtf8())) << secret.toStdString();
        // Looks for the text as it lies in memory, two bytes for each unit: the 15 characters of
        // the first secret make 30 bytes. The UTF-8 search would miss this form because of the
        // zero bytes in between.
        EXPECT_FALSE(everything.contains(QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2)))
            << secret.toStdString() << " as UTF-16";
    }
}

} // namespace
