/*
 * Reads a bitmap file into a header and a block of raw pixels, and converts that pair to a Qt
 * image on request. Load does all the checking, and ToImage relies on it: it indexes the pixels by
 * the header's sizes without testing them again. Header and Pixels must therefore stay together as
 * Load left them.
 */
#include "clientcfg/previewdib.h"

#include <QFile>
#include <QtEndian>

namespace {
constexpr quint16 kBitmapType = 0x4D42; // "BM"
constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr quint32 kUncompressed = 0;

qint64 rowBytes(const PreviewDib::InfoHeader& h)
{
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, which gives 16
    // bytes for 15 bytes of colour. The 64-bit product keeps a large width from overflowing before
    // it is checked.
    return ((static_cast<qint64>(h.Width) * h.BitCount + 31) / 32) * 4;
}
} // namespace

void PreviewDib::Free()
{
    Header = {};
    Pixels.clear();
}

bool PreviewDib::Load(const QString& path)
{
    // The members are filled again only after the last check, so every failing return leaves the
    // object empty.
    Free();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(kFileHeaderBytes + kInfoHeaderBytes);
    if (head.size() != kFileHeaderBytes + kInfoHeaderBytes) return false;
    const char* p = head.constData();
    if (qFromLittleEndian<quint16>(p) != kBitmapType || qFromLittleEndian<quint32>(p + 2) == 0 ||
        qFromLittleEndian<quint32>(p + 10) == 0)
        return false;
    const char* i = p + kFileHeaderBytes;
    InfoHeader h;
    h.Size = qFromLittleEndian<quint32>(i);
    h.Width = qFromLittleEndian<qint32>(i + 4);
    h.Height = qFromLittleEndian<qint32>(i + 8);
    h.Planes = qFromLittleEndian<quint16>(i + 12);
    h.BitCount = qFromLittleEndian<quint16>(i + 14);
    h.Compression = qFromLittleEndian<quint32>(i + 16);
    h.SizeImage = qFromLittleEndian<quint32>(i + 20);
    h.XPelsPerMeter = qFromLittleEndian<qint32>(i + 24);
    h.YPelsPerMeter = qFromLittleEndian<qint32>(i + 28);
    h.ClrUsed = qFromLittleEndian<quint32>(i + 32);
    h.ClrImportant = qFromLittleEndian<quint32>(i + 36);
    // Bottom-up, of a sane size, and with pixels enough for its width, height and depth; without
    // a colour table only 16, 24 and 32 bits per pixel can be shown.
    if (h.Width <= 0 || h.Height <= 0 || h.Width > kMaxSide || h.Height > kMaxSide || h.SizeImage == 0) return false;
    if (h.Compression != kUncompressed || (h.BitCount != 16 && h.BitCount != 24 && h.BitCount != 32)) return false;
    // With both sides at most 4096 and at most 32 bits per pixel, this is 64 MiB at the most,
    // which also bounds the allocation below.
    const qint64 needed = rowBytes(h) * h.Height;
    if (static_cast<qint64>(h.SizeImage) < needed || h.SizeImage > static_cast<quint64>(needed) + 4096) return false;
    // Memory for the pixels only once the file is known to hold them.
    if (static_cast<qint64>(h.SizeImage) > file.size() - file.pos()) return false;
    const QByteArray pixels = file.read(h.SizeImage);
    if (pixels.size() != static_cast<qsizetype>(h.SizeImage)) return false;
    Header = h;
    Pixels = pixels;
    return true;
}

QImage PreviewDib::ToImage() const
{
    if (IsEmpty()) return {};
    QImage image(Header.Width, Header.Height, QImage::Format_RGB32);
    const qint64 stride = rowBytes(Header);
    const auto* bytes = reinterpret_cast<const uchar*>(Pixels.constData());
    for (int y = 0; y < Header.Height; ++y) {
        const uchar* row = bytes + stride * (Header.Height - 1 - y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < Header.Width; ++x) {
            switch (Header.BitCount) {
            case 16: {
                const quint16 v = qFromLittleEndian<quint16>(row + 2 * x);
                // Five bits per colour are stretched to 0..255, so 31 becomes 255 and 16 becomes
                // 131; the top bit is ignored.
                line[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
                break;
            }
            // Pixels are stored blue, green, red, while qRgb takes red first. At 32 bits the
            // fourth byte is skipped.
            case 24: line[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
            default: line[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]); break;
            }
        }
    }
    return image;
}
