/*
 * Checks CompareOleDateTime in both directions: dates a second apart order by time, while invalid
 * and null dates equal each other and come before a valid one.
 */
#include "console/util/datecompare.h"

#include <gtest/gtest.h>

TEST(DateCompareTest, InvalidDatesSortFirst)
{
    const COleDateTime early(2024, 2, 29, 8, 0, 0);
    const COleDateTime late(2024, 2, 29, 8, 0, 1);
    COleDateTime invalid(2024, 2, 29, 8, 0, 0);
    // Holds the same moment as early, so only its status can make it sort lower.
    invalid.SetStatus(COleDateTime::invalid);
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    struct Case { COleDateTime a; COleDateTime b; int expected; };
    const Case cases[] = {
        {early, late, -1}, {late, early, 1}, {early, early, 0},
        {invalid, early, -1}, {early, invalid, 1}, {invalid, none, 0}, {none, late, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareOleDateTime(c.a, c.b), c.expected);
}
