/*
 * Reads typed port text digit by digit and gives back either the port or the id of the refusing
 * text.
 */
#include "server/serverportcheck.h"

#include "server/serverids.h"

namespace {
constexpr int kMaxPort = 65535;
}

PortCheck CheckPortText(const CString& text, bool cutAboveMax)
{
    const QString digits = text.q().trimmed();
    if (digits.isEmpty()) return {0, IDS_PORT_OUT_OF_RANGE};
    long long value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9') return {0, IDS_ONLY_DIGITS};
        // Growth ends once the value passes 65535, so a long text cannot overflow: 999999999 stays
        // at 99999 while its remaining characters are still checked.
        if (value <= kMaxPort) value = value * 10 + (c.unicode() - u'0');
    }
    if (value > kMaxPort) return cutAboveMax ? PortCheck{kMaxPort, 0} : PortCheck{0, IDS_PORT_OUT_OF_RANGE};
    if (value < 1) return {0, IDS_PORT_OUT_OF_RANGE};
    return {static_cast<int>(value), 0};
}
