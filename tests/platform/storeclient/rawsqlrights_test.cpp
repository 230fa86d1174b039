// A shared store holds its administrators to their rights whatever sends the SQL: a right is handed
// on only by whoever holds it, a right over one kind of row reaches no other kind, and nobody takes
// away the last administrator who holds every right or the members' right 17.
#include "rolesqltest.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmstoresecurity.h"
#include "platform/storeclient/cmzsecurityexception.h"
#include "platform/storeclient/cmztablecatalog.h"
#include <atomic>
#include <barrier>
#include <chrono>
#include <QRegularExpression>
#include <algorithm>
#include <iostream>
#include <thread>

using namespace ZConfigStore;

namespace {

// "Rights" of an attempt that the store lets through for nobody but its owner, and for an
// administrator with every right.
const std::vector<int> Nobody{};
const std::vector<int> EveryRight{-1};

// The administrator's row as a console reads it, for its removal to compare with.
QVariantList AdministratorAsRead(auto& manager, int id)
{
    return manager.GetAdminFacade().GetAdminUsersView().GetObjectByPrimaryKey(id).Values();
}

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
            m->GetAdminFacade().DeleteAdminUser(first.value(0).toInt(), AdministratorAsRead(*m, first.value(0).toInt()));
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
    EXPECT_NO_THROW(m->GetAdminFacade().DeleteAdminUser(staffer.value(0).toInt(), AdministratorAsRead(*m, staffer.value(0).toInt())));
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
    EXPECT_EQ(console->GetAdminFacade().DeleteAdminUser(stefan.value(0).toInt(), AdministratorAsRead(*console, stefan.value(0).toInt())), 0);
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
    EXPECT_EQ(m->GetAdminFacade().DeleteAdminUser(staffer.value(0).toInt(), AdministratorAsRead(*m, staffer.value(0).toInt())), 0);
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
    const QString one = AdminWith({17}), other = AdminWith({17, 38});
    const QString keeper = AdminWith({12, 17, 38});
    auto console = Connect(QStringLiteral("pbx1"), keeper, QStringLiteral("pw-") + keeper);
    QSqlQuery staffer = RawSession()->Exec(QStringLiteral(R"(SELECT "AdminUserID" FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:staffer')"));
    ASSERT_TRUE(staffer.next());
    const int id = staffer.value(0).toInt();
    staffer.finish();
    const QVariantList asRead = AdministratorAsRead(*console, id);
    const struct {
        const char* what;
        std::vector<QString> holders;
        const char* sql;
    } cases[] = {
        {"an open change of another administrator", {one},
         R"(UPDATE "admin_users" SET "AdminProfileID" = "AdminProfileID" WHERE "WindowsIdentitiy" = 'quadrel:eng')"},
        // Several that share the row's lock are each named.
        {"the row held by two", {one, other}, R"(SELECT 1 FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:staffer' FOR SHARE)"},
    };
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<OpenTransaction>> open;
        QStringList named;
        for (const QString& holder : c.holders) {
            open.push_back(std::make_unique<OpenTransaction>(*m_location, holder));
            ASSERT_TRUE(open.back()->IsOpen()) << c.what;
            ASSERT_EQ(open.back()->Exec(QString::fromUtf8(c.sql)), QString()) << c.what;
            named << QStringLiteral("by quadrel:%1 since [0-9: -]+").arg(holder);
        }
        const QRegularExpression expected(QStringLiteral(R"(^The store is busy; try again\. It is held %1\.)").arg(named.join(QStringLiteral(" and "))));
        try {
            console->GetAdminFacade().DeleteAdminUser(id, asRead);
            ADD_FAILURE() << c.what << ": the removal went past it";
        } catch (const CMException& e) {
            EXPECT_TRUE(expected.match(e.Message()).hasMatch()) << c.what << ": " << e.Message().toStdString();
        }
    }
}

TEST_P(RawSqlRightsTest, AUsersWindowsAccountsGoWithItOnlyForWhoeverMayRemoveThem)
{
    // One user with a Windows account; the users' change right alone reaches no user it cannot
    // read, even by a statement that names no column.
    for (const char* sql : {R"(DELETE FROM "signal_relations")", R"(DELETE FROM "stored_files" WHERE "UserID" = 700)",
                            R"(DELETE FROM "users" WHERE "UserID" = 700)", R"(INSERT INTO "users" ("UserID", "Name") VALUES (702, 'Uwe'))",
                            R"(INSERT INTO "user_nt_accounts" ("UserID", "NTAccount") VALUES (702, 'S-1-22-1-7020'))"})
        RawExec(QString::fromLatin1(sql));
    const QString remove = QStringLiteral(R"(DELETE FROM "users")");
    const RawSqlResult refused = Attempt(AdminWith({1}), remove);
    EXPECT_TRUE(refused.Refused() && !refused.error.isValid()) << refused.Text();
    // Whoever holds both removes the user with its accounts.
    const RawSqlResult removed = Attempt(AdminWith({0, 1}), QStringLiteral(R"(DELETE FROM "users" WHERE "UserID" = 702)"));
    EXPECT_TRUE(removed.Wrote()) << removed.Text();
}

} // namespace

namespace {

// A third transaction's row locks against the last-holder guard: one holder of the guarded rights
// with three connections. The first reads the store (its snapshot); the second takes the other
// profile's holding away and commits; the third holds rows of either table in some lock mode; then
// the first takes its own holding. Whatever the isolation levels, lock modes and the way the other
// holding went, a holder stays.
class ThirdPartyLocksTest : public RawSqlRightsTest {
protected:
    struct Guard {
        const char* what;
        const char* rights;   // the rights of both holding profiles, as SQL
        int taken;            // the right whose loss ends a holding
        bool full;            // the keeper holds every right
    };
    static constexpr Guard Guards[] = {
        {"right 17", "SELECT 17", 17, false},
        {"every right", "SELECT generate_series(0, 56)", 5, true},
    };
    // The ways the other profile (201, its one member a-admin) stops holding.
    static constexpr const char* Ways[][2] = {
        {"the right taken", R"(SELECT quadrel_take_right(201, %R%))"},
        {"the right's row changed", R"(UPDATE "admin_profile_roles" SET "AdminProfileID" = 106 WHERE "AdminProfileID" = 201 AND "Role" = %R%)"},
        {"the administrator moved", R"(UPDATE "admin_users" SET "AdminProfileID" = 101 WHERE "WindowsIdentitiy" = 'quadrel:a-admin')"},
        {"the administrator removed", R"(SELECT quadrel_remove_admin("AdminUserID") FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:a-admin')"},
        {"the profile removed", R"(UPDATE "admin_users" SET "AdminProfileID" = 101 WHERE "AdminProfileID" = 201; )"
                                R"(SELECT removed_profiles FROM quadrel_remove_admin_profile(201))"},
    };
    static constexpr const char* Levels[] = {"READ COMMITTED", "REPEATABLE READ", "SERIALIZABLE"};
    static constexpr const char* Modes[] = {"UPDATE", "NO KEY UPDATE", "SHARE", "KEY SHARE"};
    // Rows of either table the third holds: all but the one the first deletes.
    static constexpr const char* Holds[] = {
        R"(SELECT 1 FROM "admin_users" FOR %M%)",
        R"(SELECT 1 FROM "admin_profile_roles" WHERE "AdminProfileID" <> %B% OR "Role" <> %R% FOR %M%)",
    };

    void SetUp() override
    {
        RawSqlRightsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The keepers first: the store's first administrator, who adds them, then leaves the full profile.
        for (const Guard& g : Guards) {
            const QString login = g.full ? FullAdmin() : AdminWith({17});
            QSqlQuery q = RawSession()->Exec(QStringLiteral(R"(SELECT "AdminProfileID" FROM "admin_users" WHERE "WindowsIdentitiy" = ?)"),
                                             {QStringLiteral("quadrel:") + login});
            ASSERT_TRUE(q.next());
            m_keepers.emplace(&g, std::pair{login, q.value(0).toString()});
        }
        RawExec(Sql(R"(UPDATE "admin_users" SET "AdminProfileID" = 101 WHERE "AdminProfileID" = %FULL%)"));
        RawExec(QStringLiteral(R"(INSERT INTO "admin_profiles" ("AdminProfileID", "Name") VALUES (106, 'Empty'))"));
        m_raw = RawSession();
    }
    void TearDown() override
    {
        m_raw.reset();
        RawSqlRightsTest::TearDown();
    }
    // The keeper of the guard (its login) and its profile's key.
    std::pair<QString, QString> Keeper(const Guard& g) { return m_keepers.at(&g); }
    // Both profiles hold the guarded rights, each with its member; the other guard's keeper holds none.
    void Prepare(const Guard& g, const QString& keeperProfile)
    {
        for (const QString& sql : {
                 QStringLiteral(R"(UPDATE "admin_users" SET "AdminProfileID" = CASE WHEN "WindowsIdentitiy" = ? THEN %1 ELSE 101 END )"
                                R"(WHERE "WindowsIdentitiy" IN ('quadrel:r17', 'quadrel:%2'))").arg(keeperProfile, FullAdmin()),
                 QStringLiteral(R"(INSERT INTO "admin_profiles" ("AdminProfileID", "Name") VALUES (201, 'Keepers') ON CONFLICT DO NOTHING)"),
                 QStringLiteral(R"(DELETE FROM "admin_profile_roles" WHERE "AdminProfileID" IN (201, 106))"),
                 QStringLiteral(R"(INSERT INTO "admin_profile_roles" ("AdminProfileID", "Role") SELECT p, r FROM (VALUES (201), (%1)) v(p), (%2) x(r) )"
                                R"(ON CONFLICT DO NOTHING)").arg(keeperProfile, QLatin1String(g.rights)),
                 QStringLiteral(R"(INSERT INTO "admin_users" ("AdminProfileID", "WindowsIdentitiy") VALUES (201, 'quadrel:a-admin') )"
                                R"(ON CONFLICT ("WindowsIdentitiy") DO UPDATE SET "AdminProfileID" = 201)")})
            m_raw->Exec(sql, sql.contains(u'?') ? QVariantList{QStringLiteral("quadrel:") + Keeper(g).first} : QVariantList()).finish();
    }
    bool Held(const Guard& g)
    {
        QSqlQuery q = m_raw->Exec(g.full ? QStringLiteral(R"(SELECT EXISTS (SELECT 1 FROM "admin_users" a JOIN "admin_profile_roles" r )"
                                                          R"(ON r."AdminProfileID" = a."AdminProfileID" GROUP BY a."AdminUserID" HAVING COUNT(DISTINCT r."Role") = 57))")
                                         : QStringLiteral(R"(SELECT EXISTS (SELECT 1 FROM "admin_users" a JOIN "admin_profile_roles" r )"
                                                          R"(ON r."AdminProfileID" = a."AdminProfileID" WHERE r."Role" = 17))"));
        return q.next() && q.value(0).toBool();
    }
    static QString Fill(const char* sql, const Guard& g, const QString& keeperProfile, const char* mode = "")
    {
        return QString::fromUtf8(sql)
            .replace(QStringLiteral("%R%"), QString::number(g.taken))
            .replace(QStringLiteral("%B%"), keeperProfile)
            .replace(QStringLiteral("%M%"), QLatin1String(mode));
    }
    static bool Refused(const QSqlError& e)
    {
        return e.nativeErrorCode() == QLatin1String("42501") || e.nativeErrorCode() == QLatin1String("40001");
    }

    std::shared_ptr<CMSession> m_raw;
    std::map<const Guard*, std::pair<QString, QString>> m_keepers;
};

INSTANTIATE_TEST_SUITE_P(Backends, ThirdPartyLocksTest, testing::Values(Backend::PostgreSQL), BackendName);

TEST_P(ThirdPartyLocksTest, NoRowLockOfAThirdHidesARemovalCommittedSinceTheSnapshot)
{
    int rounds = 0, lost = 0;
    for (const Guard& g : Guards) {
        const auto [keeper, profile] = Keeper(g);
        ASSERT_FALSE(profile.isEmpty()) << g.what;
        OpenTransaction first(*m_location, keeper), second(*m_location, keeper), third(*m_location, keeper);
        ASSERT_TRUE(first.IsOpen() && second.IsOpen() && third.IsOpen());
        for (OpenTransaction* t : {&first, &second, &third})
            t->Exec(QStringLiteral("ROLLBACK; SET lock_timeout = '2s'"));
        for (const auto& [way, takes] : Ways)
            for (const char* hold : Holds)
                for (const char* mode : Modes)
                    // A key-share lock lets a move of the administrator through: it may come first too.
                    for (const bool early : {false, true}) {
                        if (early && !(qstrcmp(mode, "KEY SHARE") == 0 && hold == Holds[0] && qstrcmp(way, "the administrator moved") == 0))
                            continue;
                        for (const char* firstLevel : Levels)
                            for (const char* secondLevel : Levels) {
                                const std::string label = std::string(g.what) + ", " + way + ", " + Fill(hold, g, profile, mode).toStdString() +
                                                          (early ? " first" : "") + ", " + firstLevel + " against " + secondLevel;
                                Prepare(g, profile);
                                ++rounds;
                                first.Exec(QStringLiteral("BEGIN ISOLATION LEVEL %1").arg(QLatin1String(firstLevel)));
                                EXPECT_EQ(first.Exec(QStringLiteral(R"(SELECT COUNT(*) FROM "admin_profile_roles")")), QString()) << label;
                                third.Exec(QStringLiteral("BEGIN"));
                                if (early)
                                    EXPECT_EQ(third.Exec(Fill(hold, g, profile, mode)), QString()) << label;
                                second.Exec(QStringLiteral("BEGIN ISOLATION LEVEL %1").arg(QLatin1String(secondLevel)));
                                for (const QString& statement : Fill(takes, g, profile).split(QStringLiteral("; ")))
                                    EXPECT_EQ(second.Exec(statement), QString()) << label;
                                EXPECT_EQ(second.Exec(QStringLiteral("COMMIT")), QString()) << label;
                                if (!early)
                                    EXPECT_EQ(third.Exec(Fill(hold, g, profile, mode)), QString()) << label;
                                QSqlError refused = first.Run(Fill(R"(SELECT quadrel_take_right(%B%, %R%))", g, profile));
                                if (!refused.isValid())
                                    refused = first.Run(QStringLiteral("COMMIT"));
                                first.Exec(QStringLiteral("ROLLBACK"));
                                third.Exec(QStringLiteral("ROLLBACK"));
                                EXPECT_TRUE(Refused(refused)) << label << ": " << refused.text().toStdString();
                                if (!Held(g)) {
                                    ++lost;
                                    ADD_FAILURE() << "nobody holds " << label;
                                }
                            }
                    }
    }
    EXPECT_EQ(lost, 0) << "of " << rounds << " rounds";
    std::cout << "[ third-party locks ] " << lost << " of " << rounds << " rounds lost\n";
}

TEST_P(ThirdPartyLocksTest, ARaceOfThreeTransactionsLeavesAHolder)
{
    using Clock = std::chrono::steady_clock;
    for (const Guard& g : Guards)
        for (const char* secondLevel : Levels) {
            const auto [keeper, profile] = Keeper(g);
            // The first reads the store; then the second takes the other holding away, the third
            // holds rows of both tables for a moment, and the first takes its own, all at once.
            std::barrier step(4);
            std::atomic<bool> stop = false;
            std::atomic<int> through = 0;
            const QString own = Fill(R"(SELECT quadrel_take_right(%B%, %R%))", g, profile);
            const QString other = Fill(Ways[0][1], g, profile);
            const QString holdUsers = Fill(Holds[0], g, profile, "UPDATE"), holdRoles = Fill(Holds[1], g, profile, "UPDATE");
            const auto run = [&](int who) {
                OpenTransaction t(*m_location, keeper);
                t.Run(QStringLiteral("ROLLBACK; SET lock_timeout = '2s'"));
                for (int round = 0;; ++round) {
                    step.arrive_and_wait();
                    if (stop)
                        break;
                    if (who == 0) {
                        t.Run(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
                        t.Run(QStringLiteral(R"(SELECT COUNT(*) FROM "admin_profile_roles")"));
                    }
                    step.arrive_and_wait();
                    if (who == 0) {
                        if (!t.Run(own).isValid() && !t.Run(QStringLiteral("COMMIT")).isValid())
                            ++through;
                    } else if (who == 1) {
                        t.Run(QStringLiteral("BEGIN ISOLATION LEVEL %1").arg(QLatin1String(secondLevel)));
                        if (!t.Run(other).isValid() && !t.Run(QStringLiteral("COMMIT")).isValid())
                            ++through;
                    } else {
                        std::this_thread::sleep_for(std::chrono::microseconds(round % 7 * 300));
                        t.Run(QStringLiteral("BEGIN"));
                        t.Run(round % 2 ? holdUsers : holdRoles);
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    }
                    t.Run(QStringLiteral("ROLLBACK"));
                    step.arrive_and_wait();
                }
            };
            std::thread a(run, 0), b(run, 1), c(run, 2);
            int rounds = 0, lost = 0;
            // Bounded in time as in rounds, so that the run stays short; on a machine too busy for a
            // round to go through in that time, on until one has (or a minute has passed).
            const auto end = Clock::now() + std::chrono::milliseconds(400), last = Clock::now() + std::chrono::seconds(60);
            for (; rounds < 200 && (Clock::now() < end || through.load() == 0) && Clock::now() < last; ++rounds) {
                Prepare(g, profile);
                step.arrive_and_wait();
                step.arrive_and_wait();
                step.arrive_and_wait();
                if (!Held(g))
                    ++lost;
            }
            stop = true;
            step.arrive_and_wait();
            a.join();
            b.join();
            c.join();
            EXPECT_EQ(lost, 0) << g.what << ", REPEATABLE READ against " << secondLevel << ", of " << rounds << " rounds";
            EXPECT_GT(through.load(), 0) << g.what << ", " << secondLevel;
            std::cout << "[ raced third-party locks ] " << g.what << ", REPEATABLE READ against " << secondLevel << ": " << lost << " of "
                      << rounds << " rounds lost\n";
        }
}

} // namespace

namespace {

// The rights a rule names.
std::vector<int> RightsNamed(const QString& condition)
{
    static const QRegularExpression named(QStringLiteral(R"(quadrel_has_role\((\d+)\))"));
    std::vector<int> rights;
    for (auto it = named.globalMatch(condition); it.hasNext();) {
        const int r = it.next().captured(1).toInt();
        if (std::find(rights.begin(), rights.end(), r) == rights.end())
            rights.push_back(r);
    }
    std::sort(rights.begin(), rights.end());
    return rights;
}

// A statement that names no column is held to the read rule too: PostgreSQL asks a table's read
// policy only of statements that read a column, so every narrow role of every table that is read
// under a right tries to delete and to change all of its rows that way.
TEST_P(RawSqlRightsTest, NoWriteReachesARowItsWriterCannotRead)
{
    auto raw = RawSession();
    const auto scalar = [&](const QString& sql, const QVariantList& binds = {}) {
        QSqlQuery q = raw->Exec(sql, binds);
        return q.next() ? q.value(0) : QVariant();
    };
    int attempts = 0, reached = 0;
    for (const CMZTableRule& rule : CMZTableCatalog::Rules()) {
        if ((rule.update.isEmpty() && rule.remove.isEmpty()) || rule.select == QLatin1String("true"))
            continue;
        const QString table = QStringLiteral("\"%1\"").arg(rule.table);
        // A row where the table has none: the owner's, past the foreign keys and triggers; its
        // required columns set, and where its checks ask more, one other column too.
        if (scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt() == 0) {
            QStringList required, optional;
            QSqlQuery c = raw->Exec(QStringLiteral("SELECT quote_ident(column_name), is_nullable = 'NO', data_type, ordinal_position FROM information_schema.columns "
                                                   "WHERE table_schema = current_schema() AND table_name = ? AND column_default IS NULL "
                                                   "AND is_identity = 'NO' ORDER BY ordinal_position"),
                                    {rule.table});
            while (c.next()) {
                const QString type = c.value(2).toString();
                // Numbers as 1, or as the column's position where a check orders the columns.
                const QString value = type.contains(QLatin1String("int")) || type == QLatin1String("numeric") ? QStringLiteral("%N") + c.value(3).toString()
                                      : type == QLatin1String("boolean")                                   ? QStringLiteral("true")
                                      : type.startsWith(QLatin1String("timestamp"))                        ? QStringLiteral("now()")
                                                                                                            : QStringLiteral("'1'");
                (c.value(1).toBool() ? required : optional) << c.value(0).toString() + u'\t' + value;
            }
            c.finish();
            raw->Exec(QStringLiteral("SET session_replication_role = replica")).finish();
            bool made = false;
            for (qsizetype tries = 0; !made && tries < 2 * (optional.size() + 1); ++tries) {
                QStringList set = required;
                if (tries / 2 > 0)
                    set << optional[tries / 2 - 1];
                QStringList columns, values;
                for (const QString& pair : set) {
                    columns << pair.section(u'\t', 0, 0);
                    const QString value = pair.section(u'\t', 1);
                    values << (!value.startsWith(QLatin1String("%N")) ? value : tries % 2 ? value.mid(2) : QStringLiteral("1"));
                }
                try {
                    raw->Exec(columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), values.join(u',')))
                        .finish();
                    made = true;
                } catch (const CMException&) {
                }
            }
            raw->Exec(QStringLiteral("SET session_replication_role = DEFAULT")).finish();
            ASSERT_TRUE(made) << "no row could be made in " << rule.table.toStdString();
        }
        // A column to set that no key holds, one that may be empty first.
        const QString column = scalar(QStringLiteral(
            "SELECT quote_ident(a.attname) FROM pg_attribute a WHERE a.attrelid = ?::regclass AND a.attnum > 0 AND NOT a.attisdropped "
            "AND NOT EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = a.attrelid AND i.indisprimary AND a.attnum = ANY (i.indkey)) "
            "ORDER BY a.attnotnull, a.attnum LIMIT 1"), {table}).toString();
        // Every narrow role: each right that writes the table alone, and all of them together,
        // without the rights that read it.
        const std::vector<int> readers = RightsNamed(rule.select);
        std::vector<int> writers;
        for (int r : RightsNamed(rule.update + u' ' + rule.remove))
            if (std::find(readers.begin(), readers.end(), r) == readers.end())
                writers.push_back(r);
        std::vector<std::vector<int>> roles{writers};
        if (writers.size() > 1)
            for (int r : writers)
                roles.push_back({r});
        for (const std::vector<int>& rights : roles) {
            const QString login = AdminWith(rights);
            const int readable = Attempt(login, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).row.value(0).toInt();
            for (const QString& sql : {QStringLiteral("DELETE FROM %1 WHERE random() < 2").arg(table),
                                       QStringLiteral("UPDATE %1 SET %2 = DEFAULT WHERE random() < 2").arg(table, column)}) {
                ++attempts;
                const RawSqlResult r = Attempt(login, sql);
                // An error of a row the writer reads (a rule of its own) is the writer's to meet.
                const bool blind = r.error.isValid() ? !r.RefusedForRights() && readable == 0 : r.rows > readable;
                if (blind)
                    ++reached;
                EXPECT_FALSE(blind) << sql.toStdString() << " as " << login.toStdString() << " who reads " << readable << " rows: " << r.Text();
            }
        }
    }
    std::cout << "[ blind writes ] " << reached << " of " << attempts << " attempts reached rows their writer cannot read\n";
}

} // namespace

namespace {

// A row that goes by a foreign key's cascade asks the rights its own table asks: whoever may remove
// the parent still needs the rights to read and remove what goes with it. A reference the foreign
// key clears asks the rights of the row it changes the same way: whoever may remove a number or a
// rights profile still needs the right to change the location or trunk group that names it.
TEST_P(RawSqlRightsTest, ACascadeAsksTheRightsOfEveryRowItRemovesOrChanges)
{
    for (const char* sql : {
             R"(INSERT INTO "users" ("UserID", "Name") VALUES (710, 'Sys'), (711, 'Book'), (712, 'Called'), (713, 'Numbered'), (714, 'Routed'))",
             R"(INSERT INTO "stored_files" ("FileID", "Name", "UserID", "SystemFile") VALUES ('f-710', 'voice.wav', 710, 1))",
             R"(INSERT INTO "user_phonebook_entries" ("UserID", "Name", "Number") VALUES (711, 'Mum', '0301'))",
             R"(INSERT INTO "signal_relations" ("SigRelID", "GroupId", "LocalGroupId", "SignalToUserId", "LocalSignalToUserId", "Type") )"
             R"(VALUES (32, 9, 9, 712, 712, 1))",
             R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "UserID") VALUES (22, '713', 713))",
             R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (22, '+4930713'))",
             R"(INSERT INTO "port_bundles" ("PortBundleID", "Name") VALUES (81, 'Carrier'))",
             R"(INSERT INTO "locations" ("LocationID", "Name") VALUES (61, 'Lyon'))",
             R"(INSERT INTO "routed_numbers" ("PortBundleID", "UserRestriction") VALUES (81, 714))",
             R"(INSERT INTO "routed_numbers" ("PortBundleID", "LocationRestriction") VALUES (81, 61))",
             R"(INSERT INTO "users" ("UserID", "Name") VALUES (720, 'Una'), (721, 'Ulf'))",
             R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "UserID") VALUES (23, '720', 720), (24, '721', 721))",
             R"(INSERT INTO "locations" ("LocationID", "Name", "InternalNumberIDForUndeliverableCalls") VALUES (62, 'Nice', 23), (63, 'Oslo', 24))",
             R"(INSERT INTO "access_profiles" ("ProfileID", "Name") VALUES (51, 'Night'))",
             R"(INSERT INTO "port_bundles" ("PortBundleID", "Name", "ProfileID") VALUES (82, 'Carrier B', 51))",
             R"(INSERT INTO "users" ("UserID", "Name") VALUES (715, 'Faxed'))",
             R"(INSERT INTO "fax_jobs" ("OwnerType", "OwnerID", "Status") VALUES (1, 715, 64))",
         })
        RawExec(QString::fromUtf8(sql));
    const struct {
        const char* what;
        const char* sql;
        std::vector<int> refused;   // may remove and read the parent, not what goes with it
        std::vector<int> allowed;
        const char* child;          // the table the refusal names
    } cases[] = {
        {"a user's system file", R"(DELETE FROM "users" WHERE "UserID" = 710)", {0, 1}, {0, 1, 26}, "stored_files"},
        {"a user's own phonebook", R"(DELETE FROM "users" WHERE "UserID" = 711)", {0, 1}, {0, 1, 9, 10}, "user_phonebook_entries"},
        {"a group's relation to a user", R"(DELETE FROM "users" WHERE "UserID" = 712)", {0, 1}, {0, 1, 4}, "signal_relations"},
        // A user's number and its public number are the user's to remove, two cascades down.
        {"a user's number with its public number", R"(DELETE FROM "users" WHERE "UserID" = 713)", {}, {0, 1}, nullptr},
        {"a location's number for undeliverable calls", R"(DELETE FROM "internal_numbers" WHERE "InternalNumberID" = 23)", {5, 6}, {5, 6, 18, 19},
         "locations"},
        {"a location's number for undeliverable calls, with its user", R"(DELETE FROM "users" WHERE "UserID" = 721)", {0, 1}, {0, 1, 18, 19},
         "locations"},
        // The demo's Helpdesk profile neither reads nor changes fax jobs; the owner's key is cleared
        // by the store, not by a foreign key, and asked the same.
        {"a user's fax job, which names its owner by key", R"(DELETE FROM "users" WHERE "UserID" = 715)", {0, 1, 3, 7, 8, 32},
         {0, 1, 55, 56}, "fax_jobs"},
    };
    for (const auto& c : cases) {
        if (!c.refused.empty()) {
            const RawSqlResult r = Attempt(AdminWith(c.refused), QString::fromUtf8(c.sql));
            EXPECT_TRUE(r.RefusedForRights()) << c.what << ": " << r.Text();
            EXPECT_TRUE(r.error.databaseText().contains(QLatin1String(c.child))) << c.what << ": " << r.Text();
        }
        const RawSqlResult r = Attempt(AdminWith(c.allowed), QString::fromUtf8(c.sql));
        EXPECT_TRUE(r.Wrote()) << c.what << ": " << r.Text();
    }
    // A route restricted to a user or a location is a record of its own, and a trunk group keeps its
    // rights profile: no right removes the party or the profile under them, and the store keeps both.
    for (const auto& [sql, user] : {std::pair{R"(DELETE FROM "users" WHERE "UserID" = 714)", "routed_numbers"},
                                    std::pair{R"(DELETE FROM "locations" WHERE "LocationID" = 61)", "routed_numbers"},
                                    std::pair{R"(DELETE FROM "access_profiles" WHERE "ProfileID" = 51)", "port_bundles"}}) {
        const RawSqlResult r = Attempt(AdminWith({0, 1, 11, 12, 13, 14, 19}), QString::fromUtf8(sql));
        EXPECT_FALSE(r.Wrote()) << sql << ": " << r.Text();
        EXPECT_TRUE(r.error.databaseText().contains(QLatin1String(user))) << sql << ": " << r.Text();
    }
    QSqlQuery routes = RawSession()->Exec(QStringLiteral(R"(SELECT COUNT(*) FROM "routed_numbers" WHERE "PortBundleID" = 81)"));
    EXPECT_TRUE(routes.next() && routes.value(0).toInt() == 2);
    routes.finish();

    // Nobody changes a request, which names its requester: removing the administrator clears it for
    // whoever may remove them.
    RawExec(QStringLiteral(R"(INSERT INTO "server_requests" ("Kind", "TargetID", "RequestedAt", "RequestedBy") )"
                           R"(SELECT 2, 1, 0, "AdminUserID" FROM "admin_users" WHERE "WindowsIdentitiy" = 'quadrel:staffer')"));
    const RawSqlResult removed = Run(AdminWith({17}), QStringLiteral(R"(SELECT quadrel_remove_admin("AdminUserID") FROM "admin_users" )"
                                                                        R"(WHERE "WindowsIdentitiy" = 'quadrel:staffer')"));
    EXPECT_FALSE(removed.error.isValid()) << removed.Text();
    QSqlQuery cleared = RawSession()->Exec(QStringLiteral(R"(SELECT COUNT(*) FROM "server_requests" WHERE "RequestedBy" IS NULL)"));
    EXPECT_TRUE(cleared.next() && cleared.value(0).toInt() == 1);

    // The console's own removal of a user rests on the cascade: with the rights it goes, without
    // them the store's refusal reads as a security exception.
    for (const auto& [rights, goes] : {std::pair{std::vector<int>{0, 1}, false}, std::pair{std::vector<int>{0, 1, 26}, true}}) {
        const QString login = AdminWith(rights);
        auto m = Connect(QStringLiteral("pbx1"), login, QStringLiteral("pw-") + login);
        ZUsers::CMUserEnum users = m->GetUserEnum();
        users.ExecuteFoldedNameFilter(L"Sys");
        ASSERT_EQ(users.get_PrimaryCollection().get_Count(), 1);
        users.get_PrimaryCollection().RemoveAt(0);
        if (goes)
            EXPECT_NO_THROW(users.Update());
        else
            EXPECT_THROW(users.Update(), CMZSecurityException);
    }

    // A connected site's parties are the telephone server's list: no right writes them, yet they go
    // with their site for whoever may remove it.
    RawExec(QStringLiteral(R"(INSERT INTO "connected_sites" ("ConnectedQuadrelID", "SiteGUID", "Name", "IsLocalSite", "LinkType") )"
                           R"(VALUES (91, '{6f0d1c7e-0000-4000-8000-000000000091}', 'Branch', 0, 1))"));
    RawExec(QStringLiteral(R"(INSERT INTO "external_parties" ("SiteID", "Kind", "PartyID", "Name") VALUES (91, 0, 7, 'Remote Rita'))"));
    const QString everyRight = FullAdmin();
    for (const char* sql : {R"(INSERT INTO "external_parties" ("SiteID", "Kind", "PartyID", "Name") VALUES (91, 1, 3, 'Desk'))",
                            R"(UPDATE "external_parties" SET "Name" = 'Rita Remote')", R"(DELETE FROM "external_parties")"}) {
        const RawSqlResult r = Attempt(everyRight, QString::fromUtf8(sql));
        EXPECT_TRUE(r.RefusedForRights() || (!r.error.isValid() && r.rows == 0)) << sql << ": " << r.Text();
    }
    EXPECT_TRUE(Attempt(AdminWith({CMRoleServerProperties}), QStringLiteral(R"(DELETE FROM "connected_sites" WHERE "ConnectedQuadrelID" = 91)")).Wrote());

    // A store without a cascade's check is named, and its set-up makes it again.
    auto s = RawSession();
    RawExec(QStringLiteral(R"(DROP TRIGGER quadrel_cascades_ask ON "users")"));
    const QStringList problems = CMStoreSecurity::Audit(*s);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QLatin1String("users")) && problems[0].contains(QLatin1String("quadrel_cascades_ask"))) << problems[0].toStdString();
    CMStoreSecurity::BecomeOwner(*s);
    CMStoreSecurity::ApplyPolicies(*s);
    EXPECT_EQ(CMStoreSecurity::Audit(*s), QStringList());
}

} // namespace

namespace {

// A store set up by an earlier build, whose write rules leave out the read rule and whose cascades
// ask nothing, gets this build's rules at its upgrade by the database administrator.
TEST_P(RawSqlRightsTest, AnUpgradeBringsAnEarlierStoresWriteRulesUnderItsReadRules)
{
    RawExec(QStringLiteral(R"(INSERT INTO "phonebook_entries" ("EntryID", "Name", "Number") VALUES (42, 'Hidden', '0302'))"));
    RawExec(QStringLiteral(R"(INSERT INTO "stored_files" ("FileID", "Name", "UserID", "SystemFile") VALUES ('f-700', 'voice.wav', 700, 1))"));
    RawExec(QStringLiteral(R"(DELETE FROM "signal_relations")"));
    RawExec(QStringLiteral(R"(DROP POLICY quadrel_delete ON "phonebook_entries")"));
    RawExec(QStringLiteral(R"(CREATE POLICY quadrel_delete ON "phonebook_entries" FOR DELETE TO "%1" USING ((SELECT quadrel_has_role(8))))")
                .arg(CMStoreSecurity::GroupRole(m_location->database)));
    RawExec(QStringLiteral(R"(DROP TRIGGER quadrel_cascades_ask ON "users")"));
    const QString blind = QStringLiteral(R"(DELETE FROM "phonebook_entries" WHERE random() < 2)");
    const QString user = QStringLiteral(R"(DELETE FROM "users" WHERE "UserID" = 700)");
    ASSERT_TRUE(Attempt(AdminWith({8}), blind).Wrote());
    ASSERT_TRUE(Attempt(AdminWith({0, 1}), user).Wrote());
    CMStoreSetup::Upgrade(QStringLiteral("pbx1"), m_adminLocation);
    const RawSqlResult deleted = Attempt(AdminWith({8}), blind);
    EXPECT_TRUE(deleted.Refused() && !deleted.error.isValid()) << deleted.Text();
    EXPECT_TRUE(Attempt(AdminWith({0, 1}), user).RefusedForRights());
}

} // namespace
