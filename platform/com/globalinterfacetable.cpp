/*
 * Keeps interface pointers under numeric cookies so that another thread can fetch them by number.
 * Registering stores a reference, fetching queries the stored object for a new one, and revoking
 * gives the stored one back. One mutex guards the map and the cookie counter.
 */
#include "platform/com/globalinterfacetable.h"

#include <QMutex>
#include <map>

namespace {
class CGlobalInterfaceTable : public IGlobalInterfaceTable {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IGlobalInterfaceTable) {
            *object = static_cast<IGlobalInterfaceTable*>(this);
            // No count is taken, since the static table is not freed through Release.
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The table lives as long as the process.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT RegisterInterfaceInGlobal(IUnknown* object, REFIID iid, DWORD* cookie) override
    {
        if (!object || !cookie) return E_INVALIDARG;
        void* itf = nullptr;
        // The reference gained here passes to the table and lasts until the cookie is revoked.
        const HRESULT hr = object->QueryInterface(iid, &itf);
        if (FAILED(hr)) return hr;
        QMutexLocker lock(&m_lock);
        *cookie = ++m_next;
        m_entries[*cookie] = {static_cast<IUnknown*>(itf), iid};
        return S_OK;
    }
    HRESULT RevokeInterfaceFromGlobal(DWORD cookie) override
    {
        IUnknown* object = nullptr;
        {
            QMutexLocker lock(&m_lock);
            auto it = m_entries.find(cookie);
            if (it == m_entries.end()) return E_INVALIDARG;
            object = it->second.object;
            m_entries.erase(it);
        }
        // Released outside the lock: a last release may run a destructor that calls back into the
        // table, and the mutex is not recursive.
        object->Release();
        return S_OK;
    }
    HRESULT GetInterfaceFromGlobal(DWORD cookie, REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        QMutexLocker lock(&m_lock);
        auto it = m_entries.find(cookie);
        if (it == m_entries.end()) return E_INVALIDARG;
        // Queried under the lock, so a revoke on another thread cannot drop the stored reference
        // midway.
        return it->second.object->QueryInterface(iid, object);
    }

private:
    struct Entry {
        IUnknown* object;
        IID iid;
    };
    QMutex m_lock;
    DWORD m_next = 0;
    std::map<DWORD, Entry> m_entries;
};
} // namespace

IGlobalInterfaceTable* GetGlobalInterfaceTable()
{
    static CGlobalInterfaceTable table;
    return &table;
}
