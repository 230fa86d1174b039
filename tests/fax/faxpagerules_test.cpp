// The rules of the fax server pages that need no window: the journal's schedule text, the log
// folder and file checks, the cover margins and the header line's placeholders.
#include "fax/faxsrvpropcoverpage.h"
#include "fax/faxsrvpropheadlinepage.h"
#include "fax/faxsrvpropjournalpage.h"
#include "fax/faxsrvproplogpage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

// Weekdays count from Monday as 0, so "Sun" reads as 6. Type 1 carries a day and a time, type 0
// only a time.
TEST(FaxJournalSchedule, ReadAndWritten)
{
    struct Case { int type; const wchar_t* data; int weekday; QTime time; const wchar_t* written; };
    // Text that can't be read falls back to Monday (0) and 08:00 instead of failing. Seconds
    // survive parsing but not writing: "23:15:59" gives QTime(23, 15, 59) and is stored as
    // "23:15".
    const Case cases[] = {
        {1, L"Sun 23:15", 6, QTime(23, 15), L"Sun 23:15"},
        {1, L"23:15", 0, QTime(23, 15), L"Mon 23:15"},
        {0, L"7:05", 0, QTime(7, 5), L"07:05"},
        {0, L"quarter past", 0, QTime(8, 0), L"08:00"},
        {1, L"", 0, QTime(8, 0), L"Mon 08:00"},
        {0, L"23:15:59", 0, QTime(23, 15, 59), L"23:15"},
    };
    for (const Case& c : cases) {
        const CFaxSrvPropJournalPage::Schedule s = CFaxSrvPropJournalPage::ParseSchedule(c.type, c.data);
        EXPECT_EQ(s.weekday, c.weekday) << c.type;
        EXPECT_EQ(s.time, c.time) << c.type;
        // The stored text "old" must not show through for types 0 and 1, which are rebuilt from
        // the schedule.
        EXPECT_EQ(CFaxSrvPropJournalPage::ScheduleData(c.type, s, L"old"), CString(c.written));
    }
    // A number for type 2; another type keeps what was stored.
    EXPECT_EQ(CFaxSrvPropJournalPage::ParseSchedule(2, L"250").number, CString(L"250"));
    EXPECT_EQ(CFaxSrvPropJournalPage::ScheduleData(3, CFaxSrvPropJournalPage::Schedule(), L"old"), CString(L"old"));
}

TEST(FaxLogPage, FolderChecks)
{
    struct Case { const wchar_t* path; bool valid; };
    // A colon is accepted only after a single leading drive letter, so "1:logs" and "a:b:c" fail
    // while "C:logs" passes without a slash.
    for (const Case& c : {Case{L"C:logs", true}, Case{L"C:", true}, Case{L"/var/log/fax/", true}, Case{L"logs?", false},
                          Case{L"a:b:c", false}, Case{L"1:logs", false}, Case{L"logs|x", false}})
        EXPECT_EQ(CFaxSrvPropLogPage::IsValidLogPath(c.path), c.valid) << CString(c.path).q().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder that does not exist yet is reachable through the nearest one above it.
    EXPECT_TRUE(CFaxSrvPropLogPage::IsPathReachable(CString(dir.path() + QStringLiteral("/new/deeper/"))));
    // Backslashes must work as separators on every platform, so the existing folder is passed with
    // them.
    EXPECT_TRUE(CFaxSrvPropLogPage::IsPathReachable(CString(QDir::toNativeSeparators(dir.path()).replace(u'/', u'\\'))));
    EXPECT_FALSE(CFaxSrvPropLogPage::IsPathReachable(L"//server/share/logs"));
    // The root alone doesn't count as the nearest existing folder; otherwise every absolute path
    // would be reachable.
    EXPECT_FALSE(CFaxSrvPropLogPage::IsPathReachable(L"/no-such-root-folder/x"));
    EXPECT_FALSE(CFaxSrvPropLogPage::IsPathReachable(L"/tmp/a?b"));
}

TEST(FaxCoverPage, Margins)
{
    struct Case { const wchar_t* text; bool valid; int stored; };
    // Margins are stored in hundredths and cut, not rounded: 12.345 becomes 1234. Yet 0.29 * 100
    // is slightly below 29 in floating point, so a bare cast would give 28. A comma works as the
    // decimal point, blanks are ignored, and 1000 itself is still allowed.
    const Case cases[] = {{L"2.50", true, 250},  {L"12.345", true, 1234}, {L"2,5", true, 250},   {L" + 3 . 5 ", true, 350},
                          {L"0.29", true, 29},   {L"1000", true, 100000}, {L"1000.5", false, 0}, {L"-1", false, 0},
                          {L"", false, 0},       {L".", false, 0},        {L"1e3", false, 0},    {L"1.2.3", false, 0}};
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(CFaxSrvPropCoverPage::ParseMargin(c.text, &value), c.valid) << CString(c.text).q().toStdString();
        // Rejected text has no meaningful value to convert.
        if (c.valid) {
            EXPECT_EQ(CFaxSrvPropCoverPage::StoredMargin(value), c.stored) << CString(c.text).q().toStdString();
        }
    }
}

TEST(FaxHeadlinePage, Placeholders)
{
    EXPECT_EQ(CFaxSrvPropHeadlinePage::Placeholder(0), CString(L"<CurDate>"));
    EXPECT_EQ(CFaxSrvPropHeadlinePage::Placeholder(6), CString(L"<From.StationId>"));
    EXPECT_EQ(CFaxSrvPropHeadlinePage::Placeholder(9), CString(L"<Tab>"));
    // Index 9 is the last placeholder; one past it yields an empty string.
    EXPECT_TRUE(CFaxSrvPropHeadlinePage::Placeholder(10).IsEmpty());
}
