#pragma once
// CKelvaneAbout: the snap-in's about object, which the console asks for the snap-in's description,
// provider, version and images before and apart from the snap-in object itself.
#include "console/coreids.h"
#include "platform/com/atlmodule.h"
#include "platform/mfc/cstring.h"
#include "platform/mmc/mmcinterfaces.h"

class CKelvaneAbout : public CComObjectRootEx<CComSingleThreadModel>,
                      public CComCoClass<CKelvaneAbout, &CLSID_PBXAbout>,
                      public ISnapinAbout {
public:
    DECLARE_REGISTRY_RESOURCEID(10004)
    BEGIN_COM_MAP(CKelvaneAbout)
    COM_INTERFACE_ENTRY(ISnapinAbout)
    END_COM_MAP()

    HRESULT GetSnapinDescription(LPOLESTR* description) override;
    HRESULT GetProvider(LPOLESTR* name) override;
    HRESULT GetSnapinVersion(LPOLESTR* version) override;
    HRESULT GetSnapinImage(HICON* appIcon) override;
    HRESULT GetStaticFolderImage(HBITMAP* smallImage, HBITMAP* smallImageOpen, HBITMAP* largeImage,
                                 COLORREF* mask) override;

private:
    HRESULT HandOut(const CString& text, LPOLESTR* out);
    COLORREF m_mask = 0x00FF00;
};
