/*
 * Pins down COleDateTime and COleDateTimeSpan: the valid, invalid and null states, field limits,
 * arithmetic, comparison, formatting and parsing. A DATE counts days from 1899-12-30, and below
 * zero its fraction still counts forward within the day, which is why many cases sit around that
 * date. Most results are compared as text in a fixed format, while locale-dependent output is
 * compared with what QLocale gives for the same date.
 */
#include "platform/mfc/coledatetime.h"
#include "platform/win/timeformat.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>

TEST(COleDateTime, StatesAndTheirFormatting)
{
    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    // 2024 is a leap year, so 29 February is its last valid day and the 30th gives an invalid
    // object, not 1 March.
    const COleDateTime outOfRange(2024, 2, 30, 0, 0, 0);
    const COleDateTime valid(2024, 2, 29, 13, 5, 9);
    // An invalid date formats as a fixed text and a null one as an empty string; both answer -1
    // for their fields. The two DATE rows lie outside the limits, -657434 (0100-01-01) and 2958465
    // (9999-12-31).
    struct Case {
        const char* name;
        COleDateTime date;
        COleDateTime::DateTimeStatus status;
        const wchar_t* formatted;
        int year;
    } cases[] = {
        {"default", COleDateTime(), COleDateTime::valid, L"1899-12-30 00:00:00", 1899},
        {"valid", valid, COleDateTime::valid, L"2024-02-29 13:05:09", 2024},
        {"invalid", outOfRange, COleDateTime::invalid, L"Invalid DateTime", -1},
        {"null", nullDate, COleDateTime::null, L"", -1},
        {"DATE beyond 9999", COleDateTime(DATE(3000000.0)), COleDateTime::invalid, L"Invalid DateTime", -1},
        {"DATE before 100", COleDateTime(DATE(-700000.0)), COleDateTime::invalid, L"Invalid DateTime", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.date.GetStatus(), c.status) << c.name;
        EXPECT_EQ(c.date.Format(L"%Y-%m-%d %H:%M:%S"), CString(c.formatted)) << c.name;
        EXPECT_EQ(c.date.GetYear(), c.year) << c.name;
        if (c.status != COleDateTime::valid) {
            EXPECT_EQ(c.date.Format(), CString(c.formatted)) << c.name;
            EXPECT_EQ(c.date.GetDayOfWeek(), -1) << c.name;
            SYSTEMTIME st;
            EXPECT_FALSE(c.date.GetAsSystemTime(st)) << c.name;
        }
    }
}

TEST(COleDateTime, OutOfRangeFieldsAreInvalid)
{
    // Each row breaks one limit. Hour 24 and second 60 are refused, not carried over, and years
    // run from 100 to 9999. The year 70000 would turn into 4464, a valid year, if it were cut to
    // 16 bits before the check.
    const int bad[][6] = {{2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0},
                          {2024, 4, 31, 0, 0, 0}, {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0},
                          {2024, 1, 1, 0, 0, 60}, {99, 1, 1, 0, 0, 0},   {10000, 1, 1, 0, 0, 0},
                          {2024, -1, 1, 0, 0, 0}, {2024, 1, 1, -1, 0, 0}, {70000, 1, 1, 0, 0, 0}};
    for (const auto& f : bad) {
        COleDateTime d(f[0], f[1], f[2], f[3], f[4], f[5]);
        EXPECT_EQ(d.GetStatus(), COleDateTime::invalid) << f[0] << '-' << f[1] << '-' << f[2] << ' ' << f[3];
        // Starts out valid, so the invalid state can only come from SetDateTime, which reports
        // failure as 1.
        COleDateTime e(2020, 1, 1, 0, 0, 0);
        EXPECT_EQ(e.SetDateTime(f[0], f[1], f[2], f[3], f[4], f[5]), 1);
        EXPECT_EQ(e.GetStatus(), COleDateTime::invalid);
    }
    COleDateTime d;
    EXPECT_EQ(d.SetDate(2024, 2, 29), 0);
    EXPECT_EQ(d.GetStatus(), COleDateTime::valid);
    // 31 days of January plus 29 make 60.
    EXPECT_EQ(d.GetDayOfYear(), 60);
    EXPECT_EQ(d.GetDayOfWeek(), 5); // Thursday
    // SetTime replaces the whole value, not just the time: the date falls back to 1899-12-30,
    // hence the year 1899.
    EXPECT_EQ(d.SetTime(23, 59, 59), 0);
    EXPECT_EQ(d.GetYear(), 1899);
    EXPECT_EQ(d.GetSecond(), 59);
}

TEST(COleDateTime, SpanArithmeticAcrossMidnightAndLeapDays)
{
    struct Case {
        COleDateTime start;
        COleDateTimeSpan span;
        const wchar_t* result;
    } cases[] = {
        {COleDateTime(2024, 2, 28, 23, 30, 0), COleDateTimeSpan(0, 1, 0, 0), L"2024-02-29 00:30:00"},
        {COleDateTime(2024, 2, 28, 23, 0, 0), COleDateTimeSpan(1, 2, 0, 0), L"2024-03-01 01:00:00"},
        {COleDateTime(2023, 2, 28, 23, 0, 0), COleDateTimeSpan(1, 2, 0, 0), L"2023-03-02 01:00:00"},
        {COleDateTime(2024, 3, 1, 0, 0, 1), COleDateTimeSpan(0, 0, 0, -2), L"2024-02-29 23:59:59"},
        {COleDateTime(2024, 1, 1, 0, 0, 0), COleDateTimeSpan(366.0), L"2025-01-01 00:00:00"},
        {COleDateTime(1899, 12, 30, 3, 0, 0), COleDateTimeSpan(0, -6, 0, 0), L"1899-12-29 21:00:00"},
        {COleDateTime(1899, 12, 29, 6, 0, 0), COleDateTimeSpan(0, 12, 0, 0), L"1899-12-29 18:00:00"},
        {COleDateTime(1899, 12, 28, 22, 0, 0), COleDateTimeSpan(0, 4, 0, 0), L"1899-12-29 02:00:00"},
        {COleDateTime(9999, 12, 31, 23, 0, 0), COleDateTimeSpan(0, 1, 0, 0), L"Invalid DateTime"},
    };
    for (const Case& c : cases) {
        // Adding raw DATE numbers fails before 1899-12-30. For 1899-12-29 06:00 the DATE is -1.25;
        // adding 0.5 gives -0.75, which reads as 18:00 on the 30th. The right answer, 18:00 on the
        // 29th, is -1.75.
        const COleDateTime sum = c.start + c.span;
        EXPECT_EQ(sum.Format(L"%Y-%m-%d %H:%M:%S"), CString(c.result)) << c.start.Format(L"%Y-%m-%d %H:%M:%S").ToUtf8();
        // The sum past 9999-12-31 is invalid, so it cannot be turned back into its start.
        if (sum.GetStatus() == COleDateTime::valid) {
            EXPECT_EQ(sum - c.span, c.start);
            EXPECT_EQ((sum - c.start).GetTotalSeconds(), c.span.GetTotalSeconds());
        }
    }

    // From 27 February 23:00 two days lead to 29 February 23:00, and 2:02:03 more to the end: 50
    // full hours in total.
    const COleDateTimeSpan span = COleDateTime(2024, 3, 1, 1, 2, 3) - COleDateTime(2024, 2, 27, 23, 0, 0);
    EXPECT_EQ(span.GetDays(), 2);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 2);
    EXPECT_EQ(span.GetSeconds(), 3);
    EXPECT_EQ(span.GetTotalSeconds(), 2 * 86400 + 2 * 3600 + 2 * 60 + 3);
    EXPECT_EQ(span.GetTotalHours(), 50);
    // A negative span carries the sign in each part, -2 days and -2 hours, and is not rounded down
    // to -3 days.
    const COleDateTimeSpan back = COleDateTime(2024, 2, 27, 23, 0, 0) - COleDateTime(2024, 3, 1, 1, 2, 3);
    EXPECT_EQ(back.GetDays(), -2);
    EXPECT_EQ(back.GetHours(), -2);
    EXPECT_EQ(back, -span);

    // A bad operand spoils the result whichever side it is on, and null stays null instead of
    // becoming invalid.
    COleDateTime bad(2024, 2, 30, 0, 0, 0);
    EXPECT_EQ((bad + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((COleDateTime(2024, 1, 1, 0, 0, 0) - bad).GetStatus(), COleDateTimeSpan::invalid);
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    EXPECT_EQ((none + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::null);
}

TEST(COleDateTime, Comparison)
{
    const COleDateTime a(1899, 12, 29, 6, 0, 0);  // DATE -1.25
    const COleDateTime b(1899, 12, 29, 18, 0, 0); // DATE -1.75: later although smaller
    const COleDateTime c(1899, 12, 30, 0, 0, 0);
    EXPECT_DOUBLE_EQ(DATE(a), -1.25);
    EXPECT_DOUBLE_EQ(DATE(b), -1.75);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b < c);
    EXPECT_TRUE(c > a);
    EXPECT_TRUE(a <= a);
    EXPECT_TRUE(a >= a);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    // Equal to the second even when reached by floating-point arithmetic.
    COleDateTime sum = COleDateTime(2024, 2, 28, 23, 0, 0);
    // One hour is 1/24 of a day, which a double cannot hold exactly, so 26 additions gather a
    // small error that comparison has to ignore.
    for (int i = 0; i < 26; ++i) sum += COleDateTimeSpan(0, 1, 0, 0);
    EXPECT_EQ(sum, COleDateTime(2024, 3, 1, 1, 0, 0));
    COleDateTime invalid(2024, 2, 30, 0, 0, 0);
    // A default object is valid and holds 1899-12-30 00:00, so an invalid one must not compare
    // equal to it.
    EXPECT_NE(invalid, COleDateTime());
}

TEST(COleDateTime, DateRoundTrip)
{
    // Includes both ends of the range, negative values with a fraction, and 2 + 1/86400, which is
    // one second past midnight on 1900-01-01.
    for (DATE d : {0.0, 0.5, -1.25, -2.75, 45351.75, 2.0 + 1.0 / 86400.0, -657434.0, 2958465.0 + 86399.0 / 86400.0}) {
        const COleDateTime date(d);
        ASSERT_EQ(date.GetStatus(), COleDateTime::valid) << d;
        SYSTEMTIME st;
        ASSERT_TRUE(date.GetAsSystemTime(st));
        const COleDateTime again(st);
        // 1e-9 of a day is under a tenth of a millisecond, so a slip of a whole second would show.
        EXPECT_NEAR(DATE(again), d, 1e-9) << d;
        EXPECT_EQ(again, date);
    }
    // QDateTime takes these fields as local time, so the time_t constructor has to convert to
    // local time as well.
    const time_t t = QDateTime(QDate(2024, 2, 29), QTime(10, 11, 12)).toSecsSinceEpoch();
    const COleDateTime fromTime(t);
    EXPECT_EQ(fromTime, COleDateTime(2024, 2, 29, 10, 11, 12));
}

TEST(COleDateTime, FormatCodes)
{
    const QLocale locale = QLocale::system();
    const COleDateTime d(2024, 3, 5, 7, 8, 9);
    EXPECT_EQ(d.Format(L"%#x").q(), locale.toString(QDate(2024, 3, 5), QLocale::LongFormat));
    EXPECT_EQ(d.Format(L"%x").q(), locale.toString(QDate(2024, 3, 5), QLocale::ShortFormat));
    EXPECT_EQ(d.Format(L"%X").q(), locale.toString(QTime(7, 8, 9), LocaleTimeFormat(locale)));
    // The # drops leading zeros, giving 5/3. Day 065 is 31 + 29 + 5, and %% prints one percent
    // sign.
    EXPECT_EQ(d.Format(L"%d.%m.%y %j %#d/%#m %I%p %%"),
              CString(L"05.03.24 065 5/3 07") + CString(locale.amText()) + CString(L" %"));
    // QLocale counts weekdays from Monday as 1, so 2 is Tuesday.
    EXPECT_EQ(d.Format(L"%A %a %B %b").q(),
              locale.dayName(2) + u' ' + locale.dayName(2, QLocale::ShortFormat) + u' ' + locale.monthName(3) + u' ' +
                  locale.monthName(3, QLocale::ShortFormat));
    EXPECT_EQ(COleDateTime(2024, 3, 5, 19, 0, 0).Format(L"%I %p").q(), QStringLiteral("07 ") + locale.pmText());
    // %w counts from Sunday as 0, which also makes Tuesday 2. An unknown code such as %q is copied
    // out unchanged.
    EXPECT_EQ(d.Format(L"%w %Y %q"), CString(L"2 2024 %q"));
}

TEST(COleDateTime, FormatAndParseRoundTrip)
{
    // Covers the two special shapes: midnight, where Format leaves the time out, and day zero,
    // 1899-12-30, with only a time of interest. Parsing has to restore the part that the text may
    // lack.
    for (const COleDateTime& d : {COleDateTime(2024, 2, 29, 13, 5, 9), COleDateTime(2024, 2, 29, 0, 0, 0),
                                  COleDateTime(1899, 12, 30, 8, 30, 0), COleDateTime(2001, 12, 31, 23, 59, 59)}) {
        COleDateTime parsed;
        const CString text = d.Format();
        EXPECT_TRUE(parsed.ParseDateTime(text)) << text.ToUtf8();
        EXPECT_EQ(parsed, d) << text.ToUtf8();
    }
    EXPECT_EQ(COleDateTime(2024, 2, 29, 0, 0, 0).Format().q(),
              QLocale::system().toString(QDate(2024, 2, 29), LocaleDateFormatFullYear(QLocale::system())));
}

TEST(COleDateTime, ParsesIsoAndRejectsGarbage)
{
    // Missing parts are filled in: a date alone means midnight, a time alone means 1899-12-30. The
    // flags drop one half in the same way. Empty text gives an invalid date, not a null one, which
    // would format as an empty string.
    struct Case {
        const wchar_t* text;
        DWORD flags;
        const wchar_t* result;
    } cases[] = {
        {L"2024-02-29", 0, L"2024-02-29 00:00:00"},
        {L"2024-02-29 13:05:09", 0, L"2024-02-29 13:05:09"},
        {L"2024-02-29T13:05", 0, L"2024-02-29 13:05:00"},
        {L"2024-02-29 13:05:09", VAR_DATEVALUEONLY, L"2024-02-29 00:00:00"},
        {L"2024-02-29 13:05:09", VAR_TIMEVALUEONLY, L"1899-12-30 13:05:09"},
        {L"13:05", 0, L"1899-12-30 13:05:00"},
        {L"2023-02-29", 0, L"Invalid DateTime"},
        {L"", 0, L"Invalid DateTime"},
        {L"yesterday", 0, L"Invalid DateTime"},
    };
    for (const Case& c : cases) {
        COleDateTime d;
        const bool ok = d.ParseDateTime(c.text, c.flags);
        // The return value and the status must agree, so callers may test either one.
        EXPECT_EQ(ok, d.GetStatus() == COleDateTime::valid) << CString(c.text).ToUtf8();
        EXPECT_EQ(d.Format(L"%Y-%m-%d %H:%M:%S"), CString(c.result)) << CString(c.text).ToUtf8();
    }
}
