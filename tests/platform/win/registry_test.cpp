/*
 * Pins down how a Windows-style registry behaves when HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are
 * kept as export text in user.reg and machine.reg. Each fixture test gets its own temporary
 * directory and an open key on TestKey; results are checked through the API, in the raw file, or
 * both. RegDiscardCache drops what is held in memory, so a query after it shows what really
 * reached the disk. Later tests write the hive file by hand, and cover other processes, malformed
 * lines and files refused as a whole. The fixture closes only its own handle.
 */
#include "platform/win/registry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
const wchar_t* const TestKey = L"Software\\Quadrel Test\\CurrentVersion";

std::vector<BYTE> bytesOf(const void* data, size_t size)
{
    const auto* p = static_cast<const BYTE*>(data);
    return std::vector<BYTE>(p, p + size);
}

// Stored strings come back with their terminator, so expected data must count it too: with a
// 4-byte wchar_t, L"1" gives 8 bytes.
std::vector<BYTE> wideBytes(const std::wstring& text) // with its terminator
{
    return bytesOf(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

// A failed lookup leaves data empty, so comparing it with expected bytes fails even where a test
// does not check status.
struct Read {
    LSTATUS status = 0;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// Asks twice: a null buffer first yields the size, then a buffer of that size is filled, and the
// last resize keeps the number of bytes the second call reports. For an empty value the vector may
// hand over a null pointer, which merely repeats the size question and still succeeds.
Read query(HKEY key, const wchar_t* name)
{
    Read r;
    DWORD size = 0;
    r.status = RegQueryValueExW(key, name, nullptr, &r.type, nullptr, &size);
    if (r.status != ERROR_SUCCESS) return r;
    r.data.resize(size);
    r.status = RegQueryValueExW(key, name, nullptr, &r.type, r.data.data(), &size);
    r.data.resize(size);
    return r;
}

// An empty vector may pass a null pointer with size 0, which RegSetValueExW accepts; null with a
// size above 0 is refused, as NamesThatCannotBeStoredAreRefused checks.
LSTATUS set(HKEY key, const wchar_t* name, DWORD type, const std::vector<BYTE>& data)
{
    return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
}

// The longest key name accepted in these tests has 255 characters, so 256 leaves room for the
// terminator. A status other than ERROR_SUCCESS ends the loop, so an error looks the same as the
// end of the list.
std::vector<std::wstring> subkeys(HKEY key)
{
    std::vector<std::wstring> names;
    wchar_t name[256];
    DWORD i = 0;
    while (RegEnumKeyW(key, i++, name, 256) == ERROR_SUCCESS) names.emplace_back(name);
    return names;
}

// gtest makes a new object, and so a new directory, for each test. The directory is removed when
// m_dir is destroyed, which comes after TearDown has closed the key.
class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Must be set before the first registry call, so that the key is created in the temporary
        // directory. The variables stay in this process's environment, which is how the child of
        // ValuesSurviveANewProcess finds the same files.
        qputenv("QUADREL_REGISTRY_DIR", m_dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, TestKey, &m_key), ERROR_SUCCESS);
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp stopped at a failed assertion, so the handle may still be
        // null. Tests that close it early set it to null themselves.
        if (m_key) RegCloseKey(m_key);
    }
    // A file that cannot be opened gives empty text, the same as an empty file.
    QByteArray hiveText(const char* file) const
    {
        QFile f(m_dir.filePath(QString::fromLatin1(file)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces the whole file. QFile flushes and closes it when f goes out of scope, so registry
    // calls made after the return see the full text. A failed ASSERT_TRUE leaves only this helper,
    // not the calling test.
    void writeHive(const char* file, const QByteArray& text) const
    {
        QFile f(m_dir.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir m_dir;
    HKEY m_key = nullptr;
};

TEST_F(Registry, TypedValuesSurviveReloadFromDisk)
{
    const DWORD one = 1;
    const QWORD big = 0x0123456789abcdefULL;
    // The literal's own terminator follows the last \0, so sizeof covers the two zeros that end a
    // REG_MULTI_SZ list.
    const wchar_t multi[] = L"first\0second item\0Grüße\0";
    const std::vector<BYTE> binary{0x00, 0x01, 0x7f, 0xff};
    struct Case {
        const wchar_t* name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // Covers what a text format could blur: the number 1 and the text "1", an empty value, the
    // unnamed default, quotes and backslashes in names and data, characters beyond 16 bits, and a
    // line break inside a text.
    const std::vector<Case> cases{
        {L"AsNumber", REG_DWORD, bytesOf(&one, 4)},
        {L"AsText", REG_SZ, wideBytes(L"1")},
        {L"Big", REG_QWORD, bytesOf(&big, 8)},
        {L"Path", REG_EXPAND_SZ, wideBytes(L"%HOME%\\sounds")},
        {L"List", REG_MULTI_SZ, bytesOf(multi, sizeof multi)},
        {L"Blob", REG_BINARY, binary},
        {L"Empty", REG_BINARY, {}},
        {L"", REG_SZ, wideBytes(L"the default")},
        {L"say \"hi\" C:\\dir", REG_SZ, wideBytes(L"C:\\dir\\\"quoted\"")},
        {L"Grüße 😀", REG_SZ, wideBytes(L"Ünïcödé 😀 текст")},
        {L"TwoLines", REG_SZ, wideBytes(L"line one\nline two")},
    };
    for (const Case& c : cases) ASSERT_EQ(set(m_key, c.name, c.type, c.data), ERROR_SUCCESS) << c.name;

    const QByteArray text = hiveText("user.reg");
    EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\n"));
    // In the key line backslashes stand single. In quoted names and data each backslash and quote
    // gets a backslash in front, so C:\dir\"quoted" is written as C:\\dir\\\"quoted\".
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Quadrel Test\\CurrentVersion]\n")) << text.constData();
    EXPECT_TRUE(text.contains("\n\"AsNumber\"=dword:00000001\n"));
    EXPECT_TRUE(text.contains("\n\"AsText\"=\"1\"\n"));
    EXPECT_TRUE(text.contains("\n@=\"the default\"\n"));
    EXPECT_TRUE(text.contains("\n\"say \\\"hi\\\" C:\\\\dir\"=\"C:\\\\dir\\\\\\\"quoted\\\"\"\n"));
    // Bytes are written lowest first, so 0x0123456789abcdef starts with ef and ends with 01.
    EXPECT_TRUE(text.contains("\n\"Big\"=hex(b):ef,cd,ab,89,67,45,23,01\n"));
    EXPECT_TRUE(text.contains("\n\"Blob\"=hex:00,01,7f,ff\n"));
    EXPECT_TRUE(text.contains(QString::fromWCharArray(L"\"Grüße 😀\"=\"Ünïcödé 😀 текст\"").toUtf8()));

    // m_key was opened before the cache is dropped and must still work afterwards, now answering
    // from the file.
    RegDiscardCache();
    for (const Case& c : cases) {
        const Read r = query(m_key, c.name);
        ASSERT_EQ(r.status, ERROR_SUCCESS) << c.name;
        EXPECT_EQ(r.type, c.type) << c.name;
        EXPECT_EQ(r.data, c.data) << c.name;
    }
}

TEST_F(Registry, HivesAreSeparateFiles)
{
    HKEY machine = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, L"Software\\Machine Only", &machine), ERROR_SUCCESS);
    ASSERT_EQ(set(machine, L"Where", REG_SZ, wideBytes(L"machine")), ERROR_SUCCESS);
    RegCloseKey(machine);
    EXPECT_TRUE(hiveText("machine.reg").contains("[HKEY_LOCAL_MACHINE\\Software\\Machine Only]\n\"Where\"=\"machine\""));
    EXPECT_FALSE(hiveText("user.reg").contains("Machine Only"));
    HKEY wrong = nullptr;
    // Same path under the other root: the user hive must not fall back to the machine hive.
    EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, L"Software\\Machine Only", &wrong), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, NamesIgnoreCaseAndKeepTheFirstSpelling)
{
    HKEY sub = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(m_key, L"MixedCase", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(sub);
    // Differs from the first call only in case, so it must find the same key; disposition is what
    // tells opening from creating.
    ASSERT_EQ(RegCreateKeyExW(m_key, L"MIXEDCASE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(sub);
    ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, L"SOFTWARE\\quadrel test\\currentversion\\mixedcase", &sub),
              ERROR_SUCCESS);
    ASSERT_EQ(set(sub, L"Value", REG_SZ, wideBytes(L"a")), ERROR_SUCCESS);
    // The same value name in another case replaces the data but not the spelling, so enumeration
    // shows a single entry, still called "Value".
    ASSERT_EQ(set(sub, L"VALUE", REG_SZ, wideBytes(L"b")), ERROR_SUCCESS);
    EXPECT_EQ(query(sub, L"vAlUe").data, wideBytes(L"b"));
    wchar_t name[32];
    DWORD cch = 32;
    ASSERT_EQ(RegEnumValueW(sub, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, L"Value");
    // The call before replaced cch with the length of the name, so it must be set back to the
    // buffer size before it is used again.
    cch = 32;
    EXPECT_EQ(RegEnumValueW(sub, 1, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(sub);
    EXPECT_EQ(subkeys(m_key), std::vector<std::wstring>{L"MixedCase"});
}

TEST_F(Registry, EnumerationKeepsCreationOrderAndEnds)
{
    for (const wchar_t* name : {L"Charlie", L"alpha", L"Bravo"}) {
        HKEY sub = nullptr;
        ASSERT_EQ(RegCreateKeyW(m_key, name, &sub), ERROR_SUCCESS);
        RegCloseKey(sub);
    }
    const DWORD v = 7;
    for (const wchar_t* name : {L"zulu", L"Yankee"}) ASSERT_EQ(set(m_key, name, REG_DWORD, bytesOf(&v, 4)), ERROR_SUCCESS);
    // No sorting would give this order: ignoring case it would be alpha, Bravo, Charlie, and by
    // character code Bravo, Charlie, alpha. The order has to survive the file as well, hence the
    // second check after the reload.
    const std::vector<std::wstring> expected{L"Charlie", L"alpha", L"Bravo"};
    EXPECT_EQ(subkeys(m_key), expected);
    RegDiscardCache();
    EXPECT_EQ(subkeys(m_key), expected);

    wchar_t name[8];
    DWORD cch = 8;
    DWORD type = 0;
    DWORD data = 0;
    DWORD cb = sizeof data;
    ASSERT_EQ(RegEnumValueW(m_key, 1, name, &cch, nullptr, &type, reinterpret_cast<BYTE*>(&data), &cb), ERROR_SUCCESS);
    EXPECT_STREQ(name, L"Yankee");
    // On the way in cch counts the terminator, on the way out it does not: 8 goes in and 6 comes
    // back for "Yankee".
    EXPECT_EQ(cch, 6u);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(data, 7u);
    cch = 8;
    EXPECT_EQ(RegEnumValueW(m_key, 2, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    cch = 7; // "Charlie" needs 8 with its terminator
    EXPECT_EQ(RegEnumKeyExW(m_key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    cch = 8;
    ASSERT_EQ(RegEnumKeyExW(m_key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(cch, 7u);
    EXPECT_EQ(RegEnumKeyExW(m_key, 3, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
}

TEST_F(Registry, QueryAsksSizeAndReportsShortBuffers)
{
    ASSERT_EQ(set(m_key, L"Text", REG_SZ, wideBytes(L"abc")), ERROR_SUCCESS);
    // Three letters and the terminator, 16 bytes with a 4-byte wchar_t. The calls below must
    // report this full need whether the buffer is null, too short at two characters, or large
    // enough, so a caller can always retry with the right size.
    const DWORD needed = 4 * sizeof(wchar_t);
    DWORD type = 0;
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueExW(m_key, L"Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, needed);
    wchar_t buffer[8] = L"zzzzzzz";
    size = 2 * sizeof(wchar_t);
    EXPECT_EQ(RegQueryValueExW(m_key, L"Text", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, needed);
    // size now holds the need, not the room in the buffer, so it is set again before the next
    // read.
    size = sizeof buffer;
    ASSERT_EQ(RegQueryValueExW(m_key, L"Text", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, L"abc");
    EXPECT_EQ(size, needed);

    // A 4-byte read of a text "1" is refused rather than taken for a number.
    DWORD number = 0;
    size = sizeof number;
    ASSERT_EQ(set(m_key, L"Flag", REG_SZ, wideBytes(L"1")), ERROR_SUCCESS);
    // The text takes two wide characters, 8 bytes where wchar_t has 4, so the 4 bytes offered are
    // too few. The type is reported all the same.
    EXPECT_EQ(RegQueryValueExW(m_key, L"Flag", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size), ERROR_MORE_DATA);
    EXPECT_EQ(type, REG_SZ);

    // An unterminated string is stored terminated; an empty list is one terminator.
    const wchar_t raw[] = {L'x', L'y'};
    // With a 4-byte wchar_t, 8 bytes go in and 12 come back, the last 4 being the added
    // terminator.
    ASSERT_EQ(RegSetValueExW(m_key, L"Raw", 0, REG_SZ, reinterpret_cast<const BYTE*>(raw), sizeof raw), ERROR_SUCCESS);
    EXPECT_EQ(query(m_key, L"Raw").data, wideBytes(L"xy"));
    ASSERT_EQ(RegSetValueExW(m_key, L"NoItems", 0, REG_MULTI_SZ, nullptr, 0), ERROR_SUCCESS);
    EXPECT_EQ(query(m_key, L"NoItems").data, wideBytes(L""));

    size = sizeof number;
    EXPECT_EQ(RegQueryValueExW(m_key, L"Missing", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size),
              ERROR_FILE_NOT_FOUND);
    // A buffer without a size is refused, since the call could not know how much it may write.
    EXPECT_EQ(RegQueryValueExW(m_key, L"Text", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), nullptr),
              ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, DeleteRulesAndDeletedHandles)
{
    HKEY parent = nullptr;
    HKEY child = nullptr;
    ASSERT_EQ(RegCreateKeyW(m_key, L"Parent", &parent), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyW(parent, L"Child", &child), ERROR_SUCCESS);
    ASSERT_EQ(set(child, L"V", REG_SZ, wideBytes(L"x")), ERROR_SUCCESS);

    // A key that still has subkeys is not deleted. The child has to go first, which happens below
    // through a path in different letter case.
    EXPECT_EQ(RegDeleteKeyW(m_key, L"Parent"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(m_key, L"Parent\\Nobody"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(child, L"Nothing"), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegDeleteKeyW(m_key, L"PARENT\\child"), ERROR_SUCCESS);

    const DWORD v = 1;
    // The handle outlives its key: reading, writing, enumerating and creating below it report
    // ERROR_KEY_DELETED, yet closing it still succeeds.
    EXPECT_EQ(query(child, L"V").status, ERROR_KEY_DELETED);
    EXPECT_EQ(set(child, L"V", REG_DWORD, bytesOf(&v, 4)), ERROR_KEY_DELETED);
    wchar_t name[16];
    EXPECT_EQ(RegEnumKeyW(child, 0, name, 16), ERROR_KEY_DELETED);
    HKEY again = nullptr;
    EXPECT_EQ(RegCreateKeyW(child, L"Below", &again), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyW(parent, L"Child", &again), ERROR_FILE_NOT_FOUND);

    ASSERT_EQ(RegDeleteKeyW(parent, L""), ERROR_SUCCESS); // the key itself, now empty
    EXPECT_EQ(RegOpenKeyW(m_key, L"Parent", &again), ERROR_FILE_NOT_FOUND);
    // An empty name means the key of the handle itself, but a root cannot be deleted that way.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCloseKey(parent), ERROR_SUCCESS);
    // A second close is reported as an error, not ignored, so a handle must be closed just once.
    EXPECT_EQ(RegCloseKey(parent), ERROR_INVALID_HANDLE);

    // A null name and an empty one both mean the default value: it is set through one, deleted
    // through the other and then looked for through null again.
    ASSERT_EQ(set(m_key, nullptr, REG_SZ, wideBytes(L"default")), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(m_key, L""), ERROR_SUCCESS);
    EXPECT_EQ(query(m_key, nullptr).status, ERROR_FILE_NOT_FOUND);
    // Dropping the cache shows that the deletion reached the file and was not just made in memory.
    RegDiscardCache();
    EXPECT_EQ(RegOpenKeyW(m_key, L"Parent", &again), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, NamesThatCannotBeStoredAreRefused)
{
    const std::wstring longName(256, L'k');
    HKEY key = nullptr;
    // The hive is made of lines, so a line break in a key or value name would split its entry. In
    // the data of a text value a line break is allowed, as the TwoLines case shows.
    EXPECT_EQ(RegCreateKeyW(m_key, L"two\nlines", &key), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyW(m_key, longName.c_str(), &key), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(set(m_key, L"value\r\nname", REG_SZ, wideBytes(L"x")), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(m_key, L"NoData", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    // One character less than the refused 256 makes 255, which is accepted. After the reload it is
    // the only subkey, so the refused calls left nothing behind.
    ASSERT_EQ(RegCreateKeyW(m_key, longName.substr(1).c_str(), &key), ERROR_SUCCESS);
    RegCloseKey(key);
    RegDiscardCache();
    EXPECT_EQ(subkeys(m_key), std::vector<std::wstring>{longName.substr(1)});
}

// Run only as the child of ValuesSurviveANewProcess.
TEST(RegistryChild, DISABLED_ReadsWhatTheParentWrote)
{
    // This is a plain TEST because the fixture's SetUp would point the environment at a new
    // directory, where the parent's value does not exist.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, TestKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    const Read r = query(key, L"FromParent");
    ASSERT_EQ(r.status, ERROR_SUCCESS);
    ASSERT_EQ(r.type, REG_DWORD);
    ASSERT_EQ(r.data.size(), 4u);
    DWORD value = 0;
    std::memcpy(&value, r.data.data(), 4);
    ASSERT_EQ(value, 4711u);
    const DWORD answer = value + 1;
    ASSERT_EQ(set(key, L"FromChild", REG_DWORD, bytesOf(&answer, 4)), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(Registry, ValuesSurviveANewProcess)
{
    const DWORD value = 4711;
    ASSERT_EQ(set(m_key, L"FromParent", REG_DWORD, bytesOf(&value, 4)), ERROR_SUCCESS);
    // Zeroed, and readlink is offered one byte less than the array, because readlink adds no
    // terminator.
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The filter picks the one child test. The second flag is needed as well, since gtest
    // otherwise skips tests whose names start with DISABLED_.
    std::string filter = "--gtest_filter=RegistryChild.DISABLED_ReadsWhatTheParentWrote";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self, filter.data(), disabled.data(), nullptr};
    pid_t pid = 0;
    // environ hands on the directory set in SetUp. The child starts with nothing in memory, so the
    // value 4711 can reach it only through the file.
    ASSERT_EQ(posix_spawn(&pid, self, nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The child's own checks are judged here: a failed one makes gtest end with a non-zero exit
    // code.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const Read r = query(m_key, L"FromChild"); // picked up from the changed file
    ASSERT_EQ(r.status, ERROR_SUCCESS);
    DWORD answer = 0;
    std::memcpy(&answer, r.data.data(), 4);
    EXPECT_EQ(answer, 4712u);
}

TEST_F(Registry, ConcurrentWriterProcessesLoseNothing)
{
    constexpr int Writers = 2;
    constexpr int KeysEach = 200;
    // The pipe serves as a starting gate. Nothing is written to it; a child's read returns once
    // every copy of the write end has been closed.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < Writers; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // While this inherited copy of the write end stayed open, the read below would never
            // see the end of the pipe.
            close(gate[1]);
            char go;
            (void)!read(gate[0], &go, 1); // start together
            int failures = 0;
            // Each round changes the hive file that the other process is changing too. A writer
            // that saved its own older picture of the file would wipe out the other's keys. The
            // first round also creates the Load key if it is not there yet.
            for (int i = 0; i < KeysEach; ++i) {
                const std::wstring name = L"Load\\w" + std::to_wstring(w) + L"_" + std::to_wstring(i);
                HKEY key = nullptr;
                failures += RegCreateKeyW(m_key, name.c_str(), &key) != ERROR_SUCCESS;
                const DWORD v = static_cast<DWORD>(i);
                failures += set(key, L"Index", REG_DWORD, bytesOf(&v, 4)) != ERROR_SUCCESS;
                RegCloseKey(key);
            }
            // _exit skips destructors, so the child does not remove the temporary directory that
            // the parent and the other writer still use, and it does not go on to run further
            // tests.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]); // releases both writers
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    HKEY load = nullptr;
    ASSERT_EQ(RegOpenKeyW(m_key, L"Load", &load), ERROR_SUCCESS);
    // Two writers with 200 keys each make 400 subkeys, provided that no write undid another.
    EXPECT_EQ(subkeys(load).size(), size_t(Writers * KeysEach));
    // The last key of each writer, w0_199 and w1_199, must have kept its value too.
    for (int w = 0; w < Writers; ++w) {
        const std::wstring name = L"w" + std::to_wstring(w) + L"_" + std::to_wstring(KeysEach - 1);
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyW(load, name.c_str(), &key), ERROR_SUCCESS);
        EXPECT_EQ(query(key, L"Index").data.size(), 4u);
        RegCloseKey(key);
    }
    RegCloseKey(load);
}

TEST_F(Registry, ReadsHandWrittenExportText)
{
    // The text mixes a byte order mark, CRLF line ends, a comment, a value continued on a second
    // line, spaces around an equals sign and a key path in other letter case. RegDiscardCache is
    // not called, so the open below works only if the changed file is noticed.
    writeHive("user.reg",
              "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
              "; a comment\r\n"
              "[HKEY_CURRENT_USER\\Software\\Hand]\r\n"
              "\"Number\"=dword:0000000a\r\n"
              "\"List\"=hex(7):61,00,00,00,62,00,\\\r\n"
              "  00,00,00,00\r\n"
              "\"Big\"=hex(b):01,00,00,00,00,00,00,00\r\n"
              "\"Spaced\" = \"text\"\r\n"
              "[hkey_current_user\\software\\HAND\\Inner]\r\n"
              "@=\"inner default\"\r\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, L"Software\\Hand", &key), ERROR_SUCCESS);
    const DWORD ten = 10;
    const QWORD oneQ = 1;
    // The file holds ten bytes, 61 00 00 00 62 00 00 00 00 00, which are the 16-bit units a, 0, b,
    // 0, 0. The query returns the same five characters as wchar_t, 20 bytes where that type has 4.
    const wchar_t list[] = L"a\0b\0";
    EXPECT_EQ(query(key, L"Number").data, bytesOf(&ten, 4));
    EXPECT_EQ(query(key, L"List").data, bytesOf(list, sizeof list));
    EXPECT_EQ(query(key, L"Big").data, bytesOf(&oneQ, 8));
    EXPECT_EQ(query(key, L"Spaced").data, wideBytes(L"text"));
    EXPECT_EQ(subkeys(key), std::vector<std::wstring>{L"Inner"});
    HKEY inner = nullptr;
    ASSERT_EQ(RegOpenKeyW(key, L"Inner", &inner), ERROR_SUCCESS);
    EXPECT_EQ(query(inner, L"").data, wideBytes(L"inner default"));
    RegCloseKey(inner);
    RegCloseKey(key);
}

TEST_F(Registry, MalformedHiveKeepsWhatIsWellFormed)
{
    // The text below has no TestKey, so the fixture's handle is given up before the file is
    // replaced; null keeps TearDown from closing it again.
    RegCloseKey(m_key);
    m_key = nullptr;
    // In Good only Kept and Also are sound. The others fail on an open quote, the non-hex zz, nine
    // digits in a dword or in a type, a missing equals sign, or a bad continuation line. Values
    // after a broken key line, another root or a deletion line must not land in the key above
    // them. The deletion is not carried out either, as Kept survives, and the second Good line
    // carries on with the same key.
    QByteArray text =
        "Windows Registry Editor Version 5.00\n"
        "[HKEY_CURRENT_USER\\Software\\Good]\n"
        "\"Kept\"=dword:00000001\n"
        "\"Unterminated\"=\"abc\n"
        "\"BadHex\"=hex:zz,01\n"
        "\"BadDword\"=dword:123456789\n"
        "\"NoEquals\" \"x\"\n"
        "\"WideType\"=hex(123456789):00\n"
        "garbage line \x01\x02\xff\xfe\n"
        "[HKEY_CURRENT_USER\\Software\\Broken\n"
        "\"Orphan\"=dword:00000002\n"
        "[HKEY_CLASSES_ROOT\\Elsewhere]\n"
        "\"Foreign\"=dword:00000003\n"
        "[-HKEY_CURRENT_USER\\Software\\Good]\n"
        "\"AfterDelete\"=dword:00000004\n"
        "[HKEY_CURRENT_USER\\Software\\Good]\n"
        "\"Continued\"=hex:01,\\\n"
        "  zz\n"
        "\"Also\"=\"yes\"\n";
    // A key path with 2000 levels below the root. Nothing is asked of Deep itself, only that such
    // depth does not spoil the rest of the file.
    text += "[HKEY_CURRENT_USER" + QByteArray("\\d").repeated(2000) + "]\n\"Deep\"=dword:00000005\n";
    writeHive("user.reg", text);

    HKEY good = nullptr;
    ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, L"Software\\Good", &good), ERROR_SUCCESS);
    wchar_t name[64];
    std::vector<std::wstring> names;
    for (DWORD i = 0;; ++i) {
        DWORD cch = 64;
        if (RegEnumValueW(good, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Kept", L"Also"}));
    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, L"Software", &software), ERROR_SUCCESS);
    EXPECT_EQ(subkeys(software), std::vector<std::wstring>{L"Good"});
    RegCloseKey(software);

    // Writing keeps the well-formed part.
    ASSERT_EQ(set(good, L"New", REG_SZ, wideBytes(L"n")), ERROR_SUCCESS);
    RegCloseKey(good);
    RegDiscardCache();
    ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, L"Software\\Good", &good), ERROR_SUCCESS);
    EXPECT_EQ(query(good, L"Kept").status, ERROR_SUCCESS);
    EXPECT_EQ(query(good, L"New").status, ERROR_SUCCESS);
    RegCloseKey(good);
}

TEST_F(Registry, LinesNotUnderstoodAreWrittenBackUnchanged)
{
    RegCloseKey(m_key);
    m_key = nullptr;
    // zz makes this value unreadable, and the continuation line belongs to it. The whole piece
    // must come back byte for byte, CRLF included, although queries report the value as not found.
    const QByteArray badValue = "\"Odd\"=hex(2):zz,\\\r\n  01\r\n";
    const QByteArray comment = "; written by hand\n";
    const QByteArray foreign = "[HKEY_CLASSES_ROOT\\Elsewhere]\n\"Foreign\"=dword:00000003\n";
    const QByteArray deletion = "[-HKEY_CURRENT_USER\\Software\\Gone]\n";
    const QByteArray tail = QByteArray("\x01\x02 binary \xff\xfe tail\n", 19) + "no equals here\n";
    // The key line for Kept stands twice, so that tail falls under a known key again after the
    // foreign and deletion lines.
    writeHive("user.reg", "Windows Registry Editor Version 5.00\n" + comment + "\n[HKEY_CURRENT_USER\\Software\\Kept]\n"
                              "\"A\"=dword:00000001\n" + badValue + foreign + deletion + "[HKEY_CURRENT_USER\\Software\\Kept]\n" + tail);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, L"Software\\Kept", &key), ERROR_SUCCESS);
    // Lines that are not understood do not count as damage, so the hive remains writable.
    EXPECT_TRUE(RegGetHiveDamage(HKEY_CURRENT_USER).isEmpty());
    for (int round = 0; round < 2; ++round) { // a second write neither loses nor doubles them
        ASSERT_EQ(set(key, L"B", REG_SZ, wideBytes(round ? L"again" : L"new")), ERROR_SUCCESS);
        const QByteArray text = hiveText("user.reg");
        for (const QByteArray& part : {badValue, comment, foreign, deletion, tail}) {
            EXPECT_EQ(text.count(part), 1) << round << ": " << part.toStdString() << "\nin:\n" << text.toStdString();
        }
        EXPECT_TRUE(text.contains("\"A\"=dword:00000001\n"));
    }
    RegDiscardCache();
    EXPECT_EQ(query(key, L"B").data, wideBytes(L"again"));
    EXPECT_EQ(query(key, L"Odd").status, ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(Registry, DamagedHiveIsNotWrittenOverUntilStartedAfresh)
{
    const QString path = m_dir.filePath(QStringLiteral("user.reg"));
    struct Case {
        const char* what;
        QByteArray text; // empty: the file is a folder, which cannot be read
    };
    const Case cases[] = {
        {"not an export", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0[HKEY_CURRENT_USER\\X]\n", 25)},
        {"another banner", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Old]\n\"V\"=\"w\"\n"},
        {"cannot be read", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file left by SetUp or by the previous round, so that mkdir finds the path
        // free.
        QFile::remove(path);
        if (c.text.isEmpty())
            ASSERT_TRUE(QDir().mkdir(path));
        else
            writeHive("user.reg", c.text);
        RegDiscardCache();
        // Damage is reported for each hive separately: the message contains the path of the bad
        // file, while the machine hive reports nothing.
        const QString damage = RegGetHiveDamage(HKEY_CURRENT_USER);
        EXPECT_TRUE(damage.contains(path)) << damage.toStdString();
        EXPECT_TRUE(RegGetHiveDamage(HKEY_LOCAL_MACHINE).isEmpty());
        // m_key has been open since SetUp, yet writing through it is refused like creating a key
        // is. The file must stay as it was found until RegStartHiveAfresh is called.
        EXPECT_EQ(set(m_key, L"New", REG_SZ, wideBytes(L"n")), ERROR_BADDB);
        HKEY created = nullptr;
        EXPECT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\Other", &created), ERROR_BADDB);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(hiveText("user.reg"), c.text);
        }

        QString keptAs;
        // Moves the damaged file or folder aside, contents unchanged, and reports the new name in
        // keptAs. From then on the hive reports no damage and accepts writes again.
        ASSERT_EQ(RegStartHiveAfresh(HKEY_CURRENT_USER, &keptAs), ERROR_SUCCESS);
        EXPECT_TRUE(keptAs.startsWith(path + QStringLiteral(".damaged-"))) << keptAs.toStdString();
        if (c.text.isEmpty()) {
            EXPECT_TRUE(QFileInfo(keptAs).isDir());
            QDir(keptAs).removeRecursively();
        } else {
            QFile kept(keptAs);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), c.text);
            kept.remove();
        }
        EXPECT_TRUE(RegGetHiveDamage(HKEY_CURRENT_USER).isEmpty());
        ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\Other", &created), ERROR_SUCCESS);
        RegCloseKey(created);
        EXPECT_TRUE(hiveText("user.reg").contains("[HKEY_CURRENT_USER\\Software\\Other]"));
    }
    // A sound hive stays where it is.
    QString keptAs;
    // Success alone does not mean that something was moved; an empty keptAs tells that nothing
    // was.
    EXPECT_EQ(RegStartHiveAfresh(HKEY_CURRENT_USER, &keptAs), ERROR_SUCCESS);
    EXPECT_TRUE(keptAs.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(Registry, HiveTooLargeOrWithoutBannerIsRefusedUnread)
{
    const QString path = m_dir.filePath(QStringLiteral("user.reg"));
    const QByteArray sound = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Big]\n\"V\"=\"w\"\n";
    // The first size, 67108865, is one byte over 64 MiB and is refused despite the sound head. The
    // archive has 32 MiB and is reported for its missing banner instead, as is the small file of
    // blank lines.
    struct Case {
        const char* what;
        QByteArray head;
        qint64 size;      // the file is filled up to this size (sparse: its bytes are never written)
        const char* says;
    } cases[] = {
        {"a sound head, but larger than any hive", sound, (qint64(1) << 26) + 1, "larger than a registry file can be"},
        {"an archive", QByteArray("PK\x03\x04", 4), qint64(1) << 25, "not a registry export"},
        {"blank lines, then no banner", "\r\n\n  \n[HKEY_CURRENT_USER\\X]\n", 4096, "not a registry export"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeHive("user.reg", c.head);
        // Extends the file from its short head to the full size; the added part reads as zeros.
        ASSERT_TRUE(QFile::resize(path, c.size));
        RegDiscardCache();
        const QString damage = RegGetHiveDamage(HKEY_CURRENT_USER);
        EXPECT_TRUE(damage.contains(QLatin1String(c.says))) << damage.toStdString();
        EXPECT_EQ(set(m_key, L"New", REG_SZ, wideBytes(L"n")), ERROR_BADDB);
        // The unchanged size shows that the refused write did not replace the file.
        EXPECT_EQ(QFileInfo(path).size(), c.size);
    }
    // A hive that only starts with blank lines and a byte order mark is sound.
    writeHive("user.reg", "\xEF\xBB\xBF\n\n" + sound);
    // Three bytes of byte order mark, two line feeds and the text are exactly what was written, so
    // nothing is cut off or added.
    ASSERT_TRUE(QFile::resize(path, 3 + 2 + sound.size()));
    RegDiscardCache();
    EXPECT_TRUE(RegGetHiveDamage(HKEY_CURRENT_USER).isEmpty()) << RegGetHiveDamage(HKEY_CURRENT_USER).toStdString();
}

TEST_F(Registry, DamagedHiveFilesNeverCrash)
{
    const wchar_t multi[] = L"a\0b\0";
    const std::vector<BYTE> blob(40, 0xab);
    ASSERT_EQ(set(m_key, L"List", REG_MULTI_SZ, bytesOf(multi, sizeof multi)), ERROR_SUCCESS);
    ASSERT_EQ(set(m_key, L"Blob", REG_BINARY, blob), ERROR_SUCCESS);
    ASSERT_EQ(set(m_key, L"Text", REG_SZ, wideBytes(L"say \"x\"")), ERROR_SUCCESS);
    const QByteArray good = hiveText("user.reg");
    // A fixed seed repeats the same damage in each run, so a failing round can be reproduced.
    QRandomGenerator random(20261214);
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = good;
        // Four changes a round: overwrite a byte, remove up to 7, or insert a character the format
        // itself uses. At most 28 bytes are removed, fewer than the banner line has, so the text
        // never becomes empty.
        for (int n = 0; n < 4; ++n) {
            const int at = random.bounded(int(damaged.size()));
            switch (random.bounded(3)) {
            case 0: damaged[at] = char(random.bounded(256)); break;
            case 1: damaged.remove(at, random.bounded(8)); break;
            default: damaged.insert(at, "\\\n[\"@=hex(7):"[random.bounded(12)]);
            }
        }
        writeHive("user.reg", damaged);
        RegDiscardCache();
        HKEY key = nullptr;
        // The damage may cost the key or the whole hive, which is allowed, so the round ends
        // there. The test asks only that reading finishes without a crash.
        if (RegOpenKeyW(HKEY_CURRENT_USER, TestKey, &key) != ERROR_SUCCESS) continue;
        for (DWORD i = 0;; ++i) {
            wchar_t name[64];
            DWORD cch = 64;
            BYTE data[256];
            DWORD cb = sizeof data;
            const LSTATUS s = RegEnumValueW(key, i, name, &cch, nullptr, nullptr, data, &cb);
            // A name or data too long for its buffer does not end the loop, so the values behind
            // it are read too; any other status does.
            if (s != ERROR_SUCCESS && s != ERROR_MORE_DATA) break;
        }
        RegCloseKey(key);
    }
}

} // namespace
