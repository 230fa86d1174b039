/*
 * Decides whether a public number falls in a trunk's range, by SIP address or by digits. The
 * public function picks the path by NumberType: 1 goes to SipCovered, 0 is reduced to plain
 * digits, matched against the range's prefix and then compared with its bounds; another type
 * covers nothing.
 */
#include "platform/storeclient/cmnumbercoverage.h"

namespace ZConfigStore {

namespace {

// The digits of a number part: blanks and "+" dropped; empty with ok false when anything else is in it.
QString DigitsOf(const QString& text, bool* ok)
{
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text) {
        if (c.isSpace() || c == u'+')
            continue;
        if (c < u'0' || c > u'9') {
            *ok = false;
            return {};
        }
        digits.append(c);
    }
    return digits;
}

// Digit strings compared as numbers of any width (no leading zeros are dropped: a wider one is larger).
int CompareDigits(QStringView a, QStringView b)
{
    // Width decides first, so 99 is below 100, which a plain text comparison would reverse.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

bool SipCovered(const QString& publicNumber, const CMNumberRangeSpec& range)
{
    const QString uri = publicNumber.trimmed();
    if (!uri.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive))
        return false;
    const QStringView rest = QStringView(uri).mid(4);
    const qsizetype at = rest.lastIndexOf(u'@');
    if (at < 0)
        return false;
    const QString user = range.HeadNumber.trimmed();
    QStringView domain = QStringView(range.Realm).trimmed();
    if (domain.startsWith(u'@'))
        domain = domain.mid(1).trimmed();
    // A range with an empty user part or domain covers nothing.
    return !user.isEmpty() && !domain.isEmpty() && rest.left(at) == user &&
           rest.mid(at + 1).compare(domain, Qt::CaseInsensitive) == 0;
}

} // namespace

bool CMIsPublicNumberCoveredByRange(const QString& publicNumber, const CMNumberRangeSpec& range)
{
    if (range.NumberType == 1)
        return SipCovered(publicNumber, range);
    if (range.NumberType != 0 || publicNumber.trimmed().startsWith(QLatin1String("sip:"), Qt::CaseInsensitive))
        return false;
    // DigitsOf only ever clears this flag, so one check after all the calls finds a stray
    // character in any part.
    bool ok = true;
    const QString number = DigitsOf(publicNumber, &ok);
    const QString prefix = DigitsOf(range.CountryCode, &ok) + DigitsOf(range.AreaCode, &ok) + DigitsOf(range.HeadNumber, &ok);
    const QString start = DigitsOf(range.TailNumberStart, &ok);
    QString end = DigitsOf(range.TailNumberEnd, &ok);
    if (!ok || number.isEmpty() || !number.startsWith(prefix))
        return false;
    if (end.isEmpty())
        end = start;
    const QStringView tail = QStringView(number).mid(prefix.size());
    // With prefix 4930555 and bounds 100 to 199, +49 30 555 150 leaves 150 and is covered, while a
    // tail of 50 fails on its width.
    return tail.size() == start.size() && CompareDigits(tail, start) >= 0 && CompareDigits(tail, end) <= 0;
}

} // namespace ZConfigStore
