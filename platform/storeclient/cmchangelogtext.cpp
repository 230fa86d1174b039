#include "platform/storeclient/cmchangelogtext.h"

#include <algorithm>

namespace ZConfigStore {
namespace {

// What would break a list's line or show as no character: C0 and C1 controls, line and paragraph
// separators.
inline bool Breaks(QChar c)
{
    const char16_t u = c.unicode();
    // Most characters are printable ASCII: one comparison.
    if (char16_t(u - 0x20) < 0x5f)
        return false;
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029;
}

// Line ends of the stored lines: LF and CR, and the others a text may hold.
bool EndsLine(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0b || u == 0x0c || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

QString CMChangeLogText::OneLine(const QString& text)
{
    const QChar* begin = text.constData();
    const QChar* end = begin + text.size();
    const QChar* first = std::find_if(begin, end, [](QChar c) { return Breaks(c); });
    if (first == end)
        return text;
    QString out;
    out.reserve(text.size());
    out.append(begin, first - begin);
    for (const QChar* p = first; p < end;) {
        if (!Breaks(*p)) {
            out += *p++;
            continue;
        }
        // The run with the blanks beside it.
        while (!out.isEmpty() && out.back().isSpace())
            out.chop(1);
        while (p < end && (Breaks(*p) || p->isSpace()))
            ++p;
        if (!out.isEmpty() && p < end)
            out += u' ';
    }
    return out;
}

QString CMChangeLogText::Cell(const QString& lines)
{
    if (std::none_of(lines.cbegin(), lines.cend(), [](QChar c) { return Breaks(c); }))
        return lines;
    QString out;
    out.reserve(lines.size() + 8);
    for (qsizetype start = 0; start < lines.size();) {
        qsizetype end = start;
        while (end < lines.size() && !EndsLine(lines[end]))
            ++end;
        if (const QString line = OneLine(lines.mid(start, end - start)); !line.isEmpty()) {
            if (!out.isEmpty())
                out += QLatin1String("; ");
            out += line;
        }
        start = end + 1;
    }
    return out;
}

} // namespace ZConfigStore
