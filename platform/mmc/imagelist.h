#pragma once
// CImageList: the images of the scope tree or of the result pane by index, as the snap-in sets
// them from bitmap strips (square images the height of the strip) or single icons.
#include "platform/mmc/mmcinterfaces.h"

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <functional>
#include <memory>

class CImageList : public IImageList {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 2; }  // lives as long as its host
    ULONG Release() override { return 1; }
    HRESULT ImageListSetIcon(LONG_PTR* icon, long index) override;
    HRESULT ImageListSetStrip(LONG_PTR* smallStrip, LONG_PTR* largeStrip, long start, COLORREF mask) override;

    QIcon Icon(int index) const { return m_icons.value(index); }
    void Clear() { m_icons.clear(); }
    int Count() const { return static_cast<int>(m_icons.size()); }

    virtual ~CImageList() = default;

private:
    QHash<int, QIcon> m_icons;
};

// A small and a large strip of the same images, each read by its maker when the first image of
// its size is drawn (once for all its images), and each image cut out when first drawn: a view
// that never shows large icons never reads the large strip.
class CImageStrips {
public:
    using Maker = std::function<QPixmap()>;
    static std::shared_ptr<CImageStrips> Make(Maker small, Maker large, COLORREF mask);
    // The image at index, in both sizes.
    static QIcon Icon(const std::shared_ptr<CImageStrips>& strips, int index);

    const QPixmap& Small() { return Made(m_small, m_makeSmall); }
    const QPixmap& Large() { return Made(m_large, m_makeLarge); }
    COLORREF Mask() const { return m_mask; }

private:
    CImageStrips(Maker small, Maker large, COLORREF mask);
    static const QPixmap& Made(QPixmap& strip, Maker& maker);

    Maker m_makeSmall, m_makeLarge;
    QPixmap m_small, m_large;
    COLORREF m_mask;
};
