/*
 * Checks the conversion between calendar fields and a day count in a double, in both directions,
 * with day 0 at 1899-12-30. One table drives both directions, so a case pins the date made from
 * the fields and the fields made from the date. Further tests cover rejected input, rounding
 * across midnight and the current clock.
 */
#include "platform/win/systemtime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
SYSTEMTIME make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    return st;
}
} // namespace

TEST(SystemTime, VariantTimeRoundTrip)
{
    // Weekday is kept apart from st because make() doesn't set it; it is compared with what the
    // reverse conversion fills in, counting Sunday as 0.
    struct Case {
        SYSTEMTIME st;
        double date;
        WORD dayOfWeek;
    } cases[] = {
        {make(1899, 12, 30), 0.0, 6},
        {make(1899, 12, 30, 12), 0.5, 6},
        {make(1899, 12, 29, 6), -1.25, 5},     // the fraction counts forward from the day
        {make(1899, 12, 28, 18), -2.75, 4},
        {make(1900, 1, 1), 2.0, 1},
        {make(2024, 2, 29, 18), 45351.75, 4},
        {make(100, 1, 1), -657434.0, 5},
        {make(9999, 12, 31, 23, 59, 59), 2958465.0 + 86399.0 / 86400.0, 5},
    };
    for (const Case& c : cases) {
        double date = 0;
        ASSERT_TRUE(SystemTimeToVariantTime(&c.st, &date)) << c.date;
        EXPECT_NEAR(date, c.date, 1e-9);
        SYSTEMTIME back;
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &back)) << c.date;
        EXPECT_EQ(back.wYear, c.st.wYear) << c.date;
        EXPECT_EQ(back.wMonth, c.st.wMonth) << c.date;
        EXPECT_EQ(back.wDay, c.st.wDay) << c.date;
        EXPECT_EQ(back.wHour, c.st.wHour) << c.date;
        EXPECT_EQ(back.wMinute, c.st.wMinute) << c.date;
        EXPECT_EQ(back.wSecond, c.st.wSecond) << c.date;
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek) << c.date;
    }
}

TEST(SystemTime, RejectsFieldsOutOfRange)
{
    for (const SYSTEMTIME& st : {make(2023, 2, 29), make(2024, 13, 1), make(2024, 0, 1), make(2024, 1, 0),
                                 make(2024, 1, 1, 24), make(2024, 1, 1, 0, 60), make(2024, 1, 1, 0, 0, 60),
                                 make(99, 12, 31), make(10000, 1, 1)}) {
        double date = 0;
        EXPECT_FALSE(SystemTimeToVariantTime(&st, &date)) << st.wYear << '-' << st.wMonth << '-' << st.wDay;
    }
}

TEST(SystemTime, RoundsToTheSecondAndBoundsTheRange)
{
    SYSTEMTIME st;
    // Rounding must carry into the date: 23:59:59.6 on the 30th becomes 00:00:00 on the 31st.
    ASSERT_TRUE(VariantTimeToSystemTime(1.0 - 0.4 / 86400.0, &st)); // 0.4 s before midnight
    EXPECT_EQ(st.wDay, 31);
    EXPECT_EQ(st.wHour, 0);
    ASSERT_TRUE(VariantTimeToSystemTime(-1.0 - (86399.6 / 86400.0), &st)); // rounds into 1899-12-30
    EXPECT_EQ(st.wDay, 30);
    EXPECT_EQ(st.wHour, 0);
    // One day past 9999-12-31, which is 2958465; the next line is one day before 100-01-01,
    // -657434.
    EXPECT_FALSE(VariantTimeToSystemTime(2958466.0, &st));
    EXPECT_FALSE(VariantTimeToSystemTime(-657435.0, &st));
    // Neither 1e300 nor NaN fits an integer day number, so the range check has to come before any
    // such cast.
    EXPECT_FALSE(VariantTimeToSystemTime(1e300, &st));
    EXPECT_FALSE(VariantTimeToSystemTime(std::nan(""), &st));
}

TEST(SystemTime, CurrentTimesAreFilled)
{
    SYSTEMTIME local, utc;
    GetLocalTime(&local);
    GetSystemTime(&utc);
    EXPECT_GE(local.wYear, 2024);
    EXPECT_GE(utc.wYear, 2024);
    EXPECT_GE(utc.wMonth, 1);
    EXPECT_LE(utc.wMonth, 12);
}
