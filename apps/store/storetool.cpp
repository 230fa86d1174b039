/*
 * Runs the command line of quadrel-store: it picks a command by its first argument, checks the
 * rest, lets the store setup or the demo classes do the work and reports the outcome. Run hands
 * the remaining arguments to one method per command. Such a method first answers a request for
 * help, then checks its arguments, mostly through Parse, and only then touches a store. Results go
 * to m_out; errors go to m_err through Usage for a wrong command line and Failed for work that
 * could not be done, and the returned number is the exit code. A CMException thrown by the work
 * ends in Run as such a failure.
 */
#include "storetool.h"
#include "passwordprompt.h"
#include "storedemo.h"
#include "storedemophonebook.h"
#include "storedemousers.h"
#include "platform/storeclient/quadrelstore.h"
#include "platform/storeclient/cmserverdirectory.h"
#include "platform/storeclient/cmstoresetup.h"
#include "platform/storeclient/cmsession.h"
#include <memory>
#include <optional>
#include <QUrl>

using namespace ZConfigStore;

namespace {

// The command names here and the comparisons in Run are kept in step by hand; a new command needs
// a line here, a branch there and a help text of its own.
const char* const MainHelp =
    "Usage: quadrel-store COMMAND [ARGUMENTS]\n"
    "Sets up the stores that the Quadrel administration console administers.\n"
    "\n"
    "Commands:\n"
    "  create NAME [--sqlite PATH | --postgresql URL [--admin-url URL]]\n"
    "                                   create or upgrade a store and enter NAME in the server directory\n"
    "  upgrade NAME [--admin-url URL]   bring the store of NAME to the current schema and rules\n"
    "  add-admin NAME ACCOUNT [--profile P] [--admin-url URL]\n"
    "                                   make an account an administrator of NAME\n"
    "  add-account NAME LOGIN [--profile P] [--admin-url URL]\n"
    "                                   add a store account (log-on \"quadrel:LOGIN\") or set its password\n"
    "  remove-admin NAME ACCOUNT [--admin-url URL]\n"
    "                                   take an administrator away\n"
    "  remove NAME [--delete-file]      remove NAME from the server directory\n"
    "  key export NAME FILE             copy the key of NAME's secrets into a new file\n"
    "  key import NAME FILE             take the key of NAME's secrets from a file\n"
    "  list                             show the server directory\n"
    "  demo NAME [--users N] [--phonebook N] [--admin-url URL]\n"
    "                                   fill the store of NAME with demo data\n"
    "  --version                        show the program's version\n"
    "\n"
    "\"quadrel-store COMMAND --help\" tells more about a command.\n";

// A macro rather than a constant, because the compiler joins only adjacent string literals; this
// way the text becomes the tail of each help text that names it.
#define QUADREL_PG_HELP \
    "On PostgreSQL each administrator logs on as a database role of their own, and the server checks\n" \
    "the log-on and the rights. Changing roles needs a database administrator's connection, given as\n" \
    "--admin-url postgresql://ADMIN@[HOST[:PORT]]/ (host and port default to the store's; the password\n" \
    "comes from PGPASSWORD or ~/.pgpass); it is used once and never stored. The administrator must be\n" \
    "a superuser, or have CREATEROLE and own the store's database.\n" \
    "The server's pg_hba.conf lets only the store's administrators (members of DB_admins) reach the\n" \
    "store's database, by peer on the database server and over TLS from the consoles' network only\n" \
    "(here 192.0.2.0/24), and refuses everyone else:\n" \
    "  # TYPE   DATABASE  USER          ADDRESS         METHOD\n" \
    "  local    DB        +DB_admins                    peer\n" \
    "  hostssl  DB        +DB_admins    192.0.2.0/24    scram-sha-256\n" \
    "  host     DB        all           0.0.0.0/0       reject\n" \
    "  host     DB        all           ::/0            reject\n" \
    "(gss or cert in place of scram-sha-256 lets Linux accounts of other computers log on without a\n" \
    "password). A Linux account logs on as the role of its name; the store account quadrel:LOGIN as\n" \
    "the role \"DB:LOGIN\" with its password.\n"

const char* const CreateHelp =
    "Usage: quadrel-store create NAME [--sqlite PATH | --postgresql URL [--admin-url URL]]\n"
    "Creates the store of server NAME, or upgrades it when it exists, and enters NAME in the server\n"
    "directory. Without an option the store is an SQLite file under $XDG_DATA_HOME/quadrel/stores;\n"
    "with --sqlite the file's folder is made only when its parent folder exists.\n"
    "URL has the form postgresql://[USER@]HOST[:PORT]/DATABASE; the database must exist, and its\n"
    "password comes from PGPASSWORD or ~/.pgpass, never from the URL. USER is the role consoles of\n"
    "this computer log on as with the running account (default: the account's name).\n"
    "With --admin-url the PostgreSQL store is set up: an owner role no console uses, a group role of\n"
    "the administrators, row security policies, and a database role for the running account.\n"
    "Without it, a store already set up is only entered in the directory (another console).\n"
    "The account running the command becomes the store's first administrator with every right.\n"
    "The secrets key file is created next to the store (mode 0600); a store whose key exists\n"
    "elsewhere gets none: import it with \"quadrel-store key import\".\n"
    "\n" QUADREL_PG_HELP;

const char* const UpgradeHelp =
    "Usage: quadrel-store upgrade NAME [--admin-url URL]\n"
    "Brings the store of server NAME to the schema of this program. A store of a newer schema is\n"
    "refused and left unchanged. A PostgreSQL store needs --admin-url for any change; the upgrade then\n"
    "also brings a store of an earlier version under the rules of a shared store in one transaction:\n"
    "roles, check function, policies and a database role for each existing administrator. Without\n"
    "--admin-url it says what it would need and changes nothing.\n"
    "\n" QUADREL_PG_HELP;

const char* const AddAdminHelp =
    "Usage: quadrel-store add-admin NAME ACCOUNT [--profile PROFILE] [--admin-url URL]\n"
    "Makes ACCOUNT an administrator of server NAME. ACCOUNT is a Linux account name, or\n"
    "\"quadrel:LOGIN\" for a store account, which must exist (add-account). PROFILE names the\n"
    "administration profile that gives the rights (default: the store's default administration\n"
    "profile). On SQLite it needs the right to manage administration profiles; on PostgreSQL it\n"
    "makes the account's database role too, in the same transaction.\n"
    "\n" QUADREL_PG_HELP;

const char* const AddAccountHelp =
    "Usage: quadrel-store add-account NAME LOGIN [--profile PROFILE] [--admin-url URL]\n"
    "Adds the store account LOGIN to server NAME; it logs on as \"quadrel:LOGIN\". The password is\n"
    "asked twice on the terminal, or read as two lines of standard input when that is not a\n"
    "terminal. On SQLite only a slow salted hash of it is stored; make the account an administrator\n"
    "with \"quadrel-store add-admin NAME quadrel:LOGIN\". On PostgreSQL the account is a database role\n"
    "with this password (an existing one gets the new password) and an administrator with PROFILE.\n"
    "\n" QUADREL_PG_HELP;

const char* const RemoveAdminHelp =
    "Usage: quadrel-store remove-admin NAME ACCOUNT [--admin-url URL]\n"
    "Takes the administrator ACCOUNT away from server NAME. On PostgreSQL a store account's database\n"
    "role is dropped with it; a Linux account's role only leaves the store's administrators (it may\n"
    "log on to other databases).\n"
    "\n" QUADREL_PG_HELP;

const char* const RemoveHelp =
    "Usage: quadrel-store remove NAME [--delete-file]\n"
    "Removes server NAME from this user's server directory. The store is kept; with --delete-file an\n"
    "SQLite store's file and the key file are deleted too (a PostgreSQL database is never dropped).\n";

const char* const KeyHelp =
    "Usage: quadrel-store key export NAME FILE\n"
    "       quadrel-store key import NAME FILE\n"
    "The key that seals the secrets of server NAME (mail and FTP passwords ...) belongs to the store:\n"
    "every console of the store needs the same one. export writes this console's key into the new\n"
    "file FILE (mode 0600; an existing file with another key is refused). import takes the key from\n"
    "FILE after checking it against the check value the store records (a key of another store is\n"
    "refused) and enters it in the directory; a different key this console had is kept in its file.\n"
    "Carry the file safely and delete it after the import.\n";

const char* const ListHelp =
    "Usage: quadrel-store list\n"
    "Shows each server of the server directory with its store.\n";

// Generated users and phonebook entries: enough to try the console with a large server, not more.
constexpr int kMaxGeneratedUsers = 1000000;
// Demo checks --phonebook against this limit, but DemoHelp spells the range out as text, so a new
// limit has to be entered there too.
constexpr int kMaxGeneratedPhonebookEntries = 1000000;

const char* const DemoHelp =
    "Usage: quadrel-store demo NAME [--users N] [--phonebook N] [--admin-url URL]\n"
    "Fills the store of server NAME with demo data. Run it once; a second run changes nothing.\n"
    "--users N adds N generated users in one transaction (also to a store that has the demo data).\n"
    "A PostgreSQL store is filled as its owner (what the telephone server would write is no\n"
    "administrator's to write), through a database administrator's connection (--admin-url).\n"
    "--phonebook N adds N generated phonebook entries (1 to 1000000), without --users nothing else,\n"
    "also to a store that already holds the demo data, for trying a large phonebook.\n";

// The connection of the running account (integrated log-on).
std::unique_ptr<CMLibManager> LogOn(const QString& name)
{
    // Session is called for its effect alone: the log-on happens here, and a refusal shows before
    // the caller asks for a password or writes anything. The caller owns the manager.
    auto m = std::make_unique<CMLibManager>(true);
    m->set_WSBaseUrl(name.toStdWString().c_str());
    m->set_BaseProtocol(1);
    m->set_PoolingEnabled(TRUE);
    m->set_AuthenticationMode(CMLibManager::IntegratedAccount);
    m->Session();
    return m;
}

// Keeps an error on a single line, whatever the message holds: line breaks become spaces, runs of
// white space shrink to one and the ends are trimmed, so "a\n  b " becomes "a b". The text is
// taken by value because replace changes it in place.
QString OneLine(QString text)
{
    return text.replace(u'\n', u' ').simplified();
}

} // namespace

// Looks for the option anywhere among the arguments, and the commands ask before they parse. So
// "create --sqlite --help" prints the help instead of taking --help as the path. After true the
// caller has nothing left to do but return ExitOk.
bool CStoreTool::WantsHelp(const QStringList& args, const char* help)
{
    if (!args.contains(QLatin1String("--help")) && !args.contains(QLatin1String("-h")))
        return false;
    m_out << help;
    m_out.flush();
    return true;
}

// For a command line that cannot be carried out as written. It returns the exit code, so that a
// command can report and leave in one statement, and it points to the help, which Failed does not.
int CStoreTool::Usage(const QString& message)
{
    m_err << "quadrel-store: " << OneLine(message) << " (see quadrel-store --help)\n";
    m_err.flush();
    return ExitUsage;
}

// For a well-formed command whose work failed; the different exit code lets a script tell the two
// cases apart.
int CStoreTool::Failed(const QString& message)
{
    m_err << "quadrel-store: " << OneLine(message) << "\n";
    m_err.flush();
    return ExitFailed;
}

int CStoreTool::Run(const QStringList& args)
{
    if (args.isEmpty())
        return Usage(QStringLiteral("no command given"));
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    // These words count only in first place. After a command, --help or -h is left to that
    // command's WantsHelp, which prints the more detailed text.
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        m_out << MainHelp;
        m_out.flush();
        return ExitOk;
    }
    if (command == QLatin1String("--version")) {
        m_out << "quadrel-store " << QUADREL_VERSION << "\n";
        m_out.flush();
        return ExitOk;
    }
    // The commands do not catch store errors themselves; a CMException from any of them becomes a
    // one-line message and ExitFailed here. Exceptions of other types pass through to the caller.
    try {
        if (command == QLatin1String("create"))
            return Create(rest);
        if (command == QLatin1String("upgrade"))
            return Upgrade(rest);
        if (command == QLatin1String("add-admin"))
            return AddAdmin(rest);
        if (command == QLatin1String("add-account"))
            return AddAccount(rest);
        if (command == QLatin1String("remove-admin"))
            return RemoveAdmin(rest);
        if (command == QLatin1String("remove"))
            return Remove(rest);
        if (command == QLatin1String("key"))
            return Key(rest);
        if (command == QLatin1String("list"))
            return List(rest);
        if (command == QLatin1String("demo"))
            return Demo(rest);
    } catch (const CMException& e) {
        return Failed(e.Message());
    }
    return Usage(QStringLiteral("unknown command \"%1\"").arg(command));
}

// Sorts the arguments into options and positional words, in any order: "office --sqlite /srv/a.db"
// gives the word "office" and the option --sqlite with "/srv/a.db". It stops at the first mistake
// with a message in error, and parsed may then be half filled, so callers leave at once. How many
// words are right is for the caller to check.
bool CStoreTool::Parse(const QStringList& args, const QStringList& valueOptions, const QStringList& flags, Parsed* parsed, QString* error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (valueOptions.contains(a)) {
            // An option that takes a value cannot come last. Whatever follows it is taken as the
            // value, even when it begins with a dash.
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            // A second value would silently replace the first in the hash, so a repeated option is
            // refused.
            if (parsed->options.contains(a)) {
                *error = QStringLiteral("%1 is given twice").arg(a);
                return false;
            }
            // The increment steps over the value, which would otherwise be read as an argument of
            // its own in the next pass.
            parsed->options.insert(a, args[++i]);
        } else if (flags.contains(a)) {
            // A flag has no value; only its presence counts, and callers test it with contains.
            // Giving it twice changes nothing.
            parsed->options.insert(a, QString());
        } else if (a.startsWith(u'-')) {
            *error = QStringLiteral("unknown option %1").arg(a);
            // An unknown option is an error and not a positional word, so a misspelt one stops the
            // command before it changes anything.
            return false;
        } else {
            parsed->positional << a;
        }
    }
    return true;
}

namespace {

// A PostgreSQL location given on the command line; its text is never repeated (it may hold a password).
std::optional<CMStoreLocation> PostgresOption(const QString& value)
{
    auto location = CMStoreLocation::Parse(value);
    // Parse also yields locations of other kinds, which the --postgresql option must not accept.
    if (!location || location->kind != CMStoreLocation::PostgreSQL)
        return std::nullopt;
    return location;
}

// The database administrator's address: host and database may be left out.
std::optional<CMStoreLocation> AdminOption(const QString& value)
{
    // Strict mode makes a malformed address invalid, where the tolerant mode would try to repair
    // it.
    QUrl url(value, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("postgresql") && url.scheme() != QLatin1String("postgres")) ||
        !url.password().isEmpty() || url.userName().isEmpty())
        return std::nullopt;
    CMStoreLocation loc;
    loc.kind = CMStoreLocation::PostgreSQL;
    loc.host = url.host();
    loc.port = url.port(0);   // 0: the store's
    loc.user = url.userName();
    // The path begins with a slash, which is cut off: "/postgres" gives "postgres", while "/" or
    // no path gives an empty name.
    loc.database = url.path().mid(1);
    return loc;
}

// The --admin-url option when given; false when its value is no such address.
bool AdminUrl(const QHash<QString, QString>& options, std::optional<CMStoreLocation>* admin)
{
    // True with admin left empty means that the option was not given, which callers must keep
    // apart from a bad value. Commands for which the connection is optional pass the empty value
    // on.
    if (!options.contains(QStringLiteral("--admin-url")))
        return true;
    *admin = AdminOption(options.value(QStringLiteral("--admin-url")));
    return admin->has_value();
}

// The message shows the expected form and does not quote what was typed, since that may hold a
// password.
const char* const BadAdminUrl = "the --admin-url value is not postgresql://ADMIN@[HOST[:PORT]]/ (a password does not belong in it)";

} // namespace

// Does not flush; the calling command does so after its last line.
void CStoreTool::Notes(const QStringList& notes)
{
    for (const QString& note : notes)
        m_out << "Note: " << note << "\n";
}

int CStoreTool::Create(const QStringList& args)
{
    if (WantsHelp(args, CreateHelp))
        return ExitOk;
    Parsed p;
    QString error;
    if (!Parse(args, {QStringLiteral("--sqlite"), QStringLiteral("--postgresql"), QStringLiteral("--admin-url")}, {}, &p, &error))
        return Usage(error);
    if (p.positional.isEmpty())
        return Usage(QStringLiteral("create needs a server name"));
    if (p.positional.size() > 1)
        return Usage(QStringLiteral("too many arguments"));
    const QString name = p.positional[0];
    if (p.options.contains(QStringLiteral("--sqlite")) && p.options.contains(QStringLiteral("--postgresql")))
        return Usage(QStringLiteral("give one of --sqlite and --postgresql"));
    // Without --sqlite and --postgresql the location stays empty, and the setup class chooses the
    // place of the store.
    std::optional<CMStoreLocation> location, admin;
    if (p.options.contains(QStringLiteral("--sqlite")))
        location = CMStoreLocation::ForSQLite(p.options.value(QStringLiteral("--sqlite")));
    if (p.options.contains(QStringLiteral("--postgresql"))) {
        location = PostgresOption(p.options.value(QStringLiteral("--postgresql")));
        if (!location)
            return Usage(QStringLiteral("the --postgresql value is not postgresql://[USER@]HOST[:PORT]/DATABASE "
                                        "(a password does not belong in it)"));
    }
    if (!AdminUrl(p.options, &admin))
        return Usage(QString::fromLatin1(BadAdminUrl));
    // Serves for a new store and for an existing one; the result tells which steps were taken, and
    // the lines below report only those.
    const CMStoreSetup::Result r = CMStoreSetup::Create(name, location, admin);
    m_out << "Store of " << name << ": " << r.store << " (schema " << r.version;
    // With migrations the line ends like "(schema 12, 3 migration(s) run)", without them like
    // "(schema 12)".
    if (r.migrations > 0)
        m_out << ", " << r.migrations << " migration(s) run";
    m_out << ")\n";
    if (r.adminAdded)
        m_out << r.administrator << " is its administrator with every right.\n";
    m_out << "Secrets key file: " << r.keyFile << "\n";
    Notes(r.notes);
    m_out.flush();
    return ExitOk;
}

int CStoreTool::Upgrade(const QStringList& args)
{
    if (WantsHelp(args, UpgradeHelp))
        return ExitOk;
    Parsed p;
    QString error;
    if (!Parse(args, {QStringLiteral("--admin-url")}, {}, &p, &error))
        return Usage(error);
    if (p.positional.size() != 1)
        return Usage(QStringLiteral("upgrade needs exactly a server name"));
    std::optional<CMStoreLocation> admin;
    if (!AdminUrl(p.options, &admin))
        return Usage(QString::fromLatin1(BadAdminUrl));
    const CMStoreSetup::Result r = CMStoreSetup::Upgrade(p.positional[0], admin);
    // Three endings are possible. Migrations are reported first, even when --admin-url was given;
    // with the address but no migration the rules were still made anew; with neither there was
    // nothing to do.
    m_out << "Store of " << p.positional[0] << " has schema " << r.version
          << (r.migrations > 0 ? QStringLiteral(" (%1 migration(s) run)").arg(r.migrations)
                               : admin ? QStringLiteral(" (rules of a shared store made anew)") : QStringLiteral(" (nothing to do)"))
          << "\n";
    Notes(r.notes);
    m_out.flush();
    return ExitOk;
}

int CStoreTool::AddAdmin(const QStringList& args)
{
    if (WantsHelp(args, AddAdminHelp))
        return ExitOk;
    Parsed p;
    QString error;
    if (!Parse(args, {QStringLiteral("--profile"), QStringLiteral("--admin-url")}, {}, &p, &error))
        return Usage(error);
    if (p.positional.size() != 2)
        return Usage(QStringLiteral("add-admin needs a server name and an account"));
    std::optional<CMStoreLocation> admin;
    if (!AdminUrl(p.options, &admin))
        return Usage(QString::fromLatin1(BadAdminUrl));
    // Without --profile the lookup gives an empty string, which stands for the store's default
    // administration profile.
    CMStoreSetup::AddAdministrator(p.positional[0], p.positional[1], p.options.value(QStringLiteral("--profile")), admin);
    m_out << p.positional[1] << " is an administrator of " << p.positional[0] << ".\n";
    m_out.flush();
    return ExitOk;
}

int CStoreTool::AddAccount(const QStringList& args)
{
    if (WantsHelp(args, AddAccountHelp))
        return ExitOk;
    Parsed p;
    QString error;
    if (!Parse(args, {QStringLiteral("--profile"), QStringLiteral("--admin-url")}, {}, &p, &error))
        return Usage(error);
    if (p.positional.size() != 2)
        return Usage(QStringLiteral("add-account needs a server name and a login name (the password is asked for)"));
    std::optional<CMStoreLocation> admin;
    if (!AdminUrl(p.options, &admin))
        return Usage(QString::fromLatin1(BadAdminUrl));
    // A reference into p, which lives until the method returns.
    const QString& server = p.positional[0];
    // Check what can be checked first, so that nobody types a password for a store they cannot change.
    if (CMStoreSetup::IsPostgreSQL(server)) {
        // Failed and not Usage, because the command line is well formed; only the kind of store
        // makes the connection necessary, and that is known after looking the server up.
        if (!admin)
            return Failed(QStringLiteral("The store of %1 is on PostgreSQL: a store account is a database role there, which needs a "
                                         "database administrator's connection (--admin-url postgresql://ADMIN@HOST[:PORT]/).")
                              .arg(server));
    } else {
        if (admin)
            return Usage(QStringLiteral("--admin-url belongs to a PostgreSQL store only"));
        // The manager is dropped at once. The call only proves that the running account can log on
        // to the store, and throws otherwise, before the password prompt.
        LogOn(server);
    }
    // On an empty result the reason is in error, the variable Parse used before; after a
    // successful Parse it holds no message.
    const auto password = CPasswordPrompt::ReadNew(QStringLiteral("Password for quadrel:%1").arg(p.positional[1]), &error);
    if (!password)
        return Failed(error);
    // On either kind of store the account goes through this call; admin is set for PostgreSQL and
    // empty for SQLite, as the checks above made sure.
    CMStoreSetup::AddStoreAccount(server, p.positional[1], *password, p.options.value(QStringLiteral("--profile")), admin);
    m_out << "Store account quadrel:" << p.positional[1] << " added to " << server << ".\n";
    m_out.flush();
    return ExitOk;
}

int CStoreTool::RemoveAdmin(const QStringList& args)
{
    if (WantsHelp(args, RemoveAdminHelp))
        return ExitOk;
    Parsed p;
    QString error;
    if (!Parse(args, {QStringLiteral("--admin-url")}, {}, &p, &error))
        return Usage(error);
    if (p.positional.size() != 2)
        return Usage(QStringLiteral("remove-admin needs a server name and an account"));
    std::optional<CMStoreLocation> admin;
    if (!AdminUrl(p.options, &admin))
        return Usage(QString::fromLatin1(BadAdminUrl));
    // The account is given as it was for add-admin, so a store account needs its "quadrel:" prefix
    // here too.
    CMStoreSetup::RemoveAdministrator(p.positional[0], p.positional[1], admin);
    m_out << p.positional[1] << " is no longer an administrator of " << p.positional[0] << ".\n";
    m_out.flush();
    return ExitOk;
}

int CStoreTool::Remove(const QStringList& args)
{
    if (WantsHelp(args, RemoveHelp))
        return ExitOk;
    Parsed p;
    QString error;
    // --delete-file is passed as a flag, so it takes no value and may stand before or after the
    // server name.
    if (!Parse(args, {}, {QStringLiteral("--delete-file")}, &p, &error))
        return Usage(error);
    if (p.positional.size() != 1)
        return Usage(QStringLiteral("remove needs exactly a server name"));
    // Returns the files that were really deleted, so the loop below prints nothing when none was.
    const QStringList deleted = CMStoreSetup::Remove(p.positional[0], p.options.contains(QStringLiteral("--delete-file")));
    m_out << p.positional[0] << " is no longer in the server directory.\n";
    for (const QString& file : deleted)
        m_out << "Deleted " << file << "\n";
    m_out.flush();
    return ExitOk;
}

int CStoreTool::Key(const QStringList& args)
{
    if (WantsHelp(args, KeyHelp))
        return ExitOk;
    // The form is fixed at three words, so Parse is not used. A leading dash is refused in the
    // name and the file, which keeps a mistyped option from becoming a file name; a file called
    // "-k" can still be given as "./-k".
    if (args.size() != 3 || (args[0] != QLatin1String("export") && args[0] != QLatin1String("import")) || args[1].startsWith(u'-') ||
        args[2].startsWith(u'-'))
        return Usage(QStringLiteral("key needs export or import, a server name and a file"));
    if (args[0] == QLatin1String("export")) {
        CMStoreSetup::ExportKey(args[1], args[2]);
        m_out << "The key of " << args[1] << " is in " << args[2] << "; carry it safely to the other console.\n";
    } else {
        // The returned path is the key file now in use, which need not be the file named on the
        // command line, so the message shows this one.
        const QString file = CMStoreSetup::ImportKey(args[1], args[2]);
        m_out << "The key of " << args[1] << " is now " << file << ".\n";
    }
    m_out.flush();
    return ExitOk;
}

int CStoreTool::List(const QStringList& args)
{
    if (WantsHelp(args, ListHelp))
        return ExitOk;
    if (!args.isEmpty())
        return Usage(QStringLiteral("list takes no arguments"));
    // One server per line with tabs between the columns, so that a script can split it; the last
    // column appears only for entries that hold for the whole machine.
    for (const CMServerDirectory::Entry& e : CMServerDirectory::List())
        m_out << e.name << "\t" << e.store << (e.machineWide ? "\t(for every user)" : "") << "\n";
    m_out.flush();
    return ExitOk;
}

int CStoreTool::Demo(const QStringList& args)
{
    if (WantsHelp(args, DemoHelp))
        return ExitOk;
    Parsed p;
    QString error;
    if (!Parse(args, {QStringLiteral("--admin-url"), QStringLiteral("--users"), QStringLiteral("--phonebook")}, {}, &p, &error))
        return Usage(error);
    if (p.positional.size() != 1)
        return Usage(QStringLiteral("demo needs exactly a server name"));
    const QString& server = p.positional[0];
    const bool generate = p.options.contains(QStringLiteral("--users"));
    bool countOk = false;
    // toInt refuses text such as "12x" and numbers too large for an int by clearing countOk, so
    // the check below catches them along with values out of range.
    const int generated = generate ? p.options.value(QStringLiteral("--users")).toInt(&countOk) : 0;
    if (generate && (!countOk || generated < 1 || generated > kMaxGeneratedUsers))
        return Usage(QStringLiteral("--users takes a number from 1 to %1").arg(kMaxGeneratedUsers));
    // Zero means that no phonebook entries were asked for; it cannot be confused with a given
    // value, as those start at 1.
    int phonebookEntries = 0;
    if (p.options.contains(QStringLiteral("--phonebook"))) {
        bool ok = false;
        phonebookEntries = p.options.value(QStringLiteral("--phonebook")).toInt(&ok);
        if (!ok || phonebookEntries < 1 || phonebookEntries > kMaxGeneratedPhonebookEntries)
            return Usage(QStringLiteral("--phonebook needs a number from 1 to %1").arg(kMaxGeneratedPhonebookEntries));
    }
    std::unique_ptr<CMLibManager> m;
    std::optional<CMStoreLocation> admin;
    if (!AdminUrl(p.options, &admin))
        return Usage(QString::fromLatin1(BadAdminUrl));
    // Chooses who writes. With --admin-url it is the store's owner; a PostgreSQL store without it
    // is refused before anything is written; otherwise the running account logs on itself.
    if (admin) {
        m = CMStoreSetup::OwnerManager(server, *admin);
    } else if (CMStoreSetup::IsPostgreSQL(server)) {
        return Failed(QStringLiteral("The store of %1 is on PostgreSQL: demo data go in as the store's owner, through a database "
                                     "administrator's connection (--admin-url postgresql://ADMIN@HOST[:PORT]/).")
                          .arg(server));
    } else {
        m = LogOn(server);
    }
    // Runs before the demo data and independently of them. With --phonebook alone the command ends
    // here, so the store gets no demo users; with --users too it goes on to the steps below.
    if (phonebookEntries > 0) {
        CStoreDemoPhonebook::FillGenerated(*m, phonebookEntries);
        m_out << phonebookEntries << " phonebook entries added to " << server << ".\n";
        if (!generate) {
            m_out.flush();
            return ExitOk;
        }
    }
    // Fill returns false when the store already holds the demo data. That is worth a line only
    // when nothing else was asked for; with --users the generated users follow anyway.
    if (CStoreDemo::Fill(*m))
        m_out << "Demo data added to " << server << ".\n";
    else if (!generate)
        m_out << server << " already holds the demo data; nothing changed.\n";
    // Comes after Fill, so that a fresh store has the demo data first. A repeated run adds that
    // many users again, with names that continue the numbering.
    if (generate) {
        CStoreDemoUsers::Generate(*m, generated);
        m_out << generated << " generated users added to " << server << ".\n";
    }
    m_out.flush();
    return ExitOk;
}
