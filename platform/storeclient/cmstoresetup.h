#pragma once
// Setting a store up (for quadrel-store and tests): create or upgrade its schema, enter it in the
// server directory, make the running account its first administrator, manage administrators,
// store accounts and the store's secrets key. On PostgreSQL the store's roles, check function
// and row security policies are made too; that and every change of database roles needs a
// database administrator's connection (adminUrl: its user, and its host and port where given,
// on the store's own database), which is used once and never stored.
#include <memory>
#include <optional>
#include <QString>
#include <QStringList>
#include "platform/storeclient/cmstorelocation.h"

namespace ZConfigStore {

class CMLibManager;

class CMStoreSetup {
public:
    static const QString FullProfileName;

    struct Result {
        int migrations = 0;
        int version = 0;
        QString store;
        QString keyFile;
        bool adminAdded = false;
        QString administrator;     // who became the first administrator
        QStringList notes;         // what the administrator should know or do next
    };

    // Creates the store (SQLite under the XDG data folder when no location is given) or upgrades
    // an existing one, creates its key file when missing, makes the running account an
    // administrator with every role when the store has no administrator yet, and enters the
    // server in the directory. A new SQLite file's folder is made only when its parent exists.
    // On PostgreSQL: with adminUrl the store is set up under the shared rules; without it an
    // existing, set-up store is only entered in the directory. Throws CMException with the reason.
    static Result Create(const QString& name, const std::optional<CMStoreLocation>& location,
                         const std::optional<CMStoreLocation>& adminUrl = std::nullopt);
    // Runs the missing migrations of a server's store; refuses a newer store untouched. On
    // PostgreSQL it needs adminUrl for any change (and then also brings an earlier build's store
    // under the shared rules in one transaction); without it, it says what it needs.
    static Result Upgrade(const QString& name, const std::optional<CMStoreLocation>& adminUrl = std::nullopt);
    // Makes an account ("quadrel:" + login, or a Linux account name) an administrator with the
    // profile (empty: the store's default). The account must exist: a store account, a Linux
    // account of this computer, or on PostgreSQL a database role. On PostgreSQL the database role
    // and the administrator row are made in one transaction. Returns the AdminUserID.
    static qint64 AddAdministrator(const QString& server, const QString& account, const QString& profile,
                                const std::optional<CMStoreLocation>& adminUrl);
    // Takes the administrator away (and on PostgreSQL their database role, see CMStoreSecurity).
    static void RemoveAdministrator(const QString& server, const QString& account,
                                    const std::optional<CMStoreLocation>& adminUrl);
    // A store account ("quadrel:" + login when logging on). SQLite: a slow salted hash in the
    // store (needs the role of administration profiles). PostgreSQL: the account's own database
    // role with this password (a new one for an existing role), and an administrator row with
    // the profile when it has none.
    static void AddStoreAccount(const QString& server, const QString& login, const QString& password, const QString& profile,
                                const std::optional<CMStoreLocation>& adminUrl);
    static void AddStoreAccount(CMLibManager& manager, const QString& login, const QString& password);
    // The AdminProfileID of a profile by name (exact), or -1.
    static qint64 FindAdminProfile(CMLibManager& manager, const QString& name);
    // A manager working as the owner of a shared PostgreSQL store (for filling it as the telephone
    // server would), through a database administrator's connection.
    static std::unique_ptr<CMLibManager> OwnerManager(const QString& server, const CMStoreLocation& adminUrl);
    // Whether the server's store is on PostgreSQL.
    static bool IsPostgreSQL(const QString& server);

    // The store's key: copied into a new file of mode 0600 (never over a different one).
    static void ExportKey(const QString& server, const QString& file);
    // Takes the store's key from a file: refused when it is not the key the store records (a key
    // of another store). Enters the key file in the directory entry.
    static QString ImportKey(const QString& server, const QString& file);
    // Removes the server's directory entry; the store's file (SQLite) and key file too only
    // with deleteFiles. Returns what was deleted.
    static QStringList Remove(const QString& server, bool deleteFiles);
};

} // namespace ZConfigStore
