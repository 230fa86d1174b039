/*
 * Exercises CConsoleFile in memory, with ToXml and FromXml as inverse steps. One sample console
 * feeds two of the tests: it is written and read back field by field, and its XML is the base that
 * gets randomly damaged. A table of small hand-written documents marks the line between input that
 * is refused with an error text and input that is accepted with its bad values left out.
 */
#include "platform/mmc/consolefile.h"

#include <gtest/gtest.h>

#include <random>

namespace {
CConsoleFile Sample()
{
    CConsoleFile f;
    f.windowGeometry = QByteArray("\x01\x02geometry", 10);
    f.viewMode = MMCLV_VIEWSTYLE_LIST;
    CConsoleFile::Snapin s;
    s.clsid = MakeGuid("f8e5559b-4c00-11d3-80bc-00105a653379");
    // The explicit length is needed because the fifth byte is zero, where a plain C string would
    // end. 15 also takes in the literal's closing zero.
    s.stream = QByteArray("ZgXW\0\x01\xff binary", 15);
    f.snapins.push_back(s);
    CConsoleFile::ColumnSet set;
    set.columns = {{0, 180, false}, {1, 0, true}};
    // Column 1 is hidden and sorted by at once, so the file has to carry both facts independently.
    set.sortColumn = 1;
    set.sortOptions = RSI_DESCENDING;
    f.columnSets.insert(QByteArray("\x10\x20\x30", 3), set);
    return f;
}
} // namespace

TEST(ConsoleFile, RoundTripKeepsStreamWindowAndColumns)
{
    const CConsoleFile f = Sample();
    CConsoleFile back;
    QString error;
    ASSERT_TRUE(back.FromXml(f.ToXml(), &error)) << error.toStdString();
    EXPECT_EQ(back.windowGeometry, f.windowGeometry);
    EXPECT_EQ(back.viewMode, MMCLV_VIEWSTYLE_LIST);
    ASSERT_EQ(back.snapins.size(), 1);
    EXPECT_EQ(back.snapins[0].clsid, f.snapins[0].clsid);
    EXPECT_EQ(back.snapins[0].stream, f.snapins[0].stream);
    const auto set = back.columnSets.value(QByteArray("\x10\x20\x30", 3));
    ASSERT_EQ(set.columns.size(), 2);
    EXPECT_EQ(set.columns[0].width, 180);
    EXPECT_TRUE(set.columns[1].hidden);
    EXPECT_EQ(set.sortColumn, 1);
    EXPECT_EQ(set.sortOptions, RSI_DESCENDING);
}

TEST(ConsoleFile, DamagedOrForeignFilesAreRefusedOrBounded)
{
    struct Case {
        const char* xml;
        bool ok;
    };
    const Case cases[] = {
        {"", false},
        {"<other version=\"1\"/>", false},
        {"<quadrel-console version=\"2\"/>", false},
        {"<quadrel-console version=\"1\"><snapin clsid=\"nonsense\"/></quadrel-console>", false},
        {"<quadrel-console version=\"1\"><snapin clsid=\"{f8e5559b-4c00-11d3-80bc-00105a653379}\"><stream>@@@</stream></snapin></quadrel-console>", false},
        {"<quadrel-console version=\"1\"><snapin clsid=\"{f8e5559b-4c00-11d3-80bc-00105a653379}\">", false},
        // Out-of-range values are dropped, unknown elements skipped.
        {"<quadrel-console version=\"1\"><window view-mode=\"99\"/><future/><column-set id=\"01\">"
         "<column index=\"-1\" width=\"5\"/><column index=\"1\" width=\"-5\"/><sort column=\"100000\"/></column-set></quadrel-console>",
         true},
    };
    for (const Case& c : cases) {
        CConsoleFile f;
        QString error;
        EXPECT_EQ(f.FromXml(c.xml, &error), c.ok) << c.xml;
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty()) << c.xml;
        } else {
            // The values left are the defaults: view mode 99 gives way to the report view, the
            // columns go for index -1 and width -5, and sort column 100000 ends as -1.
            EXPECT_EQ(f.viewMode, MMCLV_VIEWSTYLE_REPORT);
            EXPECT_TRUE(f.columnSets.value(QByteArray("\x01", 1)).columns.isEmpty());
            EXPECT_EQ(f.columnSets.value(QByteArray("\x01", 1)).sortColumn, -1);
        }
    }
}

// Bounded random mutation of a saved console: the reader never crashes and a refused file
// leaves nothing half-read behind.
TEST(ConsoleFile, FuzzedFilesNeverCrashTheReader)
{
    const QByteArray base = Sample().ToXml();
    // A fixed seed makes every run produce the same 3000 damaged files, so a failure can be
    // repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        QByteArray b = base;
        const int rounds = 1 + static_cast<int>(rng() % 4);
        // A truncate at position 0 empties the array, and the size is the divisor below, so the
        // rounds stop there.
        for (int r = 0; r < rounds && !b.isEmpty(); ++r) {
            const qsizetype at = static_cast<qsizetype>(rng() % static_cast<quint32>(b.size()));
            switch (rng() % 4) {
            case 0: b[at] = static_cast<char>(rng()); break;
            case 1: b.truncate(at); break;
            case 2: b.remove(at, 1 + static_cast<qsizetype>(rng() % 16)); break;
            // mid returns a copy, so a piece of the array can be inserted into the array itself.
            default: b.insert(at, b.mid(static_cast<qsizetype>(rng() % static_cast<quint32>(b.size())), 1 + static_cast<qsizetype>(rng() % 32))); break;
            }
        }
        CConsoleFile f;
        // Damage may still leave a readable file, so only a refusal has a result to check. The
        // null error pointer must be accepted too.
        if (!f.FromXml(b, nullptr)) {
            EXPECT_TRUE(f.snapins.isEmpty());
            EXPECT_TRUE(f.columnSets.isEmpty());
        }
    }
}
