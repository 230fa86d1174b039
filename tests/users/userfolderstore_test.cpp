// The users node in process over a real store: its items found by user ID and name, removals
// marked and carried out, references on the server's shared rows, and a reload that starts
// without the marks of the list read before.
#include "../fixtures/pgrequired.h"
#include "console/pbxserver.h"
#include "console/snapinrootstate.h"
#include "console/usercacheentry.h"
#include "fakeconsole.h"
#include "store/accesscds.h"
#include "store/userrecords.h"
#include "storefixture.h"
#include "users/userfolder.h"
#include "users/userimages.h"
#include "users/userlistexport.h"
#include "platform/mfc/coledatetime.h"

#include <gtest/gtest.h>

#include <QUuid>
#include <map>

namespace {

// Used for both the fixture's store and the server object, which have to agree on the name.
const wchar_t kServer[] = L"pbx-userfolder";

// Gives every test two users in a new store, a connected server and a folder that has not yet read
// its list. Tests may therefore still add rows to the store before their first Enumerate().
class UserFolderStoreTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    // The order matters: the store must hold its users before the server connects, and the folder
    // needs the connected server. A failed ASSERT leaves the later pointers null.
    void SetUp() override
    {
        EnsureTestApplication();
        InstallTestStrings();
        // Only the PostgreSQL runs depend on a server being available; the SQLite runs go on
        // without one.
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        fixture = std::make_unique<StoreFixture>();
        ASSERT_TRUE(fixture->CreateAdministered(GetParam(), QString::fromWCharArray(kServer))) << fixture->error().toStdString();
        // Anna forwards to 200, which becomes Bernd's internal number below. That link is what
        // lets her forwarding cell show his name.
        anna = AddUser(QStringLiteral("Anna"), QStringLiteral("200"));
        bernd = AddUser(QStringLiteral("Bernd"), QString());
        Number(QStringLiteral("100"), anna);
        Number(QStringLiteral("200"), bernd);
        root.m_console = &console;
        server = std::make_unique<CPBXServer>(&root, kServer);
        // The root gets a bare pointer; the unique_ptr of the fixture remains the owner.
        root.AddServer(kServer, server.get());
        server->CreateChildren();
        ASSERT_TRUE(server->IsConnected());
        folder = std::make_unique<CUserFolder>(&root, server.get(), 0, -1);
    }
    // Releases the users before what they use: the folder works on the server, and the server on
    // the store. After a skipped set-up the pointers are null and the resets do nothing.
    void TearDown() override
    {
        folder.reset();
        server.reset();
        fixture.reset();
    }
    // An empty forwarding number stores DefaultFwd as 0, any other as 1. RETURNING hands back the
    // ID the database chose, so no test depends on fixed IDs.
    int AddUser(const QString& name, const QString& forwarding)
    {
        return fixture->Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name", "DefaultFwd", "DefaultFwdNum") VALUES (?, ?, ?) RETURNING "UserID")"),
                               {name, forwarding.isEmpty() ? 0 : 1, forwarding})
            .toInt();
    }
    // The insert has no value of interest; RETURNING 1 gives Scalar a row to read.
    void Number(const QString& number, int userId)
    {
        fixture->Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES (?, ?) RETURNING 1)"), {number, userId});
    }
    // Enumerates as the console does; the names listed.
    QStringList Enumerate()
    {
        QStringList names;
        // A zero cursor starts a new pass and each call moves it on. A pass is more than a read:
        // the first one loads the list, and a later one drops the items marked for removal.
        UINT_PTR cursor = 0;
        FolderResultRecord* record = nullptr;
        int image = 0;
        while (folder->GetNextResultItem(&cursor, &record, &image)) {
            LPCWSTR text = nullptr;
            folder->GetResultText(CUserFolder::ColName, record->value, &text);
            names << QString::fromWCharArray(text);
        }
        return names;
    }
    // Gives -1 for a user the server has not cached, to tell that apart from a cached row that
    // nobody references, which gives 0.
    int Refs(int userId) const
    {
        const UserCacheEntry* entry = server->FindCachedUser(userId);
        return entry ? entry->refCount : -1;
    }

    std::unique_ptr<StoreFixture> fixture;
    FakeConsole console;
    SnapinRootState root;
    std::unique_ptr<CPBXServer> server;
    std::unique_ptr<CUserFolder> folder;
    int anna = 0, bernd = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, UserFolderStoreTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(UserFolderStoreTest, FindsItemsAndShowsForwardingsByName)
{
    // The enumeration has to come first, since it fills the list that the lookups below search.
    EXPECT_EQ(Enumerate(), (QStringList{"Anna", "Bernd"}));
    EXPECT_EQ(folder->VisibleCount(), 2);
    UserItem* item = folder->FindUserItemById(anna);
    ASSERT_TRUE(item);
    EXPECT_EQ(folder->FindUserItemByName(CString(L"Bernd")), folder->FindUserItemById(bernd));
    EXPECT_EQ(folder->FindUserItemByName(CString(L"bernd")), nullptr) << "names match exactly";
    EXPECT_EQ(QString::fromWCharArray(folder->FindUserNameById(bernd)), QStringLiteral("Bernd"));
    EXPECT_EQ(folder->FindUserNameById(bernd + 100), nullptr);
    LPCWSTR text = nullptr;
    // The text takes several steps: Anna's row forwards to 200, the number map gives 200 to Bernd,
    // and the cell shows that owner in place of the number.
    ASSERT_TRUE(folder->GetResultText(CUserFolder::ColFwdDefault, item->value, &text));
    EXPECT_EQ(QString::fromWCharArray(text), QStringLiteral("Bernd")) << "forwarded to Bernd's number";
    // Listing a user holds one reference on the server's shared row; the lookups above must not
    // add more.
    EXPECT_EQ(Refs(anna), 1);
    // The shared count texts are printf-style.
    InstallTestStrings({{9560, QStringLiteral("%d items")}, {9559, QStringLiteral("%d of %d items selected")}});
    CString status;
    EXPECT_TRUE(folder->GetStatusText(&status, 0, nullptr));
    EXPECT_EQ(status.q(), QStringLiteral("2 items")) << "the node's count text";
    // Selected items are passed by their value, the same handle the enumeration gives out, not by
    // user ID.
    const LPARAM both[] = {item->value, folder->FindUserItemById(bernd)->value};
    EXPECT_TRUE(folder->GetStatusText(&status, 2, both));
    EXPECT_EQ(status.q(), QStringLiteral("2 of 2 items selected"));
}

// One selected user in the status bar: a user without internal numbers reads "none", not an
// empty place before the next comma.
TEST_P(UserFolderStoreTest, StatusTextOfOneUserNamesTheNumbersOrNone)
{
    // Carl gets no number and is added before the first enumeration, so the list includes him
    // without a reload.
    const int carl = AddUser(QStringLiteral("Carl"), QString());
    Number(QStringLiteral("101"), anna);
    Enumerate();
    const struct {
        int user;
        const char* name;
        const char* numbers;
    } cases[] = {{anna, "Anna", "100, 101"}, {carl, "Carl", "S50500"}};
    // The installed test strings show a text as "S" and its ID, so S50500 is the "none" text in
    // the place of the numbers. Anna's two numbers appear joined by a comma. The last place holds
    // the log-on time; neither user has one, so both end in S9540.
    for (const auto& c : cases) {
        const UserItem* item = folder->FindUserItemById(c.user);
        ASSERT_TRUE(item) << c.name;
        CString status;
        ASSERT_TRUE(folder->GetStatusText(&status, 1, &item->value));
        EXPECT_EQ(status.q(), QStringLiteral("S8140: %1, S8131: %2, S8190: S9540").arg(QString::fromLatin1(c.name), QString::fromLatin1(c.numbers)));
    }
}

TEST_P(UserFolderStoreTest, AccountsByNameAndLogOnTimesInTheListsFormSortedByTime)
{
    // A SID the system knows shows its account; one it does not know shows as stored.
    for (const char* sid : {"S-1-22-1-0", "S-1-22-1-4000000001"})
        fixture->Scalar(QStringLiteral(R"(INSERT INTO "user_nt_accounts" ("UserID", "NTAccount") VALUES (?, ?) RETURNING 1)"),
                        {anna, QString::fromLatin1(sid)});
    // In the text's order Bernd's "10 ..." would come before Anna's "9 ...".
    const QDateTime annaAt(QDate(2026, 2, 9), QTime(5, 6, 7)), berndAt(QDate(2026, 11, 10), QTime(21, 11, 0));
    // The times are local and stored as milliseconds since the epoch. The console has to turn them
    // back into local time for the texts below to match.
    for (const auto& [user, at] : {std::pair{anna, annaAt}, std::pair{bernd, berndAt}})
        fixture->Scalar(QStringLiteral(R"(INSERT INTO "user_current_devices" ("EntryID", "UserID", "LoginTime", "DeviceType") VALUES (?, ?, ?, 1) RETURNING 1)"),
                        {QUuid::createUuid().toString(), user, at.toMSecsSinceEpoch()});
    Enumerate();
    const UserItem* a = folder->FindUserItemById(anna);
    const UserItem* b = folder->FindUserItemById(bernd);
    ASSERT_TRUE(a && b);
    LPCWSTR text = nullptr;
    ASSERT_TRUE(folder->GetResultText(CUserFolder::ColNtAccounts, a->value, &text));
    // S-1-22-1-0 stands for the Unix user with ID 0, which is root. Only the end of that entry is
    // compared because the part before the backslash depends on the machine. The second SID uses
    // an ID that no account is expected to have.
    const QStringList accounts = QString::fromWCharArray(text).split(QStringLiteral(", "));
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_TRUE(accounts[0].endsWith(QStringLiteral("\\root"))) << accounts[0].toStdString();
    EXPECT_EQ(accounts[1], QStringLiteral("S-1-22-1-4000000001"));

    // The column and the status text give the time as every list of the console does.
    const CString listForm = COleDateTime(2026, 2, 9, 5, 6, 7).Format();
    ASSERT_TRUE(folder->GetResultText(CUserFolder::ColLoginTime, a->value, &text));
    // The cell is only searched for the time, as it may stand in parentheses depending on the
    // device type.
    EXPECT_TRUE(QString::fromWCharArray(text).contains(listForm.q())) << QString::fromWCharArray(text).toStdString();
    CString status;
    ASSERT_TRUE(folder->GetStatusText(&status, 1, &a->value));
    EXPECT_TRUE(status.q().endsWith(listForm.q())) << status.q().toStdString();
    int order = 0;
    // The comparison gets the items, not their texts, so it can use the stored times: 9 February
    // comes before 10 November, although "1" sorts before "9".
    ASSERT_TRUE(folder->CompareItems(CUserFolder::ColLoginTime, a->value, b->value, &order));
    EXPECT_LT(order, 0);
}

TEST_P(UserFolderStoreTest, NamesSortWithoutRegardToCaseAlsoPastTheirFirstCharacters)
{
    // Names that share their first twelve characters, are numbers (which sort by their value) or
    // hold letters beyond ASCII. Names that differ only in case no longer reach one store.
    for (const char* name : {"alphabet soup 2", "\xc3\xb6lig", "Alphabet Soup 10", "ALPHABET SOUP", "alphabet sou", "Zeta",
                             "\xc3\x96" "de", "10", "9"})
        AddUser(QString::fromUtf8(name), QString());
    Enumerate();
    std::vector<UserItem*> items;
    for (const QString& name : Enumerate())
        items.push_back(folder->FindUserItemByName(CString(name)));
    // The sort is stable, so names that compared equal would keep their listed order. The
    // comparator also checks that the folder decides every pair itself and leaves none to a
    // default order.
    std::stable_sort(items.begin(), items.end(), [this](UserItem* a, UserItem* b) {
        int r = 0;
        EXPECT_TRUE(folder->CompareItems(CUserFolder::ColName, a->value, b->value, &r));
        return r < 0;
    });
    QStringList sorted;
    for (UserItem* item : items)
        sorted << QString::fromWCharArray(folder->FindUserNameById(item->userId));
    // The numbers 9 and 10 sort by value, but digits inside a name sort as text, so "Alphabet Soup
    // 10" precedes "alphabet soup 2". The shorter "alphabet sou" comes before the names it begins.
    // The literal "\xc3\x96" "de" is split because d and e are hex digits and would otherwise be
    // read into the escape.
    EXPECT_EQ(sorted, (QStringList{"9", "10", "alphabet sou", "ALPHABET SOUP", "Alphabet Soup 10", "alphabet soup 2", "Anna",
                                   "Bernd", "Zeta", QString::fromUtf8("\xc3\x96" "de"), QString::fromUtf8("\xc3\xb6lig")}));
}

TEST_P(UserFolderStoreTest, EachDisplayShowsTheImageOfTheRowAsItIsThen)
{
    // Set before the first display, so Bernd's image has to reflect both the fax type and the lock
    // from the store.
    fixture->Scalar(QStringLiteral(R"(UPDATE "users" SET "Locked" = 1, "FaxType" = 2 WHERE "UserID" = ? RETURNING 1)"), {bernd});
    // Collects the image by user ID, so the check does not depend on the order of the list. The
    // records handed out are the folder's UserItem objects, which the cast relies on.
    const auto images = [this] {
        std::map<int, int> shown;
        UINT_PTR cursor = 0;
        FolderResultRecord* record = nullptr;
        int image = -1;
        while (folder->GetNextResultItem(&cursor, &record, &image))
            shown[static_cast<UserItem*>(record)->userId] = image;
        return shown;
    };
    // The first display reads the rows.
    EXPECT_EQ(images(), (std::map<int, int>{{anna, IMAGE_USER_OFF}, {bernd, IMAGE_FAX2_USER_LOCKED}}));
    // A later display without a reload shows a shared row changed in place meanwhile.
    server->FindCachedUser(anna)->row->Locked = 1;
    // Anna's image changes with no reload and no call to the folder, so it must be worked out from
    // the shared row on each pass and not kept with the item.
    EXPECT_EQ(images(), (std::map<int, int>{{anna, IMAGE_USER_LOCKED}, {bernd, IMAGE_FAX2_USER_LOCKED}}));
}

TEST_P(UserFolderStoreTest, RemovalsChangeCountAndReferenceOnlyWhenAnItemGoes)
{
    Enumerate();
    // With FALSE the item goes whether marked or not, with TRUE only if it is marked. Here the ID
    // is unknown, so nothing goes and the answer is FALSE.
    EXPECT_FALSE(folder->RemoveUserItem(bernd + 100, FALSE));
    EXPECT_FALSE(folder->RemoveUserItem(bernd, TRUE)) << "not marked";
    EXPECT_EQ(folder->VisibleCount(), 2);
    EXPECT_EQ(Refs(bernd), 1);

    // Marking only hides the item from lookups. The item, its place in the count and its reference
    // go with the next enumeration.
    folder->MarkUserForRemoval(bernd);
    EXPECT_EQ(folder->FindUserItemById(bernd), nullptr) << "a marked item is not found";
    EXPECT_EQ(Enumerate(), (QStringList{"Anna"})) << "the next enumeration takes it away";
    EXPECT_EQ(folder->VisibleCount(), 1);
    // 0 and not -1: the reference is given back, but the row stays in the server's cache.
    EXPECT_EQ(Refs(bernd), 0);

    // Bernd's row read again goes back into the list once.
    UserListRecord* row = nullptr;
    ASSERT_TRUE(server->GetAccessCDS()->GetUser(bernd, &row));
    UserItem* added = folder->AddUserItem(row);
    ASSERT_TRUE(added);
    // The user is already listed, so the same item comes back. A second item would raise the count
    // to 3 and the references to 2.
    EXPECT_EQ(folder->AddOrUpdateUserItem(row), added);
    EXPECT_EQ(folder->VisibleCount(), 2);
    EXPECT_EQ(Refs(bernd), 1);
}

TEST_P(UserFolderStoreTest, ItemsAreFoundByIdWhateverOrderTheyComeIn)
{
    // Users not made in the order of their IDs, and one added to the list later between them.
    const auto addWithId = [this](int id, const char* name) {
        return fixture->Scalar(QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name") VALUES (?, ?) RETURNING "UserID")"),
                               {id, QString::fromLatin1(name)})
            .toInt();
    };
    // Carla is made first but has the higher ID. If Bernd has ID 2, the IDs arrive as 1002 and
    // then 502, so neither the order of creation nor that of names is the order of IDs.
    const int carla = addWithId(bernd + 1000, "Carla"), dora = addWithId(bernd + 500, "Dora");
    EXPECT_EQ(Enumerate().size(), 4);
    for (int id : {anna, bernd, carla, dora}) {
        const UserItem* item = folder->FindUserItemById(id);
        ASSERT_TRUE(item) << id;
        EXPECT_EQ(item->userId, id);
    }
    // The new ID falls between Dora's and Carla's. Adding the item must therefore keep the lookup
    // working for IDs on both sides of it, not just at the end.
    const int emil = addWithId(bernd + 700, "Emil");
    UserListRecord* row = nullptr;
    ASSERT_TRUE(server->GetAccessCDS()->GetUser(emil, &row));
    UserItem* added = folder->AddUserItem(row);
    ASSERT_TRUE(added);
    EXPECT_EQ(folder->FindUserItemById(emil), added);
    // A marked item stays in the list until the next enumeration, so the lookup must pass over it
    // and still reach its neighbours.
    folder->MarkUserForRemoval(dora);
    EXPECT_EQ(folder->FindUserItemById(dora), nullptr);
    for (int id : {anna, bernd, carla, emil})
        EXPECT_TRUE(folder->FindUserItemById(id)) << id;
    EXPECT_EQ(QString::fromWCharArray(folder->FindUserNameById(carla)), QStringLiteral("Carla"));
}

TEST_P(UserFolderStoreTest, AReloadStartsWithoutTheMarksOfTheListBefore)
{
    Enumerate();
    folder->MarkUserForRemoval(anna);
    FolderInsertion out;
    // Only the effect on the list matters here; what the call puts into out is not examined.
    folder->ReloadResultData(&out);
    EXPECT_EQ(Enumerate(), (QStringList{"Anna", "Bernd"}));
    EXPECT_TRUE(folder->FindUserItemById(anna));
    // The reload must give back the reference of the old item when it takes one for the new.
    // Otherwise the count would read 2.
    EXPECT_EQ(Refs(anna), 1) << "one reference per listed item, also after a reload";
}

// The user-list export reads every number of every user, then of every group, from the store.
TEST_P(UserFolderStoreTest, UserListExportHasARowPerNumber)
{
    Number(QStringLiteral("101"), anna);
    // The group shares Anna's name on purpose. Names are numbered for each user or group by
    // itself, so the group's only number gets a plain "Anna" and not "Anna (3)".
    const int group = fixture->Scalar(QStringLiteral(R"(INSERT INTO "groups" ("Name") VALUES ('Anna') RETURNING "GroupID")")).toInt();
    fixture->Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('300', ?) RETURNING 1)"), {group});
    CUserListExport e;
    e.Read(server->GetAccessServer());
    QStringList rows;
    for (int i = 0; i < e.RowCount(); ++i)
        rows << e.Row(i).Name.q() + u'|' + e.Row(i).Number.q() + u'|' + QString::number(e.Row(i).Kind);
    // Groups come last, so stand on top.
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first(), QStringLiteral("Anna|  300|0"));
    // Sorting leaves the order among the users open, as only the group's place on top is checked
    // above. "Anna (2)" then precedes "Anna|" because a blank sorts before the bar.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Anna (2)|  101|1"), QStringLiteral("Anna|  100|1"), QStringLiteral("Anna|  300|0"),
                                 QStringLiteral("Bernd|  200|1")}));
}

} // namespace
