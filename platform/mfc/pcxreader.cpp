/*
 * Decodes a run-length encoded PCX image held in memory in three stages: the header is checked,
 * the runs are expanded into one buffer of raw lines, and each pixel is then assembled from its
 * planes or looked up in a palette. The later stages index without tests of their own and depend
 * on the limits the header checks set.
 */
#include "platform/mfc/pcxreader.h"

#include <algorithm>

namespace {

constexpr int kHeaderSize = 128;
constexpr uint8_t kManufacturer = 0x0A;
constexpr uint8_t kRunLengthEncoding = 1;
constexpr uint8_t kRunMarker = 0xC0;
constexpr uint8_t kRunCountMask = 0x3F;
constexpr uint8_t kPaletteMarker = 0x0C;
constexpr int kPalette256Size = 768;
constexpr int kPalette16Offset = 16;

// Reads a 16-bit little-endian value: bytes 0x80 0x02 give 640. The casts keep a byte of 0x80 or
// more from being sign-extended. The caller must make sure that at + 1 is inside the array.
int Word(const QByteArray& b, int at)
{
    return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}

uint32_t Rgb(const uint8_t* p)
{
    return 0xFF000000u | (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
}

// Returns false so that a check can report its reason and leave Read in one statement; a null
// error pointer drops the text.
bool Fail(QString* error, const char* why)
{
    if (error)
        *error = QString::fromLatin1(why);
    return false;
}

} // namespace

bool CPcxReader::Read(const QByteArray& file, PcxPicture* out, QString* error)
{
    if (!out)
        return Fail(error, "no picture to fill");
    if (file.size() < kHeaderSize)
        return Fail(error, "the file is shorter than a PCX header");
    const auto* h = reinterpret_cast<const uint8_t*>(file.constData());
    if (h[0] != kManufacturer || h[2] != kRunLengthEncoding)
        return Fail(error, "not a run-length encoded PCX file");
    const int bits = h[3];
    const int planes = h[65];
    // The header stores inclusive corners, hence the + 1: a left edge of 0 and a right edge of 639
    // make 640 pixels.
    const int width = Word(file, 8) - Word(file, 4) + 1;
    const int height = Word(file, 10) - Word(file, 6) + 1;
    const int bytesPerLine = Word(file, 66);
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide)
        return Fail(error, "the picture's size is out of range");
    const bool supported = (planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8)) ||
                           (planes == 4 && bits == 1) || (planes == 3 && bits == 8);
    if (!supported)
        return Fail(error, "a PCX colour layout this reader does not know");
    // The lower limit keeps the pixel loop inside each line: 10 pixels at 1 bit need (10 + 7) / 8
    // = 2 bytes. The upper limit of 4097 bytes leaves room for a padding byte and, with the height
    // limit, bounds the buffer.
    if (bytesPerLine < (width * bits + 7) / 8 || bytesPerLine > (MaxSide * 8 + 7) / 8 + 1)
        return Fail(error, "the line length does not fit the picture");

    // Decode every line's planes into one buffer; a run never reaches past its end.
    const size_t lineBytes = static_cast<size_t>(bytesPerLine) * static_cast<size_t>(planes);
    std::vector<uint8_t> data(lineBytes * static_cast<size_t>(height));
    const auto* p = h + kHeaderSize;
    const auto* end = h + file.size();
    size_t at = 0;
    // Lines and planes are filled as one stretch, so a run may cross from one into the next.
    while (at < data.size()) {
        if (p >= end)
            return Fail(error, "the picture's data end early");
        uint8_t byte = *p++;
        size_t count = 1;
        // Both top bits set mark a run whose length is in the low six: 0xC5 0x20 writes 0x20 five
        // times. A literal value of 0xC0 or more must therefore be stored as a run of one. A count
        // of zero writes nothing but still uses up two bytes, so the loop ends.
        if ((byte & kRunMarker) == kRunMarker) {
            count = byte & kRunCountMask;
            if (p >= end)
                return Fail(error, "the picture's data end early");
            byte = *p++;
        }
        count = std::min(count, data.size() - at);
        std::fill_n(data.begin() + static_cast<std::ptrdiff_t>(at), count, byte);
        at += count;
    }

    // Entries past 15 stay unset except for 8-bit single-plane pictures; the other indexed layouts
    // yield at most four bits and cannot reach them.
    uint32_t palette[256];
    for (int i = 0; i < 16; ++i)
        palette[i] = Rgb(h + kPalette16Offset + 3 * i);
    // Two-colour pictures ignore the header's palette and use black for 0 and white for 1.
    if (bits == 1 && planes == 1) {
        palette[0] = 0xFF000000u;
        palette[1] = 0xFFFFFFFFu;
    }
    // The palette is located from the end of the file, with its marker 769 bytes before it; the
    // size test keeps that position behind the header.
    if (bits == 8 && planes == 1) {
        // The 256 colours follow the data behind their marker.
        if (file.size() < kHeaderSize + kPalette256Size + 1 ||
            static_cast<uint8_t>(file[file.size() - kPalette256Size - 1]) != kPaletteMarker)
            return Fail(error, "the 256-colour palette is missing");
        const auto* pal = h + file.size() - kPalette256Size;
        for (int i = 0; i < 256; ++i)
            palette[i] = Rgb(pal + 3 * i);
    }

    // The caller's picture is first touched here, after the last check, so a failed read leaves it
    // unchanged.
    out->width = width;
    out->height = height;
    out->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = data.data() + lineBytes * static_cast<size_t>(y);
        uint32_t* row = out->pixels.data() + static_cast<size_t>(width) * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x) {
            if (planes == 3) {
                // Each line holds its whole red plane, then green, then blue, bytesPerLine apart.
                const uint8_t rgb[3] = {line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x]};
                row[x] = Rgb(rgb);
            } else if (planes == 4) {
                int index = 0;
                // Each plane supplies one bit of the index, plane 0 the lowest, and the leftmost
                // pixel is the top bit of its byte. Pixel 10 is bit 5 of byte 1; planes giving 1,
                // 0, 1, 0 make index 5.
                for (int plane = 0; plane < 4; ++plane)
                    index |= ((line[plane * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << plane;
                row[x] = palette[index];
            } else {
                const int perByte = 8 / bits;
                // Pixels are packed from the high bits down: at 2 bits, pixel 5 is in byte 1 with
                // shift 8 - 2 * 2 = 4. At 8 bits the shift is 0 and the mask 255.
                const int shift = 8 - bits * (x % perByte + 1);
                row[x] = palette[(line[x / perByte] >> shift) & ((1 << bits) - 1)];
            }
        }
    }
    return true;
}
