/*
 * Feeds a registration script to CRegistrar and reads the resulting keys back through the Win32
 * registry calls. The fixture names a temporary folder as the registry's storage in an environment
 * variable before each test body runs, so that has to happen ahead of the first registry access.
 * The same script text drives both directions: Register creates the keys and Unregister takes them
 * out. Refused scripts and RecurseDeleteKey, which works without a script, are covered as well.
 */
#include "platform/com/registrar.h"
#include "platform/com/unknwn.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// HKCR entries land under HKEY_LOCAL_MACHINE\Software\Classes, where the tests look for them, and
// %MODULE% is filled in from AddReplacement.
const char* kScript = R"(
HKCR
{
    Quadrel.Sample.7.00 = s 'Sample Class'
    {
        CLSID = s '{f8e5559b-4c00-11d3-80bc-00105a653379}'
    }
    NoRemove CLSID
    {
        ForceRemove {f8e5559b-4c00-11d3-80bc-00105a653379} = s 'Sample Class'
        {
            ProgID = s 'Quadrel.Sample.7.00'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            val Flags = d '17'
        }
    }
}
)";

class RegistrarTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("QUADREL_REGISTRY_DIR", dir.path().toUtf8()); }
    // Returns a marker text instead of failing, so a mismatch in EXPECT_EQ shows whether the key
    // or the value was absent. A null name reads the key's default value.
    static std::wstring readText(const wchar_t* path, const wchar_t* name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return L"<no key>";
        wchar_t buf[512];
        // RegQueryValueExW counts this size in bytes, not in characters.
        DWORD size = sizeof buf;
        DWORD type = 0;
        const LSTATUS rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
        RegCloseKey(key);
        return rc == ERROR_SUCCESS && type == REG_SZ ? std::wstring(buf) : L"<no value>";
    }
    static bool exists(const wchar_t* path)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
    QTemporaryDir dir;
};

TEST_F(RegistrarTest, RegistersClassKeysWithModulePathAndUnregistersThem)
{
    CRegistrar r;
    r.AddReplacement("MODULE", "/opt/quadrel/lib/libsample.so");
    ASSERT_EQ(r.Register(QString::fromUtf8(kScript)), S_OK) << r.LastError().toStdString();
    const wchar_t* clsKey = L"Software\\Classes\\CLSID\\{f8e5559b-4c00-11d3-80bc-00105a653379}";
    EXPECT_EQ(readText(clsKey, nullptr), L"Sample Class");
    // The braces hold the GUID in upper case here while the script has it in lower case: key names
    // must match without regard to case.
    EXPECT_EQ(readText(L"Software\\Classes\\CLSID\\{F8E5559B-4C00-11D3-80BC-00105A653379}\\InprocServer32", nullptr),
              L"/opt/quadrel/lib/libsample.so");
    EXPECT_EQ(readText(L"Software\\Classes\\CLSID\\{f8e5559b-4c00-11d3-80bc-00105a653379}\\InprocServer32", L"ThreadingModel"),
              L"Apartment");
    EXPECT_EQ(readText(L"Software\\Classes\\Quadrel.Sample.7.00\\CLSID", nullptr), L"{f8e5559b-4c00-11d3-80bc-00105a653379}");

    // A second registration replaces the ForceRemove key whole: a stray subkey goes.
    HKEY stray = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, (std::wstring(clsKey) + L"\\Stray").c_str(), &stray), ERROR_SUCCESS);
    RegCloseKey(stray);
    ASSERT_EQ(r.Register(QString::fromUtf8(kScript)), S_OK);
    EXPECT_FALSE(exists((std::wstring(clsKey) + L"\\Stray").c_str()));

    ASSERT_EQ(r.Unregister(QString::fromUtf8(kScript)), S_OK);
    EXPECT_FALSE(exists(clsKey));
    EXPECT_FALSE(exists(L"Software\\Classes\\Quadrel.Sample.7.00"));
    EXPECT_TRUE(exists(L"Software\\Classes\\CLSID")); // NoRemove keeps the shared key
}

TEST_F(RegistrarTest, MalformedScriptsAreRefusedWithAReason)
{
    // In order: an unknown root, a quote that is never closed, an unknown value type, a missing
    // closing brace, and a val placed directly under the root.
    for (const char* bad : {"HKXX { a = s 'b' }", "HKCR { a = s 'unterminated }", "HKCR { a = q 'x' }", "HKCR { a { b = s 'c' }",
                            "HKCR { val x = s 'y' }"}) {
        // A new registrar for each script, so LastError cannot be left over from the one before.
        CRegistrar r;
        EXPECT_TRUE(FAILED(r.Register(QString::fromUtf8(bad)))) << bad;
        EXPECT_FALSE(r.LastError().isEmpty()) << bad;
    }
}

TEST_F(RegistrarTest, RecurseDeleteRemovesATreeAndReportsAMissingKey)
{
    HKEY k = nullptr;
    // RegCreateKeyW also creates the missing parents, so these two calls build a tree with
    // branches of different depth.
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\T\\a\\b\\c", &k), ERROR_SUCCESS);
    RegCloseKey(k);
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\T\\a\\d", &k), ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_EQ(RecurseDeleteKey(HKEY_CURRENT_USER, L"Software\\T\\a"), ERROR_SUCCESS);
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\T\\a", 0, KEY_READ, &k), ERROR_SUCCESS);
    EXPECT_NE(RecurseDeleteKey(HKEY_CURRENT_USER, L"Software\\T\\missing"), ERROR_SUCCESS);
}

} // namespace
