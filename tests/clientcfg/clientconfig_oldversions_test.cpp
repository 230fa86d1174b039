/*
 * Checks that CClientConfig reads records of the fixed layouts 3 to 7 and refuses damaged ones.
 * oldRecord writes such a record without tags or lengths, so a value is found only by its place,
 * and higher versions add values at set points. The first test compares fields, expecting what the
 * object already held where a version lacks the value, then sends the result through ToBlob and
 * back. The second cuts the record short and overwrites its line-key count.
 */
#include "clientcfg/clientcfg_ids.h"
#include "clientcfg/clientconfig.h"
#include "tests/clientcfg/blobbuilder.h"

#include <gtest/gtest.h>

using namespace ClientCfg;

namespace {
QString str(const CClientConfigString& s)
{
    return s.Get().q();
}

// A record of the fixed layout of the given version (3 to 7) with recognisable values.
QByteArray oldRecord(int v)
{
    BlobBuilder b;
    // These three ints put the line-key count of the next line at byte offset 12, which the test
    // of corrupt counts overwrites.
    b.i(v).i(0).i(11);                                              // version, size, header value
    b.i(2);                                                         // line keys
    b.t("201").t("groupcalls").i(1).t("Line A").i(0);
    // The two ints are 0 and 1 here but 1 and 0 in the first key, so a ForeignNumber of 1 shows
    // that it is the int after the title.
    b.t("202").t("").i(0).t("Line B").i(1);
    b.i(1).t("300").i(0).i(1).i(1).t("Anna").t("anna.bmp").i(55); // name keys
    // Items 7 to 22 in tag order, 16 values: item 9 is 400, item 15 is 25, item 19 is 403 and item
    // 22 is the closing 0.
    b.i(1).i(1).t("400").i(0).i(1).t("401").i(0).i(1).i(25).t("402").i(0).i(1).t("403").i(1).i(1).i(0);
    if (v >= 5) b.i(0).i(9);                                        // 23, 24
    b.i(4).i(5).i(0);                                               // 25, 26, 27
    if (v >= 5) b.t("Blue.cab");                                    // 28
    b.t("in.wav").t("out.wav");                                     // 29, 30
    if (v >= 6) b.i(2).i(1);                                        // 31, 32
    if (v >= 4) b.i(2019).i(5).i(6).i(7).i(8).i(9);                 // 33
    b.i(1).t("cmd.exe");                                            // URL keys
    if (v >= 7) b.t("C:\\work");
    b.t("Cmd").t("cmd.bmp");
    if (v >= 7) {
        // Two elements of three ints each; Mapping is the last of the three, so the second element
        // ends up with 5.
        b.i(2).i(100).i(2).i(0).i(101).i(3).i(5);                   // tag 36
        b.i(1).i(2).i(3).i(4).i(5).i(6);                            // 37, 38, 41, 42, 39, 40
    }
    return b.bytes;
}
} // namespace

TEST(ClientConfigOldVersions, FixedLayoutsRead)
{
    for (int v = 3; v <= 7; ++v) {
        SCOPED_TRACE(v);
        CClientConfig c;
        // Versions 3 to 6 store no directory, so this text must outlive both the read and the cut
        // of the list to one element.
        c.ClientItem45.GetAt(0)->CurrentDirectory.Set(L"kept");
        ASSERT_EQ(c.ReadFromBlob(oldRecord(v)), S_OK);
        EXPECT_EQ(c.Version, v);
        EXPECT_EQ(c.HeaderValue, 11);
        ASSERT_EQ(c.ClientItem4.GetCount(), 2);
        EXPECT_EQ(str(c.ClientItem4.GetAt(0)->CallFilter), "groupcalls");
        EXPECT_EQ(c.ClientItem4.GetAt(1)->ForeignNumber, 1);
        EXPECT_EQ(str(c.ClientItem4.GetAt(1)->Title), "Line B");
        ASSERT_EQ(c.ClientItem6.GetCount(), 1);
        EXPECT_EQ(c.ClientItem6.GetAt(0)->DeleteBeforeDial, 0);
        EXPECT_EQ(c.ClientItem6.GetAt(0)->UserID, 55);
        EXPECT_EQ(c.ClientItem6.GetAt(0)->Command, kNameKeyCommandBase);
        EXPECT_EQ(str(c.ClientItem6.GetAt(0)->UserBitmap), "anna.bmp");
        EXPECT_EQ(str(c.ClientItem9), "400");
        EXPECT_EQ(c.ClientItem15, 25);
        EXPECT_EQ(str(c.ClientItem19), "403");
        EXPECT_EQ(c.ClientItem22, 0);
        EXPECT_EQ(c.ClientItem23, v >= 5 ? 0 : 1);
        EXPECT_EQ(c.ClientItem24, v >= 5 ? 9 : 0);
        EXPECT_EQ(c.ClientItem26, 5);
        EXPECT_EQ(str(c.ClientItem28), v >= 5 ? "Blue.cab" : "");
        EXPECT_EQ(str(c.ClientItem30), "out.wav");
        EXPECT_EQ(c.ClientItem31, v >= 6 ? 2 : 3);
        EXPECT_EQ(c.ClientItem33, v >= 4 ? (ClientDateTime{2019, 5, 6, 7, 8, 9}) : ClientDateTime{});
        ASSERT_EQ(c.ClientItem45.GetCount(), 1);
        EXPECT_EQ(str(c.ClientItem45.GetAt(0)->CommandLine), "cmd.exe");
        EXPECT_EQ(str(c.ClientItem45.GetAt(0)->CurrentDirectory), v >= 7 ? "C:\\work" : "kept");
        EXPECT_EQ(str(c.ClientItem45.GetAt(0)->UserBitmap), "cmd.bmp");
        EXPECT_EQ(c.ClientItem36.GetCount(), v >= 7 ? 2 : 10);
        EXPECT_EQ(c.ClientItem36.GetAt(1)->Mapping, v >= 7 ? 5 : 1);
        EXPECT_EQ(c.ClientItem37, v >= 7 ? 1 : 103);
        EXPECT_EQ(c.ClientItem41, v >= 7 ? 3 : 0);
        EXPECT_EQ(c.ClientItem40, v >= 7 ? 6 : 0);
        EXPECT_EQ(c.ClientItem84, 1);
        EXPECT_EQ(c.GetWriteState(), CClientConfig::WriteState::Writable);

        // Read whole, the old record is saved as a version 8 record of the same values.
        CClientConfig again;
        ASSERT_EQ(again.ReadFromBlob(c.ToBlob()), S_OK);
        EXPECT_EQ(again.ToBlob(), c.ToBlob());
    }
}

TEST(ClientConfigOldVersions, TruncatedOrCorruptCountsAreNotWritable)
{
    for (int v = 3; v <= 7; ++v) {
        const QByteArray full = oldRecord(v);
        // Starting at 8 keeps the version and size fields whole, so each cut falls in the header
        // value, a count or the data after it.
        for (qsizetype n = 8; n < full.size(); ++n) {
            std::vector<BYTE> prefix(full.begin(), full.begin() + n);
            CClientConfig c;
            EXPECT_EQ(c.ReadFromBlob(prefix.data(), prefix.size()), kResultInvalidData) << v << " " << n;
            EXPECT_EQ(c.GetBlobSize(), 0u);
        }
    }
    for (int count : {-1, 0x7FFFFFFF, kMaxLineKeys + 1}) {
        QByteArray blob = oldRecord(6);
        qToLittleEndian<qint32>(count, blob.data() + 12);
        CClientConfig c;
        EXPECT_EQ(c.ReadFromBlob(blob), kResultInvalidData) << count;
        EXPECT_EQ(c.GetWriteState(), CClientConfig::WriteState::Unreadable);
        // The four line keys of a fresh object are still there: a bad count is refused without
        // resizing the list.
        EXPECT_EQ(c.ClientItem4.GetCount(), 4);
    }
}
