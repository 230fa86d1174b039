#pragma once
// Name resolution lives in a library of its own (libqconsolenet.so), opened at the first look-up:
// QtNetwork brings Kerberos, GSSAPI and libproxy with it, and a module linked to it loads them all
// at every start. The console reaches the library through this table of entries.
#include "platform/win/wintypes.h"

#include <QString>
#include <vector>

struct SConsoleNetwork {
    // The first IPv4 address (network byte order) of a host name; 0 when none.
    DWORD (*firstIPv4)(const QString& host);
    // Every IPv4 address (network byte order) of this computer.
    void (*localIPv4Addresses)(std::vector<DWORD>* out);
    // This computer's host name, as the resolver in use names it.
    QString (*localHostName)();
    // The host's official (canonical) name; empty when it can't be resolved.
    QString (*canonicalName)(const QString& host);
    // The first IPv4 address of a server name or address text, dotted; empty when none answers
    // within the given seconds.
    QString (*serverIPv4Text)(const QString& name, int waitSeconds);
};

inline constexpr char kConsoleNetworkLibrary[] = "libqconsolenet.so";
inline constexpr char kConsoleNetworkEntry[] = "QconsoleNetwork";

// The entries, from the library loaded at the first call; null when it does not load.
const SConsoleNetwork* ConsoleNetwork();

// The library's entry.
extern "C" const SConsoleNetwork* QconsoleNetwork();
