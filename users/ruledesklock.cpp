#include "users/ruledesklock.h"

#include <QDir>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
const char kLockName[] = "RuleDeskAdmin.lock";
} // namespace

QString CRuleDeskLock::LockFilePath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QString::fromLatin1(kLockName));
}

CRuleDeskLock::~CRuleDeskLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CRuleDeskLock::Acquire()
{
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(LockFilePath());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // One atomic step: whoever holds the lock keeps it; nobody is let in between a look and a take.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}
