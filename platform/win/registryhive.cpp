#include "platform/win/registryhive.h"

#include "platform/win/registry.h"
#include "platform/win/registryfile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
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
            rc = ::flock(m_fd, LOCK_EX);
        } while (rc < 0 && errno == EINTR);
        if (rc < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileLock()
    {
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
}

void RegistryHive::reload()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_root.clear();
        m_signature = Signature{};
        m_loaded = true;
        return;
    }
    // The signature of what was actually read, even if the file is replaced meanwhile.
    m_signature = signatureOf(file.handle());
    RegistryFile::parse(file.readAll(), m_rootName, m_root);
    m_loaded = true;
}

RegistryKey& RegistryHive::current()
{
    followPath();
    if (!m_loaded || signatureOf(m_path) != m_signature) reload();
    return m_root;
}

LSTATUS RegistryHive::modify(const std::function<LSTATUS(RegistryKey& root, bool* changed)>& change)
{
    followPath();
    if (!QDir().mkpath(directory())) return ERROR_CANTWRITE;
    FileLock lock(m_path + QStringLiteral(".lock"));
    if (!lock.held()) return ERROR_CANTWRITE;
    bool changed = false;
    LSTATUS status = change(current(), &changed);
    if (status != ERROR_SUCCESS || !changed) return status;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(RegistryFile::format(m_root, m_rootName)) < 0
        || !file.commit()) {
        discard();
        return ERROR_CANTWRITE;
    }
    m_signature = signatureOf(m_path);
    return ERROR_SUCCESS;
}
