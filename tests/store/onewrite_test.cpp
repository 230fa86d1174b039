// One Apply, one store transaction: the writers of a sheet's save nest in it, a part that fails
// takes back every part before it, and each record keeps what it held as read, so that the next
// Apply (the cause mended) stores all of it. A row another console removed is no obstacle to an
// Apply that removes it too.
#include "../fixtures/recordreads.h"
#include "../fixtures/pgrequired.h"
#include "storefixture.h"

#include "directory/groupdata.h"
#include "directory/relationdata.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "store/accesscds.h"
#include "store/faxrecords.h"
#include "store/locationrecords.h"
#include "store/phonebookrecords.h"
#include "store/profilerecords.h"
#include "users/userdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>

namespace {

// Both connections and the store are given this one name, which is how the two consoles of a test
// come to work on the same data.
const QString kServer = QStringLiteral("pbx-one-write");

// Two connections to one store stand for two consoles: mine makes the Apply under test, theirs
// changes rows behind its back. The parameter is the backend, so each TEST_P body runs once for
// each of the two listed below.
class OneWriteTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        // Checked before the store is created, because without a URL there is no PostgreSQL server
        // to create it on.
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        // A fatal failure in SetUp keeps gtest from running the test body, but TearDown still
        // runs.
        ASSERT_TRUE(store.CreateAdministered(GetParam(), kServer)) << store.error().toStdString();
        // The sink and the message handler are set by static calls, so they belong to the process
        // and not to this fixture. They would outlast the test if TearDown did not reset both.
        ZConfigStore::CMZExternalTraceSource::SetSink([](const QString&, const QString&, const QString&) {});
        CAccessMessageBox::SetHandler([](const CString&) {});
        CString user;
        ASSERT_EQ(mine.Connect(CString(kServer), user), 0);
        ASSERT_EQ(theirs.Connect(CString(kServer), user), 0);
    }
    void TearDown() override
    {
        ZConfigStore::CMZExternalTraceSource::SetSink(nullptr);
        CAccessMessageBox::SetHandler(nullptr);
    }
    // The result is converted with toInt, so a statement that yields nothing reads as 0. The tests
    // also use this helper to run an INSERT and get the new key back from its RETURNING clause.
    int Int(const QString& sql, const QVariantList& binds = {}) { return store.Scalar(sql, binds).toInt(); }
    QString Text(const QString& sql, const QVariantList& binds = {}) { return store.Scalar(sql, binds).toString(); }
    int AddUser(const QString& name)
    {
        return Int(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES (?) RETURNING "UserID")"), {name});
    }
    int AddGroup(const QString& name)
    {
        return Int(QStringLiteral(R"(INSERT INTO "groups" ("Name") VALUES (?) RETURNING "GroupID")"), {name});
    }
    // The relations a party holds with others, as "target:type" in order.
    QString RelationsOf(int owner, bool group)
    {
        // Reads through theirs into a fresh CRelationData, so the answer comes from the store and
        // not from the members that the sheet under test holds in memory. Two relations could read
        // "7:1,9:3".
        QStringList out;
        CRelationData data(&theirs, group ? FALSE : TRUE);
        // A failed load gets a text of its own, since an empty string already means that the party
        // has no relations.
        if (data.Load(owner) != 0)
            return QStringLiteral("<failed>");
        for (const CRelationMember& m : data.Members)
            out << QStringLiteral("%1:%2").arg(m.PartyID).arg(m.StoredBits);
        return out.join(u',');
    }

    // Members are destroyed in reverse order, so both connections go before the store they are
    // connected to. Keep the store declared first.
    StoreFixture store;
    CAccessCDS mine;
    CAccessCDS theirs;
};

INSTANTIATE_TEST_SUITE_P(Backends, OneWriteTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

// An owner's sheet as the user's and the group's sheets save it: the record, then its relations,
// in one Apply.
struct OwnerSheet {
    // The test holds either sheet through a unique_ptr to this base, so deleting it needs the
    // virtual destructor.
    virtual ~OwnerSheet() = default;
    virtual void SetComment(const wchar_t* text) = 0;
    // True means stored. The user's Save returns an HRESULT and the group's returns 0 on success;
    // the overrides turn both into one bool that can be chained with && inside an Apply.
    virtual bool SaveRecord() = 0;
    // Returned by value, so a caller keeps a snapshot that a later save of the sheet can't change.
    virtual ZConfigStore::CMZRowRead AsRead() const = 0;
};

// Load takes no argument here: the key and the access must be set on the record first. The sheet
// keeps a pointer to the access, which therefore has to outlive it.
struct UserSheet : OwnerSheet {
    CUserData user;
    UserSheet(CAccessCDS& access, int id)
    {
        user.UserID = id;
        user.AccessServer = &access;
        // An ASSERT can't be used in a constructor, because it returns from the function with a
        // value. A failed load is recorded as a failure and the test goes on.
        EXPECT_EQ(user.Load(), 0);
    }
    void SetComment(const wchar_t* text) override { user.Comment = text; }
    bool SaveRecord() override { return SUCCEEDED(user.Save()); }
    ZConfigStore::CMZRowRead AsRead() const override { return user.AsRead; }
};

// Unlike the user, the group gets its access when constructed and its key as an argument of Load.
struct GroupSheet : OwnerSheet {
    CGroupData group;
    GroupSheet(CAccessCDS& access, int id) : group(&access) { EXPECT_EQ(group.Load(id), 0); }
    void SetComment(const wchar_t* text) override { group.Comment = text; }
    bool SaveRecord() override { return group.Save() == 0; }
    ZConfigStore::CMZRowRead AsRead() const override { return group.AsRead; }
};

// A user's or a group's Apply changes its comment and adds relations to two users, one of whom
// another console deletes meanwhile: nothing of the Apply is stored, however often it is tried,
// and the record keeps its read. With that party taken out, the next Apply stores the comment and
// the other relation: the comment is written because the read it is compared with is still the
// one the sheet opened with.
TEST_P(OneWriteTest, AnApplyWhoseRelationsFailStoresNothingAndTheNextStoresAll)
{
    // Both rounds run on the same store, so rows of the user round are still there in the group
    // round.
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "group" : "user");
        const int owner = group ? AddGroup(QStringLiteral("Sales")) : AddUser(QStringLiteral("Anna"));
        // Makes the party names differ between the rounds: "Clara of Anna" in the first, "Clara of
        // Sales" in the second.
        const QString of = group ? QStringLiteral(" of Sales") : QStringLiteral(" of Anna");
        const int clara = AddUser(QStringLiteral("Clara") + of);
        const int dora = AddUser(QStringLiteral("Dora") + of);
        const QString table = group ? QStringLiteral("groups") : QStringLiteral("users");
        const QString key = group ? QStringLiteral("GroupID") : QStringLiteral("UserID");
        // Table and column names can't be bound as parameters, so they are put into the text,
        // while the key is bound. COALESCE makes a comment that is NULL compare equal to an empty
        // one. Each call queries the store anew.
        const auto comment = [&] {
            return Text(QStringLiteral(R"(SELECT COALESCE("Comment", '') FROM "%1" WHERE "%2" = ?)").arg(table, key), {owner});
        };
        // Taken as the baseline instead of assuming that a new owner has no relations.
        const QString relationsBefore = RelationsOf(owner, group);

        // The two branches would be unique_ptrs of unrelated types, for which the conditional
        // operator finds no common type. Naming the base pointer in one branch lets the other
        // convert to it.
        std::unique_ptr<OwnerSheet> sheet = group ? std::unique_ptr<OwnerSheet>(std::make_unique<GroupSheet>(mine, owner))
                                                  : std::make_unique<UserSheet>(mine, owner);
        CRelationData relations(&mine, group ? FALSE : TRUE);
        ASSERT_EQ(relations.Load(owner), 0);
        sheet->SetComment(L"moved to the second floor");
        // Only the first of the four flags is set. It is what the check at the end of the test
        // finds as stored bits 1.
        for (const auto& [name, id] : {std::pair{L"Clara", clara}, std::pair{L"Dora", dora}})
            relations.SetMemberRelations(relations.AddMember(name, id, 0, TRUE), TRUE, FALSE, FALSE, FALSE);
        // The deletion has to come after both parties were added and before the first Apply: the
        // sheet then still lists Dora, whose row is gone. It goes through theirs, so nothing in
        // this sheet's data is touched.
        ASSERT_EQ(theirs.DeleteUser(dora, RecordReads::User(theirs, dora)), 0) << theirs.GetLastErrorText().q().toStdString();
        // Copied after the comment was edited but before any save, so it holds what Load read. The
        // loop compares the sheet with it after each failed attempt.
        const ZConfigStore::CMZRowRead read = sheet->AsRead();

        // The record is saved first, and && reaches the relations only if that worked. When the
        // relations then fail, the comment has already been written inside the transaction and has
        // to be taken back. A false from the inner function makes the whole write fail.
        const auto apply = [&] { return mine.RunAsOneWrite([&] { return sheet->SaveRecord() && relations.Save() == 0; }, nullptr); };
        // The second attempt runs on the same objects without reading again, so it also shows that
        // the first one left them fit for another try.
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            EXPECT_FALSE(apply());
            EXPECT_FALSE(mine.GetLastErrorText().IsEmpty());
            EXPECT_EQ(comment(), QString());
            EXPECT_EQ(RelationsOf(owner, group), relationsBefore) << "no relation of the Apply is stored";
            EXPECT_EQ(sheet->AsRead(), read) << "the record goes on from what its sheet read";
        }

        // RemoveMember wants a position, not a party's key. The member is looked up by key, so the
        // test doesn't depend on the order in which the sheet keeps its members.
        const auto gone = std::find_if(relations.Members.begin(), relations.Members.end(),
                                       [dora](const CRelationMember& m) { return m.PartyID == dora; });
        // Fatal, because with no match the next line would pass a position one past the last
        // member.
        ASSERT_NE(gone, relations.Members.end());
        relations.RemoveMember(static_cast<int>(gone - relations.Members.begin()));
        EXPECT_TRUE(apply()) << mine.GetLastErrorText().q().toStdString();
        EXPECT_EQ(comment(), QStringLiteral("moved to the second floor"));
        // With 5 as Clara's key this looks for "5:1" in the list, and leaves room for other
        // relations the owner may hold.
        EXPECT_TRUE(RelationsOf(owner, group).contains(QStringLiteral("%1:1").arg(clara))) << RelationsOf(owner, group).toStdString();
    }
}

// The relations alone (the relations sheet): one party deleted meanwhile, none of them is stored
// and the save says it failed.
TEST_P(OneWriteTest, RelationsWithAPartyDeletedMeanwhileStoreNone)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    CRelationData relations(&mine, TRUE);
    ASSERT_EQ(relations.Load(anna), 0);
    std::vector<int> parties;
    for (const QString& name : {QStringLiteral("Bernd"), QStringLiteral("Clara"), QStringLiteral("Dora")}) {
        // The key is appended before it is used, so parties.back() is the party just added. After
        // the loop it is Dora, the last one.
        parties.push_back(AddUser(name));
        relations.SetMemberRelations(relations.AddMember(CString(name), parties.back(), 0, TRUE), TRUE, TRUE, FALSE, FALSE);
    }
    // Bernd and Clara still exist, so their relations could be stored by themselves. That makes
    // the count of 0 below meaningful.
    ASSERT_EQ(theirs.DeleteUser(parties.back(), RecordReads::User(theirs, parties.back())), 0);
    // Called without RunAsOneWrite around it: here Save itself has to see to it that all relations
    // are stored or none.
    EXPECT_NE(relations.Save(), 0);
    // Counts rows with Anna on either side, so a relation stored from the other party's end would
    // be noticed too.
    EXPECT_EQ(Int(QStringLiteral(R"(SELECT COUNT(*) FROM "signal_relations" WHERE "UserId" = ? OR "SignalToUserId" = ?)"), {anna, anna}), 0);
}

// What another console removed already, this Apply's removal of it counts as done: a relation,
// a group's number with its public number, and a connected site on the server sheet, each beside
// a change that is stored with it.
TEST_P(OneWriteTest, ARowAnotherConsoleRemovedIsRemovedForAnApplyThatRemovesItToo)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    const int bernd = AddUser(QStringLiteral("Bernd"));
    // Added directly through the access, so that the same record can be handed to theirs below as
    // the relation to delete.
    SignalRelationRecord toBernd{0, anna, 0, 1, bernd, 0, 1, 1};
    ASSERT_EQ(mine.AddUserSignalRelation(&toBernd), 0);
    UserSheet user(mine, anna);
    CRelationData relations(&mine, TRUE);
    // The sheet must read the relation while it still exists; otherwise it would have nothing to
    // remove and the case would not arise.
    ASSERT_EQ(relations.Load(anna), 0);
    ASSERT_EQ(relations.Members.size(), 1u);
    ASSERT_EQ(theirs.DeleteUserSignalRelation(anna, toBernd), 0);
    relations.RemoveMember(0);
    user.SetComment(L"on leave");
    // The relation's row is already gone when this save comes to remove it. If that counted as a
    // failure, the new comment would be rolled back with it, which the next check would show.
    EXPECT_TRUE(mine.RunAsOneWrite([&] { return user.SaveRecord() && relations.Save() == 0; }, nullptr))
        << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "Comment" FROM "users" WHERE "UserID" = ?)"), {anna}), QStringLiteral("on leave"));

    const int sales = AddGroup(QStringLiteral("Sales"));
    const int number = Int(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('700', ?) RETURNING "InternalNumberID")"),
                           {sales});
    // Run for its effect alone; the key it returns is not needed.
    Int(QStringLiteral(R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID") VALUES ('+4930700', ?) RETURNING "PublicNumberID")"),
        {number});
    // Both group sheets are loaded before either is saved, so each holds number 700 as an existing
    // row.
    GroupSheet group(mine, sales);
    ASSERT_EQ(group.group.InternalNumbers.size(), 1u);
    GroupSheet other(theirs, sales);
    // Setting the state only marks the number in memory; the removal reaches the store with the
    // group's Save. The other console saves first, so this sheet's own removal meets a number that
    // is gone.
    other.group.InternalNumbers[0].State = NUMBER_STATE_REMOVED;
    ASSERT_TRUE(other.SaveRecord()) << theirs.GetLastErrorText().q().toStdString();
    group.group.InternalNumbers[0].State = NUMBER_STATE_REMOVED;
    group.SetComment(L"second floor");
    EXPECT_TRUE(mine.RunAsOneWrite([&] { return group.SaveRecord(); }, nullptr)) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "Comment" FROM "groups" WHERE "GroupID" = ?)"), {sales}), QStringLiteral("second floor"));

    // The server sheet: the connected site both removed, and a currency only this console changed,
    // at every Apply; this server's own site is still refused.
    const int site = Int(QStringLiteral(R"(INSERT INTO "connected_sites" ("SiteGUID", "Name") VALUES ('{b1}', 'Branch') RETURNING "ConnectedQuadrelID")"));
    ServerSettingsRecord settings;
    ASSERT_EQ(mine.GetServerConfiguration(&settings, TRUE), 0);
    // Holds a pointer to settings, not a copy. Changing the currency below therefore changes what
    // the next SaveServerSheet writes, and settings has to outlive this object.
    ServerSheetWrite write;
    write.settings = &settings;
    // Read while the site still exists, as a sheet opened before the other console's deletion
    // would have it.
    write.sitesToDelete = {RecordReads::ConnectedSite(mine, site)};
    ASSERT_NE(theirs.DeleteConnectedSite(RecordReads::ConnectedSite(theirs, site)), FALSE) << theirs.GetLastErrorText().q().toStdString();
    // The list of sites to delete stays as it is, so the second round asks again for a site that
    // is long gone. Each round uses a new currency, so a value left from the round before can't
    // pass for a stored one.
    for (const wchar_t* currency : {L"GBP", L"CHF"}) {
        settings.ChargingUnitCurrency = currency;
        EXPECT_EQ(mine.SaveServerSheet(&write), 0) << mine.GetLastErrorText().q().toStdString();
        EXPECT_EQ(Text(QStringLiteral(R"(SELECT "ChargingUnitCurrency" FROM "global_config")")), QString::fromWCharArray(currency));
    }
    // COALESCE turns the NULL that MIN gives for no rows into 0, which then leads to inserting a
    // local site. One that is already there is used as it is.
    int local = Int(QStringLiteral(R"(SELECT COALESCE(MIN("ConnectedQuadrelID"), 0) FROM "connected_sites" WHERE "IsLocalSite" = 1)"));
    if (local == 0)
        local = Int(QStringLiteral(R"(INSERT INTO "connected_sites" ("SiteGUID", "Name", "IsLocalSite") VALUES ('{l1}', 'Here', 1) RETURNING "ConnectedQuadrelID")"));
    write.sitesToDelete = {RecordReads::ConnectedSite(mine, local)};
    // Changed together with the forbidden deletion. The store must still say CHF afterwards, which
    // shows that the refusal held back the settings as well.
    settings.ChargingUnitCurrency = L"USD";
    EXPECT_NE(mine.SaveServerSheet(&write), 0);
    EXPECT_TRUE(mine.GetLastErrorText().q().contains(QLatin1String("this server itself"))) << mine.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "ChargingUnitCurrency" FROM "global_config")")), QStringLiteral("CHF"));
}

// A writer that renews what its record holds as read, or the key of the row it added, gives it
// back when the Apply around it is rolled back: the next Apply of the same edit stores it (an
// as-read renewed to the edit would leave the edit unwritten; a key of a row that went back would
// make it update what is not there).
TEST_P(OneWriteTest, ARolledBackApplyLeavesTheRecordAsReadForTheNext)
{
    // One kind of record with its way of reading, editing and writing it. Reading is put off until
    // the loop calls open, so nothing is read or edited while the table is built.
    struct Case {
        const char* what;
        // Reads the record, then makes the edit: returns the writer of the Apply and what the store
        // holds of the edit.
        std::function<std::pair<std::function<bool()>, std::function<QString()>>()> open;
        // What the second function returned by open has to yield once the Apply went through. For
        // some cases this includes a row count.
        const char* edited;
    };
    // These records live outside the table because the writers refer to them and run after open
    // has returned, twice each. What a writer changes in its record in the first Apply is what the
    // second one starts from.
    LocationRecord location;
    LocationRecord newLocation;
    AccessProfileRecord rights;
    AccessProfileRecord newRights;
    FeatureProfileRecord features;
    FaxServerSettingsRecord fax;
    RoutingRecord routing;
    RoutingRecord moved;
    const int isdn = Int(QStringLiteral(R"(INSERT INTO "port_bundles" ("Name") VALUES ('ISDN') RETURNING "PortBundleID")"));
    const int sip = Int(QStringLiteral(R"(INSERT INTO "port_bundles" ("Name", "PortBundleType") VALUES ('SIP', 4) RETURNING "PortBundleID")"));
    // Two routes in the ISDN bundle: 030 is edited in place, 040 is moved to the SIP bundle.
    // Separate rows keep the two cases from disturbing each other.
    const char* routeSql = R"(INSERT INTO "routed_numbers" ("PortBundleID", "NumberFilter") VALUES (?, ?) RETURNING "RoutedNumbersEntryID")";
    const int route = Int(QString::fromLatin1(routeSql), {isdn, QStringLiteral("030")});
    const int move = Int(QString::fromLatin1(routeSql), {isdn, QStringLiteral("040")});
    const int berlin = Int(QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Berlin') RETURNING "LocationID")"));
    const int desk = Int(QStringLiteral(R"(INSERT INTO "access_profiles" ("Name") VALUES ('Desk') RETURNING "ProfileID")"));
    const int office = Int(QStringLiteral(R"(INSERT INTO "feature_profiles" ("Name") VALUES ('Office') RETURNING "FeatureProfileID")"));
    const int anna = AddUser(QStringLiteral("Anna"));
    CUserData user;
    PhonebookRecord entry;
    // The record's fields are pointers to non-const text, hence the casts. The literals must not
    // be written through them.
    entry.Name = const_cast<wchar_t*>(L"Alice");
    entry.Number = const_cast<wchar_t*>(L"200");
    entry.Description = const_cast<wchar_t*>(L"");
    // The phonebook case uses entry.EntryID as its key, so this add has to succeed and fill it in.
    ASSERT_EQ(mine.AddPhonebookEntry(&entry), S_OK) << mine.GetLastErrorText().q().toStdString();
    PhonebookImportRow entryRead;
    QVariantList entryAsRead;
    const CString edited(L"edited");
    // The returned function copies the statement's pointer and the key, since it is called after
    // this lambda has returned. The pointer stays valid because the statements passed in are
    // string literals.
    const auto text = [this](const char* sql, int key) {
        return [this, sql, key] { return Text(QString::fromLatin1(sql), {key}); };
    };
    const Case cases[] = {
        {"location", [&] {
             EXPECT_TRUE(mine.GetLocation(berlin, &location));
             location.Description = L"edited";
             return std::pair{std::function<bool()>([&] { return mine.UpdateLocation(berlin, &location) != FALSE; }),
                              std::function<QString()>(text(R"(SELECT "Description" FROM "locations" WHERE "LocationID" = ?)", berlin))};
         }, "edited"},
        {"new location", [&] {
             newLocation.Name = L"Hamburg";
             newLocation.Description = L"edited";
             // The key decides between adding and updating. Say the first Apply adds the row with
             // key 7 and is rolled back: if 7 stayed in the record, the second would update a row
             // that isn't there. With the key given back, it adds again.
             return std::pair{std::function<bool()>([&] { return newLocation.LocationID > 0 ? mine.UpdateLocation(newLocation.LocationID, &newLocation) != FALSE
                                                                                            : mine.AddLocation(&newLocation) != FALSE; }),
                              std::function<QString()>([this] {
                                  // With no such row MAX is NULL, which makes the whole text NULL
                                  // and so reads as empty. One row gives "1 edited"; a row left
                                  // over from the first Apply would give "2 edited".
                                  return Text(QStringLiteral(R"(SELECT COUNT(*) || ' ' || MAX("Description") FROM "locations" WHERE "Name" = 'Hamburg')"));
                              })};
         }, "1 edited"},
        {"rights profile", [&] {
             EXPECT_TRUE(mine.GetAccessProfile(desk, &rights, TRUE));
             rights.Description = L"edited";
             return std::pair{std::function<bool()>([&] { return mine.UpdateAccessProfile(desk, &rights, TRUE) != FALSE; }),
                              std::function<QString()>(text(R"(SELECT "Description" FROM "access_profiles" WHERE "ProfileID" = ?)", desk))};
         }, "edited"},
        {"new rights profile", [&] {
             newRights.Name = L"Reception";
             newRights.Description = L"edited";
             // Chooses by ProfileID in the same way as the new location does by its key.
             return std::pair{std::function<bool()>([&] { return newRights.ProfileID > 0 ? mine.UpdateAccessProfile(newRights.ProfileID, &newRights, TRUE) != FALSE
                                                                                       : mine.AddAccessProfile(&newRights) != FALSE; }),
                              std::function<QString()>([this] {
                                  return Text(QStringLiteral(R"(SELECT COUNT(*) || ' ' || MAX("Description") FROM "access_profiles" WHERE "Name" = 'Reception')"));
                              })};
         }, "1 edited"},
        {"feature profile", [&] {
             std::vector<FeatureProfileRecord> all;
             EXPECT_TRUE(mine.GetFeatureProfiles(&all));
             // This record is read by listing all profiles. The match is copied out because the
             // list ends with this function, while the writer runs later.
             for (const FeatureProfileRecord& f : all)
                 if (f.FeatureProfileID == office)
                     features = f;
             features.Description = L"edited";
             return std::pair{std::function<bool()>([&] { return mine.UpdateFeatureProfile(office, &features) != FALSE; }),
                              std::function<QString()>(text(R"(SELECT "Description" FROM "feature_profiles" WHERE "FeatureProfileID" = ?)", office))};
         }, "edited"},
        // The writer itself, as a sheet that writes the user without CUserData::Save calls it.
        {"user record", [&] {
             user.UserID = anna;
             user.AccessServer = &mine;
             EXPECT_EQ(user.Load(), 0);
             user.Comment = L"edited";
             return std::pair{std::function<bool()>([&] { return mine.SetUserData(&user) != FALSE; }),
                              std::function<QString()>(text(R"(SELECT COALESCE("Comment", '') FROM "users" WHERE "UserID" = ?)", anna))};
         }, "edited"},
        {"phonebook entry", [&] {
             // Here the values as read are kept in a list beside the entry. The writer gets a
             // pointer to it, so it is the list that must be back in its old state after a
             // rollback.
             EXPECT_TRUE(mine.GetPhonebookEntry(entry.EntryID, &entryRead, &entryAsRead));
             return std::pair{std::function<bool()>([&] {
                                  // Built anew from the entry as read at each call, with only the
                                  // description replaced, so nothing is carried from one attempt
                                  // to the next in this record.
                                  PhonebookRecord r;
                                  r.Name = const_cast<wchar_t*>(entryRead.Name.GetString());
                                  r.Number = const_cast<wchar_t*>(entryRead.Number.GetString());
                                  r.Description = const_cast<wchar_t*>(edited.GetString());
                                  return mine.ModifyPhonebookEntry(entry.EntryID, &r, &entryAsRead) == 0;
                              }),
                              std::function<QString()>(text(R"(SELECT COALESCE("Description", '') FROM "phonebook_entries" WHERE "EntryID" = ?)",
                                                            entry.EntryID))};
         }, "edited"},
        {"fax server", [&] {
             EXPECT_TRUE(mine.GetFaxServerSettings(&fax));
             fax.JournalPrinterName = L"edited";
             return std::pair{std::function<bool()>([&] { return mine.SetFaxServerSettings(&fax) != FALSE; }),
                              std::function<QString()>([this] { return Text(QStringLiteral(R"(SELECT "JournalPrinterName" FROM "fax_server_config")")); })};
         }, "edited"},
        {"routing record", [&] {
             EXPECT_TRUE(mine.GetRoutingRecord(route, isdn, &routing));
             routing.Description = L"edited";
             return std::pair{std::function<bool()>([&] { return mine.ModifyRoutedNumber(&routing) != FALSE; }),
                              std::function<QString()>(text(R"(SELECT "Description" FROM "routed_numbers" WHERE "RoutedNumbersEntryID" = ?)", route))};
         }, "edited"},
        {"routing record moved to another trunk group", [&] {
             EXPECT_TRUE(mine.GetRoutingRecord(move, isdn, &moved));
             // The record names the new trunk group, while the one it is moved from goes to
             // MoveRoutedNumber as an argument.
             moved.PortBundleID = sip;
             moved.Description = L"edited";
             return std::pair{std::function<bool()>([&] { return mine.MoveRoutedNumber(&moved, isdn) != FALSE; }),
                              std::function<QString()>([this, isdn, sip] {
                                  // Finds the route by its filter, so the result doesn't depend on
                                  // the key it has after the move. Before the move this gives " /
                                  // 1", nothing in SIP and one row in ISDN; afterwards "1 edited /
                                  // 0". A rollback must restore both halves.
                                  return Text(QStringLiteral(R"(SELECT COUNT(*) || ' ' || MAX("Description") FROM "routed_numbers" WHERE "NumberFilter" = '040' AND "PortBundleID" = ?)"), {sip})
                                      + QStringLiteral(" / %1").arg(Text(QStringLiteral(R"(SELECT COUNT(*) FROM "routed_numbers" WHERE "PortBundleID" = ? AND "NumberFilter" = '040')"), {isdn}));
                              })};
         }, "1 edited / 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [write, stored] = c.open();
        // Taken after the edit in memory and before any write, so it is the state the rollback has
        // to bring back.
        const QString before = stored();
        // Its own write went through; a later part of the same Apply failed.
        bool wrote = false;
        EXPECT_FALSE(mine.RunAsOneWrite([&] { wrote = write(); return false; }, nullptr));
        // Without this check a writer that failed by itself would also leave the store unchanged,
        // and the rollback would go untested.
        EXPECT_TRUE(wrote) << mine.GetLastErrorText().q().toStdString();
        EXPECT_EQ(stored(), before);
        // The same writer again, with no new read in between: it succeeds only if the rolled back
        // Apply left its record as it was.
        EXPECT_TRUE(mine.RunAsOneWrite(write, nullptr)) << mine.GetLastErrorText().q().toStdString();
        EXPECT_EQ(stored(), QString::fromLatin1(c.edited));
    }
}

} // namespace
