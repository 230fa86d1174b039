#include "directory/phonebookcsvwriter.h"

#include <QFile>
#include <cerrno>

namespace {

// Appends the field in quotes, an inner quote doubled.
void AppendQuoted(QString& line, const QString& text)
{
    line += u'"';
    if (text.contains(u'"')) {
        for (const QChar c : text) {
            line += c;
            if (c == u'"')
                line += c;
        }
    } else {
        line += text;
    }
    line += u'"';
}

int LastError(int fallback = EIO)
{
    return errno ? errno : fallback;
}

} // namespace

CPhonebookCsvWriter::~CPhonebookCsvWriter()
{
    if (m_file)
        std::fclose(m_file);
}

CString CPhonebookCsvWriter::FormatLine(const CString& name, const CString& number, const CString* description,
                                        const CString& visibility)
{
    const QString& text = description ? description->q() : QString();
    QString line;
    line.reserve(name.q().size() + number.q().size() + text.size() + visibility.q().size() + 16);
    AppendQuoted(line, name.q());
    line += u';';
    AppendQuoted(line, number.q());
    line += u';';
    AppendQuoted(line, text);
    line += u';';
    AppendQuoted(line, visibility.q());
    return CString(line);
}

CString CPhonebookCsvWriter::HeaderLine()
{
    return CString(QStringLiteral("\"Name\";\"Number\";\"Description\";\"Visibility in Phonebook\""));
}

int CPhonebookCsvWriter::Open(const CString& path, bool append)
{
    Close();
    errno = 0;
    m_file = std::fopen(QFile::encodeName(path.q()).constData(), append ? "ab" : "wb");
    if (!m_file)
        return LastError(EACCES);
    errno = 0;
    if (std::fseek(m_file, 0, SEEK_END) != 0)
        return LastError();
    if (std::ftell(m_file) == 0 && std::fwrite("\xEF\xBB\xBF", 1, 3, m_file) != 3)
        return LastError();
    return 0;
}

int CPhonebookCsvWriter::WriteLine(const CString& line)
{
    if (!m_file)
        return EBADF;
    QByteArray bytes = line.q().toUtf8();
    bytes += "\r\n";
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), m_file) != static_cast<size_t>(bytes.size()))
        return LastError();
    return 0;
}

int CPhonebookCsvWriter::Close()
{
    if (!m_file)
        return 0;
    errno = 0;
    const bool failed = std::fflush(m_file) != 0 || std::ferror(m_file);
    const int flushError = errno;
    const bool closeFailed = std::fclose(m_file) != 0;
    m_file = nullptr;
    if (failed)
        return flushError ? flushError : EIO;
    return closeFailed ? LastError() : 0;
}
