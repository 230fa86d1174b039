/*
 * Checks the two splitters, which treat the output array differently: SplitString replaces its
 * contents, SplitCommaList appends to them.
 */
#include "console/util/stringsplit.h"

#include <gtest/gtest.h>

namespace {
QStringList Items(const CStringArray& a)
{
    QStringList list;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        list << a[i].q();
    return list;
}
} // namespace

TEST(StringSplitTest, SplitString)
{
    struct Case { const char* text; const char* sep; int count; QStringList pieces; };
    // Empty pieces are kept at the front and in the middle but dropped at the end. Text without
    // the separator gives 0 pieces, not one.
    const Case cases[] = {
        {"1.2.3.4", ".", 4, {"1", "2", "3", "4"}},
        {"1..2", ".", 3, {"1", "", "2"}},
        {"1.2.", ".", 2, {"1", "2"}},
        {".1", ".", 2, {"", "1"}},
        {"a::b::c", "::", 3, {"a", "b", "c"}},
        {"abc", ".", 0, {}},
    };
    for (const Case& c : cases) {
        CStringArray out;
        out.Add(CString(L"stale"));
        EXPECT_EQ(SplitString(CString(c.text), CString(c.sep), &out), c.count) << c.text;
        EXPECT_EQ(Items(out), c.pieces) << c.text;
    }
    // Empty text or an empty separator returns before the array is cleared.
    CStringArray untouched;
    untouched.Add(CString(L"kept"));
    EXPECT_EQ(SplitString(CString(), CString(L"."), &untouched), 0);
    EXPECT_EQ(SplitString(CString(L"a.b"), CString(), &untouched), 0);
    EXPECT_EQ(Items(untouched), QStringList{"kept"});
}

TEST(StringSplitTest, SplitCommaList)
{
    CStringArray out;
    out.Add(CString(L"first"));
    // Empty entries are skipped, and blanks are removed before an entry but not after it, hence "b
    // ".
    EXPECT_TRUE(SplitCommaList(CString(L",,a,  b ,,c,"), &out));
    EXPECT_EQ(Items(out), (QStringList{"first", "a", "b ", "c"}));
    EXPECT_FALSE(SplitCommaList(CString(), &out));
    EXPECT_FALSE(SplitCommaList(CString(L"a"), nullptr));
    EXPECT_EQ(out.GetSize(), 4);
}
