#pragma once
// Version records of modules. A module that has one exports
//   extern "C" const char* const* QuadrelVersionRecord(void);
// returning UTF-8 name/value pairs ending in nullptr: {"ProductVersion", "7.0.0.4", ..., nullptr}.
#include "platform/win/wintypes.h"

#include <string>

// The record value named exactly valueName (case-sensitive) of the module file at modulePath,
// which is loaded for the look-up and released again. FALSE when the module can't be loaded
// (ERROR_MOD_NOT_FOUND), has no record (ERROR_RESOURCE_TYPE_NOT_FOUND) or no such value
// (ERROR_RESOURCE_NAME_NOT_FOUND).
BOOL GetModuleVersionValue(LPCWSTR modulePath, LPCWSTR valueName, std::wstring* value);
// The same for a module already loaded.
BOOL GetModuleVersionValue(HMODULE module, LPCWSTR valueName, std::wstring* value);

// The name of the export that holds a module's version record.
constexpr char VersionRecordExport[] = "QuadrelVersionRecord";
