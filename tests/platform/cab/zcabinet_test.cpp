/*
 * Packs two small files into a cabinet with gcab and checks what ZCabinet extracts from it, when
 * it replaces a file that is already there, and what it leaves behind. The fixture makes a fresh
 * temporary folder for each test, with the inputs in src, the cabinet at the top and the results
 * in out. Tests first place a file or link at target() if they need one, then call extract(), then
 * read the folder back. The last tests feed it files that are no cabinet, or damaged ones.
 */
#include "platform/cab/zcabinet.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <random>

namespace {
// Cabinets store times in steps of two seconds, so an even second survives the round trip and can
// be compared exactly.
const QDateTime kEntryTime(QDate(2020, 1, 2), QTime(3, 4, 6));
const QByteArray kPreview("BM-preview-bytes");

// Lets a test set the file's age as well as its content; without a valid time the file keeps the
// moment of writing.
void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& when = {})
{
    QFile f(path);
    // This and the removal simply fail when nothing exists at the path yet, and their results are
    // ignored.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.remove(); // a new file each time: truncating one on ext4 waits for the disk
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
    // Buffered bytes must reach the file before its time is set; written later, on closing, they
    // would move the modification time back to now.
    f.flush();
    if (when.isValid()) f.setFileTime(when, QFileDevice::FileModificationTime);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so callers that must tell the two apart check
    // for it themselves.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A cabinet made with gcab holding the preview image and one more file.
class CabinetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping inside SetUp also keeps the test body from running, so no test sees a missing
        // cabinet.
        if (QStandardPaths::findExecutable(QStringLiteral("gcab")).isEmpty())
            GTEST_SKIP() << "gcab is not installed; the cabinet fixtures cannot be made";
        QDir(dir.path()).mkpath(QStringLiteral("src"));
        QDir(dir.path()).mkpath(QStringLiteral("out"));
        writeFile(dir.filePath(QStringLiteral("src/#SkinPreview#.bmp")), kPreview, kEntryTime);
        writeFile(dir.filePath(QStringLiteral("src/skin.ini")), QByteArray("[Skin]\n"), kEntryTime);
        QProcess gcab;
        // gcab runs inside src and is given bare names, so the entries carry no folder and land
        // directly in out.
        gcab.setWorkingDirectory(dir.filePath(QStringLiteral("src")));
        gcab.start(QStringLiteral("gcab"), {QStringLiteral("-c"), QStringLiteral("-z"), QStringLiteral("-n"),
                                            dir.filePath(QStringLiteral("skin.cab")), QStringLiteral("#SkinPreview#.bmp"),
                                            QStringLiteral("skin.ini")});
        // Also false if gcab could not be started, so the exit code is read after a real run.
        ASSERT_TRUE(gcab.waitForFinished());
        ASSERT_EQ(gcab.exitCode(), 0) << gcab.readAllStandardError().toStdString();
    }
    // Opens the cabinet anew on every call, so no state carries over between extractions. True
    // means that opening and extracting succeeded, not that a file was written: a kept file or a
    // pattern without a match gives true as well.
    bool extract(int flags, const char* spec = "#SkinPreview#.bmp")
    {
        ZCabinet cab;
        if (!cab.OpenCabinet(dir.path().toUtf8().constData(), "skin.cab")) return false;
        return cab.ExtractFiles(out().toUtf8().constData(), spec, flags) != FALSE;
    }
    QString out() const { return dir.filePath(QStringLiteral("out")); }
    QString target() const { return dir.filePath(QStringLiteral("out/#SkinPreview#.bmp")); }

    QTemporaryDir dir;
};

TEST_F(CabinetTest, ExtractsTheMatchingEntryWithItsTime)
{
    ASSERT_TRUE(extract(CAB_OVERWRITE_ALWAYS));
    EXPECT_EQ(readFile(target()), kPreview);
    EXPECT_EQ(QFileInfo(target()).lastModified().toSecsSinceEpoch(), kEntryTime.toSecsSinceEpoch());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out/skin.ini"))));
    // Hidden files count too, so a temporary file left beside the result would show.
    EXPECT_EQ(QDir(out()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(CabinetTest, OverwriteTable)
{
    struct Case {
        const char* what;
        int flags;
        qint64 existingOffsetSecs; // existing file's time relative to the entry's
        QByteArray existing;
        bool replaced;
    };
    // Same length as the entry but other bytes, so a case can match on size while the content
    // still tells whether the file was replaced.
    const QByteArray sameSize(kPreview.size(), 'x');
    // For "newer" the time decides first: an existing file one day younger stays although its size
    // differs. With equal times the size decides, so "short" with 5 bytes gives way to the 16-byte
    // entry. For "different" a time that differs either way is enough.
    const QList<Case> cases = {
        {"never", CAB_OVERWRITE_NEVER, -86400, "old", false},
        {"newer: same time, same size", CAB_OVERWRITE_IF_NEWER, 0, sameSize, false},
        {"newer: same time, other size", CAB_OVERWRITE_IF_NEWER, 0, "short", true},
        {"newer: older file", CAB_OVERWRITE_IF_NEWER, -86400, sameSize, true},
        {"newer: newer file", CAB_OVERWRITE_IF_NEWER, 86400, "short", false},
        {"different: newer file", CAB_OVERWRITE_IF_DIFFERENT, 86400, sameSize, true},
        {"different: same time, same size", CAB_OVERWRITE_IF_DIFFERENT, 0, sameSize, false},
        {"always: same file", CAB_OVERWRITE_ALWAYS, 0, sameSize, true},
    };
    for (const Case& k : cases) {
        // The previous round may have replaced the file, so it is set up again each time.
        writeFile(target(), k.existing, kEntryTime.addSecs(k.existingOffsetSecs));
        ASSERT_TRUE(extract(k.flags)) << k.what;
        // No existing content equals the preview, so equality here means that the file was
        // replaced.
        EXPECT_EQ(readFile(target()) == kPreview, k.replaced) << k.what;
    }
}

TEST_F(CabinetTest, AlwaysReplacesAReadOnlyFile)
{
    writeFile(target(), "old");
    // An ordinary user cannot open this file for writing, so writing over it in place would fail.
    QFile(target()).setPermissions(QFileDevice::ReadOwner);
    ASSERT_TRUE(extract(CAB_OVERWRITE_ALWAYS));
    EXPECT_EQ(readFile(target()), kPreview);
    EXPECT_TRUE(QFileInfo(target()).permissions() & QFileDevice::WriteOwner); // the cabinet's attributes
}

TEST_F(CabinetTest, ALinkInThePlaceOfTheFileIsNotWrittenThrough)
{
    const QString victim = dir.filePath(QStringLiteral("victim"));
    writeFile(victim, "keep");
    // A plain open for writing would follow the link and overwrite the victim. Extraction has to
    // put a new file in the link's place, which the checks below confirm from both sides.
    ASSERT_TRUE(QFile::link(victim, target()));
    ASSERT_TRUE(extract(CAB_OVERWRITE_ALWAYS));
    EXPECT_EQ(readFile(victim), QByteArray("keep"));
    EXPECT_EQ(readFile(target()), kPreview);
    EXPECT_FALSE(QFileInfo(target()).isSymLink());
}

TEST_F(CabinetTest, SpecificationMatchingNothingWritesNothing)
{
    ASSERT_TRUE(extract(CAB_OVERWRITE_ALWAYS, "*.wav"));
    EXPECT_TRUE(QDir(out()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The entry is named skin.ini, so this match shows that patterns ignore case.
    ASSERT_TRUE(extract(CAB_OVERWRITE_ALWAYS, "*.INI"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("out/skin.ini"))));
}

TEST(Cabinet, NoCabinetGivesFalse)
{
    QTemporaryDir dir;
    // Starts with the signature of a cabinet but has no valid header after it, so checking the
    // first four bytes alone would not be enough to refuse it.
    writeFile(dir.filePath(QStringLiteral("fake.cab")), QByteArray("MSCF but not really a cabinet at all"));
    ZCabinet cab;
    EXPECT_FALSE(cab.OpenCabinet(dir.path().toUtf8().constData(), "fake.cab"));
    EXPECT_FALSE(cab.Close()); // no context stayed open
    EXPECT_FALSE(cab.ExtractFiles(dir.path().toUtf8().constData(), "*", CAB_OVERWRITE_ALWAYS));
    // The name is split even though opening failed, and the dot stays with the extension.
    EXPECT_EQ(cab.CabinetName, "fake");
    EXPECT_EQ(cab.CabinetExt, ".cab");

    ZCabinet missing;
    EXPECT_FALSE(missing.OpenCabinet(dir.path().toUtf8().constData(), "missing.cab"));
    EXPECT_EQ(missing.LastError, ENOENT);
}

TEST_F(CabinetTest, FuzzedCabinetsDoNotCrash)
{
    const QByteArray seed = readFile(dir.filePath(QStringLiteral("skin.cab")));
    // Guards against an unreadable cabinet, which would come back empty and make the modulo below
    // divide by zero.
    ASSERT_FALSE(seed.isEmpty());
    std::mt19937 rng(4242);
    const QString cab = dir.filePath(QStringLiteral("m.cab"));
    for (int i = 0; i < 1500; ++i) {
        QByteArray m = seed;
        const int rounds = 1 + static_cast<int>(rng() % 4);
        // Between one and four bytes change anywhere in the file, so headers, names and compressed
        // data are all hit.
        for (int r = 0; r < rounds; ++r) m[static_cast<qsizetype>(rng() % static_cast<quint32>(m.size()))] = static_cast<char>(rng());
        if (rng() % 8 == 0) m.truncate(static_cast<qsizetype>(rng() % static_cast<quint32>(m.size())));
        writeFile(cab, m);
        ZCabinet z;
        if (z.OpenCabinet(dir.path().toUtf8().constData(), "m.cab"))
            z.ExtractFiles(out().toUtf8().constData(), "*", CAB_OVERWRITE_ALWAYS);
        // Whatever was extracted is deleted after each round, so a leftover temporary file is
        // reported in the round that made it. Even a failed extraction must clean up its own.
        for (const QString& name : QDir(out()).entryList(QDir::Files | QDir::Hidden)) {
            EXPECT_FALSE(name.startsWith(QStringLiteral(".cabextract-"))) << name.toStdString();
            QFile::remove(QDir(out()).filePath(name));
        }
    }
}

} // namespace
