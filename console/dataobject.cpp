/*
 * Answers the console's data requests for one node, item or multi-selection. GetDataHere fills a
 * block of the caller through WriteHere, while GetData allocates a new block for the
 * multi-selection's types. The cookie decides what is described: 0 is the static root, and other
 * values are looked up as folders through the owner, so SetOwner and SetCookie belong before the
 * first request. The object counts its references and deletes itself on the last Release.
 */
#include "console/dataobject.h"

#include "console/coreids.h"
#include "console/folder.h"
#include "console/snapinrootstate.h"

#include <cstring>

namespace {
constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);
constexpr std::size_t kSelectionGrowth = 10;
constexpr std::size_t kMultiSelectTypesBytes = 36;

struct Formats {
    CLIPFORMAT displayName, nodeType, snapinClassId, snapinPreloads, objectTypesInMultiSelect;
};

const Formats& RegisteredFormats()
{
    // The static local registers the formats once, on first use; later calls return the same ids.
    static const Formats formats{RegisterClipboardFormatW(CCF_DISPLAY_NAME), RegisterClipboardFormatW(CCF_NODETYPE),
                                 RegisterClipboardFormatW(CCF_SNAPIN_CLASSID),
                                 RegisterClipboardFormatW(CCF_SNAPIN_PRELOADS),
                                 RegisterClipboardFormatW(CCF_OBJECT_TYPES_IN_MULTI_SELECT)};
    return formats;
}
} // namespace

CDataObject::CDataObject()
{
    RegisteredFormats();
}

CDataObject::~CDataObject() = default;

CDataObject* CDataObject::FromDataObject(IDataObject* dataObject)
{
    // The console's special values are not real object pointers, so they must be sorted out before
    // dynamic_cast reads the object.
    if (!dataObject || IS_SPECIAL_DATAOBJECT(dataObject)) return nullptr;
    return dynamic_cast<CDataObject*>(dataObject);
}

void CDataObject::SetCookie(MMC_COOKIE cookie, DATA_OBJECT_TYPES type, LONG_PTR isNode)
{
    // The first non-zero cookie is final, together with its type and node flag; later calls are
    // ignored.
    if (m_cookie != 0) return;
    m_cookie = cookie;
    m_type = type;
    m_isNode = isNode;
}

HRESULT CDataObject::AddSelected(MMC_COOKIE cookie)
{
    // Cookies can be collected only after SetCookie has marked the object as a multi-selection.
    if (m_cookie != MMC_MULTI_SELECT_COOKIE) return E_FAIL;
    // Room is made in steps of ten, so adding cookies one by one doesn't reallocate each time.
    if (m_selection.size() == m_selection.capacity()) m_selection.reserve(m_selection.size() + kSelectionGrowth);
    m_selection.push_back(cookie);
    return S_OK;
}

HRESULT CDataObject::GetSelected(int index, MMC_COOKIE* cookie) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_selection.size()) return E_FAIL;
    // A null cookie is allowed and merely tests whether the index exists.
    if (cookie) *cookie = m_selection[static_cast<std::size_t>(index)];
    return S_OK;
}

HRESULT CDataObject::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_INVALIDARG;
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
        AddRef();
        *object = static_cast<IDataObject*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CDataObject::AddRef()
{
    return ++m_refs;
}

// The count starts at 0, so a new object needs an AddRef or QueryInterface before its first
// Release; otherwise the unsigned count wraps round and the object isn't deleted.
ULONG CDataObject::Release()
{
    // The count is kept in a local because no member may be read after delete this.
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
}

HRESULT CDataObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (!format || !medium || format->cfFormat != RegisteredFormats().objectTypesInMultiSelect) return S_FALSE;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kMultiSelectTypesBytes);
    auto* types = static_cast<SMMCObjectTypes*>(GlobalLock(block));
    // Locking a null handle also yields null, so this one test covers a failed allocation and a
    // failed lock.
    if (!types) {
        if (block) GlobalFree(block);
        return STG_E_MEDIUMFULL;
    }
    // One type stands for the whole selection, whatever the selected items are.
    types->count = 1;
    types->guid[0] = kMultiSelectType;
    GlobalUnlock(block);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    // With no release object, the receiver has to free the block, as ReleaseStgMedium does.
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT CDataObject::WriteHere(STGMEDIUM* medium, const void* data, std::size_t size)
{
    // The caller's block is written in place; a block too small is refused rather than moved.
    if (!medium->hGlobal) return E_INVALIDARG;
    if (GlobalSize(medium->hGlobal) < size) return STG_E_MEDIUMFULL;
    void* p = GlobalLock(medium->hGlobal);
    if (!p) return STG_E_MEDIUMFULL;
    std::memcpy(p, data, size);
    GlobalUnlock(medium->hGlobal);
    return S_OK;
}

HRESULT CDataObject::GetDataHere(FORMATETC* format, STGMEDIUM* medium)
{
    if (!format || !medium) return E_POINTER;
    medium->pUnkForRelease = nullptr;
    const Formats& f = RegisteredFormats();
    const CLIPFORMAT cf = format->cfFormat;
    if (cf == f.displayName) {
        // This text is what goes out when there is no owner or the cookie leads to no folder.
        CString name(L"UnKnown");
        if (m_root && m_cookie == 0) {
            name = CString(m_root->GetRootDisplayName());
        } else if (CFolder* node = m_root ? m_root->FindFolder(reinterpret_cast<void*>(m_cookie)) : nullptr) {
            LPCWSTR text = nullptr;
            node->GetDisplayName(&text);
            name = CString(text);
        }
        const QString& q = name.q();
        // The size includes the terminator: a name of 4 characters needs (4 + 1) * 2 = 10 bytes.
        return WriteHere(medium, q.utf16(), (static_cast<std::size_t>(q.size()) + 1) * sizeof(char16_t));
    }
    if (cf == f.nodeType) {
        if (!m_root) return S_FALSE;
        // The static root has no cookie to look up, so its type must be answered before
        // FindFolder.
        if (m_cookie == 0) return WriteHere(medium, &NODETYPE_STATIC_ROOT, sizeof(GUID));
        CFolder* node = m_root->FindFolder(reinterpret_cast<void*>(m_cookie));
        if (!node) return E_UNEXPECTED;
        const GUID type = node->GetNodeType();
        return WriteHere(medium, &type, sizeof type);
    }
    if (cf == f.snapinClassId) return WriteHere(medium, &CLSID_PBXRootCompData, sizeof(CLSID));
    // TRUE asks the console to send the snap-in its preload notification.
    if (cf == f.snapinPreloads) {
        const BOOL preloads = TRUE;
        return WriteHere(medium, &preloads, sizeof preloads);
    }
    return S_OK;
}

HRESULT CDataObject::QueryGetData(FORMATETC*) { return E_NOTIMPL; }
HRESULT CDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) { return E_NOTIMPL; }
HRESULT CDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
HRESULT CDataObject::EnumFormatEtc(DWORD, IEnumFORMATETC** e)
{
    // The out pointer is cleared so that the caller isn't left with a stale enumerator.
    if (e) *e = nullptr;
    return E_NOTIMPL;
}
HRESULT CDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return E_NOTIMPL; }
HRESULT CDataObject::DUnadvise(DWORD) { return E_NOTIMPL; }
HRESULT CDataObject::EnumDAdvise(IEnumSTATDATA** e)
{
    if (e) *e = nullptr;
    return E_NOTIMPL;
}
