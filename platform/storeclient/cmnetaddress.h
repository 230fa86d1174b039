#pragma once
// IP address texts, read and written by QtNetwork's own parser. QtNetwork brings Kerberos, GSSAPI and
// libproxy with it, so the parser lives in a library of its own (libquadrelnetaddr.so) that the store
// library opens the first time an address text is read (a test connection, a test mail, a trunk
// host checked), never at start.
#include <QString>

struct SCMNetAddressEntries {
    // TRUE when text is an IPv4 or IPv6 address (scope id allowed): its canonical text and family.
    bool (*parse)(const QString& text, QString* canonical, bool* isIPv6);
    // TRUE when both texts are addresses; *equal when they denote the same one (an IPv4 address and
    // its IPv4-mapped IPv6 form are the same).
    bool (*bothAddresses)(const QString& a, const QString& b, bool* equal);
};

inline constexpr char kNetAddressLibrary[] = "libquadrelnetaddr.so";
inline constexpr char kNetAddressEntry[] = "QuadrelNetAddress";

extern "C" const SCMNetAddressEntries* QuadrelNetAddress();

class CMNetAddress {
public:
    // TRUE when text is an IP address; canonical and isIPv6 (each may be null) receive its text and family.
    static bool Parse(const QString& text, QString* canonical = nullptr, bool* isIPv6 = nullptr);
    // TRUE when both texts are addresses; *equal tells whether they denote the same one.
    static bool BothAddresses(const QString& a, const QString& b, bool* equal);

private:
    // The library's entries, loaded at the first call; null when it does not load.
    static const SCMNetAddressEntries* Entries();
};
