#pragma once
// The add-server command's name prompt: one page that asks for a server name and refuses a name
// that a server entry can't hold, keeping the page open.
#include "platform/mfc/cstring.h"

struct IConsole2;

// TRUE with the trimmed name when one was given and confirmed.
BOOL RunServerNamePrompt(CString* name, IConsole2* console);
