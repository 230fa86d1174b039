/*
 * Expands percent codes into text and builds the locale's date and time layouts they draw on.
 * FormatTimeCodes walks the format once, copying plain characters and replacing codes. Its codes
 * for whole dates and times use the same helpers as LocaleDateText and LocaleDateTimeText, so both
 * routes give the same look.
 */
#include "platform/win/timeformat.h"

#include <QDateTime>
#include <QTimeZone>

namespace {
// Removes the zone-name field ("t" runs outside quotes) from a Qt time format.
QString withoutZone(const QString& format)
{
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        // Quotes are copied to the output, so a quoted t stays literal text; a doubled quote flips
        // the flag twice and changes nothing.
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u't') continue;
        out += c;
    }
    // Dropping the zone from "HH:mm:ss t" leaves a space at the end.
    return out.trimmed();
}

QString number(int value, int width, bool noPad)
{
    return noPad ? QString::number(value) : QStringLiteral("%1").arg(value, width, 10, QChar(u'0'));
}
} // namespace

QString LocaleTimeFormat(const QLocale& locale)
{
    return withoutZone(locale.timeFormat(QLocale::LongFormat));
}

QString LocaleDateFormatFullYear(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // "dd.MM.yy" becomes "dd.MM.yyyy". The test comes first because replacing inside "yyyy" would
    // double it to eight letters.
    if (!format.contains(QStringLiteral("yyyy"))) format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString LocaleDateText(const QDate& date)
{
    const QLocale locale = QLocale::system();
    return locale.toString(date, LocaleDateFormatFullYear(locale));
}

QString LocaleDateTimeText(const QDate& date, const QTime& time)
{
    const QLocale locale = QLocale::system();
    return locale.toString(date, LocaleDateFormatFullYear(locale)) + u' ' + locale.toString(time, LocaleTimeFormat(locale));
}

QString FormatTimeCodes(const QString& format, const QDate& date, const QTime& time)
{
    const QLocale locale = QLocale::system();
    QString out;
    out.reserve(format.size() * 2);
    const int dayOfWeek = date.dayOfWeek() % 7; // 0 = Sunday
    // Counted from 0, as the week formulas below need it; %j adds the 1 back.
    const int dayOfYear = date.dayOfYear() - 1;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != u'%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        const bool alt = format.at(j) == u'#';
        // When the format ends in "%#", j stays on the '#', which then counts as an unknown code
        // and is copied.
        if (alt && j + 1 < format.size()) ++j;
        const QChar code = format.at(j);
        switch (code.unicode()) {
        case u'a': out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat); break;
        case u'A': out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat); break;
        case u'b': out += locale.monthName(date.month(), QLocale::ShortFormat); break;
        case u'B': out += locale.monthName(date.month(), QLocale::LongFormat); break;
        case u'c':
            out += alt ? locale.toString(date, QLocale::LongFormat) + u' ' + locale.toString(time, LocaleTimeFormat(locale))
                       : LocaleDateTimeText(date, time);
            break;
        case u'd': out += number(date.day(), 2, alt); break;
        case u'H': out += number(time.hour(), 2, alt); break;
        // Hours 0 and 12 both show as 12; 15 shows as 3.
        case u'I': out += number(time.hour() % 12 == 0 ? 12 : time.hour() % 12, 2, alt); break;
        case u'j': out += number(dayOfYear + 1, 3, alt); break;
        case u'm': out += number(date.month(), 2, alt); break;
        case u'M': out += number(time.minute(), 2, alt); break;
        case u'p': out += time.hour() < 12 ? locale.amText() : locale.pmText(); break;
        case u'S': out += number(time.second(), 2, alt); break;
        // Weeks start on Sunday, and days before the first Sunday are week 0. If 1 January is a
        // Wednesday, it gives (0 + 7 - 3) / 7 = 0, and Sunday the 5th gives (4 + 7 - 0) / 7 = 1.
        case u'U': out += number((dayOfYear + 7 - dayOfWeek) / 7, 2, alt); break;
        case u'w': out += QString::number(dayOfWeek); break;
        // The same with weeks from Monday: (dayOfWeek + 6) % 7 makes Monday 0 and Sunday 6.
        case u'W': out += number((dayOfYear + 7 - (dayOfWeek + 6) % 7) / 7, 2, alt); break;
        case u'x': out += alt ? locale.toString(date, QLocale::LongFormat) : LocaleDateText(date); break;
        case u'X': out += locale.toString(time, LocaleTimeFormat(locale)); break;
        case u'y': out += number(date.year() % 100, 2, alt); break;
        case u'Y': out += QString::number(date.year()); break;
        case u'z':
        case u'Z': {
            const QDateTime local(date, time);
            if (code == u'Z') {
                out += local.timeZoneAbbreviation();
            } else {
                // In minutes. An offset of -210 gives 210 / 60 * 100 + 30 = 330, printed as -0330.
                const int offset = local.offsetFromUtc() / 60;
                out += (offset < 0 ? u'-' : u'+') + number(std::abs(offset) / 60 * 100 + std::abs(offset) % 60, 4, false);
            }
            break;
        }
        case u'%': out += u'%'; break;
        // Copies from the percent sign through the code, a '#' between them included.
        default: out += format.mid(i, j - i + 1); break;
        }
        i = j;
    }
    return out;
}
