// The record item by item: what differs between two records, an item copied from one into another,
// and the names the console gives the items.
#include "blobbuilder.h"
#include "clientcfg/clientconfigitems.h"
#include "clientcfg/clientcfg_ids.h"

#include <gtest/gtest.h>

namespace {

using Key = ClientConfigItemKey;

// A record read from a stored one that holds an item of another writer (tag 200).
void ReadWithForeignItem(CClientConfig& c, int foreignValue)
{
    ASSERT_EQ(c.ReadFromBlob(version8({{56, BlobBuilder().i(1).bytes}, {200, BlobBuilder().i(foreignValue).bytes}})), S_OK);
    c.ClientItem4.SetSize(2);
    c.ClientItem4.GetAt(0)->Number.Set(L"201");
    c.ClientItem4.GetAt(1)->Number.Set(L"202");
}

TEST(ClientConfigItems, EachChangedItemCopiedAloneMakesTheOtherRecord)
{
    CClientConfig from, to;
    ReadWithForeignItem(from, 7);
    ReadWithForeignItem(to, 7);
    const int names = to.ClientItem6.GetCount();
    from.ClientItem56 = 0;
    from.ClientItem60.Set(L"/srv/calls");
    from.ClientItem4.GetAt(1)->Title.Set(L"Front desk");
    from.ClientItem6.SetSize(names + 1);
    from.ClientItem6.GetAt(names)->DialNumber.Set(L"301");
    ASSERT_EQ(from.ReadFromBlob(from.ToBlob()), S_OK); // as a read gives it

    const std::vector<Key> changed = CClientConfigItems(from).ChangedFrom(CClientConfigItems(to));
    EXPECT_EQ(changed, (std::vector<Key>{{4, 1}, {6, Key::kCount}, {6, names}, {56, Key::kWhole}, {60, Key::kWhole}}));
    for (const Key& key : changed) CClientConfigItems::CopyItem(from, to, key);
    EXPECT_EQ(to.ToBlob(), from.ToBlob());

    // A list made shorter drops the elements past its count.
    CClientConfig none;
    none.ClientItem6.SetSize(0);
    CClientConfigItems::CopyItem(none, to, {6, Key::kCount});
    EXPECT_EQ(to.ClientItem6.GetCount(), 0);
}

TEST(ClientConfigItems, AnotherWritersItemIsComparedAndCopiedAsItIs)
{
    CClientConfig base, other;
    ReadWithForeignItem(base, 7);
    ReadWithForeignItem(other, 8);
    EXPECT_EQ(CClientConfigItems(other).ChangedFrom(CClientConfigItems(base)), (std::vector<Key>{{200, Key::kWhole, 1}}));
    CClientConfigItems::CopyItem(other, base, {200, Key::kWhole, 1});
    EXPECT_EQ(base.ToBlob(), other.ToBlob());
}

TEST(ClientConfigItems, ItemsAreNamedAsTheConsoleShowsThem)
{
    struct Case {
        Key key;
        const char* label;
    };
    for (const Case& c : {Case{{4, 1}, "Line key 2"}, Case{{4, Key::kCount}, "Number of line keys"},
                          Case{{45, 0}, "URL key 1"}, Case{{87, Key::kWhole}, "Edit URL keys"},
                          Case{{28, Key::kWhole}, "Skin"}, Case{{7, Key::kWhole}, "Client setting 7"},
                          Case{{80, 2}, "Client list 80, entry 3"}, Case{{200, Key::kWhole}, "Client setting 200 of another program"}})
        EXPECT_EQ(CClientConfigItems::Label(c.key).q().toStdString(), c.label);
}

TEST(ClientConfigItems, AChangeIsDescribedByItsItems)
{
    CClientConfig before, after;
    after.ClientItem55 = 120;
    after.ClientItem4.GetAt(0)->Number.Set(L"201");
    after.ClientItem4.SetSize(before.ClientItem4.GetCount() + 1);
    after.ClientItem4.GetAt(1)->Option2 = 1;
    QStringList was, now;
    ASSERT_TRUE(CClientConfigItems::DescribeChange(before.ToBlob(), after.ToBlob(), &was, &now));
    // A key by each field that changed; a key added empty says nothing beside the count.
    EXPECT_EQ(was, (QStringList{QStringLiteral("Number of line keys: %1").arg(before.ClientItem4.GetCount()),
                                QStringLiteral("Line key 1, Number: "), QStringLiteral("Line key 2, Option2: 0"),
                                QStringLiteral("Time window for grouping (seconds): 60")}));
    EXPECT_EQ(now, (QStringList{QStringLiteral("Number of line keys: %1").arg(after.ClientItem4.GetCount()),
                                QStringLiteral("Line key 1, Number: 201"), QStringLiteral("Line key 2, Option2: 1"),
                                QStringLiteral("Time window for grouping (seconds): 120")}));
    // Each line's label names its item again, a key's with the key's field.
    for (const QString& line : now) {
        Key key;
        QString field;
        ASSERT_TRUE(CClientConfigItems::ItemOfLabel(line.section(QStringLiteral(": "), 0, 0), &key, &field)) << line.toStdString();
        EXPECT_EQ((CClientConfigItems::Label(key).q() + (field.isEmpty() ? QString() : QStringLiteral(", ") + field)).toStdString(),
                  line.section(QStringLiteral(": "), 0, 0).toStdString());
    }
    // A name key added as the page adds it (running the command of its place) says nothing beside the count.
    CClientConfig more;
    more.ClientItem6.SetSize(before.ClientItem6.GetCount() + 1);
    more.ClientItem6.GetAt(before.ClientItem6.GetCount())->Command = ClientCfg::kNameKeyCommandBase + before.ClientItem6.GetCount();
    was.clear();
    now.clear();
    ASSERT_TRUE(CClientConfigItems::DescribeChange(before.ToBlob(), more.ToBlob(), &was, &now));
    EXPECT_EQ(now, QStringList{QStringLiteral("Number of name keys: %1").arg(more.ClientItem6.GetCount())});
    // A record the console cannot read keeps the library's own description.
    EXPECT_FALSE(CClientConfigItems::DescribeChange(QByteArray("\x09\0\0\0", 4), after.ToBlob(), &was, &now));
}

// A forwarding's switch reads as the Forwardings window's box does, not as its stored number.
TEST(ClientConfigItems, AForwardingSwitchReadsAsItsBox)
{
    CClientConfig before, after;
    after.ClientItem8 = 1;
    after.ClientItem18 = 1;
    QStringList was, now;
    ASSERT_TRUE(CClientConfigItems::DescribeChange(before.ToBlob(), after.ToBlob(), &was, &now));
    EXPECT_EQ(was, (QStringList{QStringLiteral("Forward all calls: no"), QStringLiteral("Forward when busy: no")}));
    EXPECT_EQ(now, (QStringList{QStringLiteral("Forward all calls: yes"), QStringLiteral("Forward when busy: yes")}));
}

// Records as another writer may leave them: an item of tag 0 beside the header, and a tag that
// stands twice. Each change is told, and copying what changed makes the other record.
TEST(ClientConfigItems, ItemsOfAnotherWriterAreToldApartFromTheHeaderAndEachOther)
{
    const auto read = [](CClientConfig& c, int header, int first, int second) {
        ASSERT_EQ(c.ReadFromBlob(version8({{0, BlobBuilder().i(5).bytes}, {200, BlobBuilder().i(first).bytes},
                                           {200, BlobBuilder().i(second).bytes}},
                                          header)),
                  S_OK);
    };
    const struct {
        int header, first, second;
        const char* line;
    } cases[] = {
        {2, 7, 9, "Client configuration header: 2"},
        {1, 8, 9, "Client setting 200 of another program: 4 bytes"},
        {1, 7, 8, "Client setting 200 of another program: 4 bytes"},
    };
    for (const auto& c : cases) {
        CClientConfig before, after, merged;
        read(before, 1, 7, 9);
        read(merged, 1, 7, 9);
        read(after, c.header, c.first, c.second);
        QStringList was, now;
        ASSERT_TRUE(CClientConfigItems::DescribeChange(before.ToBlob(), after.ToBlob(), &was, &now));
        EXPECT_EQ(now, QStringList{QString::fromLatin1(c.line)}) << c.line;
        for (const Key& key : CClientConfigItems(after).ChangedFrom(CClientConfigItems(before)))
            CClientConfigItems::CopyItem(after, merged, key);
        EXPECT_EQ(merged.ToBlob(), after.ToBlob()) << c.line;
    }
}

} // namespace
