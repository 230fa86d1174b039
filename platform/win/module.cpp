/*
 * Maps the Win32 module calls onto the dynamic linker, with the handle from dlopen as the HMODULE.
 * GetProcAddress and FreeLibrary look a handle up among the loaded objects before they pass it on,
 * while GetModuleFileNameW falls back to taking it as an address inside a module. The calls share
 * one last error per thread, which success does not reset, so it means something only after a
 * failure.
 */
#include "platform/win/module.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;

QString executablePath()
{
    // Follows the link to the real file; the result is empty when that file no longer exists.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// The file of a loaded object; the main program's link map has an empty name.
QString pathOfMap(const link_map* map)
{
    if (!map->l_name || !*map->l_name) return executablePath();
    return QFileInfo(QFile::decodeName(map->l_name)).absoluteFilePath();
}

// Whether handle is one of the process's loaded objects, as the dynamic linker hands them out.
// Checked before use so that a stray handle fails instead of crashing.
const link_map* loadedMap(HMODULE handle)
{
    if (!handle) return nullptr;
    // The main program's handle leads into the linker's list of loaded objects, which is then
    // walked from its head. The handle in question is only compared with the entries, never
    // dereferenced.
    void* self = dlopen(nullptr, RTLD_LAZY);
    link_map* map = nullptr;
    if (!self || dlinfo(self, RTLD_DI_LINKMAP, &map) != 0) map = nullptr;
    while (map && map->l_prev) map = map->l_prev;
    const link_map* found = nullptr;
    for (; map && !found; map = map->l_next)
        if (map == handle) found = map;
    if (self) dlclose(self);
    return found;
}
} // namespace

HMODULE LoadLibraryW(LPCWSTR fileName)
{
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HMODULE module = dlopen(QFile::encodeName(QString::fromWCharArray(fileName)).constData(), RTLD_NOW | RTLD_LOCAL);
    // A missing dependency or an unresolved symbol ends in the same code as a missing file.
    if (!module) SetLastError(ERROR_MOD_NOT_FOUND);
    return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    if (!loadedMap(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Values below 64K are ordinals, which shared libraries don't have.
    if (reinterpret_cast<UINT_PTR>(procName) < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* symbol = dlsym(module, procName);
    if (!symbol) SetLastError(ERROR_PROC_NOT_FOUND);
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module)
{
    if (!loadedMap(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Gives back one reference; the library stays loaded while others are held.
    return dlclose(module) == 0 ? TRUE : FALSE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    QString path;
    // A handle is tried before an address, because it points at the linker's record of the module
    // and not into the module's own image.
    if (!module)
        path = executablePath();
    else if (const link_map* map = loadedMap(module))
        path = pathOfMap(map);
    else
        path = QString::fromStdWString(ModulePathOf(module));
    if (path.isEmpty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::wstring wide = path.toStdWString();
    // The terminator needs room too: a path of 10 characters takes a size of 11. With a size of 5,
    // four characters and the terminator are written and 5 is returned.
    if (wide.size() >= size) {
        std::memcpy(fileName, wide.data(), (size - 1) * sizeof(wchar_t));
        fileName[size - 1] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(fileName, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    return static_cast<DWORD>(wide.size());
}

std::wstring ModulePathOf(const void* addressInModule)
{
    Dl_info info;
    link_map* map = nullptr;
    // Fails for an address outside the loaded objects, such as one on the heap.
    if (!addressInModule || !dladdr1(addressInModule, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return std::wstring();
    return pathOfMap(map).toStdWString();
}

DWORD GetLastError()
{
    return lastError;
}

void SetLastError(DWORD error)
{
    lastError = error;
}
