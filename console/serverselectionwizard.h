#pragma once
// The server selection wizard behind the add-server command: TRUE with the chosen name in the
// buffer when the administrator finished it with a name.
#include "platform/win/wintypes.h"

BOOL RunServerSelectionWizard(wchar_t* nameBuffer, int capacity);
