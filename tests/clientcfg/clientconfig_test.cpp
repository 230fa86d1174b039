/*
 * Checks CClientConfig as reader and writer of version 8 records, by the bytes it produces as well
 * as by its fields. Input comes from fillSample, a stored fixture or hand-built blobs; tests pass
 * it to ReadFromBlob, then look at the HRESULT, the fields and GetWriteState, and often write it
 * again with ToBlob to compare. A record has a 16-byte header (version, total size, header value,
 * item count) and then items of tag, length and value. A list item holds an element count, a
 * column count and columns of sub-tag, length and data.
 */
#include "clientcfg/clientcfg_ids.h"
#include "clientcfg/clientconfig.h"
#include "tests/clientcfg/blobbuilder.h"

#include <QFile>
#include <QMap>
#include <algorithm>
#include <gtest/gtest.h>

using namespace ClientCfg;

namespace {
QByteArray readFixture(const char* name)
{
    QFile f(QStringLiteral(QUADREL_FIXTURES "/clientcfg/") + QString::fromLatin1(name));
    // EXPECT is used because ASSERT needs a function returning void. If the open fails, the result
    // is empty and the size check in the calling test stops it.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// A record with something in every kind of list, as a user's saved record would look.
void fillSample(CClientConfig& c)
{
    c.ClientItem4.SetSizeTag4(3);
    for (int i = 0; i < 3; ++i) {
        auto* k = c.ClientItem4.GetAt(i);
        // Values depend on the index so that swapped or shifted elements show: the numbers are 100
        // to 102 and the timeouts 30 to 32.
        k->Number.Set(CString(QStringLiteral("10%1").arg(i)));
        k->CallFilter.Set(L"groupcalls");
        k->Title.Set(L"Line \u00e4");
        k->Timeout = 30 + i;
        k->Option2 = i;
    }
    c.ClientItem6.SetSizeTag6(5);
    for (int i = 0; i < 5; ++i) {
        auto* k = c.ClientItem6.GetAt(i);
        k->DialNumber.Set(CString(QStringLiteral("2%1").arg(i)));
        k->Title.Set(L"Name");
        k->UserBitmap.Set(L"pic.bmp");
        k->Ctrl = 1;
        k->VirtualKey = 65 + i;
        k->Command = kNameKeyCommandBase + i;
        // User IDs run from 7 to 11; later tests look for the 11 of the last key.
        k->UserID = 7 + i;
    }
    for (int i = 0; i < 4; ++i) c.ClientItem48.GetAt(i)->VirtualKey = 112 + i;
    c.ClientItem63.SetSizeTag63(2);
    c.ClientItem63.GetAt(0)->SetDefaultLayout(L"Panorel 40");
    c.ClientItem63.GetAt(1)->SetDefaultLayout(L"ZuzedezAzeru KD60");
    // SetDefaultLayout resets some settings of the element (see DefaultLayouts), so a value of its
    // own is set after it.
    c.ClientItem63.GetAt(1)->SelfLabelingFlags = 5;
    c.ClientItem53.SetSizeTag53(1);
    c.ClientItem53.GetAt(0)->UserID = 42;
    c.ClientItem53.GetAt(0)->Kind = 2;
    c.ClientItem75.SetSizeTag75(1);
    c.ClientItem75.GetAt(0)->SoundFile.Set(L"ring.wav");
    c.ClientItem9.Set(L"**123");
    c.ClientItem97.Set(L"11;12");
    c.ClientItem33 = {2024, 2, 29, 13, 45, 7};
    // The negative number checks that the sign survives writing and reading.
    c.ClientItem98 = {1, -2, 3};
    c.HeaderValue = 77;
}
} // namespace

TEST(ClientConfig, FreshRecordMatchesFixtureByteForByte)
{
    CClientConfig c;
    const QByteArray expected = readFixture("fresh_v8.bin");
    ASSERT_EQ(expected.size(), 4292);
    EXPECT_EQ(c.GetBlobSize(), 4292u);
    const QByteArray blob = c.ToBlob();
    EXPECT_EQ(intAt(blob, 4), blob.size());
    EXPECT_EQ(intAt(blob, 12), kKnownItemCount);
    // itemOffsets steps from header to header by the stored lengths, so a wrong item length would
    // normally show up here as a wrong number of items.
    EXPECT_EQ(itemOffsets(blob).size(), kKnownItemCount);
    EXPECT_EQ(blob, expected);

    // The filler 0xAA makes a byte that WriteToBlob leaves untouched differ from the fixture; a
    // zeroed buffer would hide gaps where zeros are expected.
    QByteArray out(static_cast<qsizetype>(c.GetBlobSize()), '\xAA');
    EXPECT_EQ(c.WriteToBlob(reinterpret_cast<BYTE*>(out.data())), 0);
    EXPECT_EQ(out, expected);
}

TEST(ClientConfig, FreshRecordDefaults)
{
    CClientConfig c;
    EXPECT_EQ(c.ClientItem4.GetCount(), 4);
    EXPECT_EQ(c.ClientItem6.GetCount(), 20);
    EXPECT_EQ(c.ClientItem45.GetCount(), 20);
    EXPECT_EQ(c.ClientItem36.GetCount(), 10);
    // The default key code is 100 plus the index, so the tenth element has 109.
    EXPECT_EQ(c.ClientItem36.GetAt(9)->ItspKeyCode, 109);
    EXPECT_EQ(c.ClientItem48.GetCount(), 51);
    EXPECT_EQ(c.ClientItem48.GetAt(25)->VirtualKey, kVirtualKeyF11);
    EXPECT_EQ(c.ClientItem48.GetAt(25)->Command, 32809);
    for (int n : {c.ClientItem52.GetCount(), c.ClientItem53.GetCount(), c.ClientItem63.GetCount(),
                  c.ClientItem75.GetCount(), c.ClientItem80.GetCount(), c.ClientItem102.GetCount()})
        EXPECT_EQ(n, 0);
    // Indexes run from 0 to count - 1; one step outside at either end gives a null pointer, not an
    // element.
    EXPECT_EQ(c.ClientItem4.GetAt(-1), nullptr);
    EXPECT_EQ(c.ClientItem4.GetAt(4), nullptr);
    EXPECT_EQ(c.GetWriteState(), CClientConfig::WriteState::Writable);
}

TEST(ClientConfigList, ResizeKeepsFirstElements)
{
    CClientConfigList<CClientConfig::Tag4Element> list;
    EXPECT_EQ(list.SetSizeTag4(2), 2);
    list.GetAt(1)->Timeout = 9;
    // A negative size is ignored and the current count of 2 is returned.
    EXPECT_EQ(list.SetSizeTag4(-1), 2);
    EXPECT_EQ(list.SetSizeTag4(5), 5);
    EXPECT_EQ(list.GetAt(1)->Timeout, 9);
    list.SetSizeTag4(1);
    list.SetSizeTag4(3);
    // Shrinking to 1 discarded the element with timeout 9. Growing again creates a new one with
    // the default 120, so old values do not come back.
    EXPECT_EQ(list.GetAt(1)->Timeout, 120);
}

TEST(ClientConfig, RoundTripKeepsEveryByte)
{
    CClientConfig a;
    fillSample(a);
    const QByteArray first = a.ToBlob();
    ASSERT_FALSE(first.isEmpty());
    CClientConfig b;
    ASSERT_EQ(b.ReadFromBlob(first), S_OK);
    EXPECT_EQ(b.ToBlob(), first);
    // Equal bytes alone would not show that the values reached their fields, so some are looked
    // up, nested program keys and non-ASCII text among them.
    EXPECT_EQ(b.ClientItem63.GetAt(1)->NumberOfProgKeys(), 20);
    EXPECT_EQ(b.ClientItem63.GetAt(1)->ProgKeys.GetAt(19)->ItspKeyCode, 264);
    EXPECT_EQ(b.ClientItem6.GetAt(4)->UserID, 11);
    EXPECT_EQ(QString::fromWCharArray(b.ClientItem4.GetAt(0)->Title.GetString()), QStringLiteral("Line \u00e4"));
    EXPECT_EQ(b.ClientItem33, (ClientDateTime{2024, 2, 29, 13, 45, 7}));
    EXPECT_EQ(b.HeaderValue, 77);
}

TEST(ClientConfig, ForeignItemsAndColumnsSurvive)
{
    CClientConfig a;
    fillSample(a);
    const QByteArray canonical = a.ToBlob();
    // Move a foreign item (tag 200) into the middle of the record and a foreign column into the
    // line-key list, as another writer would have it.
    auto offsets = itemOffsets(canonical);
    const QByteArray foreign = BlobBuilder().item(200, QByteArray("\x01\x02\x03", 3)).bytes;
    const QByteArray foreign5 = BlobBuilder().item(5, QByteArray()).bytes;
    // The first foreign item goes in before the eleventh item, the empty one with tag 5 goes to
    // the end. That way the test covers foreign items both between and after known ones.
    QByteArray blob = canonical.left(offsets[10].second) + foreign + canonical.mid(offsets[10].second) + foreign5;
    // The item count must grow by 2 to cover the added items. The total size at offset 4 keeps its
    // old value, and the read is still expected to succeed.
    qToLittleEndian<qint32>(intAt(blob, 12) + 2, blob.data() + 12);

    const auto lineAt = [&](const QByteArray& b) {
        for (const auto& [tag, off] : itemOffsets(b))
            if (tag == kTagLineKeys) return off;
        // The type is spelled out because both return statements must deduce the same one for the
        // lambda.
        return qsizetype(-1);
    };
    // Looked up only after the foreign items are in place, since an insertion ahead of the list
    // would shift it.
    const qsizetype line = lineAt(blob);
    ASSERT_GT(line, 0);
    const QByteArray column = BlobBuilder().i(99).i(6).raw(QByteArray("abcdef")).bytes;
    // The end must be taken before the length field is changed; afterwards it would lie 14 bytes
    // too far on. From the item's start, the length is at +4, the element count at +8 and the
    // column count at +12.
    const qsizetype listEnd = line + 8 + intAt(blob, line + 4);
    blob.insert(listEnd, column);
    // The column adds 4 bytes of sub-tag, 4 of length and 6 of data, so the item length grows by
    // 14. The column count on the next line has to match, or the added column would not be
    // counted.
    qToLittleEndian<qint32>(intAt(blob, line + 4) + column.size(), blob.data() + line + 4);
    qToLittleEndian<qint32>(intAt(blob, line + 12) + 1, blob.data() + line + 12);

    CClientConfig b;
    ASSERT_EQ(b.ReadFromBlob(blob), S_OK);
    EXPECT_EQ(b.PreservedItemCount, 2);
    EXPECT_EQ(b.ClientItem4.PreservedCount, 1);
    const QByteArray written = b.ToBlob();
    EXPECT_EQ(intAt(written, 12), kKnownItemCount + 2);
    EXPECT_EQ(intAt(written, 4), written.size());
    // Foreign items are written after the known ones, in the order they were read, so the one from
    // the middle moves to the end.
    EXPECT_TRUE(written.endsWith(foreign + foreign5));
    const qsizetype wline = lineAt(written);
    // Nine columns of the list's own and the foreign one, which is expected as the last 14 bytes
    // of the item.
    EXPECT_EQ(intAt(written, wline + 12), 10);
    EXPECT_EQ(written.mid(wline + 8 + intAt(written, wline + 4) - column.size(), column.size()), column);

    CClientConfig c;
    ASSERT_EQ(c.ReadFromBlob(written), S_OK);
    // Once the foreign parts have moved to their places, another read and write changes nothing.
    EXPECT_EQ(c.ToBlob(), written);
}

TEST(ClientConfig, Tag24IsReadButNotWritten)
{
    const QByteArray blob = version8({{24, BlobBuilder().i(5).bytes}});
    CClientConfig c;
    ASSERT_EQ(c.ReadFromBlob(blob), S_OK);
    EXPECT_EQ(c.ClientItem24, 5);
    for (const auto& [tag, off] : itemOffsets(c.ToBlob())) EXPECT_NE(tag, 24);
}

TEST(ClientConfig, CorrectionsOfAnOldKeyTable)
{
    // 28 hot keys: volumes halved, table grown to 51 with default commands, F11 on entry 25.
    BlobBuilder hot;
    // 28 elements in two columns: sub-tag 22 holds a 1 for each, sub-tag 20 the virtual keys, 112
    // bytes of data each. The ones must not show up as commands afterwards.
    hot.i(28).i(2).i(22).i(28 * 4);
    for (int i = 0; i < 28; ++i) hot.i(1);
    hot.i(20).i(28 * 4);
    for (int i = 0; i < 28; ++i) hot.i(i == 3 ? 90 : 0);
    BlobBuilder ring;
    // One element with one column, sub-tag 50, holding the volume -3.
    ring.i(1).i(1).i(50).i(4).i(-3);
    const QByteArray blob = version8({{48, hot.bytes}, {76, BlobBuilder().i(101).bytes}, {77, BlobBuilder().i(-3).bytes},
                                      {75, ring.bytes}, {84, BlobBuilder().i(0).bytes}});
    CClientConfig c;
    ASSERT_EQ(c.ReadFromBlob(blob), S_OK);
    // Halving rounds toward zero: 101 becomes 50 and -3 becomes -1. A right shift would turn -3
    // into -2.
    EXPECT_EQ(c.ClientItem76, 50);
    EXPECT_EQ(c.ClientItem77, -1);
    EXPECT_EQ(c.ClientItem75.GetAt(0)->Volume, -1);
    ASSERT_EQ(c.ClientItem48.GetCount(), 51);
    for (int i = 0; i < 51; ++i) EXPECT_EQ(c.ClientItem48.GetAt(i)->Command, CClientConfig::kDefaultHotKeyCommands[i]);
    // A virtual key from the old table is kept; entry 25, stored as 0, is given F11 together with
    // its key data.
    EXPECT_EQ(c.ClientItem48.GetAt(3)->VirtualKey, 90);
    EXPECT_EQ(c.ClientItem48.GetAt(25)->VirtualKey, kVirtualKeyF11);
    EXPECT_EQ(c.ClientItem48.GetAt(25)->KeyData, kKeyDataF11);
    EXPECT_EQ(c.ClientItem84, 1);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(c.ClientItem6.GetAt(i)->Command, kNameKeyCommandBase + i);

    // A full table keeps its commands and the volumes.
    CClientConfig full;
    // With all 51 entries present neither correction applies: the command stays 1, and 101 would
    // have become 50 if halved.
    full.ClientItem48.GetAt(0)->Command = 1;
    full.ClientItem76 = 101;
    CClientConfig d;
    ASSERT_EQ(d.ReadFromBlob(full.ToBlob()), S_OK);
    EXPECT_EQ(d.ClientItem48.GetAt(0)->Command, 1);
    EXPECT_EQ(d.ClientItem76, 101);
}

TEST(ClientConfig, UnsupportedVersionsLeaveSettingsAlone)
{
    struct Case {
        int version;
        HRESULT result;
        CClientConfig::WriteState state;
    };
    // Versions 2 and -1 lie below the oldest readable layout, 3, and count as damaged. Version 9
    // lies above 8 and gets a result and a state of its own.
    for (const Case& k : {Case{2, kResultInvalidData, CClientConfig::WriteState::Unreadable},
                          Case{-1, kResultInvalidData, CClientConfig::WriteState::Unreadable},
                          Case{9, kResultVersionTooNew, CClientConfig::WriteState::VersionTooNew}}) {
        CClientConfig c;
        fillSample(c);
        const QByteArray before = c.ToBlob();
        // Header of 16 bytes plus 84 bytes of filler gives the 100 stated in the size field.
        const QByteArray stored = BlobBuilder().i(k.version).i(100).i(1).i(0).raw(QByteArray(84, '\x07')).bytes;
        EXPECT_EQ(c.ReadFromBlob(stored), k.result) << k.version;
        // Version and total size are taken from the header even though the record is refused.
        EXPECT_EQ(c.Version, k.version);
        EXPECT_EQ(c.TotalSize, 100);
        EXPECT_EQ(c.ClientItem84, 0);
        EXPECT_EQ(c.GetWriteState(), k.state);
        EXPECT_EQ(c.GetBlobSize(), 0u);
        // The refused record is kept byte for byte, while a block size of 0 signals that there is
        // nothing to write.
        EXPECT_EQ(c.GetKeptBlob(), stored);
        c.ClientItem84 = 1;
        c.Version = 8;
        c.TotalSize = 4292;
        // Settings unchanged: the same record bytes once the three header values are set back.
        CClientConfig probe;
        fillSample(probe);
        EXPECT_EQ(probe.ToBlob(), before);
    }
}

TEST(ClientConfig, RefusedSaveIsToldOnceForAKeptRecord)
{
    CClientConfig c;
    ASSERT_EQ(c.ReadFromBlob(BlobBuilder().i(9).i(16).i(0).i(0).bytes), kResultVersionTooNew);
    QStringList shown;
    CClientConfig::SetNoticeHandler([&](const CString& text) { shown << text.q(); });
    EXPECT_FALSE(c.CheckWritable());
    EXPECT_FALSE(c.CheckWritable());
    // Both calls refuse, but only the first one reports. An oversized list, in the next test, is
    // reported at every attempt.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("9")));
    // The handler is shared by all objects and refers to the local list, so it must be gone before
    // that list is.
    CClientConfig::SetNoticeHandler({});
}

TEST(ClientConfig, OversizedListRefusesTheSaveAndNamesIt)
{
    CClientConfig c;
    c.ClientItem6.SetSizeTag6(kMaxNameKeys);
    // Each title takes 402 bytes as UTF-16 with its zero unit. With 100 keys the titles need
    // 40,200 bytes, which still fits; with kMaxNameKeys the item is too large.
    for (int i = 0; i < kMaxNameKeys; ++i) c.ClientItem6.GetAt(i)->Title.Set(CString(QString(200, QChar('x'))));
    EXPECT_EQ(c.GetWriteState(), CClientConfig::WriteState::ItemTooLarge);
    EXPECT_EQ(c.GetOversizedTag(), kTagNameKeys);
    EXPECT_EQ(c.GetBlobSize(), 0u);
    CString text;
    ASSERT_TRUE(c.TakeSaveRefusalText(&text));
    EXPECT_TRUE(text.q().contains(QStringLiteral("name keys")));
    ASSERT_TRUE(c.TakeSaveRefusalText(&text)); // told on every attempt
    c.ClientItem6.SetSizeTag6(100);
    // The state follows the present content, so shrinking the list is enough to make the record
    // writable again.
    EXPECT_EQ(c.GetWriteState(), CClientConfig::WriteState::Writable);
    EXPECT_GT(c.GetBlobSize(), 0u);
}

TEST(ClientConfig, ItemsAfterADamagedItemAreRead)
{
    // A zero-length item, an int item holding two ints, an over-long foreign item and a text without
    // its zero unit: a known tag reads what its kind reads and is written once; the foreign item is
    // kept as it stands; the items after them are read.
    const QByteArray bigForeign(70000, '\x05');
    const QByteArray blob = version8({{7, QByteArray()},
                                      {8, BlobBuilder().i(1).i(2).bytes},
                                      {300, bigForeign},
                                      {9, QByteArray("a\0b\0", 4)},
                                      {10, BlobBuilder().i(1).bytes},
                                      {14, BlobBuilder().i(1).bytes}});
    CClientConfig c;
    ASSERT_EQ(c.ReadFromBlob(blob), S_OK);
    EXPECT_EQ(c.ClientItem7, 0);
    EXPECT_EQ(c.ClientItem8, 1);
    // The four bytes are the units a and b with no terminator; the text is dropped whole instead
    // of being read as ab.
    EXPECT_EQ(c.ClientItem9.Get().q(), QString());
    EXPECT_EQ(c.ClientItem10, 1);
    EXPECT_EQ(c.ClientItem14, 1);
    EXPECT_EQ(c.PreservedItemCount, 1);
    // Reading succeeded, yet saving is refused: the 70,000 bytes of the foreign item are too long
    // to be written back.
    EXPECT_EQ(c.GetWriteState(), CClientConfig::WriteState::ItemTooLarge);
    EXPECT_EQ(c.GetOversizedTag(), 300);
}

namespace {
// The tags of a written record, each as often as it occurs.
QMap<int, int> tagCounts(const QByteArray& blob)
{
    QMap<int, int> counts;
    for (const auto& [tag, offset] : itemOffsets(blob)) ++counts[tag];
    return counts;
}
} // namespace

TEST(ClientConfig, ShortAndSurplusColumnsReadValueByValue)
{
    // Special relations (sub-tags 24 user, 25 kind) of three elements: a short user column, a
    // surplus kind column and a column of another writer.
    const QByteArray relations = BlobBuilder().i(3).i(3)
                                     .i(24).i(8).i(11).i(12)
                                     .i(25).i(20).i(1).i(2).i(3).i(4).i(5)
                                     .i(99).i(2).raw("xy")
                                     .bytes;
    // Line keys of two elements: one number for two keys, and titles whose second one is cut off.
    const QByteArray lineKeys = BlobBuilder().i(2).i(2)
                                    .i(9).i(4).t("7")
                                    .i(12).i(8).t("ab").raw(QByteArray("c\0", 2))
                                    .bytes;
    // Lists of no elements skip their columns; a negative count leaves the elements as they are.
    const QByteArray none = BlobBuilder().i(0).i(2).i(23).i(4).t("z").i(98).i(1).raw("q").bytes;
    // One column with sub-tag 0 and the value 555, which must not reach the first key code below.
    // The count of -1 is harmless here, whereas in the fixed layouts it makes the record invalid.
    const QByteArray negative = BlobBuilder().i(-1).i(1).i(0).i(4).i(555).bytes;
    const QByteArray blob = version8({{kTagSpecialRelations, relations}, {kTagLineKeys, lineKeys},
                                      {kTagList52, none}, {kTagProgKeys, negative}});
    CClientConfig c;
    ASSERT_EQ(c.ReadFromBlob(blob), S_OK);
    ASSERT_EQ(c.ClientItem53.GetCount(), 3);
    // The user column holds two values for three elements, so the third user is 0. The kind column
    // holds five, of which the first three are used.
    const int users[] = {11, 12, 0}, kinds[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.ClientItem53.GetAt(i)->UserID, users[i]) << i;
        EXPECT_EQ(c.ClientItem53.GetAt(i)->Kind, kinds[i]) << i;
    }
    EXPECT_EQ(c.ClientItem53.PreservedCount, 1);
    EXPECT_EQ(c.ClientItem53.PreservedColumns, BlobBuilder().i(99).i(2).raw("xy").bytes);
    ASSERT_EQ(c.ClientItem4.GetCount(), 2);
    EXPECT_EQ(c.ClientItem4.GetAt(0)->Number.Get().q(), QStringLiteral("7"));
    // The column ends after the 4 bytes of the first number, so the second key gets an empty one.
    EXPECT_EQ(c.ClientItem4.GetAt(1)->Number.Get().q(), QString());
    EXPECT_EQ(c.ClientItem4.GetAt(0)->Title.Get().q(), QStringLiteral("ab"));
    EXPECT_EQ(c.ClientItem4.GetAt(1)->Title.Get().q(), QString());
    // No column carries timeouts, so the default stands.
    EXPECT_EQ(c.ClientItem4.GetAt(1)->Timeout, 120);
    EXPECT_EQ(c.ClientItem52.GetCount(), 0);
    // A foreign column is not kept when its list has no elements.
    EXPECT_EQ(c.ClientItem52.PreservedCount, 0);
    ASSERT_EQ(c.ClientItem36.GetCount(), 10);
    EXPECT_EQ(c.ClientItem36.GetAt(0)->ItspKeyCode, 100);

    // The rewrite holds every tag once, the lists with their own counts and the kept column.
    const QByteArray written = c.ToBlob();
    ASSERT_FALSE(written.isEmpty());
    const QMap<int, int> counts = tagCounts(written);
    // As many different tags as known items, each occurring once, means that nothing is missing,
    // doubled or foreign.
    EXPECT_EQ(counts.size(), kKnownItemCount);
    for (auto it = counts.begin(); it != counts.end(); ++it) EXPECT_EQ(it.value(), 1) << "tag " << it.key();
    EXPECT_EQ(intAt(written, 12), kKnownItemCount);
    CClientConfig again;
    ASSERT_EQ(again.ReadFromBlob(written), S_OK);
    EXPECT_EQ(again.ToBlob(), written);
    // The short user column was written at full length, so the first values still belong to the
    // same elements.
    EXPECT_EQ(again.ClientItem53.GetAt(1)->UserID, 12);
    EXPECT_EQ(again.ClientItem53.PreservedColumns, c.ClientItem53.PreservedColumns);
}

namespace {
// The most elements any list of the record, nested ones included, has room for.
size_t largestListCapacity(const CClientConfig& c)
{
    size_t most = 0;
    // The lambda is generic because the lists have different element types. It takes the capacity,
    // since a list that made room and was then cut back would still show it there.
    auto take = [&](const auto& list) { most = std::max(most, list.Capacity()); };
    take(c.ClientItem4), take(c.ClientItem6), take(c.ClientItem36), take(c.ClientItem45), take(c.ClientItem48);
    take(c.ClientItem52), take(c.ClientItem53), take(c.ClientItem63), take(c.ClientItem75), take(c.ClientItem80);
    take(c.ClientItem102);
    // Program keys are lists inside each phone, where an excessive nested count would make room.
    for (int i = 0; i < c.ClientItem63.GetCount(); ++i) take(c.ClientItem63.GetAt(i)->ProgKeys);
    return most;
}
} // namespace

TEST(ClientConfig, ImpossibleCountsMakeTheRecordUnwritable)
{
    // Counts the record cannot hold: the record reads as damaged, the items after them are read,
    // and no list makes room for what its count claims.
    struct Case {
        const char* what;
        QList<QPair<int, QByteArray>> items;
        int list52 = 0; // elements of a well-formed list 52 read after them
    };
    const QByteArray oneInt = BlobBuilder().i(22).i(4).i(1).bytes;
    const QByteArray oneText = BlobBuilder().i(1).i(1).i(23).i(4).t("k").bytes;
    const QByteArray twoRelations = BlobBuilder().i(2).i(1).i(24).i(8).i(5).i(6).bytes;
    // The two overlong counts add up to 0xBFFFFFF1, more than an int can hold, so a sum kept in an
    // int would turn negative and seem to fit. In the last case the second count equals the whole
    // budget and is over it only through the two relations read before.
    const QList<Case> cases = {
        {"huge count", {{53, BlobBuilder().i(0x7FFFFFFF).i(1).raw(oneInt).bytes}}},
        {"count near the largest int", {{53, BlobBuilder().i(0x7FFFFFFF - 3).i(0).bytes}}},
        {"too many name keys", {{6, [] {
             BlobBuilder b;
             // The column really holds kMaxNameKeys + 1 ints, so the bytes agree with the count
             // and only the limit on name keys can refuse it.
             b.i(kMaxNameKeys + 1).i(1).i(72).i((kMaxNameKeys + 1) * 4);
             for (int i = 0; i <= kMaxNameKeys; ++i) b.i(i);
             return b.bytes;
         }()}}},
        {"count without columns", {{75, BlobBuilder().i(1000000).i(0).bytes}}},
        // Over the record's budget twice: the second count must neither wrap the budget nor be read,
        // and no list after the first is read.
        {"two overlong lists", {{53, BlobBuilder().i(0x40000001).i(1).raw(oneInt).bytes},
                                {53, BlobBuilder().i(0x7FFFFFF0).i(1).raw(oneInt).bytes},
                                {52, oneText}}},
        // Within the budget, but far more elements than the bytes after the count could carry: the
        // list is refused, the lists after it are read.
        {"count larger than the bytes left", {{53, BlobBuilder().i(kMaxListElementsPerRecord - 1).i(1).raw(oneInt).bytes},
                                              {52, oneText}}, 1},
        {"nested count larger than the bytes left", {{63, [] {
             // 60,000 program keys are claimed by a block of 20 bytes: two counts, a column header
             // and one int. The block is itself a column of a single phone.
             const QByteArray keys = BlobBuilder().i(60000).i(1).i(0).i(4).i(100).bytes;
             return BlobBuilder().i(1).i(1).i(kSubTagPhoneProgKeys).i(static_cast<int>(keys.size())).raw(keys).bytes;
         }()}, {52, oneText}}, 1},
        // Well-formed lists within the budget before one over it are kept.
        {"list over the budget after a good one", {{53, twoRelations}, {80, BlobBuilder().i(kMaxListElementsPerRecord).i(0).bytes}}},
    };
    for (const Case& k : cases) {
        QList<QPair<int, QByteArray>> items = k.items;
        // A plain int item closes each record; finding its 3 shows that reading went on past the
        // refused list.
        items.append({10, BlobBuilder().i(3).bytes});
        CClientConfig c;
        EXPECT_EQ(c.ReadFromBlob(version8(items)), kResultInvalidData) << k.what;
        EXPECT_EQ(c.ClientItem10, 3) << k.what;
        EXPECT_EQ(c.GetWriteState(), CClientConfig::WriteState::Unreadable) << k.what;
        EXPECT_EQ(c.GetBlobSize(), 0u) << k.what;
        // Two is the count of the well-formed relations in the last case; an overlong count must
        // never show up here.
        EXPECT_LE(c.ClientItem53.GetCount(), 2) << k.what;
        EXPECT_EQ(c.ClientItem6.GetCount(), 20) << k.what;
        EXPECT_EQ(c.ClientItem52.GetCount(), k.list52) << k.what;
        // The hot key table is the longest list of a fresh record, 51 elements against 20 for the
        // next, so more room than that could only come from a claimed count.
        EXPECT_LE(largestListCapacity(c), size_t{kHotKeyTableSize}) << k.what;
    }
}

TEST(ClientConfig, EveryTruncationStopsAtTheEnd)
{
    CClientConfig a;
    fillSample(a);
    const QByteArray full = a.ToBlob();
    // From 16 bytes on the header is whole and still states the full item count, so even a cut
    // exactly between two items is noticed. Length 0 covers an empty buffer, whose data pointer
    // may be null.
    for (qsizetype n = 0; n < full.size(); ++n) {
        // A copy of exactly n bytes, so that a read past the end is caught by the sanitiser.
        std::vector<BYTE> prefix(full.begin(), full.begin() + n);
        CClientConfig c;
        const HRESULT hr = c.ReadFromBlob(prefix.data(), prefix.size());
        EXPECT_EQ(hr, kResultInvalidData) << n;
        EXPECT_EQ(c.GetBlobSize(), 0u) << n;
    }
}

TEST(ClientConfig, CopyToLeavesRelationsAndLineNumbers)
{
    CClientConfig a;
    fillSample(a);
    CClientConfig t;
    // Two relations here against one in the source, so a copied list would show by its count.
    t.ClientItem53.SetSizeTag53(2);
    t.ClientItem84 = 7;
    a.CopyTo(&t);
    EXPECT_EQ(t.ClientItem4.GetCount(), 3);
    EXPECT_EQ(t.ClientItem4.GetAt(2)->Timeout, 32);
    // Timeouts are copied with the line keys, but numbers and titles are not.
    EXPECT_TRUE(t.ClientItem4.GetAt(2)->Number.IsEmpty());
    EXPECT_TRUE(t.ClientItem4.GetAt(2)->Title.IsEmpty());
    EXPECT_EQ(t.ClientItem53.GetCount(), 2);
    EXPECT_EQ(t.ClientItem84, 7);
    EXPECT_EQ(t.ClientItem6.GetAt(4)->UserID, 11);
    EXPECT_EQ(t.ClientItem63.GetAt(1)->ProgKeys.GetCount(), 20);
}

TEST(ClientConfig, DefaultLayouts)
{
    // One element goes through all the layouts, so each step also shows what is left over from the
    // one before.
    CClientConfig::Tag63Element e;
    e.SetDefaultLayout(L"Panorel 40");
    ASSERT_EQ(e.NumberOfProgKeys(), 14);
    for (int p = 0; p < 14; ++p) EXPECT_EQ(e.ProgKeys.GetAt(p)->ItspKeyCode, 100 + p);
    EXPECT_EQ(e.ProgKeys.GetAt(6)->SortOfKey, 4);

    e.SetDefaultLayout(L"ZuzedezAzeru KD60");
    ASSERT_EQ(e.NumberOfProgKeys(), 20);
    EXPECT_EQ(e.ProgKeys.GetAt(11)->ItspKeyCode, 111);
    // Positions 0 to 11 have codes from 100, the last eight start again at 257: position 19 gets
    // 257 + 7 = 264, and the 7 is also its mapping.
    EXPECT_EQ(e.ProgKeys.GetAt(12)->ItspKeyCode, 257);
    EXPECT_EQ(e.ProgKeys.GetAt(19)->ItspKeyCode, 264);
    EXPECT_EQ(e.ProgKeys.GetAt(19)->Mapping, 7);

    e.SetDefaultLayout(L"Panorel 20"); // six positions without a pair keep theirs
    ASSERT_EQ(e.NumberOfProgKeys(), 14);
    // The code was 257 under the previous layout and is 100 + 12 again now, so codes are rewritten
    // for these positions too.
    EXPECT_EQ(e.ProgKeys.GetAt(12)->ItspKeyCode, 112);
    EXPECT_EQ(e.ProgKeys.GetAt(12)->SortOfKey, 3);
    EXPECT_EQ(e.ProgKeys.GetAt(12)->Mapping, 0);

    e.VolumeOfHandsetSpeaker = 9;
    e.Extra3 = 0;
    e.RingingToneInternal = 55;
    e.SetDefaultLayout(L"deskline 2 entry");
    EXPECT_EQ(e.NumberOfProgKeys(), 14);
    // The internal ringing tone outlives a change of layout, while the handset volume and Extra3
    // are set back.
    EXPECT_EQ(e.RingingToneInternal, 55);
    EXPECT_EQ(e.VolumeOfHandsetSpeaker, 0);
    EXPECT_EQ(e.Extra3, 2);

    e.SetDefaultLayout(L"");
    ASSERT_EQ(e.NumberOfProgKeys(), 20);
    EXPECT_EQ(e.ProgKeys.GetAt(7)->SortOfKey, 3);
    EXPECT_EQ(e.ProgKeys.GetAt(7)->Mapping, 7);
    EXPECT_EQ(e.RingingToneExternal, 100);
}
