// The server sheet's pages over their real forms and a real store: what each shows of the
// settings record, what it checks when it is left and what it writes back.
#include "serverpagetest.h"

#include "console/consoleids.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/spinbuttonctrl.h"
#include "server/cdrpath.h"
#include "server/pbxservercallrecordingdialog.h"
#include "server/pbxservercdrdialog.h"
#include "server/pbxserverchargesdialog.h"
#include "server/pbxservercommondialog.h"
#include "server/pbxserverlcrdialog.h"
#include "server/pbxserverlogindevice.h"
#include "server/pbxserverphone.h"
#include "server/pbxservermailserverdialog.h"
#include "server/pbxservernewvoicemaildialog.h"
#include "server/pbxserverpropholdmusicpage.h"
#include "server/pbxserverpropreportingpage.h"
#include "server/recordingnumbers.h"
#include "server/serverids.h"
#include "server/serverportcheck.h"

#include <QAbstractButton>
#include <functional>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>

namespace {

using ServerPagesTest = ServerPageTest;

// One text typed as a port and what the check makes of it. The port is compared only where message
// is 0, so the number in a refused case has no effect.
struct PortCase {
    const char* text;
    bool cut;
    int port;
    UINT message;
};

// Covers both ends of the range and the two refusals, text that is not a number and a number
// outside the range.
TEST(ServerPortCheck, PortsAreOneTo65535)
{
    // The flag decides what happens above the range: 70000 becomes 65535 with it and is refused
    // without it. It does not help below the range, where 0 is refused either way it could be
    // read, nor with a sign, which counts as a character that is no digit. Blanks around the
    // number are dropped, and twenty nines end at 65535 instead of overflowing.
    const PortCase cases[] = {
        {"3478", false, 3478, 0},   {"1", false, 1, 0},          {"65535", false, 65535, 0},
        {"70000", true, 65535, 0},  {"70000", false, 0, IDS_PORT_OUT_OF_RANGE}, {"0", true, 0, IDS_PORT_OUT_OF_RANGE},
        {"-5", true, 0, IDS_ONLY_DIGITS}, {"25a", false, 0, IDS_ONLY_DIGITS},     {" 25 ", false, 25, 0},
        {"99999999999999999999", true, 65535, 0},
    };
    for (const PortCase& c : cases) {
        const PortCheck r = CheckPortText(CString(QString::fromLatin1(c.text)), c.cut);
        EXPECT_EQ(r.messageId, c.message) << c.text;
        if (!c.message) {
            EXPECT_EQ(r.port, c.port) << c.text;
        }
    }
}

// Splitting and joining have to be inverse for a path with one kind of separator, otherwise saving
// an untouched page would change the stored path.
TEST(CDRPath, SplitsAtTheLastSeparatorAndJoinsWithTheFoldersOwn)
{
    // The last separator of either kind splits the path, so D:\data/cdr.txt gives D:\data and
    // cdr.txt. For /cdr.txt the folder stays "/", not empty. A text without a separator is taken
    // as a folder with no file name.
    struct Case {
        const char* path;
        const char* folder;
        const char* file;
    } const cases[] = {
        {"C:\\Logs\\cdr.txt", "C:\\Logs", "cdr.txt"},
        {"/var/log/pbx/cdr.txt", "/var/log/pbx", "cdr.txt"},
        {"D:\\data/cdr.txt", "D:\\data", "cdr.txt"},
        {"/cdr.txt", "/", "cdr.txt"},
        {"Logs", "Logs", ""},
    };
    for (const Case& c : cases) {
        const CDRPathParts parts = SplitCDRPath(CString(QString::fromLatin1(c.path)));
        EXPECT_EQ(parts.folder.q(), QString::fromLatin1(c.folder)) << c.path;
        EXPECT_EQ(parts.fileName.q(), QString::fromLatin1(c.file)) << c.path;
        const QString path = QString::fromLatin1(c.path);
        // The way back is skipped for an empty file name and for mixed separators: joining picks
        // one separator from the folder, so D:\data and cdr.txt would come back with a backslash
        // where the slash was.
        if (*c.file && !(path.contains(u'/') && path.contains(u'\\'))) {
            EXPECT_EQ(JoinCDRPath(parts.folder, parts.fileName).q(), path) << c.path;
        }
    }
    // A folder that already ends in its separator gets no second one, and a bare drive such as C:
    // gets a backslash.
    EXPECT_EQ(JoinCDRPath(L"C:\\Logs\\", L"cdr.txt").q(), QStringLiteral("C:\\Logs\\cdr.txt"));
    EXPECT_EQ(JoinCDRPath(L"C:", L"cdr.txt").q(), QStringLiteral("C:\\cdr.txt"));
    EXPECT_EQ(JoinCDRPath(L"/srv/", L"cdr.txt").q(), QStringLiteral("/srv/cdr.txt"));
}

// The expansion has three outcomes, and the limit of 10000 numbers counts as allowed: 1-10000 is
// expanded and 1-10001 is refused.
TEST(RecordingNumbers, RangesExpandWithTheirWidthAndBoundedCount)
{
    // A null numbers entry marks the case whose result is too long to write out; there just the
    // count is compared.
    struct Case {
        const char* list;
        NumberListExpansion result;
        const char* numbers;
    } const cases[] = {
        {"100-103;200", NumberListExpansion::Expanded, "100,101,102,103,200"},
        {"0099-0101", NumberListExpansion::Expanded, "0099,0100,0101"},
        {"98-101", NumberListExpansion::Expanded, "98,99,100,101"},
        {"105-101", NumberListExpansion::RangeRefused, ""},
        {"100-99", NumberListExpansion::RangeRefused, ""},
        {"5-", NumberListExpansion::Expanded, ""},
        {"0-99999999999", NumberListExpansion::TooMany, ""},
        {"1-10000", NumberListExpansion::Expanded, nullptr},
        {"1-10001", NumberListExpansion::TooMany, ""},
    };
    // The width of the first number is kept as a minimum, so 0099-0101 gives 0099, 0100, 0101,
    // while 98-101 grows from two digits to three. An upper end below the lower one is refused
    // even when it has fewer digits, as in 100-99. An open range such as 5- is no error but yields
    // no numbers, so a caller cannot take Expanded to mean that there are some.
    for (const Case& c : cases) {
        std::vector<CString> numbers;
        EXPECT_EQ(ExpandNumberList(CString(QString::fromLatin1(c.list)), &numbers), c.result) << c.list;
        if (c.result != NumberListExpansion::Expanded) continue;
        if (!c.numbers) {
            EXPECT_EQ(numbers.size(), 10000u);
            continue;
        }
        QStringList got;
        for (const CString& n : numbers) got << n.q();
        EXPECT_EQ(got.join(u','), QString::fromLatin1(c.numbers)) << c.list;
    }
    // The numbers are 500 to 520, one more than the question names, so the text stops at 519 and
    // goes on with dots.
    std::vector<CString> many;
    for (int i = 0; i < 21; ++i) many.push_back(CString(QString::number(500 + i)));
    const QString joined = JoinNumbersForQuestion(many).q();
    EXPECT_TRUE(joined.startsWith(QStringLiteral("500, 501, ")));
    EXPECT_TRUE(joined.endsWith(QStringLiteral("519, ...")));
    // Drops 520. Exactly 20 numbers are named in full, without the dots.
    many.resize(20);
    EXPECT_TRUE(JoinNumbersForQuestion(many).q().endsWith(QStringLiteral("519")));
}

// The page is loaded from a record, shown, and then saved again and again with another port, which
// works because a refused save leaves it usable.
TEST_F(ServerPagesTest, CommonPageSelectsTheExactSkinAndChecksThePort)
{
    // Both names start with "blue" when case is ignored, so a search by the beginning of the text
    // could pick the wrong one.
    AddFile(QStringLiteral("Blue Sky.cab"), QStringLiteral("Skins"), 64, 0, 10);
    AddFile(QStringLiteral("blue.cab"), QStringLiteral("Skins"), 64, 0, 10);
    ServerSettingsRecord r;
    r.SIPAuthMode = 5;
    r.DefaultSkinFileName = L"BLUE.cab";
    r.StunServerPort = 3478;
    auto* page = new CPBXServerCommonDialog;
    page->LoadConfig(&r, &access);
    Show(page);
    auto* skin = Find<QComboBox>("IDC_COMMON_SKIN");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->count(), 2);
    EXPECT_EQ(skin->currentText(), QStringLiteral("blue.cab")) << "the exact name, not the first that starts like it";
    // The held mode 5 is shown as the choice at index 1.
    EXPECT_EQ(Find<QComboBox>("IDC_COMMON_SIP_AUTH")->currentIndex(), 1);

    struct Case {
        const char* port;
        int stored;
        UINT message;
    } const cases[] = {{"70000", 65535, 0}, {"", 3478, 0}, {"  ", 3478, 0}, {"3478", 3478, 0},
                       {"-1", 0, IDS_ONLY_DIGITS}, {"abc", 0, IDS_ONLY_DIGITS}, {"0", 0, IDS_PORT_OUT_OF_RANGE}};
    // A port above the range is brought down to 65535 without a box. An empty or blank field gives
    // 3478, and the sign in -1 is reported as a wrong character before the range matters.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        boxes.clear();
        Type("IDC_COMMON_STUN_PORT", QString::fromLatin1(c.port));
        ServerSettingsRecord out = r;
        // No accepted case stores -7, so finding it afterwards proves that a refused save did not
        // touch the port, and finding another value proves that an accepted one wrote it.
        out.StunServerPort = -7;
        EXPECT_EQ(page->SaveConfig(&out), c.message == 0);
        if (c.message) {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0], Text(c.message));
            EXPECT_EQ(Focused(), Find<QLineEdit>("IDC_COMMON_STUN_PORT"));
            EXPECT_EQ(out.StunServerPort, -7) << "nothing written";
            continue;
        }
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_EQ(out.StunServerPort, c.stored);
        // The record came in with BLUE.cab; the save writes the name as the list spells it.
        EXPECT_EQ(out.DefaultSkinFileName.q(), QStringLiteral("blue.cab"));
    }
}

// Two pages are loaded from the same record with an empty skin name, the first with no skin in the
// store and the second with one.
TEST_F(ServerPagesTest, CommonPageWithoutSkinsKeepsTheStoredOneAndShowsTheStandardName)
{
    ServerSettingsRecord r;
    auto* page = new CPBXServerCommonDialog;
    page->LoadConfig(&r, &access);
    // The standard name is set by LoadConfig already, before there is a window. The list, once
    // shown, says instead that there are no skins.
    EXPECT_EQ(page->m_strSkinName, LoadText(IDS_DEFAULT_SKIN));
    Show(page);
    auto* skin = Find<QComboBox>("IDC_COMMON_SKIN");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->currentText(), Text(IDS_NO_SKINS));
    Type("IDC_COMMON_STUN_PORT", QStringLiteral("5060"));
    ServerSettingsRecord out;
    // A mark that the save has to overwrite: an empty name afterwards was written by the page and
    // is not just the default of a fresh record.
    out.DefaultSkinFileName = L"as loaded";
    ASSERT_TRUE(page->SaveConfig(&out));
    EXPECT_TRUE(out.DefaultSkinFileName.IsEmpty()) << "the stored (empty) name stays: " << out.DefaultSkinFileName.q().toStdString();
    EXPECT_EQ(out.StunServerPort, 5060);

    // A stored name that is not listed: the first skin is shown and saved.
    AddFile(QStringLiteral("Autumn.cab"), QStringLiteral("Skins"), 64, 0, 10);
    // The skin was added after the first page had been filled, so a new page is loaded to see it,
    // and the old sheet is closed before that one is shown.
    sheet->DestroyWindow();
    auto* second = new CPBXServerCommonDialog;
    second->LoadConfig(&r, &access);
    Show(second);
    ASSERT_TRUE(second->SaveConfig(&out));
    EXPECT_EQ(out.DefaultSkinFileName.q(), QStringLiteral("Autumn.cab"));
}

// Follows one page through four stages: what it shows, a save without an edit, four refused saves
// and a save in database mode. The record out is carried from the first save into the last, so
// fields the page leaves alone keep their earlier values.
TEST_F(ServerPagesTest, CDRPageSplitsConvertsAndChecksTheFolder)
{
    ServerSettingsRecord r;
    r.LogCDRMode = 1;
    // 50000 bytes are 48 KB and a remainder, which lies below the 100 KB a typed size needs. The
    // shown 48 would give 49152 bytes if it were turned back, so the save must return the held
    // value.
    r.MaxCDRFileSize = 50000;
    // The folder of the path has to exist, since the page refuses one that does not.
    r.CDRFileFolder = CString(folder.path() + QStringLiteral("/cdr.txt"));
    r.HiddenCDRNumberDigits = 128;
    r.CDRDBConn = L"Server=db;Password=hidden";
    auto* page = new CPBXServerCDRDialog;
    page->LoadConfig(&r, &access);
    // A stored limit below the range is shown and kept as it is.
    EXPECT_EQ(page->m_nMaxKB, 50000 >> 10);
    EXPECT_TRUE(page->m_bSizeLimit);
    EXPECT_EQ(page->m_strFolder.q(), folder.path());
    EXPECT_EQ(page->m_strFileName.q(), QStringLiteral("cdr.txt"));
    // The held 128 stands for a choice of its own and is not a count of digits.
    EXPECT_EQ(page->m_nHidden, CPBXServerCDRDialog::HideThird);
    Show(page);
    // The stored connection text is not shown; the edit hides what is typed.
    auto* connection = Find<QLineEdit>("IDC_CDR_CONNECTION");
    ASSERT_TRUE(connection);
    EXPECT_TRUE(connection->text().isEmpty());
    EXPECT_EQ(connection->placeholderText(), Text(IDS_SECRET_SET));
    EXPECT_EQ(connection->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(connection->isEnabled()) << "file mode";
    // The size's arrows go from 100 (here from the held 48) to 32000 KB, 1000 at a click.
    CSpinButtonCtrl spin;
    // The helper object is attached to the page's spin control just to read its range and
    // position, and detached again before the page is used further.
    ASSERT_TRUE(spin.SubclassSpin(IDC_CDR_SPIN, page));
    int lower = 0, upper = 0;
    spin.GetRange32(lower, upper);
    EXPECT_EQ(lower, 50000 >> 10);
    EXPECT_EQ(upper, CPBXServerCDRDialog::kMaxKB);
    EXPECT_EQ(spin.Spin()->singleStep(), 1000);
    EXPECT_EQ(spin.GetPos(), 50000 >> 10);
    spin.Detach();

    ServerSettingsRecord out;
    ASSERT_TRUE(page->SaveConfig(&out));
    EXPECT_EQ(out.CDRFileFolder.q(), folder.path() + QStringLiteral("/cdr.txt")) << "no doubled separator";
    EXPECT_EQ(out.MaxCDRFileSize, 50000);
    EXPECT_EQ(out.HiddenCDRNumberDigits, 128);
    EXPECT_EQ(out.CDRDBConn.q(), QStringLiteral("Server=db;Password=hidden"));

    // A null folder stands for the valid temporary one, so such a case fails by its size alone. 99
    // and 32001 lie directly outside the accepted 100 to 32000.
    struct Case {
        const char* folder;
        const char* kb;
        UINT message;
        const char* focus;
    } const cases[] = {{"", "5000", IDS_CDR_FOLDER_INVALID, "IDC_CDR_FOLDER"},
                       {"/no/such/folder", "5000", IDS_CDR_FOLDER_INVALID, "IDC_CDR_FOLDER"},
                       {nullptr, "99", IDS_CDR_SIZE_RANGE, "IDC_CDR_SIZE"},
                       {nullptr, "32001", IDS_CDR_SIZE_RANGE, "IDC_CDR_SIZE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kb);
        boxes.clear();
        Type("IDC_CDR_FOLDER", c.folder ? QString::fromLatin1(c.folder) : folder.path() + u'/');
        Type("IDC_CDR_SIZE", QString::fromLatin1(c.kb));
        // A fresh record for each refusal: its folder must still be empty afterwards, so the
        // checks have to come before the first write.
        ServerSettingsRecord refused;
        EXPECT_FALSE(page->SaveConfig(&refused));
        ASSERT_EQ(boxes.size(), 1);
        // Compares the first 20 characters of the text, so the rest of the box may differ from the
        // resource.
        EXPECT_TRUE(boxes[0].startsWith(Text(c.message).left(20))) << boxes[0].toStdString();
        EXPECT_EQ(Focused(), Find<QWidget>(c.focus));
        EXPECT_TRUE(refused.CDRFileFolder.IsEmpty());
    }
    // A folder with its separator and a database mode with a typed connection text.
    boxes.clear();
    Type("IDC_CDR_FOLDER", folder.path() + u'/');
    Type("IDC_CDR_SIZE", QStringLiteral("5000"));
    Find<QRadioButton>("IDC_CDR_MODE_DATABASE")->click();
    EXPECT_TRUE(connection->isEnabled());
    connection->setText(QStringLiteral("Server=db2"));
    // The folder is given with its separator at the end and is accepted all the same. The typed
    // connection text replaces the held one, which an empty edit had kept in the first save.
    ASSERT_TRUE(page->SaveConfig(&out));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(out.LogCDRMode, 2);
    EXPECT_EQ(out.CDRDBConn.q(), QStringLiteral("Server=db2"));
    // 5000 was typed, which in file mode would give 5120000 bytes; the record still has the 50000
    // from the first save.
    EXPECT_EQ(out.MaxCDRFileSize, 50000) << "the size is taken in file mode only";
}

// The pages here are never shown, so this covers LoadConfig and SaveConfig working on the members
// alone.
TEST_F(ServerPagesTest, CDRPageLoadsItsDefaultsAndCounts)
{
    // No limit is held as 0 bytes; the page then offers 5000 KB but saves 0 again. With a limit,
    // KB and bytes differ by a shift of 10, so 102400 bytes are 100 KB. A hidden value of 4 is
    // choice 1 with the count 4, while 128 is choice 2 with no count.
    struct Case {
        int bytes;
        bool limit;
        int kb;
        int hidden;
        int choice;
        unsigned count;
    } const cases[] = {{0, false, 5000, 0, 0, 0}, {5000 << 10, true, 5000, 4, 1, 4}, {102400, true, 100, 128, 2, 0}};
    for (const Case& c : cases) {
        ServerSettingsRecord r;
        r.MaxCDRFileSize = c.bytes;
        r.HiddenCDRNumberDigits = c.hidden;
        // Without a separator the whole text is the folder, so the file name falls back to its
        // default.
        r.CDRFileFolder = L"Logs";
        CPBXServerCDRDialog page;
        page.LoadConfig(&r, &access);
        EXPECT_EQ(page.m_bSizeLimit != FALSE, c.limit);
        EXPECT_EQ(page.m_nMaxKB, c.kb);
        EXPECT_EQ(page.m_nHidden, c.choice);
        EXPECT_EQ(page.m_nHiddenCount, c.count);
        EXPECT_EQ(page.m_strFolder.q(), QStringLiteral("Logs"));
        EXPECT_EQ(page.m_strFileName, LoadText(IDS_CDR_DEFAULT_FILE));
        ServerSettingsRecord out;
        ASSERT_TRUE(page.SaveConfig(&out));
        EXPECT_EQ(out.MaxCDRFileSize, c.limit ? c.kb << 10 : 0);
        EXPECT_EQ(out.HiddenCDRNumberDigits, c.hidden);
    }
}

// The page shows the amount to at most seven places, without zeros at its end past the cents: an
// amount held with more places keeps them while its text is not changed, and a typed amount is
// taken as typed.
TEST_F(ServerPagesTest, ChargesPageKeepsTheHeldAmountUntilItIsTyped)
{
    // Fixes the decimal point, as the expected texts are written with a dot and must not depend on
    // the machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The first amount is 0.06 as single precision holds it: seven places round it to 0.0600000,
    // and the zeros past the cents are dropped. 0.00000004 rounds to nothing and shows 0.00. The
    // last one is large, yet a double still resolves its seventh place.
    const struct {
        double held;
        const char* shown;
    } amounts[] = {{0.0599999986588955, "0.06"}, {0.25, "0.25"}, {1, "1.00"}, {0, "0.00"}, {0.0123456, "0.0123456"},
                   {0.00000004, "0.00"}, {12.5, "12.50"}, {123456789.1234567, "123456789.1234567"}};
    for (const auto& a : amounts) {
        ServerSettingsRecord r;
        r.ChargingUnitValue = a.held;
        auto* page = new CPbxServerChargesDialog;
        page->LoadConfig(&r, &access);
        Show(page);
        auto* value = Find<QLineEdit>("IDC_CHARGES_VALUE");
        ASSERT_TRUE(value);
        EXPECT_EQ(value->text(), QString::fromLatin1(a.shown));
        ServerSettingsRecord out;
        ASSERT_TRUE(page->SaveConfig(&out));
        // Compared exactly, not nearly: 0.00000004 has to come back although the page shows 0.00,
        // so the save cannot be reading the text.
        EXPECT_EQ(out.ChargingUnitValue, a.held) << a.shown;
        sheet->DestroyWindow();
        sheet.reset();
    }
    ServerSettingsRecord r;
    r.ChargingUnitValue = 0.0599999986588955;
    auto* page = new CPbxServerChargesDialog;
    page->LoadConfig(&r, &access);
    Show(page);
    auto* value = Find<QLineEdit>("IDC_CHARGES_VALUE");
    ASSERT_TRUE(value);
    // An edit of another field on the same page must not make the amount count as typed.
    Type("IDC_CHARGES_CURRENCY", QStringLiteral("CHF"));
    ServerSettingsRecord out;
    ASSERT_TRUE(page->SaveConfig(&out));
    EXPECT_EQ(out.ChargingUnitValue, 0.0599999986588955);
    value->setText(QStringLiteral("0.07"));
    ASSERT_TRUE(page->SaveConfig(&out));
    // A changed text is read anew, so the held digits no longer play a part.
    EXPECT_EQ(out.ChargingUnitValue, 0.07);
    sheet->DestroyWindow();
    sheet.reset();
    // The default locale belongs to the whole process and would otherwise carry over into the
    // tests that follow.
    QLocale::setDefault(QLocale::c());
}

// Runs the same steps with a dot and with a comma as the separator, so both showing and reading
// must use the default locale.
TEST_F(ServerPagesTest, ChargesPageShowsAndReadsTheLocalesSeparator)
{
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        // The expected texts are built from this, which gives 0.25 in the first turn and 0,25 in
        // the second.
        const QString sep = locale.decimalPoint();
        ServerSettingsRecord r;
        r.ChargingUnitValue = 0.25;
        r.ChargingUnitCurrency = L"EUR";
        auto* page = new CPbxServerChargesDialog;
        page->LoadConfig(&r, &access);
        Show(page);
        auto* value = Find<QLineEdit>("IDC_CHARGES_VALUE");
        ASSERT_TRUE(value);
        EXPECT_EQ(value->text(), QStringLiteral("0") + sep + QStringLiteral("25"));
        // The mask takes the locale's separator, at most 9 + 7 digits and no sign.
        int at = 0;
        QString typed = QStringLiteral("12") + sep + QStringLiteral("5");
        EXPECT_EQ(value->validator()->validate(typed, at), QValidator::Acceptable);
        // The second text has ten digits before the separator and the third eight after it, each
        // one more than allowed.
        for (QString bad : {QStringLiteral("-1"), QStringLiteral("1234567890"), QStringLiteral("1") + sep + QStringLiteral("12345678")})
            EXPECT_EQ(value->validator()->validate(bad, at), QValidator::Invalid) << bad.toStdString();
        // setText does not ask the validator, which is why the same text was put to it directly
        // above.
        value->setText(typed);
        Type("IDC_CHARGES_CURRENCY", QStringLiteral("CHF"));
        ServerSettingsRecord out;
        ASSERT_TRUE(page->SaveConfig(&out));
        EXPECT_DOUBLE_EQ(out.ChargingUnitValue, 12.5);
        EXPECT_EQ(out.ChargingUnitCurrency.q(), QStringLiteral("CHF"));
        sheet->DestroyWindow();
        sheet.reset();
    }
    QLocale::setDefault(QLocale::c());
}

// Compares a page that was never shown with one that was: the first returns the mask as held, the
// second builds it from the ticks in its list.
TEST_F(ServerPagesTest, LoginDevicePageRebuildsTheMaskOnlyWhenVisited)
{
    ServerSettingsRecord r;
    // Five bits are set, but the list has four rows, so one bit has no row to stand for it.
    r.LoginDeviceType = 0x1F;
    CPBXServerLoginDevice unvisited;
    unvisited.LoadConfig(&r, &access);
    ServerSettingsRecord out;
    ASSERT_TRUE(unvisited.SaveConfig(&out));
    EXPECT_EQ(out.LoginDeviceType, 0x1F);

    auto* page = new CPBXServerLoginDevice;
    page->LoadConfig(&r, &access);
    Show(page);
    auto* list = Find<QListWidget>("IDC_LOGIN_DEVICE_LIST");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Checked) << i;
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("  ") + Text(IDS_LOGIN_DEVICE_FIRST + 2));
    EXPECT_EQ(Find<QLabel>("IDC_LOGIN_DEVICE_DESCRIPTION")->text(), Text(IDS_LOGIN_DEVICE_DESCRIPTION_FIRST));
    // The description belongs to the current row and changes with it, independent of the ticks.
    list->setCurrentRow(3);
    QApplication::processEvents();
    EXPECT_EQ(Find<QLabel>("IDC_LOGIN_DEVICE_DESCRIPTION")->text(), Text(IDS_LOGIN_DEVICE_DESCRIPTION_FIRST + 3));
    ASSERT_TRUE(page->SaveConfig(&out));
    // With all four rows ticked the mask is 0x1E: the lowest bit has no row and is gone once the
    // mask is rebuilt.
    EXPECT_EQ(out.LoginDeviceType, 0x1E);
    list->item(2)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(page->SaveConfig(&out));
    // Unticking row 2 takes 0x10 out of 0x1E and leaves 0x0E. The third row therefore stands for
    // the highest of the bits, so the order of the rows is not that of the bits.
    EXPECT_EQ(out.LoginDeviceType, 0x0E);
}

// The record takes pointers to the caller's text, with the const cast away to fit its fields, so
// the strings have to live until the record has been read. Fields not set here are zero.
LCRRateRecord Rate(std::uint32_t id, const wchar_t* name, const wchar_t* code, BOOL enabled)
{
    LCRRateRecord r{};
    r.ID = id;
    r.Name = const_cast<wchar_t*>(name);
    r.DialCode = const_cast<wchar_t*>(code);
    r.Enabled = enabled;
    r.Mobile = TRUE;
    return r;
}

// The ticks are read back at three points: before the page was shown, after a change while the
// feature was off, and through the list once it is on again.
TEST_F(ServerPagesTest, LCRPageCutsTakesTicksOnLeavingAndKeepsThemWhenSwitchedOff)
{
    // Both texts are longer than an entry keeps, so the name of 250 characters is cut to 199 and
    // the code of 40 to 29.
    const std::wstring longName(250, L'n');
    const std::wstring longCode(40, L'1');
    ServerSettingsRecord r;
    r.LCREnabled = TRUE;
    // Names a rate that is not among the three added below, together with a text left from it.
    // Saving has to clear both.
    r.LCROwnProviderRateId = L"77";
    r.OwnProviderRateText = L"0190 - gone";
    auto* page = new CPBXServerLCRDialog;
    page->LoadConfig(&r, CString());
    LCRRateRecord rates[] = {Rate(3, longName.c_str(), longCode.c_str(), TRUE), Rate(5, L"Cheap", L"01013", FALSE),
                             Rate(9, L"Night", L"01070", TRUE)};
    // The rates are added after LoadConfig and before Show, since the shown lists are built from
    // the entries.
    for (const LCRRateRecord& rate : rates) page->AddEntry(&rate);
    ASSERT_EQ(page->Entries().size(), 3u);
    EXPECT_EQ(page->Entries()[0].name.GetLength(), 199);
    EXPECT_EQ(page->Entries()[0].dialCode.GetLength(), 29);

    // Never visited: the rates stay as read.
    {
        unsigned count = 0;
        int* ids = nullptr;
        // The array is allocated by the page and belongs to the caller, who frees it with
        // delete[].
        page->GetEnabledEntryIds(&count, &ids);
        EXPECT_EQ(std::vector<int>(ids, ids + count), (std::vector<int>{3, 9}));
        delete[] ids;
    }
    Show(page);
    auto* own = Find<QComboBox>("IDC_LCR_OWN_PROVIDER");
    auto* list = Find<QListWidget>("IDC_LCR_RATES");
    ASSERT_TRUE(own && list);
    EXPECT_EQ(own->currentText(), Text(IDS_LCR_NO_OWN_PROVIDER)) << "77 matches no rate";
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->item(0)->text().size(), 199);

    // Switched off: the rows are disabled, their ticks stay and are stored.
    Find<QCheckBox>("IDC_LCR_ENABLED")->click();
    EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsEnabled);
    // Set from code, as a user could not tick a disabled row. The tick must still reach the stored
    // list, which grows from 3, 9 to 3, 5, 9.
    list->item(1)->setCheckState(Qt::Checked);
    ServerSettingsRecord out;
    ASSERT_TRUE(page->SaveConfig(&out));
    EXPECT_FALSE(out.LCREnabled);
    EXPECT_TRUE(out.LCROwnProviderRateId.IsEmpty());
    EXPECT_TRUE(out.OwnProviderRateText.IsEmpty());
    unsigned count = 0;
    int* ids = nullptr;
    page->GetEnabledEntryIds(&count, &ids);
    EXPECT_EQ(std::vector<int>(ids, ids + count), (std::vector<int>{3, 5, 9}));
    delete[] ids;

    // The own provider: "code - name".
    own->setCurrentIndex(2);
    // Index 0 of the box is "no own provider", so index 2 is the second rate, the one with ID 5.
    // It is taken although that rate was read as not enabled.
    ASSERT_TRUE(page->SaveConfig(&out));
    EXPECT_EQ(out.LCROwnProviderRateId.q(), QStringLiteral("5"));
    EXPECT_EQ(out.OwnProviderRateText.q(), QStringLiteral("01013 - Cheap"));
    Find<QCheckBox>("IDC_LCR_ENABLED")->click();
    EXPECT_TRUE(list->item(0)->flags() & Qt::ItemIsEnabled);
    // The list of rates has no such first line, so row 2 here is the third rate, Night.
    list->setCurrentRow(2);
    QApplication::processEvents();
    EXPECT_EQ(Find<QLabel>("IDC_LCR_DIAL_CODE")->text(), QStringLiteral("01070"));
    EXPECT_EQ(Find<QLabel>("IDC_LCR_REGISTRATION")->text(), Text(IDS_LCR_NO_REGISTRATION));
}

// One pair of typed texts, the message it must bring and the field that must get the focus.
struct RecordingCase {
    const char* dtmfOn;
    const char* numbers;
    UINT message;
    const char* focus;
};

// The start code is checked before the numbers, and the first thing wrong ends the save with one
// box. The later part covers the question about unknown numbers and the fields that are emptied
// when a choice makes them meaningless.
TEST_F(ServerPagesTest, CallRecordingPageChecksCodesAndNumbersInOrder)
{
    ServerSettingsRecord r;
    r.RecFolder = L"/var/rec";
    r.RecEnabled = 1;
    r.RecDTMFOn = L"*1";
    r.RecDTMFOff = L"*2";
    r.RecAutoNumbers = L"100";
    auto* page = new CPBXServerCallRecordingDialog;
    page->LoadConfig(&r, &access);
    // A held list of numbers without the flag for all calls is shown as automatic recording of the
    // second kind.
    EXPECT_TRUE(page->m_bAutomatic);
    EXPECT_EQ(page->m_nAutoKind, 1);
    Show(page);
    // The star is allowed in a code, as *1 passes and the check goes on to the numbers, but the
    // letter in *1A is not. Numbers of blanks alone count as missing. Each way the range expansion
    // can fail has a message of its own.
    const RecordingCase cases[] = {
        {"", "100", IDS_REC_VALUE_MISSING, "IDC_REC_DTMF_ON"},
        {"*1A", "100", IDS_ONLY_DIGITS, "IDC_REC_DTMF_ON"},
        {"*1", " ", IDS_REC_VALUE_MISSING, "IDC_REC_NUMBERS"},
        {"*1", "105-101", IDS_RANGE_DESCENDING, "IDC_REC_NUMBERS"},
        {"*1", "100-99", IDS_RANGE_DESCENDING, "IDC_REC_NUMBERS"},
        {"*1", "0-99999999999", IDS_REC_TOO_MANY_NUMBERS, "IDC_REC_NUMBERS"},
    };
    for (const RecordingCase& c : cases) {
        SCOPED_TRACE(c.dtmfOn + std::string(" / ") + c.numbers);
        boxes.clear();
        Type("IDC_REC_DTMF_ON", QString::fromLatin1(c.dtmfOn));
        Type("IDC_REC_NUMBERS", QString::fromLatin1(c.numbers));
        ServerSettingsRecord out;
        EXPECT_FALSE(page->SaveConfig(&out));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith(Text(c.message).left(15))) << boxes[0].toStdString();
        EXPECT_EQ(Focused(), Find<QLineEdit>(c.focus));
        // The folder is held and valid, so an empty one in the fresh record shows that nothing is
        // written before all checks have passed.
        EXPECT_TRUE(out.RecFolder.IsEmpty());
    }
    // 21 numbers that are not internal numbers: the question names 20 and ", ..."; No keeps the page.
    boxes.clear();
    Type("IDC_REC_NUMBERS", QStringLiteral("500-520"));
    ServerSettingsRecord out;
    EXPECT_FALSE(page->SaveConfig(&out));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("500, 501, ")));
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("519, ...")));
    EXPECT_FALSE(boxes[0].contains(QStringLiteral("520")));
    // Answers the same question with Yes now. The save goes through, and the numbers are stored as
    // typed, as a range and not as the list it expands to.
    answerYes = true;
    ASSERT_TRUE(page->SaveConfig(&out));
    EXPECT_EQ(out.RecAutoNumbers.q(), QStringLiteral("500-520"));
    EXPECT_FALSE(out.RecAll);
    // All calls: no numbers stored; DTMF off: no codes.
    Find<QRadioButton>("IDC_REC_ALL")->click();
    Find<QCheckBox>("IDC_REC_DTMF")->click();
    // The record still holds 500-520 and a start code from the save before, so empty fields here
    // were cleared by the page and not merely left out.
    ASSERT_TRUE(page->SaveConfig(&out));
    EXPECT_TRUE(out.RecAll);
    EXPECT_TRUE(out.RecAutoNumbers.IsEmpty());
    EXPECT_TRUE(out.RecDTMFOn.IsEmpty());
}

// Loads a complete and valid set, saves it untouched, then breaks one field at a time and ends
// with a new password.
TEST_F(ServerPagesTest, MailPageChecksPortAndSenderAndWritesOnlyATypedPassword)
{
    ServerSettingsRecord r;
    r.MailServer = L"smtp.example.org";
    r.VoiceMailSenderAddress = L"pbx@example.org";
    r.SmtpPort = 587;
    r.UseSMTPAuthentication = 1;
    r.SMTPUser = L"pbx";
    r.SMTPPasswordDecrypted = L"stored-secret";
    auto* page = new CPBXServerMailServerDialog;
    page->LoadConfig(&r, &access);
    Show(page);
    auto* password = Find<QLineEdit>("IDC_MAIL_PASSWORD");
    ASSERT_TRUE(password);
    // The edit stays empty and just its placeholder tells that a password is held, so an empty
    // edit must be read as "unchanged", not as "no password".
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->placeholderText(), Text(IDS_SECRET_SET));
    EXPECT_TRUE(Find<QAbstractButton>("IDC_MAIL_TEST")->isEnabled());

    ServerSettingsRecord out;
    ASSERT_TRUE(page->SaveConfig(&out));
    EXPECT_TRUE(boxes.isEmpty()) << "a stored password counts as set";
    EXPECT_EQ(out.SMTPPasswordDecrypted.q(), QStringLiteral("stored-secret"));
    EXPECT_EQ(out.SmtpPort, 587);

    // One field is wrong in each case and the other is valid, so the box and the focus can be put
    // down to that field. An address that stops after the @ is refused with a different message
    // than an empty one.
    struct Case {
        const char* port;
        const char* sender;
        UINT message;
        const char* focus;
    } const cases[] = {{"25a", "pbx@example.org", IDS_ONLY_DIGITS, "IDC_MAIL_PORT"},
                       {"70000", "pbx@example.org", IDS_PORT_OUT_OF_RANGE, "IDC_MAIL_PORT"},
                       {"0", "pbx@example.org", IDS_PORT_OUT_OF_RANGE, "IDC_MAIL_PORT"},
                       {"25", "", IDS_MAIL_SENDER_MISSING, "IDC_MAIL_SENDER"},
                       {"25", "pbx@", IDS_MAIL_SENDER_INVALID, "IDC_MAIL_SENDER"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        boxes.clear();
        Type("IDC_MAIL_PORT", QString::fromLatin1(c.port));
        Type("IDC_MAIL_SENDER", QString::fromLatin1(c.sender));
        ServerSettingsRecord refused;
        EXPECT_FALSE(page->SaveConfig(&refused));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0], Text(c.message));
        EXPECT_EQ(Focused(), Find<QLineEdit>(c.focus));
    }
    boxes.clear();
    // An empty port is no error: it is saved as 25.
    Type("IDC_MAIL_PORT", QString());
    Type("IDC_MAIL_SENDER", QStringLiteral("pbx@example.org"));
    password->setText(QStringLiteral("typed-secret"));
    ASSERT_TRUE(page->SaveConfig(&out));
    EXPECT_EQ(out.SmtpPort, 25);
    EXPECT_EQ(out.SMTPPasswordDecrypted.q(), QStringLiteral("typed-secret"));
}

// Authentication turned on again: a stored password is used as it is, so only a store without one
// and nothing typed asks whether to go on without; the stored user is there again.
TEST_F(ServerPagesTest, MailAuthenticationTurnedOnAgainAsksOnlyWithoutAStoredOrTypedPassword)
{
    struct Case {
        const char* stored;
        const char* typed;
        bool asks;
    } const cases[] = {{"stored-secret", "", false}, {"", "", true}, {"", "typed-secret", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + "/" + c.typed);
        // The turns share one store and two of them save to it, so the row is set back first:
        // authentication off, a user present and no password.
        Exec(QStringLiteral("UPDATE \"global_config\" SET \"MailServer\" = 'smtp.example.org', \"VoiceMailSenderAddress\" = 'pbx@example.org', "
                            "\"UseSMTPAuthentication\" = 0, \"SMTPUser\" = 'pbx', \"SMTPPassword\" = NULL"));
        ServerSettingsRecord r;
        // The password is put on the record in its plain form and written through the access
        // object, not set in the column by SQL, so that it is stored the way the program itself
        // stores it.
        if (*c.stored) {
            ASSERT_EQ(access.GetServerConfiguration(&r, TRUE), 0);
            r.SMTPPasswordDecrypted = QString::fromLatin1(c.stored);
            ASSERT_EQ(access.SaveServerConfiguration(&r), 0) << access.GetLastErrorText().q().toStdString();
        }
        // Read again after the preparation, so the page sees what the store holds and not what the
        // test put on the record.
        ASSERT_EQ(access.GetServerConfiguration(&r, TRUE), 0);
        auto* page = new CPBXServerMailServerDialog;
        page->LoadConfig(&r, &access);
        Show(page);
        boxes.clear();
        Click("IDC_MAIL_AUTHENTICATION");
        EXPECT_EQ(Find<QLineEdit>("IDC_MAIL_USER")->text(), QStringLiteral("pbx"));
        Type("IDC_MAIL_PASSWORD", QString::fromLatin1(c.typed));
        // Where the page asks, the question is not answered with Yes, so the save is refused. The
        // record is the one that was loaded, and the page writes back into it.
        EXPECT_EQ(page->SaveConfig(&r), !c.asks);
        EXPECT_EQ(boxes, c.asks ? QStringList{Text(IDS_MAIL_PASSWORD_EMPTY)} : QStringList{});
        if (c.asks) continue;
        // Writes and reads the settings once more, to see that both the switch and the password
        // arrive in the store and not just on the record.
        ASSERT_EQ(access.SaveServerConfiguration(&r), 0) << access.GetLastErrorText().q().toStdString();
        ASSERT_EQ(access.GetServerConfiguration(&r, TRUE), 0);
        EXPECT_TRUE(r.UseSMTPAuthentication);
        EXPECT_TRUE(access.IsSMTPPasswordSet());
    }
}

// The grid has a fixed row for each phone type the page knows, and stored settings are matched to
// it by the type's text. The later steps mend one field before they break the next, so each save
// meets a single fault.
TEST_F(ServerPagesTest, FirmwarePageShowsTheStoredRowsAndChecksThemWhenLeft)
{
    FirmwareSettingsRecord r;
    r.FTPServerName = L"ftp.example.org";
    r.FTPUserName = L"phones";
    r.FTPPassword = L"stored-ftp";
    r.FTPFirmwarePath = L"fw";
    PBXPhoneFirmwareInfo kd21;
    kd21.PhoneID = LoadText(9627);
    kd21.FirmwareFile = L"kd21.bin";
    kd21.FirmwareVersion = L"1.5";
    kd21.Enabled = TRUE;
    // A type the page has no row for. It must not be lost when the settings are saved.
    PBXPhoneFirmwareInfo unknown;
    unknown.PhoneID = L"no such type";
    unknown.FirmwareFile = L"x.bin";
    r.Firmware = {kd21, unknown};
    auto* page = new CPBXServerPhone;
    page->LoadFirmwareSettings(&r, &access);
    Show(page);
    CGridCtrl& grid = page->Grid();
    // One heading row and twelve phone types. The columns start with the type, which cannot be
    // edited, then the file, and end with the tick.
    ASSERT_EQ(grid.GetRowCount(), 13);
    ASSERT_EQ(grid.GetColumnCount(), 4);
    EXPECT_EQ(grid.GetItemText(0, 1), LoadText(IDS_FIRMWARE_COLUMN_FIRST + 1));
    EXPECT_TRUE(grid.IsItemReadOnly(1, 0));
    // The stored entry comes first in the record but appears in row 2, so its place is decided by
    // the type and not by the order of storage.
    EXPECT_EQ(grid.GetItemText(2, 1).q(), QStringLiteral("kd21.bin"));
    EXPECT_TRUE(grid.GetCheck(2, 3));
    auto* password = Find<QLineEdit>("IDC_FIRMWARE_PASSWORD");
    ASSERT_TRUE(password);
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(password->placeholderText(), Text(IDS_SECRET_SET));

    FirmwareSettingsRecord out;
    ASSERT_TRUE(page->SaveFirmwareSettings(&out));
    EXPECT_EQ(out.FTPPassword.q(), QString()) << "nothing typed: the stored password is not handed back";
    // Every listed type, and the row of the model the page does not list, unchanged.
    ASSERT_EQ(out.Firmware.size(), 13u);
    EXPECT_EQ(out.Firmware.back().PhoneID, CString(L"no such type"));
    EXPECT_EQ(out.Firmware.back().FirmwareFile, CString(L"x.bin"));

    // A ticked row without a version; then a name of 81 characters; then no server.
    grid.SetCheck(4, 3, TRUE);
    boxes.clear();
    EXPECT_FALSE(page->SaveFirmwareSettings(&out));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(LoadText(9579).q())) << boxes[0].toStdString();
    int row = 0, column = 0;
    grid.GetFocusCell(&row, &column);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(column, 1);
    // Taken back, since this row would otherwise stop the next saves before they reach the long
    // name.
    grid.SetCheck(4, 3, FALSE);
    // 81 characters are refused here, and the box quotes the name so that the row can be found.
    grid.SetItemText(2, 1, CString(QString(81, u'k')));
    boxes.clear();
    EXPECT_FALSE(page->SaveFirmwareSettings(&out));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(Text(IDS_FIRMWARE_NAMES_TOO_LONG)));
    EXPECT_TRUE(boxes[0].contains(QString(81, u'k')));
    grid.SetItemText(2, 1, L"kd21.bin");
    Type("IDC_FIRMWARE_FOLDER", QString(81, u'f'));
    boxes.clear();
    EXPECT_FALSE(page->SaveFirmwareSettings(&out));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(Text(IDS_FIRMWARE_FOLDER_TOO_LONG)));
    Type("IDC_FIRMWARE_FOLDER", QStringLiteral("fw"));
    Type("IDC_FIRMWARE_SERVER", QString());
    boxes.clear();
    EXPECT_FALSE(page->SaveFirmwareSettings(&out));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], Text(IDS_FIRMWARE_SERVER_MISSING));
    EXPECT_EQ(Focused(), Find<QLineEdit>("IDC_FIRMWARE_SERVER"));
}

// Firmware updates are switched on by a page that hands over an edit; a page left as shown
// leaves the switch as stored.
TEST_F(ServerPagesTest, FirmwarePageSwitchesUpdatesOnOnlyWithAnEdit)
{
    // Loaded afresh for each case. The record leaves the update switch at its default, so a switch
    // that is on afterwards was set by the page.
    FirmwareSettingsRecord r;
    r.FTPServerName = L"ftp.example.org";
    r.FTPUserName = L"phones";
    r.FTPFirmwarePath = L"fw";
    PBXPhoneFirmwareInfo kd21;
    kd21.PhoneID = LoadText(9627);
    kd21.FirmwareFile = L"kd21.bin";
    kd21.FirmwareVersion = L"1.5";
    kd21.Enabled = TRUE;
    r.Firmware = {kd21};
    // The edit is a function over the shown page, as some cases type into a field and others
    // change a cell of the grid.
    struct Case {
        const char* name;
        std::function<void(CPBXServerPhone&)> edit;
        bool switchedOn;
    };
    // Typing fw over fw is no edit, so the text is compared and not merely the fact that something
    // was typed. The password differs from what the page shows as soon as there is one. A file in
    // row 4 may go without a tick and still counts as an edit.
    const Case cases[] = {
        {"left as shown", [](CPBXServerPhone&) {}, false},
        {"typed back as shown", [this](CPBXServerPhone&) { Type("IDC_FIRMWARE_FOLDER", QStringLiteral("fw")); }, false},
        {"server typed", [this](CPBXServerPhone&) { Type("IDC_FIRMWARE_SERVER", QStringLiteral("ftp2.example.org")); }, true},
        {"password typed", [this](CPBXServerPhone&) { Type("IDC_FIRMWARE_PASSWORD", QStringLiteral("new-ftp")); }, true},
        {"file set in a row", [](CPBXServerPhone& p) { p.Grid().SetItemText(4, 1, L"kd30.bin"); }, true},
        {"row switched off", [](CPBXServerPhone& p) { p.Grid().SetCheck(2, 3, FALSE); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* page = new CPBXServerPhone;
        page->LoadFirmwareSettings(&r, &access);
        Show(page);
        c.edit(*page);
        // Starts from the loaded record, so a save that leaves the switch alone returns the held
        // value.
        FirmwareSettingsRecord out = r;
        boxes.clear();
        ASSERT_TRUE(page->SaveFirmwareSettings(&out)) << boxes.join(u'\n').toStdString();
        EXPECT_EQ(out.FirmwareUpdateEnabled != FALSE, c.switchedOn);
    }
}

} // namespace

namespace {
// A page over a record holding odd or missing values, shown and saved without an edit.
struct HeldCase {
    const char* page;
    // Puts the odd values on a fresh record before the page is loaded from it.
    std::function<void(ServerSettingsRecord&)> hold;
    // Makes a new page for the case, returned as the common base so that one loop can load, show
    // and save them all.
    std::function<CServerSettingsPage*()> make;
};
} // namespace

// What a page shows in its own way (a mode as a choice, a missing port as empty, a volume at the
// slider's end, an announcement by its name, a stored address it would refuse if typed) is saved as
// it is held while the administrator leaves it alone, without a word.
TEST_F(ServerPagesTest, PagesLeftAloneKeepWhatTheyHold)
{
    // The file has to be in the store before the voicemail page is shown, so that the stored path
    // can be matched to an announcement.
    AddFile(QStringLiteral("welcome.wav"), QStringLiteral("Announcements"), 64, 0, 10);
    // Each value is one the page cannot show as it is, or would refuse or replace if it were
    // typed: a port of 0 appears as empty, pbx@ is no complete address, and a code of x has no
    // digit.
    const HeldCase cases[] = {
        {"common", [](ServerSettingsRecord& r) { r.SIPAuthMode = 9; r.StunServerPort = 0; },
         [] { return static_cast<CServerSettingsPage*>(new CPBXServerCommonDialog); }},
        {"hold music", [](ServerSettingsRecord& r) { r.HoldmusicVolume = 150; },
         [] { return static_cast<CServerSettingsPage*>(new CPBXServerPropHoldMusicPage); }},
        {"voicemail", [](ServerSettingsRecord& r) { r.DefaultVoiceMailFile = L"Announcements\\welcome.wav"; r.VoiceMailRecCodec = 0; },
         [] { return static_cast<CServerSettingsPage*>(new CPBXServerNewVoicemailDialog); }},
        {"mail", [](ServerSettingsRecord& r) { r.MailServer = L"smtp.example.org"; r.VoiceMailSenderAddress = L"pbx@"; r.SmtpPort = 0;
                                               r.UseSMTPAuthentication = 1; },
         [] { return static_cast<CServerSettingsPage*>(new CPBXServerMailServerDialog); }},
        {"reporting", [](ServerSettingsRecord& r) { r.ReportEMailAddress = L"reports@"; r.ReportDay = 0; },
         [] { return static_cast<CServerSettingsPage*>(new CPBXServerPropReportingPage); }},
        {"call recording", [](ServerSettingsRecord& r) { r.RecEnabled = 1; r.RecDTMFOn = L"x"; r.RecCodec = 0; },
         [] { return static_cast<CServerSettingsPage*>(new CPBXServerCallRecordingDialog); }},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.page);
        ServerSettingsRecord held;
        c.hold(held);
        CServerSettingsPage* page = c.make();
        page->LoadConfig(&held, &access);
        // No box from showing the page to saving it: neither a question nor a refusal.
        boxes.clear();
        Show(page);
        // Brings the page to the front as a user opening the sheet would; any events this sets off
        // run before the save and must not count as an edit.
        sheet->SetActivePage(0);
        QApplication::processEvents();
        // A copy of the held record. A field that differs afterwards was changed by the page.
        ServerSettingsRecord out = held;
        ASSERT_TRUE(page->SaveConfig(&out)) << boxes.join(u'\n').toStdString();
        EXPECT_EQ(boxes, QStringList()) << "the page said something though nothing was edited";
        // All fields are compared for every page, so a page that wrote into the settings of
        // another would be noticed as well.
        EXPECT_EQ(out.SIPAuthMode, held.SIPAuthMode);
        EXPECT_EQ(out.StunServerPort, held.StunServerPort);
        EXPECT_EQ(out.HoldmusicVolume, held.HoldmusicVolume);
        EXPECT_EQ(out.DefaultVoiceMailFile, held.DefaultVoiceMailFile);
        EXPECT_EQ(out.VoiceMailRecCodec, held.VoiceMailRecCodec);
        EXPECT_EQ(out.VoiceMailSenderAddress, held.VoiceMailSenderAddress);
        EXPECT_EQ(out.SmtpPort, held.SmtpPort);
        EXPECT_EQ(out.ReportEMailAddress, held.ReportEMailAddress);
        EXPECT_EQ(out.ReportDay, held.ReportDay);
        EXPECT_EQ(out.RecDTMFOn, held.RecDTMFOn);
        EXPECT_EQ(out.RecCodec, held.RecCodec);
    }
}

// A value the page shows in its own way (a day never set as the first, an authentication mode it
// does not know as authentication) is saved as shown once the administrator edited the page,
// whatever field the edit was; left alone it stays as held (above).
TEST_F(ServerPagesTest, AnEditedPageSavesTheDayAndModeItShows)
{
    // The edit names a field that has nothing to do with the value under test, and shownValue
    // picks that value out of the record.
    struct Case {
        const char* page;
        std::function<CServerSettingsPage*()> make;
        const char* edit;
        std::function<int(const ServerSettingsRecord&)> shownValue;
        int saved;
    };
    // Day 0 is shown as the first and becomes 1. Mode 5 is shown as the choice for authentication
    // and becomes 1 too.
    const Case cases[] = {
        {"reporting", [] { return static_cast<CServerSettingsPage*>(new CPBXServerPropReportingPage); }, "IDC_REPORTING_EMAIL",
         [](const ServerSettingsRecord& r) { return r.ReportDay; }, 1},
        {"common", [] { return static_cast<CServerSettingsPage*>(new CPBXServerCommonDialog); }, "IDC_COMMON_REALM",
         [](const ServerSettingsRecord& r) { return r.SIPAuthMode; }, 1},
    };
    // The skin list names the stored skin in its own case: no edit of the administrator's.
    AddFile(QStringLiteral("blue.cab"), QStringLiteral("Skins"), 64, 0, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // One record serves both pages; the page under test reads its own fields from it.
        ServerSettingsRecord held;
        held.ReportDay = 0;
        held.SIPAuthMode = 5;
        held.DefaultSkinFileName = L"BLUE.cab";
        CServerSettingsPage* page = c.make();
        page->LoadConfig(&held, &access);
        Show(page);
        ServerSettingsRecord out = held;
        ASSERT_TRUE(page->SaveConfig(&out));
        EXPECT_EQ(c.shownValue(out), c.shownValue(held)) << "left as shown";
        // The same text goes into the address and the realm. It has to be a complete address,
        // since the reporting page would otherwise be able to refuse the save.
        Type(c.edit, QStringLiteral("reports@example.org"));
        out = held;
        ASSERT_TRUE(page->SaveConfig(&out)) << boxes.join(u'\n').toStdString();
        EXPECT_EQ(c.shownValue(out), c.saved);
        // Put back as loaded: the page hands over no edit, and the held value is kept.
        Type(c.edit, QString());
        // Copied again, so that the 1 from the save before cannot be taken for the result of this
        // one. The held record has no address or realm, which is why the empty text equals what
        // was loaded.
        out = held;
        ASSERT_TRUE(page->SaveConfig(&out));
        EXPECT_EQ(c.shownValue(out), c.shownValue(held));
        sheet->DestroyWindow();
    }
}
