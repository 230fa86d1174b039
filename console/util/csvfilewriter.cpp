/*
 * Turns rows of text into CSV lines and writes them through a buffered C stream, answering errno
 * values on failure. A caller opens the file, writes lines built by QuotedLine, and ends with
 * Close or Finish. Because of the buffering, a full disk may show only at the close, so that last
 * result counts as much as those of the writes.
 */
#include "console/util/csvfilewriter.h"

#include <QFile>
#include <cerrno>

namespace {

// The fallback covers a failing call that leaves errno at 0, which works only because callers
// clear errno beforehand.
int CsvLastError(int fallback = EIO)
{
    return errno ? errno : fallback;
}

} // namespace

CCsvFileWriter::~CCsvFileWriter()
{
    if (m_file)
        std::fclose(m_file);
}

CString CCsvFileWriter::QuotedLine(std::initializer_list<QString> fields)
{
    qsizetype size = 0;
    for (const QString& f : fields)
        size += f.size() + 3;
    QString line;
    line.reserve(size);
    for (const QString& text : fields) {
        // A field already written has left at least its quotes, so the line is empty only before
        // the first field, even when that field is empty.
        if (!line.isEmpty())
            line += u';';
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
    return CString(line);
}

int CCsvFileWriter::Open(const CString& path, bool append)
{
    Close();
    m_path = path;
    errno = 0;
    m_file = std::fopen(QFile::encodeName(path.q()).constData(), append ? "ab" : "wb");
    if (!m_file)
        return CsvLastError(EACCES);
    if (!m_byteOrderMark)
        return 0;
    errno = 0;
    // C does not fix the initial position of a stream opened for append; after this seek ftell
    // gives the file's size.
    if (std::fseek(m_file, 0, SEEK_END) != 0)
        return CsvLastError();
    if (std::ftell(m_file) == 0 && std::fwrite("\xEF\xBB\xBF", 1, 3, m_file) != 3)
        return CsvLastError();
    return 0;
}

int CCsvFileWriter::WriteLine(const CString& line)
{
    if (!m_file)
        return EBADF;
    QByteArray bytes = line.q().toUtf8();
    bytes += "\r\n";
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), m_file) != static_cast<size_t>(bytes.size()))
        return CsvLastError();
    return 0;
}

CString CCsvFileWriter::ErrorText(int error)
{
    return CString(qt_error_string(error));
}

int CCsvFileWriter::Finish(int earlier, CString* failure)
{
    const int closed = Close();
    const int error = earlier ? earlier : closed;
    // The administrator learns which file failed, not only why.
    if (error && failure)
        *failure = m_path.IsEmpty() ? ErrorText(error) : m_path + L": " + ErrorText(error);
    return error;
}

int CCsvFileWriter::Close()
{
    if (!m_file)
        return 0;
    errno = 0;
    const bool failed = std::fflush(m_file) != 0 || std::ferror(m_file);
    // Saved before fclose, which may overwrite errno; the stream is closed even when the flush
    // failed.
    const int flushError = errno;
    const bool closeFailed = std::fclose(m_file) != 0;
    m_file = nullptr;
    if (failed)
        return flushError ? flushError : EIO;
    return closeFailed ? CsvLastError() : 0;
}
