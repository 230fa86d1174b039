/*
 * Connects a class id to a living object, for the caller and inside the module that holds the
 * class. CoCreateInstance gets a factory through CoGetClassObject, which finds the module's path
 * in the registry, loads it and calls its DllGetClassObject. Within a module, GetClassObject
 * searches the object map and returns a factory carrying the entry's creator. The same map drives
 * registration, so the script loader and module path have to be set before RegisterServer or
 * UnregisterServer runs.
 */
#include "platform/com/atlmodule.h"

#include "platform/com/registrar.h"
#include "platform/win/registry.h"

#include <dlfcn.h>

namespace com_detail {
void ModuleLock() { CAtlModule::Instance().Lock(); }
void ModuleUnlock() { CAtlModule::Instance().Unlock(); }
} // namespace com_detail

namespace {
// The class object of one class of the map; it keeps the module locked while the console holds it.
class CComClassFactory : public CComObjectRootEx<CComMultiThreadModel>, public IClassFactory {
public:
    BEGIN_COM_MAP(CComClassFactory)
    COM_INTERFACE_ENTRY(IClassFactory)
    END_COM_MAP()

    HRESULT (*m_create)(REFIID, void**) = nullptr;

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        // Aggregation is refused only after *object has been cleared, so the caller reads null
        // beside the error.
        if (outer) return CLASS_E_NOAGGREGATION;
        return m_create(iid, object);
    }
    HRESULT LockServer(BOOL lock) override
    {
        // Shares the count with live objects, so calls must balance: two locks and one unlock
        // still make DllCanUnloadNow answer S_FALSE.
        if (lock) CAtlModule::Instance().Lock();
        else CAtlModule::Instance().Unlock();
        return S_OK;
    }
};
} // namespace

CAtlModule& CAtlModule::Instance()
{
    // Built on first use, because the static registrars of OBJECT_ENTRY_AUTO call in during load,
    // in an order the language does not fix across source files.
    static CAtlModule module;
    return module;
}

void CAtlModule::AddObjectEntry(const _ATL_OBJMAP_ENTRY& entry) { m_objects.push_back(entry); }

HRESULT CAtlModule::GetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    for (const auto& e : m_objects) {
        // With duplicate class ids, the entry added first wins.
        if (e.clsid != clsid) continue;
        CComObject<CComClassFactory>* factory = nullptr;
        HRESULT hr = CComObject<CComClassFactory>::CreateInstance(&factory);
        if (FAILED(hr)) return hr;
        factory->m_create = e.create;
        // The count goes 0 to 1 here, 2 after a successful query and back to 1, the caller's
        // reference. If the query fails, Release reaches 0 and deletes the factory.
        factory->AddRef();
        hr = factory->QueryInterface(iid, object);
        factory->Release();
        return hr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CAtlModule::UpdateRegistryFromResource(UINT scriptId, bool doRegister)
{
    QString script;
    if (!m_scriptLoader || !m_scriptLoader(scriptId, &script)) return HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND);
    CRegistrar registrar;
    registrar.AddReplacement(QStringLiteral("MODULE"), m_modulePath);
    return doRegister ? registrar.Register(script) : registrar.Unregister(script);
}

HRESULT CAtlModule::RegisterServer()
{
    for (const auto& e : m_objects) {
        if (!e.registryScriptId) continue;
        const HRESULT hr = UpdateRegistryFromResource(e.registryScriptId, true);
        // Stops at the first failure; classes registered before it stay registered.
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CAtlModule::UnregisterServer()
{
    HRESULT result = S_OK;
    for (const auto& e : m_objects) {
        if (!e.registryScriptId) continue;
        const HRESULT hr = UpdateRegistryFromResource(e.registryScriptId, false);
        // Goes on after a failure so that the remaining classes are still removed; the last error
        // is the one returned.
        if (FAILED(hr)) result = hr;
    }
    return result;
}

// Afterwards a script update fails with the resource-not-found error, as no loader is left.
void CAtlModule::Term() { m_scriptLoader = {}; }

const wchar_t* ClassesRootPath() { return L"Software\\Classes"; }

HRESULT CoGetClassObject(REFCLSID clsid, DWORD, void*, REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    const std::wstring keyPath = std::wstring(ClassesRootPath()) + L"\\CLSID\\" + GuidToString(clsid) + L"\\InprocServer32";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return REGDB_E_CLASSNOTREG;
    wchar_t path[4096];
    DWORD size = sizeof path;
    DWORD type = 0;
    const LSTATUS rc = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
    RegCloseKey(key);
    // An unreadable or non-string value counts as an unregistered class, just like a missing key.
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return REGDB_E_CLASSNOTREG;
    // A module stays loaded for the life of the process, as the console keeps its snap-ins. Its
    // functions are bound on their first call, as Qt loads its plug-ins: binding all of them at
    // once took a third of its load, on the way to the console's first shown node.
    void* module = dlopen(QString::fromWCharArray(path).toLocal8Bit().constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!module) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
    auto fn = reinterpret_cast<GetClassObjectFn>(dlsym(module, "DllGetClassObject"));
    if (!fn) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    return fn(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(outer, iid, object);
    // The factory is needed only for this one call, so its reference goes back whether or not
    // creation succeeded.
    factory->Release();
    return hr;
}
