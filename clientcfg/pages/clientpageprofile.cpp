/*
 * Reads and writes small per-user options as registry values under HKEY_CURRENT_USER. Each call
 * builds the path through KeyPath, opens the key, handles one value and closes it again, so
 * nothing stays open between calls. Reading falls back to a default or an empty string, and a
 * failed write is dropped without a word.
 */
#include "clientcfg/pages/clientpageprofile.h"

#include "console/quadrelapp.h"
#include "platform/win/registry.h"

#include <vector>

CString CClientPageProfile::KeyPath() const
{
    return CQuadrelApp::Get().RegistryBase() + L"Options\\" + m_section;
}

int CClientPageProfile::GetInt(const wchar_t* entry, int fallback) const
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath().GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS) return fallback;
    DWORD value = 0, type = 0, size = sizeof value;
    // The type is checked too: a four-byte value of another type would fit the buffer but isn't a
    // number.
    const bool read = RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) == ERROR_SUCCESS &&
                      type == REG_DWORD;
    RegCloseKey(key);
    return read ? static_cast<int>(value) : fallback;
}

void CClientPageProfile::WriteInt(const wchar_t* entry, int value) const
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath().GetString(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    // Negative numbers survive: -1 is stored as 0xFFFFFFFF and GetInt casts it back.
    const DWORD v = static_cast<DWORD>(value);
    RegSetValueExW(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    RegCloseKey(key);
}

CString CClientPageProfile::GetString(const wchar_t* entry) const
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath().GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
    DWORD type = 0, size = 0;
    CString out;
    if (RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size > 0 &&
        size < 64 * 1024) {
        // One zeroed character more than the data, because REG_SZ data may lack its terminator:
        // six bytes give a buffer of four characters.
        std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size) == ERROR_SUCCESS)
            out = buffer.data();
    }
    RegCloseKey(key);
    return out;
}

void CClientPageProfile::WriteString(const wchar_t* entry, const CString& value) const
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath().GetString(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    // The byte count includes the terminator: "abc" is written as 8 bytes.
    RegSetValueExW(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                   static_cast<DWORD>((value.GetLength() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}
