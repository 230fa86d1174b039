#pragma once
// CImageStrips: the images of a small and a large bitmap strip, read and cut out when first drawn.
#include "platform/win/wintypes.h"

#include <QIcon>
#include <QPixmap>
#include <functional>
#include <memory>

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
