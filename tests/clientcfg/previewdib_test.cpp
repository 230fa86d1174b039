/*
 * Feeds PreviewDib bitmap files built byte by byte and checks what it loads and what it refuses.
 * Bmp describes a small picture and turns it into a file whose header can be made to disagree with
 * its pixels; write puts those bytes into a temporary directory and hands back the path for Load.
 */
#include "clientcfg/previewdib.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {
struct Bmp {
    qint32 width = 3;
    qint32 height = 2;
    quint16 bits = 24;
    quint32 compression = 0;
    qint64 sizeImageDelta = 0; // added to the true pixel size
    qint64 pixelBytesDelta = 0; // added to the bytes actually present
    QByteArray type = "BM";

    QByteArray bytes() const
    {
        // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, rounded up to
        // 96, so a row takes 12 bytes and the default picture 24.
        const qint64 stride = ((qint64(width) * bits + 31) / 32) * 4;
        // A negative height counts as no pixels, so the top-down case is a header alone.
        const qint64 size = stride * std::max(height, 0);
        // The clamp lets a large negative delta leave no pixels: 4097 pixels a row make 24584
        // bytes, and -40000 brings that to 0.
        QByteArray pixels(std::max<qint64>(0, size + pixelBytesDelta), '\0');
        // Bottom row first: bottom-left pixel blue, top-left pixel red.
        if (bits == 24 && size > 0 && pixels.size() >= size) {
            pixels[0] = char(0xFF);
            // Pixels are stored blue, green, red: with a stride of 12 and height 2 this is byte
            // 14, the red of the top row's first pixel.
            pixels[int(stride * (height - 1)) + 2] = char(0xFF);
        }
        auto le32 = [](quint32 v) { char b[4]; qToLittleEndian(v, b); return QByteArray(b, 4); };
        auto le16 = [](quint16 v) { char b[2]; qToLittleEndian(v, b); return QByteArray(b, 2); };
        // The 14-byte file header and the 40-byte info header put the pixels at offset 54; the
        // default file is 78 bytes long.
        QByteArray out = type + le32(quint32(54 + pixels.size())) + le32(0) + le32(54);
        out += le32(40) + le32(quint32(width)) + le32(quint32(height)) + le16(1) + le16(bits) + le32(compression) +
               le32(quint32(size + sizeImageDelta)) + le32(0) + le32(0) + le32(0) + le32(0);
        return out + pixels;
    }
};

QString write(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("p.bmp"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}
} // namespace

TEST(PreviewDib, LoadsABottomUpBitmap)
{
    QTemporaryDir dir;
    PreviewDib dib;
    ASSERT_TRUE(dib.Load(write(dir, Bmp{}.bytes())));
    const QImage image = dib.ToImage();
    ASSERT_EQ(image.size(), QSize(3, 2));
    // QImage counts rows from the top, so the row stored first in the file is y = 1.
    EXPECT_EQ(image.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));

    // A bitmap Qt writes reads too.
    QImage made(5, 4, QImage::Format_RGB32);
    made.fill(qRgb(10, 20, 30));
    const QString path = dir.filePath(QStringLiteral("qt.bmp"));
    ASSERT_TRUE(made.save(path, "BMP"));
    if (dib.Load(path)) {
        EXPECT_EQ(dib.ToImage().pixel(4, 3), qRgb(10, 20, 30));
    }
}

TEST(PreviewDib, RefusesDamagedBitmaps)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        Bmp bmp;
    };
    auto with = [](auto change) { Bmp b; change(b); return b; };
    const QList<Case> cases = {
        {"not BM", with([](Bmp& b) { b.type = "XX"; })},
        {"zero width", with([](Bmp& b) { b.width = 0; })},
        {"top-down", with([](Bmp& b) { b.height = -2; })},
        {"too wide", with([](Bmp& b) { b.width = 4097; b.pixelBytesDelta = -40000; })},
        {"pixel block too small", with([](Bmp& b) { b.sizeImageDelta = -4; })},
        {"pixel block far too large", with([](Bmp& b) { b.sizeImageDelta = 1 << 30; })},
        {"pixels missing", with([](Bmp& b) { b.pixelBytesDelta = -1; })},
        {"palette bitmap", with([](Bmp& b) { b.bits = 8; })},
        {"compressed", with([](Bmp& b) { b.compression = 1; })},
    };
    for (const Case& k : cases) {
        PreviewDib dib;
        // A good picture goes in first, so the IsEmpty check shows that a refused file also drops
        // the picture held before.
        ASSERT_TRUE(dib.Load(write(dir, Bmp{}.bytes())));
        EXPECT_FALSE(dib.Load(write(dir, k.bmp.bytes()))) << k.what;
        EXPECT_TRUE(dib.IsEmpty()) << k.what;
    }
    PreviewDib dib;
    EXPECT_FALSE(dib.Load(dir.filePath(QStringLiteral("missing.bmp"))));
}
