// Bounded random mutation of the record, key file and preview readers: nothing may crash, hang
// or read past the end.
#include "platform/mfc/textcodec.h"
#include "tests/fixtures/clientcfgreads.h"
#include "tests/fixtures/mutatebytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <random>

namespace {
// The generator is passed by reference, so each call carries on its sequence, and the input of one
// round depends on the rounds before it. The listed values sit mostly at the edges of 16-bit and
// 32-bit fields: 0xFFFFFFFF is -1 and 0x80000000 the smallest value when read as a signed int.
QByteArray mutate(const QByteArray& b, std::mt19937& rng)
{
    return MutateBytes(b, rng, {0, 0xFFFFFFFFu, 1, 2, 4, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000u, 250, 251});
}
} // namespace

TEST(Fuzz, ClientConfigReader)
{
    CClientConfig sample;
    // The lists are given elements before the seed is written, so that the mutations also reach
    // the bytes of nested items.
    sample.ClientItem63.SetSizeTag63(2);
    sample.ClientItem63.GetAt(0)->SetDefaultLayout(L"Panorel 80");
    sample.ClientItem75.SetSizeTag75(2);
    sample.ClientItem52.SetSizeTag52(1);
    // Nothing here sizes ClientItem6, so a fresh record must already hold at least four name keys
    // for index 3.
    sample.ClientItem6.GetAt(3)->Title.Set(L"Fuzz");
    const QByteArray seed = sample.ToBlob();
    std::mt19937 rng(20240611);
    for (int i = 0; i < 4000; ++i) {
        ASSERT_TRUE(ClientConfigReadsBack(mutate(seed, rng))) << i;
    }
}

TEST(Fuzz, KeyFileReader)
{
    QString text = QStringLiteral("[General]\r\nNumberOfNameKeys=2\r\n[NameKey0]\r\nDialNumber=12\r\nTitle=A\u00e4\r\n"
                                  "[KD71]\r\nNumberOfProgKeys=3\r\nItspKeyCode0=100\r\nSortOfKey0=1\r\nMapping0=3\r\n"
                                  "ItspKeyCode1=101\r\nSortOfKey1=1\r\nMapping1=3\r\nSelfLabelingFlags=5\r\n");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.key"));
    std::mt19937 rng(7);
    for (TextEncoding e : {TextEncoding::Utf16LE, TextEncoding::Windows1252, TextEncoding::Utf8}) {
        const QByteArray seed = EncodeText(text, e);
        // Each round mutates the untouched seed, so damage does not add up.
        for (int i = 0; i < 1500; ++i) {
            ASSERT_TRUE(KeyFileKeysWithinTheirSections(DecodeText(mutate(seed, rng)))) << i;
            if (i % 100 == 0) {
                // Through a file now and then, written back and read again.
                CProfileSection s;
                s.SetInt(L"N", i);
                s.WriteSection(L"Extra", path, TRUE);
                ASSERT_TRUE(s.ReadSection(L"Extra", path));
            }
        }
    }
}

TEST(Fuzz, PreviewBitmapReader)
{
    QTemporaryDir dir;
    QImage made(7, 5, QImage::Format_RGB32);
    made.fill(qRgb(1, 2, 3));
    const QString seedPath = dir.filePath(QStringLiteral("seed.bmp"));
    ASSERT_TRUE(made.save(seedPath, "BMP"));
    QFile seedFile(seedPath);
    ASSERT_TRUE(seedFile.open(QIODevice::ReadOnly));
    const QByteArray seed = seedFile.readAll();
    std::mt19937 rng(31337);
    for (int i = 0; i < 1500; ++i) {
        // Two names alternate, so from round 2 on each path has held an earlier bitmap.
        const QString path = dir.filePath(QStringLiteral("m%1.bmp").arg(i % 2));
        QFile::remove(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mutate(seed, rng));
        // Closing flushes the buffered bytes; the reader opens the same path next and would
        // otherwise see a shorter file.
        f.close();
        ASSERT_TRUE(PreviewWithinItsSide(path)) << i;
    }
}
