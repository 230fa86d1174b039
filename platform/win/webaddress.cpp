/*
 * Tests validity and host first, then the lower-cased scheme against two names.
 */
#include "platform/win/webaddress.h"

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
