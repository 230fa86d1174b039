// The look-ups over QtNetwork, in libqconsolenet.so: the console reaches them through the table of
// entries (consolenetwork.h), tests link the library and call them directly.
#include "console/util/consolenetwork.h"

#include "console/util/hostaddress.h"
#include "console/util/nameresolver.h"

#include <QHostAddress>
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

// The IPv4 addresses among a look-up's answers, in network byte order.
std::vector<DWORD> IPv4Of(const QList<QHostAddress>& addresses)
{
    std::vector<DWORD> out;
    for (const QHostAddress& a : addresses) {
        bool isV4 = false;
        // toIPv4Address gives host byte order, hence the htonl below. It also accepts an IPv6
        // address that maps an IPv4 one; other IPv6 answers are dropped.
        const quint32 v4 = a.toIPv4Address(&isV4);
        if (isV4)
            out.push_back(htonl(v4));
    }
    return out;
}

DWORD FirstIPv4(const QString& host)
{
    const std::vector<DWORD> found = IPv4Of(CNameResolver::Current().Resolve(host));
    // 0 stands for no IPv4 address, whether the look-up failed or found only IPv6.
    return found.empty() ? 0 : found.front();
}

void LocalIPv4Addresses(std::vector<DWORD>* out)
{
    // This computer's addresses are whatever its own host name resolves to; the previous content
    // of *out is replaced.
    CNameResolver& resolver = CNameResolver::Current();
    *out = IPv4Of(resolver.Resolve(resolver.LocalHostName()));
}

QString LocalHostName() { return CNameResolver::Current().LocalHostName(); }

QString CanonicalName(const QString& host) { return CNameResolver::Current().CanonicalName(host); }

QString ServerIPv4Text(const QString& name, int waitSeconds)
{
    QHostAddress literal;
    QList<QHostAddress> found;
    // An address given as text needs no look-up and so no thread.
    if (literal.setAddress(name)) {
        found = {literal};
    } else if (!name.isEmpty()) {
        // A name server that does not answer must not hold the console: the look-up gets a few
        // seconds on a thread of its own and is forgotten after them.
        auto answer = std::make_shared<std::promise<QList<QHostAddress>>>();
        // A future taken from a promise does not wait in its destructor, as one from std::async
        // would, so giving up really returns at once.
        std::future<QList<QHostAddress>> result = answer->get_future();
        CNameResolver* resolver = &CNameResolver::Current();
        // The thread shares ownership of the promise and copies the name, so both outlive this
        // call when it gives up. The resolver is held by plain pointer and must outlive the
        // look-up.
        std::thread([answer, resolver, name] { answer->set_value(resolver->Resolve(name)); }).detach();
        if (result.wait_for(std::chrono::seconds(waitSeconds)) == std::future_status::ready)
            found = result.get();
    }
    for (const QHostAddress& a : found) {
        bool isV4 = false;
        const quint32 v4 = a.toIPv4Address(&isV4);
        if (isV4)
            return QHostAddress(v4).toString();
    }
    // Empty after a timeout, for an empty name, and when there are only IPv6 addresses.
    return {};
}

// Addresses that name no particular computer: unspecified and broadcast.
bool IsUsable(const QHostAddress& a)
{
    return !a.isNull() && a != QHostAddress(QHostAddress::AnyIPv4) && a != QHostAddress(QHostAddress::AnyIPv6) &&
           a != QHostAddress(QHostAddress::Broadcast);
}

bool Contains(const QList<QHostAddress>& list, const QHostAddress& address)
{
    // The tolerant comparison treats an IPv4 address and its IPv6-mapped form as equal, which a
    // plain == does not.
    return std::any_of(list.cbegin(), list.cend(),
                       [&address](const QHostAddress& a) { return a.isEqual(address, QHostAddress::TolerantConversion); });
}

} // namespace

const SConsoleNetwork* QconsoleNetwork()
{
    // The entries are matched by position, so their order must follow the fields of
    // SConsoleNetwork. Being static, the table stays valid after the return.
    static const SConsoleNetwork entries{FirstIPv4, LocalIPv4Addresses, LocalHostName, CanonicalName, ServerIPv4Text};
    return &entries;
}

QList<QHostAddress> GetServerAddresses(const CString& name)
{
    CNameResolver& resolver = CNameResolver::Current();
    const QString text = name.q().trimmed();
    QHostAddress literal;
    // Unlike ServerIPv4Text, this resolves on the calling thread and without a time limit.
    QList<QHostAddress> found = literal.setAddress(text) ? QList<QHostAddress>{literal} : resolver.Resolve(text);
    QList<QHostAddress> addresses;
    for (const QHostAddress& a : found)
        if (IsUsable(a))
            addresses.push_back(a);
    if (addresses.isEmpty())
        return addresses;
    QList<QHostAddress> local;
    for (const QHostAddress& a : resolver.Resolve(resolver.LocalHostName()))
        if (IsUsable(a))
            local.push_back(a);
    // A loopback address, or one shared with the local host name, means the name stands for this
    // computer.
    const bool thisComputer = std::any_of(addresses.cbegin(), addresses.cend(), [&local](const QHostAddress& a) {
        return a.isLoopback() || Contains(local, a);
    });
    // Adding the local addresses lets different names for this computer meet: "localhost" may
    // resolve to loopback alone and would share nothing with the host name's network address.
    if (thisComputer) {
        for (const QHostAddress& a : local)
            if (!Contains(addresses, a))
                addresses.push_back(a);
    }
    return addresses;
}

BOOL IsSameServer(const CString& nameA, const QList<QHostAddress>& addressesA, const CString& nameB,
                  const QList<QHostAddress>& addressesB)
{
    if (nameA.q().trimmed().compare(nameB.q().trimmed(), Qt::CaseInsensitive) == 0)
        return TRUE;
    // One shared address is enough. The lists may come from a caller unfiltered, so unspecified
    // and broadcast addresses are ruled out here again. An empty list matches nothing.
    return std::any_of(addressesA.cbegin(), addressesA.cend(),
                       [&addressesB](const QHostAddress& a) { return IsUsable(a) && Contains(addressesB, a); });
}

BOOL IsSameServer(const CString& nameA, const CString& nameB)
{
    // Checked here as well as in the overload, so that equal names cost no look-up.
    if (nameA.q().trimmed().compare(nameB.q().trimmed(), Qt::CaseInsensitive) == 0)
        return TRUE;
    return IsSameServer(nameA, GetServerAddresses(nameA), nameB, GetServerAddresses(nameB));
}
