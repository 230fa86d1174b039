// Whatever another writer stored in a row (a text past the console's bound, a NUL character on
// SQLite, which keeps one), every list node of the demo store still shows every row through the
// console host with the real module, and its status text says once that a row shows a text cut
// (at the NUL), and only then.
#include "servernodehostfixture.h"
#include "demostoretool.h"

namespace {

class StoredRowsHostTest : public DemoListsHostTest {
protected:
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
        {{"Fax Server", "Fax Forwardings"}, "internal_numbers", R"("IsFaxNumber" <> 0)"},
        {{"Fax Server", "Archived Fax Documents"}, "fax_jobs", R"("JobID" IS NOT NULL)"},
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
            // The list says once, after its count, that a row shows a text cut at its NUL.
            const auto said = [&](const char* when) {
                const QString status = host->StatusText();
                EXPECT_TRUE(status.startsWith(QStringLiteral("%1 item").arg(before))) << when << ": " << status.left(200).toStdString();
                EXPECT_EQ(status.count(QLatin1String(" cut: a stored text")), nul ? 1 : 0) << when << ": " << status.left(200).toStdString();
            };
            EXPECT_EQ(host->ResultRowCount(), before) << Texts().join(u'|').left(400).toStdString();
            said("refreshed");
            Show(server);
            Show(list);
            EXPECT_EQ(host->ResultRowCount(), before) << "picked again";
            said("picked again");
        }
    }
}

// Numbers another writer stored holding the lists' separator (";") or their escape character read
// in the users', groups' and fax forwardings' lists as one number each, in the order of their keys.
TEST_P(StoredRowsHostTest, ANumberHoldingTheSeparatorStaysOneNumber)
{
    const QString esc = Pg() ? QStringLiteral("chr(27)") : QStringLiteral("char(27)");
    const auto insert = [&](const QString& sql) { fixture->Scalar(QString(sql).replace(QLatin1String("ESC"), esc)); };
    insert(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Semi Colon'))"));
    insert(QStringLiteral(R"(INSERT INTO "groups" ("Name") VALUES ('Semi Group'))"));
    const QString user = QStringLiteral(R"((SELECT "UserID" FROM "users" WHERE "Name" = 'Semi Colon'))");
    const QString group = QStringLiteral(R"((SELECT "GroupID" FROM "groups" WHERE "Name" = 'Semi Group'))");
    for (const char* number : {"'7;7'", "'78' || ESC", "ESC || ';'", "'79'"})
        insert(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES (%1, %2))").arg(QLatin1String(number), user));
    for (const char* number : {"'8;8'", "'89' || ESC"})
        insert(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES (%1, %2))").arg(QLatin1String(number), group));
    insert(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID", "IsFaxNumber") VALUES ('71', %1, 1))").arg(user));
    for (const auto& [internal, published] : {std::pair{"79", "'+49;30'"}, std::pair{"71", "'+49;31'"}, std::pair{"71", "ESC || '31'"}})
        insert(QStringLiteral(R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") SELECT "InternalNumberID", %2 FROM "internal_numbers" WHERE "Number" = '%1')")
                   .arg(QLatin1String(internal), QLatin1String(published)));
    const struct {
        QStringList list;
        QString name;  // the row's first column
        QString column;
        QString read;
    } cases[] = {
        {{"Users"}, QStringLiteral("Semi Colon"), QStringLiteral("Internal numbers"), QStringLiteral("7;7, 78\x1b, \x1b;, 79")},
        {{"Users"}, QStringLiteral("Semi Colon"), QStringLiteral("Public numbers"), QStringLiteral("+49;30")},
        {{"Groups"}, QStringLiteral("Semi Group"), QStringLiteral("Numbers"), QStringLiteral("8;8, 89\x1b")},
        {{"Fax Server", "Fax Forwardings"}, QStringLiteral("71"), QStringLiteral("Public number"), QStringLiteral("+49;31, \x1b" "31")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.list.join(u'/') + u' ' + c.column).toStdString());
        Show(Item(c.list));
        int column = -1;
        for (int i = 0; i < host->ResultColumnCount(); ++i)
            if (host->ResultColumnTitle(i) == c.column)
                column = i;
        ASSERT_GE(column, 0);
        const int row = static_cast<int>(Texts().indexOf(c.name));
        ASSERT_GE(row, 0) << Texts().join(u'|').toStdString();
        EXPECT_EQ(host->ResultText(row, column).toStdString(), c.read.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, StoredRowsHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
