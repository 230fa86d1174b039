#include "console/util/nameresolver.h"

#include <QHostInfo>

namespace {
CNameResolver* g_installed = nullptr;
}

QList<QHostAddress> CNameResolver::Resolve(const QString& host)
{
    if (host.isEmpty())
        return {};
    const QHostInfo info = QHostInfo::fromName(host);
    return info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>();
}

QString CNameResolver::LocalHostName() { return QHostInfo::localHostName(); }

CNameResolver& CNameResolver::Current()
{
    static CNameResolver system;
    return g_installed ? *g_installed : system;
}

void CNameResolver::SetCurrent(CNameResolver* resolver) { g_installed = resolver; }
