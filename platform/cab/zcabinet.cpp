/*
 * Unpacks matching entries of a cabinet through libmspack. OpenCabinet must succeed first: it
 * stores the path, checks that the file parses and leaves a decompressor in m_context.
 * ExtractFiles opens the cabinet again from that path and passes its entries to ExtractEntry one
 * by one until one fails. Most failures close the context, after which extraction returns FALSE
 * until the cabinet is opened again. System failures go to LastError and libmspack's codes to
 * LastOperation.
 */
#include "platform/cab/zcabinet.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kKeptAttributes = MSCAB_ATTRIB_RDONLY | MSCAB_ATTRIB_HIDDEN | MSCAB_ATTRIB_SYSTEM | MSCAB_ATTRIB_ARCH;

std::string joinPath(const std::string& folder, const std::string& name)
{
    // An empty folder gives the bare name, relative to the current directory; "out" and "out/"
    // both lead to "out/a.txt".
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

QDateTime entryTime(const mscabd_file* e)
{
    // A cabinet stores no time zone, and QDateTime takes these fields as local time.
    return QDateTime(QDate(e->date_y, e->date_m, e->date_d), QTime(e->time_h, e->time_m, e->time_s));
}

// Shell-style match of a file name pattern ("*" and "?"), without regard to case.
bool matchesSpec(const QString& name, const QString& spec)
{
    // The converted pattern is anchored at both ends, so "*.txt" does not match "a.txt.bak".
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(spec),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}
} // namespace

ZCabinet::~ZCabinet()
{
    Close();
}

BOOL ZCabinet::OpenCabinet(const char* folder, const char* cabinetFile)
{
    Close();
    CabinetFolder = folder ? folder : "";
    CabinetFile = cabinetFile ? cabinetFile : "";
    // Splits at the last dot and leaves the dot with the extension: "data.v1.cab" gives "data.v1"
    // and ".cab".
    const size_t dot = CabinetFile.rfind('.');
    CabinetName = dot == std::string::npos ? CabinetFile : CabinetFile.substr(0, dot);
    CabinetExt = dot == std::string::npos ? std::string() : CabinetFile.substr(dot);
    CabinetPath = joinPath(CabinetFolder, CabinetFile);
    return CreateDecompressor();
}

BOOL ZCabinet::CreateDecompressor()
{
    m_context = mspack_create_cab_decompressor(nullptr);
    if (!m_context) {
        LastOperation = MSPACK_ERR_NOMEMORY;
        LastError = ENOMEM;
        return FALSE;
    }
    // This plain open serves to get the system's errno for a missing or unreadable file; libmspack
    // reports only its own codes.
    const int fd = ::open(CabinetPath.c_str(), O_RDONLY);
    if (fd < 0) {
        LastError = errno;
        Close();
        return FALSE;
    }
    ::close(fd);
    mscabd_cabinet* cab = m_context->open(m_context, CabinetPath.c_str());
    if (!cab) {
        LastOperation = m_context->last_error(m_context);
        Close();
        return FALSE;
    }
    // The parse was just a test. The decompressor stays for ExtractFiles.
    m_context->close(m_context, cab);
    return TRUE;
}

BOOL ZCabinet::Close()
{
    // FALSE means there was nothing to close, so repeated calls and the destructor's call do no
    // harm.
    if (!m_context) return FALSE;
    mspack_destroy_cab_decompressor(m_context);
    m_context = nullptr;
    return TRUE;
}

BOOL ZCabinet::ExtractFiles(const char* targetFolder, const char* fileSpec, int overwriteFlags)
{
    TargetFolder = targetFolder ? targetFolder : "";
    FileSpec = fileSpec ? fileSpec : "";
    OverwriteFlags = overwriteFlags;
    if (!m_context) return FALSE;

    mscabd_cabinet* cab = m_context->open(m_context, CabinetPath.c_str());
    if (!cab) {
        LastOperation = m_context->last_error(m_context);
        Close();
        return FALSE;
    }
    bool ok = true;
    for (mscabd_file* entry = cab->files; entry && ok; entry = entry->next) ok = ExtractEntry(entry) != 0;
    // The cabinet belongs to the decompressor, so it is released before Close can destroy that.
    m_context->close(m_context, cab);
    if (!ok) Close();
    return ok ? TRUE : FALSE;
}

int ZCabinet::ExtractEntry(mscabd_file* entry)
{
    // The attribute tells whether the stored name is UTF-8; other names are read as Latin-1.
    const QString name = (entry->attribs & MSCAB_ATTRIB_UTF_NAME) ? QString::fromUtf8(entry->filename)
                                                                   : QString::fromLatin1(entry->filename);
    // A name that does not match returns 1, as a skip, so the loop in ExtractFiles goes on.
    if (!matchesSpec(name, QString::fromUtf8(FileSpec.c_str()))) return 1;
    // The entry's name must not lead out of the target folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return 1;
    // Unlike a skipped name, an entry over the limit counts as a failure and stops the whole
    // extraction.
    if (entry->length > kMaxEntryBytes) {
        LastError = EFBIG;
        return 0;
    }
    const std::string path = joinPath(TargetFolder, name.toUtf8().toStdString());
    const QString qpath = QString::fromUtf8(path.c_str());

    struct stat st{};
    // lstat looks at a link itself, not its target. A link or folder is not a regular file, so it
    // counts as different but never as newer.
    if (::lstat(path.c_str(), &st) == 0) {
        const QDateTime when = entryTime(entry);
        const QDateTime existing = QFileInfo(qpath).lastModified();
        // Compared in whole seconds, because the cabinet's times hold no fractions.
        const qint64 a = existing.toSecsSinceEpoch(), b = when.toSecsSinceEpoch();
        const bool sameTime = S_ISREG(st.st_mode) && a == b;
        const bool newer = S_ISREG(st.st_mode) && b > a;
        const bool sizeDiffers = S_ISREG(st.st_mode) && static_cast<quint64>(st.st_size) != entry->length;
        // With an older entry of equal size, the "different" flag writes and the "newer" flag
        // skips. With no flag set, whatever exists is kept.
        bool write = false;
        if (OverwriteFlags & CAB_OVERWRITE_ALWAYS) write = true;
        else if (OverwriteFlags & CAB_OVERWRITE_IF_DIFFERENT) write = !sameTime || sizeDiffers;
        else if (OverwriteFlags & CAB_OVERWRITE_IF_NEWER) write = newer || (sameTime && sizeDiffers);
        if (!write) return 1;
    } else if (errno != ENOENT) {
        LastError = errno;
        return 0;
    }

    // Written under a new name beside the target and moved over it: an existing read-only file or
    // a link in its place is replaced, never written through.
    std::string temp = joinPath(TargetFolder, ".cabextract-XXXXXX");
    // mkstemp fills in the X's in place and creates the file, so temp then holds the real name.
    // Being in the target folder keeps the later rename within one file system.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        LastError = errno;
        return 0;
    }
    ::close(fd);
    if (m_context->extract(m_context, entry, temp.c_str()) != MSPACK_ERR_OK) {
        LastOperation = m_context->last_error(m_context);
        ::unlink(temp.c_str());
        return 0;
    }
    QFile out(QString::fromUtf8(temp.c_str()));
    const QDateTime when = entryTime(entry);
    // The times are set after extraction, since writing would change them, and before the
    // permissions, since a read-only file could not be opened this way. If the open fails, the
    // entry is still delivered, with its current times.
    if (out.open(QIODevice::ReadWrite)) {
        out.setFileTime(when, QFileDevice::FileModificationTime);
        out.setFileTime(when, QFileDevice::FileAccessTime);
        out.close();
    }
    // mkstemp creates the file for its owner alone, so read access for the others is added here;
    // write access depends on the entry's read-only attribute.
    QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!(entry->attribs & kKeptAttributes & MSCAB_ATTRIB_RDONLY)) perms |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    out.setPermissions(perms);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        LastError = errno;
        ::unlink(temp.c_str());
        return 0;
    }
    return 1;
}
