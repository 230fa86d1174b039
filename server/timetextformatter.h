#pragma once
// CTimeTextFormatter: a locale's time text for many times in one format, as QLocale writes it,
// without parsing the format and asking the locale again for every time. Formats of hours,
// minutes, seconds and the AM/PM text are split once and their fields taken from tables QLocale
// filled; any other format is handed to QLocale as it stands.
#include <QLocale>
#include <QString>

#include <vector>

class QTime;

class CTimeTextFormatter {
public:
    CTimeTextFormatter(const QLocale& locale, const QString& format);
    // The text of time; valid until the next call.
    const QString& Format(const QTime& time);
    // False when the format is handed to QLocale whole.
    bool IsSplit() const { return m_split; }

private:
    enum class Field { Literal, Hour, Minute, Second };
    struct Piece {
        Field field = Field::Literal;
        QString literal;
        std::vector<QString> texts; // by hour, minute or second
    };
    bool Split();

    QLocale m_locale;
    QString m_format;
    std::vector<Piece> m_pieces;
    bool m_split = false;
    QString m_text;
};
