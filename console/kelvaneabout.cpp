/*
 * Answers the console's questions about the snap-in with copies that the caller then owns. The
 * texts all pass through HandOut, which allocates them with CoTaskMemAlloc, while the images are
 * new Qt objects made from the current resource library.
 */
#include "console/kelvaneabout.h"

#include "console/quadreloptions.h"
#include "platform/res/resourcelibrary.h"

#include <QIcon>
#include <QPixmap>
#include <cstring>

namespace {
constexpr int kTextBuffer = 500;

// A bitmap of the resource library for the caller, who deletes it; null when it has none.
HBITMAP LoadBitmapFor(UINT id)
{
    CResourceLibrary* lib = CResourceLibrary::Current();
    const QPixmap p = lib ? lib->LoadBitmap(id) : QPixmap();
    return p.isNull() ? nullptr : new QPixmap(p);
}
} // namespace

// Writes *out only on success; the caller frees the text with CoTaskMemFree.
HRESULT CKelvaneAbout::HandOut(const CString& text, LPOLESTR* out)
{
    if (!out) return E_POINTER;
    // A text of 499 characters is handed out whole; one of 500 or more becomes an empty string,
    // still with S_OK.
    const std::wstring w = text.GetLength() < kTextBuffer ? text.ToStdWString() : std::wstring();
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((w.size() + 1) * sizeof(wchar_t)));
    if (!copy) return E_OUTOFMEMORY;
    std::wcscpy(copy, w.c_str());
    *out = copy;
    return S_OK;
}

HRESULT CKelvaneAbout::GetSnapinDescription(LPOLESTR* description)
{
    CString text;
    text.LoadString(IDS_SNAPIN_DESCRIPTION);
    return HandOut(text, description);
}

HRESULT CKelvaneAbout::GetProvider(LPOLESTR* name)
{
    CString text;
    text.LoadString(IDS_PROVIDER);
    return HandOut(text, name);
}

HRESULT CKelvaneAbout::GetSnapinVersion(LPOLESTR* version)
{
    // The module's own product version; no outside product-information lookup is made.
    return HandOut(QuadrelOptions::Get().productVersion, version);
}

HRESULT CKelvaneAbout::GetSnapinImage(HICON* appIcon)
{
    if (!appIcon) return E_POINTER;
    *appIcon = nullptr;
    CResourceLibrary* lib = CResourceLibrary::Current();
    const QIcon icon = lib ? lib->LoadIcon(IDI_SNAPIN) : QIcon();
    // S_FALSE tells the caller there is no icon, and *appIcon is already null by then.
    if (icon.isNull()) return S_FALSE;
    *appIcon = new QIcon(icon);
    return S_OK;
}

HRESULT CKelvaneAbout::GetStaticFolderImage(HBITMAP* smallImage, HBITMAP* smallImageOpen, HBITMAP* largeImage,
                                            COLORREF* mask)
{
    // Each output is optional, and a bitmap that cannot be loaded gives null there without
    // changing the S_OK result.
    if (smallImage) *smallImage = LoadBitmapFor(IDB_ROOT_SMALL);
    if (smallImageOpen) *smallImageOpen = LoadBitmapFor(IDB_ROOT_SMALL_OPEN);
    if (largeImage) *largeImage = LoadBitmapFor(IDB_ROOT_LARGE);
    m_mask = 0x00FF00;
    if (mask) *mask = m_mask;
    return S_OK;
}
