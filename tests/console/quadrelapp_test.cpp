/*
 * Checks what the application reads from the registry and from the help topic file, how the
 * snap-in enters and leaves the registry, and what the about object answers. The registry tests
 * share a fixture that keeps the registry in a temporary directory, so each starts without keys
 * and writes what it needs before it calls the reader. Options live in one shared object, which is
 * reset around the tests that change it.
 */
#include "console/quadrelapp.h"

#include "console/kelvaneabout.h"
#include "console/quadreloptions.h"
#include "console/snapinregistration.h"
#include "console/util/helptopics.h"
#include "fakeconsole.h"
#include "platform/com/atlmodule.h"
#include "platform/com/comptr.h"
#include "platform/win/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The directory is set before the cache is dropped, so later reads come from this test's
        // empty directory and not from keys an earlier test left in memory.
        qputenv("QUADREL_REGISTRY_DIR", dir.path().toUtf8());
        RegDiscardCache();
        InstallTestStrings();
        QuadrelOptions::Reset();
    }
    void TearDown() override
    {
        RegDiscardCache();
        qunsetenv("QUADREL_REGISTRY_DIR");
    }
    // Writes a value under the console's per-user key (sub is e.g. "Options").
    void Set(const wchar_t* sub, const wchar_t* name, DWORD type, const void* data, DWORD size)
    {
        const std::wstring path = std::wstring(L"Software\\S8997\\S8998\\CurrentVersion\\") + sub;
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, path.c_str(), &key), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void SetDword(const wchar_t* sub, const wchar_t* name, DWORD value) { Set(sub, name, REG_DWORD, &value, 4); }
    // Outlives TearDown, since members are destroyed after it; the destructor then deletes the
    // files.
    QTemporaryDir dir;
};

TEST_F(RegistryTest, OptionsDefaultsWithoutKeys)
{
    CQuadrelApp::Get().ReadRegistryOptions();
    const QuadrelOptions& o = QuadrelOptions::Get();
    EXPECT_TRUE(o.tooltipsOn);
    EXPECT_TRUE(o.colourOn);
    EXPECT_FALSE(o.visualStyles);
    EXPECT_FALSE(o.refreshAlways);
    EXPECT_EQ(o.windowTransparency, 255);
    EXPECT_EQ(o.pollingInterval, 15000u);
    EXPECT_TRUE(o.confirmLogOff);
}

TEST_F(RegistryTest, OptionsFollowTheirTypeRules)
{
    const wchar_t one[] = L"1";
    Set(L"Options", L"XPStyleSupport", REG_SZ, one, sizeof one); // a string is not the switch
    // Only the low byte counts: 0x1C8 (456) becomes 0xC8 (200).
    SetDword(L"Options", L"WindowTransparency", 0x1C8);
    // Any value but zero switches it on, not just 1.
    SetDword(L"Options", L"RefreshAlways", 2);
    SetDword(L"Options\\Validation", L"NoTooltips", 1); // alone: both stay on
    SetDword(L"Options\\Validation", L"NoLogOffConfirmation", 1);
    SetDword(L"Options\\Validation", L"VisualTestMode", 7);
    // A stored zero is taken as it is and does not fall back to the default of 15000.
    SetDword(L"Options\\Watchdog", L"PollingIntervall", 0);
    CQuadrelApp::Get().ReadRegistryOptions();
    // Refers to the shared object, so the checks after the second read below see its new values
    // through the same reference.
    const QuadrelOptions& o = QuadrelOptions::Get();
    EXPECT_FALSE(o.visualStyles);
    EXPECT_EQ(o.windowTransparency, 0xC8);
    EXPECT_TRUE(o.refreshAlways);
    EXPECT_TRUE(o.tooltipsOn);
    EXPECT_TRUE(o.colourOn);
    EXPECT_FALSE(o.confirmLogOff);
    EXPECT_EQ(o.visualTestMode, 7u);
    EXPECT_EQ(o.pollingInterval, 0u);

    SetDword(L"Options", L"XPStyleSupport", 1);
    // NoTooltips is still 1 from above. Now that NoColor exists too, both values count: tooltips
    // go off, and colour stays on because its value is 0.
    SetDword(L"Options\\Validation", L"NoColor", 0);
    // The low byte comes first: 0x10 + 0x27 * 256 = 16 + 9984 = 10000.
    const BYTE interval[4] = {0x10, 0x27, 0, 0}; // 10000 as bytes: read whatever its type
    Set(L"Options\\Watchdog", L"PollingIntervall", REG_BINARY, interval, 4);
    const wchar_t transparency[] = L"100";
    // A string is not accepted here, and the result is the default 255, not the 0xC8 of the first
    // read: each read starts from the defaults.
    Set(L"Options", L"WindowTransparency", REG_SZ, transparency, sizeof transparency);
    CQuadrelApp::Get().ReadRegistryOptions();
    EXPECT_TRUE(o.visualStyles);
    EXPECT_FALSE(o.tooltipsOn);
    EXPECT_TRUE(o.colourOn);
    EXPECT_EQ(o.pollingInterval, 10000u);
    EXPECT_EQ(o.windowTransparency, 255);
}

TEST_F(RegistryTest, HelpTopicMapLines)
{
    const QString path = dir.filePath("MMCHtmlHelp.dat");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only the first line counts, with the blanks around name and value removed. The last two
    // would both give topic 8108, but one has the wrong prefix and the other has no equals sign.
    f.write("  IDS_ROOT_NODE   =   root.htm  \n"
            "IDS_NOT_A_NAME=x.htm\n"
            "XYZ_SCOPE_PBX_SERVER=server.htm\n"
            "IDS_SCOPE_PBX_SERVER server.htm\n");
    // Closing writes out the buffered text, which the reader needs to find when it opens the file
    // by name.
    f.close();
    EXPECT_TRUE(CQuadrelApp::ReadHelpTopicMap(CString(path)));
    ASSERT_NE(FindHelpTopic(8105), nullptr);
    EXPECT_EQ(QString::fromWCharArray(FindHelpTopic(8105)), "root.htm");
    EXPECT_EQ(FindHelpTopic(8108), nullptr);
    EXPECT_FALSE(CQuadrelApp::ReadHelpTopicMap(CString(dir.filePath("missing.dat"))));
    EXPECT_EQ(FindHelpTopic(8105), nullptr); // reset even when the file can't be read
}

TEST_F(RegistryTest, SnapinRegistrationAndRemoval)
{
    // Supplies the registration script itself, whatever resource id is asked for, so the test does
    // not depend on the module's resources.
    CAtlModule::Instance().SetScriptLoader([](UINT, QString* script) {
        *script = QStringLiteral("HKCR { NoRemove CLSID { ForceRemove {f8e5559b-4c00-11d3-80bc-00105a653379} = s 'x' } }");
        return true;
    });
    ASSERT_EQ(RegisterSnapin(), S_OK);
    const std::wstring key = std::wstring(kConsoleSnapinsKey) + L"\\{F8E5559B-4C00-11D3-80BC-00105A653379}";
    HKEY snapin = nullptr;
    ASSERT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, key.c_str(), &snapin), ERROR_SUCCESS);
    wchar_t text[100] = {};
    DWORD size = sizeof text, type = 0;
    ASSERT_EQ(RegQueryValueExW(snapin, L"NodeType", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::wstring(text), L"{A39B87C0-B13E-11D3-97A3-0000C0E03AAD}");
    // The size is both input and output: after a query it holds the length of the value just read.
    // Without the reset, a longer value would no longer fit.
    size = sizeof text;
    RegQueryValueExW(snapin, L"About", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    EXPECT_EQ(std::wstring(text), L"{F8E5559C-4C00-11D3-80BC-00105A653379}");
    size = sizeof text;
    RegQueryValueExW(snapin, L"NameString", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    EXPECT_EQ(std::wstring(text), L"S714");
    HKEY sub = nullptr;
    EXPECT_EQ(RegOpenKeyW(snapin, L"StandAlone", &sub), ERROR_SUCCESS);
    RegCloseKey(sub);
    EXPECT_EQ(RegOpenKeyW(snapin, L"NodeTypes", &sub), ERROR_SUCCESS);
    RegCloseKey(sub);
    RegCloseKey(snapin);
    EXPECT_EQ(RegisterSnapin(), S_OK); // twice: the same registry

    // A registry that cannot be written keeps the key: that is reported, not success.
    const QString lock = dir.filePath(QStringLiteral("machine.reg.lock"));
    // A directory under the lock file's name keeps the lock from being created, which makes the
    // write fail. The file has to go first, as mkdir fails on a name in use, and rmdir below makes
    // writing possible again.
    QFile::remove(lock);
    ASSERT_TRUE(QDir().mkdir(lock));
    EXPECT_TRUE(FAILED(UnregisterSnapin()));
    EXPECT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, key.c_str(), &snapin), ERROR_SUCCESS);
    RegCloseKey(snapin);
    ASSERT_TRUE(QDir().rmdir(lock));

    EXPECT_EQ(UnregisterSnapin(), S_OK);
    EXPECT_NE(RegOpenKeyW(HKEY_LOCAL_MACHINE, key.c_str(), &snapin), ERROR_SUCCESS);
    EXPECT_EQ(UnregisterSnapin(), S_OK); // nothing left to remove
    // The loader sits in the shared module object and would otherwise stay for later tests.
    CAtlModule::Instance().SetScriptLoader({});
}

// Uses no registry and so no fixture, which is why it installs the strings and resets the options
// itself.
TEST(AboutObject, TextsAndImages)
{
    InstallTestStrings();
    QuadrelOptions::Reset();
    QuadrelOptions::Get().productVersion = CString("7.0.0.4");
    CComPtr<ISnapinAbout> about;
    ASSERT_EQ(CKelvaneAbout::CreateInstance(IID_ISnapinAbout, reinterpret_cast<void**>(&about.p)), S_OK);
    LPOLESTR text = nullptr;
    ASSERT_EQ(about->GetSnapinVersion(&text), S_OK);
    EXPECT_EQ(std::wstring(text), L"7.0.0.4");
    // The caller owns each returned string and must free it before the pointer is used for the
    // next one.
    CoTaskMemFree(text);
    ASSERT_EQ(about->GetProvider(&text), S_OK);
    EXPECT_EQ(std::wstring(text), L"S8107");
    CoTaskMemFree(text);
    EXPECT_EQ(about->GetSnapinDescription(nullptr), E_POINTER);
    EXPECT_EQ(about->GetSnapinImage(nullptr), E_POINTER);
    COLORREF mask = 0;
    // The bitmap pointers may be null; the mask is still filled in. In a COLORREF, 0x00FF00 is
    // pure green.
    EXPECT_EQ(about->GetStaticFolderImage(nullptr, nullptr, nullptr, &mask), S_OK);
    EXPECT_EQ(mask, 0x00FF00u);
    QuadrelOptions::Reset();
}

} // namespace
