/*
 * Splits a text into a preamble and bracketed sections of raw lines, and joins them again with
 * CRLF line ends. Load and Parse replace the whole content. Lookups by name take the first match,
 * so a later section of the same name is written back but not found.
 */
#include "clientcfg/keyfile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

BOOL CKeyFile::Load(const QString& path)
{
    m_preamble.clear();
    m_sections.clear();
    Encoding = TextEncoding::Utf16LE;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes) return FALSE;
    const QByteArray bytes = file.read(kMaxBytes);
    Parse(DecodeText(bytes, &Encoding));
    return TRUE;
}

void CKeyFile::Parse(const QString& text)
{
    m_preamble.clear();
    m_sections.clear();
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    for (const QString& line : text.split(lineBreak)) {
        const QString trimmed = line.trimmed();
        // " [ Keys ] x" gives the name "Keys" and drops the x; a "[" line without "]" stays an
        // ordinary line.
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        if (trimmed.startsWith(QLatin1Char('[')) && close > 0) {
            m_sections.append({trimmed.mid(1, close - 1).trimmed(), {}});
            continue;
        }
        (m_sections.isEmpty() ? m_preamble : m_sections.last().lines).append(line);
    }
    // The split leaves one empty line after a final line break.
    QStringList& last = m_sections.isEmpty() ? m_preamble : m_sections.last().lines;
    // Text() ends each line with a break, so without this every load and save would add a blank
    // line.
    if (!last.isEmpty() && last.last().isEmpty()) last.removeLast();
}

QString CKeyFile::Text() const
{
    QString out;
    for (const QString& line : m_preamble) out += line + QStringLiteral("\r\n");
    for (const Section& s : m_sections) {
        out += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const QString& line : s.lines) out += line + QStringLiteral("\r\n");
    }
    return out;
}

BOOL CKeyFile::Save(const QString& path) const
{
    const QString text = Text();
    TextEncoding encoding = Encoding;
    // Decoding the encoded text again shows whether the code page holds every character; if not,
    // this save alone uses UTF-16, as Encoding stays unchanged.
    if (encoding == TextEncoding::Windows1252 && DecodeText(EncodeText(text, encoding)) != text)
        encoding = TextEncoding::Utf16LE;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return FALSE;
    file.write(EncodeText(text, encoding));
    // A failed write makes commit fail too, and the old file then stays in place.
    return file.commit() ? TRUE : FALSE;
}

int CKeyFile::find(const QString& name) const
{
    for (int i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

BOOL CKeyFile::GetSection(const QString& name, QStringList* lines) const
{
    lines->clear();
    const int i = find(name);
    if (i < 0) return FALSE;
    for (const QString& line : m_sections[i].lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char(';'))) lines->append(trimmed);
    }
    return TRUE;
}

void CKeyFile::SetSection(const QString& name, const QStringList& lines)
{
    const int i = find(name);
    // Comment and blank lines, which GetSection leaves out, are lost here unless the caller passes
    // them.
    if (i >= 0) m_sections[i].lines = lines;
    else m_sections.append({name, lines});
}

QStringList CKeyFile::SectionNames() const
{
    QStringList names;
    for (const Section& s : m_sections) names.append(s.name);
    return names;
}
