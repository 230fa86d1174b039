/*
 * Ties an interface reference to the life of a C++ object. Construction or assignment from a raw
 * pointer adds a reference, whereas Attach and Detach move an existing one without touching the
 * count. CComQIPtr builds on this but fills its pointer through QueryInterface when given an
 * IUnknown, so it can end up null and should be tested before use.
 */
#pragma once
// Smart pointers of interfaces: CComPtr holds one reference, CComQIPtr asks for its interface.
#include "platform/com/unknwn.h"

#include <memory>
#include <utility>

template <class T>
class CComPtr {
public:
    CComPtr() = default;
    CComPtr(T* p) : p(p) { if (p) p->AddRef(); }
    CComPtr(const CComPtr& o) : CComPtr(o.p) {}
    CComPtr(CComPtr&& o) noexcept : p(std::exchange(o.p, nullptr)) {}
    ~CComPtr() { Release(); }
    CComPtr& operator=(T* np)
    {
        // Adding first matters when np is the pointer already held: a count of 1 goes to 2 and
        // back to 1, where releasing first would destroy the object.
        if (np) np->AddRef();
        Release();
        p = np;
        return *this;
    }
    CComPtr& operator=(const CComPtr& o) { return *this = o.p; }
    CComPtr& operator=(CComPtr&& o) noexcept
    {
        // std::addressof is needed since operator& is overloaded below.
        if (this != std::addressof(o)) {
            Release();
            p = std::exchange(o.p, nullptr);
        }
        return *this;
    }
    void Release()
    {
        // Cleared before the call, so code run by the object's destruction finds this pointer
        // already null.
        if (T* old = std::exchange(p, nullptr)) old->Release();
    }
    void Attach(T* np)
    {
        Release();
        p = np;
    }
    T* Detach() { return std::exchange(p, nullptr); }
    // Gives the bare slot for an out parameter without releasing; call it on an empty pointer, or
    // the held reference is overwritten.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    operator T*() const { return p; }
    bool operator!() const { return p == nullptr; }
    template <class Q>
    HRESULT QueryInterface(Q** out) const
    {
        if (!p) return E_POINTER;
        return p->QueryInterface(QUUIDOF(Q), reinterpret_cast<void**>(out));
    }
    HRESULT CopyTo(T** out) const
    {
        if (!out) return E_POINTER;
        *out = p;
        if (p) p->AddRef();
        return S_OK;
    }
    T* p = nullptr;
};

template <class T>
class CComQIPtr : public CComPtr<T> {
public:
    CComQIPtr() = default;
    // Already the right type, so this only adds a reference and makes no query.
    CComQIPtr(T* p) : CComPtr<T>(p) {}
    CComQIPtr(IUnknown* u)
    {
        if (u) u->QueryInterface(QUUIDOF(T), reinterpret_cast<void**>(&this->p));
    }
    CComQIPtr& operator=(IUnknown* u)
    {
        this->Release();
        if (u) u->QueryInterface(QUUIDOF(T), reinterpret_cast<void**>(&this->p));
        return *this;
    }
};
