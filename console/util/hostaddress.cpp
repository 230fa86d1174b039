/*
 * Parses and formats host and address texts itself and passes name look-ups on to the network
 * library's table of entries. The table is fetched once and shared; when it is missing, the
 * look-ups answer 0 or an empty text, and the parsing functions still work. Byte order differs:
 * resolved addresses and address lists are in network order, while the dotted-quad pair works on a
 * plain number with the first piece on top.
 */
#include "console/util/hostaddress.h"

#include "console/util/consolenetwork.h"

#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <arpa/inet.h>
#include <dlfcn.h>

namespace {

constexpr int kDottedQuadPieces = 4;
constexpr int kMaxPieceDigits = 3;
constexpr int kMaxPieceValue = 255;
constexpr int kBitsPerByte = 8;

// Only ASCII 0 to 9 pass, not the digits of other scripts. An empty text passes too, so callers
// for whom that matters test for it.
bool IsAsciiDigits(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

const SConsoleNetwork* ConsoleNetwork()
{
    // Initialised once, and a failed load is remembered as null and not tried again. The library
    // is never closed, because the entries point into it.
    static const SConsoleNetwork* const entries = [] {
        using EntryFn = const SConsoleNetwork* (*)();
        void* library = dlopen(kConsoleNetworkLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) qWarning("The network library %s does not load: %s", kConsoleNetworkLibrary, dlerror());
        const auto entry = library ? reinterpret_cast<EntryFn>(dlsym(library, kConsoleNetworkEntry)) : nullptr;
        return entry ? entry() : nullptr;
    }();
    return entries;
}

DWORD ResolveHostToIPv4(CString host)
{
    if (!host.IsEmpty() && host.q().at(0).isLetter()) {
        const SConsoleNetwork* network = ConsoleNetwork();
        return network ? network->firstIPv4(host.q()) : 0;
    }
    return inet_addr(host.q().toLocal8Bit().constData());
}

void GetHostAddressList(std::vector<DWORD>* out, DWORD address)
{
    out->assign(1, address);
    std::vector<DWORD> local;
    if (const SConsoleNetwork* network = ConsoleNetwork()) network->localIPv4Addresses(&local);
    // The loopback constant is in host order and address in network order, hence htonl. The given
    // address stays first and may appear again among the local ones.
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
    // "::1" ends in digits after a colon, but another colon precedes them and no bracket opens the
    // text, so all of it is the host. "[::1]:5060" gives host "[::1]", brackets kept, and port
    // 5060. "pbx:" gives "pbx" and port 0.
    if (!IsAsciiDigits(digits) || (before.Find(L':') >= 0 && text[0] != L'['))
        return;
    *host = before;
    *port = digits.toInt();
}

CString* GetLocalHostName(CString* out)
{
    const SConsoleNetwork* network = ConsoleNetwork();
    *out = network ? network->localHostName() : QString();
    return out;
}

QString GetCanonicalHostName(const QString& host)
{
    const SConsoleNetwork* network = ConsoleNetwork();
    return network ? network->canonicalName(host) : QString();
}

QString GetServerIPv4Text(const QString& name, int waitSeconds)
{
    const SConsoleNetwork* network = ConsoleNetwork();
    return network ? network->serverIPv4Text(name, waitSeconds) : QString();
}

BOOL ParseDottedQuad(CString text, DWORD* value)
{
    const QStringList pieces = text.q().split(QLatin1Char('.'));
    if (pieces.size() != kDottedQuadPieces)
        return FALSE;
    DWORD result = 0;
    for (const QString& piece : pieces) {
        // The split keeps empty pieces, so "1..2.3" has four of them and is refused here.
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

CString FormatDottedQuad(DWORD value)
{
    // inet_ntop reads the bytes in network order, so the number is converted first.
    const in_addr address{htonl(value)};
    char text[INET_ADDRSTRLEN] = {};
    return CString(QString::fromLatin1(inet_ntop(AF_INET, &address, text, sizeof text)));
}
