// Entries, collections and enumerators over the administration profiles and connected sites.
#include "storefixture.h"
#include "platform/storeclient/cmaccessprofileentry.h"
#include <functional>

using namespace ZConfigStore;
using namespace ZConfigStore::ZAdmin;

namespace {

// The result is a temporary, so a pointer from W(...).c_str() is valid only until the end of the
// full expression; use it directly as an argument and do not keep it.
std::wstring W(const QString& s)
{
    return s.toStdWString();
}

// Reads by index and in the order of the collection, so the enumerator's cursor stays where it
// was.
QStringList Names(CMAdminProfileEnum& e)
{
    QStringList names;
    auto coll = e.get_PrimaryCollection();
    for (int i = 0; i < coll.get_Count(); ++i)
        names << Take(coll.get_Item(i).get_NamePTR());
    return names;
}

} // namespace

using EntriesTest = StoreTest;
// Sorting, pattern matching and error texts differ between the two databases by nature, so running
// each test on both holds the store to one behaviour.
INSTANTIATE_TEST_SUITE_P(Backends, EntriesTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

TEST_P(EntriesTest, CursorRules)
{
    CreateStore();
    auto m = Connect();
    CMAdminProfileEnum e = m->GetAdminProfileEnum();
    // Before any filter and on an empty result there is no current entry.
    EXPECT_EQ(e.Count(), 0);
    EXPECT_FALSE(e.MoveFirst());
    EXPECT_FALSE(e.MoveNext());
    EXPECT_THROW(e.GetCurrentObject(), CMException);
    e.ExecuteNameFilter(L"no such profile");
    EXPECT_EQ(e.Count(), 0);
    EXPECT_FALSE(e.MoveFirst());
    EXPECT_THROW(e.GetCurrentObject(), CMException);

    auto coll = e.get_PrimaryCollection();
    // "b" is created before "a" so that key order and name order differ: by key the result is full
    // profile, b, a, and by name it is a, b, full profile.
    NewProfile(coll, QStringLiteral("b"));
    NewProfile(coll, QStringLiteral("a"));
    e.Update();
    e.ExecuteAllFilter();   // the full administration profile and the two, in key order
    ASSERT_EQ(e.Count(), 3);
    // MoveNext before MoveFirst starts at the first entry.
    EXPECT_TRUE(e.MoveNext());
    EXPECT_EQ(Take(e.GetCurrentObject().get_NamePTR()), CMStoreSetup::FullProfileName);
    EXPECT_TRUE(e.MoveFirst());
    EXPECT_TRUE(e.MoveNext());
    EXPECT_EQ(Take(e.GetCurrentObject().get_NamePTR()), QStringLiteral("b"));
    EXPECT_TRUE(e.MoveNext());
    // With three entries the cursor has gone from the full profile to b and to a. The next step
    // leaves the result, and further steps stay outside and keep returning false; only MoveFirst
    // brings the cursor back.
    EXPECT_FALSE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext());
    EXPECT_THROW(e.GetCurrentObject(), CMException);
    EXPECT_TRUE(e.MoveFirst());

    CMOrderByList byName;
    byName.Add(L"Name");
    e.ExecuteAllFilter(byName);
    EXPECT_EQ(Names(e), (QStringList{QStringLiteral("a"), QStringLiteral("b"), CMStoreSetup::FullProfileName}));
    CMOrderByList bad;
    // A column name cannot be bound as a parameter in an ORDER BY, so text that names no field has
    // to be refused before a statement is built. Add takes it; the filter call throws.
    bad.Add(L"Name; DROP TABLE admin_profiles");
    EXPECT_THROW(e.ExecuteAllFilter(bad), CMException);

    e.Clear();
    EXPECT_EQ(e.Count(), 0);
    EXPECT_FALSE(e.MoveFirst());
}

TEST_P(EntriesTest, NullIsNeitherEmptyNorZero)
{
    CreateStore();
    auto m = Connect();
    CMAdminProfileEnum e = m->GetAdminProfileEnum();
    auto coll = e.get_PrimaryCollection();
    // This entry never has its description set, so it shows what a field holds when nobody touched
    // it.
    CMAdminProfileEntry nullDesc = NewProfile(coll, QStringLiteral("null"));
    CMAdminProfileEntry emptyDesc = NewProfile(coll, QStringLiteral("empty"));
    emptyDesc.set_Description(L"");
    CMAdminProfileEntry withDesc = NewProfile(coll, QStringLiteral("text"));
    withDesc.set_Description(L"x");
    // The last call decides: a text set earlier does not survive SetDescriptionNull, neither in
    // the entry nor after storing.
    withDesc.SetDescriptionNull();
    EXPECT_TRUE(withDesc.IsDescriptionNull());
    e.Update();

    e.ExecuteAllFilter();
    // The collection is fetched again after the filter, so the checks read what the database
    // returned. The older entries only supply the keys that Update wrote back into them.
    auto stored = e.get_PrimaryCollection();
    EXPECT_TRUE(stored.GetObjectByPrimaryKey(nullDesc.get_AdminProfileID()).get_IsDescriptionNull());
    // The text getter shows a null as the literal "<null>", so callers that must tell a null from
    // a text have to ask get_IsDescriptionNull.
    EXPECT_EQ(Take(stored.GetObjectByPrimaryKey(nullDesc.get_AdminProfileID()).get_DescriptionPTR()), QStringLiteral("<null>"));
    EXPECT_FALSE(stored.GetObjectByPrimaryKey(emptyDesc.get_AdminProfileID()).get_IsDescriptionNull());
    EXPECT_EQ(Take(stored.GetObjectByPrimaryKey(emptyDesc.get_AdminProfileID()).get_DescriptionPTR()), QString());
    EXPECT_TRUE(stored.GetObjectByPrimaryKey(withDesc.get_AdminProfileID()).get_IsDescriptionNull());

    // A date left null and a date of 0 (1970) differ too.
    CMAdminFacade admin = m->GetAdminFacade();
    auto sites = admin.GetConnectedSites();
    CMConnectedSiteEntry never, zero;
    // The loop goes over pointers so that it changes the two variables themselves.
    for (CMConnectedSiteEntry* s : {&never, &zero}) {
        s->SetDefaultValues();
        s->set_SiteGUID(NewGuid());
        sites.Add(*s);
    }
    // The site is already in the collection. Setting the date afterwards still reaches the stored
    // row, because zero is then saved through its own Update.
    zero.set_LastConfirmation(CMZDateTime::FromStoreValue(0));
    never.Update();
    zero.Update();
    // A second call is needed for the comparison, as the first collection holds the entries in
    // memory and would prove nothing about the store.
    auto again = admin.GetConnectedSites();
    EXPECT_TRUE(again.GetObjectByPrimaryKey(never.get_ConnectedQuadrelID()).IsLastConfirmationNull());
    EXPECT_FALSE(again.GetObjectByPrimaryKey(zero.get_ConnectedQuadrelID()).IsLastConfirmationNull());
    EXPECT_EQ(again.GetObjectByPrimaryKey(zero.get_ConnectedQuadrelID()).get_LastConfirmation().get_Year(), 1970);
}

TEST_P(EntriesTest, ExactFilterTakesWildcardsLiterally)
{
    CreateStore();
    auto m = Connect();
    CMAdminProfileEnum e = m->GetAdminProfileEnum();
    auto coll = e.get_PrimaryCollection();
    // The names are chosen so that a pattern match would find too much: read as a LIKE pattern,
    // 1_0 would also find 100, and 1% would find all five.
    for (const char* name : {"100", "1%", "1_0", "1\\0", "10"})
        NewProfile(coll, QString::fromLatin1(name));
    e.Update();
    struct Case {
        const wchar_t* filter;
        QStringList expected;
    };
    // "10" must not find "100", since the filter compares the whole name, and "%" finds nothing
    // because no profile has that name.
    const Case cases[] = {
        {L"1%", {QStringLiteral("1%")}},
        {L"1_0", {QStringLiteral("1_0")}},
        {L"1\\0", {QStringLiteral("1\\0")}},
        {L"%", {}},
        {L"10", {QStringLiteral("10")}},
    };
    for (const Case& c : cases) {
        e.ExecuteNameFilter(c.filter);
        EXPECT_EQ(Names(e), c.expected) << QString::fromWCharArray(c.filter).toStdString();
    }
}

namespace {
// An area's pattern filter, as a later area would offer it.
class ProfileSearch : public CMAdminProfileEnum {
public:
    // Built from an enumerator that already has its connection, so the derived class needs none of
    // its own.
    explicit ProfileSearch(const CMAdminProfileEnum& e) : CMAdminProfileEnum(e) {}
    // The text is passed on raw. Escaping it and adding the trailing wildcard are left to
    // ExecutePatternFilter, so a caller must not escape it beforehand.
    void StartsWith(const QString& text) { ExecutePatternFilter(CMAdminProfileEntry::Name, text, CMZEnum::StartsWith, CMOrderByList()); }
};
} // namespace

TEST_P(EntriesTest, PatternFilterEscapesTheUsersText)
{
    CreateStore();
    auto m = Connect();
    CMAdminProfileEnum e = m->GetAdminProfileEnum();
    auto coll = e.get_PrimaryCollection();
    for (const char* name : {"100", "1%", "1%b", "1_0", "Abc"})
        NewProfile(coll, QString::fromLatin1(name));
    e.Update();
    ProfileSearch search(e);
    // Unescaped, the pattern would be 1%% and bring in 100 and 1_0 as well.
    search.StartsWith(QStringLiteral("1%"));
    EXPECT_EQ(Names(search), (QStringList{QStringLiteral("1%"), QStringLiteral("1%b")}));
    // Unescaped, the underscore would stand for one arbitrary character, and 100, 1% and 1%b would
    // match too.
    search.StartsWith(QStringLiteral("1_"));
    EXPECT_EQ(Names(search), (QStringList{QStringLiteral("1_0")}));
    // Case must not matter on either backend. PostgreSQL's LIKE is case-sensitive and SQLite's is
    // not for ASCII letters, so the store has to even this out.
    search.StartsWith(QStringLiteral("ab"));
    EXPECT_EQ(Names(search), (QStringList{QStringLiteral("Abc")}));
}

TEST_P(EntriesTest, FailedUpdateStoresNoneOfItsEntries)
{
    CreateStore();
    auto m = Connect();
    CMAdminProfileEnum e = m->GetAdminProfileEnum();
    e.ExecuteAllFilter();
    auto coll = e.get_PrimaryCollection();
    CMAdminProfileEntry first = NewProfile(coll, QStringLiteral("first"), {1});
    // The clash sits between two good entries, so the update has valid work both before and after
    // the failing one, and none of it may stay.
    CMAdminProfileEntry clash = NewProfile(coll, CMStoreSetup::FullProfileName);   // the name is taken
    NewProfile(coll, QStringLiteral("third"));
    // A change of a stored entry in the same update is lost with the rest.
    CMAdminProfileEntry full = coll.get_Item(0);
    full.set_Description(L"changed");
    try {
        e.Update();
        FAIL() << "stored a duplicate name";
    } catch (const CMUserDbException& x) {
        EXPECT_EQ(x.get_ErrorCode(), CMErrDuplicateKey);
        // The store's rule in its own words, on either database; never the constraint.
        EXPECT_EQ(x.Message(), QStringLiteral("Another administration profile already has this name; names are compared without regard "
                                              "to case."))
            << x.Message().toStdString();
    }
    // A separate enumerator reads the database, while e still holds the unsaved entries and the
    // changed description.
    CMAdminProfileEnum check = m->GetAdminProfileEnum();
    check.ExecuteAllFilter();
    EXPECT_EQ(check.Count(), 1);
    EXPECT_NE(Take(check.GetObjectByPrimaryKey(full.get_AdminProfileID()).get_DescriptionPTR()), QStringLiteral("changed"));
    // After the failure the entry must be new and without a key again. If it kept a key from the
    // undone insert, the retry would take it for a stored row and try to change one that does not
    // exist.
    EXPECT_TRUE(first.get_IsNew());
    EXPECT_TRUE(first.get_IsAdminProfileIDNull());

    // Mended, the same entries store at once, children included.
    clash.set_Name(L"second");
    // The same enumerator is used again without reloading. Four profiles result: the full one,
    // first, second and third.
    e.Update();
    check.ExecuteAllFilter();
    EXPECT_EQ(check.Count(), 4);
    EXPECT_FALSE(first.get_IsNew());
    // The role was given before its profile had a key, so finding it under (profile key, 1) shows
    // that the new key was handed down to the child.
    auto roles = check.GetObjectByPrimaryKey(first.get_AdminProfileID()).get_AdminProfileRoleEntryCollection();
    EXPECT_EQ(roles.get_Count(), 1);
    EXPECT_TRUE(roles.ContainsObjectByPrimaryKey(first.get_AdminProfileID(), 1));
}

TEST_P(EntriesTest, ForeignKeyRefusalIsCodeOne)
{
    CreateStore();
    auto m = Connect();
    CMAdminProfileEnum e = m->GetAdminProfileEnum();
    e.ExecuteNameFilter(W(CMStoreSetup::FullProfileName).c_str());
    ASSERT_TRUE(e.MoveFirst());
    // Remove only notes the deletion in memory; the database gets to object when Update carries it
    // out.
    e.get_PrimaryCollection().Remove(e.GetCurrentObject());
    try {
        e.Update();
        FAIL() << "deleted a profile in use";
    } catch (const CMUserDbException& x) {
        // The profile is still assigned to the administrator who runs the test, so the foreign key
        // stops the deletion, and the caller sees a code that is the same on both backends.
        EXPECT_EQ(x.get_ErrorCode(), CMErrForeignKey);
        EXPECT_EQ(x.TypeName(), QStringLiteral("UserDbException"));
    }
    // Nothing was removed: the roles are still there and the administrator keeps them.
    EXPECT_TRUE(Connect()->GetAdminFacade().HasRole(17));
}

TEST_P(EntriesTest, ChildCollectionsAndCompositeKeys)
{
    CreateStore();
    auto m = Connect();
    CMAdminProfileEnum e = m->GetAdminProfileEnum();
    auto coll = e.get_PrimaryCollection();
    CMAdminProfileEntry p = NewProfile(coll, QStringLiteral("ops"), {3, 5, 7});
    e.Update();
    // The key exists only after Update, because the store assigns it when the profile is inserted.
    const int id = p.get_AdminProfileID();

    e.ExecuteIDFilter(id);
    ASSERT_EQ(e.Count(), 1);
    ASSERT_TRUE(e.MoveFirst());
    auto roles = e.GetCurrentObject().get_AdminProfileRoleEntryCollection();
    ASSERT_EQ(roles.get_Count(), 3);
    EXPECT_TRUE(roles.ContainsObjectByPrimaryKey(id, 5));
    EXPECT_FALSE(roles.ContainsObjectByPrimaryKey(id, 6));
    // Looking up a missing key yields a null entry and no exception, so callers must test IsNull
    // before using the result.
    EXPECT_TRUE(roles.GetObjectByPrimaryKey(id, 6).IsNull());
    EXPECT_EQ(roles.GetObjectByPrimaryKey(id, 7).get_Role(), 7);
    roles.Remove(roles.GetObjectByPrimaryKey(id, 5));
    // Role 5 has just been removed by key, so 3 and 7 remain and index 0 is role 3.
    roles.RemoveAt(0);   // role 3
    CMAdminProfileRoleEntry r;
    // Only the role is set. The other half of the composite key comes from the profile whose
    // collection the entry is added to.
    r.set_Role(30);
    roles.Add(r);
    // By now the collection holds 7 and 30, so index 5 is out of range. The call throws and leaves
    // the pending changes usable, as the Update below shows.
    EXPECT_THROW(roles.RemoveAt(5), CMException);
    e.Update();

    e.ExecuteIDFilter(id);
    e.MoveFirst();
    auto after = e.GetCurrentObject().get_AdminProfileRoleEntryCollection();
    std::vector<int> got;
    for (int i = 0; i < after.get_Count(); ++i)
        got.push_back(after.get_Item(i).get_Role());
    EXPECT_EQ(got, (std::vector<int>{7, 30}));

    // RemoveAll on the child collection of an entry deletes the rows at the next Update, unlike
    // RemoveAll on a sortable copy.
    after.RemoveAll();
    e.Update();
    e.ExecuteIDFilter(id);
    e.MoveFirst();
    EXPECT_EQ(e.GetCurrentObject().get_AdminProfileRoleEntryCollection().get_Count(), 0);
}

TEST_P(EntriesTest, SortableCopiesLeaveTheStoreAlone)
{
    CreateStore();
    auto m = Connect();
    CMAdminProfileEnum e = m->GetAdminProfileEnum();
    auto coll = e.get_PrimaryCollection();
    // The entry returned by NewProfile is a handle to the one in the collection, so setting a
    // field on the temporary is enough.
    NewProfile(coll, QStringLiteral("b")).set_Hidden(TRUE);
    // The capital C shows that sorting ignores case; by character code it would come before a and
    // b.
    NewProfile(coll, QStringLiteral("C"));
    NewProfile(coll, QStringLiteral("a"));
    e.Update();
    e.ExecuteAllFilter();
    CMAdminProfileEntrySortableCollection copy = e.get_PrimaryCollection().CreateSortableFilterCollection();
    copy.Sort(CMAdminProfileEntry::Name);
    QStringList names;
    for (int i = 0; i < copy.get_Count(); ++i)
        names << Take(copy.get_Item(i).get_NamePTR());
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C"), CMStoreSetup::FullProfileName}));
    // FALSE asks for descending order, which puts the full profile first.
    copy.Sort(L"Name", FALSE);
    EXPECT_EQ(Take(copy.get_Item(0).get_NamePTR()), CMStoreSetup::FullProfileName);
    // Filtering shrinks the copy itself, leaving only b, the one profile created as hidden.
    copy.FilterByField(L"Hidden", true);
    ASSERT_EQ(copy.get_Count(), 1);
    EXPECT_EQ(Take(copy.get_Item(0).get_NamePTR()), QStringLiteral("b"));
    // Emptying the copy only drops it as a list. Update finds nothing to delete, and all four
    // profiles are still there.
    copy.RemoveAll();
    e.Update();
    e.ExecuteAllFilter();
    EXPECT_EQ(e.Count(), 4);
    // The copy's entries are the store's: a change through it is stored by the enumerator.
    CMAdminProfileEntrySortableCollection again = e.get_PrimaryCollection().CreateSortableFilterCollection();
    // A fresh copy has the key order full profile, b, C, a, so index 1 is b.
    again.get_Item(1).set_DisplayName(L"Bee");
    e.Update();
    e.ExecuteNameFilter(L"b");
    e.MoveFirst();
    EXPECT_EQ(Take(e.GetCurrentObject().get_DisplayNamePTR()), QStringLiteral("Bee"));
}

TEST_P(EntriesTest, AnAdministratorsSidTakesTheUsersChangeRight)
{
    CreateStore();
    // Both administrators have role 17 and only uwe has role 1 as well, so the different outcome
    // below can be put down to role 1 alone.
    AddAdministrator(QStringLiteral("mona"), QStringLiteral("pw-mona"), {17});
    AddAdministrator(QStringLiteral("uwe"), QStringLiteral("pw-uwe"), {1, 17});
    for (const auto& [login, allowed] : {std::pair{QStringLiteral("mona"), false}, std::pair{QStringLiteral("uwe"), true}}) {
        auto m = Connect(QStringLiteral("pbx1"), login, QStringLiteral("pw-") + login);
        CMAdminUserPrimaryCollection admins = m->GetAdminFacade().GetAdminUsersView();
        ASSERT_GT(admins.get_Count(), 0);
        CMAdminUserEntry other = admins.get_Item(0);
        // Setting the SID changes only the entry in memory, and mona may do that too. The right is
        // checked when Update tries to write it.
        other.set_SID(L"S-1-22-1-4242");
        if (allowed)
            EXPECT_NO_THROW(other.Update()) << login.toStdString();
        else
            EXPECT_THROW(other.Update(), CMZSecurityException) << login.toStdString();
    }
}

TEST_P(EntriesTest, WriteWithoutItsRoleIsRefusedBeforeAnythingIsStored)
{
    CreateStore();
    // Eve has two roles, but none that covers the writes below, so each refusal shows a missing
    // right and not a failed log-on.
    AddAdministrator(QStringLiteral("eve"), QStringLiteral("pw-eve"), {0, 30});
    auto m = Connect(QStringLiteral("pbx1"), QStringLiteral("eve"), QStringLiteral("pw-eve"));
    CMAdminProfileEnum e = m->GetAdminProfileEnum();
    auto coll = e.get_PrimaryCollection();
    NewProfile(coll, QStringLiteral("sneaky"), {17});
    EXPECT_THROW(e.Update(), CMZSecurityException);
    CMAdminFacade admin = m->GetAdminFacade();
    EXPECT_THROW(admin.AddAdminUser(L"quadrel:eve", 1), CMZSecurityException);
    EXPECT_THROW(admin.DeleteAdminUser(1, {}), CMZSecurityException);
    // The setters of the configuration items write at once, so the refusal comes from the call
    // itself.
    EXPECT_THROW(m->GetGlobalConfigItems().set_ServerType(2), CMZSecurityException);
    CMGlobalConfigEnum config = m->GetGlobalConfigEnum();
    // Here the setter touches only the entry and must not throw; the refusal belongs to the Update
    // that follows.
    config.GetCurrentObject().set_MailServer(L"mail.example.org");
    EXPECT_THROW(config.Update(), CMZSecurityException);
    EXPECT_THROW(config.SetServerDescription(L"x"), CMZSecurityException);
    // Reading is not a write.
    EXPECT_NO_THROW(admin.GetAdminUsersView());

    // A second connection with full rights looks into the store, since eve's own objects could
    // still show her unsaved changes.
    auto owner = Connect();
    CMAdminProfileEnum all = owner->GetAdminProfileEnum();
    all.ExecuteNameFilter(L"sneaky");
    EXPECT_EQ(all.Count(), 0);
    EXPECT_EQ(owner->GetGlobalConfigItems().get_ServerType(), 1);
}

TEST_P(EntriesTest, TransactionScopeMakesSeveralWritesOne)
{
    CreateStore();
    auto m = Connect();
    {
        // The scope is tied to the connection, so it covers writes made through different objects
        // as long as they come from the same manager.
        CMTransactionScope scope(*m);
        // This setter would otherwise be final at once, so only the scope can take it back.
        m->GetGlobalConfigItems().set_DefautLocationID(7);
        CMGlobalConfigEnum config = m->GetGlobalConfigEnum();
        config.SetServerDescription(L"in a scope");
        // Ends without Complete: nothing stays.
    }
    // Both writes are gone: the location is back at 0 and the description at null, which the
    // getter shows as "<null>".
    EXPECT_EQ(m->GetGlobalConfigItems().get_DefautLocationID(), 0);
    EXPECT_EQ(Take(m->GetGlobalConfigEnum().GetServerDescriptionPTR()), QStringLiteral("<null>"));
    {
        CMTransactionScope scope(*m);
        m->GetGlobalConfigItems().set_DefautLocationID(7);
        m->GetGlobalConfigEnum().SetServerDescription(L"kept");
        // Complete must be the last step, after every write has succeeded. A scope that ends
        // without it, for instance through an exception, undoes its writes.
        scope.Complete();
    }
    EXPECT_EQ(m->GetGlobalConfigItems().get_DefautLocationID(), 7);
    EXPECT_EQ(Take(m->GetGlobalConfigEnum().GetServerDescriptionPTR()), QStringLiteral("kept"));
}

TEST_P(EntriesTest, GlobalConfigurationAndSites)
{
    CreateStore();
    auto m = Connect();
    CMGlobalConfigEnum config = m->GetGlobalConfigEnum();
    // The configuration enumerator has its entry ready without a filter or MoveFirst, unlike the
    // profile enumerator.
    CMGlobalConfigEntry entry = config.GetCurrentObject();
    EXPECT_EQ(entry.get_HoldmusicVolume(), 100);
    EXPECT_EQ(entry.get_SIPAuthMode(), 1);
    EXPECT_TRUE(entry.get_IsNumberRangeStartNull());
    entry.set_NumberRangeStart(L"100");
    entry.set_ChargingUnitValue(0.25);
    entry.Update(TRUE);
    // Reading through a new enumerator shows the stored values and not those still held by the
    // first entry.
    CMGlobalConfigEntry again = m->GetGlobalConfigEnum().GetCurrentObject();
    EXPECT_EQ(Take(again.get_NumberRangeStartPTR()), QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(again.get_ChargingUnitValue(), 0.25);

    CMGlobalConfigItems items = m->GetGlobalConfigItems();
    // The last argument is the answer for an item that is not stored, so the 1 here comes from the
    // caller.
    EXPECT_EQ(items.ReadGlobalConfigIntItem(L"Server", L"MEM", L"WaitForHashOnConnect", 1), 1);
    // After writing 0 the read must give 0 although its default is 1; a stored zero is not a
    // missing item.
    items.WriteGlobalConfigItem(L"Server", L"MEM", L"WaitForHashOnConnect", 0);
    // 5000000000 is above 2147483647, the largest 32-bit signed value, so it comes back whole only
    // if both writing and reading use 64 bits.
    items.WriteGlobalConfigItem(L"Setup", L"Update", L"FaxConfig", LONGLONG(5000000000));
    EXPECT_EQ(items.ReadGlobalConfigIntItem(L"Server", L"MEM", L"WaitForHashOnConnect", 1), 0);
    EXPECT_EQ(items.ReadGlobalConfigLongItem(L"Setup", L"Update", L"FaxConfig", -1), 5000000000LL);
    items.set_PublicServerIPAddressString(L"192.168.0.1");
    EXPECT_EQ(Take(items.get_PublicServerIPAddressStringPTR()), QStringLiteral("192.168.0.1"));

    CMAdminFacade admin = m->GetAdminFacade();
    auto sites = admin.GetConnectedSites();
    // A new store already contains one site, the local one, and the counts below build on that.
    ASSERT_EQ(sites.get_Count(), 1);
    EXPECT_TRUE(sites.get_Item(0).get_IsLocalSite());
    CMConnectedSiteEntry loose;
    loose.SetDefaultValues();
    loose.set_SiteGUID(NewGuid());
    loose.set_LinkType(CMSiteConnectionLoose);
    EXPECT_TRUE(sites.ContainsObjectByPrimaryKey(sites.get_Item(0).get_ConnectedQuadrelID()));   // builds the key index
    sites.Add(loose);
    // The key is assigned here, after the site was added and after the key index was built, so the
    // index has to take in the late key.
    loose.Update();
    // The key the store gave the new site finds it in the same collection.
    EXPECT_FALSE(sites.GetObjectByPrimaryKey(loose.get_ConnectedQuadrelID()).IsNull());
    CMZIntList ids = admin.GetLooseConnectedSiteIDs();
    ASSERT_EQ(ids.get_Count(), 1);
    EXPECT_EQ(ids.get_Item(0), loose.get_ConnectedQuadrelID());
    // The result tells the cases apart without an exception: -1 for a refused deletion and 0 for a
    // successful one.
    EXPECT_EQ(admin.DeleteConnectedSite(sites.get_Item(0).get_ConnectedQuadrelID(), sites.get_Item(0).Values()), -1);   // the local site stays
    EXPECT_EQ(admin.DeleteConnectedSite(loose.get_ConnectedQuadrelID(), loose.Values()), 0);
    EXPECT_EQ(admin.GetConnectedSites().get_Count(), 1);
}

TEST_P(EntriesTest, CallsLoginsAndStandbyState)
{
    CreateStore();
    auto m = Connect();
    CMAdminFacade admin = m->GetAdminFacade();
    // Each flag starts as the opposite of what is expected first, so a call that leaves its output
    // untouched is noticed.
    bool calls = false, logins = false, active = false, peer = true;
    // The result starts as an error code for the same reason: a 0 afterwards must have been
    // written by the call.
    int result = E_INVALIDARG;
    admin.CallsLoginsEnabled(calls, logins, result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(calls);
    EXPECT_TRUE(logins);
    // Calls and logins get different values, so mixing up the two switches would show when they
    // are read back.
    admin.EnableCallsLogins(true, false, result);
    admin.CallsLoginsEnabled(calls, logins, result);
    EXPECT_TRUE(calls);
    EXPECT_FALSE(logins);
    EXPECT_EQ(admin.GetIFBServerStateAndType(active, peer, result), CMStandbyServerNone);
    EXPECT_TRUE(active);
    EXPECT_FALSE(peer);
    EXPECT_GT(admin.GetRecordingCodecs().get_Count(), 0);

    // Gus can log on, but his only role, 38, does not allow switching calls and logins.
    AddAdministrator(QStringLiteral("gus"), QStringLiteral("pw-gus"), {38});
    auto gus = Connect(QStringLiteral("pbx1"), QStringLiteral("gus"), QStringLiteral("pw-gus"));
    EXPECT_THROW(gus->GetAdminFacade().EnableCallsLogins(true, true, result), CMZSecurityException);
}

TEST_P(EntriesTest, TextsTheStoreWouldNotKeepWholeAreRefused)
{
    CreateStore();
    auto m = Connect();
    CMAdminProfileEnum e = m->GetAdminProfileEnum();
    e.ExecuteAllFilter();
    CMAdminProfileEntry full = e.get_PrimaryCollection().get_Item(0);
    // Kept before the first attempt, as the text that must still be in the store after each
    // refusal.
    const QString stored = Take(full.get_DescriptionPTR());
    // Each case gives the write to try, the expected error code and a part of the message. The
    // explicit lengths 12 and 3 are needed because QString::fromUtf16 would otherwise stop at the
    // NUL.
    struct Case {
        const char* what;
        std::function<void()> write;
        CMErr code;
        const char* says;
    } cases[] = {
        {"a NUL inside a text", [&] { full.SetValue(CMAdminProfileEntry::Description, QString::fromUtf16(u"before\0after", 12)); },
         CMErrInvalidValue, "Description holds a NUL character"},
        {"one character past the bound", [&] { full.set_Description(W(QString(CMZFieldDef::DefaultMaxTextLength + 1, u'x')).c_str()); },
         CMErrValueTooLong, "Description is longer than the store allows (at most 4000 characters)"},
        {"a ten-million-character name", [&] { full.set_Name(W(QString(10'000'000, u'n')).c_str()); }, CMErrValueTooLong,
         "Name is longer than the store allows"},
        {"a NUL in a value of a statement of its own", [&] {
             // No entry is involved here, so the session itself has to check the values bound to a
             // statement.
             m->Session()->Exec(QStringLiteral("SELECT ?"), {QString::fromUtf16(u"a\0b", 3)});
         }, CMErrInvalidValue, "holds a NUL character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // A text may be refused when it is set or when it is stored, so both steps stand
            // inside the try block.
            c.write();
            full.Update();
            ADD_FAILURE() << "the text was taken";
        } catch (const CMUserDbException& x) {
            EXPECT_EQ(x.get_ErrorCode(), c.code);
            EXPECT_TRUE(x.Message().contains(QLatin1String(c.says))) << x.Message().toStdString();
        }
        // Read anew after each case: neither a shortened text nor part of one may have reached the
        // row, and the name is checked along with the description.
        CMAdminProfileEnum check = m->GetAdminProfileEnum();
        check.ExecuteAllFilter();
        EXPECT_EQ(Take(check.get_PrimaryCollection().get_Item(0).get_DescriptionPTR()), stored);
        EXPECT_EQ(Take(check.get_PrimaryCollection().get_Item(0).get_NamePTR()), CMStoreSetup::FullProfileName);
    }
    // A text at the bound is kept whole.
    const QString longest(CMZFieldDef::DefaultMaxTextLength, u'y');
    full.set_Description(W(longest).c_str());
    full.Update();
    CMAdminProfileEnum check = m->GetAdminProfileEnum();
    check.ExecuteAllFilter();
    EXPECT_EQ(Take(check.get_PrimaryCollection().get_Item(0).get_DescriptionPTR()), longest);
}

TEST_P(EntriesTest, FieldsWithALimitOfTheirOwnTakeTextsUpToItAndRefuseLonger)
{
    CreateStore();
    // Each row names a table definition, one of its text fields and the longest text that field
    // takes.
    struct Case {
        const CMZTableDef& def;
        const char* field;
        int limit;
    } cases[] = {
        {ZUsers::CMAccessProfileEntry::Definition(), "Name", 30},
        {ZUsers::CMAccessProfileEntry::Definition(), "Description", 256},
        {ZUsers::CMAccessProfileItemEntry::Definition(), "PublicAccessPrefix", 10},
        {ZUsers::CMUserEntry::Definition(), "SIPUserID", 256},
        {ZPortBundle::CMPortEntry::Definition(), "RemoteServer", 128},
        {CMGlobalConfigEntry::Definition(), "FTPUserName", 25},
        // A field without a limit of its own keeps the generous one.
        {ZUsers::CMUserEntry::Definition(), "Name", CMZFieldDef::DefaultMaxTextLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.def.table) + "." + c.field);
        const int field = c.def.FieldIndex(QLatin1String(c.field));
        // An unknown field name would give a negative index, so the test stops here before using
        // it.
        ASSERT_GE(field, 0);
        // The entry is built from the definition alone and belongs to no connection; the limit is
        // therefore checked when the value is set, long before storing.
        CMZEntry entry(c.def);
        EXPECT_NO_THROW(entry.SetValue(field, QString(c.limit, u'a')));
        try {
            // One character more than allowed: PublicAccessPrefix takes 10 and must refuse 11,
            // naming the field and the 10 in its message. The different letter makes it visible if
            // part of the refused text gets into the field.
            entry.SetValue(field, QString(c.limit + 1, u'b'));
            ADD_FAILURE() << "a text past the limit was taken";
        } catch (const CMUserDbException& x) {
            EXPECT_EQ(x.get_ErrorCode(), CMErrValueTooLong);
            EXPECT_TRUE(x.Message().contains(QStringLiteral("%1 is longer than the store allows (at most %2 characters)").arg(QLatin1String(c.field)).arg(c.limit)))
                << x.Message().toStdString();
        }
        EXPECT_EQ(entry.GetValue(field).toString(), QString(c.limit, u'a')) << "the refused text left the field as it was";
    }
    // A text at its field's limit is stored whole.
    auto m = Connect();
    // 25 characters are the limit of FTPUserName in the table above.
    const QString user(25, u'u');
    {
        CMGlobalConfigEntry config = m->GetGlobalConfigEnum().GetCurrentObject();
        config.set_FTPUserName(W(user).c_str());
        config.Update();
    }
    // Read through a new connection, so the text must come from the store.
    EXPECT_EQ(Take(Connect()->GetGlobalConfigEnum().GetCurrentObject().get_FTPUserNamePTR()), user);
}
