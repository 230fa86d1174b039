#pragma once
// The rule editor library's entry points, as the console calls them after loading the library by
// name: the log-on and user first, then one of the two windows, each returning when it is closed.
#include <cstdint>

#define RULEDESK_EXPORT extern "C" __attribute__((visibility("default")))

// The server, the store account the console logged on with (empty: the running account) and the
// user whose forwardings and rules are edited. 0 when taken.
RULEDESK_EXPORT int SetAuthData(const wchar_t* serverName, const wchar_t* loginUserName, int userId);
// The user's call-routing scripts (list, import, export, delete). The interface and the numbers
// are the console's; 0 when the window was shown.
RULEDESK_EXPORT int StartRuleDesk(int mode, void* serverInterface, int reserved1, int reserved2);
// The user's three forwardings. 0 when the window was shown.
RULEDESK_EXPORT int ShowRedirectionProp(void* serverInterface, int reserved1, int reserved2, int reserved3);

using SetAuthDataFn = int (*)(const wchar_t*, const wchar_t*, int);
using StartRuleDeskFn = int (*)(int, void*, int, int);
using ShowRedirectionPropFn = int (*)(void*, int, int, int);
