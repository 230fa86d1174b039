// Trunks in the store: the coverage rule of public numbers by number ranges, trunks with their
// ranges and published items, the views and the checks of the admin facade.
#include "storefixture.h"

#include "platform/storeclient/cmadminfacade.h"
#include "platform/storeclient/cmnumbercoverage.h"
#include "platform/storeclient/cmpublicnumberenum.h"
#include "platform/storeclient/cmuserdbexception.h"

#include <QSqlQuery>

using namespace ZConfigStore;
using namespace ZConfigStore::ZPortBundle;

// Checks the coverage rule on plain values, without a store. A number is covered when its fixed
// part matches, its tail is as wide as the range's start and the tail lies between start and end.
TEST(NumberCoverage, RangesCoverByPrefixWidthAndDigitOrder)
{
    struct Case {
        const char* number;
        CMNumberRangeSpec range;
        bool covered;
    };
    // Stands for +49 30 1234 with the tails 100 to 199. For +49301234150 the fixed part +49301234
    // leaves 150, three digits like the start and within the limits.
    const CMNumberRangeSpec ddi{0, "49", "30", "1234", "100", "199", ""};
    const CMNumberRangeSpec single{0, "49", "30", "1234", "5", "", ""};
    // The blanks, the at sign and the mixed case of the domain must not matter; the user part
    // comes from the head number.
    const CMNumberRangeSpec sip{1, "", "", "alice", "", "", " @Example.NET "};
    const Case cases[] = {
        {"+49301234100", ddi, true},
        {"+49301234150", ddi, true},
        {"+49301234199", ddi, true},
        {"+49 30 1234 150", ddi, true},       // blanks do not count
        {"+49301234099", ddi, false},         // below the start
        {"+49301234200", ddi, false},         // above the end
        {"+4930123415", ddi, false},          // narrower than the start
        {"+493012341500", ddi, false},        // wider than the start
        {"+49301235150", ddi, false},         // another head
        {"+49301234x50", ddi, false},
        {"+49301234", ddi, false},
        {"+493012345", single, true},          // a range of its start alone
        {"+493012346", single, false},
        {"sip:alice@example.net", sip, true},
        {"SIP:alice@EXAMPLE.net", sip, true},  // the domain in any case
        {"sip:Alice@example.net", sip, false}, // the user exactly
        {"sip:alice@example.org", sip, false},
        {"sip:bob@example.net", sip, false},
        {"+49301234150", sip, false},
        {"sip:alice@example.net", ddi, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(CMIsPublicNumberCoveredByRange(QString::fromUtf8(c.number), c.range), c.covered);
    }
    // Tails of the same width compare as digit strings; an end wider than the start covers every
    // tail of the start's width above the start.
    EXPECT_TRUE(CMIsPublicNumberCoveredByRange(QStringLiteral("+4930123409"), {0, "49", "30", "1234", "05", "100", ""}));
    // The tail 04 is as wide as the start 05 but lies below it, so the wider end 100 does not
    // help.
    EXPECT_FALSE(CMIsPublicNumberCoveredByRange(QStringLiteral("+4930123404"), {0, "49", "30", "1234", "05", "100", ""}));
}

// Adds trunks through the library and counts rows past it, so the tests compare what the library
// did with what is in the tables.
class TrunkStoreTest : public StoreTest {
protected:
    // Opens a session of its own, so it sees committed rows. A result without a row gives -1,
    // which no expected count matches.
    int RawCount(const QString& sql)
    {
        QSqlQuery q = RawSession()->Exec(sql);
        return q.next() ? q.value(0).toInt() : -1;
    }

    // A trunk group of the kind with one trunk holding the ranges; the trunk's key.
    int AddTrunk(CMLibManager& m, int kind, const wchar_t* name, std::initializer_list<CMNumberRangeSpec> ranges,
                 int* groupId = nullptr)
    {
        // Builds the whole tree in memory, ranges and a published item into the trunk, the trunk
        // into its group, and stores it with one Update. The trunk gets one published item even
        // when the range list is empty.
        CMPortBundleEnum groups = m.GetPortBundleEnum();
        groups.ExecuteAllFilter();
        CMPortBundleEntry group;
        group.SetDefaultValues();
        group.set_Name(name);
        group.set_PortBundleType(kind);
        CMPortEntry port;
        port.SetDefaultValues();
        port.set_Name(name);
        for (const CMNumberRangeSpec& r : ranges) {
            CMPortNumberRangeEntry range;
            range.SetDefaultValues();
            range.set_NumberType(r.NumberType);
            range.set_CountryCode(r.CountryCode.toStdWString().c_str());
            range.set_AreaCode(r.AreaCode.toStdWString().c_str());
            range.set_HeadNumber(r.HeadNumber.toStdWString().c_str());
            range.set_TailNumberStart(r.TailNumberStart.toStdWString().c_str());
            range.set_TailNumberEnd(r.TailNumberEnd.toStdWString().c_str());
            range.set_Realm(r.Realm.toStdWString().c_str());
            port.get_PortNumberRangeEntryCollection().Add(range);
        }
        CMPublishedItemEntry item;
        item.SetDefaultValues();
        item.set_ItemType(1);
        item.set_ItemID(5);
        port.get_PublishedItemEntryCollection().Add(item);
        group.get_PortEntryCollection().Add(port);
        groups.get_PrimaryCollection().Add(group);
        // The keys are given here, so both are read after this call; before it the children cannot
        // know their trunk's key either.
        groups.Update();
        if (groupId)
            *groupId = group.get_PortBundleID();
        return port.get_PortID();
    }

    // Written past the library, with the number alone and the other columns left to the table.
    void AddPublicNumber(const QString& number)
    {
        RawExec(QStringLiteral("INSERT INTO \"public_numbers\" (\"Number\") VALUES ('%1')").arg(number));
    }
};
INSTANTIATE_TEST_SUITE_P(Backends, TrunkStoreTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

// Follows the children's keys from the insert to the removal: a group that still has a trunk is
// refused, while a trunk takes its ranges and its published item along.
TEST_P(TrunkStoreTest, TrunksKeepTheirChildrenAndGoWithThem)
{
    CreateStore();
    auto m = Connect();
    int groupId = 0;
    const int portId = AddTrunk(*m, 2, L"ISDN 1", {{0, "49", "30", "1234", "100", "199", ""}}, &groupId);
    ASSERT_GT(portId, 0);
    EXPECT_EQ(RawCount(QStringLiteral("SELECT COUNT(*) FROM \"published_items\" WHERE \"PortID\" = %1").arg(portId)), 1)
        << "published items carry the inserted trunk's key";
    EXPECT_EQ(RawCount(QStringLiteral("SELECT COUNT(*) FROM \"port_number_ranges\" WHERE \"PortID\" = %1").arg(portId)), 1);

    // A trunk group with trunks stays.
    CMPortBundleEnum groups = m->GetPortBundleEnum();
    groups.ExecuteAllFilter();
    // Removes the group in memory; the store refuses at the Update that follows, and the trunk is
    // still there.
    groups.get_PrimaryCollection().Remove(groups.GetObjectByPrimaryKey(groupId));
    EXPECT_THROW(groups.Update(), CMException);
    EXPECT_EQ(RawCount(QStringLiteral("SELECT COUNT(*) FROM \"ports\"")), 1);

    // The trunk goes with its ranges and published items.
    groups.ExecuteAllFilter();
    // The reload has brought back the group that the refused removal had taken out of the
    // collection.
    CMPortBundleEntry group = groups.GetObjectByPrimaryKey(groupId);
    group.get_PortEntryCollection().Remove(group.get_PortEntryCollection().GetObjectByPrimaryKey(portId));
    // Called with true, the group's Update also carries the changes among its trunks, here the
    // removal.
    group.Update(true);
    // The store had a single trunk, so counting without a condition is enough.
    EXPECT_EQ(RawCount(QStringLiteral("SELECT COUNT(*) FROM \"port_number_ranges\"")), 0);
    EXPECT_EQ(RawCount(QStringLiteral("SELECT COUNT(*) FROM \"published_items\"")), 0);
}

// A trunk's password must not be readable in the table, and an administrator whose profile holds
// role 11 alone can read trunks but not change them.
TEST_P(TrunkStoreTest, SecretsAreSealedAndWritesNeedTheChangeRight)
{
    CreateStore();
    AddAdministrator(QStringLiteral("viewer"), QStringLiteral("pw-viewer"), {11});
    auto m = Connect();
    int groupId = 0;
    const int portId = AddTrunk(*m, 4, L"SIP 1", {}, &groupId);
    CMPortBundleEnum groups = m->GetPortBundleEnum();
    groups.ExecuteAllFilter();
    CMPortEntry port = groups.GetObjectByPrimaryKey(groupId).get_PortEntryCollection().GetObjectByPrimaryKey(portId);
    EXPECT_FALSE(port.get_IsSIPPasswordSet());
    port.set_SIPPasswordDecrypted(L"s3cret-word");
    // The port refers to the row inside the group, so updating the group stores the password set
    // through it.
    groups.GetObjectByPrimaryKey(groupId).Update(true);
    // Looks for a part of the word, so a password stored in plain text would be found even with
    // something around it.
    EXPECT_EQ(RawCount(QStringLiteral("SELECT COUNT(*) FROM \"ports\" WHERE \"SIPPassword\" LIKE '%s3cret%'")), 0);
    groups.ExecuteAllFilter();
    // Asked after a reload, so the answer comes from the stored row and not from the value just
    // set.
    EXPECT_TRUE(groups.GetObjectByPrimaryKey(groupId).get_PortEntryCollection().GetObjectByPrimaryKey(portId).get_IsSIPPasswordSet());

    auto viewer = Connect(QStringLiteral("pbx1"), QStringLiteral("viewer"), QStringLiteral("pw-viewer"));
    CMPortBundleEnum seen = viewer->GetPortBundleEnum();
    seen.ExecuteAllFilter();
    CMPortBundleEntry group = seen.GetObjectByPrimaryKey(groupId);
    // The change in memory is accepted; the right is checked when the group is updated.
    group.get_PortEntryCollection().GetObjectByPrimaryKey(portId).set_Name(L"renamed");
    EXPECT_THROW(group.Update(true), CMZSecurityException);
    // Reading still works for the same administrator after the refusal.
    EXPECT_EQ(viewer->GetAdminFacade().GetTrunkAdminView1().get_Count(), 1);
}

// A new store must offer provider profiles for all six trunk kinds, whose values are single bits
// from 1 to 32.
TEST_P(TrunkStoreTest, ProfilesAreSeededForEveryKind)
{
    CreateStore();
    auto m = Connect();
    CMPortBundleEnum groups = m->GetPortBundleEnum();
    for (int kind : {1, 2, 4, 8, 16, 32}) {
        SCOPED_TRACE(kind);
        EXPECT_GT(groups.GetProviderProfileByPortBundleType(kind).get_Count(), 0);
    }
    // The profile is looked for by its ID anywhere in the list, since its position is not part of
    // what is tested.
    const auto sip = groups.GetProviderProfileByPortBundleType(4);
    bool custom = false;
    for (int i = 0; i < sip.get_Count(); ++i)
        custom = custom || Take(sip.get_Item(i).get_ProviderIDPTR()) == QStringLiteral("customDefaults");
    EXPECT_TRUE(custom);
    const auto numbers = groups.GetAllNumberFormatProfiles();
    bool extension = false;
    for (int i = 0; i < numbers.get_Count(); ++i)
        extension = extension || Take(numbers.get_Item(i).get_ProfileIDPTR()) == QStringLiteral("Extension");
    EXPECT_TRUE(extension);
}

// Number 120 is covered by A alone, 155 by A and B, 300 by neither, and the SIP address by A
// alone. The lists of dependent and abandoned numbers follow from that.
TEST_P(TrunkStoreTest, DependentAndAbandonedPublicNumbers)
{
    CreateStore();
    auto m = Connect();
    const int a = AddTrunk(*m, 2, L"A", {{0, "49", "30", "1234", "100", "199", ""}, {1, "", "", "alice", "", "", "@example.net"}});
    const int b = AddTrunk(*m, 2, L"B", {{0, "49", "30", "1234", "150", "159", ""}});
    for (const char* n : {"+49301234120", "+49301234155", "+49301234300", "sip:alice@example.net"})
        AddPublicNumber(QString::fromLatin1(n));
    // Finds the key by the number's text; -1 says that the number is not in the store, which the
    // end of the test uses to see a removal.
    auto ids = [&](const QString& number) {
        QSqlQuery q = RawSession()->Exec(QStringLiteral("SELECT \"PublicNumberID\" FROM \"public_numbers\" WHERE \"Number\" = ?"), {number});
        return q.next() ? q.value(0).toInt() : -1;
    };
    ZAdmin::CMAdminFacade facade = m->GetAdminFacade();
    // A trunk's dependent numbers are those no other trunk covers: 155 stays with whichever remains.
    EXPECT_EQ(facade.GetDependantPublicNumbersByPort(a).Items(),
              (QList<QString>{QString::number(ids("+49301234120")), QString::number(ids("sip:alice@example.net"))}));
    // B covers just 155, and A covers it too, so nothing depends on B.
    EXPECT_EQ(facade.GetDependantPublicNumbersByPort(b).get_Count(), 0);
    // An unknown trunk gives an empty list, not an error.
    EXPECT_EQ(facade.GetDependantPublicNumbersByPort(999).get_Count(), 0);

    // Removing A's ranges abandons what no other trunk covers; B still covers 155.
    auto view = facade.GetNumberRangeAdminView1();
    ASSERT_EQ(view.get_Count(), 3);
    // Runs backwards, because RemoveAt moves the later entries down and a forward loop would skip
    // one. Of the three ranges A's two go and B's stays.
    for (int i = view.get_Count() - 1; i >= 0; --i)
        if (view.get_Item(i).get_PortID() == a)
            view.RemoveAt(i);
    // The view stands for the ranges as they would be after a save, compared with the stored ones.
    // 300 is missing from the result because no stored range covered it before.
    EXPECT_EQ(facade.GetAbandonedPublicNumbersByNumberRangeList(view).Items(),
              (QList<int>{ids("+49301234120"), ids("sip:alice@example.net")}));
    // A new range that covers 120 again keeps it.
    CMNumberRangeAdminViewEntry added;
    added.SetDefaultValues();
    added.set_NumberType(0);
    added.set_CountryCode(L"49");
    added.set_AreaCode(L"30");
    // Another split of the same digits: head 12341 with tail 20 spells the number that head 1234
    // with tail 120 spells, so 120 is covered again.
    added.set_HeadNumber(L"12341");
    added.set_TailNumberStart(L"20");
    added.set_TailNumberEnd(L"29");
    view.Add(added);
    EXPECT_EQ(facade.GetAbandonedPublicNumbersByNumberRangeList(view).Items(), QList<int>{ids("sip:alice@example.net")});
    // The unchanged view abandons nothing.
    EXPECT_EQ(facade.GetAbandonedPublicNumbersByNumberRangeList(facade.GetNumberRangeAdminView1()).get_Count(), 0);

    // Each comes with its row as read there, which its removal compares with: a number another
    // connection changed since stays; one left alone goes; a removal without such a read is refused.
    std::vector<QVariantList> read;
    // The view still holds the added range, so the SIP address is the one number left, and one row
    // comes with it.
    const QList<int> abandoned = facade.GetAbandonedPublicNumbersByNumberRangeList(view, &read).Items();
    ASSERT_EQ(abandoned.size(), 1);
    ASSERT_EQ(read.size(), 1u);
    read.clear();
    // The rows stand in the order of the returned keys: read[0] belongs to dependent[0], read[1]
    // to dependent[1].
    const QStringList dependent = facade.GetDependantPublicNumbersByPort(a, &read).Items();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].value(ZUsers::CMPublicNumberEntry::Number).toString(), QStringLiteral("+49301234120"));
    // Changes the first number from another session after it was read, so read[0] no longer
    // matches the stored row.
    RawSession()->Exec(QStringLiteral("UPDATE \"public_numbers\" SET \"Hide\" = 1 WHERE \"PublicNumberID\" = ?"), {dependent[0].toInt()});
    ZUsers::CMPublicNumberEnum numbers = m->GetPublicNumberEnum();
    EXPECT_THROW(numbers.DeletePublicNumberEntry(dependent[0].toInt(), read[0]), CMUserDbException);
    EXPECT_THROW(numbers.DeletePublicNumberEntry(dependent[1].toInt(), QVariantList()), CMException);
    // Nobody touched this row since it was read, so its removal goes through.
    numbers.DeletePublicNumberEntry(dependent[1].toInt(), read[1]);
    EXPECT_GT(ids("+49301234120"), 0);
    EXPECT_EQ(ids("sip:alice@example.net"), -1);
}

// Checks the four answers: 1 for a server of another site, 2 for text that is no host name or
// address, 3 for an address not yet in use, 4 for the local server or one another trunk links to.
TEST_P(TrunkStoreTest, LinkAddressAnswers)
{
    CreateStore();
    // The remote site has a master and a standby server, and both must be recognised.
    RawExec(QStringLiteral("INSERT INTO \"connected_sites\" (\"SiteGUID\", \"Name\", \"IsLocalSite\", \"MasterServer\", \"StandbyServer\") "
                           "VALUES ('{00000000-0000-0000-0000-000000000001}', 'Here', 1, 'pbx1', NULL), "
                           "('{00000000-0000-0000-0000-000000000002}', 'Hamburg', 0, 'pbx-hh.example.net', '192.0.2.7')"));
    auto m = Connect();
    int linkGroup = 0;
    const int link = AddTrunk(*m, 16, L"Link", {}, &linkGroup);
    // Gives the link trunk its remote server directly in the table, so that the address counts as
    // taken.
    RawExec(QStringLiteral("UPDATE \"ports\" SET \"RemoteServer\" = 'pbx-mu.example.net' WHERE \"PortID\" = %1").arg(link));
    struct Case {
        const char* address;
        int answer;
    };
    for (const Case c : {Case{"PBX-HH.example.net", 1}, Case{"192.0.2.7", 1}, Case{"not a host", 2}, Case{"", 2},
                         Case{"-bad.example.net", 2}, Case{"pbx-xx.example.net", 3}, Case{"2001:db8::1", 3},
                         Case{"pbx1", 4}, Case{"pbx-mu.example.net", 4}}) {
        SCOPED_TRACE(c.address);
        // Starts at a value that is no answer, so a call that leaves it untouched fails the
        // comparison.
        int answer = -1;
        // The return value reports the call itself; the verdict on the address comes back through
        // the second argument.
        EXPECT_EQ(m->GetAdminFacade().CheckLinkAddress(QString::fromLatin1(c.address).toStdWString().c_str(), answer), 0);
        EXPECT_EQ(answer, c.answer);
    }
    int answer = -1;
    // The third argument names the trunk being edited, whose own link is left out. The same
    // address gave 4 in the loop and gives 3 here.
    m->GetAdminFacade().CheckLinkAddress(L"pbx-mu.example.net", answer, link);
    EXPECT_EQ(answer, 3) << "the trunk's own link is no other trunk's";
}
