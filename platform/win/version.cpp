/*
 * Looks up one value in the name/value record that a module exports through a function. Both
 * overloads find that function, one by loading the file and one in a module already loaded, and
 * leave the search and its error codes to lookUp.
 */
#include "platform/win/version.h"

#include "platform/win/module.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>
#include <dlfcn.h>

namespace {
using VersionRecordFn = const char* const* (*)();
// A record longer than this is taken as missing its terminator.
constexpr int MaxRecordPairs = 256;

BOOL lookUp(void* symbol, LPCWSTR valueName, std::wstring* value)
{
    if (!symbol) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    const char* const* record = reinterpret_cast<VersionRecordFn>(symbol)();
    const QByteArray wanted = QString::fromWCharArray(valueName ? valueName : L"").toUtf8();
    // A null record skips the loop. A missing name or text ends it, so a last name without a text
    // is not matched.
    for (int i = 0; record && i < MaxRecordPairs && record[2 * i] && record[2 * i + 1]; ++i) {
        if (wanted == record[2 * i]) {
            if (value) *value = QString::fromUtf8(record[2 * i + 1]).toStdWString();
            return TRUE;
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return FALSE;
}
} // namespace

BOOL GetModuleVersionValue(LPCWSTR modulePath, LPCWSTR valueName, std::wstring* value)
{
    if (!modulePath || !*modulePath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    void* module = dlopen(QFile::encodeName(QString::fromWCharArray(modulePath)).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    // The record lives in the module, so lookUp must run and copy the text into value before
    // dlclose can unload it.
    const BOOL found = lookUp(dlsym(module, VersionRecordExport), valueName, value);
    dlclose(module);
    return found;
}

BOOL GetModuleVersionValue(HMODULE module, LPCWSTR valueName, std::wstring* value)
{
    const FARPROC record = GetProcAddress(module, VersionRecordExport);
    // For an invalid handle the error already set stays; lookUp would replace it with the one for
    // a missing record.
    if (!record && GetLastError() == ERROR_INVALID_HANDLE) return FALSE;
    return lookUp(reinterpret_cast<void*>(record), valueName, value);
}
