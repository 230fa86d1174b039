// A shared store holds its administrators to their rights whatever sends the SQL: a right is handed
// on only by whoever holds it, a right over one kind of row reaches no other kind, and nobody takes
// away the last administrator who holds every right or the members' right 17.
#include "rolesqltest.h"
#include "platform/storeclient/cmstoresecurity.h"
#include "platform/storeclient/cmzsecurityexception.h"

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
    // The log-on's tables are deleted from through the owner's function only (no administrator
    // holds DELETE there, which would let a session lock them).
    const char* const lockouts[] = {
        R"(SELECT quadrel_delete_rows('admin_profile_roles', '{AdminProfileID}', '{%FULL%}'))",
        R"(SELECT quadrel_delete_rows('admin_profile_roles', '{AdminProfileID,Role}', '{%FULL%,5}'))",
        R"(SELECT quadrel_delete_rows('admin_users', '{AdminProfileID}', '{%FULL%}'))",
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
        R"(SELECT quadrel_delete_rows('admin_profile_roles', '{AdminProfileID,Role}', ARRAY['%FULL%', '17']) + )"
        R"(quadrel_delete_rows('admin_profile_roles', '{AdminProfileID,Role}', ARRAY[(SELECT "AdminProfileID" FROM "admin_users" WHERE "WindowsIdentitiy" = quadrel_identity())::text, '17']))";
    const RawSqlResult refused = Attempt(keeper, Sql(lastKeepers));
    EXPECT_EQ(refused.error.nativeErrorCode(), QStringLiteral("42501")) << refused.Text();
    EXPECT_TRUE(refused.error.databaseText().contains(QLatin1String("right 17"))) << refused.Text();
    RawExec(QStringLiteral("INSERT INTO \"admin_profiles\" (\"AdminProfileID\", \"Name\") VALUES (104, 'Keepers')"));
    RawExec(QStringLiteral("INSERT INTO \"admin_profile_roles\" (\"AdminProfileID\", \"Role\") VALUES (104, 17)"));
    RawExec(QStringLiteral("INSERT INTO \"admin_users\" (\"AdminProfileID\", \"WindowsIdentitiy\") VALUES (104, 'quadrel:keeper2')"));
    const RawSqlResult allowed = Attempt(keeper, Sql(lastKeepers));
    EXPECT_TRUE(wrote(allowed)) << allowed.Text();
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
