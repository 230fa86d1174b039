// Trunk groups with their routed numbers and time slices: written through the entries with role 12,
// slices replaced as a whole, the table checks, and the three views of the routing table.
#include "storefixture.h"

#include <array>

#include <QSqlQuery>

using namespace ZConfigStore;
using namespace ZConfigStore::ZPortBundle;

namespace {

QString Text(wchar_t* text)
{
    // FromWide has to come before the release, since the wide string is gone afterwards. The
    // caller hands the pointer over and must not use it again.
    const QString s = CMObject::FromWide(text);
    CMObject::ReleaseString(text);
    return s;
}

void AddSlice(CMRoutedNumberEntry& number, int day, int start, int end)
{
    // Changes only the number's collection in memory. The store and its checks see the slice when
    // the group is updated, so a bad day or minute does not fail here.
    CMTimeSliceEntry slice;
    slice.SetDefaultValues();
    slice.set_DayOfWeek(day);
    slice.set_StartMinOfDay(start);
    slice.set_EndMinOfDay(end);
    number.get_TimeSliceEntryCollection().Add(slice);
}

// A trunk group with one routed number on the given days; the group's and the number's keys.
std::pair<int, int> AddGroupWithNumber(CMLibManager& m, const wchar_t* name, const wchar_t* filter,
                                       std::initializer_list<int> days, int start = 0, int end = 1440)
{
    CMPortBundleEnum groups = m.GetPortBundleEnum();
    groups.ExecuteAllFilter();
    CMPortBundleEntry group;
    group.SetDefaultValues();
    group.set_Name(name);
    group.set_PortBundleType(4);
    CMRoutedNumberEntry number;
    number.SetDefaultValues();
    number.set_NumberFilter(filter);
    // WritesNeedTheChangeRightNotTheViewRight later counts rows by this value, so the two have to
    // change together.
    number.set_Priority(300);
    for (int d : days)
        AddSlice(number, d, start, end);
    // The slices are already in the number; the number goes into the group and the group into the
    // collection, so the one Update below writes all three levels.
    group.get_RoutedNumberEntryCollection().Add(number);
    groups.get_PrimaryCollection().Add(group);
    groups.Update();
    // Read after Update, because the keys come from the inserted rows. Callers use them to find
    // the same group and number through another enum.
    return {group.get_PortBundleID(), number.get_RoutedNumbersEntryID()};
}

} // namespace

class RoutingStoreTest : public StoreTest {
protected:
    int RawCount(const QString& sql)
    {
        // A session of its own makes the count show what has reached the store, not what the
        // entries under test hold in memory. It is declared before the query, so the query is
        // destroyed first. A result without rows gives -1, which no expected count matches.
        auto session = CMSession::Open(*m_location, QString(), QStringLiteral("raw"), CMSession::Check::None);
        QSqlQuery q = session->Exec(sql);
        return q.next() ? q.value(0).toInt() : -1;
    }
};
// Each test below runs once per backend, so an expectation without a check of GetParam has to hold
// on SQLite and PostgreSQL alike.
INSTANTIATE_TEST_SUITE_P(Backends, RoutingStoreTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

TEST_P(RoutingStoreTest, GroupsNumbersAndSlicesArriveTogether)
{
    CreateStore();
    auto m = Connect();
    const auto [groupId, numberId] = AddGroupWithNumber(*m, L"SIP provider", L"0049*", {1, 2, 3}, 480, 1020);
    EXPECT_GT(groupId, 0);
    EXPECT_GT(numberId, 0) << "the new key is the inserted row's";

    // A new enum, queried by key, takes the place of the entries AddGroupWithNumber filled, so the
    // expectations below test what was loaded and not what was set.
    CMPortBundleEnum groups = m->GetPortBundleEnum();
    groups.ExecuteIDFilter(groupId);
    CMPortBundleEntry group = groups.GetObjectByPrimaryKey(groupId);
    ASSERT_FALSE(group.IsNull());
    CMRoutedNumberEntry number = group.get_RoutedNumberEntryCollection().GetObjectByPrimaryKey(numberId);
    ASSERT_FALSE(number.IsNull());
    EXPECT_EQ(Text(number.get_NumberFilterPTR()), QStringLiteral("0049*"));
    EXPECT_EQ(number.get_Priority(), 300);
    EXPECT_TRUE(number.get_Enabled());
    // The helper sets no restriction, and that has to come back as null, not as a user key of 0.
    EXPECT_TRUE(number.get_IsUserRestrictionNull());
    ASSERT_EQ(number.get_TimeSliceEntryCollection().get_Count(), 3);

    // The slices are replaced as a whole.
    number.get_TimeSliceEntryCollection().RemoveAll();
    // One slice for day 0 takes the place of those for days 1, 2 and 3. The count below is 1 only
    // if the old rows are deleted; merely adding the new one would give 4.
    AddSlice(number, 0, 0, 1440);
    group.Update(true);
    EXPECT_EQ(RawCount(QStringLiteral("SELECT COUNT(*) FROM \"time_slices\"")), 1);

    // A routed number's slices and a trunk group's numbers go with it.
    groups.get_PrimaryCollection().Remove(group);
    groups.Update();
    EXPECT_EQ(RawCount(QStringLiteral("SELECT COUNT(*) FROM \"routed_numbers\"")), 0);
    EXPECT_EQ(RawCount(QStringLiteral("SELECT COUNT(*) FROM \"time_slices\"")), 0);
}

TEST_P(RoutingStoreTest, WritesNeedTheChangeRightNotTheViewRight)
{
    CreateStore();
    // The viewer holds right 11 but not 12, so it can load the group that the owner's connection
    // writes, yet may not change it.
    AddAdministrator(QStringLiteral("viewer"), QStringLiteral("pw-viewer"), {11});
    auto owner = Connect();
    const auto ids = AddGroupWithNumber(*owner, L"ISDN", L"0*", {0});
    auto m = Connect(QStringLiteral("pbx1"), QStringLiteral("viewer"), QStringLiteral("pw-viewer"));
    CMPortBundleEnum groups = m->GetPortBundleEnum();
    groups.ExecuteIDFilter(ids.first);
    CMPortBundleEntry group = groups.GetObjectByPrimaryKey(ids.first);
    CMRoutedNumberEntry number = group.get_RoutedNumberEntryCollection().get_Item(0);
    number.set_Priority(1);
    EXPECT_THROW(group.Update(true), CMZSecurityException);
    // The second attempt is a removal, made on the same entries after the refused change, so both
    // kinds of write are tried without the right.
    group.get_RoutedNumberEntryCollection().Remove(number);
    EXPECT_THROW(group.Update(true), CMZSecurityException);
    // One count covers both attempts: had the change gone through, the priority would be 1, and
    // had the removal gone through, the row would be missing. Either way the count would be 0.
    EXPECT_EQ(RawCount(QStringLiteral("SELECT COUNT(*) FROM \"routed_numbers\" WHERE \"Priority\" = 300")), 1);
    // Reading needs only the view right.
    EXPECT_EQ(m->GetAdminFacade().GetTrunkGroupAdminView1().get_Count(), 1);
}

TEST_P(RoutingStoreTest, TheStoreRefusesSlicesOutsideTheDay)
{
    CreateStore();
    auto m = Connect();
    // The empty list of days leaves the number without slices, so a row found at the end could
    // only come from a case that should have been refused.
    const auto ids = AddGroupWithNumber(*m, L"ISDN", L"0*", {});
    struct Case {
        int day, start, end;
    };
    // Days 7 and -1 lie just outside 0 to 6. The other cases break the rule that a slice starts
    // before it ends and ends by 1440: 600-600 and 1440-1440 are empty, 700-600 runs backwards,
    // and 0-1441 ends one minute too late.
    for (const Case c : {Case{7, 0, 1440}, Case{-1, 0, 60}, Case{1, 600, 600}, Case{1, 700, 600}, Case{1, 0, 1441}, Case{1, 1440, 1440}}) {
        SCOPED_TRACE(testing::Message() << c.day << " " << c.start << "-" << c.end);
        // The group is loaded anew for each case, because the entry of the case before still holds
        // its refused slice and would make the next update fail for the wrong reason.
        CMPortBundleEnum groups = m->GetPortBundleEnum();
        groups.ExecuteIDFilter(ids.first);
        CMPortBundleEntry group = groups.GetObjectByPrimaryKey(ids.first);
        CMRoutedNumberEntry number = group.get_RoutedNumberEntryCollection().get_Item(0);
        AddSlice(number, c.day, c.start, c.end);
        EXPECT_THROW(group.Update(true), CMException);
    }
    EXPECT_EQ(RawCount(QStringLiteral("SELECT COUNT(*) FROM \"time_slices\"")), 0);
}

TEST_P(RoutingStoreTest, TheViewsNameTheRestrictionsAndMaskTheDays)
{
    CreateStore();
    // One location, one group and one user are inserted, because the updates below pick their keys
    // with subqueries that have no WHERE. PostgreSQL rejects such a subquery when it returns more
    // than one row.
    RawExec(QStringLiteral("INSERT INTO \"locations\" (\"Name\") VALUES ('Berlin')"));
    RawExec(QStringLiteral("INSERT INTO \"groups\" (\"Name\") VALUES ('Sales')"));
    RawExec(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna')"));
    // Only Hamburg meets both conditions for an automatic row: Here is the local site, and Munich
    // has no master server.
    RawExec(QStringLiteral("INSERT INTO \"connected_sites\" (\"SiteGUID\", \"Name\", \"IsLocalSite\", \"MasterServer\") VALUES "
                           "('{00000000-0000-0000-0000-000000000001}', 'Here', 1, 'LOCAL'), "
                           "('{00000000-0000-0000-0000-000000000002}', 'Hamburg', 0, 'SRV1'), "
                           "('{00000000-0000-0000-0000-000000000003}', 'Munich', 0, NULL)"));
    auto m = Connect();
    const auto a = AddGroupWithNumber(*m, L"ISDN", L"0*", {0, 6}, 480, 1020);
    const auto b = AddGroupWithNumber(*m, L"Link", L"sip:*", {});
    RawExec(QStringLiteral("UPDATE \"port_bundles\" SET \"LocationID\" = (SELECT \"LocationID\" FROM \"locations\")"));
    // Only the second number gets restrictions. The first keeps none, so the same view is checked
    // for a name that is filled in and for one that is null.
    RawExec(QStringLiteral("UPDATE \"routed_numbers\" SET \"UserRestriction\" = (SELECT \"UserID\" FROM \"users\"), "
                           "\"GroupRestriction\" = (SELECT \"GroupID\" FROM \"groups\") WHERE \"RoutedNumbersEntryID\" = %1")
                .arg(b.second));

    ZAdmin::CMAdminFacade admin = m->GetAdminFacade();
    const auto groups = admin.GetTrunkGroupAdminView1();
    ASSERT_EQ(groups.get_Count(), 2);
    EXPECT_EQ(Text(groups.get_Item(0).get_NamePTR()), QStringLiteral("ISDN"));
    EXPECT_EQ(Text(groups.get_Item(0).get_LocationNamePTR()), QStringLiteral("Berlin"));

    CMAutomaticRoutingTableAdminViewPrimaryCollection automatic;
    // The call gives two results: the routed numbers as its return value, and the rows derived
    // from the connected sites in the collection passed in.
    const auto rows = admin.GetRoutingTableAdminView2(automatic);
    ASSERT_EQ(automatic.get_Count(), 1) << "only other sites with a master server";
    EXPECT_EQ(Text(automatic.get_Item(0).get_MasterServerPTR()), QStringLiteral("SRV1"));
    ASSERT_EQ(rows.get_Count(), 2);
    const auto first = rows.GetObjectByPrimaryKey(a.second);
    // The mask has day d on bit d + 1: day 0 gives 0x02 and day 6 gives 0x80, together 0x82. Both
    // slices share the same times, which the row shows as its start and end.
    EXPECT_EQ(first.get_DayOfWeek(), 0x82);
    EXPECT_EQ(first.get_StartMinOfDay(), 480);
    EXPECT_EQ(first.get_EndMinOfDay(), 1020);
    EXPECT_TRUE(first.get_IsUserRestrictionNameNull());
    const auto second = rows.GetObjectByPrimaryKey(b.second);
    // A number without slices has a mask of 0 but null times. A null mask means something else:
    // the days were not asked for, as in the call with false further down.
    EXPECT_EQ(second.get_DayOfWeek(), 0) << "no slices, no days";
    EXPECT_TRUE(second.get_IsStartMinOfDayNull());
    EXPECT_EQ(Text(second.get_UserRestrictionNamePTR()), QStringLiteral("Anna"));
    EXPECT_EQ(Text(second.get_GroupRestrictionNamePTR()), QStringLiteral("Sales"));
    EXPECT_EQ(Text(second.get_PortBundleNamePTR()), QStringLiteral("Link"));

    const auto one = admin.GetRoutingTableAdminView1(a.second);
    ASSERT_EQ(one.get_Count(), 1);
    // Without the days, for a reader of the slices themselves: the rest as with them.
    const auto bare = admin.GetRoutingTableAdminView1(a.second, false).GetObjectByPrimaryKey(a.second);
    ASSERT_FALSE(bare.IsNull());
    EXPECT_TRUE(bare.get_IsDayOfWeekNull() && bare.get_IsStartMinOfDayNull() && bare.get_IsEndMinOfDayNull());
    EXPECT_EQ(Text(bare.get_PortBundleNamePTR()), QStringLiteral("ISDN"));
    EXPECT_EQ(bare.get_RoutedNumbersEntryID(), a.second);
    std::vector<std::array<int, 4>> slices;
    // The callback runs once per slice and gets the number's key with it. The vectors are compared
    // in order, so day 0 has to arrive before day 6.
    admin.ReadTimeSlices(a.second, [&](int id, int day, int start, int end) { slices.push_back({id, day, start, end}); });
    EXPECT_EQ(slices, (std::vector<std::array<int, 4>>{{a.second, 0, 480, 1020}, {a.second, 6, 480, 1020}}));
    // A key that no routed number has gives an empty collection, not an exception.
    EXPECT_EQ(admin.GetRoutingTableAdminView1(12345).get_Count(), 0);

    // A routed number restricted to a user is a record of its own: the user is not removed under it.
    EXPECT_THROW(RawExec(QStringLiteral("DELETE FROM \"users\"")), CMException);
    EXPECT_EQ(RawCount(QStringLiteral("SELECT COUNT(*) FROM \"routed_numbers\"")), 2);
}

TEST_P(RoutingStoreTest, AnUpgradedStoreKeepsTheRestrictionsTiedToTheRebuiltUsers)
{
    // A store of the schema before the routing table, with a user, a group and a location.
    auto s = CMSession::Open(*m_location, QString(), QStringLiteral("pbx1"), CMSession::Check::None);
    QSqlDatabase db = s->Db();
    // The last argument is the version to stop at; without it the upgrade runs to the current one.
    // CreateStore is not used here: the schema is raised in steps to 5, 32 and then the current
    // version, with rows inserted at each stop for the later migrations to carry over.
    CMStoreSchema::Upgrade(db, s->Dialect(), QByteArray(), 5);
    s->Exec(QStringLiteral("INSERT INTO \"locations\" (\"Name\") VALUES ('Berlin')"));
    s->Exec(QStringLiteral("INSERT INTO \"groups\" (\"Name\") VALUES ('Sales')"));
    s->Exec(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna')"));
    // Routed numbers restricted to each party, with slices, while their removal still took them along;
    // the last one numbered is gone again.
    CMStoreSchema::Upgrade(db, s->Dialect(), QByteArray(), 32);
    s->Exec(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\") VALUES ('ISDN')"));
    struct Restriction {
        const char *column, *party, *key;
    };
    // Each line names the restricting column, the party's table and that table's key. The inserts
    // below and the removals at the end of the test both run from this list.
    const Restriction restrictions[] = {{"UserRestriction", "users", "UserID"},
                                        {"GroupRestriction", "groups", "GroupID"},
                                        {"LocationRestriction", "locations", "LocationID"}};
    for (const Restriction& r : restrictions)
        s->Exec(QStringLiteral("INSERT INTO \"routed_numbers\" (\"PortBundleID\", \"%1\") VALUES "
                               "((SELECT \"PortBundleID\" FROM \"port_bundles\"), (SELECT \"%3\" FROM \"%2\"))")
                    .arg(QLatin1String(r.column), QLatin1String(r.party), QLatin1String(r.key)));
    // A fourth number, without a restriction. It is inserted last to take the highest key, and is
    // deleted again below.
    s->Exec(QStringLiteral("INSERT INTO \"routed_numbers\" (\"PortBundleID\") SELECT \"PortBundleID\" FROM \"port_bundles\""));
    s->Exec(QStringLiteral("INSERT INTO \"time_slices\" (\"RoutedNumbersEntryID\", \"DayOfWeek\", \"StartMinOfDay\", \"EndMinOfDay\") "
                           "SELECT \"RoutedNumbersEntryID\", 1, 0, 1440 FROM \"routed_numbers\""));
    QSqlQuery last = s->Exec(QStringLiteral("SELECT MAX(\"RoutedNumbersEntryID\") FROM \"routed_numbers\""));
    ASSERT_TRUE(last.next());
    const int gone = last.value(0).toInt();
    // SQLite will not drop a table while a SELECT on the same connection is still active, so the
    // query is closed before the remaining migrations run.
    last.finish();
    s->Exec(QStringLiteral("DELETE FROM \"routed_numbers\" WHERE \"RoutedNumbersEntryID\" = %1").arg(gone));
    // Every later migration runs (version numbers may leave gaps).
    ASSERT_GT(CMStoreSchema::Upgrade(db, s->Dialect(), QByteArray()), 0);
    ASSERT_EQ(CMStoreSchema::Version(db), CMStoreSchema::CurrentVersion());

    // The rows, their slices and the numbering stay; a restriction still names a party that exists.
    QSqlQuery added = s->Exec(QStringLiteral("INSERT INTO \"routed_numbers\" (\"PortBundleID\") SELECT \"PortBundleID\" FROM \"port_bundles\" "
                                             "RETURNING \"RoutedNumbersEntryID\""));
    ASSERT_TRUE(added.next());
    // If the four numbers had keys 1 to 4, key 4 is gone and the new row must get at least 5.
    // Numbering restarted from the highest remaining row would hand out 4 again.
    EXPECT_GT(added.value(0).toInt(), gone) << "no key is numbered twice";
    // While a RETURNING statement is still active, SQLite does not commit its insert, and the
    // counts below read through another session.
    added.finish();
    // No user has the key 4711, so the insert fails only if the column still refers to the users
    // table after the migrations.
    EXPECT_THROW(s->Exec(QStringLiteral("INSERT INTO \"routed_numbers\" (\"PortBundleID\", \"UserRestriction\") VALUES "
                                        "((SELECT \"PortBundleID\" FROM \"port_bundles\"), 4711)")),
                 CMException);
    s.reset();
    // Three restricted numbers and the one added after the upgrade make 4; the refused insert
    // leaves nothing.
    EXPECT_EQ(RawCount(QStringLiteral("SELECT COUNT(*) FROM \"routed_numbers\"")), 4);
    // Four slices were written, one per number. The deleted number took its own along and the
    // added one has none, which leaves 3.
    EXPECT_EQ(RawCount(QStringLiteral("SELECT COUNT(*) FROM \"time_slices\"")), 3);
    // SQLite drops a table's indexes together with the table, so a migration that rebuilds
    // routed_numbers has to create all four again. The query reads SQLite's own catalogue and
    // cannot run on PostgreSQL.
    if (GetParam() == Backend::SQLite)
        EXPECT_EQ(RawCount(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE tbl_name = 'routed_numbers' AND type = 'index' "
                                          "AND name IN ('routed_numbers_port_bundle', 'routed_numbers_user', 'routed_numbers_group', "
                                          "'routed_numbers_location')")),
                  4);

    // No party takes the routed numbers restricted to it along: each removal is refused.
    for (const Restriction& r : restrictions) {
        SCOPED_TRACE(r.party);
        // The DELETE has no WHERE and meets the party's single row, to which one routed number
        // still refers.
        EXPECT_THROW(RawExec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(r.party))), CMException);
        EXPECT_EQ(RawCount(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(r.party))), 1);
    }
    // A removal that cascaded would have taken a routed number with it and lowered this count.
    EXPECT_EQ(RawCount(QStringLiteral("SELECT COUNT(*) FROM \"routed_numbers\"")), 4);
}
