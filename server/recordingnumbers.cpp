/*
 * Expands a recording list into its single numbers and formats such numbers for a question.
 * ExpandNumberList splits at semicolons and counts each range up as digit strings, with
 * CompareByValue deciding when the end is reached.
 */
#include "server/recordingnumbers.h"

#include "console/util/numberstring.h"

#include <QStringList>

namespace {

// Digit strings compared by value, whatever their widths.
int CompareByValue(const QString& a, const QString& b)
{
    auto strip = [](const QString& s) {
        // The last digit stays even if it is zero, so "000" becomes "0". "007" against "10"
        // compares "7" with "10", and the shorter one is smaller.
        qsizetype i = 0;
        while (i + 1 < s.size() && s[i] == u'0') ++i;
        return s.mid(i);
    };
    const QString x = strip(a), y = strip(b);
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

} // namespace

NumberListExpansion ExpandNumberList(const CString& list, std::vector<CString>* numbers, int limit)
{
    numbers->clear();
    for (const QString& raw : list.q().split(u';')) {
        const QString item = raw.trimmed();
        if (item.isEmpty()) continue;
        const qsizetype dash = item.indexOf(u'-');
        if (dash < 0) {
            // Checked before adding, so a list of exactly `limit` numbers still passes. On TooMany
            // or RangeRefused the numbers gathered so far remain in the vector.
            if (static_cast<int>(numbers->size()) >= limit) return NumberListExpansion::TooMany;
            numbers->push_back(CString(item));
            continue;
        }
        const QString from = item.left(dash).trimmed();
        const QString to = item.mid(dash + 1).trimmed();
        if (to.isEmpty()) continue;
        // At equal length, text order is number order: "200-100" is refused here, "100-99" by its
        // length.
        if (to.size() < from.size() || (to.size() == from.size() && from > to)) return NumberListExpansion::RangeRefused;
        CString current(from);
        // "098-101" adds 098, 099, 100 and 101, and stops at 102.
        while (CompareByValue(current.q(), to) <= 0) {
            if (static_cast<int>(numbers->size()) >= limit) return NumberListExpansion::TooMany;
            numbers->push_back(current);
            if (!AddToNumberString(current, 1)) break;
        }
    }
    return NumberListExpansion::Expanded;
}

CString JoinNumbersForQuestion(const std::vector<CString>& numbers, int shown)
{
    QStringList parts;
    for (size_t i = 0; i < numbers.size() && static_cast<int>(i) < shown; ++i) parts << numbers[i].q();
    QString text = parts.join(QStringLiteral(", "));
    if (static_cast<int>(numbers.size()) > shown) text += QStringLiteral(", ...");
    return CString(text);
}
