/*
 * Looks up named values in a module's version record, by file path and by loaded handle, and
 * expects both ways to agree. Failures are told apart by the last error: name not in the record,
 * no record, no such module, or a bad handle.
 */
#include "platform/win/module.h"
#include "platform/win/version.h"

#include <QString>
#include <gtest/gtest.h>

namespace {
const std::wstring VersionModulePath = QString::fromUtf8(QWIN_TEST_MODULE).toStdWString();
const std::wstring VersionPlainModulePath = QString::fromUtf8(QWIN_TEST_PLAIN_MODULE).toStdWString();
} // namespace

TEST(Version, ValuesByExactName)
{
    struct Case {
        const wchar_t* name;
        BOOL found;
        const wchar_t* value;
    };
    // Names match exactly: a change of case or a trailing space makes the lookup fail.
    const Case cases[] = {
        {L"ResourceID", TRUE, L"7.0.0.4"},
        {L"FileVersion", TRUE, L"7.0.0.12"},
        {L"LegalCopyright", TRUE, L"© 2026 Quadrel – Tést"},
        {L"resourceid", FALSE, L""},
        {L"ResourceID ", FALSE, L""},
        {L"Comments", FALSE, L""},
    };
    HMODULE module = LoadLibraryW(VersionModulePath.c_str());
    ASSERT_NE(module, nullptr);
    for (const Case& c : cases) {
        std::wstring byPath;
        std::wstring byHandle;
        EXPECT_EQ(GetModuleVersionValue(VersionModulePath.c_str(), c.name, &byPath), c.found) << c.name;
        EXPECT_EQ(GetModuleVersionValue(module, c.name, &byHandle), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(byPath, c.value);
            EXPECT_EQ(byHandle, c.value);
        } else {
            // Reads the error left by the lookup by handle, the later of the two calls.
            EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
        }
    }
    FreeLibrary(module);
}

TEST(Version, MissingModuleOrRecord)
{
    // A marker value shows that failed lookups leave the output string alone.
    std::wstring value = L"untouched";
    EXPECT_FALSE(GetModuleVersionValue(VersionPlainModulePath.c_str(), L"ResourceID", &value));
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    EXPECT_FALSE(GetModuleVersionValue(L"/nonexistent/libquadrel_res.so", L"ResourceID", &value));
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    // The address of a local gives a non-null handle that no load returned.
    int notAModule = 0;
    EXPECT_FALSE(GetModuleVersionValue(static_cast<HMODULE>(&notAModule), L"ResourceID", &value));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(value, L"untouched");
}
