/*
 * Defines the values that late-bound calls exchange and the classes that own them. VARIANT is a
 * bare tagged union whose contents are managed by the Variant functions; CComVariant and CComBSTR
 * call the matching cleanup from their destructors. A caller turns a name into a DISPID with
 * IDispatch::GetIDsOfNames, then passes that id and a DISPPARAMS to Invoke.
 */
#pragma once
// Automation types: BSTR, VARIANT, IDispatch and their helpers, convertible to and from Qt values.
#include "platform/com/unknwn.h"

#include <QString>
#include <QVariant>
#include <utility>

// A BSTR is a wide string with its length kept before the first character, as automation passes it.
using BSTR = wchar_t*;
using OLECHAR = wchar_t;
using LPOLESTR = wchar_t*;
using LPCOLESTR = const wchar_t*;
using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
using DISPID = LONG;
using LCID = DWORD;
// True has all bits set, so test against VARIANT_FALSE rather than comparing with 1.
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Null text gives a null BSTR here, whereas SysAllocStringLen allocates a zero-filled one.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
// Reads the stored length, so a null BSTR counts as 0 and embedded zeros do not end the string.
UINT SysStringLen(BSTR text);
BSTR SysAllocQString(const QString& text);
// A copy in task memory, as the console frees what a snap-in hands it (CoTaskMemFree).
LPOLESTR CoTaskMemStrDup(const QString& text);
QString QStringFromBSTR(BSTR text);

enum : VARTYPE {
    VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_DATE = 7, VT_BSTR = 8,
    VT_DISPATCH = 9, VT_ERROR = 10, VT_BOOL = 11, VT_VARIANT = 12, VT_UNKNOWN = 13, VT_I1 = 16, VT_UI1 = 17,
    // VT_BYREF is a flag added to another type: a string by reference is 0x4000 + 8 = 0x4008,
    // which no longer equals VT_BSTR.
    VT_UI2 = 18, VT_UI4 = 19, VT_I8 = 20, VT_UI8 = 21, VT_INT = 22, VT_UINT = 23, VT_BYREF = 0x4000
};

struct IDispatch;
// The tag says which union member is valid. There is no destructor, so a plain VARIANT with a
// string or interface in it must be cleared by hand.
struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    union {
        LONG lVal;
        SHORT iVal;
        BYTE bVal;
        LONGLONG llVal;
        ULONGLONG ullVal;
        float fltVal;
        double dblVal;
        DATE date;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        INT intVal;
        UINT uintVal;
        ULONG ulVal;
        void* byref;
    };
    VARIANT() : llVal(0) {}
};
using VARIANTARG = VARIANT;

void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Qt bridge: strings, integers, doubles and booleans cross; anything else is empty.
QVariant QVariantFromVariant(const VARIANT& v);
// Clears v first, so it must already be initialised.
void VariantFromQVariant(const QVariant& q, VARIANT* v);

// Owns a BSTR.
class CComBSTR {
public:
    CComBSTR() = default;
    CComBSTR(const wchar_t* s) : m_str(s ? SysAllocString(s) : nullptr) {}
    CComBSTR(const QString& s) : m_str(SysAllocQString(s)) {}
    // Copies by stored length, which keeps characters after an embedded zero.
    CComBSTR(const CComBSTR& o) : m_str(o.m_str ? SysAllocStringLen(o.m_str, SysStringLen(o.m_str)) : nullptr) {}
    CComBSTR(CComBSTR&& o) noexcept : m_str(std::exchange(o.m_str, nullptr)) {}
    ~CComBSTR() { SysFreeString(m_str); }
    // The parameter is already a copy or a moved value; after the swap its destructor frees the
    // old string, which also covers self-assignment.
    CComBSTR& operator=(CComBSTR o) { std::swap(m_str, o.m_str); return *this; }
    UINT Length() const { return SysStringLen(m_str); }
    // Ownership goes to the caller, who then has to call SysFreeString.
    BSTR Detach() { return std::exchange(m_str, nullptr); }
    // Takes ownership of s without copying it, so s must come from the SysAlloc functions.
    void Attach(BSTR s) { SysFreeString(m_str); m_str = s; }
    // Does not free the current string; use it as an out parameter only while empty.
    BSTR* operator&() { return &m_str; }
    operator BSTR() const { return m_str; }
    QString toQString() const { return QStringFromBSTR(m_str); }
    BSTR m_str = nullptr;
};

// Owns a VARIANT.
class CComVariant : public VARIANT {
public:
    CComVariant() { VariantInit(this); }
    CComVariant(LONG v) { vt = VT_I4; lVal = v; }
    // Stores v through lVal and sets the tag without converting, so the type must be one that can
    // be read back from an integer.
    CComVariant(int v, VARTYPE type) { vt = type; lVal = v; }
    CComVariant(bool v) { vt = VT_BOOL; boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; }
    CComVariant(double v) { vt = VT_R8; dblVal = v; }
    CComVariant(const wchar_t* s) { vt = VT_BSTR; bstrVal = SysAllocString(s); }
    CComVariant(const QString& s) { vt = VT_BSTR; bstrVal = SysAllocQString(s); }
    CComVariant(const CComVariant& o) { VariantInit(this); VariantCopy(this, &o); }
    // Without the check, self-assignment would clear the value before it could be copied.
    CComVariant& operator=(const CComVariant& o) { if (this != &o) { VariantClear(this); VariantCopy(this, &o); } return *this; }
    ~CComVariant() { VariantClear(this); }
};

struct DISPPARAMS {
    // For three arguments, rgvarg[2] is the first and rgvarg[0] the last: positional argument i
    // sits at cArgs - 1 - i.
    VARIANTARG* rgvarg = nullptr; // in reverse order, as automation passes them
    DISPID* rgdispidNamedArgs = nullptr;
    UINT cArgs = 0;
    UINT cNamedArgs = 0;
};
struct EXCEPINFO {
    WORD wCode = 0;
    // Nothing here frees the two strings; by the automation convention that falls to the caller of
    // Invoke.
    BSTR bstrSource = nullptr;
    BSTR bstrDescription = nullptr;
    HRESULT scode = 0;
};
struct ITypeInfo;
// These are bits, so Invoke can receive both in one flags value; test them with & rather than ==.
constexpr WORD DISPATCH_METHOD = 1;
constexpr WORD DISPATCH_PROPERTYGET = 2;
// Written unsigned and then cast because the top bit is set; it makes the HRESULT negative, which
// is what FAILED tests.
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* excep, UINT* argErr) = 0;
};
QUADREL_INTERFACE_IID(IDispatch, "00020400-0000-0000-c000-000000000046")
inline constexpr IID IID_IDispatch = QUUIDOF(IDispatch);
