#pragma once
// CDataObject: what the snap-in hands the console for a scope node, a result item or a
// multi-selection. It answers the console's clipboard formats; the snap-in's own code gets the
// object back from any IDataObject by its type (FromDataObject), never from data it answers.
#include "platform/com/dataobject.h"
#include "platform/mmc/mmctypes.h"

#include <atomic>
#include <vector>

class SnapinRootState;

class CDataObject final : public IDataObject {
public:
    CDataObject();

    // The snap-in's own data object behind an IDataObject; null for null, the console's special
    // values and every object of someone else.
    static CDataObject* FromDataObject(IDataObject* dataObject);

    void SetOwner(SnapinRootState* root) { m_root = root; }
    SnapinRootState* GetOwner() const { return m_root; }
    // Takes the values only while the cookie is still 0.
    void SetCookie(MMC_COOKIE cookie, DATA_OBJECT_TYPES type, LONG_PTR isNode);
    MMC_COOKIE GetCookie() const { return m_cookie; }
    DATA_OBJECT_TYPES GetType() const { return m_type; }
    LONG_PTR GetIsNode() const { return m_isNode; }
    bool IsStaticRoot() const { return m_cookie == 0; }
    bool IsMultiSelect() const { return m_cookie == MMC_MULTI_SELECT_COOKIE; }

    HRESULT AddSelected(MMC_COOKIE cookie);
    HRESULT GetSelected(int index, MMC_COOKIE* cookie) const;
    int GetSelectedCount() const { return static_cast<int>(m_selection.size()); }

    // IUnknown
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // IDataObject
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT QueryGetData(FORMATETC* format) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** e) override;
    HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    HRESULT DUnadvise(DWORD connection) override;
    HRESULT EnumDAdvise(IEnumSTATDATA** e) override;

    // The multi-selection's object type.
    static constexpr GUID kMultiSelectType = MakeGuid("a36892b0-ecca-437f-9fc4-4c1b0e91eae5");

private:
    ~CDataObject();
    HRESULT WriteHere(STGMEDIUM* medium, const void* data, std::size_t size);

    std::atomic<ULONG> m_refs{0};
    MMC_COOKIE m_cookie = 0;
    DATA_OBJECT_TYPES m_type = CCT_UNINITIALIZED;
    LONG_PTR m_isNode = 0;
    SnapinRootState* m_root = nullptr;
    std::vector<MMC_COOKIE> m_selection;
};
