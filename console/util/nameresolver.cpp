/*
 * Turns host names into addresses and canonical names with blocking system lookups, through Qt
 * and, for the canonical name, getaddrinfo; callers reach it through Current, which prefers the
 * resolver stored by SetCurrent.
 */
#include "console/util/nameresolver.h"

#include <QHostInfo>

#include <netdb.h>
#include <sys/socket.h>

namespace {
// Whoever installs a resolver keeps it alive until another one or null replaces it.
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

QString CNameResolver::CanonicalName(const QString& host)
{
    if (host.isEmpty())
        return {};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found)
        return {};
    const QString name = found->ai_canonname ? QString::fromUtf8(found->ai_canonname) : QString();
    // The name is copied into a QString first, because ai_canonname belongs to the list freed
    // here.
    freeaddrinfo(found);
    return name;
}

CNameResolver& CNameResolver::Current()
{
    static CNameResolver system;
    return g_installed ? *g_installed : system;
}

void CNameResolver::SetCurrent(CNameResolver* resolver) { g_installed = resolver; }
