#pragma once
// Data objects and clipboard formats: how the console and the snap-in describe a selection.
#include "platform/com/hglobal.h"
#include "platform/com/stream.h"

using CLIPFORMAT = WORD;
constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_ISTREAM = 4;
constexpr DWORD DVASPECT_CONTENT = 1;
constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);
constexpr HRESULT DV_E_TYMED = static_cast<HRESULT>(0x80040069u);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003u);

struct DVTARGETDEVICE;
struct FORMATETC {
    CLIPFORMAT cfFormat = 0;
    DVTARGETDEVICE* ptd = nullptr;
    DWORD dwAspect = DVASPECT_CONTENT;
    LONG lindex = -1;
    DWORD tymed = TYMED_HGLOBAL;
};
struct STGMEDIUM {
    DWORD tymed = TYMED_NULL;
    union {
        HGLOBAL hGlobal;
        IStream* pstm;
    };
    IUnknown* pUnkForRelease = nullptr;
    STGMEDIUM() : hGlobal(nullptr) {}
};
void ReleaseStgMedium(STGMEDIUM* medium);

// Registered formats get numbers from 0xC000 on, the same number for the same name (ignoring case)
// for the life of the process.
CLIPFORMAT RegisterClipboardFormatW(LPCWSTR name);
// The name of a registered format; empty for an unknown one.
std::wstring ClipboardFormatName(CLIPFORMAT format);

struct IEnumFORMATETC;
struct IAdviseSink;
struct IEnumSTATDATA;
struct IDataObject : IUnknown {
    virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT QueryGetData(FORMATETC* format) = 0;
    virtual HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) { if (out && in) *out = *in; return E_NOTIMPL; }
    virtual HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
    virtual HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** e) { if (e) *e = nullptr; return E_NOTIMPL; }
    virtual HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
    virtual HRESULT DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
    virtual HRESULT EnumDAdvise(IEnumSTATDATA** e) { if (e) *e = nullptr; return OLE_E_ADVISENOTSUPPORTED; }
};
using LPDATAOBJECT = IDataObject*;
QUADREL_INTERFACE_IID(IDataObject, "0000010e-0000-0000-c000-000000000046")
inline constexpr IID IID_IDataObject = QUUIDOF(IDataObject);
