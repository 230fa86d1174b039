/*
 * Pins down how texts move between store strings, CString and heap buffers, above all what null
 * input gives and who must free the result. Buffers returned as wchar_t* are released with
 * delete[].
 */
#include "store/accesscds.h"

#include <gtest/gtest.h>

#include <cwchar>

using ZConfigStore::CMObject;

TEST(AccessStrings, ConvertStoreStringTakesTextAndNull)
{
    CString out(L"old");
    EXPECT_EQ(CAccessCDS::ConvertStoreString(&out, CMObject::AllocString(QStringLiteral("Zürich 1"))), &out);
    EXPECT_EQ(out, CString(L"Zürich 1"));
    CAccessCDS::ConvertStoreString(&out, nullptr);
    EXPECT_TRUE(out.IsEmpty());
}

TEST(AccessStrings, CopyStoreStringCopiesOnlyWhenAsked)
{
    struct Case {
        bool hasText;
        BOOL copy;
        const wchar_t* expected;
    } cases[] = {{true, TRUE, L"4711"}, {true, FALSE, L""}, {false, TRUE, L""}};
    for (const Case& c : cases) {
        wchar_t* out = nullptr;
        CAccessCDS::CopyStoreStringToHeap(&out, c.hasText ? CMObject::AllocString(QStringLiteral("4711")) : nullptr, c.copy);
        // Even without a text or with copy off, the result is an empty heap string and not null,
        // so the caller can read it and must delete[] it each time.
        ASSERT_NE(out, nullptr);
        EXPECT_STREQ(out, c.expected);
        delete[] out;
    }
}

TEST(AccessStrings, DuplicateString)
{
    // Here null stays null, unlike in CopyStoreStringToHeap.
    EXPECT_EQ(CAccessCDS::DuplicateString(nullptr), nullptr);
    wchar_t* copy = CAccessCDS::DuplicateString(L"abc");
    EXPECT_STREQ(copy, L"abc");
    delete[] copy;
}

TEST(AccessStrings, AssignWideStringReusesOrReplacesBuffer)
{
    wchar_t* target = CAccessCDS::DuplicateString(L"longer text");
    // Remembers the address to tell reuse from replacement. "short" needs 6 characters with its
    // terminator and fits the 12 of "longer text"; the 30-character text below does not fit, so
    // first must not be used after it.
    wchar_t* const first = target;
    EXPECT_EQ(AssignWideString(&target, L"short"), first); // long enough: same buffer
    EXPECT_STREQ(target, L"short");
    EXPECT_EQ(AssignWideString(&target, nullptr), first); // null text: unchanged
    EXPECT_STREQ(target, L"short");
    AssignWideString(&target, L"a much longer text than before");
    EXPECT_STREQ(target, L"a much longer text than before");
    delete[] target;

    wchar_t* empty = nullptr;
    EXPECT_EQ(AssignWideString(&empty, L""), nullptr); // empty text keeps a null target null
    EXPECT_EQ(empty, nullptr);
}
