/*
 * Checks date fields, arithmetic, formatting and the handling of impossible dates, with QDateTime
 * as the reference for local time.
 */
#include "platform/mfc/ctime.h"

#include <gtest/gtest.h>

#include <QDateTime>

TEST(CTime, FieldsArithmeticAndFormat)
{
    const CTime t(2024, 2, 28, 23, 30, 15);
    ASSERT_NE(t.GetTime(), -1);
    EXPECT_EQ(t.GetTime(), QDateTime(QDate(2024, 2, 28), QTime(23, 30, 15)).toSecsSinceEpoch());
    // 2024 is a leap year, so one day leads to 29 February 23:30:15, and the extra hour leads into
    // 1 March.
    const CTime later = t + CTimeSpan(1, 1, 0, 0);
    EXPECT_EQ(later.Format(L"%Y-%m-%d %H:%M:%S"), CString(L"2024-03-01 00:30:15"));
    // Days count from 1 for Sunday.
    EXPECT_EQ(later.GetDayOfWeek(), 6); // Friday
    const CTimeSpan diff = later - t;
    EXPECT_EQ(diff.GetDays(), 1);
    EXPECT_EQ(diff.GetHours(), 1);
    // GetHours gives what is left after whole days, while the total covers the full 25 hours.
    EXPECT_EQ(diff.GetTotalMinutes(), 25 * 60);
    EXPECT_TRUE(t < later);
    SYSTEMTIME st;
    ASSERT_TRUE(later.GetAsSystemTime(st));
    EXPECT_EQ(CTime(st), later);
    // Local midnight can still be 1969 in UTC, so the expected year is computed.
    EXPECT_EQ(CTime(1970, 1, 1, 0, 0, 0).FormatGmt(L"%Y"),
              CString(std::to_wstring(QDateTime(QDate(1970, 1, 1), QTime(0, 0)).toUTC().date().year())));
}

TEST(CTime, InvalidFieldsGiveMinusOne)
{
    EXPECT_EQ(CTime(2023, 2, 29, 0, 0, 0).GetTime(), -1);
    EXPECT_EQ(CTime(1800, 1, 1, 0, 0, 0).GetTime(), -1);
    EXPECT_EQ(CTime(2024, 1, 1, 25, 0, 0).GetTime(), -1);
    EXPECT_GT(CTime::GetCurrentTime().GetYear(), 2023);
}
