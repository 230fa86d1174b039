#pragma once
// CFileException: a failed file operation, with its cause and the operating system's error number
// (errno; -1 when there is none).
#include "platform/mfc/cexception.h"

class CFileException : public CException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    CFileException(int cause = none, LONG osError = -1, const wchar_t* fileName = nullptr);

    using CException::GetErrorMessage;
    CString GetErrorMessage() const override;

    // The cause that an errno value stands for.
    static int OsErrorToException(LONG osError);
    [[noreturn]] static void ThrowOsError(LONG osError, const wchar_t* fileName = nullptr);

    int m_cause = none;
    LONG m_lOsError = -1;
    CString m_strFileName;
};
