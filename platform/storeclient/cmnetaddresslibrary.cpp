// The entries of libquadrelnetaddr.so: QHostAddress reads and writes the texts.
#include "platform/storeclient/cmnetaddress.h"

#include <QHostAddress>

namespace {

// Both pointers must be valid; they are written only when the text is an address.
bool Parse(const QString& text, QString* canonical, bool* isIPv6)
{
    QHostAddress address;
    if (!address.setAddress(text)) return false;
    *canonical = address.toString();
    *isIPv6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    return true;
}

bool BothAddresses(const QString& a, const QString& b, bool* equal)
{
    // When either text is no address, *equal keeps its old value. TolerantConversion matches an
    // IPv4 address with its IPv4-mapped form, which operator== would keep apart.
    QHostAddress x, y;
    if (!x.setAddress(a) || !y.setAddress(b)) return false;
    *equal = x.isEqual(y, QHostAddress::TolerantConversion);
    return true;
}

} // namespace

// The table is static, so the loader may keep the pointer.
const SCMNetAddressEntries* QuadrelNetAddress()
{
    static const SCMNetAddressEntries entries{Parse, BothAddresses};
    return &entries;
}
