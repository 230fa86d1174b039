/*
 * Supplies the reference counting and interface lookup that a COM class inherits or generates. The
 * class derives from CComObjectRootEx for its counter and writes an interface map, which expands
 * to _InternalQueryInterface; CComObject then wraps the class and routes the virtual IUnknown
 * methods to both. Each wrapper also holds one module lock from construction to destruction.
 * CComObject::CreateInstance hands out a count of zero, so its caller must take a reference before
 * anything can release the object, as CreateComInstance does.
 */
#pragma once
// Reference-counted COM objects with an interface map, in the shape the console's classes use:
//   class CThing : public CComObjectRootEx<CComSingleThreadModel>, public IThing {
//     BEGIN_COM_MAP(CThing) COM_INTERFACE_ENTRY(IThing) END_COM_MAP()
//   };
//   CComObject<CThing>* p; CComObject<CThing>::CreateInstance(&p);
#include "platform/com/unknwn.h"

#include <atomic>
#include <new>

// Plain arithmetic: objects using this model must have their references changed on one thread at a
// time.
struct CComSingleThreadModel {
    using Counter = ULONG;
    static ULONG Increment(Counter& c) { return ++c; }
    static ULONG Decrement(Counter& c) { return --c; }
};
// The atomic step returns the new value itself, so when two threads release together just one of
// them sees zero and deletes.
struct CComMultiThreadModel {
    using Counter = std::atomic<ULONG>;
    static ULONG Increment(Counter& c) { return ++c; }
    static ULONG Decrement(Counter& c) { return --c; }
};

// Counts live objects and locks so that the module can answer DllCanUnloadNow.
namespace com_detail {
void ModuleLock();
void ModuleUnlock();
} // namespace com_detail

template <class ThreadModel>
class CComObjectRootEx {
public:
    ULONG InternalAddRef() { return ThreadModel::Increment(m_dwRef); }
    // Only counts and never deletes; CComObject::Release acts on the zero.
    ULONG InternalRelease() { return ThreadModel::Decrement(m_dwRef); }
    // Default hooks, hidden rather than overridden by a class that declares its own: CComObject
    // calls them through its own type, so they need not be virtual.
    HRESULT FinalConstruct() { return S_OK; }
    void FinalRelease() {}

protected:
    typename ThreadModel::Counter m_dwRef{0};
};

// Opens a function that END_COM_MAP closes. The entries between them become if statements tried in
// order, and an unmatched id falls through to E_NOINTERFACE with *_ppv already null.
#define BEGIN_COM_MAP(cls)                                               \
public:                                                                  \
    HRESULT _InternalQueryInterface(REFIID _iid, void** _ppv)            \
    {                                                                    \
        if (!_ppv) return E_POINTER;                                     \
        *_ppv = nullptr;                                                 \
        const bool _wantUnknown = (_iid == IID_IUnknown);

// The first entry of a map also answers IUnknown, so the identity is stable.
#define COM_INTERFACE_ENTRY2(I, Via)                                                           \
    if (_wantUnknown || _iid == QUUIDOF(I)) {                                                  \
        I* _itf = static_cast<I*>(static_cast<Via*>(this));                                    \
        *_ppv = _wantUnknown ? static_cast<void*>(static_cast<IUnknown*>(static_cast<Via*>(this))) \
                             : static_cast<void*>(_itf);                                       \
        this->InternalAddRef();                                                                \
        return S_OK;                                                                           \
    }
#define COM_INTERFACE_ENTRY(I) COM_INTERFACE_ENTRY2(I, I)
// For an interface whose id is passed explicitly instead of being taken from QUUIDOF.
#define COM_INTERFACE_ENTRY_IID(iidValue, I)                                                   \
    if (_wantUnknown || _iid == (iidValue)) {                                                  \
        *_ppv = _wantUnknown ? static_cast<void*>(static_cast<IUnknown*>(static_cast<I*>(this))) \
                             : static_cast<void*>(static_cast<I*>(this));                      \
        this->InternalAddRef();                                                                \
        return S_OK;                                                                           \
    }
#define END_COM_MAP()            \
    return E_NOINTERFACE;        \
    }

template <class Base>
class CComObject final : public Base {
public:
    template <class... A>
    explicit CComObject(A&&... args) : Base(std::forward<A>(args)...) { com_detail::ModuleLock(); }
    ~CComObject() { com_detail::ModuleUnlock(); }

    HRESULT QueryInterface(REFIID iid, void** object) override { return this->_InternalQueryInterface(iid, object); }
    ULONG AddRef() override { return this->InternalAddRef(); }
    ULONG Release() override
    {
        const ULONG left = this->InternalRelease();
        if (left == 0) {
            // Runs while the object is still whole, before any destructor.
            this->FinalRelease();
            delete this;
        }
        return left;
    }

    // A new object with no reference yet, as ATL hands it out.
    static HRESULT CreateInstance(CComObject<Base>** out)
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        auto* obj = new (std::nothrow) CComObject<Base>();
        if (!obj) return E_OUTOFMEMORY;
        // Holds the count at 1 during FinalConstruct, so a balanced AddRef and Release in there
        // cannot reach zero and delete the half-built object.
        obj->InternalAddRef();
        const HRESULT hr = obj->FinalConstruct();
        obj->InternalRelease();
        if (FAILED(hr)) {
            // Deleted directly, so FinalRelease does not run for an object whose FinalConstruct
            // failed.
            delete obj;
            return hr;
        }
        *out = obj;
        return S_OK;
    }
};

// Creates an object and returns the asked interface with one reference.
template <class Base>
HRESULT CreateComInstance(REFIID iid, void** object)
{
    CComObject<Base>* obj = nullptr;
    HRESULT hr = CComObject<Base>::CreateInstance(&obj);
    if (FAILED(hr)) return hr;
    // After a successful query the count is 2, and Release leaves the caller's 1. After a failed
    // one, Release deletes the object.
    obj->AddRef();
    hr = obj->QueryInterface(iid, object);
    obj->Release();
    return hr;
}
