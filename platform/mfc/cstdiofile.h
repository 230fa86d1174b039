#pragma once
// CStdioFile: a file read and written by lines of text. In text mode (the default) reading detects
// the encoding: a UTF-16 or UTF-8 mark, else UTF-8 when the whole file is valid UTF-8, else
// Windows-1252. Reading goes through a bounded buffer, so files of any size are read line by line.
// Writing uses UTF-8 unless SetWriteEncoding chose another; appending to a file that starts with a
// UTF-16 mark keeps UTF-16. A mark is written only at the start of the file.
#include "platform/mfc/cfile.h"
#include "platform/mfc/textcodec.h"

#include <QByteArray>

class CStdioFile : public CFile {
public:
    CStdioFile() = default;
    // Opens or throws.
    CStdioFile(const wchar_t* fileName, UINT openFlags);

    BOOL Open(const wchar_t* fileName, UINT openFlags, CFileException* error = nullptr) override;
    void Abort() override;

    // The next line without its "\n" (text mode: nor its "\r\n"); FALSE at the end of the file.
    virtual BOOL ReadString(CString& line);
    // Writes the text as given, encoded.
    virtual void WriteString(const wchar_t* text);

    void SetWriteEncoding(TextEncoding encoding);
    // The encoding reading found (valid once a line has been read).
    TextEncoding GetReadEncoding() const { return m_readEncoding; }

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    void SetLength(ULONGLONG length) override;

private:
    void dropBuffer();
    void detectReadEncoding();
    TextEncoding markAtStart();
    TextEncoding writeEncoding();
    bool fill();

    bool m_binary = false;
    bool m_writeOnly = false;
    bool m_readEncodingKnown = false;
    TextEncoding m_readEncoding = TextEncoding::Utf8;
    bool m_writeEncodingKnown = false;
    TextEncoding m_writeEncoding = TextEncoding::Utf8;
    QByteArray m_buffer;      // bytes read ahead of the logical position
    qsizetype m_bufferPos = 0; // first unread byte in m_buffer
};
