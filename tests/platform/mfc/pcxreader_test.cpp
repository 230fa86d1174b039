// The PCX reader: the colour layouts it knows, run lengths, and what it refuses (a file cut short,
// sizes past its limit, unknown layouts); and bounded random mutation of the files it reads.
#include "platform/mfc/pcxreader.h"

#include "tests/fixtures/mutatebytes.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// A PCX file of the layout whose lines (every plane's bytes) are given unencoded; runs of equal
// bytes are encoded as runs, and a byte with both high bits set always goes in a run of one.
QByteArray Pcx(int width, int height, int bits, int planes, int bytesPerLine, const std::vector<std::vector<uint8_t>>& lines,
               const std::vector<uint8_t>& palette16 = {}, const std::vector<uint8_t>& palette256 = {})
{
    // The header is 128 bytes long, and fields that are not set below stay zero.
    QByteArray h(128, '\0');
    h[0] = 0x0A;
    h[1] = 5;
    h[2] = 1;
    h[3] = static_cast<char>(bits);
    // Words are stored low byte first: 4096 becomes 00 10 in hex.
    const auto word = [&](int at, int v) {
        h[at] = static_cast<char>(v & 0xFF);
        h[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    // The header holds the last column and row, not the size, so a width of 10 is stored as 9.
    word(8, width - 1);
    word(10, height - 1);
    // The header palette has room for 48 bytes, 16 colours of three bytes, from offset 16 to 63.
    // The limit keeps a longer one off the fields behind it.
    for (size_t i = 0; i < palette16.size() && i < 48; ++i)
        h[16 + static_cast<int>(i)] = static_cast<char>(palette16[i]);
    h[65] = static_cast<char>(planes);
    word(66, bytesPerLine);
    QByteArray data = h;
    // Lines are encoded one by one, so a run never crosses from one line into the next.
    for (const auto& line : lines)
        for (size_t i = 0; i < line.size();) {
            size_t run = 1;
            // The count shares its byte with the two marker bits, which leaves six bits and a
            // longest run of 63.
            while (i + run < line.size() && line[i + run] == line[i] && run < 63)
                ++run;
            if (run > 1 || (line[i] & 0xC0) == 0xC0)
                data.append(static_cast<char>(0xC0 | run));
            data.append(static_cast<char>(line[i]));
            i += run;
        }
    if (!palette256.empty()) {
        // This marker byte comes directly before the 768 palette bytes at the end of the file.
        data.append(static_cast<char>(0x0C));
        for (uint8_t b : palette256)
            data.append(static_cast<char>(b));
    }
    return data;
}

// Index i stands for the colour (i, i, i), so the expected pixel repeats the stored byte: 7 gives
// 0xFF070707.
std::vector<uint8_t> GreyPalette()
{
    std::vector<uint8_t> p;
    for (int i = 0; i < 256; ++i)
        p.insert(p.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
    return p;
}

} // namespace

TEST(PcxReader, ColourLayouts)
{
    // Three bytes make one colour: index 1 is red, 2 is green, 3 is blue and 5 is (40, 50, 60),
    // which is 0x28323C.
    const std::vector<uint8_t> ega = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        QByteArray file;
        int width, height;
        std::vector<uint32_t> pixels;
    };
    // Pixels are expected as alpha, red, green, blue. With 4 bits the high half comes first, so
    // 0x12 0x30 gives the indices 1, 2 and 3. With three planes a line holds its red bytes, then
    // green, then blue: 255, 1, 2, 3, 4, 5 gives the pixels (255, 2, 4) and (1, 3, 5). Bytes
    // beyond the width, such as the fourth of a line three pixels wide, are padding and must not
    // appear.
    const Case cases[] = {
        {"1 bit", Pcx(10, 1, 1, 1, 2, {{0b10100000, 0b01000000}}), 10, 1,
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF}},
        // Plane bits 0 and 2 set for the first pixel (index 5), plane 1 for the second (index 2).
        {"4 planes of 1 bit", Pcx(2, 1, 1, 4, 2, {{0x80, 0, 0x40, 0, 0x80, 0, 0, 0}}, ega), 2, 1, {0xFF28323C, 0xFF00FF00}},
        {"4 bits", Pcx(3, 1, 4, 1, 2, {{0x12, 0x30}}, ega), 3, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
        {"8 bits with the palette at the end", Pcx(3, 2, 8, 1, 4, {{7, 200, 200, 0}, {255, 255, 255, 0}}, {}, GreyPalette()), 3, 2,
         {0xFF070707, 0xFFC8C8C8, 0xFFC8C8C8, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
        {"24 bits in planes", Pcx(2, 1, 8, 3, 2, {{255, 1, 2, 3, 4, 5}}), 2, 1, {0xFFFF0204, 0xFF010305}},
    };
    for (const Case& c : cases) {
        PcxPicture picture;
        QString error;
        ASSERT_TRUE(CPcxReader::Read(c.file, &picture, &error)) << c.name << ": " << error.toStdString();
        EXPECT_EQ(picture.width, c.width) << c.name;
        EXPECT_EQ(picture.height, c.height) << c.name;
        EXPECT_EQ(picture.pixels, c.pixels) << c.name;
    }
}

TEST(PcxReader, RefusesWhatItCannotRead)
{
    const QByteArray good = Pcx(4, 2, 8, 3, 4, {std::vector<uint8_t>(12, 9), std::vector<uint8_t>(12, 9)});
    PcxPicture picture;
    // The unchanged file has to be readable, or the refusals below would prove nothing about the
    // single change made to it. The call also shows that the error pointer may be null.
    ASSERT_TRUE(CPcxReader::Read(good, &picture, nullptr));
    QByteArray wrongMaker = good;
    wrongMaker[0] = 0x0B;
    // The width is one past the limit, while the rest of the file is well formed, palette
    // included.
    QByteArray tooWide = Pcx(4097, 1, 8, 1, 4097, {std::vector<uint8_t>(4097, 1)}, {}, GreyPalette());
    QByteArray lineTooShort = good;
    // One byte per line cannot hold four pixels of 8 bits.
    lineTooShort[66] = 1;
    QByteArray twoBitsThreePlanes = good;
    twoBitsThreePlanes[3] = 2;
    // The good file packs each line of twelve nines into CC 09, so dropping its last byte leaves a
    // count without a value. The lone C5 does the same right after the header: it announces five
    // copies of a byte that never comes.
    const struct {
        const char* name;
        QByteArray file;
    } refused[] = {
        {"empty", QByteArray()},
        {"header only", good.left(128)},
        {"cut in the data", good.left(good.size() - 1)},
        {"a run's value cut off", good.left(128) + QByteArray(1, static_cast<char>(0xC5))},
        {"not a PCX file", wrongMaker},
        {"wider than 4096", tooWide},
        {"line shorter than the picture", lineTooShort},
        {"unknown layout", twoBitsThreePlanes},
        {"8 bits without its palette", Pcx(2, 1, 8, 1, 2, {{1, 2}})},
    };
    for (const auto& r : refused) {
        QString error;
        EXPECT_FALSE(CPcxReader::Read(r.file, &picture, &error)) << r.name;
        // A refusal must come with a message, not just a false result.
        EXPECT_FALSE(error.isEmpty()) << r.name;
    }
}

TEST(Fuzz, PcxReader)
{
    // The seeds cover three layouts, so the mutations start from files that get far into the
    // reader. The 0xC1 line also exercises values that need a count of their own.
    const QByteArray seeds[] = {
        Pcx(9, 3, 8, 3, 10, {std::vector<uint8_t>(30, 200), std::vector<uint8_t>(30, 1), std::vector<uint8_t>(30, 0xC1)}),
        Pcx(16, 2, 1, 4, 2, {std::vector<uint8_t>(8, 0xAA), std::vector<uint8_t>(8, 0x0F)}),
        Pcx(5, 2, 8, 1, 6, {{1, 2, 3, 4, 5, 0}, {5, 4, 3, 2, 1, 0}}, {}, GreyPalette()),
    };
    // The fixed seed repeats the same 12,000 mutations on each run, so a failure can be
    // reproduced.
    std::mt19937 rng(20261214);
    for (const QByteArray& seed : seeds)
        for (int i = 0; i < 4000; ++i) {
            const QByteArray m = MutateBytes(seed, rng, {0, 0xFFFF, 0x0FFF1000, 0xC0C0C0C0}, 64);
            PcxPicture picture;
            // A refusal is a valid outcome for a damaged file, so the conditions below apply to
            // accepted pictures.
            if (CPcxReader::Read(m, &picture, nullptr)) {
                ASSERT_LE(picture.width, CPcxReader::MaxSide);
                ASSERT_LE(picture.height, CPcxReader::MaxSide);
                // Code that indexes the pixels by width and height relies on this exact size.
                ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
            }
        }
}
