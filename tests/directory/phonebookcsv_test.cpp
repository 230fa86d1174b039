// The phonebook CSV format: one table of files (lines in, rows and result out) for the tolerant
// reader, the writer's quoting read back, and the same file in every encoding reading the same.
#include "directory/phonebookcsvreader.h"
#include "directory/phonebookcsvwriter.h"
#include "platform/mfc/textcodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Rows as "name|number|description|hidden".
QStringList RowsOf(const CPhonebookCsvReader& reader)
{
    QStringList out;
    for (const ExportListItem& r : reader.Rows())
        out << QStringLiteral("%1|%2|%3|%4").arg(r.Name.q(), r.Number.q(), r.Description.q()).arg(r.Hidden);
    return out;
}

// One file and what it must give. As the cases show, result 0 is a file read in full, 2 one with
// an unreadable line, 3 one with a name cut to length, and 4 one without entries.
struct Case {
    const char* what;
    QString text;
    int result;
    QStringList rows;
    QChar separator = u',';
};

// Each line ends in CR LF, the last one too. Cases about other line ends, or about a file that
// stops without one, write their text out instead.
QString Lines(std::initializer_list<const char*> lines)
{
    QString out;
    for (const char* l : lines)
        out += QString::fromUtf8(l) + QStringLiteral("\r\n");
    return out;
}

// Each %1 in the line becomes the running number, which starts at 0: "n%1,%1" gives n0,0 and then
// n1,1. The lines end in LF.
QString Repeat(const char* line, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += QString::fromUtf8(line).arg(i) + u'\n';
    return out;
}

} // namespace

TEST(PhonebookCsvReader, Table)
{
    // Ten characters over the limit for a name, and exactly what has to be left of it.
    const QString fifty(50, u'n'), sixty(60, u'n');
    // The separator is the more frequent of the two characters: a;b;c,d has two semicolons and one
    // comma and splits at the semicolon, while the tie in a;b,c goes to the comma. In a name the
    // first comma stays and later ones are dropped, so "Smith ,  John,  Jr" becomes "Smith, John
    // Jr". A number made of nothing but commas ends up empty, which makes the line unreadable.
    const Case cases[] = {
        {"own export with header", Lines({R"("Name";"Number";"Description";"Visibility in Phonebook")",
                                          R"("Bob";"123";"a;b";"Hidden")", R"("Ann";"sip:ann@example.com";"";"Shown")"}),
         0, {"Bob|123|a; b|1", "Ann|sip:ann@example.com||0"}, u';'},
        {"quoted comma joins", Lines({R"("Sales, North",123)"}), 0, {"Sales, North|123||0"}},
        {"bare comma splits", Lines({"Sales, North,123"}), 0, {"Sales|North|123|0"}},
        {"tie goes to the comma", Lines({"a;b,c"}), 0, {"a;b|c||0"}},
        {"more semicolons", Lines({"a;b;c,d"}), 0, {"a|b|c, d|0"}, u';'},
        {"doubled quote is one quote", Lines({R"("Say ""hi""";"1";"He said ""go""; then left";"Shown")"}), 0,
         {"Say \"hi\"|1|He said \"go\"; then left|0"}, u';'},
        {"lone quotes are dropped", Lines({R"(O"Neil,5)"}), 0, {"ONeil|5||0"}},
        {"hidden in other case, empty means shown", Lines({"a,1,,HIDDEN", "b,2,,", "c,3"}), 0,
         {"a|1||1", "b|2||0", "c|3||0"}},
        {"blanks and commas normalised", Lines({"\"  Smith ,  John,  Jr \";  12  34 ;x;y"}), 0, {"Smith, John Jr|12 34|x|0"}, u';'},
        {"separators inside a quoted field", Lines({R"("a;b;c";"1";"x;""y"";z";"hidden")"}), 0, {"a; b; c|1|x; \"y\"; z|1"}, u';'},
        {"a number of dropped commas is empty", Lines({"x;1;a;b", "a;, ,;z"}), 2, {"x|1|a|0"}, u';'},
        {"header only", Lines({"Name,Number"}), 0, {}},
        {"a quoted field ending in the separator", Lines({R"("Sales;";"123";"a;";"Shown")"}), 0, {"Sales;|123|a;|0"}, u';'},
        {"entries named like the header's words", Lines({"Name;5", "Bob;Number", "Name;Number;Notes"}), 0,
         {"Name|5||0", "Bob|Number||0", "Name|Number|Notes|0"}, u';'},
        {"a header is the first line only, or the whole header again",
         Lines({"", R"("Name";"Number";"Description";"Visibility in Phonebook")", R"("Ann";"1";"";"Shown")", "Name;Number",
                R"("Name";"Number";"Description";"Visibility in Phonebook")", R"("Bob";"2";"";"Shown")"}),
         0, {"Ann|1||0", "Name|Number||0", "Bob|2||0"}, u';'},
        {"empty file", QString(), 4, {}},
        {"only blank lines", QStringLiteral("\r\n  \r\n\n"), 4, {}},
        {"no separator", Lines({"just text"}), 2, {}},
        {"empty number", Lines({"a,", "b,2"}), 2, {"b|2||0"}},
        {"binary line", QStringLiteral("a,1\n\x01\x02,\x03\n"), 2, {"a|1||0"}},
        {"name cut to 50", Lines({(sixty + QStringLiteral(",1")).toUtf8().constData()}), 3, {fifty + QStringLiteral("|1||0")}},
        {"unparsable wins over cut", Lines({(sixty + QStringLiteral(",1")).toUtf8().constData(), "x"}), 2,
         {fifty + QStringLiteral("|1||0")}},
        {"CR line ends", QStringLiteral("a,1\rb,2\r"), 0, {"a|1||0", "b|2||0"}},
        {"CR, LF and CR LF in one file", QStringLiteral("a;1\r\nb;2\nc;3\rd;4"), 0, {"a|1||0", "b|2||0", "c|3||0", "d|4||0"}, u';'},
        {"blank lines of CRs", QStringLiteral("\r\r \r"), 4, {}},
        {"a CR ends a quoted field as LF does", QStringLiteral("\"a\rb\",1"), 2, {"b|1||0"}},
    };
    for (const Case& c : cases) {
        // A new reader for each case, so no rows or separator carry over. The word given is the
        // one that marks an entry as hidden, and it is matched in any letter case.
        CPhonebookCsvReader reader(CString(L"Hidden"));
        CString message;
        EXPECT_EQ(reader.ReadBytes(c.text.toUtf8(), &message), c.result) << c.what;
        EXPECT_EQ(RowsOf(reader), c.rows) << c.what;
        // A blank file has no line to choose a separator from, so none is expected.
        if (!c.text.trimmed().isEmpty()) {
            EXPECT_EQ(QChar(reader.Separator()), c.separator) << c.what;
        }
#ifdef QUADREL_RES_PATH
        // The texts come from the resources, so this holds only when those are built in. A cut
        // name and a file without entries have to give a message as well, not just an unreadable
        // line.
        EXPECT_EQ(message.IsEmpty(), c.result == 0) << c.what << ": " << message.q().toStdString();
#endif
    }
}

#ifdef QUADREL_RES_PATH
// A refused file names its first unreadable line (counting blank lines) and what is wrong with it;
// further unreadable lines are counted.
TEST(PhonebookCsvReader, ARefusalNamesTheLineAndWhy)
{
    struct Why {
        const char* what;
        QString text;
        const char* line;
        const char* why;
    };
    const Why cases[] = {
        {"no separator", Lines({"a,1", "", "just text", "b,2"}), "Line 3 ", "no \",\""},
        {"the other separator", Lines({"a;1", "b,2"}), "Line 2 ", "no \";\""},
        {"empty name", Lines({"a,1", " ,2"}), "Line 2 ", "The name is empty."},
        {"empty number", Lines({"a,1", "b,2", "c, "}), "Line 3 ", "The number is empty."},
        {"nothing after the separator", Lines({"a,1", "b,"}), "Line 2 ", "The number is empty."},
        {"only the separator", Lines({"a,1", ","}), "Line 2 ", "The name is empty."},
        {"control characters", QStringLiteral("a,1\n\x01\x02,\x03\n"), "Line 2 ", "control characters"},
        {"more than one", Lines({"a,1", "x", "b,2", "y", "z"}), "Line 2 ", "either: 2."},
        {"counted past the lines shown", Repeat("n%1,%1", 25) + QStringLiteral("x\nb,2\ny\nz\nw\n"), "Line 26 ", "either: 3."},
        {"lines counted at CR", QStringLiteral("a,1\r\rjust text\rx\r"), "Line 3 ", "either: 1."},
    };
    for (const Why& c : cases) {
        CPhonebookCsvReader reader(CString(L"Hidden"));
        CString message;
        EXPECT_EQ(reader.ReadBytes(c.text.toUtf8(), &message), CPhonebookCsvReader::ReadUnparsable) << c.what;
        EXPECT_TRUE(message.q().startsWith(QString::fromUtf8(c.line))) << c.what << ": " << message.q().toStdString();
        EXPECT_TRUE(message.q().contains(QString::fromUtf8(c.why))) << c.what << ": " << message.q().toStdString();
    }
}
#endif

TEST(PhonebookCsvReader, StopsAfterAnUnparsableTwentyFirstLine)
{
    // Ten unparsable lines first: the file is still read to its end.
    CPhonebookCsvReader early(CString(L"Hidden"));
    // Forty lines in all, with the bad ones at 1 to 10. None of them comes after the twentieth
    // line, so all 30 good rows are read.
    EXPECT_EQ(early.ReadBytes((Repeat("bad%1", 10) + Repeat("n%1,%1", 30)).toUtf8(), nullptr), 2);
    EXPECT_EQ(early.Rows().size(), 30u);

    CPhonebookCsvReader late(CString(L"Hidden"));
    // Twenty good rows put the bad line at 21, where reading stops, so none of the five m rows is
    // taken. Null is passed for the message, which a caller may leave out.
    EXPECT_EQ(late.ReadBytes((Repeat("n%1,%1", 20) + QStringLiteral("bad\n") + Repeat("m%1,%1", 5)).toUtf8(), nullptr), 2);
    EXPECT_EQ(late.Rows().size(), 20u);
    // The raw text holds the 20 rows and the bad line itself, each with a CR LF, whatever line
    // ends the file had.
    EXPECT_EQ(late.RawText().q().count(QStringLiteral("\r\n")), 21) << "the lines after the stop are not shown";
    EXPECT_FALSE(late.RawText().q().contains(QStringLiteral("m0")));
}

TEST(PhonebookCsvReader, MemoryGrowsWithTheRowsNotTheLines)
{
    // A million blank lines around a few rows: the reader makes room for the rows it finds, not
    // for the lines, and a file of blank lines alone holds no entries.
    const QByteArray blank(1000000, '\n');
    struct Sized {
        const char* what;
        QByteArray bytes;
        int result;
        size_t rows;
    };
    // The blank lines stand before, between and after the rows, so room made by counting line ends
    // would show in any of these places.
    const Sized cases[] = {
        {"blank lines", blank, 4, 0},
        {"blank lines with CR and spaces", QByteArray(" \r\n").repeated(300000), 4, 0},
        {"three rows among blank lines", blank + "a,1\n" + blank + "b,2\nc,3\n" + blank, 0, 3},
    };
    for (const Sized& c : cases) {
        CPhonebookCsvReader reader(CString(L"Hidden"));
        CString message;
        EXPECT_EQ(reader.ReadBytes(c.bytes, &message), c.result) << c.what;
        EXPECT_EQ(reader.Rows().size(), c.rows) << c.what;
        // A vector that doubles as it grows stays within this bound: three rows may leave room for
        // four, and six are allowed. With no rows the bound is 0, so nothing may be reserved at
        // all.
        EXPECT_LE(reader.Rows().capacity(), 2 * c.rows) << c.what;
        // The rows' line numbers are held to the same bound, because they would grow with a blank
        // file just as easily.
        EXPECT_LE(reader.RowLines().capacity(), 2 * c.rows) << c.what;
#ifdef QUADREL_RES_PATH
        if (c.result == 4) {
            EXPECT_TRUE(message.q().contains(QStringLiteral("no entries"))) << message.q().toStdString();
        }
#endif
    }
}

TEST(PhonebookCsvReader, EncodingsReadTheSame)
{
    // The text mixes two-byte and three-byte UTF-8 characters with a quoted comma, so a wrong
    // decoding would change the rows and not merely the look.
    const QString text = Lines({"\"Müller, Café\";\"+49 30 1\";\"Größe 5 €\";\"hidden\"", "Łódź;2;;"});
    const QStringList expected{QStringLiteral("Müller, Café|+49 30 1|Größe 5 €|1"), QStringLiteral("Łódź|2||0")};
    // The reader is not told the encoding and has to find it from the bytes alone.
    for (TextEncoding e : {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        CPhonebookCsvReader reader(CString(L"Hidden"));
        EXPECT_EQ(reader.ReadBytes(EncodeText(text, e), nullptr), 0) << static_cast<int>(e);
        EXPECT_EQ(RowsOf(reader), expected) << static_cast<int>(e);
    }
    // The original consoles wrote Windows-1252, which has no "Ł".
    CPhonebookCsvReader reader(CString(L"Hidden"));
    // In Windows-1252 the ü is the single byte 0xFC, which cannot occur in UTF-8, so these bytes
    // can be told apart from the UTF-8 cases.
    EXPECT_EQ(reader.ReadBytes(EncodeText(Lines({"\"Müller, Café\";\"+49 30 1\";\"Größe 5 €\";\"hidden\""}),
                                          TextEncoding::Windows1252),
                               nullptr),
              0);
    EXPECT_EQ(RowsOf(reader), QStringList{expected[0]});
}

TEST(PhonebookCsvReader, FileErrors)
{
    QTemporaryDir dir;
    CPhonebookCsvReader reader(CString(L"Hidden"));
    CString message;
    // An empty path is a file error without a message, while a path that cannot be opened gets
    // one.
    EXPECT_EQ(reader.ReadFile(CString(), &message), 1);
    EXPECT_TRUE(message.IsEmpty());
    const CString missing(dir.filePath(QStringLiteral("missing.csv")));
    EXPECT_EQ(reader.ReadFile(missing, &message), 1);
#ifdef QUADREL_RES_PATH
    EXPECT_TRUE(message.q().contains(missing.q())) << message.q().toStdString();
#endif
    // Checked outside the conditional part above, because the system's own text has to be there
    // even without the resources.
    EXPECT_TRUE(message.q().contains(QStringLiteral("No such file"))) << message.q().toStdString();
    EXPECT_EQ(reader.ReadFile(CString(dir.path()), &message), 1) << "a folder is no file";
}

// A file that cannot be read is named with the system's text for its errno value.
TEST(PhonebookCsvReader, FileErrorsGiveTheSystemsText)
{
    // The texts are those of the Linux C library, so the test depends on that platform and on
    // untranslated messages.
    const struct {
        int error;
        const char* text;
    } cases[] = {{ENOENT, "No such file or directory"}, {EACCES, "Permission denied"}, {EISDIR, "Is a directory"},
                 {EFBIG, "File too large"}, {ENOMEM, "Cannot allocate memory"}};
    for (const auto& c : cases) {
        // The message is made from the path and the error value alone, so the file need not exist,
        // and rare errors such as EFBIG can be tested without causing them.
        const QString message = CPhonebookCsvReader::FileErrorMessage(CString(L"/tmp/list.csv"), c.error).q();
        EXPECT_TRUE(message.endsWith(QString::fromLatin1(c.text))) << c.error << ": " << message.toStdString();
    }
}

// gcc says so by __SANITIZE_ADDRESS__, clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define QUADREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test is nested and not joined to the line above with &&, because a compiler without
// __has_feature could not parse the call in that condition.
#define QUADREL_ADDRESS_SANITIZER 1
#endif
#endif

// GoogleTest runs suites whose names end in DeathTest before the others, which keeps the child
// process away from threads that other tests may start.
TEST(PhonebookCsvReaderDeathTest, AFileLargerThanMemoryIsRefused)
{
#if defined(QUADREL_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the sanitizers' address space cannot be limited";
#else
    // Four million rows of 16 MiB, read with 96 MiB of address space to spare: the reader answers
    // that the file cannot be read instead of ending the program.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    {
        // The inner block closes the file, so all its bytes are written out before the child reads
        // it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Four bytes a row times 4,194,304 rows makes 16,777,216 bytes. The size is compared in
        // full, so a short write ends the test here.
        ASSERT_EQ(f.write(QByteArray("a,1\n").repeated(4 * 1024 * 1024)), 16 * 1024 * 1024);
    }
    // Run in a child of its own: the limit holds for the whole process.
    const auto readWithLittleMemory = [&path] {
        // The first number in statm is the size of the process's address space in pages. It stays
        // 0 when the file cannot be read, and that is caught below.
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        // The limit is set from the present size, since the process already takes up a good deal:
        // pages times page size, plus 96 MiB. A fixed limit could lie below what is in use.
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (96u << 20);
        const rlimit as{limit, limit};
        // Exit code 2 means that the limit could not be set, which keeps it apart from 1, a wrong
        // answer from the reader.
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &as) != 0)
            std::_Exit(2);
        CPhonebookCsvReader reader(CString(L"Hidden"));
        CString message;
        const int result = reader.ReadFile(CString(path), &message);
        // _Exit ends the child without destructors or exit handlers, which might need memory that
        // is no longer to be had. Code 0 needs all three: the file error, no rows left behind, and
        // a message that speaks of memory.
        std::_Exit(result == CPhonebookCsvReader::ReadFileError && reader.Rows().empty() &&
                           message.q().contains(QStringLiteral("memory"), Qt::CaseInsensitive)
                       ? 0
                       : 1);
    };
    // The empty pattern matches any error output, so the exit code alone decides.
    EXPECT_EXIT(readWithLittleMemory(), ::testing::ExitedWithCode(0), "");
#endif
}

TEST(PhonebookCsvWriter, QuotesAndReadsBack)
{
    QTemporaryDir dir;
    const CString path(dir.filePath(QStringLiteral("out.csv")));
    CPhonebookCsvWriter writer;
    // With false the file is started anew, and with true further down it is appended to.
    ASSERT_EQ(writer.Open(path, false), 0);
    // The text holds both the quote and the separator, the two characters that would break a field
    // written without quoting.
    const CString tricky(L"He said \"hi\"; then \"left\"");
    ASSERT_EQ(writer.WriteLine(CPhonebookCsvWriter::HeaderLine()), 0);
    ASSERT_EQ(writer.WriteLine(CPhonebookCsvWriter::FormatLine(CString(L"Łukasz \"Luke\""), CString(L"123"), &tricky,
                                                               CString(L"Hidden"))),
              0);
    // A null description is written as an empty quoted field, so the visibility stays in the
    // fourth column.
    ASSERT_EQ(writer.WriteLine(CPhonebookCsvWriter::FormatLine(CString(L"Ann"), CString(L"5"), nullptr, CString(L"Shown"))), 0);
    ASSERT_EQ(writer.Close(), 0);

    // Appending adds no second byte-order mark.
    ASSERT_EQ(writer.Open(path, true), 0);
    ASSERT_EQ(writer.WriteLine(CPhonebookCsvWriter::FormatLine(CString(L"Bo"), CString(L"6"), nullptr, CString(L"Shown"))), 0);
    ASSERT_EQ(writer.Close(), 0);
    QFile file(path.q());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The byte-order mark comes once, right before the header, and lets other programs see that
    // the file is UTF-8.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"Name\";\"Number\""));
    EXPECT_EQ(bytes.count("\xEF\xBB\xBF"), 1);
    EXPECT_TRUE(bytes.contains("\"Ann\";\"5\";\"\";\"Shown\"\r\n"));

    CPhonebookCsvReader reader(CString(L"Hidden"));
    EXPECT_EQ(reader.ReadFile(path, nullptr), 0);
    // The header does not come back as a row, and the doubled quotes are single again, so the
    // entries equal what was handed to the writer.
    EXPECT_EQ(RowsOf(reader), (QStringList{QStringLiteral("Łukasz \"Luke\"|123|He said \"hi\"; then \"left\"|1"),
                                           QStringLiteral("Ann|5||0"), QStringLiteral("Bo|6||0")}));
}

TEST(PhonebookCsvWriter, FailuresAnswerTheSystemError)
{
    QTemporaryDir dir;
    CPhonebookCsvWriter writer;
    const QString missing = dir.filePath(QStringLiteral("no/such/folder.csv"));
    // The writer does not create missing folders, so the system's error comes back as it is.
    EXPECT_EQ(writer.Open(CString(missing), false), ENOENT);
    // After a failed Open there is no file to write to, and the line is refused with an error of
    // its own instead of being lost silently.
    EXPECT_EQ(writer.WriteLine(CString(L"x")), EBADF);
    // The failure names the file.
    CString failure;
    // Finish hands the given error back and puts the path in front of the message, so the writer
    // has to keep the path even when Open failed.
    EXPECT_EQ(writer.Finish(ENOENT, &failure), ENOENT);
    EXPECT_TRUE(failure.q().startsWith(missing + QStringLiteral(": "))) << failure.q().toStdString();
    // On Linux, writing to this device fails as if the disk were full. Where it does not exist,
    // this part is left out.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        ASSERT_EQ(writer.Open(CString(L"/dev/full"), false), 0);
        int error = 0;
        // Lines may be held in a buffer, so the error can show up some lines late. The loop writes
        // up to a million characters, more than a usual buffer holds.
        for (int i = 0; i < 10000 && !error; ++i)
            error = writer.WriteLine(CString(QString(100, u'x')));
        // If the buffer took everything, closing has to write it out and report the error then.
        if (!error)
            error = writer.Close();
        EXPECT_EQ(error, ENOSPC);
    }
}

// The console's own export reads back entry for entry (an update import then finds each entry by
// its name: the import plan's test).
TEST(PhonebookCsvWriter, OwnExportReadsBackForAnUpdate)
{
    QTemporaryDir dir;
    const CString path(dir.filePath(QStringLiteral("export.csv")));
    // Each entry has a trap: fields that end in the separator, an entry made of the header's own
    // words, and an empty description. The second differs from the header only in its last column,
    // Shown, and must still be kept as a row.
    struct Entry {
        const wchar_t* name;
        const wchar_t* number;
        const wchar_t* description;
    } const entries[] = {{L"Sales;", L"123", L"north;"}, {L"Name", L"Number", L"Description"}, {L"Ann", L"5", L""}};
    CPhonebookCsvWriter writer;
    ASSERT_EQ(writer.Open(path, false), 0);
    ASSERT_EQ(writer.WriteLine(CPhonebookCsvWriter::HeaderLine()), 0);
    for (const Entry& e : entries) {
        // FormatLine takes the description by pointer, so it needs a named object that lives
        // through the call.
        const CString description(e.description);
        ASSERT_EQ(writer.WriteLine(CPhonebookCsvWriter::FormatLine(CString(e.name), CString(e.number), &description,
                                                                   CString(L"Shown"))),
                  0);
    }
    ASSERT_EQ(writer.Close(), 0);

    CPhonebookCsvReader reader(CString(L"Hidden"));
    ASSERT_EQ(reader.ReadFile(path, nullptr), 0);
    // Three rows for four lines written: the header is skipped, while the entry that looks like it
    // stays.
    EXPECT_EQ(RowsOf(reader), (QStringList{"Sales;|123|north;|0", "Name|Number|Description|0", "Ann|5||0"}));
}
