/*
 * Implements 256-bit integers as sixteen 16-bit words, most significant first, with negative
 * values in two's complement. Addition and subtraction work on the raw words and wrap modulo
 * 2^256; multiplication and signed division work on magnitudes and put the sign back afterwards.
 * Text conversion goes digit by digit through the two small helpers that multiply or divide by one
 * number in place.
 */
#include "console/util/longint.h"

#include <QChar>
#include <algorithm>

namespace {
constexpr std::uint32_t kBase = 0x10000;

// Multiplies the words (most significant first) by m and adds a, modulo 2^256.
void MulAddSmall(WORD* w, std::uint32_t m, std::uint32_t a)
{
    std::uint64_t carry = a;
    for (int i = CLongInt::kWords - 1; i >= 0; --i) {
        // A 16-bit word times a 32-bit factor plus the carry fits easily in 64 bits. What is
        // carried out of word 0 is dropped.
        const std::uint64_t t = std::uint64_t(w[i]) * m + carry;
        w[i] = WORD(t & 0xFFFF);
        carry = t >> 16;
    }
}

// Divides the words by d (non-zero) in place and returns the remainder.
std::uint32_t DivSmall(WORD* w, std::uint32_t d)
{
    std::uint64_t rem = 0;
    for (int i = 0; i < CLongInt::kWords; ++i) {
        // The remainder is always below d, so cur / d is below 0x10000 and fits the word.
        const std::uint64_t cur = (rem << 16) | w[i];
        w[i] = WORD(cur / d);
        rem = cur % d;
    }
    return std::uint32_t(rem);
}

// Counts the words from the first non-zero one to the end: 0 for zero, 2 for 0x10000.
int SignificantWords(const WORD* w)
{
    int i = 0;
    while (i < CLongInt::kWords && w[i] == 0)
        ++i;
    return CLongInt::kWords - i;
}

int CompareUnsigned(const WORD* a, const WORD* b)
{
    for (int i = 0; i < CLongInt::kWords; ++i) {
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    }
    return 0;
}
} // namespace

CLongInt::CLongInt(int value)
{
    // Sign extension: -1 becomes 0xFFFF in every word.
    const WORD fill = value < 0 ? 0xFFFF : 0;
    std::fill(m_w, m_w + 14, fill);
    m_w[14] = WORD(std::uint32_t(value) >> 16);
    m_w[15] = WORD(std::uint32_t(value) & 0xFFFF);
}

CLongInt::CLongInt(unsigned value)
{
    std::fill(m_w, m_w + 14, WORD(0));
    m_w[14] = WORD(value >> 16);
    m_w[15] = WORD(value & 0xFFFF);
}

// Accepts spaces before and after an optional sign, then digits up to the first character that is
// none in this radix: "- 12x" in radix 10 gives -12. Text without digits gives 0, and larger
// numbers wrap modulo 2^256.
CLongInt::CLongInt(LPCWSTR text, unsigned radix) : CLongInt(0)
{
    if (!text)
        return;
    const wchar_t* p = text;
    while (*p && QChar::isSpace(char32_t(*p)))
        ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') {
        negative = *p == L'-';
        ++p;
    }
    while (*p && QChar::isSpace(char32_t(*p)))
        ++p;
    for (; *p; ++p) {
        const wchar_t c = (*p >= L'a' && *p <= L'z') ? wchar_t(*p - L'a' + L'A') : *p;
        unsigned digit;
        if (c >= L'0' && c <= L'9')
            digit = unsigned(c - L'0');
        else if (c >= L'A' && c <= L'Z')
            digit = unsigned(c - L'A') + 10;
        else
            break;
        if (digit >= radix)
            break;
        // Shifts the digits so far up one place and adds the new one: "12" goes from 1 to 1 * 10 +
        // 2.
        MulAddSmall(m_w, radix, digit);
    }
    if (negative)
        *this = -*this;
}

bool CLongInt::IsZero() const
{
    return SignificantWords(m_w) == 0;
}

int CLongInt::Compare(const CLongInt& other) const
{
    if (IsNegative() != other.IsNegative())
        return IsNegative() ? -1 : 1;
    // With equal signs, two's complement words order correctly as unsigned: -1 ends in 0xFFFF, -2
    // in 0xFFFE, and the words before are the same.
    return CompareUnsigned(m_w, other.m_w);
}

CLongInt& CLongInt::operator+=(const CLongInt& other)
{
    std::uint32_t carry = 0;
    for (int i = kWords - 1; i >= 0; --i) {
        const std::uint32_t t = std::uint32_t(m_w[i]) + other.m_w[i] + carry;
        m_w[i] = WORD(t & 0xFFFF);
        carry = t >> 16;
    }
    return *this;
}

CLongInt& CLongInt::operator-=(const CLongInt& other)
{
    std::uint32_t borrow = 0;
    for (int i = kWords - 1; i >= 0; --i) {
        // Kept in 32 bits because 0xFFFF plus a borrow is 0x10000, which a word can't hold.
        const std::uint32_t sub = std::uint32_t(other.m_w[i]) + borrow;
        borrow = m_w[i] < sub ? 1 : 0;
        m_w[i] = WORD((std::uint32_t(m_w[i]) + (borrow << 16) - sub) & 0xFFFF);
    }
    return *this;
}

CLongInt CLongInt::operator+(const CLongInt& other) const
{
    CLongInt r(*this);
    return r += other;
}

CLongInt CLongInt::operator-(const CLongInt& other) const
{
    CLongInt r(*this);
    return r -= other;
}

CLongInt CLongInt::operator~() const
{
    CLongInt r(*this);
    for (WORD& w : r.m_w)
        w = WORD(~w);
    return r;
}

CLongInt CLongInt::operator-() const
{
    // Inverting and adding 1 negates. The lowest value, -2^255, comes back as itself, but its
    // words read as unsigned are the right magnitude, which the multiplication and division rely
    // on.
    return ~*this + CLongInt(1);
}

CLongInt CLongInt::operator*(const CLongInt& other) const
{
    const bool negA = IsNegative();
    const bool negB = other.IsNegative();
    const CLongInt a = negA ? -*this : *this;
    const CLongInt b = negB ? -other : other;
    // Schoolbook on little-end-first digits, keeping the low 16 words.
    std::uint32_t acc[kWords] = {};
    for (int i = 0; i < kWords; ++i) {
        const std::uint32_t ai = a.m_w[kWords - 1 - i];
        if (ai == 0)
            continue;
        std::uint32_t carry = 0;
        // Products that would land above the sixteenth digit are left out, which gives the result
        // modulo 2^256.
        for (int j = 0; i + j < kWords; ++j) {
            const std::uint64_t t = std::uint64_t(ai) * b.m_w[kWords - 1 - j] + acc[i + j] + carry;
            acc[i + j] = std::uint32_t(t & 0xFFFF);
            carry = std::uint32_t(t >> 16);
        }
    }
    CLongInt r;
    for (int i = 0; i < kWords; ++i)
        r.m_w[kWords - 1 - i] = WORD(acc[i]);
    return negA != negB ? -r : r;
}

CLongInt CLongInt::UnsignedDivide(const CLongInt& divisor, CLongInt* remainder) const
{
    const int n = SignificantWords(divisor.m_w);
    const int m = SignificantWords(m_w);
    // A zero divisor raises nothing: the dividend comes back both as quotient and as remainder.
    if (n == 0) {
        if (remainder)
            *remainder = *this;
        return *this;
    }
    const int cmp = CompareUnsigned(m_w, divisor.m_w);
    if (cmp < 0) {
        if (remainder)
            *remainder = *this;
        return CLongInt(0);
    }
    if (cmp == 0) {
        if (remainder)
            *remainder = CLongInt(0);
        return CLongInt(1);
    }
    CLongInt q(*this);
    // The general algorithm below looks at the divisor's two top digits, so a divisor of one word
    // must be handled here.
    if (n == 1) {
        const std::uint32_t r = DivSmall(q.m_w, divisor.m_w[kWords - 1]);
        if (remainder)
            *remainder = CLongInt(r);
        return q;
    }

    // Knuth's algorithm D on 16-bit digits, little end first: u has m+1 digits, v has n.
    std::uint32_t u[kWords + 1] = {};
    std::uint32_t v[kWords] = {};
    std::uint32_t qd[kWords] = {};
    int shift = 0;
    // Shifts the divisor until its top bit is set, which keeps the quotient estimates close. The
    // loop ends because the top significant word is not zero.
    for (std::uint32_t top = divisor.m_w[kWords - n]; (top & 0x8000) == 0; top <<= 1)
        ++shift;
    for (int i = 0; i < n; ++i) {
        std::uint32_t d = std::uint32_t(divisor.m_w[kWords - 1 - i]) << shift;
        if (i > 0)
            d |= std::uint32_t(divisor.m_w[kWords - i]) >> (16 - shift);
        v[i] = d & 0xFFFF;
    }
    for (int i = 0; i <= m; ++i) {
        // The extra digit at i = m takes the bits that the shift pushes out of the dividend's top
        // word.
        std::uint32_t d = i < m ? std::uint32_t(m_w[kWords - 1 - i]) << shift : 0;
        if (i > 0 && shift > 0)
            d |= std::uint32_t(m_w[kWords - i]) >> (16 - shift);
        u[i] = d & 0xFFFF;
    }
    for (int j = m - n; j >= 0; --j) {
        const std::uint32_t num = (u[j + n] << 16) | u[j + n - 1];
        std::uint32_t qhat = num / v[n - 1];
        std::uint32_t rhat = num % v[n - 1];
        // Corrects the estimate with the divisor's second digit, in at most two rounds, since rhat
        // grows by 0x8000 or more each time. For 2^32 by 0x10001 the last step divides 0x80000000
        // by 0x8000, estimates 0x10000 and steps back to 0xFFFF; the remainder is 1.
        while (qhat >= kBase || std::uint64_t(qhat) * v[n - 2] > ((std::uint64_t(rhat) << 16) | u[j + n - 2])) {
            --qhat;
            rhat += v[n - 1];
            if (rhat >= kBase)
                break;
        }
        std::int64_t borrow = 0;
        std::int64_t t = 0;
        for (int i = 0; i < n; ++i) {
            const std::uint64_t p = std::uint64_t(qhat) * v[i];
            t = std::int64_t(u[i + j]) - borrow - std::int64_t(p & 0xFFFF);
            u[i + j] = std::uint32_t(t) & 0xFFFF;
            // The right shift of a negative t gives -1 or less, so subtracting it adds the digit's
            // borrow to the product's high half.
            borrow = std::int64_t(p >> 16) - (t >> 16);
        }
        t = std::int64_t(u[j + n]) - borrow;
        u[j + n] = std::uint32_t(t) & 0xFFFF;
        // A negative result means the estimate was still one too high: the divisor is added back
        // once, and the carry out of the top digit cancels the borrow.
        if (t < 0) {
            --qhat;
            std::uint32_t carry = 0;
            for (int i = 0; i < n; ++i) {
                const std::uint32_t s = u[i + j] + v[i] + carry;
                u[i + j] = s & 0xFFFF;
                carry = s >> 16;
            }
            u[j + n] = (u[j + n] + carry) & 0xFFFF;
        }
        qd[j] = qhat;
    }
    for (int i = 0; i < kWords; ++i)
        q.m_w[kWords - 1 - i] = WORD(i <= m - n ? qd[i] : 0);
    if (remainder) {
        CLongInt r(0);
        for (int i = 0; i < n; ++i) {
            // The remainder was shifted along with the dividend, so it is shifted back, taking low
            // bits from the next digit up.
            std::uint32_t d = u[i] >> shift;
            if (shift > 0)
                d |= (u[i + 1] << (16 - shift));
            r.m_w[kWords - 1 - i] = WORD(d & 0xFFFF);
        }
        *remainder = r;
    }
    return q;
}

CLongInt CLongInt::Divide(const CLongInt& divisor, CLongInt* remainder, bool signedDivision) const
{
    if (!signedDivision)
        return UnsignedDivide(divisor, remainder);
    const bool negA = IsNegative();
    const bool negB = divisor.IsNegative();
    const CLongInt a = negA ? -*this : *this;
    const CLongInt b = negB ? -divisor : divisor;
    if (b.IsZero()) {
        if (remainder)
            *remainder = a;
        return a;
    }
    CLongInt r;
    CLongInt q = a.UnsignedDivide(b, &r);
    // The quotient is cut toward zero and the remainder takes the dividend's sign: -7 by 2 gives
    // -3 and -1.
    if (remainder)
        *remainder = negA ? -r : r;
    return negA != negB ? -q : q;
}

CString CLongInt::ToString(unsigned radix) const
{
    if (radix < 2 || radix > 36)
        return CString();
    if (IsZero())
        return CString(L"0");
    // Only radix 10 shows a minus sign; other radixes write the raw 256 bits, so -1 in radix 16 is
    // 64 times F.
    const bool negative = radix == 10 && IsNegative();
    CLongInt v = negative ? -*this : *this;
    QString digits;
    while (!v.IsZero()) {
        const std::uint32_t d = DivSmall(v.m_w, radix);
        // Division yields the lowest digit first, hence the prepending: 255 in radix 16 gives F,
        // then FF.
        digits.prepend(QChar(char16_t(d < 10 ? u'0' + d : u'A' + (d - 10))));
    }
    if (negative)
        digits.prepend(u'-');
    return CString(digits);
}
