/*
 * Turns operating system error numbers into exception causes, and causes into English text.
 * ThrowOsError runs the number through OsErrorToException and throws an exception that keeps both
 * the cause and the raw number, so numbers that share a cause can still be told apart.
 * GetErrorMessage builds its text when asked, from those two values and the file name.
 */
#include "platform/mfc/cfileexception.h"

#include <cerrno>
#include <cstring>

namespace {
const wchar_t* causeText(int cause)
{
    switch (cause) {
    case CFileException::none: return L"No error occurred.";
    case CFileException::fileNotFound: return L"The file was not found.";
    case CFileException::badPath: return L"All or part of the path is invalid.";
    case CFileException::tooManyOpenFiles: return L"Too many files are open.";
    case CFileException::accessDenied: return L"Access to the file was denied.";
    case CFileException::invalidFile: return L"The file is not open.";
    case CFileException::removeCurrentDir: return L"The current folder cannot be removed.";
    case CFileException::directoryFull: return L"The folder is full.";
    case CFileException::badSeek: return L"The file position could not be set.";
    case CFileException::hardIO: return L"A hardware error occurred while accessing the file.";
    case CFileException::sharingViolation: return L"The file is in use.";
    case CFileException::lockViolation: return L"A locked region of the file was accessed.";
    case CFileException::diskFull: return L"The disk is full.";
    case CFileException::endOfFile: return L"The end of the file was reached.";
    default: return L"An unexpected error occurred while accessing the file.";
    }
}
} // namespace

CFileException::CFileException(int cause, LONG osError, const wchar_t* fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
}

CString CFileException::GetErrorMessage() const
{
    CString text = causeText(m_cause);
    // Zero and the default -1 have no system text to add, so the brackets are left out for them.
    // With cause fileNotFound, error ENOENT and file a.txt the result is "a.txt: The file was not
    // found. (...)", the brackets holding strerror's wording.
    if (m_lOsError > 0) text += CString(L" (") + CString(std::strerror(static_cast<int>(m_lOsError))) + L")";
    if (!m_strFileName.IsEmpty()) text = m_strFileName + L": " + text;
    return text;
}

int CFileException::OsErrorToException(LONG osError)
{
    switch (osError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    // A name that exists already counts as denied access, as the enum has no cause of its own for
    // it.
    case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    case EAGAIN: return lockViolation;
    case ESPIPE:
    case EOVERFLOW: return badSeek;
    case EIO: return hardIO;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    // Numbers without a case end up here, -1 included.
    default: return genericException;
    }
}

void CFileException::ThrowOsError(LONG osError, const wchar_t* fileName)
{
    throw CFileException(OsErrorToException(osError), osError, fileName);
}
