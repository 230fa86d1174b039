#pragma once
// The COM module of a library: its object map (class id -> creator and registry script), its
// class factories, its lock count and the registration of its classes.
#include "platform/com/comobject.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

struct _ATL_OBJMAP_ENTRY {
    CLSID clsid;
    HRESULT (*create)(REFIID iid, void** object);
    UINT registryScriptId; // 0: none
};

class CAtlModule {
public:
    static CAtlModule& Instance();

    // Object map, in registration order.
    void AddObjectEntry(const _ATL_OBJMAP_ENTRY& entry);
    const std::vector<_ATL_OBJMAP_ENTRY>& ObjectMap() const { return m_objects; }

    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object);
    HRESULT DllCanUnloadNow() const { return m_lockCount.load() == 0 ? S_OK : S_FALSE; }
    LONG Lock() { return ++m_lockCount; }
    LONG Unlock() { return --m_lockCount; }
    LONG GetLockCount() const { return m_lockCount.load(); }

    // Registry scripts come from the module's resources; the loader is set by the module start-up.
    using ScriptLoader = std::function<bool(UINT id, QString* script)>;
    void SetScriptLoader(ScriptLoader loader) { m_scriptLoader = std::move(loader); }
    // The module's full path, for %MODULE% in the scripts.
    void SetModulePath(const QString& path) { m_modulePath = path; }
    const QString& ModulePath() const { return m_modulePath; }

    HRESULT UpdateRegistryFromResource(UINT scriptId, bool doRegister);
    HRESULT RegisterServer();
    HRESULT UnregisterServer();
    void Term();

private:
    std::vector<_ATL_OBJMAP_ENTRY> m_objects;
    std::atomic<LONG> m_lockCount{0};
    ScriptLoader m_scriptLoader;
    QString m_modulePath;
};

// Declares the registry script of a class by its resource id and its creator.
#define DECLARE_REGISTRY_RESOURCEID(id) \
public:                                 \
    static constexpr UINT kRegistryScriptId = (id);

template <class T, const CLSID* pclsid>
class CComCoClass {
public:
    static const CLSID& GetObjectCLSID() { return *pclsid; }
    static HRESULT CreateInstance(REFIID iid, void** object) { return CreateComInstance<T>(iid, object); }
};

namespace com_detail {
struct ObjectEntryRegistrar {
    explicit ObjectEntryRegistrar(const _ATL_OBJMAP_ENTRY& e) { CAtlModule::Instance().AddObjectEntry(e); }
};
} // namespace com_detail

// Enters a class into the module's object map at load time.
#define OBJECT_ENTRY_AUTO(clsid, cls)                                                   \
    static const com_detail::ObjectEntryRegistrar _objEntry_##cls(                      \
        _ATL_OBJMAP_ENTRY{clsid, &cls::CreateInstance, cls::kRegistryScriptId});
