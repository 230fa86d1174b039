#pragma once
// The users area through the console host: a host over a store of each backend (PostgreSQL left
// out without a test server) and the ID a statement of the test returns.
#include "servernodehostfixture.h"
#include "../fixtures/pgrequired.h"

class UsersHostFixture : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
    }
    int Id(const QString& sql, const QVariantList& binds = {}) { return fixture->Scalar(sql, binds).toInt(); }
};
