// Whatever another writer stored in a row (a text past the console's bound, a NUL character on
// SQLite, which keeps one), every list node of the demo store still shows every row through the
// console host with the real module; the locations say once that a row shows a text cut.
#include "servernodehostfixture.h"
#include "demostoretool.h"

#include <QApplication>

namespace {

class StoredRowsHostTest : public DemoStoreHostTest {
protected:
    void SetUp() override
    {
        DemoStoreHostTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
    }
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
    QStringList Texts(int column = 0) const
    {
        QStringList texts;
        for (int r = 0; r < host->ResultRowCount(); ++r)
            texts << host->ResultText(r, column);
        return texts;
    }
    bool Pg() const { return GetParam() == StoreFixture::PostgreSQL; }
    // The text columns of a table that are no key of a row.
    QStringList TextColumns(const QString& table)
    {
        QStringList columns;
        const QString sql = Pg() ? QStringLiteral("SELECT string_agg(column_name, ',' ORDER BY ordinal_position) FROM information_schema.columns "
                                                  "WHERE table_schema = current_schema() AND table_name = ? AND data_type = 'text'")
                                 : QStringLiteral("SELECT group_concat(name, ',') FROM pragma_table_info(?) WHERE type = 'TEXT'");
        for (const QString& c : fixture->Scalar(sql, {table}).toString().split(u',', Qt::SkipEmptyParts))
            columns << c;
        return columns;
    }
    // Every text of one row of the table past the console's bound (on PostgreSQL another writer's
    // row from before the database's bounds, which hold no row back), or holding a NUL (SQLite).
    void Spoil(const QString& table, const QString& where, bool nul)
    {
        if (Pg())
            fixture->Scalar(QStringLiteral(R"(ALTER TABLE "%1" DROP CONSTRAINT IF EXISTS "quadrel_text_bounds")").arg(table));
        QStringList sets;
        for (const QString& c : TextColumns(table))
            sets << (nul ? QStringLiteral(R"("%1" = COALESCE("%1", '') || char(0) || 'x')").arg(c)
                         : QStringLiteral(R"("%1" = COALESCE("%1", '') || '%2')").arg(c, QString(5000, u'x')));
        ASSERT_FALSE(sets.isEmpty()) << table.toStdString();
        fixture->Scalar(QStringLiteral(R"(UPDATE "%1" SET %2 WHERE %3)").arg(table, sets.join(QStringLiteral(", ")), where));
    }

    HSCOPEITEM server = 0;
};

TEST_P(StoredRowsHostTest, EveryListShowsEveryRowWhateverItHolds)
{
    struct Case {
        QStringList list;  // the node whose list is shown, below the server
        const char* table;
        const char* where;  // the row spoilt
    };
    const Case cases[] = {
        {{"Users"}, "users", R"("UserID" = (SELECT MAX("UserID") FROM "users"))"},
        {{"Groups"}, "groups", R"("GroupID" = (SELECT MAX("GroupID") FROM "groups"))"},
        {{"Locations"}, "locations", R"("LocationID" = (SELECT MAX("LocationID") FROM "locations"))"},
        {{"Locations"}, "public_access_prefixes", R"("PublicAccessPrefixID" = (SELECT MAX("PublicAccessPrefixID") FROM "public_access_prefixes"))"},
        {{"Routing Table"}, "routed_numbers", R"("RoutedNumbersEntryID" = (SELECT MAX("RoutedNumbersEntryID") FROM "routed_numbers"))"},
        {{"Phonebook"}, "phonebook_entries", R"("EntryID" = (SELECT MAX("EntryID") FROM "phonebook_entries"))"},
        {{"Number Mappings"}, "public_numbers", R"("PublicNumberID" = (SELECT MAX("PublicNumberID") FROM "public_numbers"))"},
        {{"Trunks"}, "ports", R"("PortID" = (SELECT MAX("PortID") FROM "ports"))"},
        {{"Trunk Groups"}, "port_bundles", R"("PortBundleID" = (SELECT MAX("PortBundleID") FROM "port_bundles"))"},
        {{"Feature Profiles"}, "feature_profiles", R"("FeatureProfileID" = (SELECT MAX("FeatureProfileID") FROM "feature_profiles"))"},
        {{"Rights Profiles"}, "access_profiles", R"("ProfileID" = (SELECT MAX("ProfileID") FROM "access_profiles"))"},
        {{"Fax Server", "Fax Channels"}, "fax_channels", R"("ChannelID" = (SELECT MAX("ChannelID") FROM "fax_channels"))"},
    };
    for (bool nul : {false, true}) {
        if (nul && Pg())
            continue;  // PostgreSQL keeps no NUL in a text
        for (const Case& c : cases) {
            const std::string what = (c.list.join(u'/') + QStringLiteral(": ") + QLatin1String(c.table) + (nul ? " NUL" : " long")).toStdString();
            SCOPED_TRACE(what);
            const HSCOPEITEM list = Item(c.list);
            ASSERT_TRUE(list);
            Show(list);
            const int before = host->ResultRowCount();
            ASSERT_GT(before, 0);
            ASSERT_NO_FATAL_FAILURE(Spoil(QLatin1String(c.table), QLatin1String(c.where), nul));
            ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
            RunEvents(50);
            EXPECT_EQ(host->ResultRowCount(), before) << Texts().join(u'|').left(400).toStdString();
            Show(server);
            Show(list);
            EXPECT_EQ(host->ResultRowCount(), before) << "picked again";
            // The locations say once that a row shows a text cut at its NUL.
            if (QLatin1String(c.table).endsWith(QLatin1String("prefixes")) || QLatin1String(c.table) == QLatin1String("locations"))
                EXPECT_EQ(host->StatusText().contains(QLatin1String(" cut: a stored text")), nul) << host->StatusText().left(200).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, StoredRowsHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
