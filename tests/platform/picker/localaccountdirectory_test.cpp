/*
 * Checks CLocalAccountDirectory against the account database of the machine the tests run on,
 * using the uid and gid of the test process as known-good entries. SID parsing and formatting are
 * static and tested with fixed strings, while lookups and listings compare their results with
 * getpwuid and getgrgid. The process therefore needs a passwd entry and a group entry, or the
 * ASSERT lines stop those tests.
 */
#include "platform/picker/localaccountdirectory.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {
QString ownName()
{
    // getpwuid returns null when the uid has no entry; the empty name then trips the callers'
    // checks. The name is copied because later passwd calls may overwrite the static buffer.
    const passwd* pw = getpwuid(getuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}
} // namespace

TEST(LocalAccountDirectory, SidStrings)
{
    struct Case {
        const char* sid;
        BOOL ok;
        BOOL group;
        unsigned int id;
    };
    // The last number must fit 32 bits, and 4294967295 is refused too, being (uid_t)-1, the "no
    // id" value. A leading space or trailing letter also fails the whole string.
    const Case cases[] = {
        {"S-1-22-1-0", TRUE, FALSE, 0},       {"S-1-22-1-1000", TRUE, FALSE, 1000},
        {"S-1-22-2-27", TRUE, TRUE, 27},      {"S-1-22-1-", FALSE, FALSE, 0},
        {"S-1-22-1-12a", FALSE, FALSE, 0},    {"S-1-22-3-5", FALSE, FALSE, 0},
        {"S-1-5-18", FALSE, FALSE, 0},        {"S-1-22-1-99999999999", FALSE, FALSE, 0},
        {"S-1-22-1-4294967295", FALSE, FALSE, 0}, {" S-1-22-1-5", FALSE, FALSE, 0},
        {"", FALSE, FALSE, 0},
    };
    for (const Case& c : cases) {
        // Neither start value is an expected result, so an output left unwritten on success fails
        // the comparison.
        BOOL group = -1;
        unsigned int id = 77;
        EXPECT_EQ(CLocalAccountDirectory::ParseSid(CString(c.sid), &group, &id), c.ok) << c.sid;
        if (c.ok) {
            EXPECT_EQ(group, c.group) << c.sid;
            EXPECT_EQ(id, c.id) << c.sid;
        }
    }
    EXPECT_EQ(CLocalAccountDirectory::UserSid(1000), L"S-1-22-1-1000");
    EXPECT_EQ(CLocalAccountDirectory::GroupSid(0), L"S-1-22-2-0");
}

TEST(LocalAccountDirectory, OwnAccountBothWays)
{
    const QString me = ownName();
    ASSERT_FALSE(me.isEmpty());
    CLocalAccountDirectory dir;
    const CString host = dir.ComputerName();
    // Bare name, host\name and .\name must all resolve to the same SID.
    for (const QString& form : {me, host.q() + u'\\' + me, QStringLiteral(".\\") + me}) {
        CString sid;
        AccountEntry entry;
        ASSERT_TRUE(dir.FindAccount(CString(form), &entry, &sid)) << form.toStdString();
        EXPECT_EQ(sid, CLocalAccountDirectory::UserSid(getuid()));
        EXPECT_EQ(entry.name.q(), me);
        EXPECT_TRUE(entry.local);
    }
    AccountEntry back;
    ASSERT_TRUE(dir.FindSid(CLocalAccountDirectory::UserSid(getuid()), &back));
    EXPECT_EQ(back.name.q(), me);
    EXPECT_EQ(back.domain, host);
    EXPECT_FALSE(back.group);
}

TEST(LocalAccountDirectory, GroupsAndMisses)
{
    CLocalAccountDirectory dir;
    const group* gr = getgrgid(getgid());
    ASSERT_NE(gr, nullptr);
    AccountEntry entry;
    ASSERT_TRUE(dir.FindSid(CLocalAccountDirectory::GroupSid(getgid()), &entry));
    EXPECT_TRUE(entry.group);
    EXPECT_EQ(entry.name.q(), QString::fromLocal8Bit(gr->gr_name));
    // A failed lookup must leave the caller's SID as it was.
    CString sid(L"unchanged");
    EXPECT_FALSE(dir.FindAccount(L"no-such-account-q7x", &entry, &sid));
    EXPECT_EQ(sid, L"unchanged");
    EXPECT_FALSE(dir.FindAccount(L"", &entry, &sid));
    EXPECT_FALSE(dir.FindAccount(L"OTHERDOMAIN\\no-such-account-q7x", &entry, &sid));
    EXPECT_FALSE(dir.FindAccount(L"a\\b\\c", &entry, &sid));
    // This id fits 32 bits and is below the reserved value, so it is well formed; the test relies
    // on no account using it.
    EXPECT_FALSE(dir.FindSid(L"S-1-22-1-4294967000", &entry));
}

TEST(LocalAccountDirectory, ListsUsersWithinTheBound)
{
    CLocalAccountDirectory dir;
    const auto all = dir.ListAccounts(FALSE, 100000);
    ASSERT_FALSE(all.empty());
    const QString me = ownName();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const AccountEntry& e) { return e.name.q() == me; }));
    EXPECT_EQ(dir.ListAccounts(FALSE, 1).size(), 1u);
    const auto withGroups = dir.ListAccounts(TRUE, 100000);
    // Strictly greater holds only if the bound cuts off neither list and at least one group
    // exists.
    EXPECT_GT(withGroups.size(), all.size());
}
