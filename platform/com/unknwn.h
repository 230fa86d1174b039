#pragma once
// IUnknown, interface ids and the COM basics the console's objects are built on.
#include "platform/win/wintypes.h"

#include <cstdlib>

#define STDMETHODCALLTYPE
#define STDMETHOD(name) virtual HRESULT name
#define STDMETHOD_(type, name) virtual type name
#define STDMETHODIMP HRESULT
#define STDMETHODIMP_(type) type
#define PURE = 0

namespace com_detail {
constexpr int hexDigit(char c)
{
    return (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
}
constexpr std::uint32_t hexRun(const char* s, int from, int count)
{
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = (v << 4) | static_cast<std::uint32_t>(hexDigit(s[from + i]));
    return v;
}
} // namespace com_detail

// A GUID from its 36-character text "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", at compile time.
constexpr GUID MakeGuid(const char (&s)[37])
{
    GUID g{};
    g.Data1 = com_detail::hexRun(s, 0, 8);
    g.Data2 = static_cast<std::uint16_t>(com_detail::hexRun(s, 9, 4));
    g.Data3 = static_cast<std::uint16_t>(com_detail::hexRun(s, 14, 4));
    g.Data4[0] = static_cast<std::uint8_t>(com_detail::hexRun(s, 19, 2));
    g.Data4[1] = static_cast<std::uint8_t>(com_detail::hexRun(s, 21, 2));
    for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<std::uint8_t>(com_detail::hexRun(s, 24 + 2 * i, 2));
    return g;
}

// The interface id of an interface type; each interface declares it with QUADREL_INTERFACE_IID.
template <class I>
struct IidOf;
#define QUADREL_INTERFACE_IID(I, text)                    \
    template <>                                           \
    struct IidOf<I> {                                     \
        static constexpr GUID value = MakeGuid(text);     \
    };
#define QUUIDOF(I) (IidOf<I>::value)

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    template <class Q>
    HRESULT QueryInterface(Q** object) { return QueryInterface(QUUIDOF(Q), reinterpret_cast<void**>(object)); }

protected:
    ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;
QUADREL_INTERFACE_IID(IUnknown, "00000000-0000-0000-c000-000000000046")
inline constexpr IID IID_IUnknown = QUUIDOF(IUnknown);

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};
QUADREL_INTERFACE_IID(IClassFactory, "00000001-0000-0000-c000-000000000046")
inline constexpr IID IID_IClassFactory = QUUIDOF(IClassFactory);

// Process set-up of COM: nothing to do here, kept for its callers.
inline HRESULT CoInitialize(void*) { return S_OK; }
inline HRESULT CoInitializeEx(void*, DWORD) { return S_OK; }
inline void CoUninitialize() {}
inline void* CoTaskMemAlloc(std::size_t size) { return std::malloc(size); }
inline void CoTaskMemFree(void* p) { std::free(p); }

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_ALL = 0x17;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// Creates an object of a registered in-process class: the class key's InprocServer32 names the
// module, which is loaded and asked for its class factory.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID iid, void** object);
// The registry key under which class registrations live (HKEY_CLASSES_ROOT of the design).
const wchar_t* ClassesRootPath();
