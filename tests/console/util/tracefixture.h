/*
 * Gives each test its own temporary folder for trace files and for the registry that holds the
 * trace settings. SetUp redirects the registry before Configure can write to it; Configure stores
 * the three values and has them read at once, so it can be called repeatedly within a test. Read
 * and Texts then fetch the result from disk.
 */
#pragma once
// Trace settings written to a registry in a temporary folder and read as the start-up reads them.
#include "console/util/trace.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TraceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldRegistry = qgetenv("QUADREL_REGISTRY_DIR");
        qputenv("QUADREL_REGISTRY_DIR", m_dir.filePath(QStringLiteral("registry")).toUtf8());
        QDir().mkpath(m_dir.filePath(QStringLiteral("registry")));
    }

    void TearDown() override
    {
        // Leave tracing off for whatever runs next.
        Configure(QString(), 0, TRACE_DEFAULT_MAX_FILE_SIZE);
        // A null array means the variable was not set before, which differs from set but empty.
        // The restore comes after Configure, so that the last settings still go to the temporary
        // registry.
        if (m_oldRegistry.isNull())
            qunsetenv("QUADREL_REGISTRY_DIR");
        else
            qputenv("QUADREL_REGISTRY_DIR", m_oldRegistry);
    }

    static void Configure(const QString& file, DWORD mask, DWORD maxSize)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\Test\\CurrentVersion\\Tracing", &key), LSTATUS(ERROR_SUCCESS));
        const std::wstring name = file.toStdWString();
        // The byte count of a REG_SZ value includes the terminating null, hence the + 1.
        RegSetValueExW(key, L"TraceFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                       DWORD((name.size() + 1) * sizeof(wchar_t)));
        RegSetValueExW(key, L"TraceMask", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mask), sizeof mask);
        RegSetValueExW(key, L"TraceMaxFileSize", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&maxSize), sizeof maxSize);
        ReadTraceSettings(key);
        RegCloseKey(key);
    }

    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        // A missing file reads as empty, so tests that care check its existence separately.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The entries of a trace file without their "MM/DD hh:mm:ss " prefixes.
    static QByteArray Texts(const QString& path)
    {
        QByteArray out;
        // Only the line feed is split off and put back; the carriage return stays in the text.
        for (const QByteArray& line : Read(path).split('\n')) {
            if (!line.isEmpty())
                out += line.mid(15) + '\n';
        }
        return out;
    }

    QTemporaryDir m_dir;
    QByteArray m_oldRegistry;
};
