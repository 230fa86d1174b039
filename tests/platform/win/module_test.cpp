/*
 * Exercises the Windows-style module calls against a real shared library and the running
 * executable, on a system with /proc. A module is loaded, asked for an export and for its path,
 * then freed. Failures are read back through the calling thread's last error.
 */
#include "platform/win/module.h"

#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

#include <thread>

namespace {
const std::wstring ModulePath = QString::fromUtf8(QWIN_TEST_MODULE).toStdWString();

std::wstring executable()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toStdWString();
}

std::wstring fileNameOf(HMODULE module)
{
    wchar_t buffer[4096];
    const DWORD n = GetModuleFileNameW(module, buffer, 4096);
    // Built from the returned length, not by looking for a terminator.
    return std::wstring(buffer, n);
}

int inThisProgram()
{
    return 1;
}
} // namespace

TEST(Module, LoadsFindsNamesAndFrees)
{
    HMODULE module = LoadLibraryW(ModulePath.c_str());
    ASSERT_NE(module, nullptr);
    const FARPROC answer = GetProcAddress(module, "QuadrelTestAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(reinterpret_cast<int (*)()>(answer)(), 42);
    // Cleared first, so the code read below can only come from the failed lookup.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

    EXPECT_EQ(fileNameOf(module), ModulePath);
    EXPECT_EQ(ModulePathOf(reinterpret_cast<const void*>(answer)), ModulePath);
    EXPECT_EQ(fileNameOf(reinterpret_cast<HMODULE>(answer)), ModulePath); // an address inside it

    wchar_t shortBuffer[5];
    // Five wide characters hold four of the path and the terminator; a result equal to the buffer
    // size goes with the truncation error.
    EXPECT_EQ(GetModuleFileNameW(module, shortBuffer, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::wstring(shortBuffer), ModulePath.substr(0, 4));

    EXPECT_TRUE(FreeLibrary(module));
}

TEST(Module, ExecutableAndItsOwnCode)
{
    ASSERT_FALSE(executable().empty());
    EXPECT_EQ(fileNameOf(nullptr), executable());
    EXPECT_EQ(ModulePathOf(reinterpret_cast<const void*>(&inThisProgram)), executable());
    EXPECT_EQ(ModulePathOf(nullptr), L"");
}

TEST(Module, FailuresSetTheLastError)
{
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadLibraryW(L"/nonexistent/libnothing.so"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    int notAModule = 0;
    EXPECT_EQ(GetProcAddress(&notAModule, "QuadrelTestAnswer"), nullptr); // refused, no crash
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FreeLibrary(&notAModule));
    EXPECT_EQ(GetProcAddress(nullptr, "QuadrelTestAnswer"), nullptr);
}

TEST(Module, LastErrorBelongsToItsThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    // Starts at 1, not ERROR_SUCCESS, so the check below proves that the thread really read a last
    // error of its own.
    DWORD seen = 1;
    std::thread([&seen] {
        seen = GetLastError();
        SetLastError(ERROR_CANCELLED);
    }).join();
    EXPECT_EQ(seen, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}
