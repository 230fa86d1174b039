#pragma once
// The console's registration of the snap-in (its key under the console's snap-in list with the
// name, provider, root node type and about object) and the classes' own registration scripts.
#include "platform/win/wintypes.h"

HRESULT RegisterSnapin();
HRESULT UnregisterSnapin();
// The console's list of snap-ins under HKEY_LOCAL_MACHINE.
extern const wchar_t* const kConsoleSnapinsKey;
