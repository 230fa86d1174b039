#pragma once
// CFile: an unbuffered binary file over QFile. Failures throw CFileException, except Open when it
// is given an exception object to fill. Share flags are accepted and have no effect.
#include "platform/mfc/cfileexception.h"
#include "platform/mfc/cfilestatus.h"
#include "platform/mfc/cstring.h"

#include <QFile>

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,   // CStdioFile only
        typeBinary = 0x8000, // CStdioFile only
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Opens or throws.
    CFile(const wchar_t* fileName, UINT openFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // FALSE with *error filled when error is given; throws CFileException when it is not.
    virtual BOOL Open(const wchar_t* fileName, UINT openFlags, CFileException* error = nullptr);
    virtual void Close();
    // Closes without reporting anything.
    virtual void Abort();
    BOOL IsOpen() const { return m_file.isOpen(); }

    // Reads up to count bytes; 0 at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    // Cuts or extends the file; the position moves to the new end.
    virtual void SetLength(ULONGLONG length);
    // Writes the file's data through to the disk.
    virtual void Flush();

    CString GetFilePath() const { return m_path; }
    CString GetFileName() const;
    CString GetFileTitle() const;
    BOOL GetStatus(CFileStatus& status) const;

    static void Remove(const wchar_t* fileName);
    // Fails when newName exists already.
    static void Rename(const wchar_t* oldName, const wchar_t* newName);
    static BOOL GetStatus(const wchar_t* fileName, CFileStatus& status);

protected:
    void ensureOpen() const;
    [[noreturn]] void throwError(int osError) const;

private:
    QFile m_file;
    CString m_path;
};
