/*
 * Checks arithmetic on numbers kept as digit strings, where leading zeros count, and the part of a
 * number range that a prefix covers. Each function reports success as a BOOL and leaves its
 * strings as they were when it refuses.
 */
#include "console/util/numberstring.h"

#include <gtest/gtest.h>

TEST(NumberStringTest, AddAndSubtractKeepWidth)
{
    struct Case { const char* in; int count; bool add; BOOL ok; const char* out; };
    // Results are padded to the input's width, so "0100" less 1 is "0099"; only a carry makes them
    // longer, as "999" becomes "1000".
    const Case cases[] = {
        {"0099", 1, true, TRUE, "0100"},
        {"999", 1, true, TRUE, "1000"},
        {"", 1, true, FALSE, ""},
        {"000000000", 5, true, TRUE, "000000005"},
        {"001234567890", 1, true, TRUE, "001234567891"},
        {"001234567890", 10, false, TRUE, "001234567880"},
        {"99999999999999999999", 1, true, TRUE, "100000000000000000000"},
        {"10000000000000000000", 1, false, TRUE, "09999999999999999999"},
        {"0100", 1, false, TRUE, "0099"},
        {"0100", 100, false, TRUE, "0000"},
        {"999999999", 2147483647, true, TRUE, "3147483646"},
        // A result below zero would be no number of the block.
        {"0005", 6, false, FALSE, "0005"},
        {"000000000005", 6, false, FALSE, "000000000005"},
    };
    for (const Case& c : cases) {
        // Changed in place, so a refused row must still hold its input.
        CString number(c.in);
        const BOOL ok = c.add ? AddToNumberString(number, c.count) : SubtractFromNumberString(number, c.count);
        EXPECT_EQ(ok, c.ok) << c.in;
        EXPECT_EQ(number, c.out) << c.in;
    }
}

TEST(NumberStringTest, TooLongForExactArithmetic)
{
    // The limit applies to the input: 76 digits are accepted even though the sum has 77, while an
    // input of 77 digits is refused.
    CString number(QString(76, u'9'));
    EXPECT_TRUE(AddToNumberString(number, 1));
    EXPECT_EQ(number, CString(u'1' + QString(76, u'0')));
    CString tooLong(QString(77, u'1'));
    EXPECT_FALSE(AddToNumberString(tooLong, 1));
    EXPECT_EQ(tooLong, CString(QString(77, u'1')));
}

TEST(NumberStringTest, PrefixRangeBounds)
{
    struct Case { const char* prefix; const char* from; const char* to; BOOL ok; const char* low; const char* high; };
    // The prefix is filled up with zeros and nines, then clipped to the range: "12" in 1000 to
    // 1999 gives 1200 to 1299. A prefix outside the range still returns TRUE, with low above high,
    // as "3" in 50 to 60 gives 50 and 39. Bounds of unequal length, ten-digit bounds and a prefix
    // as long as the bounds are refused.
    const Case cases[] = {
        {"5", "30", "70", TRUE, "50", "59"},
        {"3", "50", "60", TRUE, "50", "39"},
        {"5", "55", "57", TRUE, "55", "57"},
        {"12", "1000", "1999", TRUE, "1200", "1299"},
        {"1", "100", "99", FALSE, "-", "-"},
        {"1", "1000000000", "1999999999", FALSE, "-", "-"},
        {"12", "10", "19", FALSE, "-", "-"},
        {"", "10", "19", FALSE, "-", "-"},
        {"1", "", "19", FALSE, "-", "-"},
    };
    for (const Case& c : cases) {
        CString low(L"-"), high(L"-");
        EXPECT_EQ(GetPrefixRangeBounds(CString(c.prefix), CString(c.from), CString(c.to), &low, &high), c.ok)
            << c.prefix << " " << c.from;
        EXPECT_EQ(low, c.low) << c.prefix << " " << c.from;
        EXPECT_EQ(high, c.high) << c.prefix << " " << c.from;
    }
}
