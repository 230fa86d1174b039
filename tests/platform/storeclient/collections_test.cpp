// Collections hold each entry once and find entries by key after their keys change; entries hand
// out texts that stay the caller's until given back.
#include "storefixture.h"

using namespace ZConfigStore;
using namespace ZConfigStore::ZAdmin;

using CollectionsTest = StoreTest;
INSTANTIATE_TEST_SUITE_P(Backends, CollectionsTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

TEST_P(CollectionsTest, AnEntryIsHeldOnceAndCanComeBackAfterRemoval)
{
    CreateStore();
    auto m = Connect();
    CMAdminProfileEnum e = m->GetAdminProfileEnum();
    auto coll = e.get_PrimaryCollection();
    CMAdminProfileEntry p = NewProfile(coll, QStringLiteral("ops"));
    const CMAdminProfileEntry sameRecord = coll.get_Item(0);
    coll.Add(p);
    coll.Add(sameRecord);
    EXPECT_EQ(coll.get_Count(), 1);
    // Another collection may hold it too; each holds it once.
    CMAdminProfileEnum other = m->GetAdminProfileEnum();
    auto otherColl = other.get_PrimaryCollection();
    otherColl.Add(p);
    otherColl.Add(p);
    EXPECT_EQ(otherColl.get_Count(), 1);
    otherColl.Remove(p);
    EXPECT_EQ(otherColl.get_Count(), 0);
    EXPECT_EQ(coll.get_Count(), 1);
    e.Update();

    // A stored entry that was removed and added back is kept, not deleted.
    const int id = p.get_AdminProfileID();
    coll.Remove(p);
    EXPECT_FALSE(coll.ContainsObjectByPrimaryKey(id));
    coll.Add(p);
    coll.Add(p);
    EXPECT_EQ(coll.get_Count(), 1);
    EXPECT_TRUE(coll.ContainsObjectByPrimaryKey(id));
    e.Update();
    e.ExecuteIDFilter(id);
    EXPECT_EQ(e.Count(), 1);
}

TEST_P(CollectionsTest, LookUpsFollowTheKeysOfTheirEntries)
{
    CreateStore();
    auto m = Connect();
    CMAdminProfileEnum e = m->GetAdminProfileEnum();
    auto coll = e.get_PrimaryCollection();
    CMAdminProfileEntry a = NewProfile(coll, QStringLiteral("a"), {3});
    CMAdminProfileEntry b = NewProfile(coll, QStringLiteral("b"), {4, 5});
    a.set_AdminProfileID(901);
    b.set_AdminProfileID(902);
    auto copy = coll.CreateSortableFilterCollection();
    ASSERT_FALSE(coll.GetObjectByPrimaryKey(902).IsNull());   // both indexes are built now
    ASSERT_FALSE(copy.GetObjectByPrimaryKey(902).IsNull());

    // A key set after the index was built: every collection holding the entry finds it anew.
    b.set_AdminProfileID(903);
    for (const CMAdminProfileEntrySortableCollection& c : {CMAdminProfileEntrySortableCollection(coll.Data()), copy}) {
        EXPECT_TRUE(c.GetObjectByPrimaryKey(902).IsNull());
        EXPECT_EQ(Take(c.GetObjectByPrimaryKey(903).get_NamePTR()), QStringLiteral("b"));
    }
    // A key change elsewhere leaves these look-ups right.
    CMAdminProfileEnum other = m->GetAdminProfileEnum();
    auto otherColl = other.get_PrimaryCollection();
    NewProfile(otherColl, QStringLiteral("elsewhere")).set_AdminProfileID(901);
    EXPECT_EQ(Take(coll.GetObjectByPrimaryKey(901).get_NamePTR()), QStringLiteral("a"));

    // Storing gives the entries the store's keys, and their roles the parent's: found by those.
    a.SetAdminProfileIDNull();
    b.SetAdminProfileIDNull();
    EXPECT_TRUE(coll.GetObjectByPrimaryKey(901).IsNull());
    e.Update();
    const int bid = b.get_AdminProfileID();
    EXPECT_EQ(Take(coll.GetObjectByPrimaryKey(bid).get_NamePTR()), QStringLiteral("b"));
    EXPECT_EQ(Take(copy.GetObjectByPrimaryKey(bid).get_NamePTR()), QStringLiteral("b"));
    auto roles = b.get_AdminProfileRoleEntryCollection();
    EXPECT_TRUE(roles.ContainsObjectByPrimaryKey(bid, 5));
    EXPECT_FALSE(roles.ContainsObjectByPrimaryKey(a.get_AdminProfileID(), 5));

    // Sorting by a number, and removing, keep the look-ups right.
    copy.Sort(CMAdminProfileEntry::AdminProfileID, FALSE);
    EXPECT_EQ(copy.get_Item(0).get_AdminProfileID(), bid);
    copy.RemoveAt(0);
    EXPECT_TRUE(copy.GetObjectByPrimaryKey(bid).IsNull());
    EXPECT_FALSE(coll.GetObjectByPrimaryKey(bid).IsNull());
}

TEST_P(CollectionsTest, HandedOutTextsAreTheCallersUntilGivenBack)
{
    CreateStore();
    auto m = Connect();
    CMAdminProfileEnum e = m->GetAdminProfileEnum();
    auto coll = e.get_PrimaryCollection();
    NewProfile(coll, QStringLiteral("ops")).set_Description(L"Operators \U0001D11E");
    e.Update();
    e.ExecuteNameFilter(L"ops");
    ASSERT_TRUE(e.MoveFirst());
    CMAdminProfileEntry p = e.GetCurrentObject();
    wchar_t* name = p.get_NamePTR();
    wchar_t* nameAgain = p.get_NamePTR();
    wchar_t* description = p.get_DescriptionPTR();
    EXPECT_EQ(Take(nameAgain), QStringLiteral("ops"));
    p.set_Name(L"renamed");
    EXPECT_EQ(Take(p.get_NamePTR()), QStringLiteral("renamed"));
    e.Clear();
    p = CMAdminProfileEntry();   // the entry is gone; the texts handed out are not
    EXPECT_EQ(Take(description), QStringLiteral("Operators \U0001D11E"));
    EXPECT_EQ(Take(name), QStringLiteral("ops"));
}
