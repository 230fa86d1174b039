// A shared store holds its administrators to their rights whatever sends the SQL: a right is handed
// on only by whoever holds it, a right over one kind of row reaches no other kind, and nobody takes
// away the last administrator who holds every right or the members' right 17.
#include "rolesqltest.h"
#include "platform/storeclient/cmstoresecurity.h"
#include "platform/storeclient/cmzsecurityexception.h"
#include "platform/storeclient/cmztablecatalog.h"
#include <atomic>
#include <barrier>
#include <thread>

using namespace ZConfigStore;

namespace {

// "Rights" of an attempt that the store lets through for nobody but its owner, and for an
// administrator with every right.
const std::vector<int> Nobody{};
const std::vector<int> EveryRight{-1};

class RawSqlRightsTest : public RoleSqlTest {
protected:
    void SetUp() override
    {
        RoleSqlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto s = RawSession();
        QSqlQuery q = s->Exec(QStringLiteral("SELECT \"AdminProfileID\" FROM \"admin_profiles\" WHERE \"Name\" = ?"), {CMStoreSetup::FullProfileName});
        ASSERT_TRUE(q.next());
        m_full = q.value(0).toString();
        // A profile without rights and one of two rights, each with a member; a user, a group with
        // a number and a relation, a server file and a user's system file, and a standby item.
        for (const char* sql : {
                 R"(INSERT INTO "admin_profiles" ("AdminProfileID", "Name") VALUES (101, 'Staff'), (102, 'Engineers'))",
                 R"(INSERT INTO "admin_profile_roles" ("AdminProfileID", "Role") VALUES (102, 12), (102, 38))",
                 // The same rights under a key of ten digits, as high as a key goes.
                 R"(INSERT INTO "admin_profiles" ("AdminProfileID", "Name") VALUES (1500000000, 'Engineers abroad'))",
                 R"(INSERT INTO "admin_profile_roles" ("AdminProfileID", "Role") VALUES (1500000000, 12), (1500000000, 38))",
                 R"(INSERT INTO "admin_users" ("AdminProfileID", "WindowsIdentitiy") VALUES (101, 'quadrel:staffer'), (102, 'quadrel:eng'))",
                 R"(INSERT INTO "users" ("UserID", "Name", "AdminProfileID") VALUES (700, 'Stefan', 101))",
                 R"(INSERT INTO "groups" ("GroupID", "Name") VALUES (9, 'Hotline'))",
                 R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "GroupID") VALUES (21, '500', 9))",
                 R"(INSERT INTO "signal_relations" ("SigRelID", "GroupId", "SignalToUserId", "Type") VALUES (31, 9, 700, 1))",
                 R"(INSERT INTO "stored_files" ("FileID", "Name") VALUES ('f-server', 'music.wav'))",
                 R"(INSERT INTO "stored_files" ("FileID", "Name", "UserID", "SystemFile") VALUES ('f-system', 'greeting.wav', 700, 1))",
                 R"(INSERT INTO "global_config_items" ("Section", "Subsection", "Name", "Value") VALUES ('Standby', 'State', 'IsMss', '1'))",
                 // Stefan's Windows account, his private file, and an administrator who owns him.
                 R"(INSERT INTO "user_nt_accounts" ("UserID", "NTAccount") VALUES (700, 'S-1-22-1-4242'))",
                 R"(INSERT INTO "stored_files" ("FileID", "Name", "UserID", "Private") VALUES ('f-private', 'diary.txt', 700, 1))",
                 R"(INSERT INTO "admin_users" ("AdminProfileID", "WindowsIdentitiy", "SID") VALUES (101, 'quadrel:stefan', 'S-1-22-1-4242'))",
             })
            s->Exec(QString::fromUtf8(sql));
    }

    QString Sql(const char* sql) const { return QString::fromUtf8(sql).replace(QStringLiteral("%FULL%"), m_full); }
    QString Login(const std::vector<int>& rights) { return rights == EveryRight ? FullAdmin() : AdminWith(rights); }

    // Administrators of every kind the cases below run as: each is refused unless a case says otherwise.
    std::vector<QString> Everyone()
    {
        return {AdminWith({17}), AdminWith({1, 49}), AdminWith({0, 1, 49}), AdminWith({7, 8}), AdminWith({54}), StoreAccount()};
    }

    struct Case {
        const char* what;
        const char* sql;
        std::vector<int> refusedToo;   // rights the store's other rules let through, but not this one
        std::vector<int> allowed;      // with these rights the same attempt goes through
    };
    void Check(const Case& c)
    {
        std::vector<QString> refused = Everyone();
        if (!c.refusedToo.empty())
            refused.push_back(Login(c.refusedToo));
        for (const QString& login : refused) {
            const RawSqlResult r = Attempt(login, Sql(c.sql));
            EXPECT_TRUE(r.Refused()) << c.what << ", as " << login.toStdString() << ": " << r.Text();
        }
        if (c.allowed != Nobody) {
            const QString login = Login(c.allowed);
            const RawSqlResult r = Attempt(login, Sql(c.sql));
            EXPECT_TRUE(r.Wrote()) << c.what << ", as " << login.toStdString() << ": " << r.Text();
        }
    }

    QString m_full;   // the Full administration profile's key
};

INSTANTIATE_TEST_SUITE_P(Backends, RawSqlRightsTest, testing::Values(Backend::PostgreSQL), BackendName);

TEST_P(RawSqlRightsTest, NoRightReachesAnAccountPastTheRightsOfItsWriter)
{
    const Case cases[] = {
        {"a right added to a profile with members", R"(INSERT INTO "admin_profile_roles" ("AdminProfileID", "Role") VALUES (101, 38))", {}, {17, 38}},
        // Whoever holds the right has it in their own profile already.
        {"a right added to one's own profile",
         R"(INSERT INTO "admin_profile_roles" ("AdminProfileID", "Role") SELECT "AdminProfileID", 38 FROM "admin_users" WHERE "WindowsIdentitiy" = quadrel_identity())",
         {}, Nobody},
        {"an account added to a profile", R"(INSERT INTO "admin_users" ("AdminProfileID", "WindowsIdentitiy") VALUES (102, 'quadrel:newbie'))", {},
         {17, 12, 38}},
        {"an account moved to another profile", R"(UPDATE "admin_users" SET "AdminProfileID" = 102 WHERE "WindowsIdentitiy" = 'quadrel:staffer')", {},
         {17, 12, 38}},
        {"a profile's member handed to another account", R"(UPDATE "admin_users" SET "WindowsIdentitiy" = 'quadrel:other' WHERE "WindowsIdentitiy" = 'quadrel:eng')",
         {}, {17, 12, 38}},
        {"one's own account moved to the full profile",
         R"(UPDATE "admin_users" SET "AdminProfileID" = %FULL% WHERE "WindowsIdentitiy" = quadrel_identity())", {}, EveryRight},
        {"a user given an administration profile", R"(UPDATE "users" SET "AdminProfileID" = 102 WHERE "UserID" = 700)", {}, {0, 1, 12, 38}},
        {"a new user with an administration profile", R"(INSERT INTO "users" ("Name", "AdminProfileID") VALUES ('Neu', 102))", {}, {1, 12, 38}},
        // New users get the default profile without a check, so setting it hands that profile on.
        {"the default administration profile",
         R"(UPDATE "global_config_items" SET "Value" = '102' WHERE "Section" = 'Server' AND "Subsection" = 'Defaults' AND "Name" = 'AdminProfileID')",
         {38}, {12, 38}},
        {"the default administration profile, a key of ten digits",
         R"(UPDATE "global_config_items" SET "Value" = '1500000000' WHERE "Section" = 'Server' AND "Subsection" = 'Defaults' AND "Name" = 'AdminProfileID')",
         {38}, {12, 38}},
    };
    for (const Case& c : cases)
        Check(c);

    // The refusal names the right the writer lacks.
    const RawSqlResult r = Attempt(AdminWith({17}), Sql(cases[2].sql));
    EXPECT_TRUE(r.error.databaseText().contains(QLatin1String("role 12"))) << r.Text();
    // A new user still gets the server's default profile from whoever may create users.
    const RawSqlResult user = Attempt(AdminWith({1, 49}), Sql(R"(INSERT INTO "users" ("Name", "AdminProfileID") VALUES ('Default', %FULL%))"));
    EXPECT_TRUE(user.Wrote()) << user.Text();
}

// A key past what the console holds is not taken by naming it either, whoever may add the row.
TEST_P(RawSqlRightsTest, NoRowIsNumberedPastTheHighestKey)
{
    const RawSqlResult r = Attempt(AdminWith({1}), Sql(R"(INSERT INTO "users" ("UserID", "Name") VALUES (3000000000, 'Far'))"));
    EXPECT_EQ(r.error.nativeErrorCode(), QStringLiteral("23514")) << r.Text();
    const RawSqlResult below = Attempt(AdminWith({1}), Sql(R"(INSERT INTO "users" ("UserID", "Name") VALUES (2147483647, 'Near'))"));
    EXPECT_TRUE(below.Wrote()) << below.Text();
}

TEST_P(RawSqlRightsTest, ARightOverOneKindOfRowNeverReachesAnother)
{
    const Case cases[] = {
        {"a user's right takes a group's number", R"(UPDATE "internal_numbers" SET "GroupID" = NULL, "UserID" = 700 WHERE "InternalNumberID" = 21)", {}, {6}},
        {"a user's right takes a group's relation", R"(UPDATE "signal_relations" SET "GroupId" = NULL, "UserId" = 700 WHERE "SigRelID" = 31)", {}, {0, 1, 4}},
        {"a user's right takes a server file", R"(UPDATE "stored_files" SET "UserID" = 700 WHERE "FileID" = 'f-server')", {}, {1, 38}},
        {"a user's right makes a system file an ordinary one", R"(UPDATE "stored_files" SET "SystemFile" = 0 WHERE "FileID" = 'f-system')", {},
         {1, 26}},
        {"the reporting right takes a standby item",
         R"(UPDATE "global_config_items" SET "Section" = 'Reporting' WHERE "Section" = 'Standby' AND "Subsection" = 'State' AND "Name" = 'IsMss')", {},
         {38}},
        {"the reporting right takes the key check value",
         R"(UPDATE "global_config_items" SET "Section" = 'Reporting' WHERE "Section" = 'Store' AND "Subsection" = 'Key' AND "Name" = 'Check')", {},
         Nobody},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST_P(RawSqlRightsTest, WhoOwnsAUserIsSetOnlyWithTheUsersChangeRight)
{
    // The members' right (17), with or without the server's, changes administrators but not whose users they own.
    const Case cases[] = {
        {"another administrator's SID set to a user's account",
         R"(UPDATE "admin_users" SET "SID" = 'S-1-22-1-4242' WHERE "WindowsIdentitiy" = 'quadrel:staffer')", {17, 38}, {1, 17}},
        {"an administrator added with a user's account", R"(INSERT INTO "admin_users" ("AdminProfileID", "WindowsIdentitiy", "SID") VALUES (101, 'quadrel:newbie', 'S-1-22-1-4242'))",
         {17, 38}, {1, 17}},
        {"an owning account handed to another identity",
         R"(UPDATE "admin_users" SET "WindowsIdentitiy" = 'quadrel:other' WHERE "WindowsIdentitiy" = 'quadrel:stefan')", {17, 38}, {1, 17}},
        {"a SID set to an account no user has yet", R"(UPDATE "admin_users" SET "SID" = 'S-1-22-1-5151' WHERE "WindowsIdentitiy" = 'quadrel:staffer')",
         {17, 38}, {1, 17}},
    };
    for (const Case& c : cases)
        Check(c);
    // Taking a SID away hands nothing on.
    const RawSqlResult cleared = Attempt(AdminWith({17}), Sql(R"(UPDATE "admin_users" SET "SID" = NULL WHERE "WindowsIdentitiy" = 'quadrel:stefan')"));
    EXPECT_TRUE(cleared.Wrote()) << cleared.Text();

    // Neither holder of right 17 hands an administrator without the users' view right a user's private files.
    const QString reader = AdminWith({7, 8});
    for (const QString& login : {AdminWith({17}), AdminWith({17, 38})}) {
        const RawSqlResult r = Run(login, QStringLiteral(R"(UPDATE "admin_users" SET "SID" = 'S-1-22-1-4242' WHERE "WindowsIdentitiy" = ?)"),
                                   {QStringLiteral("quadrel:") + reader});
        EXPECT_TRUE(r.RefusedForRights()) << login.toStdString() << ": " << r.Text();
        EXPECT_TRUE(r.error.databaseText().contains(QLatin1String("right 1 "))) << r.Text();
    }
    const QString privateFile = QStringLiteral(R"(SELECT COUNT(*) FROM "stored_files" WHERE "FileID" = 'f-private')");
    EXPECT_EQ(Run(reader, privateFile).row.value(0).toInt(), 0);
    EXPECT_EQ(Run(AdminWith({17, 38}), privateFile).row.value(0).toInt(), 0);
    // Its own administrator and the users' view right read it.
    EXPECT_EQ(Run(AdminWith({0}), privateFile).row.value(0).toInt(), 1);

    // The console's own additions: an account's SID only from whoever may change users.
    for (const auto& [rights, sid] : {std::pair{std::vector<int>{17}, QString()}, std::pair{std::vector<int>{1, 17}, QStringLiteral("S-1-22-1-0")}}) {
        const QString login = AdminWith(rights);
        auto m = Connect(QStringLiteral("pbx1"), login, QStringLiteral("pw-") + login);
        ASSERT_GT(m->GetAdminFacade().AddAdminUser(L"root", 0), 0) << login.toStdString();
        auto raw = RawSession();
        QSqlQuery q = raw->Exec(QStringLiteral(R"(SELECT "SID" FROM "admin_users" WHERE "WindowsIdentitiy" = 'root')"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString().toStdString(), sid.toStdString()) << login.toStdString();
        q.finish();
        RawExec(QStringLiteral(R"(DELETE FROM "admin_users" WHERE "WindowsIdentitiy" = 'root')"));
    }
}

TEST_P(RawSqlRightsTest, AnAdministratorWhoMayNotAddUsersLearnsNoUserName)
{
    // Stefan is a user; nobody is called Zacharias. Both attempts meet the same refusal.
    for (const QString& login : {AdminWith({17}), AdminWith({3, 4}), AdminWith({7, 8}), AdminWith({54})}) {
        QString refusal;
        for (const char* name : {"Stefan", "sTEFAN", "Zacharias"}) {
            const RawSqlResult r = Attempt(login, QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES (?))"), {QString::fromLatin1(name)});
            EXPECT_TRUE(r.RefusedForRights()) << login.toStdString() << ", " << name << ": " << r.Text();
            const QString text = r.error.databaseText().section(u'\n', 0, 0);
            EXPECT_FALSE(text.contains(QLatin1String("already"))) << text.toStdString();
            if (refusal.isEmpty())
                refusal = text;
            EXPECT_EQ(text.toStdString(), refusal.toStdString()) << login.toStdString() << ", " << name;
        }
    }
    // Whoever may add users is still told of a name taken.
    const RawSqlResult taken = Attempt(AdminWith({0, 1}), QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('sTEFAN'))"));
    EXPECT_EQ(taken.error.nativeErrorCode(), QStringLiteral("23505")) << taken.Text();
}

TEST_P(RawSqlRightsTest, ARefusedHandOnReadsAsOneSentenceNamingTheRight)
{
    const QString login = AdminWith({17});
    auto m = Connect(QStringLiteral("pbx1"), login, QStringLiteral("pw-") + login);
    ZAdmin::CMAdminProfileEnum profiles = m->GetAdminProfileEnum();
    profiles.Clear();
    ZAdmin::CMAdminProfilePrimaryCollection coll = profiles.get_PrimaryCollection();
    NewProfile(coll, QStringLiteral("Server keepers"), {38});
    try {
        profiles.Update();
        FAIL() << "a right was handed on by an administrator who lacks it";
    } catch (const CMZSecurityException& e) {
        EXPECT_EQ(e.Message().toStdString(), "You do not hold right 38 yourself, so you cannot add it to an administration profile.");
    }
}

TEST_P(RawSqlRightsTest, NobodyTakesAwayTheLastAdministratorOfEveryRightOrOfTheMembers)
{
    // The store's first administrator is its only one with every right; this one may change members.
    const QString keeper = AdminWith({17});
    // The log-on's tables are deleted from through the owner's functions only (no administrator
    // holds DELETE there, which would let a session lock them).
    const char* const lockouts[] = {
        R"(SELECT quadrel_take_right(%FULL%, 17))",
        R"(SELECT quadrel_take_right(%FULL%, 5))",
        R"(SELECT quadrel_remove_admin("AdminUserID") FROM "admin_users" WHERE "AdminProfileID" = %FULL%)",
        R"(UPDATE "admin_users" SET "AdminProfileID" = 101 WHERE "AdminProfileID" = %FULL%)",
    };
    const auto wrote = [](const RawSqlResult& r) { return r.row.isEmpty() ? r.Wrote() : !r.error.isValid() && r.row.value(0).toInt() > 0; };
    for (const char* sql : lockouts) {
        const RawSqlResult r = Attempt(keeper, Sql(sql));
        EXPECT_EQ(r.error.nativeErrorCode(), QStringLiteral("42501")) << sql << ": " << r.Text();
    }
    EXPECT_EQ(Attempt(keeper, Sql(R"(DELETE FROM "admin_users" WHERE "AdminProfileID" = %FULL%)")).error.nativeErrorCode(), QStringLiteral("42501"));
    // Through the library the server's refusal reads as a security exception.
    {
        auto raw = RawSession();
        QSqlQuery first = raw->Exec(Sql(R"(SELECT "AdminUserID" FROM "admin_users" WHERE "AdminProfileID" = %FULL%)"));
        ASSERT_TRUE(first.next());
        auto m = Connect(QStringLiteral("pbx1"), keeper, QStringLiteral("pw-") + keeper);
        try {
            m->GetAdminFacade().DeleteAdminUser(first.value(0).toInt());
            FAIL() << "the last administrator with every right was removed";
        } catch (const CMZSecurityException& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String("every right"))) << e.Message().toStdString();
        }
    }
    // With a second administrator of every right, each goes through.
    RawExec(QStringLiteral("INSERT INTO \"admin_profiles\" (\"AdminProfileID\", \"Name\") VALUES (103, 'Full too')"));
    RawExec(QStringLiteral("INSERT INTO \"admin_profile_roles\" (\"AdminProfileID\", \"Role\") SELECT 103, generate_series(0, 56)"));
    RawExec(QStringLiteral("INSERT INTO \"admin_users\" (\"AdminProfileID\", \"WindowsIdentitiy\") VALUES (103, 'quadrel:second')"));
    for (const char* sql : lockouts) {
        const RawSqlResult r = Attempt(keeper, Sql(sql));
        EXPECT_TRUE(wrote(r)) << sql << ": " << r.Text();
    }

    // A store without an administrator of every right keeps one who may change the members.
    RawExec(QStringLiteral("DELETE FROM \"admin_users\" WHERE \"WindowsIdentitiy\" = 'quadrel:second'"));
    RawExec(Sql(R"(DELETE FROM "admin_profile_roles" WHERE "AdminProfileID" = %FULL% AND "Role" = 5)"));
    const char* const lastKeepers =
        R"(SELECT quadrel_take_right(%FULL%, 17) + )"
        R"(quadrel_take_right((SELECT "AdminProfileID" FROM "admin_users" WHERE "WindowsIdentitiy" = quadrel_identity()), 17))";
    const RawSqlResult refused = Attempt(keeper, Sql(lastKeepers));
    EXPECT_EQ(refused.error.nativeErrorCode(), QStringLiteral("42501")) << refused.Text();
    EXPECT_TRUE(refused.error.databaseText().contains(QLatin1String("right 17"))) << refused.Text();
    RawExec(QStringLiteral("INSERT INTO \"admin_profiles\" (\"AdminProfileID\", \"Name\") VALUES (104, 'Keepers')"));
    RawExec(QStringLiteral("INSERT INTO \"admin_profile_roles\" (\"AdminProfileID\", \"Role\") VALUES (104, 17)"));
    RawExec(QStringLiteral("INSERT INTO \"admin_users\" (\"AdminProfileID\", \"WindowsIdentitiy\") VALUES (104, 'quadrel:keeper2')"));
    const RawSqlResult allowed = Attempt(keeper, Sql(lastKeepers));
    EXPECT_TRUE(wrote(allowed)) << allowed.Text();
}

// One open transaction of an administrator's database role, as a SQL prompt leaves it.
class OpenTransaction {
public:
    OpenTransaction(const ZConfigStore::CMStoreLocation& store, const QString& login)
    {
        static std::atomic<int> opened = 0;
        m_name = QStringLiteral("open-%1-%2").arg(login).arg(++opened);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(store.host);
        db.setPort(store.port);
        db.setDatabaseName(store.database);
        db.setUserName(CMStoreSecurity::RoleOfIdentity(store.database, QStringLiteral("quadrel:") + login));
        db.setPassword(QStringLiteral("pw-") + login);
        m_open = db.open() && db.transaction();
    }
    ~OpenTransaction()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool IsOpen() const { return m_open; }
    // The statement's error, empty when it went through.
    QString Exec(const QString& sql) { return Run(sql).text(); }
    QSqlError Run(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(sql) ? QSqlError() : q.lastError();
    }
    QSqlError Commit()
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        return db.commit() ? QSqlError() : db.lastError();
    }

private:
    QString m_name;
    bool m_open = false;
};

TEST_P(RawSqlRightsTest, TheOwnersDeletesDoNothingForACallerWithoutTheRight)
{
    // A profile without members, and a phonebook entry that only the phonebook's view right shows.
    RawExec(QStringLiteral(R"(INSERT INTO "admin_profiles" ("AdminProfileID", "Name") VALUES (105, 'Spare'), (106, 'Empty'), (107, 'Empty too'))"));
    RawExec(QStringLiteral(R"(INSERT INTO "admin_profile_roles" ("AdminProfileID", "Role") VALUES (105, 12))"));
    RawExec(QStringLiteral(R"(INSERT INTO "phonebook_entries" ("EntryID", "Name", "Number", "Hide") VALUES (41, 'Hidden', '0301234', 1))"));
    const QString members = AdminWith({17});
    const std::vector<std::vector<int>> callers{{}, {17}, {1, 49}, {8}, {3, 4}};
    const struct {
        const char* what;
        const char* sql;
        std::vector<int> allowed;   // the one caller it goes through for, if any
    } cases[] = {
        // The generic function of an earlier build, in the forms that took a holder away or read
        // past the caller's read rule.
        {"an administrator deleted with a profile's rights",
         R"(SELECT quadrel_delete_rows('admin_users', ARRAY['AdminProfileID'], ARRAY['%FULL%'], ARRAY['admin_profile_roles'], ARRAY['AdminProfileID']))",
         {}},
        {"a profile deleted with its rights and members",
         R"(SELECT quadrel_delete_rows('admin_profiles', ARRAY['AdminProfileID'], ARRAY['%FULL%'], ARRAY['admin_profile_roles','admin_users'], ARRAY['AdminProfileID','AdminProfileID']))",
         {}},
        {"a PIN hash tested by equality", R"(SELECT quadrel_delete_rows('users', ARRAY['PINHash'], ARRAY['guess']))", {}},
        {"a hidden phonebook entry deleted through a child",
         R"(SELECT quadrel_delete_rows('user_nt_accounts', ARRAY['UserNTAccountID'], ARRAY['41'], ARRAY['phonebook_entries'], ARRAY['EntryID']))", {}},
        // Parts of one removal in two tables in one statement: each guard sees the whole of it.
        {"the full administrator moved out as the full profile loses right 17",
         R"(WITH moved AS (UPDATE "admin_users" SET "AdminProfileID" = 101 WHERE "AdminProfileID" = %FULL% RETURNING 1) )"
         R"(UPDATE "admin_profile_roles" SET "AdminProfileID" = 106 WHERE "AdminProfileID" = %FULL% AND "Role" = 17)",
         {}},
        // The owner's functions, each for whoever holds the rights of its table.
        {"an administrator removed", R"(SELECT quadrel_remove_admin("AdminUserID") FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:staffer')", {17}},
        {"a right taken from a profile", R"(SELECT quadrel_take_right(102, 12))", {17}},
        {"a profile removed", R"(SELECT removed_profiles FROM quadrel_remove_admin_profile(105))", {17}},
        {"a Windows account removed", R"(SELECT quadrel_remove_windows_account("UserNTAccountID") FROM "user_nt_accounts" WHERE "UserID" = 700)", {}},
        {"a user's Windows accounts removed", R"(SELECT quadrel_remove_windows_accounts_of(700))", {}},
    };
    for (const auto& c : cases)
        for (const std::vector<int>& rights : callers) {
            const QString login = AdminWith(rights);
            const RawSqlResult r = Attempt(login, Sql(c.sql));
            const bool wrote = !r.error.isValid() && (r.row.isEmpty() ? r.rows > 0 : r.row.value(0).toInt() > 0);
            EXPECT_EQ(wrote, rights == c.allowed && !c.allowed.empty()) << c.what << ", as " << login.toStdString() << ": " << r.Text();
        }
    // The users' change and view rights remove a user's Windows accounts.
    const RawSqlResult accounts = Attempt(AdminWith({0, 1}), QStringLiteral("SELECT quadrel_remove_windows_accounts_of(700)"));
    EXPECT_EQ(accounts.row.value(0).toInt(), 1) << accounts.Text();
    // A refusal comes before anything is touched, in the caller's words.
    const RawSqlResult refused = Attempt(AdminWith({1, 49}), QStringLiteral("SELECT quadrel_remove_windows_account(1)"));
    EXPECT_EQ(refused.error.nativeErrorCode(), QStringLiteral("42501")) << refused.Text();
    EXPECT_TRUE(refused.error.databaseText().contains(QLatin1String("rights 0 and 1"))) << refused.Text();

    // The same two-table form against the members' right: with no administrator of every right,
    // the last holders of right 17 are moved out as their profiles lose it.
    RawExec(Sql(R"(DELETE FROM "admin_profile_roles" WHERE "AdminProfileID" = %FULL% AND "Role" = 5)"));
    const RawSqlResult members17 = Attempt(members, Sql(
        R"(WITH moved AS (UPDATE "admin_users" SET "AdminProfileID" = 101 WHERE "AdminProfileID" IN (SELECT "AdminProfileID" FROM "admin_profile_roles" WHERE "Role" = 17) RETURNING 1) )"
        R"(UPDATE "admin_profile_roles" SET "AdminProfileID" = CASE WHEN "AdminProfileID" = %FULL% THEN 106 ELSE 107 END WHERE "Role" = 17)"));
    EXPECT_EQ(members17.error.nativeErrorCode(), QStringLiteral("42501")) << members17.Text();
    EXPECT_TRUE(members17.error.databaseText().contains(QLatin1String("right 17"))) << members17.Text();

    // A delete that finds nothing, left open, holds nothing: the others add a location and remove
    // an administrator at once.
    const QString placer = AdminWith({18, 19});
    std::vector<std::unique_ptr<OpenTransaction>> open;
    for (const std::vector<int>& rights : callers)
        for (const char* sql : {"SELECT quadrel_delete_rows('admin_users', ARRAY['AdminUserID'], ARRAY['-1'])", "SELECT quadrel_remove_admin(-1)"}) {
            open.push_back(std::make_unique<OpenTransaction>(*m_location, AdminWith(rights)));
            ASSERT_TRUE(open.back()->IsOpen());
            open.back()->Exec(QString::fromLatin1(sql));
        }
    EXPECT_FALSE(Run(placer, QStringLiteral("SET lock_timeout = '2s'")).error.isValid());
    const RawSqlResult placed = Run(placer, QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Lisbon'))"));
    EXPECT_TRUE(placed.Wrote()) << placed.Text();
    auto m = Connect(QStringLiteral("pbx1"), members, QStringLiteral("pw-") + members);
    auto raw = RawSession();
    QSqlQuery staffer = raw->Exec(QStringLiteral(R"(SELECT "AdminUserID" FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:staffer')"));
    ASSERT_TRUE(staffer.next());
    EXPECT_NO_THROW(m->GetAdminFacade().DeleteAdminUser(staffer.value(0).toInt()));
    staffer.finish();
    // A removal that did take something holds only the guard's own lock, not the locations'.
    open.clear();
    {
        OpenTransaction remover(*m_location, members);
        ASSERT_TRUE(remover.IsOpen());
        EXPECT_EQ(remover.Exec(QStringLiteral(R"(SELECT quadrel_remove_admin("AdminUserID") FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:eng')")),
                  QString());
        const RawSqlResult placedToo = Run(placer, QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Porto'))"));
        EXPECT_TRUE(placedToo.Wrote()) << placedToo.Text();
    }
    // The console's own removals go through the owner's functions: an administrator, a right of
    // a profile, a profile, a user's Windows account and a user with the other one; and a log-on.
    const QString keeper = AdminWith({12, 17, 38});
    auto console = Connect(QStringLiteral("pbx1"), keeper, QStringLiteral("pw-") + keeper);
    QSqlQuery stefan = raw->Exec(QStringLiteral(R"(SELECT "AdminUserID" FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:stefan')"));
    ASSERT_TRUE(stefan.next());
    EXPECT_EQ(console->GetAdminFacade().DeleteAdminUser(stefan.value(0).toInt()), 0);
    stefan.finish();
    // A right taken from a profile, and a profile removed with its rights.
    const auto count = [&](const QString& sql) {
        QSqlQuery q = raw->Exec(sql);
        return q.next() ? q.value(0).toInt() : -1;
    };
    ZAdmin::CMAdminProfileEnum profiles = console->GetAdminProfileEnum();
    profiles.ExecuteIDFilter(102);
    ASSERT_TRUE(profiles.MoveFirst());
    auto roles = profiles.GetCurrentObject().get_AdminProfileRoleEntryCollection();
    roles.Remove(roles.GetObjectByPrimaryKey(102, 12));
    ASSERT_NO_THROW(profiles.Update());
    EXPECT_EQ(count(QStringLiteral(R"(SELECT COUNT(*) FROM "admin_profile_roles" WHERE "AdminProfileID" = 102)")), 1);
    profiles.ExecuteIDFilter(105);
    auto found = profiles.get_PrimaryCollection();
    ASSERT_EQ(found.get_Count(), 1);
    found.RemoveAt(0);
    ASSERT_NO_THROW(profiles.Update());
    EXPECT_EQ(count(QStringLiteral(R"(SELECT COUNT(*) FROM "admin_profiles" WHERE "AdminProfileID" = 105)")), 0);
    // A user's Windows account removed, then the user with the other that goes with it, by whoever
    // may change users.
    RawExec(QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name") VALUES (701, 'Ulla'))"));
    RawExec(QStringLiteral(R"(INSERT INTO "user_nt_accounts" ("UserID", "NTAccount") VALUES (701, 'S-1-22-1-5555'), (701, 'S-1-22-1-5556'))"));
    const QString usersAdmin = AdminWith({0, 1});
    auto u = Connect(QStringLiteral("pbx1"), usersAdmin, QStringLiteral("pw-") + usersAdmin);
    ZUsers::CMUserEnum users = u->GetUserEnum();
    users.ExecuteFoldedNameFilter(L"Ulla");
    ASSERT_EQ(users.get_PrimaryCollection().get_Count(), 1);
    auto windows = users.get_PrimaryCollection().get_Item(0).get_UserNTAccountEntryCollection();
    ASSERT_EQ(windows.get_Count(), 2);
    windows.RemoveAt(0);
    ASSERT_NO_THROW(users.Update());
    EXPECT_EQ(count(QStringLiteral(R"(SELECT COUNT(*) FROM "user_nt_accounts" WHERE "UserID" = 701)")), 1);
    users.ExecuteFoldedNameFilter(L"Ulla");
    auto ulla = users.get_PrimaryCollection();
    ASSERT_EQ(ulla.get_Count(), 1);
    ulla.RemoveAt(0);
    ASSERT_NO_THROW(users.Update());
    EXPECT_EQ(count(QStringLiteral(R"(SELECT COUNT(*) FROM "user_nt_accounts" WHERE "UserID" = 701)")), 0);
    EXPECT_EQ(count(QStringLiteral(R"(SELECT COUNT(*) FROM "users" WHERE "UserID" = 701)")), 0);
    // And the members' administrator still logs on.
    EXPECT_NO_THROW(Connect(QStringLiteral("pbx1"), members, QStringLiteral("pw-") + members));
}

TEST_P(RawSqlRightsTest, AStoreSetUpByAnEarlierBuildGetsTheOwnersDeletesAtItsUpgrade)
{
    // An earlier build's store: the generic delete function, none of the narrow ones.
    for (const CMZOwnerDelete& d : CMZTableCatalog::OwnerDeletes())
        for (const char* f : {d.byKey, d.byParent})
            if (f)
                RawExec(QStringLiteral("DROP FUNCTION %1").arg(QLatin1String(f)));
    RawExec(QStringLiteral("CREATE FUNCTION quadrel_delete_rows(text, text[], text[], text[], text[]) RETURNS integer LANGUAGE sql AS $$ SELECT 0 $$"));
    RawExec(QStringLiteral("DROP FUNCTION ") + CMStoreSecurity::SetUpMark());
    // Its consoles are sent to the upgrade rather than meet a missing function at their first removal.
    EXPECT_ANY_THROW(Connect()->GetAdminFacade().GetAdminUsersView());
    CMStoreSetup::Upgrade(QStringLiteral("pbx1"), m_adminLocation);
    auto raw = RawSession();
    QSqlQuery q = raw->Exec(QStringLiteral("SELECT to_regprocedure('quadrel_delete_rows(text, text[], text[], text[], text[])') IS NULL, "
                                           "to_regprocedure('quadrel_take_right(bigint, integer)') IS NOT NULL"));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).toBool());
    EXPECT_TRUE(q.value(1).toBool());
    q.finish();
    const QString members = AdminWith({17});
    auto m = Connect(QStringLiteral("pbx1"), members, QStringLiteral("pw-") + members);
    QSqlQuery staffer = raw->Exec(QStringLiteral(R"(SELECT "AdminUserID" FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:staffer')"));
    ASSERT_TRUE(staffer.next());
    EXPECT_EQ(m->GetAdminFacade().DeleteAdminUser(staffer.value(0).toInt()), 0);
}

TEST_P(RawSqlRightsTest, AMissingGuardIsNamedAndMadeAgain)
{
    auto s = RawSession();
    RawExec(QStringLiteral("DROP TRIGGER quadrel_keep_holders_delete ON \"admin_users\""));
    const QStringList problems = CMStoreSecurity::Audit(*s);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QLatin1String("admin_users")) && problems[0].contains(QLatin1String("quadrel_keep_holders_delete")))
        << problems[0].toStdString();
    CMStoreSecurity::BecomeOwner(*s);
    CMStoreSecurity::ApplyPolicies(*s);
    EXPECT_EQ(CMStoreSecurity::Audit(*s), QStringList());
}

} // namespace

namespace {

// Two administrators' transactions that each take away one of the last two holders, as raw SQL: the
// first reads the store (its snapshot, under REPEATABLE READ or SERIALIZABLE), the second takes one
// holder away and commits, then the first takes the other. Whatever the levels, a holder stays.
class HoldersUnderIsolationTest : public RawSqlRightsTest {
protected:
    struct Guard {
        const char* what;
        const char* second;    // takes one holder away
        const char* first;     // takes the other
        const char* restore;   // the owner puts back what the second took
        const char* holds;     // the owner's check that a holder is left
    };
    // Every right: two spare accounts of the full profile are its only holders (the store's first
    // administrator is moved out). Right 17: nobody holds every right, and the full profile's
    // spares, r17 and r12_17 are its only holders.
    static const Guard& EveryRight()
    {
        static const Guard g{
            "every right", R"(SELECT quadrel_remove_admin("AdminUserID") FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:spare-x')",
            R"(SELECT quadrel_remove_admin("AdminUserID") FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:spare-y')",
            R"(INSERT INTO "admin_users" ("AdminProfileID", "WindowsIdentitiy") SELECT %FULL%, w FROM unnest(ARRAY['quadrel:spare-x', 'quadrel:spare-y']) w )"
            R"(WHERE NOT EXISTS (SELECT 1 FROM "admin_users" WHERE "WindowsIdentitiy" = w))",
            R"(SELECT EXISTS (SELECT 1 FROM "admin_users" a JOIN "admin_profile_roles" r ON r."AdminProfileID" = a."AdminProfileID" )"
            R"(GROUP BY a."AdminUserID" HAVING COUNT(DISTINCT r."Role") = 57))"};
        return g;
    }
    static const Guard& Members()
    {
        static const Guard g{
            "right 17", R"(SELECT quadrel_take_right(%FULL%, 17))",
            // The other's right first: without right 17 one takes no more.
            R"(SELECT quadrel_take_right((SELECT "AdminProfileID" FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:r12_17'), 17) + )"
            R"(quadrel_take_right((SELECT "AdminProfileID" FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:r17'), 17))",
            R"(INSERT INTO "admin_profile_roles" ("AdminProfileID", "Role") SELECT %FULL%, 17 UNION SELECT "AdminProfileID", 17 FROM "admin_users" )"
            R"(WHERE "WindowsIdentitiy" IN ('quadrel:r17', 'quadrel:r12_17') ON CONFLICT DO NOTHING)",
            R"(SELECT EXISTS (SELECT 1 FROM "admin_users" a JOIN "admin_profile_roles" r ON r."AdminProfileID" = a."AdminProfileID" WHERE r."Role" = 17))"};
        return g;
    }

    void SetUp() override
    {
        RawSqlRightsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_one = AdminWith({17});
        m_other = AdminWith({12, 17});
        RawExec(Sql(R"(UPDATE "admin_users" SET "AdminProfileID" = 101 WHERE "AdminProfileID" = %FULL%)"));
        RawExec(Sql(EveryRight().restore));
        m_raw = RawSession();
    }
    void TearDown() override
    {
        m_raw.reset();
        RawSqlRightsTest::TearDown();
    }
    // Sets the store up for the guard: its holders as the guard's cases say.
    void Prepare(const Guard& g)
    {
        m_raw->Exec(Sql(EveryRight().restore)).finish();
        m_raw->Exec(Sql(g.restore)).finish();
        if (&g == &Members())
            m_raw->Exec(Sql(R"(DELETE FROM "admin_profile_roles" WHERE "AdminProfileID" = %FULL% AND "Role" = 5)")).finish();
    }
    bool Holds(const Guard& g)
    {
        QSqlQuery q = m_raw->Exec(Sql(g.holds));
        return q.next() && q.value(0).toBool();
    }

    QString m_one, m_other;   // two holders of right 17 (r17, r12_17)
    std::shared_ptr<CMSession> m_raw;
};

INSTANTIATE_TEST_SUITE_P(Backends, HoldersUnderIsolationTest, testing::Values(Backend::PostgreSQL), BackendName);

TEST_P(HoldersUnderIsolationTest, NoOrderOfTwoTransactionsTakesAwayTheLastHolder)
{
    const struct {
        const char* first;
        const char* second;
        bool sameAccount;   // one holder of right 17 with two connections
    } orders[] = {
        {"REPEATABLE READ", "READ COMMITTED", false},
        {"REPEATABLE READ", "REPEATABLE READ", false},
        {"REPEATABLE READ", "REPEATABLE READ", true},
        {"SERIALIZABLE", "READ COMMITTED", false},
        {"SERIALIZABLE", "SERIALIZABLE", true},
        {"READ COMMITTED", "REPEATABLE READ", false},
    };
    for (const Guard* g : {&EveryRight(), &Members()})
        for (const auto& o : orders) {
            Prepare(*g);
            const std::string label = std::string(g->what) + ", " + o.first + " against " + o.second + (o.sameAccount ? ", one account" : "");
            OpenTransaction first(*m_location, m_one), second(*m_location, o.sameAccount ? m_one : m_other);
            ASSERT_TRUE(first.IsOpen() && second.IsOpen()) << label;
            EXPECT_FALSE(first.Run(QStringLiteral("SET TRANSACTION ISOLATION LEVEL %1").arg(QLatin1String(o.first))).isValid()) << label;
            EXPECT_FALSE(first.Run(QStringLiteral(R"(SELECT COUNT(*) FROM "admin_users")")).isValid()) << label;
            EXPECT_FALSE(second.Run(QStringLiteral("SET TRANSACTION ISOLATION LEVEL %1").arg(QLatin1String(o.second))).isValid()) << label;
            const QSqlError took = second.Run(Sql(g->second));
            EXPECT_FALSE(took.isValid()) << label << ": " << took.text().toStdString();
            EXPECT_FALSE(second.Commit().isValid()) << label;
            QSqlError refused = first.Run(Sql(g->first));
            if (!refused.isValid())
                refused = first.Commit();
            // The store as committed refuses it, or the snapshot's reader is told to try again.
            EXPECT_TRUE(refused.nativeErrorCode() == QLatin1String("42501") || refused.nativeErrorCode() == QLatin1String("40001"))
                << label << ": " << refused.text().toStdString();
            EXPECT_TRUE(Holds(*g)) << label;
        }
}

TEST_P(HoldersUnderIsolationTest, ARaceOfTwoTransactionsLeavesAHolder)
{
    constexpr int Rounds = 25;
    for (const Guard* g : {&EveryRight(), &Members()})
        for (const char* level : {"REPEATABLE READ", "READ COMMITTED"}) {
            // Both read the store, then both take their holder away at once.
            std::barrier step(3);
            std::atomic<int> through = 0;
            const auto run = [&](const QString& login, const char* isolation, const char* sql) {
                OpenTransaction t(*m_location, login);
                t.Run(QStringLiteral("ROLLBACK"));
                for (int round = 0; round < Rounds; ++round) {
                    step.arrive_and_wait();
                    t.Run(QStringLiteral("BEGIN ISOLATION LEVEL %1").arg(QLatin1String(isolation)));
                    t.Run(QStringLiteral(R"(SELECT COUNT(*) FROM "admin_users")"));
                    step.arrive_and_wait();
                    if (!t.Run(Sql(sql)).isValid() && !t.Run(QStringLiteral("COMMIT")).isValid())
                        ++through;
                    t.Run(QStringLiteral("ROLLBACK"));
                    step.arrive_and_wait();
                }
            };
            std::thread a(run, m_one, "REPEATABLE READ", g->first), b(run, m_other, level, g->second);
            int lost = 0;
            for (int round = 0; round < Rounds; ++round) {
                Prepare(*g);
                step.arrive_and_wait();
                step.arrive_and_wait();
                step.arrive_and_wait();
                if (!Holds(*g))
                    ++lost;
            }
            a.join();
            b.join();
            EXPECT_EQ(lost, 0) << g->what << ", REPEATABLE READ against " << level << ", of " << Rounds << " rounds";
            // Each round one of the two went through at most, and some rounds one did.
            EXPECT_GT(through.load(), 0) << g->what << ", " << level;
            EXPECT_LE(through.load(), Rounds) << g->what << ", " << level;
        }
}

} // namespace

namespace {

TEST_P(RawSqlRightsTest, TheOwnersFunctionsTakeAndGiveTheTablesOwnKeys)
{
    const QString users = AdminWith({0, 1});
    for (const char* sql : {R"(SELECT quadrel_sealed('users', 'SIPPassword', "UserID") FROM "users" WHERE "UserID" = 700)",
                            "SELECT quadrel_sealed('users', 'SIPPassword', 3000000000)", "SELECT quadrel_lock_feature_profile(3000000000)",
                            R"(SELECT COUNT(*) FROM "stored_files")"}) {
        const RawSqlResult r = Attempt(users, QString::fromLatin1(sql));
        EXPECT_FALSE(r.error.isValid()) << sql << ": " << r.Text();
    }
    const RawSqlResult id = Attempt(users, QStringLiteral("SELECT pg_typeof(quadrel_admin_id())::text, pg_typeof(quadrel_own_users())::text"));
    EXPECT_EQ(id.row.value(0).toString().toStdString() + ' ' + id.row.value(1).toString().toStdString(), "bigint bigint[]") << id.Text();
}

} // namespace

namespace {

TEST_P(RawSqlRightsTest, AnOpenChangeOfTheAdministratorsIsNamedToWhoeverWaitsForIt)
{
    const QString holder = AdminWith({17});
    OpenTransaction open(*m_location, holder);
    ASSERT_TRUE(open.IsOpen());
    ASSERT_EQ(open.Exec(QStringLiteral(R"(UPDATE "admin_users" SET "AdminProfileID" = "AdminProfileID" WHERE "WindowsIdentitiy" = 'quadrel:eng')")),
              QString());
    const QString keeper = AdminWith({12, 17, 38});
    auto console = Connect(QStringLiteral("pbx1"), keeper, QStringLiteral("pw-") + keeper);
    QSqlQuery staffer = RawSession()->Exec(QStringLiteral(R"(SELECT "AdminUserID" FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:staffer')"));
    ASSERT_TRUE(staffer.next());
    const int id = staffer.value(0).toInt();
    staffer.finish();
    try {
        console->GetAdminFacade().DeleteAdminUser(id);
        FAIL() << "the removal went past the open change";
    } catch (const CMException& e) {
        const QString text = e.Message();
        EXPECT_TRUE(text.startsWith(QStringLiteral("The store is busy; try again. It is held by quadrel:%1 since ").arg(holder))) << text.toStdString();
    }
}

TEST_P(RawSqlRightsTest, AUsersWindowsAccountsGoWithItOnlyForWhoeverMayRemoveThem)
{
    // One user with a Windows account; the users' change right alone deletes users it cannot read
    // by a statement that names no column.
    for (const char* sql : {R"(DELETE FROM "signal_relations")", R"(DELETE FROM "stored_files" WHERE "UserID" = 700)",
                            R"(DELETE FROM "users" WHERE "UserID" = 700)", R"(INSERT INTO "users" ("UserID", "Name") VALUES (702, 'Uwe'))",
                            R"(INSERT INTO "user_nt_accounts" ("UserID", "NTAccount") VALUES (702, 'S-1-22-1-7020'))"})
        RawExec(QString::fromLatin1(sql));
    const QString remove = QStringLiteral(R"(DELETE FROM "users")");
    const RawSqlResult refused = Attempt(AdminWith({1}), remove);
    EXPECT_TRUE(refused.RefusedForRights()) << refused.Text();
    EXPECT_TRUE(refused.error.databaseText().contains(QLatin1String("rights 0 and 1"))) << refused.Text();
    // Whoever holds both removes the user with its accounts; a user without any needs no right 0.
    const RawSqlResult removed = Attempt(AdminWith({0, 1}), QStringLiteral(R"(DELETE FROM "users" WHERE "UserID" = 702)"));
    EXPECT_TRUE(removed.Wrote()) << removed.Text();
    RawExec(QStringLiteral(R"(DELETE FROM "user_nt_accounts")"));
    const RawSqlResult bare = Attempt(AdminWith({1}), remove);
    EXPECT_TRUE(bare.Wrote()) << bare.Text();
}

} // namespace
