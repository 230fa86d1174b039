/*
 * Computes on decimal digit strings without losing their width. Adding and subtracting share
 * ChangeNumberString, which reads the text as an integer, applies a signed delta and pads the
 * result with zeros to the old length; texts of up to nine characters use qint64, longer ones
 * CLongInt. The block functions work on two texts of equal width, one narrowing a range to a
 * prefix, the other counting its numbers.
 */
#include "console/util/numberstring.h"

#include "console/util/longint.h"

namespace {
// Texts up to this length take 64-bit arithmetic; longer ones CLongInt.
constexpr int kShortNumberLength = 9;
// 2^255 has 77 digits: every text up to 76 digits is exact in a signed CLongInt.
constexpr int kMaxNumberLength = 76;
constexpr int kMaxPrefixBlockLength = 9;

// Value of the leading digits after an optional sign, as the Win32 string-to-int call reads it.
qint64 LeadingValue(const QString& text)
{
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + (text[i].unicode() - u'0');
    return negative ? -value : value;
}

BOOL ChangeNumberString(CString& number, qint64 delta)
{
    if (number.IsEmpty() || number.GetLength() > kMaxNumberLength)
        return FALSE;
    QString result;
    if (number.GetLength() <= kShortNumberLength) {
        const qint64 value = LeadingValue(number.q()) + delta;
        if (value < 0)
            return FALSE;
        result = QString::number(value);
    } else {
        CLongInt value(number.GetString(), 10);
        // A delta of -2147483648 has a magnitude that int can't hold, so it is built as unsigned
        // and negated only in 256 bits.
        const CLongInt magnitude(unsigned(delta < 0 ? -delta : delta));
        value += delta < 0 ? -magnitude : magnitude;
        if (value.IsNegative())
            return FALSE;
        result = value.ToString(10).q();
    }
    // "0049" plus 1 gives "50", two short, and becomes "0050"; "999" plus 1 gives "1000", pad is
    // -1 and nothing is prepended.
    const int pad = number.GetLength() - int(result.size());
    if (pad > 0)
        result.prepend(QString(pad, u'0'));
    number = result;
    return TRUE;
}
} // namespace

BOOL AddToNumberString(CString& number, int count)
{
    return ChangeNumberString(number, qint64(count));
}

BOOL SubtractFromNumberString(CString& number, int count)
{
    return ChangeNumberString(number, -qint64(count));
}

BOOL GetPrefixRangeBounds(const CString& prefix, const CString& from, const CString& to, CString* low,
                          CString* high)
{
    if (!low || !high || prefix.IsEmpty() || from.IsEmpty() || to.IsEmpty())
        return FALSE;
    const int width = from.GetLength();
    if (to.GetLength() != width || width > kMaxPrefixBlockLength || prefix.GetLength() >= width)
        return FALSE;
    // Prefix "12" in 1150..1234: fill is 2, lo is "1200", and hi is "1299", which the block's end
    // cuts to "1234". Comparing as text works because digits of one width sort like their numbers.
    const int fill = width - prefix.GetLength();
    CString lo = prefix + CString(L'0', fill);
    if (lo.CompareNoCase(from) < 0)
        lo = from;
    CString hi = prefix + CString(L'9', fill);
    if (hi.CompareNoCase(to) > 0)
        hi = to;
    *low = lo;
    *high = hi;
    return TRUE;
}

NumberBlockCheck CountNumberBlock(const CString& first, const CString& last, int cap, int* count)
{
    if (count)
        *count = 0;
    const auto digitsOnly = [](const CString& text) {
        if (text.IsEmpty() || text.GetLength() > kMaxNumberLength)
            return false;
        for (QChar c : text.q())
            if (c < u'0' || c > u'9')
                return false;
        return true;
    };
    if (!digitsOnly(first) || !digitsOnly(last))
        return NUMBER_BLOCK_NOT_DIGITS;
    if (first.GetLength() != last.GetLength())
        return NUMBER_BLOCK_WIDTHS_DIFFER;
    const CLongInt span = CLongInt(last.GetString(), 10) - CLongInt(first.GetString(), 10);
    if (span.IsNegative())
        return NUMBER_BLOCK_DESCENDING;
    // Both ends count: "0098" to "0102" has a span of 4 and holds 5 numbers.
    const CLongInt n = span + CLongInt(1);
    if (n.Compare(CLongInt(cap)) > 0)
        return NUMBER_BLOCK_TOO_LARGE;
    // n is at most cap, an int, so its low 32 bits hold it whole.
    if (count)
        *count = int(n.GetLow32());
    return NUMBER_BLOCK_OK;
}
