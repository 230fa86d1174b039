/*
 * Keeps one hive in memory as a tree and in step with its file, which other processes may replace
 * at any time. Reads go through current(), which compares the file's signature with the one last
 * loaded and reloads on a difference. Writes go through modify(), which takes the lock, refreshes
 * the tree, applies the change and replaces the file. A file that cannot be understood sets
 * m_damage, which blocks writing until startAfresh() moves the file aside or a reload finds it
 * sound.
 */
#include "platform/win/registryhive.h"

#include "platform/win/registry.h"
#include "platform/win/registryfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Holds an exclusive flock on a file for its lifetime.
class FileLock {
public:
    explicit FileLock(const QString& path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) return;
        int rc;
        do {
            // Waits until the other holder lets go; a signal may interrupt the wait, so it is
            // repeated.
            rc = ::flock(m_fd, LOCK_EX);
        } while (rc < 0 && errno == EINTR);
        if (rc < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileLock()
    {
        // Closing the descriptor releases the lock. The lock file itself stays for the next user.
        if (m_fd >= 0) ::close(m_fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
} // namespace

RegistryHive::RegistryHive(const QString& rootName, const QString& fileName)
    : m_rootName(rootName), m_fileName(fileName)
{
}

QString RegistryHive::directory()
{
    const QString dir = qEnvironmentVariable("QUADREL_REGISTRY_DIR");
    if (!dir.isEmpty()) return dir;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/quadrel");
}

// Replacing a file changes its inode, and writing in place changes its times, so either shows up
// as a different signature. Times are in nanoseconds to tell apart writes within one second.
RegistryHive::Signature RegistryHive::fromStat(const struct stat& st)
{
    Signature s;
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.mtime = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctime = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

RegistryHive::Signature RegistryHive::signatureOf(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? fromStat(st) : Signature{};
}

RegistryHive::Signature RegistryHive::signatureOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? fromStat(st) : Signature{};
}

// The folder is looked up on each call, so a changed QUADREL_REGISTRY_DIR takes effect at once and
// drops what was loaded from the old path.
void RegistryHive::followPath()
{
    const QString path = directory() + QLatin1Char('/') + m_fileName;
    if (path != m_path) {
        m_path = path;
        discard();
    }
}

void RegistryHive::discard()
{
    m_loaded = false;
    m_signature = Signature{};
    m_root.clear();
    m_kept.clear();
    m_damage.clear();
}

void RegistryHive::reload()
{
    m_root.clear();
    m_kept.clear();
    m_damage.clear();
    // Set even when reading fails below, so that a missing or damaged file is not read again until
    // its signature changes.
    m_loaded = true;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing file is an empty hive; one that is there but cannot be read is kept as it is.
        m_signature = signatureOf(m_path);
        if (m_signature.exists)
            m_damage = QStringLiteral("The registry file %1 cannot be read (%2).").arg(m_path, file.errorString());
        return;
    }
    // The signature of what was actually read, even if the file is replaced meanwhile.
    m_signature = signatureOf(file.handle());
    // Neither a file larger than any hive nor one that is no registry export at all is read whole.
    if (m_signature.size > RegistryFile::MaxFileSize) {
        m_damage = QStringLiteral("The registry file %1 is larger than a registry file can be (%2 bytes).")
                       .arg(m_path)
                       .arg(m_signature.size);
        return;
    }
    // Peeking leaves the read position at the start, so readAll below still gets the whole text.
    if (!RegistryFile::beginsLikeExport(file.peek(RegistryFile::HeadBytes))) {
        m_damage = QStringLiteral("The registry file %1 is not a registry export (it does not begin with \"%2\").")
                       .arg(m_path, QLatin1String(RegistryFile::Banner));
        return;
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_damage = QStringLiteral("The registry file %1 cannot be read (%2).").arg(m_path, file.errorString());
        return;
    }
    if (!RegistryFile::parse(text, m_rootName, m_root, &m_kept))
        m_damage = QStringLiteral("The registry file %1 is not a registry export (it does not begin with \"%2\").")
                       .arg(m_path, QLatin1String(RegistryFile::Banner));
}

QString RegistryHive::damage()
{
    current();
    return m_damage;
}

// Renames the damaged file within its folder and forgets the cached state; the next current()
// finds no file and so an empty hive.
LSTATUS RegistryHive::startAfresh(QString* keptAs)
{
    followPath();
    FileLock lock(m_path + QStringLiteral(".lock"));
    if (!lock.held()) return ERROR_CANTWRITE;
    // current() must run first, as it refreshes m_damage. Under the lock this also notices that
    // another process has already moved the file.
    if (current(), m_damage.isEmpty()) return ERROR_SUCCESS;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = m_path + QStringLiteral(".damaged-") + stamp;
    // rename() would silently replace an existing file, so a second one with the same stamp gets
    // the suffix -2, then -3.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = m_path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(target).constData()) != 0)
        return ERROR_CANTWRITE;
    if (keptAs) *keptAs = target;
    discard();
    return ERROR_SUCCESS;
}

// A reload clears the tree, so pointers to keys in it must not be held across another call.
RegistryKey& RegistryHive::current()
{
    followPath();
    if (!m_loaded || signatureOf(m_path) != m_signature) reload();
    return m_root;
}

// The change runs on the cached tree itself. If it fails or leaves changed false, nothing is
// written, so it must not have altered the tree in that case.
LSTATUS RegistryHive::modify(const std::function<LSTATUS(RegistryKey& root, bool* changed)>& change)
{
    followPath();
    if (!QDir().mkpath(directory())) return ERROR_CANTWRITE;
    // The lock is on a separate file because commit() puts a new file in place of the hive, and a
    // lock on the old one would not hold back those who open the new one.
    FileLock lock(m_path + QStringLiteral(".lock"));
    if (!lock.held()) return ERROR_CANTWRITE;
    // Read after the lock is taken, so the change builds on what other processes last wrote.
    RegistryKey& root = current();
    if (!m_damage.isEmpty()) {
        qWarning("%s Nothing is written to it.", qPrintable(m_damage));
        return ERROR_BADDB;
    }
    bool changed = false;
    LSTATUS status = change(root, &changed);
    if (status != ERROR_SUCCESS || !changed) return status;
    // QSaveFile writes to a temporary file and renames it on commit, so readers see the old or the
    // new text, and a failure leaves the old one.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(RegistryFile::format(m_root, m_rootName, &m_kept)) < 0
        || !file.commit()) {
        // The tree holds a change that never reached the file; dropping it makes the next call
        // reload.
        discard();
        return ERROR_CANTWRITE;
    }
    // Taken while the lock is held, so this write does not look like a foreign one and cause a
    // reload.
    m_signature = signatureOf(m_path);
    return ERROR_SUCCESS;
}
