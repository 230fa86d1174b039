// A location's public access prefixes as its list reads them (the locations' view, one text per
// location) keep whatever an administrator's role stored by raw SQL: the unit separator that joins
// them and the escape character, inside a prefix, leave it one prefix; and a removal or an edit that
// compares the list with the store tells one such prefix from two.
#include "rolesqltest.h"
#include "platform/storeclient/cmlocationadminview1entry.h"
#include "platform/storeclient/cmlocationenum.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmzsqlmapper.h"

#include <QSqlQuery>

using namespace ZConfigStore;
using namespace ZConfigStore::ZLocations;

namespace {

class ListedPrefixesTest : public RoleSqlTest {
protected:
    bool SharedStoreOnly() const override { return false; }
    // The location's row as its list reads it, made from the location read with its prefixes.
    std::shared_ptr<const CMZEntryData> Listed(CMLibManager& manager, int location)
    {
        CMLocationEnum locations = manager.GetLocationEnum();
        locations.ExecuteIDFilter(location);
        const CMLocationEntry entry = locations.get_PrimaryCollection().GetObjectByPrimaryKey(location);
        EXPECT_TRUE(entry.get_ProxyValid());
        return CMLocationAdminView1Entry::AsListed(entry);
    }
    // A statement as an administrator's role holding the locations' rights (on SQLite, where no
    // database role exists, past the library); its first value, or null after a refusal.
    QVariant Write(const QString& sql, const QVariantList& binds = {})
    {
        if (GetParam() == Backend::SQLite) {
            QSqlQuery q = RawSession()->Exec(sql, binds);
            return q.next() ? q.value(0) : QVariant(true);
        }
        const RawSqlResult r = Run(AdminWith({CMRoleLocations, CMRoleLocationsChange}), sql, binds);
        EXPECT_TRUE(r.Wrote()) << sql.toStdString() << ": " << r.Text();
        return !r.Wrote() ? QVariant() : r.row.isEmpty() ? QVariant(true) : r.row.value(0);
    }
    // The text of a prefix, made in SQL from pieces and character codes.
    static QString Sql(const QList<QVariant>& pieces, bool pg)
    {
        QStringList parts;
        for (const QVariant& p : pieces)
            parts << (p.typeId() == QMetaType::Int ? QStringLiteral("%1(%2)").arg(pg ? QStringLiteral("chr") : QStringLiteral("char")).arg(p.toInt())
                                                   : QStringLiteral("'%1'").arg(p.toString()));
        return parts.join(QStringLiteral(" || "));
    }
};

TEST_P(ListedPrefixesTest, AStoredSeparatorOrEscapeLeavesAPrefixWhole)
{
    const bool pg = GetParam() == Backend::PostgreSQL;
    const int kassel = Write(QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Kassel') RETURNING "LocationID")")).toInt();
    ASSERT_GT(kassel, 0);
    // Each a prefix as the writer stores it, and as the list must read it.
    const struct {
        QList<QVariant> sql;
        QString read;
    } prefixes[] = {
        {{QStringLiteral("7"), 31, QStringLiteral("8")}, QStringLiteral("7\x1f" "8")},
        {{QStringLiteral("9"), 27}, QStringLiteral("9\x1b")},
        {{27, 31, 27, 27}, QStringLiteral("\x1b\x1f\x1b\x1b")},
        {{QStringLiteral("")}, QStringLiteral("")},
        {{QStringLiteral("0")}, QStringLiteral("0")},
    };
    QStringList expected;
    for (const auto& p : prefixes) {
        ASSERT_TRUE(Write(QStringLiteral(R"(INSERT INTO "public_access_prefixes" ("LocationID", "Prefix") VALUES (?, %1))").arg(Sql(p.sql, pg)),
                          {kassel})
                        .isValid());
        expected << p.read;
    }
    auto manager = Connect();
    const auto listed = Listed(*manager, kassel);
    EXPECT_EQ(CMLocationAdminView1Entry::Prefixes(*listed), expected);
    // The view's text is the row's: an edit compares them and finds nothing changed.
    EXPECT_NO_THROW(CMZSqlMapper::RequireListsAsListed(manager->Session(), *listed));

    // One prefix holding the separator, replaced by the two prefixes it would be cut into: a
    // change of the list, which the compare finds.
    ASSERT_TRUE(Write(QStringLiteral(R"(DELETE FROM "public_access_prefixes" WHERE "LocationID" = ? AND "Prefix" <> '7' || %1 || '8')")
                          .arg(pg ? QStringLiteral("chr(31)") : QStringLiteral("char(31)")),
                      {kassel})
                    .isValid());
    const auto whole = Listed(*manager, kassel);
    EXPECT_EQ(CMLocationAdminView1Entry::Prefixes(*whole), QStringList{QStringLiteral("7\x1f" "8")});
    ASSERT_TRUE(Write(QStringLiteral(R"(DELETE FROM "public_access_prefixes" WHERE "LocationID" = ?)"), {kassel}).isValid());
    for (const char* p : {"7", "8"})
        ASSERT_TRUE(Write(QStringLiteral(R"(INSERT INTO "public_access_prefixes" ("LocationID", "Prefix") VALUES (?, ?))"),
                          {kassel, QString::fromLatin1(p)})
                        .isValid());
    EXPECT_THROW(CMZSqlMapper::RequireListsAsListed(manager->Session(), *whole), CMUserDbException);
}

INSTANTIATE_TEST_SUITE_P(Backends, ListedPrefixesTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

} // namespace
