#pragma once
// Module loading over the dynamic linker, and the thread's last error.
#include "platform/win/wintypes.h"

#include <string>

// The generic function pointer type, so that casting it to the real type draws no warning.
using FARPROC = void (*)();

// Loads a shared library (all its symbols resolved at once, kept local); nullptr with
// ERROR_MOD_NOT_FOUND when it can't be loaded.
HMODULE LoadLibraryW(LPCWSTR fileName);
// An exported symbol; nullptr with ERROR_PROC_NOT_FOUND when missing, ERROR_INVALID_HANDLE when
// module is not a loaded library. Ordinals are not supported.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);
// The full path of a module: nullptr is the executable; module is a handle from LoadLibraryW (or
// dlopen) or any address inside a loaded module. Returns the characters copied without the
// terminator; a short buffer gets the path cut and terminated, with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
// The full path of the module that holds an address (a function or object of it); empty if none.
std::wstring ModulePathOf(const void* addressInModule);

DWORD GetLastError();
void SetLastError(DWORD error);
