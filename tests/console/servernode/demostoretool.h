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

#ifdef QUADREL_STORE_TOOL
#include "servernodehostfixture.h"
#include "../../fixtures/pgrequired.h"

#include <QTemporaryDir>

// The console host over the store "pbx" filled with the tool's demo data, on each back end; a
// PostgreSQL case without a server skips.
class DemoStoreHostTest : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        const QStringList demo = DemoToolArguments(GetParam());
        if (demo.isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL and QUADREL_TEST_PG_ADMIN_URL are not set: no PostgreSQL server to test against");
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
        ASSERT_TRUE(toolTemp.isValid());
        ASSERT_NO_FATAL_FAILURE(RunDemoTool(QStringLiteral(QUADREL_STORE_TOOL), demo, toolTemp.path()));
    }

    QTemporaryDir toolTemp;
};
#endif
