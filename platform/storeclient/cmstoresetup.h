#pragma once
// Setting a store up (for quadrel-store and tests): create or upgrade its schema, enter it in the
// server directory, make the running account its first administrator, manage store accounts.
#include <optional>
#include <QString>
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
    };

    // Creates the store (SQLite under the XDG data folder when no location is given) or upgrades
    // an existing one, creates its key file when missing, makes the running account an
    // administrator with every role when the store has no administrator yet, and enters the
    // server in the directory. Throws CMException with the reason.
    static Result Create(const QString& name, const std::optional<CMStoreLocation>& location);
    // Runs the missing migrations of a server's store; refuses a newer store untouched.
    static Result Upgrade(const QString& name);
    // A store account ("quadrel:" + login when logging on), with a slow salted hash of the password.
    // Needs the role of administration profiles.
    static void AddStoreAccount(CMLibManager& manager, const QString& login, const QString& password);
    // The AdminProfileID of a profile by name (exact), or -1.
    static int FindAdminProfile(CMLibManager& manager, const QString& name);
};

} // namespace ZConfigStore
