#pragma once
// The kinds of device a user may log on with, kept as a bit mask: the bit of each kind in the
// order the user's and the server's pages list them (each by text kKindTextFirst + its place),
// and the user's bit that takes the server's kinds instead.
#include "platform/win/wintypes.h"

namespace LoginDevices {
constexpr BYTE kUseServer = 0x01;
constexpr int kKinds = 4;
constexpr UINT kKindTextFirst = 40318;
constexpr BYTE kBits[kKinds] = {0x02, 0x04, 0x10, 0x08};
} // namespace LoginDevices
