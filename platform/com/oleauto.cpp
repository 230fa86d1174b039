/*
 * Implements the allocation of automation strings, the ownership rules of VARIANT and the
 * conversion of both to and from Qt values. String creation ends in SysAllocStringLen, whose
 * hidden length header SysStringLen and SysFreeString step back to. VARIANT helpers look at the
 * type tag to decide whether the value owns a string or a reference, so the tag and the stored
 * member must agree.
 */
#include "platform/com/oleauto.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {
// Layout: [UINT length in characters][characters][terminator]; the BSTR points at the characters.
struct BstrHeader {
    UINT length;
};
} // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // One extra character holds the terminator. With a 4-byte wchar_t, length 5 takes 4 + 6 * 4 =
    // 28 bytes.
    auto* raw = static_cast<char*>(std::malloc(sizeof(BstrHeader) + (static_cast<std::size_t>(length) + 1) * sizeof(OLECHAR)));
    if (!raw) return nullptr;
    reinterpret_cast<BstrHeader*>(raw)->length = length;
    auto* chars = reinterpret_cast<OLECHAR*>(raw + sizeof(BstrHeader));
    // Copies by count, so embedded zeros survive; null text gives a zero-filled string of the
    // asked length.
    if (text) std::wmemcpy(chars, text, length);
    else std::wmemset(chars, 0, length);
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text) return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::wcslen(text)));
}

void SysFreeString(BSTR text)
{
    // The block begins at the header, so a BSTR must never go to free directly.
    if (text) std::free(reinterpret_cast<char*>(text) - sizeof(BstrHeader));
}

UINT SysStringLen(BSTR text)
{
    return text ? reinterpret_cast<BstrHeader*>(reinterpret_cast<char*>(text) - sizeof(BstrHeader))->length : 0;
}

BSTR SysAllocQString(const QString& text)
{
    const std::wstring w = text.toStdWString();
    // An empty QString becomes an allocated BSTR of length 0, not null.
    return SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
}

LPOLESTR CoTaskMemStrDup(const QString& text)
{
    const std::wstring w = text.toStdWString();
    auto* p = static_cast<wchar_t*>(CoTaskMemAlloc((w.size() + 1) * sizeof(wchar_t)));
    if (p) std::wmemcpy(p, w.c_str(), w.size() + 1);
    return p;
}

QString QStringFromBSTR(BSTR text) { return text ? QString::fromWCharArray(text, SysStringLen(text)) : QString(); }

void VariantInit(VARIANT* v)
{
    // Releases nothing, so use it on raw storage and VariantClear on a variant that holds a value.
    v->vt = VT_EMPTY;
    v->llVal = 0;
}

HRESULT VariantClear(VARIANT* v)
{
    if (!v) return E_POINTER;
    // A by-reference variant does not own what it points to, so only its tag is reset.
    if (!(v->vt & VT_BYREF)) {
        if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
        else if ((v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) && v->punkVal) v->punkVal->Release();
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src) return E_POINTER;
    // Releases the old value, so dest must have been initialised.
    VariantClear(dest);
    *dest = *src;
    // The bitwise copy shares the pointer; a string is now duplicated and an interface gains a
    // reference, so each variant can be cleared on its own.
    if (src->vt == VT_BSTR) dest->bstrVal = src->bstrVal ? SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal)) : nullptr;
    else if ((src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) && src->punkVal) src->punkVal->AddRef();
    return S_OK;
}

QVariant QVariantFromVariant(const VARIANT& v)
{
    switch (v.vt) {
    case VT_I2: return QVariant(static_cast<int>(v.iVal));
    case VT_I4: case VT_INT: return QVariant(static_cast<int>(v.lVal));
    case VT_UI1: return QVariant(static_cast<uint>(v.bVal));
    case VT_UI4: case VT_UINT: return QVariant(static_cast<uint>(v.ulVal));
    case VT_I8: return QVariant(static_cast<qlonglong>(v.llVal));
    case VT_UI8: return QVariant(static_cast<qulonglong>(v.ullVal));
    case VT_R4: return QVariant(static_cast<double>(v.fltVal));
    // A date crosses as its plain number, not as a Qt date.
    case VT_R8: case VT_DATE: return QVariant(v.dblVal);
    case VT_BOOL: return QVariant(v.boolVal != VARIANT_FALSE);
    case VT_BSTR: return QVariant(QStringFromBSTR(v.bstrVal));
    default: return QVariant();
    }
}

void VariantFromQVariant(const QVariant& q, VARIANT* v)
{
    VariantClear(v);
    switch (q.typeId()) {
    case QMetaType::Bool: v->vt = VT_BOOL; v->boolVal = q.toBool() ? VARIANT_TRUE : VARIANT_FALSE; break;
    // Narrow integers widen, so a short comes back from QVariantFromVariant as an int.
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Char: v->vt = VT_I4; v->lVal = q.toInt(); break;
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::UChar: v->vt = VT_UI4; v->ulVal = q.toUInt(); break;
    case QMetaType::LongLong: case QMetaType::Long: v->vt = VT_I8; v->llVal = q.toLongLong(); break;
    case QMetaType::ULongLong: case QMetaType::ULong: v->vt = VT_UI8; v->ullVal = q.toULongLong(); break;
    case QMetaType::Double: case QMetaType::Float: v->vt = VT_R8; v->dblVal = q.toDouble(); break;
    case QMetaType::QString: v->vt = VT_BSTR; v->bstrVal = SysAllocQString(q.toString()); break;
    // VariantClear has already left v as VT_EMPTY, which is the result for other types.
    default: break;
    }
}
