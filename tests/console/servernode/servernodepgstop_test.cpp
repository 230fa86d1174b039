// The watchdog against a PostgreSQL server that goes away for real: the test runs a server of its
// own, connects the console to it, stops the server under it and answers the reconnect question.
#include "servernodehostfixture.h"
#include "../../fixtures/pgrequired.h"

#include "console/coreids.h"
#include "store/accesscds.h"
#include "platform/mmc/summaryview.h"
#include "../../fixtures/privatepgserver.h"

#include <QElapsedTimer>
#include <QMessageBox>

namespace {

class ServerNodePgStopTest : public ServerNodeHostFixture {
protected:
    void SetUp() override
    {
        pg = std::make_unique<PrivatePgServer>();
        const PrivatePgServer::Status status = pg->Start();
        if (status == PrivatePgServer::Status::Unavailable) QUADREL_SKIP_WITHOUT_PG(pg->error().toStdString());
        ASSERT_EQ(status, PrivatePgServer::Status::Running) << pg->error().toStdString();
        // libpq reads the password from the environment; this process talks to no other server.
        hadPassword = qEnvironmentVariableIsSet("PGPASSWORD");
        savedPassword = qgetenv("PGPASSWORD");
        qputenv("PGPASSWORD", pg->Password().toUtf8());
        ASSERT_NO_FATAL_FAILURE(StartHost(StoreFixture::PostgreSQL, pg->Url()));
    }
    void TearDown() override
    {
        ServerNodeHostFixture::TearDown();
        pg.reset();
        if (hadPassword) qputenv("PGPASSWORD", savedPassword);
        else qunsetenv("PGPASSWORD");
    }

    std::unique_ptr<PrivatePgServer> pg;
    bool hadPassword = false;
    QByteArray savedPassword;
};

TEST_F(ServerNodePgStopTest, WatchdogOffersToReconnectAStoppedServer)
{
    QStringList questions;
    AnswerBoxes(&questions, QMessageBox::Yes);
    // "lab" comes after "pbx" and is never opened, so the watchdog does not look at it.
    const QByteArray stream = SavedStream(QStringList{QStringLiteral("pbx"), QStringLiteral("lab")});
    ASSERT_EQ(host->AddSnapin(CLSID_PBXRootCompData, &stream), S_OK);
    ASSERT_TRUE(host->ExpandScope(host->RootItem()));
    const QList<HSCOPEITEM> before = host->ChildItems(host->RootItem());
    ASSERT_EQ(before.size(), 2);
    const HSCOPEITEM server = before[0];
    ASSERT_EQ(host->ScopeText(server), QStringLiteral("Server pbx"));
    ASSERT_TRUE(host->ExpandScope(server));
    ASSERT_FALSE(host->ChildItems(server).isEmpty());

    // A few ticks with the server up ask nothing.
    RunEvents(1000);
    EXPECT_TRUE(questions.isEmpty());

    ASSERT_TRUE(pg->Stop()) << pg->error().toStdString();
    QElapsedTimer clock;
    clock.start();
    RunEvents(10000, &questions);
    ASSERT_EQ(questions.size(), 1) << "no question " << clock.elapsed() << " ms after the server stopped";
    EXPECT_TRUE(questions[0].contains(QStringLiteral("pbx"))) << questions[0].toStdString();

    // Yes: the node is rebuilt at the end of the server list and selected; the server is still
    // down, so its new connection fails and it shows why instead of children.
    const QList<HSCOPEITEM> after = host->ChildItems(host->RootItem());
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0], before[1]);
    EXPECT_NE(after[1], server);
    EXPECT_EQ(host->ScopeText(after[1]), QStringLiteral("Server pbx"));
    EXPECT_EQ(host->SelectedScopeItem(), after[1]);
    // With the server up the expanded node had its children; now the connection fails.
    ASSERT_TRUE(host->ExpandScope(after[1]));
    EXPECT_TRUE(host->IsExpanded(after[1]));
    EXPECT_TRUE(host->ChildItems(after[1]).isEmpty());
    ASSERT_TRUE(host->SummaryView());
    // The summary shows the failure instead of the server's rows.
    EXPECT_EQ(host->SummaryView()->Title(), QStringLiteral("Server pbx"));
    const QString shown = host->SummaryView()->Lines().join(u'\n');
    EXPECT_TRUE(shown.contains(QStringLiteral("connection to the server failed"))) << shown.toStdString();
    // Neither the watchdog's query nor the new connection waited for the stopped server.
    EXPECT_LT(clock.elapsed(), 5000);
    // Not connected: the watchdog has nothing more to ask about it.
    RunEvents(1000);
    EXPECT_EQ(questions.size(), 1) << questions.join(u'\n').toStdString();
}

TEST_F(ServerNodePgStopTest, AStoppedServerIsReportedAsLostNotAsARefusal)
{
    CAccessCDS* access = nullptr;
    CString user;
    ASSERT_EQ(CreateAccessServer(&access, CString(L"pbx"), user), 0);
    std::unique_ptr<CAccessCDS> owned(access);
    std::vector<int> sites;
    ASSERT_TRUE(access->GetLooseConnectedSiteIDs(&sites)) << access->LastErrorText.q().toStdString();
    ASSERT_TRUE(pg->Stop()) << pg->error().toStdString();
    EXPECT_FALSE(access->GetLooseConnectedSiteIDs(&sites));
    EXPECT_TRUE(access->LastErrorText.q().contains(QStringLiteral("was lost"))) << access->LastErrorText.q().toStdString();
    access->Disconnect();
}

} // namespace
