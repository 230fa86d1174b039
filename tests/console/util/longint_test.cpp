/*
 * Checks CLongInt, a 256-bit two's complement integer held in 16-bit words, through parsing,
 * printing, comparison, wrapping arithmetic and division. Random divisions are compared with the
 * compiler's 128-bit integers where the operands fit, and beyond that by multiplying back. The
 * helpers that convert to and from 128 bits use the class's own multiplication, addition and word
 * access, so a mistake in those can also surface as a failed division.
 */
#include "console/util/longint.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {
using u128 = unsigned __int128;

// Goes from the top 16 bits down, multiplying by 65536 and adding the next piece: 0x12345 becomes
// 1 * 65536 + 0x2345.
CLongInt FromU128(u128 v)
{
    CLongInt r(0);
    const CLongInt shift(65536);
    for (int i = 7; i >= 0; --i)
        r = r * shift + CLongInt(unsigned((v >> (16 * i)) & 0xFFFF));
    return r;
}

// Word 0 is the most significant, so words 8 and up are the low 128 bits. Anything in the upper
// half is dropped silently, so pass only values known to fit.
u128 ToU128(const CLongInt& v)
{
    u128 r = 0;
    for (int i = 8; i < CLongInt::kWords; ++i)
        r = (r << 16) | v.GetWord(i);
    return r;
}

CLongInt Hex(const wchar_t* text)
{
    return CLongInt(text, 16);
}
} // namespace

TEST(LongIntTest, ConstructFromIntegers)
{
    // The sign fills all 256 bits, hence 64 digits. Radix 16 shows the bit pattern, while radix 10
    // prints a minus sign.
    EXPECT_EQ(CLongInt(-1).ToString(16), CString(QString(64, u'F')));
    EXPECT_EQ(CLongInt(-5).ToString(10), "-5");
    EXPECT_EQ(CLongInt(0xFFFFFFFFu).ToString(10), "4294967295");
    EXPECT_EQ(CLongInt(0x12345678).GetLow32(), 0x12345678u);
    EXPECT_EQ(CLongInt(0).ToString(10), "0");
}

TEST(LongIntTest, Parse)
{
    struct Case { const wchar_t* text; unsigned radix; const char* expected10; };
    // Parsing skips blanks, also after the sign, and stops at the first character that is no digit
    // of the radix. So "-12ab" is -12 in radix 10 but -0x12AB = -4779 in radix 16, and "128" in
    // radix 2 is 1.
    const Case cases[] = {
        {L"  -12ab", 10, "-12"},
        {L"  -12ab", 16, "-4779"},
        {L"+ 42", 10, "42"},
        {L"xyz", 10, "0"},
        {L"", 10, "0"},
        {L"ff", 16, "255"},
        {L"777", 8, "511"},
        {L"128", 2, "1"},
        {L"123456789012345678901234567890", 10, "123456789012345678901234567890"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLongInt(c.text, c.radix).ToString(10), c.expected10) << QString::fromWCharArray(c.text).toStdString();
}

TEST(LongIntTest, ToStringRadices)
{
    // The low word is 0x10000 - 0x12AB = 0xED55, and the other 15 words are all ones.
    EXPECT_EQ(Hex(L"-12ab").ToString(16), CString(QString(60, u'F')) + CString(L"ED55"));
    EXPECT_EQ(CLongInt(35).ToString(36), "Z");
    EXPECT_EQ(CLongInt(5).ToString(2), "101");
    // A radix that cannot make progress gives no digits instead of spinning.
    EXPECT_EQ(CLongInt(5).ToString(0), "");
    EXPECT_EQ(CLongInt(5).ToString(1), "");
}

TEST(LongIntTest, CompareIsSigned)
{
    EXPECT_EQ(CLongInt(-1).Compare(CLongInt(1)), -1);
    EXPECT_EQ(CLongInt(1).Compare(CLongInt(-1)), 1);
    EXPECT_EQ(CLongInt(-2).Compare(CLongInt(-1)), -1);
    // Both have 1 in the second lowest word, so the lowest decides: 4464 against 1.
    EXPECT_EQ(CLongInt(70000).Compare(CLongInt(65537)), 1);
    EXPECT_EQ(CLongInt(7).Compare(CLongInt(7u)), 0);
}

TEST(LongIntTest, ArithmeticWraps)
{
    // This is 2^255 - 1, the largest positive value; adding 1 carries into the sign bit.
    const CLongInt max = Hex(L"7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");
    EXPECT_TRUE((max + CLongInt(1)).IsNegative());
    EXPECT_EQ((CLongInt(0) - CLongInt(1)).Compare(CLongInt(-1)), 0);
    EXPECT_EQ((CLongInt(-1) + CLongInt(1)).ToString(10), "0");
    EXPECT_EQ((-CLongInt(0)).ToString(10), "0");
    EXPECT_EQ((~CLongInt(0)).Compare(CLongInt(-1)), 0);
    EXPECT_EQ((CLongInt(-3) * CLongInt(7)).ToString(10), "-21");
    EXPECT_EQ((CLongInt(-3) * CLongInt(-7)).ToString(10), "21");
    const CLongInt big(L"99999999999999999999", 10);
    // (10^20 - 1)^2 = 10^40 - 2 * 10^20 + 1, a product that carries through several words.
    EXPECT_EQ((big * big).ToString(10), "9999999999999999999800000000000000000001");
    CLongInt acc(L"65535", 10);
    // Carries out of the lowest word, 0xFFFF to 0x10000; the subtraction below borrows back across
    // the same border.
    acc += CLongInt(1);
    EXPECT_EQ(acc.ToString(16), "10000");
    acc -= CLongInt(2);
    EXPECT_EQ(acc.ToString(16), "FFFE");
}

TEST(LongIntTest, DivideMatches128BitReference)
{
    QRandomGenerator rng(20261214);
    auto random128 = [&](int bits) {
        u128 v = (u128(rng.generate64()) << 64) | rng.generate64();
        // Shifting a 128-bit value by 128 is undefined, so the full width skips the mask.
        return bits >= 128 ? v : v & ((u128(1) << bits) - 1);
    };
    for (int i = 0; i < 4000; ++i) {
        // Widths from 1 to 128 bits are drawn separately for the two operands, so short divisors
        // and divisors larger than the dividend both occur.
        const u128 a = random128(1 + int(rng.bounded(128)));
        u128 b = random128(1 + int(rng.bounded(128)));
        if (b == 0)
            b = 1;
        CLongInt rem;
        const CLongInt q = FromU128(a).Divide(FromU128(b), &rem, false);
        ASSERT_EQ(ToU128(q), a / b);
        ASSERT_EQ(ToU128(rem), a % b);
    }
    // Divisors whose top word is small force normalisation and the add-back step.
    const u128 a = (u128(0x8000000000000000ull) << 64) | 0x0000000000000003ull;
    // Here a = 2^127 + 3 and b = 2^64 + 1. An estimate from the leading bits gives 2^63, one too
    // many; the quotient is 2^63 - 1 and the remainder 2^63 + 4.
    const u128 b = (u128(0x0000000000000001ull) << 64) | 0x0000000000000001ull;
    CLongInt rem;
    EXPECT_EQ(ToU128(FromU128(a).Divide(FromU128(b), &rem, false)), a / b);
    EXPECT_EQ(ToU128(rem), a % b);
}

TEST(LongIntTest, DivideFull256BitInvariant)
{
    QRandomGenerator rng(7);
    // Sixteen words fill the whole number and may set the top bit, so the divisions below pass
    // false to be unsigned.
    auto random256 = [&](int words) {
        CLongInt v(0);
        for (int i = 0; i < words; ++i)
            v = v * CLongInt(65536) + CLongInt(unsigned(rng.bounded(65536u)));
        return v;
    };
    for (int i = 0; i < 2000; ++i) {
        const CLongInt a = random256(1 + int(rng.bounded(16)));
        CLongInt b = random256(1 + int(rng.bounded(16)));
        if (b.IsZero())
            b = CLongInt(3);
        CLongInt rem;
        const CLongInt q = a.Divide(b, &rem, false);
        ASSERT_EQ((q * b + rem).Compare(a), 0);
        // remainder < divisor, compared as unsigned values
        ASSERT_EQ(rem.Divide(b, nullptr, false).IsZero(), true);
    }
}

TEST(LongIntTest, DivideSpecialCases)
{
    CLongInt rem;
    // Division by zero does not trap: the dividend comes back both as quotient and as remainder.
    EXPECT_EQ(CLongInt(1234).Divide(CLongInt(0), &rem, false).ToString(10), "1234");
    EXPECT_EQ(rem.ToString(10), "1234");
    EXPECT_EQ(CLongInt(77).Divide(CLongInt(77), &rem, true).ToString(10), "1");
    EXPECT_EQ(rem.ToString(10), "0");
    EXPECT_EQ(CLongInt(5).Divide(CLongInt(9), &rem, false).ToString(10), "0");
    EXPECT_EQ(rem.ToString(10), "5");
    // Signed division cuts towards zero and the remainder takes the dividend's sign: -3 * 2 - 1 =
    // -7, and below -3 * -2 + 1 = 7.
    EXPECT_EQ(CLongInt(-7).Divide(CLongInt(2), &rem, true).ToString(10), "-3");
    EXPECT_EQ(rem.ToString(10), "-1");
    EXPECT_EQ(CLongInt(7).Divide(CLongInt(-2), &rem, true).ToString(10), "-3");
    EXPECT_EQ(rem.ToString(10), "1");
    // Unsigned: -1 is 2^256 - 1.
    EXPECT_EQ(CLongInt(-1).Divide(CLongInt(16), nullptr, false).ToString(16), CString(QString(63, u'F')));
}
