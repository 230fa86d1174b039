/*
 * Drives TraceMessage through a real file and checks what lands on disk: the entry format, the
 * cases that write nothing, rotation at the size limit and the cutting of long texts. Each test
 * first calls Configure, which stores the settings and has them read, then writes entries and
 * compares the file and its backup. An entry starts with a 15-byte time prefix, so expected sizes
 * add 15 to the length of the text.
 */
#include "tracefixture.h"

#include <QRegularExpression>

namespace {
void Fill(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
}
} // namespace

using TraceTest = TraceFixture;

TEST_F(TraceTest, EntryHasTimePrefixAndText)
{
    const QString file = Path("trace.log");
    Configure(file, TRACE_HELP_TOPICS, TRACE_DEFAULT_MAX_FILE_SIZE);
    TraceMessage(TRACE_HELP_TOPICS, L"Help for Id %d returned 0x%.8x\r\n", 9464, 0u);
    // The entry carries two mask bits and the settings just one of them; a single shared bit is
    // enough, and the entry is still written once.
    TraceMessage(TRACE_HELP_TOPICS | TRACE_ACCOUNT_PICKER, L"%s\r\n", L"second");
    const QString text = QString::fromUtf8(Read(file));
    const QRegularExpression entry(
        QStringLiteral("^\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d Help for Id 9464 returned 0x00000000\r\n"
                       "\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d second\r\n$"));
    EXPECT_TRUE(entry.match(text).hasMatch()) << text.toStdString();
}

TEST_F(TraceTest, NothingWrittenWhenOff)
{
    QDir::setCurrent(m_dir.path());
    struct Case { const char* file; DWORD settingsMask; DWORD entryMask; bool written; };
    // The name must have at least four characters: "a.b" has three and writes nothing, "ab.c" has
    // four and does.
    const Case cases[] = {
        {"off.log", 0, TRACE_ACCOUNT_PICKER, false},
        {"", TRACE_ACCOUNT_PICKER, TRACE_ACCOUNT_PICKER, false},
        {"a.b", TRACE_ACCOUNT_PICKER, TRACE_ACCOUNT_PICKER, false},
        {"ab.c", TRACE_ACCOUNT_PICKER, TRACE_ACCOUNT_PICKER, true},
        {"mask.log", TRACE_HELP_TOPICS, TRACE_ACCOUNT_PICKER, false},
        {"both.log", TRACE_HELP_TOPICS | 0x10, 0x10, true},
    };
    for (const Case& c : cases) {
        Configure(QString::fromUtf8(c.file), c.settingsMask, TRACE_DEFAULT_MAX_FILE_SIZE);
        TraceMessage(c.entryMask, L"entry\r\n");
        // An empty name makes Path return the folder itself, which exists, so the test of *c.file
        // keeps that case from counting as written.
        EXPECT_EQ(QFile::exists(Path(c.file)) && *c.file, c.written) << c.file;
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("ab.c"), QStringLiteral("both.log")}));
    QDir::setCurrent(QStringLiteral("/"));
}

TEST_F(TraceTest, RotatesAfterTheEntryThatFindsTheFileFull)
{
    const QString file = Path("trace.log");
    const QString backup = Path("trace.loh");
    Fill(file, 999999);
    QFile old(backup);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old generation\n");
    old.close();
    Configure(file, TRACE_ACCOUNT_PICKER, TRACE_DEFAULT_MAX_FILE_SIZE);

    // The size is checked before the write: 999999 is still under the limit, so the file grows to
    // 1000019 and stays. The next entry finds it full, is appended, and then the file replaces the
    // old backup.
    TraceMessage(TRACE_ACCOUNT_PICKER, L"one\r\n");
    const qint64 afterOne = QFileInfo(file).size();
    EXPECT_EQ(afterOne, 999999 + 15 + 5);
    EXPECT_EQ(Read(backup), "old generation\n");

    TraceMessage(TRACE_ACCOUNT_PICKER, L"two\r\n");
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(QFileInfo(backup).size(), afterOne + 15 + 5);
    EXPECT_TRUE(Read(backup).endsWith("two\r\n"));

    TraceMessage(TRACE_ACCOUNT_PICKER, L"three\r\n");
    EXPECT_EQ(Texts(file), "three\r\n");
}

TEST_F(TraceTest, MaximumZeroRotatesEveryEntry)
{
    const QString file = Path("z.txt");
    Configure(file, TRACE_ACCOUNT_PICKER, 0);
    TraceMessage(TRACE_ACCOUNT_PICKER, L"first\r\n");
    TraceMessage(TRACE_ACCOUNT_PICKER, L"second\r\n");
    // Each entry moves its file over the backup, so just the second survives there.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(Texts(Path("z.txu")), "second\r\n");
}

TEST_F(TraceTest, TextCutToFiveHundredBytesAtACharacterBoundary)
{
    const QString file = Path("cut.log");
    Configure(file, TRACE_ACCOUNT_PICKER, TRACE_DEFAULT_MAX_FILE_SIZE);
    struct Case { QString text; QByteArray written; };
    // The limit counts UTF-8 bytes and splits no character: 166 euro signs make 498 bytes, and one
    // more would make 501. With ten letters in front, 10 + 163 * 3 = 499.
    const Case cases[] = {
        {QString(300, QChar(0xE9)), QString(250, QChar(0xE9)).toUtf8()},        // 2 bytes each
        {QString(200, QChar(0x20AC)), QString(166, QChar(0x20AC)).toUtf8()},     // 3 bytes: 498
        {QString(10, u'a') + QString(200, QChar(0x20AC)), (QString(10, u'a') + QString(163, QChar(0x20AC))).toUtf8()},
        {QString(499, u'a') + QString(1, QChar(0xE9)), QByteArray(499, 'a')},
        {QString(600, u'a'), QByteArray(500, 'a')},
    };
    for (const Case& c : cases) {
        QFile::remove(file);
        TraceMessage(TRACE_ACCOUNT_PICKER, L"%s", c.text);
        const QByteArray bytes = Read(file).mid(15);
        EXPECT_EQ(bytes.size(), c.written.size());
        EXPECT_EQ(bytes, c.written);
    }
}
