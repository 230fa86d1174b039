/*
 * Gives an MFC-style file class on top of a POSIX descriptor held by a QFile. Open translates the
 * flags twice, once for open(2) and once for Qt, and hands the descriptor over; the member calls
 * then check ensureOpen() first and report failures as CFileException. m_path is set while a file
 * is open and emptied by Abort, so status and name queries depend on it. The static calls work on
 * paths and need no open file.
 */
#include "platform/mfc/cfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray nativePath(const wchar_t* name) { return QFile::encodeName(QString::fromWCharArray(name)); }

// Without O_EXCL, modeCreate also opens a file that exists, and empties it unless modeNoTruncate
// is given.
int openFlagsFor(UINT flags)
{
    int f = O_CLOEXEC;
    if (flags & CFile::modeReadWrite) f |= O_RDWR;
    else if (flags & CFile::modeWrite) f |= O_WRONLY;
    else f |= O_RDONLY;
    if (flags & CFile::modeCreate) {
        f |= O_CREAT;
        if (!(flags & CFile::modeNoTruncate)) f |= O_TRUNC;
    }
    return f;
}

QIODevice::OpenMode qtModeFor(UINT flags)
{
    // Unbuffered, so written data reaches the descriptor at once and the direct ftruncate and
    // fsync calls see the same state as QFile. The access part must match openFlagsFor.
    QIODevice::OpenMode mode = QIODevice::Unbuffered;
    if (flags & CFile::modeReadWrite) mode |= QIODevice::ReadWrite;
    else if (flags & CFile::modeWrite) mode |= QIODevice::WriteOnly;
    else mode |= QIODevice::ReadOnly;
    return mode;
}
} // namespace

CFile::CFile(const wchar_t* fileName, UINT openFlags)
{
    // No error object is passed, so a failed open throws out of the constructor.
    Open(fileName, openFlags);
}

CFile::~CFile()
{
    m_file.close();
}

BOOL CFile::Open(const wchar_t* fileName, UINT openFlags, CFileException* error)
{
    // A file already open is closed first, and stays closed if the new open fails.
    Abort();
    const CString name(fileName ? fileName : L"");
    // One exit for failures: throws without an error object, else fills it and returns FALSE.
    auto fail = [&](int osError, int cause) -> BOOL {
        CFileException e(cause, osError, name);
        if (!error) throw e;
        *error = e;
        return FALSE;
    };
    if (name.IsEmpty()) return fail(ENOENT, CFileException::badPath);

    const QString path = name.q();
    const int fd = ::open(nativePath(fileName).constData(), openFlagsFor(openFlags), 0666);
    if (fd < 0) {
        const int osError = errno;
        int cause = CFileException::OsErrorToException(osError);
        // ENOENT covers a missing file and a missing folder. For "a/b.txt" the cause becomes
        // badPath when folder a does not exist.
        if (osError == ENOENT && !QFileInfo(QFileInfo(path).absolutePath()).isDir()) cause = CFileException::badPath;
        return fail(osError, cause);
    }
    struct stat st {};
    // open(2) accepts a directory for reading, so it has to be turned away here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(EISDIR, CFileException::accessDenied);
    }
    // From here QFile owns the descriptor and closes it.
    if (!m_file.open(fd, qtModeFor(openFlags), QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(EBADF, CFileException::genericException);
    }
    // Stored as an absolute path, so a later change of the working directory does not alter what
    // it names.
    m_path = QFileInfo(path).absoluteFilePath();
    return TRUE;
}

void CFile::Close()
{
    // Closing a file that is not open throws; Abort is the quiet form.
    ensureOpen();
    Abort();
}

void CFile::Abort()
{
    if (m_file.isOpen()) m_file.close();
    m_path.Empty();
}

void CFile::ensureOpen() const
{
    if (!m_file.isOpen()) throw CFileException(CFileException::invalidFile, EBADF, m_path);
}

void CFile::throwError(int osError) const
{
    // A failure that left no errno is reported as a general I/O error.
    CFileException::ThrowOsError(osError ? osError : EIO, m_path);
}

UINT CFile::Read(void* buffer, UINT count)
{
    ensureOpen();
    if (count == 0) return 0;
    if (!buffer) throw CFileException(CFileException::genericException, EINVAL, m_path);
    // Cleared so that an older error is not taken for this call's.
    errno = 0;
    const qint64 n = m_file.read(static_cast<char*>(buffer), count);
    if (n < 0) throwError(errno);
    // May be less than count near the end of the file, and 0 at the end.
    return static_cast<UINT>(n);
}

void CFile::Write(const void* buffer, UINT count)
{
    ensureOpen();
    if (count == 0) return;
    if (!buffer) throw CFileException(CFileException::genericException, EINVAL, m_path);
    errno = 0;
    const qint64 n = m_file.write(static_cast<const char*>(buffer), count);
    // A short write that set no errno is reported as a full disk.
    if (n != static_cast<qint64>(count)) throwError(n >= 0 && errno == 0 ? ENOSPC : errno);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    ensureOpen();
    qint64 base = 0;
    if (from == current) base = m_file.pos();
    else if (from == end) base = m_file.size();
    else if (from != begin) throw CFileException(CFileException::badSeek, EINVAL, m_path);
    // Rejects a target before the start and a sum past INT64_MAX: in a file of 100 bytes, -100
    // from the end gives 0, but -101 throws badSeek.
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset))
        throw CFileException(CFileException::badSeek, EINVAL, m_path);
    errno = 0;
    if (!m_file.seek(base + offset)) CFileException::ThrowOsError(errno ? errno : EINVAL, m_path);
    return static_cast<ULONGLONG>(m_file.pos());
}

ULONGLONG CFile::GetPosition() const
{
    ensureOpen();
    return static_cast<ULONGLONG>(m_file.pos());
}

ULONGLONG CFile::GetLength() const
{
    ensureOpen();
    return static_cast<ULONGLONG>(m_file.size());
}

void CFile::SetLength(ULONGLONG length)
{
    ensureOpen();
    if (length > static_cast<ULONGLONG>(INT64_MAX)) throw CFileException(CFileException::badSeek, EINVAL, m_path);
    errno = 0;
    if (::ftruncate(m_file.handle(), static_cast<off_t>(length)) != 0) throwError(errno);
    // ftruncate leaves the position alone, so it is moved to the new end here.
    Seek(static_cast<LONGLONG>(length), begin);
}

void CFile::Flush()
{
    ensureOpen();
    m_file.flush();
    // EINVAL and EROFS mean that the target does not support syncing, which is not treated as a
    // failed write.
    if (::fsync(m_file.handle()) != 0 && errno != EINVAL && errno != EROFS) throwError(errno);
}

CString CFile::GetFileName() const { return CString(QFileInfo(m_path.q()).fileName()); }

// Cuts the last extension alone: "log.tar.gz" gives "log.tar".
CString CFile::GetFileTitle() const { return CString(QFileInfo(m_path.q()).completeBaseName()); }

BOOL CFile::GetStatus(CFileStatus& status) const
{
    return m_path.IsEmpty() ? FALSE : GetStatus(m_path, status);
}

void CFile::Remove(const wchar_t* fileName)
{
    if (::unlink(nativePath(fileName ? fileName : L"").constData()) != 0)
        CFileException::ThrowOsError(errno, fileName);
}

void CFile::Rename(const wchar_t* oldName, const wchar_t* newName)
{
    const QByteArray from = nativePath(oldName ? oldName : L"");
    const QByteArray to = nativePath(newName ? newName : L"");
    // RENAME_NOREPLACE makes the rename fail if newName exists, where plain rename would replace
    // it.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return;
    int osError = errno;
    if (osError == EINVAL || osError == ENOSYS) { // a file system without the no-replace rename
        struct stat st {};
        // lstat does not follow links, so a dangling link at the new name also counts as existing.
        if (::lstat(to.constData(), &st) == 0) CFileException::ThrowOsError(EEXIST, oldName);
        if (::rename(from.constData(), to.constData()) == 0) return;
        osError = errno;
    }
    CFileException::ThrowOsError(osError, oldName);
}

BOOL CFile::GetStatus(const wchar_t* fileName, CFileStatus& status)
{
    const QFileInfo info(QString::fromWCharArray(fileName ? fileName : L""));
    if (!fileName || !*fileName || !info.exists()) return FALSE;
    const auto seconds = [](const QDateTime& t) { return CTime(t.isValid() ? static_cast<time_t>(t.toSecsSinceEpoch()) : 0); };
    // Not every file system records a birth time; the time of the last metadata change stands in.
    const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
    status.m_ctime = seconds(created);
    status.m_mtime = seconds(info.lastModified());
    status.m_atime = seconds(info.lastRead());
    // A directory reports size 0.
    status.m_size = info.isDir() ? 0 : static_cast<ULONGLONG>(info.size());
    BYTE attributes = CFileStatus::normal;
    if (!info.isWritable()) attributes |= CFileStatus::readOnly;
    if (info.isHidden()) attributes |= CFileStatus::hidden;
    if (info.isDir()) attributes |= CFileStatus::directory;
    status.m_attribute = attributes;
    status.m_szFullName = info.absoluteFilePath();
    return TRUE;
}
