#pragma once
// CPcxReader: reads a PCX picture (1, 2, 4 or 8 bits per pixel in one plane, 1 bit in four planes,
// or 8 bits in three planes) into 32-bit ARGB pixels. The header is checked, width and height are
// limited to 4096, and every run stays inside the picture, so a damaged or hostile file gives an
// error rather than a large allocation or a read past its end.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

struct PcxPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;   // ARGB, row by row
};

class CPcxReader {
public:
    static constexpr int MaxSide = 4096;
    // False with the reason in *error for anything that is not a picture of the kinds above.
    static bool Read(const QByteArray& file, PcxPicture* out, QString* error);
};
