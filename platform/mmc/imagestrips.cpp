/*
 * Supplies icons that postpone both reading a strip and cutting an image from it. The engines of
 * one pair share a CImageStrips, which runs each maker at most once and keeps the pixmap. An
 * engine cuts and masks its own square, keeps it as a QIcon, and chooses between the two sizes in
 * For(). The shared pointer keeps the strips alive as long as an icon uses them.
 */
#include "platform/mmc/imagestrips.h"

#include <QBitmap>
#include <QIconEngine>
#include <QPainter>

namespace {
QPixmap Masked(const QPixmap& strip, COLORREF mask)
{
    if (strip.isNull() || strip.hasAlphaChannel()) return strip;
    QPixmap p = strip;
    const QColor c(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    p.setMask(p.createMaskFromColor(c, Qt::MaskInColor));
    return p;
}

// One image of a strip pair: a request larger than the small images is answered from the large
// strip (as an icon with both sizes picks), anything else from the small one.
class CStripIconEngine : public QIconEngine {
public:
    CStripIconEngine(std::shared_ptr<CImageStrips> strips, int index) : m_strips(std::move(strips)), m_index(index) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rect is in logical pixels, so it is scaled before choosing: 16 on a device of ratio
        // 2 counts as 32 and can get the large image.
        For(rect.size() * painter->device()->devicePixelRatio()).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return For(size).actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return For(size).pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return For(size * scale).pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Small().availableSizes(mode, state) + Large().availableSizes(mode, state);
    }
    // True only once both sizes were tried and came out empty; asking does not read a strip.
    bool isNull() override { return m_smallMade && m_largeMade && m_smallIcon.isNull() && m_largeIcon.isNull(); }
    QString key() const override { return QStringLiteral("CStripIconEngine"); }
    QIconEngine* clone() const override { return new CStripIconEngine(*this); }

private:
    const QIcon& Small() { return Cut(m_smallIcon, m_smallMade, m_strips->Small()); }
    const QIcon& Large() { return Cut(m_largeIcon, m_largeMade, m_strips->Large()); }
    const QIcon& Cut(QIcon& icon, bool& made, const QPixmap& strip)
    {
        if (!made) {
            made = true;
            const int size = strip.height();
            // An index past the end leaves the icon empty: with size 16 and width 64, index 3 ends
            // at 64 and fits, index 4 would need 80.
            if (size > 0 && (m_index + 1) * size <= strip.width())
                icon.addPixmap(Masked(strip.copy(m_index * size, 0, size, size), m_strips->Mask()));
        }
        return icon;
    }
    const QIcon& For(const QSize& size)
    {
        const int small = m_strips->Small().height();
        // Large() is tested last so that the large strip is read only when needed: with small
        // images of 16, a request of 16 stays small and 24 goes large, or back to small if there
        // is no large image.
        if (small <= 0 || (std::max(size.width(), size.height()) > small && !Large().isNull())) return Large();
        return Small();
    }

    std::shared_ptr<CImageStrips> m_strips;
    int m_index;
    QIcon m_smallIcon, m_largeIcon;
    bool m_smallMade = false, m_largeMade = false;
};
} // namespace

CImageStrips::CImageStrips(Maker small, Maker large, COLORREF mask)
    : m_makeSmall(std::move(small)), m_makeLarge(std::move(large)), m_mask(mask)
{
}

std::shared_ptr<CImageStrips> CImageStrips::Make(Maker small, Maker large, COLORREF mask)
{
    // The constructor is private, so make_shared could not call it.
    return std::shared_ptr<CImageStrips>(new CImageStrips(std::move(small), std::move(large), mask));
}

const QPixmap& CImageStrips::Made(QPixmap& strip, Maker& maker)
{
    if (maker) {
        strip = maker();
        // An empty maker marks the strip as read, even if it came out null, and releases what was
        // captured.
        maker = nullptr;
    }
    return strip;
}

QIcon CImageStrips::Icon(const std::shared_ptr<CImageStrips>& strips, int index)
{
    return QIcon(new CStripIconEngine(strips, index));
}

