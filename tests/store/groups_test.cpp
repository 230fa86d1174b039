// Groups and signal relations through the access layer, on both kinds of store: creation with its
// defaults and numbers, all or nothing; member positions; the group save's state table; the
// relation cache, kinds and party names; and the two models over them.
#include "../fixtures/recordreads.h"
#include "../fixtures/pgrequired.h"
#include "resourceenvironment.h"
#include "savewatch.h"
#include "storefixture.h"

#include "directory/groupdata.h"
#include "directory/relationdata.h"
#include "store/accesscds.h"
#include "store/credentialprompt.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace ZConfigStore;

namespace {

// Used to create the store and to connect to it, in the second fixture at the end as well.
const QString kGroupsServer = QStringLiteral("pbx-groups");

// Gives each test a new store and a connected access object. Changes go through `access`, while
// most checks read the tables with SQL, so that a wrong answer from a cache can't confirm itself.
class GroupsTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        // Checked before the store is created, as that step needs the PostgreSQL server.
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        ASSERT_TRUE(store.CreateAdministered(GetParam(), kGroupsServer)) << store.error().toStdString();
        // Message boxes go into a list instead of stopping the run with a window. The handler is
        // set before Connect so that messages from the logon are caught too, and it holds a
        // pointer to the fixture until TearDown removes it.
        CAccessMessageBox::SetHandler([this](const CString& text) { boxes << text.q(); });
        CString user;
        ASSERT_EQ(access.Connect(CString(kGroupsServer), user), 0);
    }
    void TearDown() override { CAccessMessageBox::SetHandler(nullptr); }

    // Also used for INSERT, UPDATE and DELETE statements with a RETURNING clause, which then yield
    // a key or a 1. A null value reads as 0.
    int Int(const QString& sql, const QVariantList& binds = {}) { return store.Scalar(sql, binds).toInt(); }
    QString Text(const QString& sql, const QVariantList& binds = {}) { return store.Scalar(sql, binds).toString(); }
    int AddUser(const QString& name)
    {
        return Int(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES (?) RETURNING "UserID")"), {name});
    }
    // A group through the access layer; 0 when refused.
    int AddGroup(const wchar_t* name, int callingType = 0, std::vector<GroupNumberItem> numbers = {}, int everyone = 0,
                 int timeout = 1000)
    {
        GroupRecord in{};
        // The record's Name isn't const, so the literal's constness is cast away for the call.
        in.Name = const_cast<wchar_t*>(name);
        in.CallingType = callingType;
        in.CallingTimeout = timeout;
        in.IsEveryoneGroup = everyone;
        in.NumberCount = static_cast<int>(numbers.size());
        // Points into the vector taken by value, which lives until this method returns and so
        // covers the whole call.
        in.Numbers = numbers.empty() ? nullptr : numbers.data();
        GroupListRecord* out = nullptr;
        if (access.AddGroup(&in, &out) != 0)
            return 0;
        // -1 stands for a creation that succeeded but gave no record, which a check for an id
        // above 0 also catches. The id is read before the record is freed on the next line.
        const int id = out ? out->GroupID : -1;
        access.FreeGroupListRecord(out);
        return id;
    }
    static GroupNumberItem Number(const wchar_t* text, int internal, int hide = 0)
    {
        // Zeroed on purpose: wcsncpy writes no terminator when the text fills its limit of 39, so
        // the end of the string relies on the zeros already there.
        GroupNumberItem item{};
        std::wcsncpy(item.Number, text, 39);
        item.IsInternal = internal;
        item.Hide = hide;
        return item;
    }
    // "user:position" of the group's members by position.
    QString Members(int groupId)
    {
        // The names break ties, which matters for groups whose members all have position 0.
        // PostgreSQL sorts inside string_agg; SQLite's group_concat takes the rows from the sorted
        // subquery. A group without members gives null, which reads as an empty string.
        return Text(QStringLiteral(R"(SELECT %1 FROM (SELECT u."Name" || ':' || CAST(m."Position" AS TEXT) AS t, m."Position" AS p, u."Name" AS n
                                      FROM "group_members" m JOIN "users" u ON u."UserID" = m."UserID" WHERE m."GroupID" = ?
                                      ORDER BY m."Position", u."Name") o)")
                        .arg(GetParam() == StoreFixture::PostgreSQL ? QStringLiteral("string_agg(o.t, ',' ORDER BY o.p, o.n)")
                                                                    : QStringLiteral("group_concat(o.t, ',')")),
                    {groupId});
    }
    // "number/hide" of the group's internal numbers, each followed by "+public/hide".
    QString Numbers(int groupId)
    {
        // Reads through the access layer, unlike Members. A public number that itself begins with
        // a plus shows two of them: "+49 30 220" becomes "++49 30 220/0".
        QStringList out;
        GroupRecord* record = nullptr;
        if (access.GetGroup(groupId, &record) != 0)
            return QStringLiteral("<failed>");
        for (int i = 0; i < record->NumberCount; ++i)
            out << (record->Numbers[i].IsInternal ? QString() : QStringLiteral("+")) + QString::fromWCharArray(record->Numbers[i].Number)
                    + u'/' + QString::number(record->Numbers[i].Hide);
        // The record belongs to the access layer and is given back once the texts have been copied
        // out of it.
        access.FreeGroupRecord(record);
        return out.join(u',');
    }
    int RelationCount() { return Int(QStringLiteral(R"(SELECT COUNT(*) FROM "signal_relations")")); }

    // Declared before `access`, so the store outlives the connection to it on destruction.
    StoreFixture store;
    CAccessCDS access;
    // The texts of message boxes in the order they were raised.
    QStringList boxes;
};

// Runs the tests on both backends and puts the backend's name into the test name.
INSTANTIATE_TEST_SUITE_P(Backends, GroupsTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(GroupsTest, CreationTakesDefaultsNumbersAndSelfRelations)
{
    // In the first three cases what is given is stored: nothing, one internal number, or an
    // internal number with its public one. With three numbers only the first is kept, so 230 is
    // stored while "+49 30 230" and 231 are dropped.
    struct Case {
        const wchar_t* name;
        std::vector<GroupNumberItem> numbers;
        const char* stored;
    } cases[] = {
        {L"None", {}, ""},
        {L"One", {Number(L"210", 1, 1)}, "210/1"},
        {L"Two", {Number(L"220", 1), Number(L"+49 30 220", 0)}, "220/0,++49 30 220/0"},
        {L"Three", {Number(L"230", 1), Number(L"+49 30 230", 0), Number(L"231", 1)}, "230/0"},
    };
    for (const Case& c : cases) {
        // The two values of -1 ask for the defaults, which are checked below as a timeout of 5000
        // and calling type 0.
        const int id = AddGroup(c.name, -1, c.numbers, 0, -1);
        ASSERT_GT(id, 0) << access.GetLastErrorText().q().toStdString();
        EXPECT_EQ(Numbers(id), QLatin1String(c.stored)) << QString::fromWCharArray(c.name).toStdString();
        EXPECT_EQ(Int(QStringLiteral(R"(SELECT "CallingTimeout" FROM "groups" WHERE "GroupID" = ?)"), {id}), 5000);
        EXPECT_EQ(Int(QStringLiteral(R"(SELECT "CallingType" FROM "groups" WHERE "GroupID" = ?)"), {id}), 0);
        // Both self relations, stored as types 2 and 1.
        EXPECT_EQ(Int(QStringLiteral(R"(SELECT SUM("Type") FROM "signal_relations" WHERE "GroupId" = ? AND "SignalToGroupId" = ?)"), {id, id}), 3);
    }
}

TEST_P(GroupsTest, ANameInOtherCaseOrASecondEveryoneGroupIsRefusedWithNothingStored)
{
    // Created as the everyone group, so that this one group can block both a second name and a
    // second everyone group.
    ASSERT_GT(AddGroup(L"Sales", 0, {}, 1), 0);
    const int relations = RelationCount();
    // Refused for the name alone, which differs only in case. It brings a number along so that the
    // check on internal_numbers below has something to find if the creation were not undone.
    EXPECT_EQ(AddGroup(L"sALES", 0, {Number(L"300", 1)}), 0);
    EXPECT_FALSE(access.GetLastErrorText().IsEmpty());
    // The name is new this time, so the refusal is due to the everyone flag.
    EXPECT_EQ(AddGroup(L"All", 0, {}, 1), 0);
    EXPECT_EQ(Int(QStringLiteral(R"(SELECT COUNT(*) FROM "groups")")), 1);
    EXPECT_EQ(Int(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers")")), 0);
    EXPECT_EQ(RelationCount(), relations);
    // The relation cache did not keep what the failed creations rolled back: a new group's self
    // relations are stored.
    const int support = AddGroup(L"Support");
    ASSERT_GT(support, 0);
    // A new group brings two self relations. If the cache had kept those of a refused group and
    // the new group got the same key, they would pass for stored and the count would stay behind.
    EXPECT_EQ(RelationCount(), relations + 2);
}

TEST_P(GroupsTest, ListingNamesChecksAndView)
{
    const int sales = AddGroup(L"Sales", 2, {Number(L"500", 1), Number(L"+4930500", 0)}, 0);
    // Inserted by SQL, because a creation with a second internal number would store only the first
    // number.
    Int(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('501', ?) RETURNING "InternalNumberID")"), {sales});
    Int(QStringLiteral(R"(UPDATE "groups" SET "InternalName" = 'sales' WHERE "GroupID" = ? RETURNING 1)"), {sales});
    const int all = AddGroup(L"Everyone", 0, {}, 1);
    std::map<int, QString> rows;
    GroupListRecord* row = nullptr;
    // GetFirstGroup starts the walk and GetNextGroup goes on until it returns FALSE. Each call
    // hands out a new record, so the old one is freed before `row` is overwritten.
    for (BOOL more = access.GetFirstGroup(&row); more; more = access.GetNextGroup(&row)) {
        rows[row->GroupID] = QString::fromWCharArray(row->Name) + u'|' + QString::fromWCharArray(row->GroupNumbers) + u'|'
            + QString::number(row->CallingType) + u'|' + QString::number(row->IsEveryoneGroup);
        access.FreeGroupListRecord(row);
    }
    // The numbers come as internal number, its public number, next internal number. 501 has no
    // public number and ends the list.
    EXPECT_EQ(rows[sales], QStringLiteral("Sales|500, +4930500, 501|2|0"));
    EXPECT_EQ(rows[all], QStringLiteral("Everyone||0|1"));

    // Done after the internal name was written by SQL, so that the lookups below work on the rows
    // as they now are.
    ASSERT_TRUE(access.LoadAllGroups());
    EXPECT_TRUE(access.IsGroupNameUnique(L"SALES", L"sales")) << "its own name in other case";
    EXPECT_FALSE(access.IsGroupNameUnique(L"SALES", L"Other"));
    EXPECT_TRUE(access.IsGroupNameUnique(L"Support", L""));
    // Filled by each of the two lookups in turn, so its value is checked before the second one
    // overwrites it.
    CString name;
    EXPECT_TRUE(access.FindGroupNameByInternalName(L"SALES", &name));
    EXPECT_EQ(name.q(), QStringLiteral("Sales"));
    EXPECT_TRUE(access.GetEveryoneGroupName(&name));
    EXPECT_EQ(name.q(), QStringLiteral("Everyone"));
}

TEST_P(GroupsTest, ANumberTheRecordCannotHoldIsRefusedNotCut)
{
    const int sip = AddGroup(L"Sip");
    // The address has 51 characters, while Number() copies no more than 39 into a record. Cutting
    // it would give a different number, so the read has to fail.
    const QString address = QStringLiteral("sip:reception-desk-of-the-main-building@example.com");
    Int(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES (?, ?) RETURNING "InternalNumberID")"), {address, sip});
    GroupRecord* record = nullptr;
    EXPECT_EQ(access.GetGroup(sip, &record), 6);
    // A refused read hands out no record, so there is nothing to free here.
    EXPECT_EQ(record, nullptr);
    ASSERT_EQ(boxes.size(), 1);
    // The message has to show the address in full, although the record could not hold it.
    EXPECT_TRUE(boxes[0].contains(address)) << boxes[0].toStdString();
}

TEST_P(GroupsTest, MemberPositionsOnAppendAndRemoval)
{
    std::vector<int> users;
    for (const char* n : {"Anna", "Bernd", "Clara", "Dora", "Emil"})
        users.push_back(AddUser(QString::fromLatin1(n)));
    // Types 0 and 1 keep all members at position 0. Types 2 and 3 number them from 0 and close the
    // gap on removal: without Clara at 2, Dora moves from 3 to 2 and Emil from 4 to 3.
    struct Case {
        int callingType;
        const char* afterAppend;
        const char* afterRemoval; // Clara removed
    } cases[] = {
        {0, "Anna:0,Bernd:0,Clara:0,Dora:0,Emil:0", "Anna:0,Bernd:0,Dora:0,Emil:0"},
        {1, "Anna:0,Bernd:0,Clara:0,Dora:0,Emil:0", "Anna:0,Bernd:0,Dora:0,Emil:0"},
        {2, "Anna:0,Bernd:1,Clara:2,Dora:3,Emil:4", "Anna:0,Bernd:1,Dora:2,Emil:3"},
        {3, "Anna:0,Bernd:1,Clara:2,Dora:3,Emil:4", "Anna:0,Bernd:1,Dora:2,Emil:3"},
    };
    for (const Case& c : cases) {
        // The temporary wide string lives until the end of this statement, so the pointer from
        // c_str() stays valid throughout AddGroup.
        const int group = AddGroup(QStringLiteral("Type %1").arg(c.callingType).toStdWString().c_str(), c.callingType);
        // INT_MIN leaves the position to the access layer, which appends the member according to
        // the group's calling type.
        for (int u : users)
            ASSERT_EQ(access.AddGroupMember(group, u, INT_MIN), 0);
        // Adding a member again succeeds without a second row and without moving it, as the check
        // of the positions right after shows.
        EXPECT_EQ(access.AddGroupMember(group, users[0], INT_MIN), 0) << "already a member";
        EXPECT_EQ(Members(group), QLatin1String(c.afterAppend)) << c.callingType;
        EXPECT_EQ(access.RemoveGroupMember(group, users[2], 0), 0);
        EXPECT_EQ(Members(group), QLatin1String(c.afterRemoval)) << c.callingType;
        // Unlike a repeated add, a repeated removal is an error.
        EXPECT_EQ(access.RemoveGroupMember(group, users[2], 0), 6) << "no member any more";
    }
}

// Loads a group, puts each state of the table on one number and saves once. Every number gets the
// same edit, so whatever differs in the result comes from the state alone.
TEST_P(GroupsTest, SaveWritesByStateFlags)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    const int bernd = AddUser(QStringLiteral("Bernd"));
    const int clara = AddUser(QStringLiteral("Clara"));
    const int dora = AddUser(QStringLiteral("Dora"));
    const int group = AddGroup(L"Hunt", 2);
    // Stored: numbers 600 to 605, each with one public number.
    for (int i = 0; i < 6; ++i) {
        // SQL is used because creating a group stores just one internal number and six are needed.
        // The key returned here ties the public number to it in the next statement.
        const int n = Int(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES (?, ?) RETURNING "InternalNumberID")"),
                          {QStringLiteral("60%1").arg(i), group});
        Int(QStringLiteral(R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID") VALUES (?, ?) RETURNING "PublicNumberID")"),
            {QStringLiteral("+4930 60%1").arg(i), n});
    }
    for (int u : {anna, bernd, clara})
        ASSERT_EQ(access.AddGroupMember(group, u, INT_MIN), 0);

    CGroupData data(&access);
    ASSERT_EQ(data.Load(group), 0);
    ASSERT_EQ(data.InternalNumbers.size(), 6u);
    // Each number and its public number get one state of the table: 1, 2 (a copy as new), 8, 16, 2+8, 0.
    const int states[] = {NUMBER_STATE_STORED, NUMBER_STATE_NEW, NUMBER_STATE_REMOVED, NUMBER_STATE_CHANGED,
                          NUMBER_STATE_NEW | NUMBER_STATE_REMOVED, 0};
    // The bound is the fixed 6 and not the vector's size, since the loop itself appends an entry.
    for (size_t i = 0; i < 6; ++i) {
        _InternalNumberDef& n = data.InternalNumbers[i];
        ASSERT_EQ(n.PublicNumbers.size(), 1u);
        // Hide is switched on for all of them, but the store should show it only where the state
        // asks for a write. 600 therefore ends as 600/0 and 603 as 603/1.
        n.Hide = 1;
        n.PublicNumbers[0].Hide = 1;
        n.PublicNumbers[0].State = states[i];
        // The second number keeps its own stored state while its public number is turned into a
        // new one. The save therefore adds "+4930 699" and leaves the stored "+4930 601" in place.
        if (states[i] == NUMBER_STATE_NEW) {
            n.PublicNumbers[0].Number = L"+4930 699";
            _InternalNumberDef added;
            added.Number = L"699";
            added.State = NUMBER_STATE_NEW;
            added.PublicNumbers.push_back({CString(L"+4930 6990"), 0, 0, 0, NUMBER_STATE_NEW});
            // push_back may move the vector's content and leave the reference `n` dangling, so it
            // comes last in this branch.
            data.InternalNumbers.push_back(added);
        } else {
            n.State = states[i];
        }
    }
    // Members: Bernd removed, Dora added, Anna added again (a member already), Clara moved first.
    data.RemoveMember(bernd);
    // AddMember returns the index of the entry, which is used here to set a position that leaves a
    // gap. The save is expected to keep the 5.
    data.Members[static_cast<size_t>(data.AddMember(L"Dora", dora))].Position = 5;
    data.AddMember(L"Anna", anna);
    // Index 2 is still Clara: she was loaded third, and removing Bernd only marks his entry
    // instead of taking it out of the list.
    data.Members[2].Position = 0;
    // The position is set directly in the entry, so the flag that marks it as changed has to be
    // set by hand too.
    data.Members[2].Changed = TRUE;
    data.Name = L"Hunt 2";
    // On a save, -1 ends up as 0 in the store. In a creation the same value gives the default of
    // 5000.
    data.CallingTimeout = -1;
    ASSERT_EQ(data.Save(), 0) << access.GetLastErrorText().q().toStdString();

    EXPECT_EQ(Numbers(group), QStringLiteral("600/0,++4930 600/0,"                     // 1: unchanged
                                             "601/0,++4930 601/0,++4930 699/1,"        // a public number added
                                             "603/1,++4930 603/1,"                     // 16: updated; 8: 602 removed
                                             "604/0,++4930 604/0,"                     // 2+8: nothing
                                             "605/0,++4930 605/0,"                     // 0: nothing
                                             "699/0,++4930 6990/0"));                  // a new number with its public one
    // Anna and Clara both have position 0 and appear in name order. The save didn't renumber them,
    // because OrderChanged was not set.
    EXPECT_EQ(Members(group), QStringLiteral("Anna:0,Clara:0,Dora:5"));
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "Name" FROM "groups" WHERE "GroupID" = ?)"), {group}), QStringLiteral("Hunt 2"));
    EXPECT_EQ(Int(QStringLiteral(R"(SELECT "CallingTimeout" FROM "groups" WHERE "GroupID" = ?)"), {group}), 0);
}

// A group whose timeout and member-calls switch are null (read as "not set" and off) and whose
// comment is empty: a save without an edit writes nothing, one edit only its column.
TEST_P(GroupsTest, ASaveWritesOnlyTheEditedFieldOfARowWithNulls)
{
    const int group = AddGroup(L"Hunt", 2);
    // Nulls can't be produced through the access layer's creation here, so they are written by
    // SQL, with RETURNING 1 giving Scalar a row to read.
    store.Scalar(QStringLiteral(R"(UPDATE "groups" SET "CallingTimeout" = NULL, "AllowMemCalls" = NULL, "Comment" = '' WHERE "GroupID" = ? RETURNING 1)"),
                 {group});
    // `columns` lists what may change in the row; the first case expects none at all.
    struct Case {
        const char* name;
        std::function<void(CGroupData&)> edit;
        QStringList columns;
    };
    const Case cases[] = {
        {"no edit", [](CGroupData&) {}, {}},
        {"name", [](CGroupData& g) { g.Name = L"Hunt 2"; }, {QStringLiteral("groups.Name")}},
        {"member calls", [](CGroupData& g) { g.AllowMemCalls = TRUE; }, {QStringLiteral("groups.AllowMemCalls")}},
        {"timeout", [](CGroupData& g) { g.CallingTimeout = 3000; }, {QStringLiteral("groups.CallingTimeout")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded anew for each case, since the model compares with what it read and the row is
        // reset after each save.
        CGroupData data(&access);
        ASSERT_EQ(data.Load(group), 0);
        // Takes all columns of the row, so a column written without need is noticed whichever it
        // is.
        SaveWatch watch(store, {{QStringLiteral("groups"), QStringLiteral(R"(SELECT * FROM "groups" WHERE "GroupID" = ?)")}}, {group});
        c.edit(data);
        ASSERT_EQ(data.Save(), 0) << access.GetLastErrorText().q().toStdString();
        EXPECT_EQ(watch.Changed(), c.columns);
        EXPECT_EQ(watch.Logged(), SaveWatch::ColumnNames(c.columns));
        // Brings back the name and the two nulls that the cases overwrite. The comment is never
        // edited and can stay.
        store.Scalar(QStringLiteral(R"(UPDATE "groups" SET "Name" = 'Hunt', "CallingTimeout" = NULL, "AllowMemCalls" = NULL WHERE "GroupID" = ? RETURNING 1)"),
                     {group});
    }
}

// Four changes are saved together and the last one can't succeed. The name, the new member and the
// number's hide flag would each be written without trouble, so finding them absent shows that the
// save is undone as a whole.
TEST_P(GroupsTest, AFailedSaveLeavesTheGroupAsItWas)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    const int group = AddGroup(L"Hunt", 2, {Number(L"700", 1), Number(L"+4930700", 0)});
    CGroupData data(&access);
    // The model has to be loaded before the public number is deleted below, or it would never try
    // to change it.
    ASSERT_EQ(data.Load(group), 0);
    data.Name = L"Renamed";
    data.AddMember(L"Anna", anna);
    data.InternalNumbers[0].State = NUMBER_STATE_CHANGED;
    data.InternalNumbers[0].Hide = 1;
    // The public number was removed by someone else meanwhile: its change fails, last.
    data.InternalNumbers[0].PublicNumbers[0].State = NUMBER_STATE_CHANGED;
    data.InternalNumbers[0].PublicNumbers[0].Hide = 1;
    Int(QStringLiteral(R"(DELETE FROM "public_numbers" WHERE "Number" = '+4930700' RETURNING 1)"));
    EXPECT_EQ(data.Save(), 6);
    EXPECT_FALSE(access.GetLastErrorText().IsEmpty());
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "Name" FROM "groups" WHERE "GroupID" = ?)"), {group}), QStringLiteral("Hunt"));
    EXPECT_EQ(Members(group), QString());
    // The number is back to not hidden. Its public number is missing because of the DELETE above,
    // not because of the save.
    EXPECT_EQ(Numbers(group), QStringLiteral("700/0"));
}

TEST_P(GroupsTest, RelationKindsAndADuplicateAddAddsNoRow)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    const int bernd = AddUser(QStringLiteral("Bernd"));
    // The fields are the relation's key, the party with its site and kind, the target with its
    // site and kind, and the relation kind. Kind 1 is a user and kind 2 a group. A key of 0 means
    // not stored yet, and the add writes the new key into the record.
    SignalRelationRecord r{0, anna, 0, 1, bernd, 0, 1, 1};
    ASSERT_EQ(access.AddUserSignalRelation(&r), 0);
    ASSERT_GT(r.SigRelID, 0);
    // The relation kind and the stored type are swapped: kind 1 is stored as type 2. Reading it
    // back below gives 1 again, so SQL checks and record checks need different numbers.
    EXPECT_EQ(Int(QStringLiteral(R"(SELECT "Type" FROM "signal_relations" WHERE "SigRelID" = ?)"), {r.SigRelID}), 2);
    std::vector<SignalRelationRecord> read;
    // Asked for from Bernd's side, who is the target here: a user's relations include those that
    // point to the user.
    access.GetUserSignalRelations(bernd, &read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].RelationKind, 1);
    EXPECT_EQ(read[0].PartyID, anna);

    // Held in the cache and in the store: a second add answers its key and adds no row.
    SignalRelationRecord same{0, anna, 0, 1, bernd, 0, 1, 1};
    ASSERT_EQ(access.AddUserSignalRelation(&same), 0);
    EXPECT_EQ(same.SigRelID, r.SigRelID);
    EXPECT_EQ(RelationCount(), 1);
    // Removed behind the access object's back (another console): the cache no longer answers for
    // it, and the add stores it again rather than reporting a relation the store does not hold.
    Int(QStringLiteral(R"(DELETE FROM "signal_relations" WHERE "SigRelID" = ? RETURNING 1)"), {r.SigRelID});
    SignalRelationRecord again{0, anna, 0, 1, bernd, 0, 1, 1};
    ASSERT_EQ(access.AddUserSignalRelation(&again), 0);
    // A different key proves that a new row was written and that the old key was not answered from
    // the cache.
    EXPECT_NE(again.SigRelID, r.SigRelID);
    EXPECT_EQ(RelationCount(), 1);
    // The record now carries its key from the add before. Adding it once more still stores
    // nothing.
    ASSERT_EQ(access.AddUserSignalRelation(&again), 0);
    EXPECT_EQ(RelationCount(), 1);
}

TEST_P(GroupsTest, DeletingAUserDropsOnlyThatUsersRelations)
{
    // A user and a group with the same key.
    const int key = 4711;
    Int(QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name") VALUES (?, 'Anna') RETURNING "UserID")"), {key});
    Int(QStringLiteral(R"(INSERT INTO "groups" ("GroupID", "Name") VALUES (?, 'Sales') RETURNING "GroupID")"), {key});
    const int bernd = AddUser(QStringLiteral("Bernd"));
    // This record and the next differ only in the party's kind, 1 for the user and 2 for the
    // group.
    SignalRelationRecord fromUser{0, key, 0, 1, bernd, 0, 1, 2};
    SignalRelationRecord fromGroup{0, key, 0, 2, bernd, 0, 1, 2};
    ASSERT_EQ(access.AddUserSignalRelation(&fromUser), 0);
    ASSERT_EQ(access.AddGroupSignalRelation(&fromGroup), 0);
    // The deletion takes the user as it was read, so the record is fetched just before.
    ASSERT_EQ(access.DeleteUser(key, RecordReads::User(access, key)), 0);
    EXPECT_EQ(RelationCount(), 1) << "the store took the user's relation with it";
    std::vector<int> cached;
    SignalRelationRecord out;
    // The last argument starts the walk with TRUE and continues it with FALSE. Each step writes
    // into the same record, so the key is copied out before going on.
    for (BOOL more = access.GetSignalRelation(0, 0, &out, TRUE); more; more = access.GetSignalRelation(0, 0, &out, FALSE))
        cached.push_back(out.SigRelID);
    EXPECT_EQ(cached, std::vector<int>{fromGroup.SigRelID});
    // The group's relation is still known: adding it again stores nothing new.
    SignalRelationRecord again = fromGroup;
    ASSERT_EQ(access.AddGroupSignalRelation(&again), 0);
    EXPECT_EQ(RelationCount(), 1);
}

TEST_P(GroupsTest, PartyNamesOfThisAndConnectedSites)
{
    const int local = store.AddConnectedSite(QStringLiteral("Here"), true, 0);
    const int other = store.AddConnectedSite(QStringLiteral("There"), false, 1);
    CString user;
    // The sites were added after SetUp had connected, so the access object connects again to take
    // them in.
    access.Disconnect();
    ASSERT_EQ(access.Connect(CString(kGroupsServer), user), 0);
    const int anna = AddUser(QStringLiteral("Anna"));
    const int sales = AddGroup(L"Sales");
    // The remote user gets Anna's key on purpose, and the remote group gets that of Sales. Only
    // the site then tells them apart. In this table a user has kind 0 and a group kind 1, while
    // GetPartyName takes 1 and 2.
    Int(QStringLiteral(R"(INSERT INTO "external_parties" ("SiteID", "Kind", "PartyID", "Name") VALUES (?, 0, ?, 'Remote Rita') RETURNING 1)"),
        {other, anna});
    Int(QStringLiteral(R"(INSERT INTO "external_parties" ("SiteID", "Kind", "PartyID", "Name") VALUES (?, 1, ?, 'Remote Sales') RETURNING 1)"),
        {other, sales});
    // Site 0 and the local site's own key both mean this site. An unknown kind or an unknown key
    // gives an empty name and not an error.
    struct Case {
        int id, site, kind;
        const char* name;
    } cases[] = {
        {anna, 0, 1, "Anna"},          {anna, local, 1, "Anna"},         {anna, other, 1, "Remote Rita"},
        {sales, 0, 2, "Sales"},        {sales, other, 2, "Remote Sales"}, {anna, 0, 3, ""},
        {anna + 1000, 0, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(access.GetPartyName(c.id, c.site, c.kind).q(), QLatin1String(c.name)) << c.id << " " << c.site << " " << c.kind;
    // Room for three characters and the terminator, so "Remote Rita" is cut to "Rem".
    wchar_t buffer[4];
    access.GetPartyName(anna, other, 1, buffer, 4);
    EXPECT_EQ(QString::fromWCharArray(buffer), QStringLiteral("Rem"));
}

TEST_P(GroupsTest, AggregatedRowsCarryBothTypes)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    const int bernd = AddUser(QStringLiteral("Bernd"));
    // Two relations between the same parties that differ only in their kind, which the aggregation
    // has to join into one row with both flags.
    for (int kind : {1, 2}) {
        SignalRelationRecord r{0, anna, 0, 1, bernd, 0, 1, kind};
        ASSERT_EQ(access.AddUserSignalRelation(&r), 0);
    }
    SignalRelationRecord onlyTwo{0, bernd, 0, 1, anna, 0, 1, 2};
    ASSERT_EQ(access.AddUserSignalRelation(&onlyTwo), 0);
    std::vector<ZCRelation*> rows;
    ASSERT_TRUE(access.GetAggregatedRelations(&rows, nullptr));
    // Three stored relations make two rows, because the direction counts: Bernd to Anna is a row
    // of its own.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->PartyName, L"Anna");
    EXPECT_EQ(rows[0]->TargetName, L"Bernd");
    EXPECT_TRUE(rows[0]->Flag1 && rows[0]->Flag2);
    EXPECT_EQ(rows[1]->PartyName, L"Bernd");
    EXPECT_FALSE(rows[1]->Flag1);
    EXPECT_TRUE(rows[1]->Flag2);
    // The rows are handed over as plain pointers and the caller deletes them.
    for (ZCRelation* row : rows)
        delete row;
}

TEST_P(GroupsTest, RelationDataReadsBitsAndSavesTheDifference)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    const int bernd = AddUser(QStringLiteral("Bernd"));
    const int clara = AddUser(QStringLiteral("Clara"));
    const int sales = AddGroup(L"Sales"); // with its two self relations
    ASSERT_EQ(access.AddGroupMember(sales, bernd, INT_MIN), 0);
    // The bits combine direction and kind. From the group to the member, kinds 1 and 2 are bits 1
    // and 2; from the member to the group they are bits 4 and 8.
    SignalRelationRecord toAnna{0, sales, 0, 2, anna, 0, 1, 1};     // bit 1
    SignalRelationRecord fromBernd{0, bernd, 0, 1, sales, 0, 2, 2};  // bit 8
    SignalRelationRecord foreign{0, anna, 0, 1, clara, 0, 1, 1};     // not the group's
    // The party's kind decides which of the two add methods is used, since the owner of the
    // relation differs.
    for (SignalRelationRecord* r : {&toAnna, &fromBernd})
        ASSERT_EQ(r->PartyKind == 2 ? access.AddGroupSignalRelation(r) : access.AddUserSignalRelation(r), 0);
    ASSERT_EQ(access.AddUserSignalRelation(&foreign), 0);

    // FALSE makes this the model of a group; with TRUE the key given to Load is a user's.
    CRelationData data(&access, FALSE);
    ASSERT_EQ(data.Load(sales), 0);
    EXPECT_TRUE(data.Self1Stored && data.Self2Stored);
    // The group's relations to itself are kept in the two Self flags and not listed as a member,
    // so two entries remain.
    ASSERT_EQ(data.Members.size(), 2u);
    EXPECT_EQ(data.Members[0].PartyID, anna);
    EXPECT_EQ(data.Members[0].StoredBits, 1);
    EXPECT_EQ(data.Members[0].Name.q(), QStringLiteral("Anna"));
    EXPECT_EQ(data.Members[1].PartyID, bernd);
    EXPECT_EQ(data.Members[1].StoredBits, 8);

    // Anna: bit 1 off, bit 4 on; Bernd removed; Clara added (1|2); self relation 2 off.
    data.SetMemberRelations(0, FALSE, FALSE, TRUE, FALSE);
    // The model of relations takes an index here, where CGroupData::RemoveMember takes a user's
    // key.
    data.RemoveMember(1);
    // A newly added member starts with bits 1 and 2 wanted, which is why Clara is read back with 3
    // although no bits are set here.
    data.AddMember(L"Clara", clara, 0, TRUE);
    data.Self2Wanted = FALSE;
    ASSERT_EQ(data.Save(), 0) << access.GetLastErrorText().q().toStdString();

    // A second model is loaded from the store, so the checks don't rest on what the first one
    // still remembers.
    CRelationData reread(&access, FALSE);
    reread.Load(sales);
    EXPECT_TRUE(reread.Self1Stored);
    EXPECT_FALSE(reread.Self2Stored);
    std::map<int, int> bits;
    for (const CRelationMember& m : reread.Members)
        bits[m.PartyID] = m.StoredBits;
    // Bernd's entry has to be missing altogether: with his only relation deleted, nothing would
    // list him.
    EXPECT_EQ(bits, (std::map<int, int>{{anna, 4}, {clara, 1 | 2}}));
    // The foreign relation is untouched.
    EXPECT_EQ(Int(QStringLiteral(R"(SELECT COUNT(*) FROM "signal_relations" WHERE "SigRelID" = ?)"), {foreign.SigRelID}), 1);
}

// If a user's relation sheet lists a group together with a member of it, what is set for the group
// also holds for the member. The member's bit is then locked and can't be cleared on its own.
TEST_P(GroupsTest, RelationDataLocksTheBitsOfAListedGroupOnItsMembers)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    const int bernd = AddUser(QStringLiteral("Bernd"));
    const int sales = AddGroup(L"Sales");
    // The lock depends on this membership, so it has to be stored before the model looks for it.
    ASSERT_EQ(access.AddGroupMember(sales, bernd, INT_MIN), 0);
    CRelationData data(&access, TRUE);
    data.Load(anna);
    const int group = data.AddMember(L"Sales", sales, 0, FALSE);
    const int user = data.AddMember(L"Bernd", bernd, 0, TRUE);
    // A connected site's user with Bernd's key is another party and gets no lock.
    const int remote = data.AddMember(L"Remote", bernd, 99, TRUE);
    // Setting bit 1 on the group is what locks the same bit on Bernd. Nothing is changed on his
    // own entry.
    data.SetMemberRelations(group, TRUE, FALSE, FALSE, FALSE);
    EXPECT_EQ(data.Members[static_cast<size_t>(user)].LockedBits, 1);
    EXPECT_EQ(data.Members[static_cast<size_t>(remote)].LockedBits, 0);
    data.SetMemberRelations(user, FALSE, FALSE, FALSE, FALSE);
    EXPECT_EQ(data.Members[static_cast<size_t>(user)].WantedBits, 1) << "a locked bit stays wanted";
    // Added twice: listed once, its wanted bits reset.
    EXPECT_EQ(data.AddMember(L"Bernd", bernd, 0, TRUE), user);
    // Back to 3, the bits 1 and 2 of a newly added member. The lock alone would have left 1.
    EXPECT_EQ(data.Members[static_cast<size_t>(user)].WantedBits, 3);
}

TEST_P(GroupsTest, GroupDataOrderAndNewMembers)
{
    std::vector<int> users;
    for (const char* n : {"Anna", "Bernd", "Clara"})
        users.push_back(AddUser(QString::fromLatin1(n)));
    const int group = AddGroup(L"Hunt", 1);
    // Position 7 is given for all three, so nothing in the store would say who comes first. The
    // model has to number them itself when it loads.
    for (int u : users)
        ASSERT_EQ(access.AddGroupMember(group, u, 7), 0);
    CGroupData data(&access);
    ASSERT_EQ(data.Load(group), 0);
    std::vector<int> positions;
    for (const CGroupMember& m : data.Members)
        positions.push_back(m.Position);
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2})) << "in-memory positions even for an unordered type";
    // Type 1 -> 2: every member renumbered and written.
    data.CallingType = 2;
    data.OrderChanged = TRUE;
    // The entry carries Anna's key under another name. If its deletion reached the store, Anna
    // would lose her real membership and be missing from the result.
    const int added = data.AddMember(L"Temp", users[0]);
    data.MarkMemberDeleted(added); // new and deleted: never reaches the store
    ASSERT_EQ(data.Save(), 0);
    EXPECT_EQ(Members(group), QStringLiteral("Anna:0,Bernd:1,Clara:2"));

    // A new group's members added in array order with running positions for an ordered type.
    const int hunt = AddGroup(L"Hunt 2", 2);
    // Not loaded, since it only carries the members to AddMembersToStore, which gets the group and
    // its calling type as arguments.
    CGroupData fresh(&access);
    fresh.AddMember(L"Clara", users[2]);
    fresh.AddMember(L"Anna", users[0]);
    EXPECT_EQ(fresh.AddMembersToStore(hunt, 2), 0);
    // The order in which the members were added counts, not their names: Clara is 0 and Anna is 1.
    EXPECT_EQ(Members(hunt), QStringLiteral("Clara:0,Anna:1"));
}

// The party a relation starts from is its owner and decides which right is needed. A relation from
// a user to a group therefore needs the users' right, even though a group is involved.
TEST_P(GroupsTest, WritesNeedTheOwnersChangeRight)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    const int bernd = AddUser(QStringLiteral("Bernd"));
    const int sales = AddGroup(L"Sales");
    // Users may be changed, groups only viewed.
    const int profile = store.AddProfile(QStringLiteral("Users"), {0, 1, 3});
    store.AddStoreAccount(QStringLiteral("uma"), QStringLiteral("Uma-secret-1"), profile);
    CAccessCDS uma;
    CString error;
    BOOL unreachable = FALSE;
    // Logs on with a name and password directly, without going through the credentials prompt.
    ASSERT_TRUE(uma.LogOn(CString(kGroupsServer), CString(L"uma"), CString(L"Uma-secret-1"), &error, &unreachable)) << error.q().toStdString();
    SignalRelationRecord userOwned{0, anna, 0, 1, sales, 0, 2, 1};
    EXPECT_EQ(uma.AddUserSignalRelation(&userOwned), 0);
    SignalRelationRecord groupOwned{0, sales, 0, 2, bernd, 0, 1, 1};
    EXPECT_EQ(uma.AddGroupSignalRelation(&groupOwned), 6);
    EXPECT_EQ(uma.AddGroupMember(sales, anna, INT_MIN), 6);
    // A new group has two self relations; the smaller key simply picks one of them.
    const int self = Int(QStringLiteral(R"(SELECT MIN("SigRelID") FROM "signal_relations" WHERE "GroupId" = ?)"), {sales});
    std::vector<SignalRelationRecord> read;
    ASSERT_TRUE(uma.GetGroupSignalRelations(sales, &read));
    // The deletion wants the relation as this connection read it, so the record is looked up in
    // its own list. That also shows that viewing is allowed while changing is not.
    const auto held = std::find_if(read.begin(), read.end(), [&](const SignalRelationRecord& r) { return r.SigRelID == self; });
    ASSERT_NE(held, read.end());
    EXPECT_EQ(uma.DeleteGroupSignalRelation(sales, *held), 6);
    // The two self relations of the group and the one relation owned by Anna. The refused calls
    // neither added nor removed a row.
    EXPECT_EQ(RelationCount(), 3);
    EXPECT_EQ(Members(sales), QString());
}

} // namespace

namespace {

// An administrator who holds the groups' rights only (view 3 and change 4), logged on through the
// credentials prompt as a store account.
class GroupsRightOnlyTest : public GroupsTest {
protected:
    // Answers the logon prompt with the account that ConnectGroupsOnly creates. The name and
    // password here have to match the ones stored there.
    class GinaPrompt : public ICredentialComponent {
    public:
        HRESULT Prompt(int, const CString&, const CString&, CString*, CString* user, CString* password, int*, DWORD* flags) override
        {
            *flags = FlagOk;
            *user = L"gina";
            *password = L"Gina-secret-4";
            return S_OK;
        }
        HRESULT Confirm(const CString&, const CString&, const CString&, int, int, BOOL* accepted) override
        {
            *accepted = TRUE;
            return S_OK;
        }
    };
    // Takes out the prompt and then calls the base class, which removes the message box handler.
    // An override without that call would leave the handler pointing at a destroyed fixture.
    void TearDown() override
    {
        CCredentialPrompt::SetFactory(nullptr);
        GroupsTest::TearDown();
    }
    // Connects `as` with the groups' rights.
    void ConnectGroupsOnly(CAccessCDS& as)
    {
        // The account has to be in the store before Connect asks the prompt for it. The inner call
        // creates the profile and its key goes straight into the account.
        store.AddStoreAccount(QStringLiteral("gina"), QStringLiteral("Gina-secret-4"), store.AddProfile(QStringLiteral("Groups"), {3, 4}));
        CCredentialPrompt::SetFactory([] { return std::make_unique<GinaPrompt>(); });
        // A blank name, in contrast to the empty one in SetUp, sends the logon to the prompt.
        CString user = L"     ";
        // A failed ASSERT leaves only this helper and not the test that called it, so the caller
        // has to check for it afterwards.
        ASSERT_EQ(as.Connect(CString(kGroupsServer), user), 0);
    }
};

// A derived fixture needs its own instantiation. It runs the tests written for this class and
// doesn't repeat those of GroupsTest.
INSTANTIATE_TEST_SUITE_P(Backends, GroupsRightOnlyTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(GroupsRightOnlyTest, AGroupIsAddedAndEditedWithTheGroupsRights)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    const int bernd = AddUser(QStringLiteral("Bernd"));
    const int clara = AddUser(QStringLiteral("Clara"));
    CAccessCDS gina;
    ConnectGroupsOnly(gina);
    // Stops here if the logon failed, because the calls below would then be made without a
    // connection.
    if (HasFatalFailure())
        return;

    // The new-group command: the group with its number and self relations, then its members.
    std::vector<GroupNumberItem> numbers{Number(L"810", 1), Number(L"+4930810", 0)};
    GroupRecord in{};
    in.Name = const_cast<wchar_t*>(L"Hotline");
    in.CallingType = 2;
    in.CallingTimeout = 1000;
    in.NumberCount = static_cast<int>(numbers.size());
    in.Numbers = numbers.data();
    GroupListRecord* out = nullptr;
    ASSERT_EQ(gina.AddGroup(&in, &out), 0) << gina.GetLastErrorText().q().toStdString();
    // Read before the next line frees the record.
    const int group = out->GroupID;
    gina.FreeGroupListRecord(out);
    CGroupData added(&gina);
    // No position is given; AddMembersToStore numbers the members in this order because it is
    // called with type 2.
    added.AddMember(L"Anna", anna);
    added.AddMember(L"Bernd", bernd);
    ASSERT_EQ(added.AddMembersToStore(group, 2), 0) << gina.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Members(group), QStringLiteral("Anna:0,Bernd:1"));
    // The stored types 1 and 2 add up to 3, so one query shows that both self relations were made
    // with the groups' rights alone.
    EXPECT_EQ(Int(QStringLiteral(R"(SELECT SUM("Type") FROM "signal_relations" WHERE "GroupId" = ? AND "SignalToGroupId" = ?)"), {group, group}), 3);

    // Its sheet: renamed, a member removed and one added.
    CGroupData data(&gina);
    ASSERT_EQ(data.Load(group), 0) << gina.GetLastErrorText().q().toStdString();
    ASSERT_EQ(data.Members.size(), 2u);
    data.Name = L"Hotline 2";
    // Takes the user's key, not an index.
    data.RemoveMember(anna);
    data.AddMember(L"Clara", clara);
    ASSERT_EQ(data.Save(), 0) << gina.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "Name" FROM "groups" WHERE "GroupID" = ?)"), {group}), QStringLiteral("Hotline 2"));
    // Compares with 1, so that a membership stored twice would not count as right either.
    const auto member = [&](int user) {
        return Int(QStringLiteral(R"(SELECT COUNT(*) FROM "group_members" WHERE "GroupID" = ? AND "UserID" = ?)"), {group, user}) == 1;
    };
    EXPECT_FALSE(member(anna));
    EXPECT_TRUE(member(bernd) && member(clara));

    // Its relations sheet: the group signals to a user; a user's own relation stays the users' right's.
    CRelationData relations(&gina, FALSE);
    ASSERT_EQ(relations.Load(group), 0) << gina.GetLastErrorText().q().toStdString();
    EXPECT_TRUE(relations.Self1Stored && relations.Self2Stored);
    // AddMember returns the index that SetMemberRelations needs. The four flags stand for bits 1,
    // 2, 4 and 8, so both kinds of relation from the group to Clara are wanted and none from her.
    relations.SetMemberRelations(relations.AddMember(L"Clara", clara, 0, TRUE), TRUE, TRUE, FALSE, FALSE);
    ASSERT_EQ(relations.Save(), 0) << gina.GetLastErrorText().q().toStdString();
    EXPECT_EQ(Int(QStringLiteral(R"(SELECT COUNT(*) FROM "signal_relations" WHERE "GroupId" = ? AND "SignalToUserId" = ?)"), {group, clara}), 2);
    // The direction is turned round: Clara is the party and the group the target. This makes it a
    // user's relation, which the groups' rights don't cover.
    SignalRelationRecord fromUser{0, clara, 0, 1, group, 0, 2, 2};
    EXPECT_NE(gina.AddUserSignalRelation(&fromUser), 0);
}

} // namespace
