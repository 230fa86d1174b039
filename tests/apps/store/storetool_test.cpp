// quadrel-store as a user runs it: exit status, one-line failures, and what lands in the store.
#include <gtest/gtest.h>
#include "../../fixtures/pgrequired.h"
#include "../../fixtures/pgtestdatabase.h"
#include "clientcfg/clientconfig.h"
#include "clientcfg/namekeysetting.h"
#include "clientcfg/profilesection.h"
#include "clientcfg/urlsetting.h"
#include "platform/storeclient/cmsecretbox.h"
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <set>
#include <sys/stat.h>
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/quadrelstore.h"

namespace {

// Runs the quadrel-store program as a child process and checks its exit status, its two output
// streams and the files and databases it leaves behind. The fixture gives each test a temporary
// directory for registry, data and configuration, and points the store library in the test process
// at the same registry. A test can therefore create a store with the tool and then open it by name
// through CMLibManager to see what was really written. A command that names a store works only
// after a create in the same environment, so the steps inside a test build on each other. The
// PostgreSQL test makes a database of its own and is skipped where no server is configured.
struct ToolRun {
    // -1 stands for a run that did not end normally, such as one killed by a signal. The tests
    // expect 0, 1 or 2, so a crash cannot pass for a refusal.
    int status = -1;
    // Kept apart from err because the failure tests count the lines of the error stream alone.
    QString out;
    QString err;
};

// googletest makes a new fixture object for each test, so no store, account or key file carries
// over from one test to the next.
class StoreToolTest : public testing::Test {
protected:
    // Starts from the system's environment so that the tool still finds what it needs there, then
    // overrides only the three directories. With XDG_DATA_HOME set this way, a store created by
    // name lands in data/quadrel/stores below m_dir.
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running. An invalid QTemporaryDir has an
        // empty path, and the folders below would then be sought at the root of the file system.
        ASSERT_TRUE(m_dir.isValid());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("QUADREL_REGISTRY_DIR"), m_dir.path() + QStringLiteral("/registry"));
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path() + QStringLiteral("/data"));
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/config"));
        // The library in this process reads the same directory.
        qputenv("QUADREL_REGISTRY_DIR", (m_dir.path() + QStringLiteral("/registry")).toUtf8());
    }

    // Runs the tool once and waits for its end, for at most two minutes. The environment is read
    // from m_env at each call, so a test that changes m_env changes which computer the next
    // command seems to run on.
    ToolRun Tool(const QStringList& args, const QByteArray& input = QByteArray())
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(QStringLiteral(QUADREL_STORE_TOOL), args);
        p.waitForStarted();
        p.write(input);
        // Gives the child an end of file after the input, so a command that reads more than it was
        // given does not wait for a terminal that is not there.
        p.closeWriteChannel();
        p.waitForFinished(120000);
        // QProcess collects both streams while it waits, so reading them after the end gives their
        // whole text. The exit code means something only after a normal exit, hence the test
        // before it is used.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Deletes the directory with all that is in it when the fixture goes, including the SQLite
    // stores and their key files.
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
};

// Joins the contents of the files below the folder into one block, so that a single search tells
// whether some text was written to disk. Hidden files are asked for by name because the iterator
// leaves them out otherwise.
QByteArray FolderBytes(const QString& folder)
{
    QByteArray all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

TEST_F(StoreToolTest, CreateDemoList)
{
    // The store made here serves the whole test: the demo data goes in next, and the queries
    // further down count and compare its rows.
    ToolRun r = Tool({QStringLiteral("create"), QStringLiteral("demo1")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QString db = m_dir.path() + QStringLiteral("/data/quadrel/stores/demo1.db");
    EXPECT_TRUE(QFile::exists(db));
    // The mask leaves only the read bits of group and others. A file of mode 0600 gives 0 here,
    // while 0640 leaves the group bit and fails.
    EXPECT_EQ(QFile::permissions(db) & (QFile::ReadOther | QFile::ReadGroup), 0);
    EXPECT_EQ(QFile::permissions(db + QStringLiteral(".key")) & (QFile::ReadOther | QFile::ReadGroup), 0);
    r = Tool({QStringLiteral("demo"), QStringLiteral("demo1")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Filling a store a second time has to succeed without touching it, so the status stays 0 and
    // the message alone tells the two runs apart.
    r = Tool({QStringLiteral("demo"), QStringLiteral("demo1")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("nothing changed")));
    // Generated users can still be added to a store that already holds the demo data, so this run
    // is not answered as the one before.
    r = Tool({QStringLiteral("demo"), QStringLiteral("demo1"), QStringLiteral("--users"), QStringLiteral("25")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("25 generated users"))) << r.out.toStdString();
    r = Tool({QStringLiteral("list")});
    EXPECT_EQ(r.status, 0);
    // Looks for the name, a tab and the kind of store with its path as one piece, which also fixes
    // the form of a list line.
    EXPECT_TRUE(r.out.contains(QStringLiteral("demo1\tsqlite:") + db)) << r.out.toStdString();

    // The console's library sees the demo data.
    ZConfigStore::CMLibManager m(true);
    // Takes the name the store was registered under. The library finds it through the registry
    // directory that SetUp put into this process's environment.
    m.set_WSBaseUrl(L"demo1");
    // No user name or password is set with this mode, unlike mode 1, which the account tests use
    // with both.
    m.set_AuthenticationMode(2);
    ZConfigStore::ZAdmin::CMAdminFacade admin = m.GetAdminFacade();
    EXPECT_GE(admin.GetAdminProfilesView().get_Count(), 5);
    // The demo's default administration profile is not the full one.
    auto fallback = m.GetAdminProfileEnum();
    // The filter fills the collection that is read below. The count of exactly one has to hold
    // before item 0 is taken from it.
    fallback.ExecuteNameFilter(L"Auditors");
    ASSERT_EQ(fallback.Count(), 1);
    EXPECT_EQ(m.GetGlobalConfigItems().get_DefaultAdminProfileID(), fallback.get_PrimaryCollection().get_Item(0).get_AdminProfileID());
    EXPECT_EQ(admin.GetConnectedSites().get_Count(), 4);
    EXPECT_EQ(admin.GetLooseConnectedSiteIDs().get_Count(), 2);
    // Trunks of every kind, some of whose ranges cover demo public numbers.
    // Six groups with trunks, and the line a rights profile's rule routes through.
    EXPECT_EQ(admin.GetTrunkGroupAdminView1().get_Count(), 7);
    const auto trunks = admin.GetTrunkAdminView1();
    EXPECT_EQ(trunks.get_Count(), 7);
    // Each trunk adds 0 or 1 to each sum. A trunk without a login time counts as not logged in, so
    // just one of the seven has a time and just one is switched off.
    int loggedIn = 0, disabled = 0;
    for (int i = 0; i < trunks.get_Count(); ++i) {
        loggedIn += trunks.get_Item(i).get_IsLoginTimeNull() ? 0 : 1;
        disabled += trunks.get_Item(i).get_Enabled() ? 0 : 1;
    }
    EXPECT_EQ(loggedIn, 1);
    EXPECT_EQ(disabled, 1);
    // The three counts are added because it is enough that one of the first three trunks covers a
    // demo number; a trunk whose range covers none adds 0.
    EXPECT_GT(admin.GetDependantPublicNumbersByPort(trunks.get_Item(0).get_PortID()).get_Count() +
                  admin.GetDependantPublicNumbersByPort(trunks.get_Item(1).get_PortID()).get_Count() +
                  admin.GetDependantPublicNumbersByPort(trunks.get_Item(2).get_PortID()).get_Count(),
              0);

    // The client pages' demo: two skin cabinets, the standard ringing sounds as real WAV files, the
    // server's default skin and the first user's keys and ringing rows.
    const auto session = m.Session();
    QSqlQuery files = session->Exec(QStringLiteral("SELECT \"Name\", \"Content\" FROM \"stored_files\" WHERE \"Name\" IN "
                                                   "('Ocean.cab', 'Forest.cab', 'RingingInternal.wav', 'RingingExternal.wav')"));
    // The query returns only names that exist, so an absent file would simply shorten the loop and
    // fail nothing in it. The count of 4 afterwards is what notices it.
    int clientFiles = 0;
    while (files.next()) {
        ++clientFiles;
        const QByteArray content = files.value(1).toByteArray();
        // Cabinet files begin with the bytes MSCF and WAV files with RIFF, so this tells real
        // content from a placeholder under the right name.
        EXPECT_TRUE(content.startsWith(files.value(0).toString().endsWith(QStringLiteral(".cab")) ? "MSCF" : "RIFF"))
            << files.value(0).toString().toStdString();
    }
    // Releases the finished query's hold on the database before the next statement runs on the
    // same session.
    files.finish();
    EXPECT_EQ(clientFiles, 4);
    QSqlQuery skin = session->Exec(QStringLiteral("SELECT \"DefaultSkinFileName\" FROM \"global_config\""));
    ASSERT_TRUE(skin.next());
    EXPECT_EQ(skin.value(0).toString(), QStringLiteral("Ocean.cab"));
    skin.finish();
    // The charge as it was given, not its single-precision neighbour.
    QSqlQuery charge = session->Exec(QStringLiteral("SELECT \"ChargingUnitValue\" FROM \"global_config\""));
    ASSERT_TRUE(charge.next());
    // Compared exactly on purpose. Had the value passed through a float on its way, it would come
    // back as about 0.0599999987 and differ from the double 0.06.
    EXPECT_EQ(charge.value(0).toDouble(), 0.06);
    charge.finish();
    // Each location's default prefix is the first of its prefix rows, and no prefix is two
    // locations'; Potsdam has no time zone.
    QSqlQuery locations = session->Exec(QStringLiteral(
        "SELECT l.\"Name\", COALESCE(l.\"DefaultPublicAccessPrefix\", ''), COALESCE((SELECT p.\"Prefix\" FROM \"public_access_prefixes\" p "
        "WHERE p.\"LocationID\" = l.\"LocationID\" ORDER BY p.\"PublicAccessPrefixID\" LIMIT 1), ''), l.\"SystemTimeZoneID\" FROM \"locations\" l"));
    // Shows afterwards that the loop saw rows at all; with an empty table its checks would never
    // run.
    int locationCount = 0;
    while (locations.next()) {
        ++locationCount;
        const QString name = locations.value(0).toString();
        // Needed besides the comparison below: the query turns both a null default and an absent
        // prefix row into an empty text, and two empty texts would compare equal.
        EXPECT_FALSE(locations.value(1).toString().isEmpty()) << name.toStdString();
        EXPECT_EQ(locations.value(1).toString(), locations.value(2).toString()) << name.toStdString();
        if (name == QLatin1String("Potsdam")) {
            EXPECT_TRUE(locations.value(3).isNull());
        }
    }
    locations.finish();
    EXPECT_GE(locationCount, 4);
    // The inner query gives one row for each prefix that occurs more than once, and the outer one
    // counts those rows. Prefixes 0, 9 and 0 would give 1; all different gives 0.
    QSqlQuery shared = session->Exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT \"Prefix\" FROM \"public_access_prefixes\" "
                                                    "GROUP BY \"Prefix\" HAVING COUNT(*) > 1) s"));
    ASSERT_TRUE(shared.next());
    EXPECT_EQ(shared.value(0).toInt(), 0);
    shared.finish();

    // The server's key file a new user's keys come from, as the key file reader reads it.
    QSqlQuery keyFile = session->Exec(QStringLiteral("SELECT \"Content\" FROM \"stored_files\" WHERE \"Name\" = 'DEFAULT.KEY' "
                                                     "AND \"UserID\" IS NULL"));
    // The condition on a null UserID picks the server's own copy, not a file of the same name that
    // belongs to a user.
    ASSERT_TRUE(keyFile.next()) << "no DEFAULT.KEY among the server's files";
    const QString keyPath = m_dir.filePath(QStringLiteral("DEFAULT.KEY"));
    {
        // The block ends the life of this QFile, which flushes and closes it. The section reader
        // opens the same path by itself and must find the whole content there.
        QFile out(keyPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(keyFile.value(0).toByteArray());
    }
    keyFile.finish();
    CProfileSection general;
    ASSERT_TRUE(general.ReadSection(L"General", CString(keyPath)));
    // An entry that is not there reads as the default 0, which then fails the lower bound instead
    // of going unnoticed.
    const int nameKeys = general.GetInt(L"NumberOfNameKeys", 0);
    EXPECT_GE(nameKeys, 2);
    for (int i = 0; i < nameKeys; ++i) {
        CProfileSection section;
        // The sections are numbered from 0, so a count of 2 means NameKey0 and NameKey1. A count
        // larger than the sections present stops the test at the first number that cannot be read.
        ASSERT_TRUE(section.ReadSection(CString(QStringLiteral("NameKey%1").arg(i)), CString(keyPath))) << i;
        CNameKeySetting key;
        key.ReadProfile(&section);
        EXPECT_FALSE(key.DialNumber.IsEmpty()) << i;
        EXPECT_FALSE(key.Title.IsEmpty()) << i;
    }
    // Fatal because the lines below read UrlKey0, which exists only if the count is at least 1.
    ASSERT_EQ(general.GetInt(L"NumberOfUrlKeys", 0), 1);
    CProfileSection urlSection;
    ASSERT_TRUE(urlSection.ReadSection(L"UrlKey0", CString(keyPath)));
    CUrlSetting url;
    url.ReadProfile(&urlSection);
    EXPECT_TRUE(url.CommandLine.q().startsWith(QLatin1String("https://")));

    // The first user's desk phone: a known model whose line and name keys point at keys the user has.
    QSqlQuery record = session->Exec(QStringLiteral("SELECT \"Data\" FROM \"user_client_config\" WHERE \"UserID\" = "
                                                    "(SELECT MIN(\"UserID\") FROM \"users\")"));
    ASSERT_TRUE(record.next());
    CClientConfig config;
    // The lists checked below are filled by this call, so nothing after it makes sense unless it
    // succeeded.
    ASSERT_EQ(config.ReadFromBlob(record.value(0).toByteArray()), S_OK);
    record.finish();
    // Has to hold before element 0 is taken in the next line.
    ASSERT_EQ(config.ClientItem63.GetCount(), 1);
    const auto* phone = config.ClientItem63.GetAt(0);
    EXPECT_EQ(QString::fromWCharArray(phone->ModelName.GetString()), QStringLiteral("Deskline 2 standard"));
    // Gathers each kind of key once, however many keys have it. The comparison after the loop then
    // asks that 1, 2 and 3 all occur and that no other kind does.
    std::set<int> kinds;
    for (int i = 0; i < phone->ProgKeys.GetCount(); ++i) {
        const auto* key = phone->ProgKeys.GetAt(i);
        kinds.insert(key->SortOfKey);
        // For this kind Mapping is a position in ClientItem4, counted from 0. With three entries
        // there, 0 to 2 are valid and 3 already points past the end.
        if (key->SortOfKey == 2) {
            EXPECT_LT(key->Mapping, config.ClientItem4.GetCount());
        }
        // The same rule for this kind, but the position refers to ClientItem6.
        if (key->SortOfKey == 3) {
            EXPECT_LT(key->Mapping, config.ClientItem6.GetCount());
        }
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3}));
}

TEST_F(StoreToolTest, AccountPasswordComesFromInputAndIsNotKept)
{
    ASSERT_EQ(Tool({QStringLiteral("create"), QStringLiteral("pbx")}).status, 0);
    const QByteArray password = "Tool-Test-Pass-9731";
    // The password goes in through standard input on two lines, as entry and repetition, and never
    // appears among the arguments.
    ToolRun r = Tool({QStringLiteral("add-account"), QStringLiteral("pbx"), QStringLiteral("gina")}, password + "\n" + password + "\n");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Two lines that differ are refused as a failure of the command, status 1, with a single line
    // of explanation.
    r = Tool({QStringLiteral("add-account"), QStringLiteral("pbx"), QStringLiteral("hans")}, "one\ntwo\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    // The prefix marks an account kept by the store, as opposed to one of the computer. The
    // account has to exist before it can be made an administrator.
    r = Tool({QStringLiteral("add-admin"), QStringLiteral("pbx"), QStringLiteral("quadrel:gina")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();

    ZConfigStore::CMLibManager m(true);
    m.set_WSBaseUrl(L"pbx");
    m.set_AuthenticationMode(1);
    m.set_Username(L"quadrel:gina");
    m.set_Password(QString::fromUtf8(password).toStdWString().c_str());
    // Succeeds only if the logon accepts the password typed into the tool and the add-admin step
    // took effect, so one call checks both.
    EXPECT_TRUE(m.GetAdminFacade().HasRole(17));
    m.Disconnect();
    // Searches everything the tool and this process wrote below the test's directory: registry,
    // store, key file and configuration. It runs after the logon, so traces left by that would be
    // found as well.
    EXPECT_FALSE(FolderBytes(m_dir.path()).contains(password));
}

TEST_F(StoreToolTest, FailuresAreOneLineWithNonZeroStatus)
{
    struct Case {
        QStringList args;
        int status;
    };
    // Status 2 answers a command line that is wrong in itself, status 1 one that is well formed
    // but cannot be carried out. The demo rows with a bad user count give 2 although no store "a"
    // exists, so the arguments are checked before the store is looked up.
    const Case cases[] = {
        {{}, 2},
        {{QStringLiteral("bogus")}, 2},
        {{QStringLiteral("create")}, 2},
        {{QStringLiteral("create"), QStringLiteral("a"), QStringLiteral("--sqlite")}, 2},
        {{QStringLiteral("create"), QStringLiteral("a"), QStringLiteral("--postgresql"), QStringLiteral("postgresql://u:secret@h/db")}, 2},
        {{QStringLiteral("upgrade"), QStringLiteral("nothere")}, 1},
        {{QStringLiteral("demo"), QStringLiteral("nothere")}, 1},
        {{QStringLiteral("demo"), QStringLiteral("a"), QStringLiteral("--users"), QStringLiteral("0")}, 2},
        {{QStringLiteral("demo"), QStringLiteral("a"), QStringLiteral("--users"), QStringLiteral("many")}, 2},
        {{QStringLiteral("add-admin"), QStringLiteral("nothere"), QStringLiteral("x")}, 1},
        {{QStringLiteral("create"), QStringLiteral("bad\\name")}, 1},
        {{QStringLiteral("remove"), QStringLiteral("nothere")}, 1},
        {{QStringLiteral("remove-admin"), QStringLiteral("nothere"), QStringLiteral("x")}, 1},
        {{QStringLiteral("key"), QStringLiteral("export"), QStringLiteral("nothere"), QStringLiteral("f")}, 1},
        {{QStringLiteral("key"), QStringLiteral("turn"), QStringLiteral("nothere"), QStringLiteral("f")}, 2},
        {{QStringLiteral("create"), QStringLiteral("a"), QStringLiteral("--postgresql"), QStringLiteral("postgresql://h/db"),
          QStringLiteral("--admin-url"), QStringLiteral("postgresql://root:secret@h/")}, 2},
    };
    for (const Case& c : cases) {
        const ToolRun r = Tool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(u' ').toStdString();
        // Exactly one line break means one line that is also properly ended; an empty error stream
        // fails as well as a longer one.
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QLatin1String("quadrel-store: "))) << r.err.toStdString();
        // Two of the cases carry this word as the password inside a URL. The message must refuse
        // such a URL without repeating it.
        EXPECT_FALSE(r.err.contains(QLatin1String("secret")));
    }
    // Asking for help is not a failure: it gives status 0 and writes to the standard output. The
    // usage line must name the command itself, which tells its own help from the general overview.
    for (const char* command : {"create", "upgrade", "add-admin", "add-account", "remove-admin", "remove", "key", "list", "demo"}) {
        const ToolRun r = Tool({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_TRUE(r.out.startsWith(QLatin1String("Usage: quadrel-store ") + QLatin1String(command))) << command;
    }
    EXPECT_EQ(Tool({QStringLiteral("--help")}).status, 0);
}

// The help shows the README's narrow pg_hba.conf lines: only the store's administrators, by peer or
// over TLS from the consoles' network, and everyone else refused.
TEST_F(StoreToolTest, TheHelpShowsOnlyTheNarrowServerAccessLines)
{
    const QStringList narrow{
        QStringLiteral("local DB +DB_admins peer"),
        QStringLiteral("hostssl DB +DB_admins 192.0.2.0/24 scram-sha-256"),
        QStringLiteral("host DB all 0.0.0.0/0 reject"),
        QStringLiteral("host DB all ::/0 reject"),
    };
    for (const char* command : {"create", "upgrade", "add-admin"}) {
        QStringList rules;
        // Picks the rule lines by their indentation of two spaces; the second test also takes
        // those that begin with hostssl. simplified() reduces runs of spaces to one, so the column
        // alignment of the help does not matter.
        for (const QString& line : Tool({QString::fromLatin1(command), QStringLiteral("--help")}).out.split(u'\n'))
            if (line.startsWith(QLatin1String("  local")) || line.startsWith(QLatin1String("  host")))
                rules << line.simplified();
        // Comparing whole lists checks the order too. PostgreSQL applies the first pg_hba.conf
        // line that matches, so the rejecting lines have to stay behind the admitting ones.
        EXPECT_EQ(rules, narrow) << command;
    }
}

// The overview names every option a command's own help names, in the command's entry.
TEST_F(StoreToolTest, TheOverviewNamesEachCommandsOptions)
{
    const QStringList overview = Tool({QStringLiteral("--help")}).out.split(u'\n');
    const QRegularExpression option(QStringLiteral("--[a-z-]+"));
    for (const char* command : {"create", "upgrade", "add-admin", "add-account", "remove-admin", "remove", "key", "list", "demo"}) {
        SCOPED_TRACE(command);
        // The entry: its lines of the overview, up to the next command's.
        QString entry;
        bool inEntry = false;
        for (const QString& line : overview) {
            // Exactly two spaces begin a command's entry; deeper lines continue it and leave
            // inEntry as it is. The space after the name keeps apart commands that begin alike:
            // for "remove", a line starting with "remove-admin" ends the entry instead of opening
            // it.
            if (line.startsWith(QLatin1String("  ")) && !line.startsWith(QLatin1String("   ")))
                inEntry = line.mid(2).startsWith(QLatin1String(command) + u' ') || line.mid(2) == QLatin1String(command);
            if (inEntry)
                entry += line + u'\n';
        }
        // Without this, a command the overview does not list would show up only as a series of
        // absent options, or not at all if it has none.
        ASSERT_FALSE(entry.isEmpty());
        const ToolRun own = Tool({QString::fromLatin1(command), QStringLiteral("--help")});
        // Only the usage lines count as naming a command's options; options that its explanations
        // mention are not demanded of the overview.
        for (const QString& line : own.out.split(u'\n')) {
            if (!line.startsWith(QLatin1String("Usage: ")))
                continue;
            for (auto it = option.globalMatch(line); it.hasNext();) {
                const QString name = it.next().captured();
                EXPECT_TRUE(entry.contains(name)) << name.toStdString() << " is missing from:\n" << entry.toStdString();
            }
        }
    }
}

TEST_F(StoreToolTest, NewerStoreIsNotUpgraded)
{
    ASSERT_EQ(Tool({QStringLiteral("create"), QStringLiteral("pbx")}).status, 0);
    {
        // A connection with a name of its own, apart from the library's. The block ends the
        // handle's life before removeDatabase is called, because Qt warns that a connection is
        // still in use while a handle to it exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
        db.setDatabaseName(m_dir.path() + QStringLiteral("/data/quadrel/stores/pbx.db"));
        ASSERT_TRUE(db.open());
        // Raises the stored version far above the tool's own. No transaction is open, so the
        // change is in the file at once and the tool's process sees it.
        QSqlQuery(db).exec(QStringLiteral("UPDATE store_schema SET version = 99"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    const ToolRun r = Tool({QStringLiteral("upgrade"), QStringLiteral("pbx")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("newer"))) << r.err.toStdString();
}

TEST_F(StoreToolTest, VersionOfBothPrograms)
{
    const ToolRun r = Tool({QStringLiteral("--version")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("quadrel-store ") + QStringLiteral(QUADREL_VERSION));
    // Tool starts only the store program, so the console gets a process of its own. It uses the
    // same directories, and the offscreen platform lets it start without a display.
    QProcess console;
    QProcessEnvironment env = m_env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    console.setProcessEnvironment(env);
    console.start(QStringLiteral(QUADREL_CONSOLE_PROGRAM), {QStringLiteral("--version")});
    ASSERT_TRUE(console.waitForFinished(60000));
    EXPECT_EQ(console.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(console.readAllStandardOutput()).contains(QStringLiteral(QUADREL_VERSION)));
}

TEST_F(StoreToolTest, SqlitePathMakesOnlyTheFilesOwnFolder)
{
    const QString base = m_dir.path() + QStringLiteral("/given");
    // Two missing levels: refused, nothing made.
    ToolRun r = Tool({QStringLiteral("create"), QStringLiteral("deep"), QStringLiteral("--sqlite"), base + QStringLiteral("/a/b/pbx.db")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("does not exist"))) << r.err.toStdString();
    // Looks at the topmost folder of the refused path, so a half-finished chain of folders would
    // be noticed too.
    EXPECT_FALSE(QFileInfo::exists(base));
    // The file's own folder below an existing one is made.
    ASSERT_TRUE(QDir().mkpath(base));
    // Now only the folder "a" is absent, the one that is to hold the file, and that single level
    // is created.
    r = Tool({QStringLiteral("create"), QStringLiteral("near"), QStringLiteral("--sqlite"), base + QStringLiteral("/a/pbx.db")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("/a/pbx.db")));
}

TEST_F(StoreToolTest, AddAdminRefusesAccountsThatExistNowhere)
{
    ASSERT_EQ(Tool({QStringLiteral("create"), QStringLiteral("pbx")}).status, 0);
    // The expected texts differ because the two names are looked up in different places: the
    // prefixed one among the store's accounts, the plain one among the computer's.
    const struct {
        const char* account;
        const char* says;
    } cases[] = {
        {"quadrel:nobody", "no store account"},
        {"no-such-account-7f3a", "no account"},
    };
    for (const auto& c : cases) {
        const ToolRun r = Tool({QStringLiteral("add-admin"), QStringLiteral("pbx"), QString::fromLatin1(c.account)});
        EXPECT_EQ(r.status, 1) << c.account;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
    }
    // An account of this computer is taken.
    EXPECT_EQ(Tool({QStringLiteral("add-admin"), QStringLiteral("pbx"), QStringLiteral("daemon")}).status, 0);
}

TEST_F(StoreToolTest, RemoveKeepsTheStoreFileUnlessAsked)
{
    ASSERT_EQ(Tool({QStringLiteral("create"), QStringLiteral("one")}).status, 0);
    ASSERT_EQ(Tool({QStringLiteral("create"), QStringLiteral("two")}).status, 0);
    const QString folder = m_dir.path() + QStringLiteral("/data/quadrel/stores/");
    // Without the option only the registration goes. The store is no longer listed, but its file
    // can still be opened by path.
    ToolRun r = Tool({QStringLiteral("remove"), QStringLiteral("one")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("one.db")));
    // The tab ties the match to the name column; the bare word could also turn up inside another
    // store's path.
    EXPECT_FALSE(Tool({QStringLiteral("list")}).out.contains(QLatin1String("one\t")));
    r = Tool({QStringLiteral("remove"), QStringLiteral("two"), QStringLiteral("--delete-file")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("two.db")));
    // The key file goes together with the store it belongs to.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("two.db.key")));
    // The name is already gone, so a second removal fails. This shows that deleting the file also
    // took the store off the list.
    EXPECT_EQ(Tool({QStringLiteral("remove"), QStringLiteral("two")}).status, 1);
}

// The README's commands on the PostgreSQL test server: set up, administrators, a second console
// with the store's key, upgrade; bad input changes nothing.
TEST_F(StoreToolTest, KeyImportAndExportTakeOnlyRegularFiles)
{
    ASSERT_EQ(Tool({QStringLiteral("create"), QStringLiteral("pbx")}).status, 0);
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.key"));
    // The FIFO is made but never opened for writing. An import that tried to read it would hang
    // until Tool's time limit instead of returning status 1.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = m_dir.filePath(QStringLiteral("folder.key"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString dangling = m_dir.filePath(QStringLiteral("dangling.key"));
    // The link's target lies in a folder that does not exist either, so an export that followed
    // the link would have to create that folder.
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("gone/nothing.key")), dangling));
    struct Case {
        const char* what;
        const char* verb;
        QString file;
        const char* says;
    } cases[] = {
        // A FIFO with no writer would hold a reader forever.
        {"a FIFO", "import", fifo, "not a regular file"},
        {"a folder", "import", folder, "not a regular file"},
        {"a dangling link", "export", dangling, "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun r = Tool({QStringLiteral("key"), QLatin1String(c.verb), QStringLiteral("pbx"), c.file});
        EXPECT_EQ(r.status, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
    }
    // Confirms that the refused export made nothing at the far end of the link.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("gone"))));
}

TEST_F(StoreToolTest, PostgreSQLStore)
{
    // Both addresses are needed: one for the ordinary role that uses the store and one for the
    // administrator who makes databases and roles.
    if (PgTestDatabase::TestUrl().isEmpty() || PgTestDatabase::AdminUrl().isEmpty())
        QUADREL_SKIP_WITHOUT_PG("No PostgreSQL server for tests: QUADREL_TEST_PG_URL and QUADREL_TEST_PG_ADMIN_URL are not set "
                                "(scripts/test-services.d/postgres.sh sets them)");
    QString error;
    const QString database = PgTestDatabase::Create(&error);
    ASSERT_FALSE(database.isEmpty()) << error.toStdString();
    // A failed ASSERT leaves the function at once, so the database is dropped by a destructor,
    // which runs on that way out as well as at the normal end.
    struct Cleanup {
        QString db;
        ~Cleanup() { PgTestDatabase::Drop(db); }
    } cleanup{database};
    QUrl store(PgTestDatabase::TestUrl());
    // Keeps the server and the role of the test address and replaces only the database by the new
    // one.
    store.setPath(u'/' + database);
    const QString url = store.toString();
    const QString admin = PgTestDatabase::AdminUrl();
    QUrl wrongAdmin(admin);
    wrongAdmin.setUserName(QStringLiteral("no_such_admin"));
    const QStringList withAdmin{QStringLiteral("--admin-url"), admin};

    // Without a database administrator, or with a wrong one: a clear error, nothing made.
    ToolRun r = Tool({QStringLiteral("create"), QStringLiteral("pbx"), QStringLiteral("--postgresql"), url});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("--admin-url"))) << r.err.toStdString();
    r = Tool({QStringLiteral("create"), QStringLiteral("pbx"), QStringLiteral("--postgresql"), url, QStringLiteral("--admin-url"),
              wrongAdmin.toString()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("no_such_admin"))) << r.err.toStdString();
    // A create that was refused must not leave the name registered, or the next create with the
    // same name would not start afresh.
    EXPECT_FALSE(Tool({QStringLiteral("list")}).out.contains(QLatin1String("pbx")));

    r = Tool(QStringList{QStringLiteral("create"), QStringLiteral("pbx"), QStringLiteral("--postgresql"), url} + withAdmin);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("quadrel_test is its administrator"))) << r.out.toStdString();
    // Making the rules prints nothing but its result (no warning of a malformed rule).
    EXPECT_FALSE(r.err.contains(QLatin1String("QString::arg"))) << r.err.toStdString();
    r = Tool(QStringList{QStringLiteral("demo"), QStringLiteral("pbx")} + withAdmin);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Generated users go in as the owner too.
    r = Tool({QStringLiteral("demo"), QStringLiteral("pbx"), QStringLiteral("--users"), QStringLiteral("25")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("--admin-url"))) << r.err.toStdString();
    r = Tool(QStringList{QStringLiteral("demo"), QStringLiteral("pbx"), QStringLiteral("--users"), QStringLiteral("25")} + withAdmin);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("25 generated users"))) << r.out.toStdString();

    // A store account: its own database role, whose password the server checks.
    const QByteArray password = "Pg-Tool-Pass-4471";
    r = Tool(QStringList{QStringLiteral("add-account"), QStringLiteral("pbx"), QStringLiteral("gina")} + withAdmin,
             password + "\n" + password + "\n");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Tries a logon through the library in this process and reports it as a yes or no. Only the
    // store's own exception counts as a refusal; any other one escapes and fails the test.
    const auto logOn = [](const QString& user, const QByteArray& pw) {
        ZConfigStore::CMLibManager m(true);
        m.set_WSBaseUrl(L"pbx");
        m.set_AuthenticationMode(1);
        m.set_Username((QStringLiteral("quadrel:") + user).toStdWString().c_str());
        m.set_Password(QString::fromUtf8(pw).toStdWString().c_str());
        try {
            m.GetAdminFacade();
            return true;
        } catch (const ZConfigStore::CMException&) {
            return false;
        }
    };
    EXPECT_TRUE(logOn(QStringLiteral("gina"), password));
    EXPECT_FALSE(logOn(QStringLiteral("gina"), "wrong"));
    for (const char* nobody : {"quadrel:nobody", "no-such-account-7f3a"}) {
        r = Tool(QStringList{QStringLiteral("add-admin"), QStringLiteral("pbx"), QString::fromLatin1(nobody)} + withAdmin);
        EXPECT_EQ(r.status, 1) << nobody;
    }
    r = Tool({QStringLiteral("add-admin"), QStringLiteral("pbx"), QStringLiteral("daemon")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("--admin-url"))) << r.err.toStdString();
    r = Tool(QStringList{QStringLiteral("remove-admin"), QStringLiteral("pbx"), QStringLiteral("quadrel:gina")} + withAdmin);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The same name and password were accepted above, so it is the remove-admin step that now
    // keeps the account out.
    EXPECT_FALSE(logOn(QStringLiteral("gina"), password));

    // A second console (another computer's directory and data): enters the store, lacks its key
    // until it imports it; a key of another store is refused.
    QTemporaryDir second;
    // Keeps the first console's environment while m_env is turned into the second's. Each later
    // swap changes sides: the first swap brings back the first console for the export, the next
    // the second for the import, and the last the first again for the upgrade.
    QProcessEnvironment firstEnv = m_env;
    m_env.insert(QStringLiteral("QUADREL_REGISTRY_DIR"), second.path() + QStringLiteral("/registry"));
    m_env.insert(QStringLiteral("XDG_DATA_HOME"), second.path() + QStringLiteral("/data"));
    // The database already holds a store, so this create only registers it for the second console
    // and needs no database administrator.
    r = Tool({QStringLiteral("create"), QStringLiteral("pbx"), QStringLiteral("--postgresql"), url});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("key import pbx"))) << r.out.toStdString();
    const QString otherKey = second.path() + QStringLiteral("/other.key");
    // A properly made key file, but one that does not belong to this store. The refusal below
    // therefore concerns the key's origin and not its format.
    ASSERT_TRUE(ZConfigStore::CMSecretBox::CreateKeyFile(otherKey, &error));
    r = Tool({QStringLiteral("key"), QStringLiteral("import"), QStringLiteral("pbx"), otherKey});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("another store"))) << r.err.toStdString();
    std::swap(m_env, firstEnv);
    const QString carried = second.path() + QStringLiteral("/carried.key");
    r = Tool({QStringLiteral("key"), QStringLiteral("export"), QStringLiteral("pbx"), carried});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(QFile::permissions(carried) & (QFile::ReadGroup | QFile::ReadOther), 0);
    // The same command succeeded just before with a new path; here the target file already exists,
    // and the export is refused.
    EXPECT_EQ(Tool({QStringLiteral("key"), QStringLiteral("export"), QStringLiteral("pbx"), otherKey}).status, 1);
    std::swap(m_env, firstEnv);
    r = Tool({QStringLiteral("key"), QStringLiteral("import"), QStringLiteral("pbx"), carried});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    std::swap(m_env, firstEnv);

    // Upgrade: without the database administrator it only says all is well; with it, it makes the rules anew.
    r = Tool({QStringLiteral("upgrade"), QStringLiteral("pbx")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    r = Tool(QStringList{QStringLiteral("upgrade"), QStringLiteral("pbx")} + withAdmin);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QLatin1String("QString::arg"))) << r.err.toStdString();
    r = Tool({QStringLiteral("upgrade"), QStringLiteral("unknown-store")});
    EXPECT_EQ(r.status, 1);
}

} // namespace
