// Image lists from bitmap strips: one image per square of the strip's height, in both sizes, the
// mask colour clear; each image is cut out when first drawn.
#include "platform/mmc/imagelist.h"
#include "platform/mmc/imagestrips.h"
#include "tests/fixtures/widgetsapp.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {
const QColor kMask(255, 0, 255);
const QColor kColours[] = {Qt::red, Qt::green, Qt::blue};

// Three squares of `size` in the colours above, each with its top left pixel in the mask colour.
QPixmap Strip(int size)
{
    QImage image(3 * size, size, QImage::Format_RGB32);
    for (int i = 0; i < 3; ++i) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) image.setPixelColor(i * size + x, y, kColours[i]);
        image.setPixelColor(i * size, 0, kMask);
    }
    return QPixmap::fromImage(image);
}
} // namespace

TEST(ImageList, StripsGiveEachImageInBothSizesWithTheMaskColourClear)
{
    WidgetsTestApp();
    QPixmap small = Strip(16), large = Strip(32);
    CImageList list;
    EXPECT_EQ(list.ImageListSetStrip(nullptr, nullptr, 0, 0), E_INVALIDARG);
    ASSERT_EQ(list.ImageListSetStrip(reinterpret_cast<LONG_PTR*>(&small), reinterpret_cast<LONG_PTR*>(&large), 10,
                                     RGB(255, 0, 255)),
              S_OK);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.Icon(13).isNull());
    for (int i = 0; i < 3; ++i) {
        const QIcon icon = list.Icon(10 + i);
        ASSERT_FALSE(icon.isNull()) << i;
        EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)})) << i;
        for (int size : {16, 32}) {
            const QImage image = icon.pixmap(size).toImage();
            EXPECT_EQ(image.size(), QSize(size, size));
            EXPECT_EQ(image.pixelColor(size / 2, size / 2), kColours[i]) << i << " at " << size;
            EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << i << " at " << size;
        }
    }
    // A list with small images only has as many as the small strip.
    CImageList smallOnly;
    ASSERT_EQ(smallOnly.ImageListSetStrip(reinterpret_cast<LONG_PTR*>(&small), nullptr, 0, RGB(255, 0, 255)), S_OK);
    EXPECT_EQ(smallOnly.Count(), 3);
    EXPECT_EQ(smallOnly.Icon(2).availableSizes(), QList<QSize>{QSize(16, 16)});
}

TEST(ImageList, AStripPairReadsEachStripWhenAnImageOfItsSizeIsFirstDrawn)
{
    WidgetsTestApp();
    int smallReads = 0, largeReads = 0;
    const auto strips = CImageStrips::Make([&] { ++smallReads; return Strip(16); }, [&] { ++largeReads; return Strip(32); },
                                           RGB(255, 0, 255));
    const QIcon first = CImageStrips::Icon(strips, 0), third = CImageStrips::Icon(strips, 2);
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(smallReads + largeReads, 0);
    // Small views: the large strip stays unread.
    const QImage small = third.pixmap(16).toImage();
    EXPECT_EQ(small.size(), QSize(16, 16));
    EXPECT_EQ(small.pixelColor(8, 8), kColours[2]);
    EXPECT_EQ(small.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(first.actualSize(QSize(16, 16)), QSize(16, 16));
    EXPECT_EQ(smallReads, 1);
    EXPECT_EQ(largeReads, 0);
    // A larger picture comes from the large strip, read once for every image.
    for (int size : {32, 24}) {
        const QImage large = first.pixmap(size).toImage();
        EXPECT_EQ(large.size(), QSize(size, size)) << size;
        EXPECT_EQ(large.pixelColor(size / 2, size / 2), kColours[0]) << size;
    }
    EXPECT_EQ(third.pixmap(32).toImage().pixelColor(16, 16), kColours[2]);
    EXPECT_EQ(first.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    EXPECT_EQ(smallReads, 1);
    EXPECT_EQ(largeReads, 1);
}
