// The phone controller page and its range dialog on their forms over a real store: ranges checked
// as unsigned addresses parsed strictly, the last address following the first's network, the same
// ranges in another order changing nothing, and a search started and stopped with a set clock.
#include "serverdialogfixture.h"
#include "../fixtures/cutcells.h"

#include "server/pbxserverphonecontroller.h"
#include "server/serverids.h"

#include "platform/mfc/ui/ipaddresswidget.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/res/resourcelibrary.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTreeView>

namespace {

// Builds a range in memory only. The id is 0 where a test hands the range to the store for the
// first time; FallbackPhoneMgr is left for the caller to set.
PBXPhoneCtrlIpAddressRange Range(int id, const wchar_t* begin, const wchar_t* end, const wchar_t* host = L"pbx.example.org")
{
    PBXPhoneCtrlIpAddressRange range;
    range.PhoneControllerAddressRangeID = id;
    range.BeginAddress = begin;
    range.EndAddress = end;
    range.PhoneMgr = host;
    return range;
}

// The tests load a page from a configuration, work on it inside a shown sheet through RunPage,
// copy what they need into locals and mostly compare after the sheet has closed.
class PhoneControllerPageTest : public ServerDialogTest {
protected:
    void TearDown() override
    {
        // s_now is static and outlives the test, so a fixed clock set by one test would go on
        // serving the next ones if the system clock were not put back here.
        CPBXServerPhoneController::s_now = [] { return QDateTime::currentSecsSinceEpoch(); };
        ServerDialogTest::TearDown();
    }
    // A configured controller that runs no search, with the period in seconds.
    static PBXPhoneCtrlConfig Stopped(int period)
    {
        PBXPhoneCtrlConfig config;
        config.PhoneControllerID = 4;
        config.Loaded = TRUE;
        config.Period = period;
        // The marker in StartTime is what says that no search is to start; the tests also expect
        // to find it in the store after Stop.
        config.StartTime = CPBXServerPhoneController::NoStartMarker();
        return config;
    }
    // Runs the page in a sheet; `drive` works on the page while its window is shown.
    void RunPage(CPBXServerPhoneController* page, const std::function<void(QWidget*)>& drive)
    {
        CPropertySheet sheet(L"Server");
        sheet.AddPage(page);
        // One driver serves three kinds of window: message boxes go to NoteBox, the range dialog
        // is known by its first address field, and what remains is the sheet. The range dialog has
        // to be told apart before drive is called, as it opens while drive is still running and
        // would otherwise start it a second time.
        qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
            if (NoteBox(window, &boxes)) return;
            if (window->findChild<QWidget*>(QStringLiteral("IDC_RANGE_BEGIN"))) {
                if (rangeDialog) rangeDialog(window);
                return;
            }
            qmfc::ProcessPending();
            drive(window);
            // Reached also when an ASSERT in drive fails, since that returns from drive alone; the
            // sheet still closes. Rejecting means that nothing is stored by way of the sheet's OK,
            // so tests that need the page's data call OnKillActive and SaveControllerSettings
            // themselves.
            qobject_cast<QDialog*>(window)->reject();
        });
        sheet.DoModal();
    }
    // Collects the texts of the message boxes over all runs of a test; a test that runs the page
    // repeatedly clears it where it wants to count anew.
    QStringList boxes;
    // Works on the range dialog. It has to be set before the click that opens the dialog, and it
    // runs nested inside that click.
    std::function<void(QWidget*)> rangeDialog;
};

// The old pair names the range being edited and is empty for a new one. A message of 0 means that
// no box is expected, which does not imply acceptance: a malformed address is refused without one.
struct RangeCase {
    const wchar_t* begin;
    const wchar_t* end;
    const wchar_t* oldBegin;
    const wchar_t* oldEnd;
    bool accepted;
    UINT message;
};

TEST_F(PhoneControllerPageTest, RangesAreComparedUnsignedAndEveryOneIsChecked)
{
    PBXPhoneCtrlConfig config;
    config.PhoneControllerID = 4;
    config.Loaded = TRUE;
    config.StartTime = CPBXServerPhoneController::NoStartMarker();
    config.Ranges = {Range(1, L"10.0.0.100", L"10.0.1.10"), Range(2, L"250.0.0.1", L"255.255.255.255")};
    auto* page = new CPBXServerPhoneController;
    page->LoadControllerSettings(&config, &access);
    const RangeCase cases[] = {
        {L"10.0.0.200", L"10.0.0.100", L"", L"", false, IDS_PHONECTRL_REVERSED},
        {L"10.0.0.1", L"10.0.0.254", L"", L"", false, IDS_PHONECTRL_OVERLAP},
        {L"10.0.0.120", L"10.0.0.130", L"10.0.0.100", L"10.0.1.10", true, 0},
        {L"192.168.1.1", L"200.1.1.1", L"", L"", true, 0},
        {L"251.0.0.0", L"251.0.0.10", L"", L"", false, IDS_PHONECTRL_OVERLAP},
        {L"240.0.0.1", L"255.255.255.255", L"", L"", false, IDS_PHONECTRL_OVERLAP},
        {L"10.0.0", L"10.0.0.9", L"", L"", false, 0},
    };
    // ValidateRange is called directly, but with the sheet shown, so that the boxes it opens reach
    // the driver and are recorded.
    RunPage(page, [&](QWidget*) {
        for (const RangeCase& c : cases) {
            SCOPED_TRACE(QString::fromWCharArray(c.begin).toStdString() + "-" + QString::fromWCharArray(c.end).toStdString());
            boxes.clear();
            EXPECT_EQ(page->ValidateRange(c.begin, c.end, c.oldBegin, c.oldEnd) != FALSE, c.accepted);
            if (c.message == 0) {
                EXPECT_TRUE(boxes.isEmpty());
            } else {
                ASSERT_EQ(boxes.size(), 1);
                const QString text = LoadText(c.message).q();
                // The text is compared up to its first placeholder, since the box shows it filled
                // in. Without a '%' indexOf gives -1, and left(-1) returns the whole text.
                EXPECT_TRUE(boxes[0].startsWith(text.left(text.indexOf(QLatin1Char('%'))))) << boxes[0].toStdString();
            }
        }
    });
}

TEST_F(PhoneControllerPageTest, TheFirstAddressGivesTheLastOneItsNetwork)
{
    PBXPhoneCtrlConfig config;
    config.PhoneControllerID = 4;
    config.Loaded = TRUE;
    config.StartTime = CPBXServerPhoneController::NoStartMarker();
    config.Ranges = {Range(1, L"10.0.0.1", L"10.0.9.9")};
    auto* page = new CPBXServerPhoneController;
    page->LoadControllerSettings(&config, &access);
    QString endShown;
    rangeDialog = [&](QWidget* window) {
        auto* begin = window->findChild<QmfcIPAddress*>(QStringLiteral("IDC_RANGE_BEGIN"));
        auto* end = window->findChild<QmfcIPAddress*>(QStringLiteral("IDC_RANGE_END"));
        ASSERT_TRUE(begin && end);
        begin->setText(QStringLiteral("172.16.4.1"));
        qmfc::ProcessPending();
        // Read before OK is clicked, which shows that the last address follows while the dialog is
        // still open and not only on closing.
        endShown = end->text();
        qobject_cast<QAbstractButton*>(qmfc::FindControl(window, IDOK))->click();
    };
    QString endStored;
    RunPage(page, [&](QWidget* window) {
        // The click returns once the range dialog has closed, with rangeDialog having done its
        // work in between. The test picks no row itself; the list holds a single range.
        window->findChild<QAbstractButton*>(QStringLiteral("IDC_PHONECTRL_EDIT"))->click();
        qmfc::ProcessPending();
        // The page is left first and its data taken after that, the same order as in the period
        // test, where a refused OnKillActive means that nothing is saved.
        page->OnKillActive();
        PBXPhoneCtrlConfig saved;
        page->SaveControllerSettings(&saved);
        // Still one range: the edit replaces the entry and does not add a second one.
        ASSERT_EQ(saved.Ranges.size(), 1u);
        endStored = saved.Ranges.front().EndAddress.q();
    });
    EXPECT_EQ(endShown, QStringLiteral("172.16.9.9"));
    EXPECT_EQ(endStored, QStringLiteral("172.16.9.9"));
}

TEST_F(PhoneControllerPageTest, SameRangesInAnotherOrderChangeNothing)
{
    PBXPhoneCtrlConfig config;
    config.PhoneControllerID = 4;
    config.Loaded = TRUE;
    config.Period = 2 * 3600;
    config.StartTime = CPBXServerPhoneController::NoStartMarker();
    config.Ranges = {Range(1, L"10.0.0.1", L"10.0.0.50"), Range(2, L"10.0.1.1", L"10.0.1.50", L"PBX.example.org")};
    auto* page = new CPBXServerPhoneController;
    page->LoadControllerSettings(&config, &access);
    // Both start as the opposite of the expected result, so a drive that stops early cannot pass.
    BOOL unchanged = TRUE, afterPeriod = FALSE;
    RunPage(page, [&](QWidget* window) {
        // The loaded copy in another order and letter case: nothing to store.
        PBXPhoneCtrlConfig reordered = config;
        reordered.Ranges.reverse();
        // After the reversal the front is range 2, loaded as "PBX.example.org"; the new spelling
        // differs in letter case alone.
        reordered.Ranges.front().PhoneMgr = L"pbx.EXAMPLE.org";
        page->LoadControllerSettings(&reordered, &access);
        ASSERT_TRUE(page->OnKillActive());
        unchanged = page->m_bChanged;
        // The counter-check: from 2 hours to 3 is a real edit, so m_bChanged has to turn on.
        // Without it, a flag that never changes would pass the first half.
        window->findChild<QLineEdit*>(QStringLiteral("IDC_PHONECTRL_PERIOD"))->setText(QStringLiteral("3"));
        ASSERT_TRUE(page->OnKillActive());
        afterPeriod = page->m_bChanged;
    });
    EXPECT_FALSE(unchanged);
    EXPECT_TRUE(afterPeriod);
}

// The period shows as hours and minutes; a stored period stays as it is until one of them is
// edited, and a typed period stays within 72 hours.
TEST_F(PhoneControllerPageTest, ThePeriodShowsItsHoursAndMinutesAndStaysUntilEdited)
{
    // Values are in seconds. 5430 is 1 hour, 30 minutes and 30 seconds and shows like 5400; left
    // alone it stays 5430, but with 45 typed as minutes it becomes 3600 + 45 * 60 = 6300, the odd
    // seconds gone. Typing one field keeps the other: 2 hours over 5400 gives 7200 + 1800 = 9000.
    // 259200 is exactly 72 hours and allowed; one minute more is refused.
    const struct {
        int stored;
        const char* hours;
        const char* minutes;
        const char* typedHours;   // null: not edited
        const char* typedMinutes; // null: not edited
        int saved;                // -1: refused
    } cases[] = {
        {5400, "1", "30", nullptr, nullptr, 5400},   {5430, "1", "30", nullptr, nullptr, 5430},
        {5430, "1", "30", nullptr, "45", 6300},      {5400, "1", "30", "2", nullptr, 9000},
        {7200, "2", "0", nullptr, "15", 8100},       {259200, "72", "0", nullptr, nullptr, 259200},
        {259200, "72", "0", nullptr, "1", -1},       {0, "0", "0", nullptr, nullptr, 0},
        {0, "0", "0", "1", nullptr, 3600},
    };
    for (const auto& c : cases) {
        PBXPhoneCtrlConfig config = Stopped(c.stored);
        auto* page = new CPBXServerPhoneController;
        page->LoadControllerSettings(&config, &access);
        QString hours, minutes;
        BOOL left = FALSE, changed = FALSE;
        // Starts as a copy of the loaded configuration, so a period that is kept reads the same
        // whether the page writes it again or leaves it.
        PBXPhoneCtrlConfig out = config;
        boxes.clear();
        RunPage(page, [&](QWidget* window) {
            auto* hoursEdit = window->findChild<QLineEdit*>(QStringLiteral("IDC_PHONECTRL_PERIOD"));
            auto* minutesEdit = window->findChild<QLineEdit*>(QStringLiteral("IDC_PHONECTRL_PERIOD_MINUTES"));
            ASSERT_TRUE(hoursEdit && minutesEdit);
            // The shown texts are taken before anything is typed, as the cases list what the
            // stored period looks like.
            hours = hoursEdit->text();
            minutes = minutesEdit->text();
            // setText emits textChanged but not textEdited, so an edit made here can reach the
            // page only by the first signal or by its reading the field.
            if (c.typedHours) hoursEdit->setText(QString::fromLatin1(c.typedHours));
            if (c.typedMinutes) minutesEdit->setText(QString::fromLatin1(c.typedMinutes));
            left = page->OnKillActive();
            // On a refusal nothing is saved; the checks of out and changed are skipped for that
            // case below.
            if (!left) return;
            changed = page->m_bChanged;
            page->SaveControllerSettings(&out);
        });
        EXPECT_EQ(hours, QString::fromLatin1(c.hours)) << c.stored;
        EXPECT_EQ(minutes, QString::fromLatin1(c.minutes)) << c.stored;
        EXPECT_EQ(left != FALSE, c.saved >= 0) << c.stored;
        EXPECT_EQ(boxes.size(), c.saved >= 0 ? 0 : 1) << c.stored << ": " << boxes.join(u'|').toStdString();
        if (c.saved < 0) continue;
        EXPECT_EQ(out.Period, c.saved) << c.stored;
        // The flag follows the value: 5430 saved as 6300 counts as changed, 5430 left alone does
        // not, although its seconds are not shown.
        EXPECT_EQ(changed != FALSE, c.saved != c.stored) << c.stored;
    }
}

// The period reads as a sentence: "every 1 hour 30 minutes", "every 2 hours 1 minute", also while
// the administrator types.
TEST_F(PhoneControllerPageTest, ThePeriodsUnitsFollowTheirNumbers)
{
    // A unit is singular for 1 only, so 0 minutes takes the plural. 3660 is 1 hour and 1 minute.
    // The last two cases make a unit switch while typing: 5400 goes from "1 hour 30 minutes" to
    // "12 hours 1 minute", and 7200 from "2 hours" to "1 hour".
    const struct {
        int stored;
        const char* typedHours; // null: not edited
        const char* typedMinutes;
        const char* shown;
    } cases[] = {
        {5400, nullptr, nullptr, "1 hour 30 minutes"}, {7200, nullptr, nullptr, "2 hours 0 minutes"},
        {3660, nullptr, nullptr, "1 hour 1 minute"},    {5400, "12", "1", "12 hours 1 minute"},
        {7200, "1", nullptr, "1 hour 0 minutes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        PBXPhoneCtrlConfig config = Stopped(c.stored);
        auto* page = new CPBXServerPhoneController;
        page->LoadControllerSettings(&config, &access);
        QString shown;
        RunPage(page, [&](QWidget* window) {
            auto* hours = window->findChild<QLineEdit*>(QStringLiteral("IDC_PHONECTRL_PERIOD"));
            auto* minutes = window->findChild<QLineEdit*>(QStringLiteral("IDC_PHONECTRL_PERIOD_MINUTES"));
            auto* hoursUnit = window->findChild<QLabel*>(QStringLiteral("IDC_PHONECTRL_HOURS_UNIT"));
            auto* minutesUnit = window->findChild<QLabel*>(QStringLiteral("IDC_PHONECTRL_MINUTES_UNIT"));
            ASSERT_TRUE(hours && minutes && hoursUnit && minutesUnit);
            if (c.typedHours) hours->setText(QString::fromLatin1(c.typedHours));
            if (c.typedMinutes) minutes->setText(QString::fromLatin1(c.typedMinutes));
            // Read without leaving the page, so the labels have to follow the typing itself.
            // Fields and labels joined by blanks give the sentence as the administrator reads it.
            shown = QStringList{hours->text(), hoursUnit->text(), minutes->text(), minutesUnit->text()}.join(u' ');
        });
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
    }
}

// Every address and host name of the ranges shows whole.
TEST_F(PhoneControllerPageTest, TheRangesShowEveryCellWhole)
{
    PBXPhoneCtrlConfig config;
    config.PhoneControllerID = 4;
    config.Loaded = TRUE;
    config.Period = 3600;
    config.StartTime = CPBXServerPhoneController::NoStartMarker();
    config.Ranges = {Range(1, L"192.168.100.100", L"192.168.100.254", L"phones-north.headquarters.example.org"),
                     Range(2, L"10.0.0.1", L"10.0.0.50", L"pbx.example.org")};
    // The fallback host is put on the second range, so that its column too has a long text to fit.
    config.Ranges.back().FallbackPhoneMgr = L"standby-south.headquarters.example.org";
    auto* page = new CPBXServerPhoneController;
    page->LoadControllerSettings(&config, &access);
    // Starts non-empty, so the test fails when the list is not found or the sheet never shows;
    // only CutCells finding nothing can empty it.
    QStringList cut{QStringLiteral("no list")};
    RunPage(page, [&](QWidget* window) {
        if (auto* report = window->findChild<QWidget*>(QStringLiteral("IDC_PHONECTRL_RANGES"))->findChild<QTreeView*>())
            cut = CutCells(report);
    });
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'|').toStdString();
}

// Start and Stop write the page against what the sheet read: with nothing else edited, the start
// alone, so another console's period stays; a start another console set meanwhile is refused naming
// who changed it; the page's own edit goes with the start, not lost to the running search.
TEST_F(PhoneControllerPageTest, StartAndStopStoreOnlyWhatThePageChangedAgainstTheRead)
{
    // A fixed clock lets the written start be compared exactly, to the second. The lambda holds
    // its own copy of the value, so it does not depend on this function's locals.
    const std::int64_t now = QDateTime(QDate(2026, 12, 15), QTime(9, 30)).toSecsSinceEpoch();
    CPBXServerPhoneController::s_now = [now] { return now; };
    PBXPhoneCtrlConfig config;
    config.Loaded = TRUE;
    config.StartTime = CPBXServerPhoneController::NoStartMarker();
    config.Ranges = {Range(0, L"10.0.0.1", L"10.0.0.50")};
    ASSERT_EQ(access.SetPhoneControllerConfiguration(&config), 0);
    // Read back so that config is what a sheet would have read, with the id the store gave the
    // controller. The page's later writes are compared with this state.
    ASSERT_EQ(access.GetPhoneControllerConfiguration(&config), 0);
    ASSERT_NE(config.PhoneControllerID, 0);
    auto* page = new CPBXServerPhoneController;
    // The page gets a pointer to config and writes an accepted start back into it, as checked
    // further down, so config has to outlive the page's work.
    page->LoadControllerSettings(&config, &access);
    EXPECT_FALSE(page->m_bRunning);
    // Another console's sheet changes the period after this one read it.
    PBXPhoneCtrlConfig other;
    ASSERT_EQ(access.GetPhoneControllerConfiguration(&other), 0);
    // From here the store holds 5 hours while config still has the period read before. If Start
    // wrote the whole of config, it would put the old period back.
    other.Period = 5 * 3600;
    ASSERT_EQ(access.SetPhoneControllerConfiguration(&other), 0) << access.GetLastErrorText().q().toStdString();
    PBXPhoneCtrlConfig started, stopped, refused;
    // Each flag starts as the opposite of its expected value, so a click that did nothing shows
    // up.
    BOOL runningAfterStart = FALSE, runningAfterStop = TRUE, runningAfterRefusal = FALSE;
    QStringList boxesBeforeRefusal;
    RunPage(page, [&](QWidget* window) {
        window->findChild<QAbstractButton*>(QStringLiteral("IDC_PHONECTRL_START"))->click();
        qmfc::ProcessPending();
        runningAfterStart = page->m_bRunning;
        access.GetPhoneControllerConfiguration(&started);
        window->findChild<QAbstractButton*>(QStringLiteral("IDC_PHONECTRL_STOP"))->click();
        qmfc::ProcessPending();
        runningAfterStop = page->m_bRunning;
        access.GetPhoneControllerConfiguration(&stopped);
        // Copied here because the refusal below adds a box of its own; the first Start and Stop
        // must have shown none.
        boxesBeforeRefusal = boxes;
        // Started again here; another console then schedules its own start, and Stop is refused.
        window->findChild<QAbstractButton*>(QStringLiteral("IDC_PHONECTRL_START"))->click();
        qmfc::ProcessPending();
        PBXPhoneCtrlConfig theirs;
        access.GetPhoneControllerConfiguration(&theirs);
        // The page last wrote now + 6, so now + 600 is a start it has not read. Stop would
        // overwrite it and is refused; the page goes on showing a running search and the store
        // keeps the other start.
        theirs.StartTime = now + 600;
        access.SetPhoneControllerConfiguration(&theirs);
        window->findChild<QAbstractButton*>(QStringLiteral("IDC_PHONECTRL_STOP"))->click();
        qmfc::ProcessPending();
        runningAfterRefusal = page->m_bRunning;
        access.GetPhoneControllerConfiguration(&refused);
    });
    EXPECT_TRUE(boxesBeforeRefusal.isEmpty()) << boxesBeforeRefusal.join(u'|').toStdString();
    EXPECT_TRUE(runningAfterStart);
    // Start sets the search six seconds ahead of the clock: at 9:30:00 it is stored as 9:30:06.
    EXPECT_EQ(started.StartTime, now + 6);
    EXPECT_EQ(started.Period, 5 * 3600) << "the other console's period stays";
    EXPECT_EQ(started.RescanInterval, 30);
    ASSERT_EQ(started.Ranges.size(), 1u);
    EXPECT_FALSE(runningAfterStop);
    EXPECT_EQ(stopped.StartTime, CPBXServerPhoneController::NoStartMarker());
    EXPECT_EQ(stopped.Period, 5 * 3600);
    ASSERT_EQ(boxes.size(), 1);
    // Only the beginning is compared, as the text goes on with who made the change.
    EXPECT_TRUE(boxes[0].contains(QLatin1String("The field \"Start Now\" of the phone controller was changed by "))) << boxes[0].toStdString();
    EXPECT_TRUE(runningAfterRefusal);
    EXPECT_EQ(refused.StartTime, now + 600);
    // This is the start from the second click on Start. The refused Stop must leave it untouched.
    EXPECT_EQ(config.StartTime, now + 6) << "the sheet's record holds the start its page wrote";

    // A page that read afresh: its edited period is stored with the start.
    PBXPhoneCtrlConfig fresh, edited;
    ASSERT_EQ(access.GetPhoneControllerConfiguration(&fresh), 0);
    // The store still holds the other console's now + 600; it is set back so that the next page
    // begins with no search planned.
    fresh.StartTime = CPBXServerPhoneController::NoStartMarker();
    ASSERT_EQ(access.SetPhoneControllerConfiguration(&fresh), 0) << access.GetLastErrorText().q().toStdString();
    boxes.clear();
    auto* again = new CPBXServerPhoneController;
    again->LoadControllerSettings(&fresh, &access);
    RunPage(again, [&](QWidget* window) {
        // Typed but not left: the Start click itself has to take the edit along. The stored 5
        // hours then become 4 * 3600 = 14400 seconds.
        window->findChild<QLineEdit*>(QStringLiteral("IDC_PHONECTRL_PERIOD"))->setText(QStringLiteral("4"));
        window->findChild<QAbstractButton*>(QStringLiteral("IDC_PHONECTRL_START"))->click();
        qmfc::ProcessPending();
        access.GetPhoneControllerConfiguration(&edited);
    });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(edited.Period, 4 * 3600);
    EXPECT_EQ(edited.StartTime, now + 6);

    // A period of hours, minutes and seconds, shown as its hours and minutes and not edited, stays as stored.
    PBXPhoneCtrlConfig uneven, kept;
    ASSERT_EQ(access.GetPhoneControllerConfiguration(&uneven), 0);
    // Shown as 1 hour 30 minutes. Putting the period together again from the two fields would
    // store 5400 and lose 30 seconds, so 5430 in the store proves that Start left it alone.
    uneven.Period = 5430;
    uneven.StartTime = CPBXServerPhoneController::NoStartMarker();
    ASSERT_EQ(access.SetPhoneControllerConfiguration(&uneven), 0) << access.GetLastErrorText().q().toStdString();
    auto* third = new CPBXServerPhoneController;
    third->LoadControllerSettings(&uneven, &access);
    RunPage(third, [&](QWidget* window) {
        window->findChild<QAbstractButton*>(QStringLiteral("IDC_PHONECTRL_START"))->click();
        qmfc::ProcessPending();
        access.GetPhoneControllerConfiguration(&kept);
    });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(kept.Period, 5430);
    EXPECT_EQ(kept.StartTime, now + 6);

    // A search scheduled within six seconds of loading counts as running.
    started.State = 0;
    // The limit of six seconds is inclusive on both sides: with the clock at 9:30:00, 9:29:54 and
    // 9:30:06 count as running, 9:30:07 does not. As Start writes now + 6, a page loaded straight
    // after a start shows the search as running.
    for (const auto& [offset, running] : {std::pair{-6, true}, {6, true}, {7, false}}) {
        started.StartTime = now + offset;
        // Needs no sheet or window: LoadControllerSettings alone settles m_bRunning.
        CPBXServerPhoneController loaded;
        loaded.LoadControllerSettings(&started, &access);
        EXPECT_EQ(loaded.m_bRunning != FALSE, running) << offset;
    }
}

} // namespace
