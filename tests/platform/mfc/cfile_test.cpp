/*
 * Tests CFile on real files in a temporary folder: how a failed open maps an errno value to a
 * CFileException cause, how reads, writes and seeks move the position, and how the static calls
 * rename, remove and describe files. Errors come in two ways, and both are checked: Open returns
 * false and fills the exception passed to it, while the constructor and the other operations
 * throw. Blocks in braces close one file before the next open of the same path.
 */
#include "platform/mfc/cfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <unistd.h>

namespace {
CString pathIn(const QTemporaryDir& dir, const char* name) { return CString(dir.filePath(QString::fromUtf8(name))); }

// The file is flushed and closed when f goes out of scope, so callers can use it at once. A failed
// ASSERT returns from this helper only.
void writeBytes(const CString& path, const QByteArray& bytes)
{
    QFile f(path.q());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(CFile, OpenFailureGivesTheCause)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CString locked = pathIn(dir, "locked");
    writeBytes(locked, "x");
    // An empty permission set: even the owner can no longer open the file, which gives EACCES.
    QFile::setPermissions(locked.q(), QFileDevice::Permissions());
    // Two rows with the same errno may need different causes: ENOENT is fileNotFound when only the
    // file is missing, but badPath when its folder is missing or the name is empty.
    struct Case {
        const char* name;
        CString path;
        UINT flags;
        int cause;
        LONG osError;
    } cases[] = {
        {"missing file", pathIn(dir, "missing.txt"), CFile::modeRead, CFileException::fileNotFound, ENOENT},
        {"missing folder", pathIn(dir, "nofolder/a.txt"), CFile::modeCreate | CFile::modeWrite, CFileException::badPath, ENOENT},
        {"a folder", CString(dir.path()), CFile::modeRead, CFileException::accessDenied, EISDIR},
        {"empty name", CString(), CFile::modeRead, CFileException::badPath, ENOENT},
        {"unreadable", locked, CFile::modeRead | CFile::shareDenyWrite, CFileException::accessDenied, EACCES},
    };
    for (const Case& c : cases) {
        if (c.osError == EACCES && ::geteuid() == 0) continue; // permissions do not stop root
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.path, c.flags, &error)) << c.name;
        EXPECT_EQ(error.m_cause, c.cause) << c.name;
        EXPECT_EQ(error.m_lOsError, c.osError) << c.name;
        EXPECT_FALSE(error.GetErrorMessage().IsEmpty()) << c.name;
        EXPECT_FALSE(file.IsOpen()) << c.name;
        // The same path and flags through the constructor must throw the very cause that Open
        // reported.
        try {
            CFile thrower(c.path, c.flags);
            ADD_FAILURE() << c.name << " did not throw";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.name;
            // Deliberately too small for the message: it has to be cut to 7 characters plus the
            // terminator, without running over the buffer.
            wchar_t buffer[8];
            EXPECT_TRUE(e.GetErrorMessage(buffer, 8));
            EXPECT_EQ(std::wcslen(buffer), 7u);
        }
    }
}

TEST(CFile, ReadWriteSeekAndLength)
{
    QTemporaryDir dir;
    const CString path = pathIn(dir, "data.bin");
    {
        CFile file(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive);
        EXPECT_EQ(file.GetFileName(), CString(L"data.bin"));
        EXPECT_EQ(file.GetFilePath(), path);
        EXPECT_EQ(file.GetFileTitle(), CString(L"data"));
        file.Write("hello world", 11);
        EXPECT_EQ(file.GetPosition(), 11u);
        EXPECT_EQ(file.GetLength(), 11u);
        file.SeekToBegin();
        char buffer[32] = {};
        // Asks for 32 bytes and gets the 11 that exist; a further read at the end gives 0 and does
        // not throw.
        EXPECT_EQ(file.Read(buffer, sizeof buffer), 11u); // never past the end
        EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
        // Counted back from the end: 11 - 5 = 6, where "world" begins. Reading it moves the
        // position to 11 again, so the next seek gives 11 - 3 = 8.
        EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
        EXPECT_EQ(file.Read(buffer, 5), 5u);
        EXPECT_EQ(QByteArray(buffer, 5), QByteArray("world"));
        EXPECT_EQ(file.Seek(-3, CFile::current), 8u);
        // 8 - 9 would be before the start of the file, which throws.
        EXPECT_THROW(file.Seek(-9, CFile::current), CFileException);
        // Cuts the content to "hello". The position was 8, past the new end, and has to come back
        // to 5.
        file.SetLength(5);
        EXPECT_EQ(file.GetLength(), 5u);
        EXPECT_EQ(file.GetPosition(), 5u);
        EXPECT_EQ(file.SeekToEnd(), 5u);
        file.Flush();
        file.Close();
        EXPECT_THROW(file.Read(buffer, 1), CFileException);
    }
    {
        // modeNoTruncate keeps the five bytes that modeCreate alone would drop, as the last open
        // in this test shows.
        CFile keep(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        EXPECT_EQ(keep.GetLength(), 5u);
        // Without this the "!" would overwrite the "h", because a newly opened file starts at
        // position 0.
        keep.SeekToEnd();
        keep.Write("!", 1);
    }
    {
        CFile reread(path, CFile::modeRead);
        char buffer[8] = {};
        EXPECT_EQ(reread.Read(buffer, 8), 6u);
        EXPECT_EQ(QByteArray(buffer, 6), QByteArray("hello!"));
    }
    CFile truncate(path, CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(truncate.GetLength(), 0u);
}

TEST(CFile, RemoveRenameAndStatus)
{
    QTemporaryDir dir;
    const CString a = pathIn(dir, "a.txt");
    const CString b = pathIn(dir, "b.txt");
    writeBytes(a, "abc");
    writeBytes(b, "b");

    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(a, status));
    EXPECT_EQ(status.m_size, 3u);
    EXPECT_EQ(status.m_szFullName, a);
    EXPECT_EQ(status.m_attribute & CFileStatus::directory, 0);
    EXPECT_GT(status.m_mtime.GetTime(), 0);
    EXPECT_FALSE(CFile::GetStatus(pathIn(dir, "none"), status));
    ASSERT_TRUE(CFile::GetStatus(CString(dir.path()), status));
    EXPECT_NE(status.m_attribute & CFileStatus::directory, 0);

    try {
        // A plain POSIX rename would silently replace the target; here an existing b must be
        // refused with EEXIST and both files kept.
        CFile::Rename(a, b);
        ADD_FAILURE() << "renamed onto an existing file";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::accessDenied);
        EXPECT_EQ(e.m_lOsError, EEXIST);
    }
    // With b out of the way, the same rename goes through.
    CFile::Remove(b);
    CFile::Rename(a, b);
    EXPECT_FALSE(QFile::exists(a.q()));
    EXPECT_TRUE(QFile::exists(b.q()));
    try {
        CFile::Remove(a);
        ADD_FAILURE() << "removed a missing file";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}
