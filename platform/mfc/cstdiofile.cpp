/*
 * Reads and writes encoded text lines on top of CFile, with a read-ahead buffer between the two.
 * While unread bytes are buffered, CFile's own position runs ahead of the logical one, so
 * GetPosition subtracts them and Write, Seek and SetLength call dropBuffer first. The read
 * encoding is detected at the first ReadString and the write encoding settled at the first
 * WriteString; both are kept until Abort. Calls written as CFile:: go straight to the file, past
 * the overrides here.
 */
#include "platform/mfc/cstdiofile.h"

#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
constexpr UINT kChunk = 64 * 1024;

// Size in bytes of the mark an encoding puts at the file start; 0 means that it has none to skip
// or strip.
qsizetype markLength(TextEncoding e)
{
    switch (e) {
    case TextEncoding::Utf8Bom: return 3;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: return 2;
    default: return 0;
    }
}

TextEncoding markOf(const QByteArray& head)
{
    if (head.startsWith("\xFF\xFE")) return TextEncoding::Utf16LE;
    if (head.startsWith("\xFE\xFF")) return TextEncoding::Utf16BE;
    if (head.startsWith("\xEF\xBB\xBF")) return TextEncoding::Utf8Bom;
    // Also the answer for a file too short to hold a mark; detectReadEncoding takes it as
    // undecided and goes on to check the content.
    return TextEncoding::Utf8;
}
} // namespace

CStdioFile::CStdioFile(const wchar_t* fileName, UINT openFlags)
{
    Open(fileName, openFlags);
}

BOOL CStdioFile::Open(const wchar_t* fileName, UINT openFlags, CFileException* error)
{
    const BOOL ok = CFile::Open(fileName, openFlags, error);
    m_binary = (openFlags & typeBinary) != 0;
    // modeReadWrite wins when both bits are set, because that handle can read as well.
    m_writeOnly = (openFlags & modeWrite) && !(openFlags & modeReadWrite);
    return ok;
}

void CStdioFile::Abort()
{
    CFile::Abort();
    m_buffer.clear();
    m_bufferPos = 0;
    // Forgetting both encodings makes the object detect afresh when it is opened on another file.
    m_readEncodingKnown = false;
    m_readEncoding = TextEncoding::Utf8;
    m_writeEncodingKnown = false;
    m_writeEncoding = TextEncoding::Utf8;
}

void CStdioFile::SetWriteEncoding(TextEncoding encoding)
{
    m_writeEncoding = encoding;
    // Marks the choice as settled, so writeEncoding does not look at the file's mark.
    m_writeEncodingKnown = true;
}

void CStdioFile::dropBuffer()
{
    // With nothing unread, CFile already stands at the logical position and no seek is needed.
    if (m_bufferPos >= m_buffer.size()) {
        m_buffer.clear();
        m_bufferPos = 0;
        return;
    }
    // Must be taken before the buffer is cleared, since GetPosition depends on the unread count.
    const ULONGLONG logical = GetPosition();
    m_buffer.clear();
    m_bufferPos = 0;
    CFile::Seek(static_cast<LONGLONG>(logical), begin);
}

ULONGLONG CStdioFile::GetPosition() const
{
    // With CFile at 65536 and 100 of 65536 buffered bytes used, this gives 65536 - 65436 = 100.
    return CFile::GetPosition() - static_cast<ULONGLONG>(m_buffer.size() - m_bufferPos);
}

UINT CStdioFile::Read(void* buffer, UINT count)
{
    ensureOpen();
    // Buffered bytes go out first and the file supplies the rest: with 10 left and 25 asked for,
    // 10 are copied and 15 read.
    const qsizetype buffered = std::min<qsizetype>(m_buffer.size() - m_bufferPos, count);
    if (buffered > 0) {
        if (!buffer) throw CFileException(CFileException::genericException, EINVAL, GetFilePath());
        std::memcpy(buffer, m_buffer.constData() + m_bufferPos, static_cast<std::size_t>(buffered));
        m_bufferPos += buffered;
    }
    if (static_cast<UINT>(buffered) == count) return count;
    return static_cast<UINT>(buffered) + CFile::Read(static_cast<char*>(buffer) + buffered, count - static_cast<UINT>(buffered));
}

void CStdioFile::Write(const void* buffer, UINT count)
{
    ensureOpen();
    dropBuffer();
    CFile::Write(buffer, count);
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from)
{
    ensureOpen();
    dropBuffer();
    return CFile::Seek(offset, from);
}

void CStdioFile::SetLength(ULONGLONG length)
{
    ensureOpen();
    dropBuffer();
    CFile::SetLength(length);
}

TextEncoding CStdioFile::markAtStart()
{
    char head[3] = {};
    qint64 n = 0;
    if (m_writeOnly) { // the handle cannot read; look through a second one
        QFile file(GetFilePath().q());
        // A failed open or read leaves n at 0, which counts as no mark.
        if (file.open(QIODevice::ReadOnly)) n = std::max<qint64>(0, file.read(head, sizeof head));
    } else {
        // The logical position is saved before the buffer goes and restored after the look at the
        // first bytes.
        const ULONGLONG here = GetPosition();
        dropBuffer();
        CFile::Seek(0, begin);
        n = CFile::Read(head, sizeof head);
        CFile::Seek(static_cast<LONGLONG>(here), begin);
    }
    return markOf(QByteArray(head, static_cast<qsizetype>(n)));
}

void CStdioFile::detectReadEncoding()
{
    m_readEncoding = markAtStart();
    if (m_readEncoding == TextEncoding::Utf8) {
        // No mark: UTF-8 when the whole file is valid UTF-8, checked in bounded chunks.
        const ULONGLONG here = GetPosition();
        dropBuffer();
        CFile::Seek(0, begin);
        QStringDecoder utf8(QStringDecoder::Utf8);
        QByteArray chunk(kChunk, Qt::Uninitialized);
        // The decoder keeps its state between chunks, so a character split across a 64 KB boundary
        // is no error.
        for (;;) {
            const UINT n = CFile::Read(chunk.data(), kChunk);
            if (n == 0) break;
            const QString decoded = utf8(QByteArrayView(chunk.constData(), n)); // decodes on conversion
            if (utf8.hasError()) break;
        }
        // A file ending in the lone byte E9, which opens a three-byte sequence, fails only here
        // and is then read as Windows-1252.
        const QString tail = utf8(QByteArrayView("\n", 1)); // a sequence cut off at the end is an error too
        if (utf8.hasError()) m_readEncoding = TextEncoding::Windows1252;
        CFile::Seek(static_cast<LONGLONG>(here), begin);
    }
    m_readEncodingKnown = true;
}

bool CStdioFile::fill()
{
    // Used bytes are removed first, so the buffer grows past one chunk only when a line does.
    if (m_bufferPos > 0) {
        m_buffer.remove(0, m_bufferPos);
        m_bufferPos = 0;
    }
    const qsizetype old = m_buffer.size();
    m_buffer.resize(old + kChunk);
    const UINT n = CFile::Read(m_buffer.data() + old, kChunk);
    // The size must match what was really read, because GetPosition counts it.
    m_buffer.resize(old + n);
    return n > 0;
}

BOOL CStdioFile::ReadString(CString& line)
{
    ensureOpen();
    if (!m_readEncodingKnown) detectReadEncoding();
    if (GetPosition() == 0 && markLength(m_readEncoding) > 0) Seek(markLength(m_readEncoding), begin);

    const bool wide = m_readEncoding == TextEncoding::Utf16LE || m_readEncoding == TextEncoding::Utf16BE;
    // The explicit length 2 keeps the zero byte in the pattern.
    const QByteArray newline = m_readEncoding == TextEncoding::Utf16LE   ? QByteArray("\n\0", 2)
                               : m_readEncoding == TextEncoding::Utf16BE ? QByteArray("\0\n", 2)
                                                                         : QByteArray("\n");
    qsizetype searchFrom = m_bufferPos;
    qsizetype found = -1;
    for (;;) {
        // In UTF-16 a match at an odd offset from the line start straddles two units and is passed
        // over: the little-endian bytes 41 0A 00 4E hold 0A 00, yet they are U+0A41 and U+4E00.
        found = m_buffer.indexOf(newline, searchFrom);
        while (wide && found >= 0 && (found - m_bufferPos) % 2 != 0) found = m_buffer.indexOf(newline, found + 1);
        if (found >= 0) break;
        // Look again only in what is new, from the last whole unit before it.
        const qsizetype scanned = m_buffer.size() - m_bufferPos;
        if (!fill()) break;
        // For UTF-16 this steps back to an even offset: 101 scanned bytes resume at 98. A one-byte
        // newline cannot be split, so other encodings resume at the first new byte.
        searchFrom = m_bufferPos + std::max<qsizetype>(0, scanned - (wide ? scanned % 2 + 2 : 0));
    }
    // Only an end with nothing unread is FALSE; an empty line gives TRUE, and so does a last line
    // without a newline.
    if (found < 0 && m_bufferPos >= m_buffer.size()) {
        line.Empty();
        return FALSE;
    }
    const qsizetype end = found >= 0 ? found : m_buffer.size();
    QString text = DecodeTextAs(m_buffer.mid(m_bufferPos, end - m_bufferPos),
                                m_readEncoding == TextEncoding::Utf8Bom ? TextEncoding::Utf8 : m_readEncoding);
    m_bufferPos = found >= 0 ? found + newline.size() : m_buffer.size();
    // A "\r" at the very end of the file, with no "\n" after it, stays in the text.
    if (!m_binary && found >= 0 && text.endsWith(u'\r')) text.chop(1);
    line = text;
    return TRUE;
}

TextEncoding CStdioFile::writeEncoding()
{
    if (!m_writeEncodingKnown) {
        // Appending to a UTF-16 file keeps UTF-16; anything else is written as UTF-8.
        const TextEncoding mark = GetLength() > 0 ? markAtStart() : TextEncoding::Utf8;
        m_writeEncoding = (mark == TextEncoding::Utf16LE || mark == TextEncoding::Utf16BE) ? mark : TextEncoding::Utf8;
        m_writeEncodingKnown = true;
    }
    return m_writeEncoding;
}

void CStdioFile::WriteString(const wchar_t* text)
{
    ensureOpen();
    if (!text) throw CFileException(CFileException::genericException, EINVAL, GetFilePath());
    const TextEncoding encoding = writeEncoding();
    QByteArray bytes = EncodeText(QString::fromWCharArray(text), encoding);
    // Away from the file start the mark is cut off again. This relies on EncodeText putting one in
    // front for just those encodings to which markLength gives a length.
    if (GetPosition() != 0) bytes.remove(0, markLength(encoding));
    if (!bytes.isEmpty()) Write(bytes.constData(), static_cast<UINT>(bytes.size()));
}
