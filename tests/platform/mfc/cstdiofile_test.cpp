/*
 * Checks how CStdioFile reads and writes text, using real files in a temporary directory that goes
 * away with its QTemporaryDir object. The helpers writeBytes and readBytes use QFile instead of
 * the class under test, so the tests control and compare the exact bytes on disk. readLines is the
 * common reading path: it collects the lines, checks the state at the end of the file and reports
 * the encoding that was found.
 */
#include "platform/mfc/cstdiofile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace {
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT_TRUE needs a function that returns void. On failure it leaves only this helper, and
    // the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives the same result as an empty one, so a comparison with
    // expected bytes fails in both cases.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList readLines(const QString& path, TextEncoding* encoding = nullptr, UINT extraFlags = 0)
{
    CStdioFile file(CString(path), CFile::modeRead | CFile::shareDenyNone | extraFlags);
    QStringList lines;
    CString line;
    while (file.ReadString(line)) lines << line.q();
    // The call that finds no more lines must also clear the string, so the text of the last line
    // does not linger.
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_EQ(file.GetPosition(), file.GetLength());
    if (encoding) *encoding = file.GetReadEncoding();
    return lines;
}
} // namespace

TEST(CStdioFile, ReadsLinesInEachEncoding)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("K\u00fcche\r\nZeile 2\n\u20ac");
    // Plain ASCII is valid in UTF-8 and in Windows-1252 alike, so these bytes leave the encoding
    // open until something after them decides it.
    QByteArray ascii100k(100 * 1024, 'a');
    // Two cases need their bytes spelled out. U+0A41 U+0100 is 41 0A 00 01 in little-endian order,
    // so the pair 0A 00 lies across two characters and must not end the line. A final C3 starts a
    // UTF-8 sequence that never finishes, so the text counts as Windows-1252 and that byte reads
    // as U+00C3. A carriage return without a line feed stays in its line.
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList lines;
        TextEncoding encoding;
    } cases[] = {
        {"UTF-16LE", EncodeText(text, TextEncoding::Utf16LE), {"K\u00fcche", "Zeile 2", "\u20ac"}, TextEncoding::Utf16LE},
        {"UTF-16BE", EncodeText(text, TextEncoding::Utf16BE), {"K\u00fcche", "Zeile 2", "\u20ac"}, TextEncoding::Utf16BE},
        {"UTF-8", EncodeText(text, TextEncoding::Utf8), {"K\u00fcche", "Zeile 2", "\u20ac"}, TextEncoding::Utf8},
        {"UTF-8 mark", EncodeText(text, TextEncoding::Utf8Bom), {"K\u00fcche", "Zeile 2", "\u20ac"}, TextEncoding::Utf8Bom},
        {"Windows-1252", QByteArray("caf\xe9\r\n\x80 5\r\n"), {"caf\u00e9", "\u20ac 5"}, TextEncoding::Windows1252},
        {"mixed line ends, no final one", QByteArray("a\r\nb\n\nc\rd\r\ne"), {"a", "b", "", "c\rd", "e"}, TextEncoding::Utf8},
        {"final line end", QByteArray("only\n"), {"only"}, TextEncoding::Utf8},
        {"empty", QByteArray(), {}, TextEncoding::Utf8},
        {"UTF-16LE with 0A 00 across two characters",
         EncodeText(QStringLiteral("\u0a41\u0100\nx"), TextEncoding::Utf16LE), {"\u0a41\u0100", "x"}, TextEncoding::Utf16LE},
        // The only byte that is not UTF-8 lies far beyond the first read.
        {"Windows-1252 late", ascii100k + "\r\n\xe9", {QString(ascii100k), "\u00e9"}, TextEncoding::Windows1252},
        {"UTF-8 cut off at the end", QByteArray("ab\n\xc3"), {"ab", "\u00c3"}, TextEncoding::Windows1252},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::number(n++));
        writeBytes(path, c.bytes);
        TextEncoding found{};
        EXPECT_EQ(readLines(path, &found), c.lines) << c.name;
        EXPECT_EQ(found, c.encoding) << c.name;
    }
}

TEST(CStdioFile, BinaryModeKeepsCarriageReturns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("b.txt");
    writeBytes(path, "a\r\nb");
    // In binary mode the line feed alone is stripped, so the carriage return stays at the end of
    // "a".
    EXPECT_EQ(readLines(path, nullptr, CFile::typeBinary), QStringList({"a\r", "b"}));
}

TEST(CStdioFile, LargeFileAcrossBufferBoundaries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.txt");
    QString text;
    for (int i = 0; i < 20000; ++i) text += QStringLiteral("line %1\r\n").arg(i);
    // This line has no line end and takes 300,000 bytes in both encodings, since the character
    // needs two bytes in each.
    const QString longLine(150000, u'\u00e4');
    text += longLine;
    for (TextEncoding e : {TextEncoding::Utf16LE, TextEncoding::Utf8}) {
        writeBytes(path, EncodeText(text, e));
        const QStringList lines = readLines(path);
        ASSERT_EQ(lines.size(), 20001);
        // The text of a line carries its own index, so a line lost or doubled at a buffer boundary
        // would shift this one.
        EXPECT_EQ(lines[12345], QStringLiteral("line 12345"));
        EXPECT_EQ(lines.last(), longLine);
    }
}

TEST(CStdioFile, PositionFollowsTheLinesRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.txt");
    writeBytes(path, EncodeText(QStringLiteral("ab\r\ncd\n"), TextEncoding::Utf16LE));
    CStdioFile file(CString(path), CFile::modeRead);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    // Five units of two bytes make 10. The position counts what the caller has consumed, not how
    // far a buffer was filled.
    EXPECT_EQ(file.GetPosition(), 10u); // mark, a, b, CR, LF
    char raw[4] = {};
    // A raw read continues right after the line, so the two ways of reading can be mixed.
    EXPECT_EQ(file.Read(raw, 4), 4u);
    EXPECT_EQ(QByteArray(raw, 4), QByteArray("c\0d\0", 4));
    file.SeekToBegin();
    ASSERT_TRUE(file.ReadString(line));
    // The mark is skipped again after the seek and does not turn up in the text.
    EXPECT_EQ(line, CString(L"ab"));
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, CString(L"cd"));
    EXPECT_FALSE(file.ReadString(line));
}

TEST(CStdioFile, WritesUtf8ByDefaultAndUtf16WhenAsked)
{
    QTemporaryDir dir;
    const QString utf8 = dir.filePath("u8.txt");
    {
        // The inner block closes the file before its bytes are read back.
        CStdioFile file(CString(utf8), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.WriteString(L"K\u00fcche\n");
        file.WriteString(L"a\r\nb");
    }
    // No mark is written and the line feed gets no carriage return, even with typeText. The
    // literal is split after \xbc because a hex escape swallows all hex digits that follow, and
    // the c of "che" is one.
    EXPECT_EQ(readBytes(utf8), QByteArray("K\xc3\xbc" "che\na\r\nb"));

    const QString utf16 = dir.filePath("u16.txt");
    {
        CStdioFile file(CString(utf16), CFile::modeCreate | CFile::modeWrite);
        // The encoding is chosen before the first string goes out. The file then begins with the
        // mark FF FE, and the second string adds no other.
        file.SetWriteEncoding(TextEncoding::Utf16LE);
        file.WriteString(L"\u20ac1\n");
        file.WriteString(L"2\n");
    }
    // The length is given because the data holds zero bytes: 2 for the mark, 6 for the first
    // string and 4 for the second.
    EXPECT_EQ(readBytes(utf16), QByteArray("\xff\xfe\xac\x20" "1\0\n\0" "2\0\n\0", 12));
    {
        // Appending keeps the file's UTF-16 and adds no second mark.
        CStdioFile file(CString(utf16), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
        // modeNoTruncate keeps the old content, and without this seek the text would land on top
        // of it.
        file.SeekToEnd();
        file.WriteString(L"3\n");
    }
    {
        // This file is not open for reading, yet the text must still go out in the UTF-16 that is
        // already there.
        CStdioFile file(CString(utf16), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        file.SeekToEnd();
        file.WriteString(L"4");
    }
    TextEncoding found{};
    EXPECT_EQ(readLines(utf16, &found), QStringList({"\u20ac" "1", "2", "3", "4"}));
    EXPECT_EQ(found, TextEncoding::Utf16LE);
}
