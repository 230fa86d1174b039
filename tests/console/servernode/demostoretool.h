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

#include <QApplication>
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

// The demo store's server node opened in the host, and its lists reached by the texts of their
// nodes. A test adds its own rows in Seed, before the server node is opened.
class DemoListsHostTest : public DemoStoreHostTest {
protected:
    void SetUp() override
    {
        DemoStoreHostTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(Seed());
        ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
    }
    virtual void Seed() {}
    // The node at this path of texts below the server; 0 when there is none.
    HSCOPEITEM Item(const QStringList& path)
    {
        HSCOPEITEM item = server;
        for (const QString& text : path) {
            host->ExpandScope(item);
            QApplication::processEvents();
            HSCOPEITEM found = 0;
            for (HSCOPEITEM c : host->ChildItems(item))
                if (host->ScopeText(c) == text)
                    found = c;
            if (!found)
                return 0;
            item = found;
        }
        return item;
    }
    void Show(HSCOPEITEM item)
    {
        host->SelectScopeItem(item);
        RunEvents(50);
    }
    // The texts of a column of the list shown.
    QStringList Texts(int column = 0) const
    {
        QStringList texts;
        for (int r = 0; r < host->ResultRowCount(); ++r)
            texts << host->ResultText(r, column);
        return texts;
    }

    HSCOPEITEM server = 0;
};
#endif
