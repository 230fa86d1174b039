#pragma once
// The store tool's demo data in the host's store "pbx" (a PostgreSQL store takes them as its owner).
#include "storefixture.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

// The tool's arguments for the backend; empty when a PostgreSQL store has no owner's address.
inline QStringList DemoToolArguments(StoreFixture::Backend backend)
{
    QStringList demo{QStringLiteral("demo"), QStringLiteral("pbx")};
    if (backend == StoreFixture::PostgreSQL) {
        const QString admin = qEnvironmentVariable("QUADREL_TEST_PG_ADMIN_URL");
        if (StoreFixture::PostgresUrl().isEmpty() || admin.isEmpty()) return {};
        demo << QStringLiteral("--admin-url") << admin;
    }
    return demo;
}

// Runs the tool; it converts sounds through temporary files, which go to `temp` so that tests
// running beside it see none. Check with ASSERT_NO_FATAL_FAILURE.
inline void RunDemoTool(const QString& tool, const QStringList& arguments, const QString& temp)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temp);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}
