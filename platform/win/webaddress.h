#pragma once
// The one rule for addresses the console opens in a browser or shows as a link: a valid http or
// https address with a host. Anything else (files, scripts, other programs' schemes) is refused.
#include <QUrl>

bool IsWebAddress(const QUrl& url);
