/*
 * Writes and removes the registry entries through which the MMC console finds the snap-in.
 * Registration makes the snap-in's key with its values and subkeys, then has the ATL module
 * register the classes. Once that key exists, a required step that fails skips the ones after it,
 * and one common exit closes the handles and deletes the key again. Removal deletes the key and
 * unregisters the classes.
 */
#include "console/snapinregistration.h"

#include "console/coreids.h"
#include "console/windowhelpers.h"
#include "platform/com/atlmodule.h"
#include "platform/com/registrar.h"
#include "platform/win/module.h"
#include "platform/win/registry.h"

// The key the console host reads its snap-in list from.
const wchar_t* const kConsoleSnapinsKey = L"Software\\Microsoft\\MMC\\SnapIns";

namespace {
std::wstring ClassKey(const CLSID& clsid)
{
    return GuidToString(clsid); // braced, upper case
}

// The size is given in bytes: a text of two characters is stored as 3 * sizeof(wchar_t) bytes with
// the terminator and as 2 * sizeof(wchar_t) without it.
LSTATUS SetText(HKEY key, LPCWSTR name, const std::wstring& text, bool withTerminator)
{
    const DWORD bytes = static_cast<DWORD>((text.size() + (withTerminator ? 1 : 0)) * sizeof(wchar_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
}

std::wstring LoadWideText(UINT id)
{
    CString s;
    s.LoadString(id);
    return s.ToStdWString();
}

// Takes the code from GetLastError, while the registry functions return theirs; callers therefore
// put rc into SetLastError first.
void Fail(LPCWSTR what)
{
    ShowErrorCodeBox(static_cast<int>(GetLastError()), what);
}

// ERROR_SUCCESS also when there was no key to delete.
LSTATUS DeleteSnapinKey()
{
    HKEY parent = nullptr;
    if (RegOpenKeyW(HKEY_LOCAL_MACHINE, kConsoleSnapinsKey, &parent) != ERROR_SUCCESS) return ERROR_SUCCESS;
    const LSTATUS rc = RecurseDeleteKey(parent, ClassKey(CLSID_PBXRootCompData).c_str());
    RegCloseKey(parent);
    // A key that is already absent counts as deleted, so removing twice gives no error.
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}
} // namespace

HRESULT RegisterSnapin()
{
    HKEY parent = nullptr;
    LSTATUS rc = RegOpenKeyW(HKEY_LOCAL_MACHINE, kConsoleSnapinsKey, &parent);
    if (rc != ERROR_SUCCESS) {
        // A fresh registry has no snap-in list yet; the console's own set-up would have made it.
        rc = RegCreateKeyW(HKEY_LOCAL_MACHINE, kConsoleSnapinsKey, &parent);
        if (rc != ERROR_SUCCESS) {
            SetLastError(static_cast<DWORD>(rc));
            Fail(L"Open Console Parent Key Failed");
            return HRESULT_FROM_WIN32(static_cast<DWORD>(rc));
        }
    }
    HKEY snapin = nullptr;
    rc = RegCreateKeyW(parent, ClassKey(CLSID_PBXRootCompData).c_str(), &snapin);
    if (rc != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(rc));
        Fail(L"Create Quadrel Parent Key Failed");
        RegCloseKey(parent);
        return HRESULT_FROM_WIN32(static_cast<DWORD>(rc));
    }
    HRESULT hr = S_OK;
    bool failed = false;
    SetText(snapin, L"NameString", LoadWideText(IDS_APP_TITLE), true);
    rc = SetText(snapin, L"Provider", LoadWideText(IDS_PROVIDER), true);
    if (rc != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(rc));
        Fail(L"Set NodeType Key Failed");
        failed = true;
    } else {
        rc = SetText(snapin, L"NodeType", GuidToString(NODETYPE_STATIC_ROOT), false);
        failed = rc != ERROR_SUCCESS;
    }
    // The result is not put into rc, which must keep the outcome of NodeType for the exit below.
    SetText(snapin, L"About", ClassKey(CLSID_PBXAbout), false);
    if (!failed) {
        HKEY standAlone = nullptr;
        rc = RegCreateKeyW(snapin, L"StandAlone", &standAlone);
        if (rc != ERROR_SUCCESS) {
            SetLastError(static_cast<DWORD>(rc));
            Fail(L"Create StandAlone Key Failed");
            failed = true;
        } else {
            RegCloseKey(standAlone);
            HKEY nodeTypes = nullptr;
            rc = RegCreateKeyW(snapin, L"NodeTypes", &nodeTypes);
            if (rc != ERROR_SUCCESS) {
                SetLastError(static_cast<DWORD>(rc));
                Fail(L"Create NodeTypes Key Failed");
                failed = true;
            } else {
                // The classes come last, when the key and its subkeys exist; a failure here is
                // carried by hr alone, with `failed` still false.
                hr = CAtlModule::Instance().RegisterServer();
                RegCloseKey(nodeTypes);
            }
        }
    }
    // rc still holds the code of the step that failed, because no later step ran to overwrite it.
    if (failed) hr = HRESULT_FROM_WIN32(static_cast<DWORD>(rc));
    RegCloseKey(snapin);
    RegCloseKey(parent);
    // A partial registration is taken away again.
    if (failed || FAILED(hr)) DeleteSnapinKey();
    return hr;
}

HRESULT UnregisterSnapin()
{
    // A key that stays is a failure: the console would still offer the snap-in.
    const LSTATUS rc = DeleteSnapinKey();
    // Runs even when the key could not be deleted, so that the classes go in either case; the
    // key's error is then the one reported.
    const HRESULT hr = CAtlModule::Instance().UnregisterServer();
    return rc != ERROR_SUCCESS ? HRESULT_FROM_WIN32(static_cast<DWORD>(rc)) : hr;
}
