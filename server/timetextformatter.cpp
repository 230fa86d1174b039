/*
 * Turns times into text by joining ready-made pieces. The constructor runs Split, which cuts the
 * format into literals and fields and asks QLocale in advance for the text of each hour, minute or
 * second a field can show. Format then picks one text per field and copies it into a buffer that
 * the next call overwrites. Formats that Split refuses, and invalid times, go to QLocale whole.
 * Because Format changes that buffer, one object must not be used from two threads at once.
 */
#include "server/timetextformatter.h"

#include <QTime>

#include <algorithm>

CTimeTextFormatter::CTimeTextFormatter(const QLocale& locale, const QString& format)
    : m_locale(locale), m_format(format)
{
    // A refusal can come after some pieces were already stored, so the constructor drops them.
    m_split = Split();
    if (!m_split)
        m_pieces.clear();
}

bool CTimeTextFormatter::Split()
{
    // The AM/PM token, if any: it turns "h" into the 12-hour clock.
    QString amPmToken;
    for (qsizetype i = 0; i < m_format.size(); ++i) {
        const QChar c = m_format.at(i);
        if (c == u'a' || c == u'A') {
            if (!amPmToken.isEmpty())
                return false;
            // A following p belongs to the token: "ap" takes two characters and skips the p, a
            // lone "a" takes one.
            const bool withP = i + 1 < m_format.size() && (m_format.at(i + 1) == u'p' || m_format.at(i + 1) == u'P');
            amPmToken = m_format.mid(i, withP ? 2 : 1);
            i += withP ? 1 : 0;
        }
    }
    const auto fieldTexts = [&](const QString& token, Field field) {
        std::vector<QString> texts;
        const int count = field == Field::Hour ? 24 : 60;
        texts.reserve(count);
        for (int v = 0; v < count; ++v) {
            // The other parts are zero, so entry v holds what QLocale writes for that value: hour
            // 7 is asked as 07:00, second 7 as 00:00:07.
            const QTime t = field == Field::Hour ? QTime(v, 0) : field == Field::Minute ? QTime(0, v) : QTime(0, 0, v);
            texts.push_back(m_locale.toString(t, token));
        }
        return texts;
    };
    for (qsizetype i = 0; i < m_format.size();) {
        const QChar c = m_format.at(i);
        if (!c.isLetter()) {
            // Quoted texts follow their own rules: left to QLocale.
            if (c == u'\'')
                return false;
            // Neighbouring non-letters share one literal piece, so Format copies ", " in one go.
            if (m_pieces.empty() || m_pieces.back().field != Field::Literal)
                m_pieces.push_back({});
            m_pieces.back().literal += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < m_format.size() && m_format.at(i + run) == c)
            ++run;
        Piece piece;
        if (c == u'a' || c == u'A') {
            // Its text by hour; the clock only needs the half of the day.
            piece.field = Field::Hour;
            piece.texts = fieldTexts(amPmToken, Field::Hour);
            // The run counted equal letters, which gives 1 for "ap"; the token's length steps over
            // both.
            run = amPmToken.size();
        } else if (run > 2) {
            return false;
        } else if (c == u'H' || c == u'h') {
            const QString token = m_format.mid(i, run);
            piece.field = Field::Hour;
            piece.texts = fieldTexts(token, Field::Hour);
            if (c == u'h' && !amPmToken.isEmpty()) {
                // The 12-hour clock: the hour as QLocale writes it beside the AM/PM text.
                const std::vector<QString> amPm = fieldTexts(amPmToken, Field::Hour);
                const std::vector<QString> both = fieldTexts(token + amPmToken, Field::Hour);
                for (int h = 0; h < 24; ++h) {
                    // If both[13] is "1PM" and amPm[13] is "PM", "1" remains. A text that does not
                    // end in its AM/PM text cannot be cut this way, so the format is refused.
                    if (!both[h].endsWith(amPm[h]))
                        return false;
                    piece.texts[h] = both[h].chopped(amPm[h].size());
                }
            }
        } else if (c == u'm') {
            piece.field = Field::Minute;
            piece.texts = fieldTexts(m_format.mid(i, run), Field::Minute);
        } else if (c == u's') {
            piece.field = Field::Second;
            piece.texts = fieldTexts(m_format.mid(i, run), Field::Second);
        } else {
            return false;
        }
        m_pieces.push_back(std::move(piece));
        i += run;
    }
    // Literals as QLocale writes them.
    for (Piece& piece : m_pieces) {
        if (piece.field == Field::Literal)
            piece.literal = m_locale.toString(QTime(0, 0), piece.literal);
    }
    return true;
}

const QString& CTimeTextFormatter::Format(const QTime& time)
{
    if (!m_split || !time.isValid()) {
        m_text = m_locale.toString(time, m_format);
        return m_text;
    }
    const int ms = time.msecsSinceStartOfDay();
    // Indexed by Field, so the order must match the enum; the 0 stands in for Literal. 13:05:09 is
    // 47109000 ms and gives 13, 785 % 60 = 5 and 47109 % 60 = 9.
    const int fields[] = {0, ms / 3600000, ms / 60000 % 60, ms / 1000 % 60};
    // Every time's text is written into the one buffer, piece by piece.
    qsizetype size = 0;
    // The length is summed first, so the buffer gets its exact size and the copying below stays
    // within it.
    for (const Piece& piece : m_pieces)
        size += (piece.field == Field::Literal ? piece.literal : piece.texts[fields[static_cast<int>(piece.field)]]).size();
    m_text.resize(size);
    QChar* out = m_text.data();
    for (const Piece& piece : m_pieces) {
        const QString& text = piece.field == Field::Literal ? piece.literal : piece.texts[fields[static_cast<int>(piece.field)]];
        out = std::copy_n(text.constData(), text.size(), out);
    }
    return m_text;
}
