#pragma once
// PreviewDib: the skin preview bitmap, read from an uncompressed bottom-up BMP file whose pixels
// follow its headers directly.
#include <QByteArray>
#include <QImage>
#include <QString>

struct PreviewDib {
    struct InfoHeader {
        quint32 Size = 0;
        qint32 Width = 0;
        qint32 Height = 0;
        quint16 Planes = 0;
        quint16 BitCount = 0;
        quint32 Compression = 0;
        quint32 SizeImage = 0;
        qint32 XPelsPerMeter = 0;
        qint32 YPelsPerMeter = 0;
        quint32 ClrUsed = 0;
        quint32 ClrImportant = 0;
    };
    static constexpr int kMaxSide = 4096;

    InfoHeader Header;
    QByteArray Pixels; // empty: no bitmap

    // Frees the old content; false (and empty) when the file is no bitmap of this kind.
    bool Load(const QString& path);
    void Free();
    bool IsEmpty() const { return Pixels.isEmpty(); }
    QImage ToImage() const;
};
