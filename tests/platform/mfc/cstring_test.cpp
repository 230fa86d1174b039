/*
 * Checks the string class from formatting, searching and editing to narrow and wide conversions,
 * the lent buffer and loading by number. Results are compared with wide literals or, through q(),
 * as QString values. Most tests work on local strings alone, but the string loader is static and
 * shared by the whole program, so the test that installs one takes it out again.
 */
#include "platform/mfc/cstring.h"

#include <gtest/gtest.h>

TEST(CString, FormatTypedArguments)
{
    struct Case {
        CString expected;
        CString actual;
    };
    // The lambda passes the arguments on with their own types, so %s can be tried with a wide
    // literal, a CString and a narrow UTF-8 text.
    auto fmt = [](auto... a) {
        CString s;
        s.Format(a...);
        return s;
    };
    // Negative numbers under %x and %u show their 32-bit pattern: -1 gives ffffffff and
    // 4294967295. A placeholder without an argument prints nothing, as the last case shows.
    const Case cases[] = {
        {L"7", fmt(L"%d", 7)},
        {L"007", fmt(L"%03d", 7)},
        {L"-1", fmt(L"%d", -1)},
        {L"ffffffff", fmt(L"%x", -1)},
        {L"4294967295", fmt(L"%u", -1)},
        {L"12345678901", fmt(L"%I64i", 12345678901LL)},
        {L"12345678901", fmt(L"%I64u", 12345678901ULL)},
        {L"00ff00ab", fmt(L"%.8x", 0x00ff00ab)},
        {L"ab  |", fmt(L"%-4s|", L"ab")},
        {L"  ab|", fmt(L"%4s|", CString(L"ab"))},
        {L"x=\u00e9", fmt(L"x=%s", "\xc3\xa9")},
        {L"05/09 03:04:05 ", fmt(L"%02d/%02d %02d:%02d:%02d ", 5, 9, 3, 4, 5)},
        {L"100%", fmt(L"%d%%", 100)},
        {L"1.50", fmt(L"%.2f", 1.5)},
        {L"A", fmt(L"%c", L'A')},
        {L"missing:", fmt(L"missing:%d")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected.q(), c.actual.q());
}

TEST(CString, FormatMessageInserts)
{
    CString s;
    // Inserts pick arguments by number, so they may come in any order and repeat. The part between
    // exclamation marks is a printf format, which turns 7 into 0007.
    s.FormatMessage(L"%2 before %1, %1!d! and %2!04d!%%", 42, 7);
    EXPECT_EQ(s.q(), QStringLiteral("7 before 42, 42 and 0007%"));
    // %n becomes a carriage return and line feed, and the second argument is passed over because
    // no insert names it.
    s.FormatMessage(L"%1%n%3", L"a", L"b", L"c");
    EXPECT_EQ(s.q(), QStringLiteral("a\r\nc"));
    // An insert whose number has no argument vanishes.
    s.FormatMessage(L"only %9", 1);
    EXPECT_EQ(s.q(), QStringLiteral("only "));
}

TEST(CString, ExtractionAndSearch)
{
    const CString s(L"alpha,beta;;gamma");
    EXPECT_EQ(s.Left(5), L"alpha");
    EXPECT_EQ(s.Right(5), L"gamma");
    EXPECT_EQ(s.Mid(6, 4), L"beta");
    // A start beyond the end gives an empty string, and so does a negative count.
    EXPECT_EQ(s.Mid(100), L"");
    EXPECT_EQ(s.Left(-3), L"");
    EXPECT_EQ(s.Find(L','), 5);
    EXPECT_EQ(s.Find(L"beta"), 6);
    EXPECT_EQ(s.Find(L'x'), -1);
    // The two semicolons are at 10 and 11, and the search from the end meets 11 first.
    EXPECT_EQ(s.ReverseFind(L';'), 11);
    EXPECT_EQ(s.FindOneOf(L";,"), 5);
    EXPECT_EQ(s.SpanExcluding(L",;"), L"alpha");
    EXPECT_EQ(CString(L"123abc").SpanIncluding(L"0123456789"), L"123");

    int pos = 0;
    std::vector<std::wstring> tokens;
    // Tokenize sets pos to -1 only when no token is left, so gamma is still stored before the loop
    // ends. The two semicolons in a row act as one separator and yield no empty token.
    for (CString t = s.Tokenize(L",;", pos); pos != -1; t = s.Tokenize(L",;", pos)) tokens.push_back(t.ToStdWString());
    EXPECT_EQ(tokens, (std::vector<std::wstring>{L"alpha", L"beta", L"gamma"}));
}

TEST(CString, ChangeTrimAndCompare)
{
    CString s(L"  a-b-c  ");
    s.Trim();
    EXPECT_EQ(s, L"a-b-c");
    EXPECT_EQ(s.Replace(L'-', L'+'), 2);
    EXPECT_EQ(s, L"a+b+c");
    EXPECT_EQ(s.Replace(L"+b", L"XY"), 1);
    EXPECT_EQ(s, L"aXY+c");
    EXPECT_EQ(s.Remove(L'+'), 1);
    // The text is aXYc here. The insertion makes it a_XYc, and deleting the first character leaves
    // _XYc.
    s.Insert(1, L'_');
    s.Delete(0, 1);
    EXPECT_EQ(s, L"_XYc");
    EXPECT_EQ(CString(L"xxhixx").Trim(L'x'), L"hi");
    EXPECT_EQ(CString(L"\"q\"").Trim(L"\""), L"q");
    // Compare goes by character code, where B (0x42) comes before a (0x61).
    EXPECT_LT(CString(L"B").Compare(L"a"), 0);
    EXPECT_EQ(CString(L"Abc").CompareNoCase(L"aBC"), 0);
    EXPECT_EQ(CString(L"AbC").MakeLower(), L"abc");
}

TEST(CString, BufferAndConversions)
{
    CString s(L"abc");
    // The buffer already holds the old text, so the characters that are not overwritten, b and c,
    // remain.
    wchar_t* b = s.GetBuffer(10);
    b[0] = L'x';
    b[3] = L'y';
    b[4] = 0;
    // Without a length the call measures up to the terminating zero, which is why b[4] had to be
    // set.
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"xbcy");
    EXPECT_STREQ(s.GetString(), L"xbcy");
    const CString u("gr\xc3\xbc\xc3\x9f");
    // Narrow text is taken as UTF-8: six bytes here, but four characters.
    EXPECT_EQ(u.GetLength(), 4);
    EXPECT_EQ(u.ToUtf8(), "gr\xc3\xbc\xc3\x9f");
    // Characters outside the basic plane are two UTF-16 units, as the original counts them.
    EXPECT_EQ(CString("\xf0\x9f\x98\x80").GetLength(), 2);
}

// The wide pointer is made on demand: it must follow every change, and a copy or move must carry
// a buffer that is out but never hand over a pointer into another string's storage.
TEST(CString, WideFormsFollowChangesCopiesAndMoves)
{
    CString s(L"one");
    EXPECT_STREQ(s.GetString(), L"one");
    s += L"two";
    EXPECT_STREQ(s.GetString(), L"onetwo");
    s.MakeUpper();
    EXPECT_STREQ(static_cast<const wchar_t*>(s), L"ONETWO");

    CString copy(s);
    s = L"changed";
    EXPECT_STREQ(copy.GetString(), L"ONETWO");
    EXPECT_STREQ(s.GetString(), L"changed");
    CString assigned;
    assigned = copy;
    EXPECT_STREQ(assigned.GetString(), L"ONETWO");
    EXPECT_NE(assigned.GetString(), copy.GetString());

    // A buffer handed out goes with a copy; released in the copy, it becomes the copy's text.
    CString out(L"abc");
    wchar_t* b = out.GetBuffer(8);
    b[0] = L'z';
    CString withBuffer(out);
    // The length 3 commits the copy's buffer. The original still has its own, which is cut to two
    // characters below.
    withBuffer.ReleaseBuffer(3);
    EXPECT_EQ(withBuffer, L"zbc");
    out.ReleaseBuffer(2);
    EXPECT_EQ(out, L"zb");
    // Assigning a string without a buffer out drops this one's: a later release changes nothing.
    CString other(L"xyz");
    other.GetBuffer(4)[0] = L'q';
    const CString plain(L"plain");
    other = plain;
    // If the old buffer had survived the assignment, this call would turn the text into "qyz".
    other.ReleaseBuffer();
    EXPECT_EQ(other, L"plain");

    CString moved(std::move(copy));
    EXPECT_STREQ(moved.GetString(), L"ONETWO");
    CString target(L"t");
    // Asking for the pointer before the move gives target a wide form of "t", which would show up
    // below if the move left it in place.
    EXPECT_STREQ(target.GetString(), L"t");
    target = std::move(moved);
    EXPECT_STREQ(target.GetString(), L"ONETWO");
    // An empty string gives a pointer to a terminating zero, not null.
    EXPECT_EQ(CString().GetString()[0], L'\0');
}

TEST(CString, LoadStringThroughLoader)
{
    CString::SetStringLoader([](UINT id, QString* text) {
        if (id != 714) return false;
        *text = QStringLiteral("Quadrel");
        return true;
    });
    CString s;
    EXPECT_TRUE(s.LoadString(714));
    EXPECT_EQ(s, L"Quadrel");
    // An unknown number makes the load fail and also empties the string, which still held the
    // earlier text.
    EXPECT_FALSE(s.LoadString(1));
    EXPECT_TRUE(s.IsEmpty());
    // An empty function removes the loader, so later tests do not see this one.
    CString::SetStringLoader({});
}
