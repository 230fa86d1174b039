#include "console/util/hostaddress.h"

#include "console/util/nameresolver.h"

#include <QStringList>
#include <algorithm>
#include <arpa/inet.h>

namespace {

constexpr int kDottedQuadPieces = 4;
constexpr int kMaxPieceDigits = 3;
constexpr int kMaxPieceValue = 255;
constexpr int kBitsPerByte = 8;

bool IsAsciiDigits(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

std::vector<DWORD> LocalIPv4Addresses()
{
    std::vector<DWORD> local;
    CNameResolver& resolver = CNameResolver::Current();
    for (const QHostAddress& a : resolver.Resolve(resolver.LocalHostName())) {
        bool isV4 = false;
        const quint32 v4 = a.toIPv4Address(&isV4);
        if (isV4)
            local.push_back(htonl(v4));
    }
    return local;
}

// Addresses that name no particular computer: unspecified and broadcast.
bool IsUsable(const QHostAddress& a)
{
    return !a.isNull() && a != QHostAddress(QHostAddress::AnyIPv4) && a != QHostAddress(QHostAddress::AnyIPv6) &&
           a != QHostAddress(QHostAddress::Broadcast);
}

bool Contains(const QList<QHostAddress>& list, const QHostAddress& address)
{
    return std::any_of(list.cbegin(), list.cend(),
                       [&address](const QHostAddress& a) { return a.isEqual(address, QHostAddress::TolerantConversion); });
}

} // namespace

DWORD ResolveHostToIPv4(CString host)
{
    if (!host.IsEmpty() && host.q().at(0).isLetter()) {
        for (const QHostAddress& a : CNameResolver::Current().Resolve(host.q())) {
            bool isV4 = false;
            const quint32 v4 = a.toIPv4Address(&isV4);
            if (isV4)
                return htonl(v4);
        }
        return 0;
    }
    return inet_addr(host.q().toLocal8Bit().constData());
}

void GetHostAddressList(std::vector<DWORD>* out, DWORD address)
{
    out->assign(1, address);
    const std::vector<DWORD> local = LocalIPv4Addresses();
    if (address == htonl(INADDR_LOOPBACK) || std::find(local.cbegin(), local.cend(), address) != local.cend())
        out->insert(out->end(), local.cbegin(), local.cend());
}

void SplitHostAndPort(CString text, CString* host, int* port)
{
    text.Trim();
    *host = text;
    *port = 0;
    const int colon = text.ReverseFind(L':');
    if (colon < 0)
        return;
    const CString before = text.Left(colon);
    const QString digits = text.q().mid(colon + 1);
    if (!IsAsciiDigits(digits) || (before.Find(L':') >= 0 && text[0] != L'['))
        return;
    *host = before;
    *port = digits.toInt();
}

CString* GetLocalHostName(CString* out)
{
    *out = CNameResolver::Current().LocalHostName();
    return out;
}

BOOL ParseDottedQuad(CString text, DWORD* value)
{
    const QStringList pieces = text.q().split(QLatin1Char('.'));
    if (pieces.size() != kDottedQuadPieces)
        return FALSE;
    DWORD result = 0;
    for (const QString& piece : pieces) {
        if (piece.isEmpty() || piece.size() > kMaxPieceDigits || !IsAsciiDigits(piece))
            return FALSE;
        const int byte = piece.toInt();
        if (byte > kMaxPieceValue)
            return FALSE;
        result = result << kBitsPerByte | static_cast<DWORD>(byte);
    }
    *value = result;
    return TRUE;
}

QList<QHostAddress> GetServerAddresses(const CString& name)
{
    CNameResolver& resolver = CNameResolver::Current();
    const QString text = name.q().trimmed();
    QHostAddress literal;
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
    const bool thisComputer = std::any_of(addresses.cbegin(), addresses.cend(), [&local](const QHostAddress& a) {
        return a.isLoopback() || Contains(local, a);
    });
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
    return std::any_of(addressesA.cbegin(), addressesA.cend(),
                       [&addressesB](const QHostAddress& a) { return IsUsable(a) && Contains(addressesB, a); });
}

BOOL IsSameServer(const CString& nameA, const CString& nameB)
{
    if (nameA.q().trimmed().compare(nameB.q().trimmed(), Qt::CaseInsensitive) == 0)
        return TRUE;
    return IsSameServer(nameA, GetServerAddresses(nameA), nameB, GetServerAddresses(nameB));
}
