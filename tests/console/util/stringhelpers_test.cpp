/*
 * Pins the edge cases of the general text helpers: character checks, digit strings and number
 * lists, file names and paths, names with a comma, sizes, system error texts and the documents
 * folder. Most tests walk a table and compare both the return value and the changed text, since
 * several helpers edit their argument in place. The last two tests alter state outside their own
 * variables, the string loader and an environment variable, and put it back at the end.
 */
#include "console/util/stringhelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
std::string S(const CString& s) { return s.ToUtf8(); }
} // namespace

TEST(StringHelpersTest, TextChecks)
{
    // An email address needs exactly one '@' with text on both sides. '@', ':' and '|' count as
    // reserved, a blank does not. The two ASCII checks differ in the blank alone: "Anna Berg"
    // fails the first and passes the second, while a tab fails both. Empty text passes all but the
    // email check, having no character to object to.
    struct Case { const char* text; BOOL email; BOOL noReserved; BOOL asciiNoSpace; BOOL asciiNoAt; };
    const Case cases[] = {
        {"a@b", TRUE, FALSE, FALSE, FALSE},
        {"@b", FALSE, FALSE, FALSE, FALSE},
        {"a@", FALSE, FALSE, FALSE, FALSE},
        {"a@@b", FALSE, FALSE, FALSE, FALSE},
        {"a@b@c", FALSE, FALSE, FALSE, FALSE},
        {"", FALSE, TRUE, TRUE, TRUE},
        {"Anna Berg", FALSE, TRUE, FALSE, TRUE},
        {"anna.berg", FALSE, TRUE, TRUE, TRUE},
        {"a:b", FALSE, FALSE, TRUE, TRUE},
        {"a|b", FALSE, FALSE, TRUE, TRUE},
        {"caf\xc3\xa9", FALSE, TRUE, FALSE, FALSE},
        {"a\tb", FALSE, TRUE, FALSE, FALSE},
        {"~!", FALSE, TRUE, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        const CString text(c.text);
        EXPECT_EQ(IsValidEmailAddress(text), c.email) << c.text;
        EXPECT_EQ(HasNoReservedNameChars(text), c.noReserved) << c.text;
        EXPECT_EQ(IsAsciiNoSpaceNoAt(text), c.asciiNoSpace) << c.text;
        EXPECT_EQ(IsAsciiNoAt(text), c.asciiNoAt) << c.text;
    }
}

TEST(StringHelpersTest, PositiveDigitString)
{
    EXPECT_TRUE(IsPositiveDigitString(CString("7")));
    EXPECT_TRUE(IsPositiveDigitString(CString("0010")));
    // Too large for a 64-bit integer and still accepted, so the check has to look at the
    // characters and not convert them.
    EXPECT_TRUE(IsPositiveDigitString(CString("99999999999999999999")));
    EXPECT_FALSE(IsPositiveDigitString(CString("000")));
    EXPECT_FALSE(IsPositiveDigitString(CString("")));
    EXPECT_FALSE(IsPositiveDigitString(CString("-5")));
    EXPECT_FALSE(IsPositiveDigitString(CString("1 2")));
}

TEST(StringHelpersTest, CheckNumberInRange)
{
    struct Case { const char* text; int min; int max; int result; int value; };
    // A number outside the range is still handed back, as 42 is here; text that is empty, not all
    // digits or too large for an int gives 0. A sign is not a digit, so "-4" is refused although
    // the range starts at -10. 4294967297 is 2^32 + 1 and would wrap to 1, inside 0 to 10.
    const Case cases[] = {
        {" 42 ", 1, 40, NUMBER_OUT_OF_RANGE, 42},
        {"40", 1, 40, NUMBER_IN_RANGE, 40},
        {"1", 1, 40, NUMBER_IN_RANGE, 1},
        {"0", 1, 40, NUMBER_OUT_OF_RANGE, 0},
        {"4a", 1, 40, NUMBER_NOT_DIGITS, 0},
        {"-4", -10, 40, NUMBER_NOT_DIGITS, 0},
        {"", 1, 40, NUMBER_EMPTY, 0},
        {"   ", 1, 40, NUMBER_EMPTY, 0},
        {"2147483647", 0, 2147483647, NUMBER_IN_RANGE, 2147483647},
        {"0000000000042", 1, 50, NUMBER_IN_RANGE, 42},
        // Ten or more digits that overflow must never wrap into the range.
        {"2147483648", 0, 2147483647, NUMBER_OUT_OF_RANGE, 0},
        {"4294967297", 0, 10, NUMBER_OUT_OF_RANGE, 0},
        {"99999999999999999999", 0, 2147483647, NUMBER_OUT_OF_RANGE, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no row expects, which proves that each outcome writes it.
        int value = -1;
        EXPECT_EQ(CheckNumberInRange(CString(c.text), &value, c.min, c.max), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(StringHelpersTest, CompareDigitStringsByValue)
{
    struct Case { const char* a; const char* b; int expected; };
    // Leading zeros are ignored for the value, so "00100" beats "99". On equal values the longer
    // text is the greater one, which puts "7" before "007" and leaves 0 for equal texts.
    const Case cases[] = {
        {"2147483648", "2147483649", -1},
        {"99999999999", "3000000000", 1},
        {"10", "9", 1},
        {"007", "7", 1},
        {"7", "007", -1},
        {"0", "000", -1},
        {"123456789012345678901", "123456789012345678901", 0},
        {"00100", "99", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareDigitStrings(CString(c.a), CString(c.b)), c.expected) << c.a << " vs " << c.b;
}

TEST(StringHelpersTest, MakeValidFileName)
{
    // With TRUE each forbidden character becomes the given one, with FALSE it is dropped. The nine
    // characters from '\' to '|' in the long case give nine dashes, and the '@' after them stays.
    CString out;
    EXPECT_EQ(S(*MakeValidFileName(&out, CString("a:b"), TRUE, L'_')), "a_b");
    EXPECT_EQ(S(*MakeValidFileName(&out, CString("\\share"), TRUE, L'_')), "_share");
    EXPECT_EQ(S(*MakeValidFileName(&out, CString("a?b"), FALSE, L'_')), "ab");
    EXPECT_EQ(S(*MakeValidFileName(&out, CString("a\\/:*?\"<>|b@c"), TRUE, L'-')), "a---------b@c");
    EXPECT_EQ(S(*MakeValidFileName(&out, CString("plain"), FALSE, L'_')), "plain");
}

TEST(StringHelpersTest, SmallTextChanges)
{
    CString amp("Sales & Marketing");
    // The result tells whether anything was changed.
    EXPECT_TRUE(DoubleAmpersands(amp));
    EXPECT_EQ(S(amp), "Sales && Marketing");
    CString none("Sales");
    EXPECT_FALSE(DoubleAmpersands(none));

    CString text("a-b-c");
    RemoveChar(text, L'-');
    EXPECT_EQ(S(text), "abc");

    CString out;
    EXPECT_EQ(S(*RemoveQuotesAndTrim(&out, CString("  \"Berg, Anna\" "))), "Berg, Anna");

    // Digits, ';', '-' and blanks stay; the letters and the comma go.
    EXPECT_EQ(S(*FilterNumberListChars(&out, CString("12a;3-4 x,5"))), "12;3-4 5");
}

TEST(StringHelpersTest, NormalizeSpacesAndComma)
{
    // The first comma is kept and followed by one blank, and later ones are dropped: "a,b,c" gives
    // "a, bc". A comma with nothing before it does not count as that first one, so ",a,b" gives
    // "ab". FALSE means that no text was left. A tab is trimmed at the end but kept after the
    // comma.
    struct Case { const char* in; BOOL ok; const char* out; };
    const Case cases[] = {
        {"  North , South  ", TRUE, "North, South"},
        {"a,b,c", TRUE, "a, bc"},
        {",a,b", TRUE, "ab"},
        {"Berg,   Anna", TRUE, "Berg, Anna"},
        {"Berg,", TRUE, "Berg,"},
        {"", FALSE, ""},
        {"   ", FALSE, ""},
        {",", FALSE, ""},
        {"Customer 7, Berlin", TRUE, "Customer 7, Berlin"},
        {" Customer 7, Berlin\t", TRUE, "Customer 7, Berlin"},
        {"Customer 7 ,Berlin", TRUE, "Customer 7, Berlin"},
        {"a,\tb", TRUE, "a, \tb"},
        {"a, b,", TRUE, "a, b"},
    };
    for (const Case& c : cases) {
        CString text(c.in);
        EXPECT_EQ(NormalizeSpacesAndComma(text), c.ok) << c.in;
        EXPECT_EQ(S(text), c.out) << c.in;
    }
}

TEST(StringHelpersTest, TruncateListWithEllipsis)
{
    // The limit includes the three dots: with 8, the first 5 characters stay. A limit below 3
    // still gives the full "...", and a text that fits is left alone.
    struct Case { const char* in; int max; const char* out; };
    const Case cases[] = {
        {"a, b, c, d", 8, "a, b,..."},
        {"a, b, c, d", 10, "a, b, c, d"},
        {"abcdefghij", 8, "abcde..."},
        {"a, bcdefgh", 8, "a, bc..."},
        {"abc", 2, "..."},
    };
    for (const Case& c : cases) {
        CString text(c.in);
        EXPECT_TRUE(TruncateListWithEllipsis(text, c.max));
        EXPECT_EQ(S(text), c.out) << c.in;
    }
}

TEST(StringHelpersTest, KeepLastTwoPathParts)
{
    // A closing backslash ends with an empty last part, which counts as one of the two, so "a\b\"
    // leaves "b\".
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"C:\\data\\sounds\\hold.wav", "sounds\\hold.wav"},
        {"sounds\\hold.wav", "sounds\\hold.wav"},
        {"\\sounds\\hold.wav", "sounds\\hold.wav"},
        {"hold.wav", "hold.wav"},
        {"a\\b\\", "b\\"},
    };
    for (const Case& c : cases) {
        CString path(c.in);
        KeepLastTwoPathParts(path);
        EXPECT_EQ(S(path), c.out) << c.in;
    }
}

TEST(StringHelpersTest, NormalizeNumberList)
{
    // Empty entries vanish and a dash with a number on one side only is dropped, so "1-;2" gives
    // "1;2". Blanks may surround a dash but not separate two numbers. On failure the text stays as
    // it was given.
    struct Case { const char* in; BOOL ranges; BOOL ok; const char* out; };
    const Case cases[] = {
        {"100 - 199; 300;", TRUE, TRUE, "100-199;300"},
        {"1 2", TRUE, FALSE, "1 2"},
        {"1-2-3", TRUE, FALSE, "1-2-3"},
        {"1-;2", TRUE, TRUE, "1;2"},
        {"-5", TRUE, TRUE, "5"},
        {"1-2", FALSE, FALSE, "1-2"},
        {"", TRUE, TRUE, ""},
        {";;; 7 ;;", FALSE, TRUE, "7"},
        {"5-", TRUE, TRUE, "5"},
        {"1-2 3", TRUE, FALSE, "1-2 3"},
        {"1,2", TRUE, FALSE, "1,2"},
        {"1--2", TRUE, FALSE, "1--2"},
    };
    for (const Case& c : cases) {
        CString text(c.in);
        EXPECT_EQ(NormalizeNumberList(text, c.ranges), c.ok) << c.in;
        EXPECT_EQ(S(text), c.out) << c.in;
    }
    // A long list stays linear and never grows.
    CString longList(QString(200000, u';') + QStringLiteral("1 - 2;") + QString(100000, u' '));
    EXPECT_TRUE(NormalizeNumberList(longList, TRUE));
    EXPECT_EQ(S(longList), "1-2");
}

TEST(StringHelpersTest, FormatSizeKB)
{
    struct Case { unsigned long long bytes; const char* out; };
    // Sizes are rounded down, as 2047 shows, except that 1 to 1023 bytes give 1 KB, so that only
    // an empty file reads 0. The last row needs more than 32 bits even in KB.
    const Case cases[] = {
        {0, "0 KB"}, {1, "1 KB"}, {1023, "1 KB"}, {1024, "1 KB"}, {2047, "1 KB"}, {2048, "2 KB"},
        {10ull * 1024 * 1024 * 1024 * 1024, "10737418240 KB"},
    };
    CString out;
    for (const Case& c : cases)
        EXPECT_EQ(S(*FormatSizeKB(&out, c.bytes)), c.out) << c.bytes;
}

TEST(StringHelpersTest, SystemErrorText)
{
    // Supplies the fallback text for this test and answers for that one id only.
    CString::SetStringLoader([](UINT id, QString* text) {
        if (id != IDS_NO_SYSTEM_ERROR_TEXT)
            return false;
        *text = QStringLiteral("Unknown error.");
        return true;
    });
    CString out;
    GetSystemErrorText(&out, ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(out.IsEmpty());
    EXPECT_NE(S(out), "Unknown error.");
    GetSystemErrorText(&out, 1638);
    EXPECT_EQ(S(out), "Unknown error.");
    // The loader is shared by all CString objects, so it is taken out again for the tests that
    // follow.
    CString::SetStringLoader({});
}

TEST(StringHelpersTest, DocumentsFolderFollowsXdg)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString docs = dir.filePath(QStringLiteral("Docs"));
    QDir().mkpath(docs);
    QFile dirs(dir.filePath(QStringLiteral("user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + docs.toUtf8() + "\"\n");
    dirs.close();
    // Set after the last ASSERT, so that an early return cannot leave the variable changed.
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    CString out;
    GetDocumentsFolder(&out);
    EXPECT_EQ(out.q(), docs);
    // A documents folder that does not exist is not proposed: the home folder is.
    QDir(docs).removeRecursively();
    GetDocumentsFolder(&out);
    EXPECT_EQ(out.q(), QDir::homePath());
    // A null array means the variable was not set at all, as opposed to set but empty.
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}
