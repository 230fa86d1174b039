#pragma once
// Host name resolution, replaceable as a whole (tests install a resolver without network).
#include <QHostAddress>
#include <QList>
#include <QString>

class CNameResolver {
public:
    virtual ~CNameResolver() = default;

    // Every address, IPv4 and IPv6, of a host name or address text; empty when it can't be resolved.
    virtual QList<QHostAddress> Resolve(const QString& host);
    // This computer's host name.
    virtual QString LocalHostName();
    // The host's official (canonical) name; empty when it can't be resolved.
    virtual QString CanonicalName(const QString& host);

    // The resolver in use: the installed one, else the system's.
    static CNameResolver& Current();
    // Installs a resolver (not owned); null goes back to the system's.
    static void SetCurrent(CNameResolver* resolver);
};
