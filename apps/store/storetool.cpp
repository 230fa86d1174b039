#include "storetool.h"
#include "passwordprompt.h"
#include "storedemo.h"
#include "storedemophonebook.h"
#include "platform/storeclient/quadrelstore.h"
#include "platform/storeclient/cmserverdirectory.h"
#include "platform/storeclient/cmstoresetup.h"
#include "platform/storeclient/cmsession.h"
#include <memory>

using namespace ZConfigStore;

namespace {

const char* const MainHelp =
    "Usage: quadrel-store COMMAND [ARGUMENTS]\n"
    "Sets up the stores that the Quadrel administration console administers.\n"
    "\n"
    "Commands:\n"
    "  create NAME [--sqlite PATH | --postgresql URL]  create or upgrade a store and enter NAME in the server directory\n"
    "  upgrade NAME                                    bring the store of NAME to the current schema\n"
    "  add-admin NAME ACCOUNT [--profile P]            make an account an administrator of NAME\n"
    "  add-account NAME LOGIN                          add a store account (log-on \"quadrel:LOGIN\")\n"
    "  list                                            show the server directory\n"
    "  demo NAME [--phonebook N]                       fill the store of NAME with demo data\n"
    "\n"
    "\"quadrel-store COMMAND --help\" tells more about a command.\n";

const char* const CreateHelp =
    "Usage: quadrel-store create NAME [--sqlite PATH | --postgresql URL]\n"
    "Creates the store of server NAME, or upgrades it when it exists, and enters NAME in the server\n"
    "directory. Without an option the store is an SQLite file under $XDG_DATA_HOME/quadrel/stores.\n"
    "URL has the form postgresql://[USER@]HOST[:PORT]/DATABASE; the database must exist, and its\n"
    "password comes from PGPASSWORD or ~/.pgpass, never from the URL.\n"
    "The account running the command becomes the store's first administrator with every right.\n"
    "The secrets key file is created next to the store (mode 0600); keep it with the store.\n";

const char* const UpgradeHelp =
    "Usage: quadrel-store upgrade NAME\n"
    "Brings the store of server NAME to the schema of this program. A store of a newer schema is\n"
    "refused and left unchanged.\n";

const char* const AddAdminHelp =
    "Usage: quadrel-store add-admin NAME ACCOUNT [--profile PROFILE]\n"
    "Makes ACCOUNT an administrator of server NAME. ACCOUNT is a Linux account name, or\n"
    "\"quadrel:LOGIN\" for a store account. PROFILE names the administration profile that gives the\n"
    "rights (default: the store's default administration profile). Needs the right to manage\n"
    "administration profiles.\n";

const char* const AddAccountHelp =
    "Usage: quadrel-store add-account NAME LOGIN\n"
    "Adds the store account LOGIN to server NAME; it logs on as \"quadrel:LOGIN\". The password is\n"
    "asked twice on the terminal, or read as two lines of standard input when that is not a\n"
    "terminal. Only a slow salted hash of it is stored. Make the account an administrator with\n"
    "\"quadrel-store add-admin NAME quadrel:LOGIN\".\n";

const char* const ListHelp =
    "Usage: quadrel-store list\n"
    "Shows each server of the server directory with its store.\n";

constexpr int MaxGeneratedPhonebookEntries = 1000000;

const char* const DemoHelp =
    "Usage: quadrel-store demo NAME [--phonebook N]\n"
    "Fills the store of server NAME with demo data. Run it once; a second run changes nothing.\n"
    "--phonebook N adds N generated phonebook entries (1 to 1000000), also to a store that already\n"
    "holds the demo data, for trying a large phonebook.\n";

// The connection of the running account (integrated log-on).
std::unique_ptr<CMLibManager> LogOn(const QString& name)
{
    auto m = std::make_unique<CMLibManager>(true);
    m->set_WSBaseUrl(name.toStdWString().c_str());
    m->set_BaseProtocol(1);
    m->set_PoolingEnabled(TRUE);
    m->set_AuthenticationMode(CMLibManager::IntegratedAccount);
    m->Session();
    return m;
}

QString OneLine(QString text)
{
    return text.replace(u'\n', u' ').simplified();
}

} // namespace

bool CStoreTool::WantsHelp(const QStringList& args, const char* help)
{
    if (!args.contains(QLatin1String("--help")) && !args.contains(QLatin1String("-h")))
        return false;
    m_out << help;
    m_out.flush();
    return true;
}

int CStoreTool::Usage(const QString& message)
{
    m_err << "quadrel-store: " << OneLine(message) << " (see quadrel-store --help)\n";
    m_err.flush();
    return ExitUsage;
}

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
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        m_out << MainHelp;
        m_out.flush();
        return ExitOk;
    }
    try {
        if (command == QLatin1String("create"))
            return Create(rest);
        if (command == QLatin1String("upgrade"))
            return Upgrade(rest);
        if (command == QLatin1String("add-admin"))
            return AddAdmin(rest);
        if (command == QLatin1String("add-account"))
            return AddAccount(rest);
        if (command == QLatin1String("list"))
            return List(rest);
        if (command == QLatin1String("demo"))
            return Demo(rest);
    } catch (const CMException& e) {
        return Failed(e.Message());
    }
    return Usage(QStringLiteral("unknown command \"%1\"").arg(command));
}

int CStoreTool::Create(const QStringList& args)
{
    if (WantsHelp(args, CreateHelp))
        return ExitOk;
    QString name;
    std::optional<CMStoreLocation> location;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--sqlite") || a == QLatin1String("--postgresql")) {
            if (location)
                return Usage(QStringLiteral("give one of --sqlite and --postgresql"));
            if (i + 1 >= args.size())
                return Usage(QStringLiteral("%1 needs a value").arg(a));
            const QString value = args[++i];
            if (a == QLatin1String("--sqlite")) {
                location = CMStoreLocation::ForSQLite(value);
            } else {
                location = CMStoreLocation::Parse(value);
                if (!location || location->kind != CMStoreLocation::PostgreSQL)
                    // The value is not repeated: it may hold a password.
                    return Usage(QStringLiteral("the --postgresql value is not postgresql://[USER@]HOST[:PORT]/DATABASE "
                                                "(a password does not belong in it)"));
            }
        } else if (a.startsWith(u'-')) {
            return Usage(QStringLiteral("unknown option %1").arg(a));
        } else if (name.isEmpty()) {
            name = a;
        } else {
            return Usage(QStringLiteral("too many arguments"));
        }
    }
    if (name.isEmpty())
        return Usage(QStringLiteral("create needs a server name"));
    const CMStoreSetup::Result r = CMStoreSetup::Create(name, location);
    m_out << "Store of " << name << ": " << r.store << " (schema " << r.version;
    if (r.migrations > 0)
        m_out << ", " << r.migrations << " migration(s) run";
    m_out << ")\n";
    if (r.adminAdded)
        m_out << CMSession::CurrentAccountName() << " is its administrator with every right.\n";
    m_out << "Secrets key file: " << r.keyFile << "\n";
    m_out.flush();
    return ExitOk;
}

int CStoreTool::Upgrade(const QStringList& args)
{
    if (WantsHelp(args, UpgradeHelp))
        return ExitOk;
    if (args.size() != 1 || args[0].startsWith(u'-'))
        return Usage(QStringLiteral("upgrade needs exactly a server name"));
    const CMStoreSetup::Result r = CMStoreSetup::Upgrade(args[0]);
    m_out << "Store of " << args[0] << " has schema " << r.version
          << (r.migrations > 0 ? QStringLiteral(" (%1 migration(s) run)").arg(r.migrations) : QStringLiteral(" (nothing to do)")) << "\n";
    m_out.flush();
    return ExitOk;
}

int CStoreTool::AddAdmin(const QStringList& args)
{
    if (WantsHelp(args, AddAdminHelp))
        return ExitOk;
    QStringList positional;
    QString profile;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--profile")) {
            if (i + 1 >= args.size())
                return Usage(QStringLiteral("--profile needs a value"));
            profile = args[++i];
        } else if (args[i].startsWith(QLatin1String("--"))) {
            return Usage(QStringLiteral("unknown option %1").arg(args[i]));
        } else {
            positional << args[i];
        }
    }
    if (positional.size() != 2)
        return Usage(QStringLiteral("add-admin needs a server name and an account"));
    auto m = LogOn(positional[0]);
    int profileId = 0;
    if (profile.isEmpty()) {
        profileId = m->GetGlobalConfigItems().get_DefaultAdminProfileID();
    } else {
        profileId = CMStoreSetup::FindAdminProfile(*m, profile);
        if (profileId < 0)
            return Failed(QStringLiteral("server %1 has no administration profile \"%2\"").arg(positional[0], profile));
    }
    ZAdmin::CMAdminFacade admin = m->GetAdminFacade();
    const int id = admin.AddAdminUser(positional[1].toStdWString().c_str(), profileId);
    if (id < 0)
        return Failed(QStringLiteral("\"%1\" cannot be an administrator").arg(positional[1]));
    m_out << positional[1] << " is an administrator of " << positional[0] << ".\n";
    m_out.flush();
    return ExitOk;
}

int CStoreTool::AddAccount(const QStringList& args)
{
    if (WantsHelp(args, AddAccountHelp))
        return ExitOk;
    if (args.size() != 2 || args[0].startsWith(u'-') || args[1].startsWith(u'-'))
        return Usage(QStringLiteral("add-account needs a server name and a login name (the password is asked for)"));
    // Log on first, so that nobody types a password for a store they cannot change.
    auto m = LogOn(args[0]);
    QString error;
    const auto password = CPasswordPrompt::ReadNew(QStringLiteral("Password for quadrel:%1").arg(args[1]), &error);
    if (!password)
        return Failed(error);
    CMStoreSetup::AddStoreAccount(*m, args[1], *password);
    m_out << "Store account quadrel:" << args[1] << " added to " << args[0] << ".\n";
    m_out.flush();
    return ExitOk;
}

int CStoreTool::List(const QStringList& args)
{
    if (WantsHelp(args, ListHelp))
        return ExitOk;
    if (!args.isEmpty())
        return Usage(QStringLiteral("list takes no arguments"));
    for (const CMServerDirectory::Entry& e : CMServerDirectory::List())
        m_out << e.name << "\t" << e.store << (e.machineWide ? "\t(for every user)" : "") << "\n";
    m_out.flush();
    return ExitOk;
}

int CStoreTool::Demo(const QStringList& args)
{
    if (WantsHelp(args, DemoHelp))
        return ExitOk;
    int generated = 0;
    if (args.size() == 3 && args[1] == QLatin1String("--phonebook")) {
        bool ok = false;
        generated = args[2].toInt(&ok);
        if (!ok || generated < 1 || generated > MaxGeneratedPhonebookEntries)
            return Usage(QStringLiteral("--phonebook needs a number from 1 to %1").arg(MaxGeneratedPhonebookEntries));
    } else if (args.size() != 1) {
        return Usage(QStringLiteral("demo needs exactly a server name"));
    }
    if (args[0].startsWith(u'-'))
        return Usage(QStringLiteral("demo needs exactly a server name"));
    auto m = LogOn(args[0]);
    if (generated > 0) {
        CStoreDemoPhonebook::FillGenerated(*m, generated);
        m_out << generated << " phonebook entries added to " << args[0] << ".\n";
        m_out.flush();
        return ExitOk;
    }
    if (CStoreDemo::Fill(*m))
        m_out << "Demo data added to " << args[0] << ".\n";
    else
        m_out << args[0] << " already holds the demo data; nothing changed.\n";
    m_out.flush();
    return ExitOk;
}
