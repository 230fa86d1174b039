// Groups and relations through the console host with the real module and a real store: the
// relations node's rows, texts and refresh.
#include "servernodehostfixture.h"
#include "../fixtures/pgrequired.h"

#include "directory/directoryids.h"
#include "platform/mfc/ui/modalhook.h"

#include <QApplication>

namespace {

class GroupsHostTest : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
    }
    int Int(const QString& sql, const QVariantList& binds = {}) { return fixture->Scalar(sql, binds).toInt(); }
    int AddUser(const QString& name)
    {
        return Int(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES (?) RETURNING "UserID")"), {name});
    }
    // A relation of the store's type (2 is relation type 1) between two local users.
    void Relate(int from, int to, int type)
    {
        Int(QStringLiteral(R"(INSERT INTO "signal_relations" ("UserId", "SignalToUserId", "Type", "LocalUserId", "LocalSignalToUserId")
                              VALUES (?, ?, ?, ?, ?) RETURNING "SigRelID")"),
            {from, to, type, from, to});
    }
    // Opens server "pbx" and selects its child node of that name.
    HSCOPEITEM Open(const QString& name)
    {
        HSCOPEITEM server = 0;
        OpenServer(&server);
        for (HSCOPEITEM c : host->ChildItems(server))
            if (host->ScopeText(c) == name) {
                host->SelectScopeItem(c);
                QApplication::processEvents();
                return c;
            }
        return 0;
    }
    QStringList Rows()
    {
        QStringList rows;
        for (int i = 0; i < host->ResultRowCount(); ++i)
            rows << QStringList{host->ResultText(i, 0), host->ResultText(i, 1), host->ResultText(i, 2), host->ResultText(i, 3)}.join(u'|');
        rows.sort();
        return rows;
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, GroupsHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

TEST_P(GroupsHostTest, RelationsNodeShowsPairsAndRefreshes)
{
    const QString long144(144, u'L');
    const QString long145(145, u'M');
    const int anna = AddUser(QStringLiteral("Anna"));
    const int bernd = AddUser(QStringLiteral("Bernd"));
    const int l144 = AddUser(long144);
    const int l145 = AddUser(long145);
    Relate(anna, bernd, 1); // relation type 2 only
    Relate(l144, l145, 2);
    ASSERT_TRUE(Open(QStringLiteral("Relations")));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Anna|Bernd|No|Yes"), long144 + QStringLiteral("|...|Yes|No")}));
    EXPECT_EQ(host->StatusText(), QStringLiteral("2 items"));

    // A relation added elsewhere shows after a refresh.
    Relate(bernd, anna, 2);
    ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
    QApplication::processEvents();
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Anna|Bernd|No|Yes"), QStringLiteral("Bernd|Anna|Yes|No"),
                                   long144 + QStringLiteral("|...|Yes|No")}));
}

} // namespace
