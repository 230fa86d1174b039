// Two consoles on one store: the second deletes a record whose sheet the first has open, then the
// first edits it and applies. The first is refused in a box that says the record is gone in the
// console's words: no table or column of the store, no constraint, no state code of the database.
#include "../../fixtures/recordreads.h"
#include "sheetwalk.h"

namespace {

using namespace sheetwalk;

// A record the other console deletes, by the sheet kind it has, through that console's access
// layer as its node's delete does.
struct Deletion {
    const char* kind;
    std::function<bool(CAccessCDS&, StoreFixture&)> remove;
    // The record's name as the console lists it, read before it is deleted: the refusal names it so,
    // not by the name just typed on the sheet. Null where the box names no single record.
    const char* shownSql = nullptr;
    // The node whose sheet is opened, where it is not the kind's.
    std::function<CFolder*(CPBXServer&)> node = {};
};

qint64 Key(StoreFixture& s, const char* sql, const QVariantList& binds = {})
{
    return s.Scalar(QString::fromLatin1(sql), binds).toLongLong();
}

const std::vector<Deletion>& Deletions()
{
    static const std::vector<Deletion> kDeletions = {
        {"group", [](CAccessCDS& a, StoreFixture& s) { const int id = int(Key(s, R"(SELECT "GroupID" FROM "groups" WHERE "Name" = 'Sales team')")); return a.DeleteGroup(id, RecordReads::Group(a, id), {}) == 0; },
         R"(SELECT "Name" FROM "groups" WHERE "Name" = 'Sales team')"},
        {"trunk group", [](CAccessCDS& a, StoreFixture& s) { const int id = int(Key(s, R"(SELECT "PortBundleID" FROM "port_bundles" WHERE "Name" = 'Lines')")); return a.DeleteTrunkGroup(id, RecordReads::TrunkGroup(a, id).get()) != FALSE; },
         R"(SELECT "Name" FROM "port_bundles" WHERE "Name" = 'Lines')"},
        {"ISDN trunk",
         [](CAccessCDS& a, StoreFixture& s) {
             const qint64 port = Key(s, R"(SELECT MAX("PortID") FROM "ports")");
             const int bundle = int(Key(s, R"(SELECT "PortBundleID" FROM "ports" WHERE "PortID" = ?)", {port}));
             return a.DeletePort(int(port), bundle, RecordReads::Trunk(a, int(port), bundle).get()) != FALSE;
         },
         R"(SELECT "Name" FROM "ports" WHERE "PortID" = (SELECT MAX("PortID") FROM "ports"))"},
        {"user", [](CAccessCDS& a, StoreFixture& s) { const int id = int(Key(s, R"(SELECT MAX("UserID") FROM "users")")); return a.DeleteUser(id, RecordReads::User(a, id)) == 0; },
         R"(SELECT "Name" FROM "users" WHERE "UserID" = (SELECT MAX("UserID") FROM "users"))"},
        {"routing record",
         [](CAccessCDS& a, StoreFixture& s) {
             const qint64 route = Key(s, R"(SELECT "RoutedNumbersEntryID" FROM "routed_numbers" WHERE "Description" = 'Route 900')");
             RoutingTableRow row;
             return a.GetRoutingTableRecord(int(route), &row) && a.DeleteRoutedNumber(row);
         },
         // The routing table's name of a record: its trunk group and filter.
         R"(SELECT b."Name" || ': ' || r."NumberFilter" FROM "routed_numbers" r JOIN "port_bundles" b ON b."PortBundleID" = r."PortBundleID"
            WHERE r."Description" = 'Route 900')"},
        {"fax channel", [](CAccessCDS& a, StoreFixture& s) { const int id = int(Key(s, R"(SELECT "ChannelID" FROM "fax_channels" WHERE "Name" = 'Line 1')")); return a.DeleteFaxChannel(id, RecordReads::FaxChannel(a, id)) != FALSE; },
         R"(SELECT "Name" FROM "fax_channels" WHERE "Name" = 'Line 1')"},
        {"feature profile", [](CAccessCDS& a, StoreFixture&) { return a.DeleteFeatureProfile(g_featureProfile, RecordReads::FeatureProfile(a, g_featureProfile)) != FALSE; },
         R"(SELECT "Name" FROM "feature_profiles" WHERE "FeatureProfileID" = (SELECT MAX("FeatureProfileID") FROM "feature_profiles"))"},
        {"rights profile",
         [](CAccessCDS& a, StoreFixture& s) { const int id = int(Key(s, R"(SELECT "ProfileID" FROM "access_profiles" WHERE "Name" = 'Night calls')")); return a.DeleteAccessProfile(id, RecordReads::AccessProfile(a, id)) != FALSE; },
         R"(SELECT "Name" FROM "access_profiles" WHERE "Name" = 'Night calls')"},
        {"phonebook entry",
         [](CAccessCDS& a, StoreFixture& s) { const int id = int(Key(s, R"(SELECT MAX("EntryID") FROM "phonebook_entries")")); return a.DeletePhonebookEntry(id, RecordReads::PhonebookEntry(a, id).get()) == 0; },
         R"(SELECT "Name" FROM "phonebook_entries" WHERE "EntryID" = (SELECT MAX("EntryID") FROM "phonebook_entries"))"},
        {"location",
         [](CAccessCDS& a, StoreFixture& s) {
             const qint64 location = Key(s, R"(SELECT "LocationID" FROM "locations" WHERE "Name" = 'Potsdam')");
             // The trunk groups other rows of the table made there go first: a location in use is kept.
             while (const qint64 group = Key(s, R"(SELECT MIN("PortBundleID") FROM "port_bundles" WHERE "LocationID" = ?)", {location}))
                 if (!a.DeleteTrunkGroup(int(group), RecordReads::TrunkGroup(a, int(group)).get())) return false;
             return a.DeleteLocation(int(location), RecordReads::Location(a, int(location))) != FALSE;
         },
         R"(SELECT "Name" FROM "locations" WHERE "Name" = 'Potsdam')",
         // Potsdam, not the first of the locations other rows of the table made.
         [](CPBXServer& s) -> CFolder* {
             auto* locations = ChildOf<CScopePaneLocations>(&s);
             if (!locations) return nullptr;
             locations->CreateChildren();
             CFolderChildList list = locations->GetChildList();
             for (int i = 0; i < list.GetCount(); ++i)
                 if (auto* node = dynamic_cast<CScopePaneLocation*>(list.GetAt(i)); node && node->Record().Name == CString(L"Potsdam")) return node;
             return nullptr;
         }},
    };
    return kDeletions;
}

class DeletedElsewhereTest : public ::testing::TestWithParam<StoreFixture::Backend>, protected SheetWalkFixture {
protected:
    void SetUp() override { SetUpWalk(GetParam()); }
    void TearDown() override { TearDownWalk(); }
};

INSTANTIATE_TEST_SUITE_P(Stores, DeletedElsewhereTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

TEST(StoreWords, AreFoundInADatabasesTextAndNotInTheConsoles)
{
    const struct {
        const char* text;
        const char* found; // the first store word found; null: none
    } kTexts[] = {
        {"violates foreign key constraint \"signal_relations_LocalUserId_fkey\" (23503)", "_fkey"},
        {"The field Data of user Clara was changed by x", "The field D"},
        {"Key (PortBundleID)=(4) is not present", "PortBundleID"},
        {"The trunk group could not be saved: CMPortBundleEntry refused it.", "CMPortBundleEntry"},
        {"Port Bundle: Lines could not be saved.", "Port Bundle"},
        {"The PortBundle Lines could not be saved.", "PortBundle"},
        {"The record could not be saved. (FOREIGN KEY constraint failed)", "constraint"},
        {"ERROR:  refused by the test", "ERROR:"},
        {"The store refused it (SQLSTATE P0001).", "SQLSTATE"},
        {"The store refused the operation. (P0001)", "(P0001)"},
        // A column the record classes do not name: the schema's own.
        {"The value of ForeignCountries is not valid.", "ForeignCountries"},
        {"The rates could not be saved: lcr_rates refused it.", "lcr_rates"},
        {"The field \"Name\" of user Clara was changed by another console. Nothing was saved.", nullptr},
        {"The user Anna Berger is no longer in the store; another administrator may have deleted it.", nullptr},
        {"The phone controller could not be saved. The users of the port range were changed.", nullptr},
        {"The forwardings of Anna Berger could not be saved.", nullptr},
    };
    for (const auto& t : kTexts) {
        const QStringList found = StoreWordsIn(QString::fromUtf8(t.text));
        if (t.found) {
            EXPECT_TRUE(found.contains(QString::fromUtf8(t.found))) << t.text << ": found " << found.join(u'|').toStdString();
        } else {
            EXPECT_TRUE(found.isEmpty()) << t.text << ": found " << found.join(u'|').toStdString();
        }
    }
}

// Each sheet: its name (or first text) edited and applied after the other console deleted the record.
TEST_P(DeletedElsewhereTest, ASheetsApplyAfterTheOtherConsoleDeletedItsRecordSaysSoInTheConsolesWords)
{
    // The location first: the trunk group is made in it, and deleted before it.
    SheetNamed("location")->prepare(*consoles[0].node->GetAccessCDS(), *fixture);
    for (const Deletion& d : Deletions()) {
        SCOPED_TRACE(d.kind);
        const SheetKind* kind = SheetNamed(d.kind);
        ASSERT_TRUE(kind);
        if (kind->prepare && std::string(d.kind) != "location") kind->prepare(*consoles[0].node->GetAccessCDS(), *fixture);
        for (Console& c : consoles) c.Reconnect();
        Console& first = consoles[0];
        Console& second = consoles[1];
        CFolder* node = d.node ? d.node(*first.node) : kind->node(*first.node);
        ASSERT_TRUE(node);
        const auto item = [&] { return kind->resultItem ? kind->resultItem(node, *fixture) : 0; };
        std::vector<Field> fields = Fields(*kind, node, item());
        const auto named = std::find_if(fields.begin(), fields.end(), [&](const Field& f) {
            return kind->nameMember ? f.member == kind->nameMember : f.subSheet < 0;
        });
        ASSERT_NE(named, fields.end());
        ASSERT_TRUE(first.Open(node, item()));
        const QString shown = d.shownSql ? fixture->Scalar(QString::fromLatin1(d.shownSql)).toString() : QString();
        ASSERT_TRUE(!d.shownSql || !shown.isEmpty());
        ASSERT_TRUE(d.remove(*second.node->GetAccessCDS(), *fixture)) << second.node->GetAccessCDS()->GetLastErrorText().q().toStdString();
        boxes.clear();
        notes.clear();
        bool saved = true;
        OnField(first, *kind, *named, [&](CBasePropertyPage* page, QWidget* w) {
            ASSERT_TRUE(page && w);
            Type(w, QStringLiteral("Renamed %1").arg(QLatin1String(d.kind)));
            saved = Save(page);
        });
        EXPECT_FALSE(saved);
        EXPECT_EQ(boxes.size(), 1u) << Boxes().toStdString();
        for (const Box& b : boxes) {
            std::printf("[%s] %s\n", d.kind, qPrintable(b.text));
            if (!shown.isEmpty()) EXPECT_TRUE(b.text.contains(shown)) << "names the record otherwise than " << shown.toStdString();
            EXPECT_TRUE(b.text.contains(QLatin1String("no longer"))) << "does not say the record is gone: " << b.text.toStdString();
        }
        first.Close();
        boxes.clear();
        notes.clear();
    }
}

} // namespace

namespace {

// What a console's nodes and dialogs ask of the store (a paste onto a profile, a location or a
// group, a member or a relation added, a mapping made, a record deleted) after the other console
// deleted a record it names: refused or done, a refusal says so in the console's words.
TEST_P(DeletedElsewhereTest, AStoreCallNamingARecordTheOtherConsoleDeletedIsRefusedInTheConsolesWords)
{
    CAccessCDS& mine = *consoles[0].node->GetAccessCDS();
    CAccessCDS& theirs = *consoles[1].node->GetAccessCDS();
    const auto user = [&](const wchar_t* name, const wchar_t* number) {
        NewUserRecord r;
        r.Name = name;
        r.LocationID = int(Key(*fixture, R"(SELECT MIN("LocationID") FROM "locations")"));
        r.InternalNumber = number;
        UserListRecord* row = nullptr;
        EXPECT_EQ(theirs.CreateUser(&r, &row), 0) << theirs.GetLastErrorText().q().toStdString();
        const int id = row ? row->UserID : 0;
        if (row) theirs.FreeUserRecord(row);
        return id;
    };
    const auto group = [&](const wchar_t* name) {
        GroupRecord r{};
        r.Name = const_cast<wchar_t*>(name);
        GroupListRecord* added = nullptr;
        EXPECT_EQ(theirs.AddGroup(&r, &added), 0) << theirs.GetLastErrorText().q().toStdString();
        const int id = added ? added->GroupID : 0;
        theirs.FreeGroupListRecord(added);
        return id;
    };
    SheetNamed("location")->prepare(theirs, *fixture);
    SheetNamed("ISDN trunk")->prepare(theirs, *fixture);
    const int gone = user(L"Clara Schmidt", L"160");
    const int kept = user(L"David Wolf", L"161");
    const int goneGroup = group(L"Night shift");
    const int keptGroup = group(L"Day shift");
    const int location = int(Key(*fixture, R"(SELECT "LocationID" FROM "locations" WHERE "Name" = 'Potsdam')"));
    LocationRecord other;
    theirs.InitLocationRecord(&other);
    other.Name = L"Cottbus";
    other.CountryCode = L"49";
    other.AreaCode = L"355";
    ASSERT_TRUE(theirs.AddLocation(&other)) << theirs.GetLastErrorText().q().toStdString();
    const int goneLocation = int(Key(*fixture, R"(SELECT "LocationID" FROM "locations" WHERE "Name" = 'Cottbus')"));
    FeatureProfileRecord feature;
    feature.Name = feature.DisplayName = L"Office";
    ASSERT_TRUE(theirs.AddFeatureProfile(&feature)) << theirs.GetLastErrorText().q().toStdString();
    AccessProfileRecord rights;
    rights.Name = L"Night calls";
    ASSERT_TRUE(theirs.AddAccessProfile(&rights)) << theirs.GetLastErrorText().q().toStdString();
    const int rightsId = int(Key(*fixture, R"(SELECT "ProfileID" FROM "access_profiles" WHERE "Name" = 'Night calls')"));
    AccessProfileRecord keptRights;
    keptRights.Name = L"Day calls";
    ASSERT_TRUE(theirs.AddAccessProfile(&keptRights)) << theirs.GetLastErrorText().q().toStdString();
    const int keptRightsId = int(Key(*fixture, R"(SELECT "ProfileID" FROM "access_profiles" WHERE "Name" = 'Day calls')"));
    // This console has read them all (its caches hold them), then the other deletes them.
    ASSERT_EQ(mine.PartyExists(gone, FALSE), 1);
    ASSERT_EQ(mine.PartyExists(goneGroup, TRUE), 1);
    const ListedRow goneListed = RecordReads::User(mine, gone);
    const ListedRow goneGroupListed = RecordReads::Group(mine, goneGroup);
    const LocationRecord goneLocationRead = RecordReads::Location(mine, goneLocation);
    const FeatureProfileRecord featureRead = RecordReads::FeatureProfile(mine, feature.FeatureProfileID);
    const AccessProfileRecord rightsRead = RecordReads::AccessProfile(mine, rightsId);
    ASSERT_EQ(theirs.DeleteUser(gone, RecordReads::User(theirs, gone)), 0) << theirs.GetLastErrorText().q().toStdString();
    ASSERT_EQ(theirs.DeleteGroup(goneGroup, RecordReads::Group(theirs, goneGroup), {}), 0) << theirs.GetLastErrorText().q().toStdString();
    ASSERT_TRUE(theirs.DeleteLocation(goneLocation, RecordReads::Location(theirs, goneLocation))) << theirs.GetLastErrorText().q().toStdString();
    ASSERT_TRUE(theirs.DeleteFeatureProfile(feature.FeatureProfileID, RecordReads::FeatureProfile(theirs, feature.FeatureProfileID)))
        << theirs.GetLastErrorText().q().toStdString();
    ASSERT_TRUE(theirs.DeleteAccessProfile(rightsId, RecordReads::AccessProfile(theirs, rightsId))) << theirs.GetLastErrorText().q().toStdString();

    const auto relation = [&](int party, int target, int targetKind) {
        SignalRelationRecord r;
        r.PartyID = party;
        r.PartyKind = 1;
        r.TargetID = target;
        r.TargetKind = targetKind;
        r.RelationKind = 1;
        return mine.AddUserSignalRelation(&r) == 0;
    };
    const auto mapping = [&](int owner) {
        NumberMappingRecord r;
        r.PublicNumber = L"+49 331 7000";
        r.InternalNumber = L"170";
        r.UserID = owner;
        return mine.AddNumberMapping(&r) != FALSE;
    };
    // `gone`: what the refusal names as gone, on either database (null: what it can say).
    // `doneIsTrue`: a success is the truth too (what was to be deleted is gone); every other call
    // cannot have been done and must be refused.
    const struct {
        const char* what;
        std::function<bool()> call;
        const char* gone = nullptr;
        bool doneIsTrue = false;
    } kCalls[] = {
        {"a deleted user pasted onto a location", [&] { return mine.SetUserLocation(gone, location) != FALSE; }, "The user "},
        {"a user pasted onto a deleted location", [&] { return mine.SetUserLocation(kept, goneLocation) != FALSE; }, "The location "},
        {"a user pasted onto a deleted rights profile", [&] { return mine.SetUserProfile(kept, rightsId) != FALSE; }, "The rights profile "},
        {"a user pasted onto a deleted feature profile", [&] { return mine.SetUserFeatureProfile(kept, feature.FeatureProfileID) != FALSE; }, "The feature profile "},
        {"a deleted user pasted onto a rights profile", [&] { return mine.SetUserProfile(gone, keptRightsId) != FALSE; }, "The user "},
        {"a user added to a deleted group", [&] { return mine.AddGroupMember(goneGroup, kept, 0) == 0; }, "The group "},
        {"a deleted user added to a group", [&] { return mine.AddGroupMember(keptGroup, gone, 0) == 0; }, "The user "},
        {"a relation to a deleted user", [&] { return relation(kept, gone, 1); }},
        {"a relation of a deleted user", [&] { return relation(gone, kept, 1); }},
        {"a relation to a deleted group", [&] { return relation(kept, goneGroup, 2); }},
        {"a number mapped to a deleted user", [&] { return mapping(gone); }, "The user "},
        {"a deleted user deleted", [&] { return mine.DeleteUser(gone, goneListed) == 0; }, nullptr, true},
        {"a deleted group deleted", [&] { return mine.DeleteGroup(goneGroup, goneGroupListed, {}) == 0; }, nullptr, true},
        {"a deleted location deleted", [&] { return mine.DeleteLocation(goneLocation, goneLocationRead) != FALSE; }, nullptr, true},
        {"a deleted feature profile deleted", [&] { return mine.DeleteFeatureProfile(feature.FeatureProfileID, featureRead) != FALSE; }, nullptr, true},
        // Not a deletion elsewhere: a record still in use, refused as such.
        {"a trunk group with a trunk deleted",
         [&] {
             const int id = int(Key(*fixture, R"(SELECT "PortBundleID" FROM "ports" WHERE "PortID" = (SELECT MAX("PortID") FROM "ports"))"));
             return mine.DeleteTrunkGroup(id, RecordReads::TrunkGroup(mine, id).get()) != FALSE;
         }},
        {"a deleted rights profile deleted", [&] { return mine.DeleteAccessProfile(rightsId, rightsRead) != FALSE; }, nullptr, true},
    };
    for (const auto& c : kCalls) {
        SCOPED_TRACE(c.what);
        mine.LastErrorText.Empty();
        const bool done = c.call();
        const QString text = mine.GetLastErrorText().q();
        std::printf("[%s] %s: %s\n", c.what, done ? "done" : "refused", qPrintable(text));
        if (done) {
            EXPECT_TRUE(c.doneIsTrue) << "reported as done, which it cannot be: " << text.toStdString();
            EXPECT_TRUE(text.isEmpty()) << "reported as done, yet says: " << text.toStdString();
            continue;
        }
        EXPECT_FALSE(text.isEmpty());
        if (c.gone) EXPECT_TRUE(text.startsWith(QLatin1String(c.gone))) << text.toStdString();
        ExpectConsoleWords(text);
    }
}

} // namespace
