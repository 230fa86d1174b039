#pragma once
// A store for the access layer's tests: SQLite in a temporary folder, or on PostgreSQL a database
// of the test's own on QUADREL_TEST_PG_URL's server (set up with QUADREL_TEST_PG_ADMIN_URL's
// superuser, dropped with its roles at the end) unless another database is given, entered in a
// server directory that lives in the same folder. A PostgreSQL store is set up under the rules
// of a shared store; the running account is the role the location logs on as.
#include "platform/mfc/cstring.h"

#include <QString>
#include "platform/storeclient/cmstorelocation.h"
#include <QVariant>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>

namespace ZConfigStore {
class CMSession;
}

class StoreFixture {
public:
    enum Backend { SQLite, PostgreSQL };

    // Points the registry and XDG folders at a fresh temporary folder.
    StoreFixture();
    ~StoreFixture();

    // Creates the store of server `name`; false with the reason in error() when it cannot.
    // PostgreSQL uses the database at `postgresUrl`, or QUADREL_TEST_PG_URL when it is empty.
    bool Create(Backend backend, const QString& name, const QString& postgresUrl = {});
    // Create, and the running account as an administrator with every right.
    bool CreateAdministered(Backend backend, const QString& name);
    // An administration profile with these roles; its id.
    int AddProfile(const QString& name, std::initializer_list<int> roles);
    void AddProfileRole(int profileId, int role);
    // A store account (log-on "quadrel:" + login) that administers with the profile.
    void AddStoreAccount(const QString& login, const QString& password, int profileId);
    // The Linux account running the tests, as an administrator with the profile.
    void AddRunningAccount(int profileId);
    void SetGlobalItem(const QString& section, const QString& subsection, const QString& name, const QString& value);
    // A site of the network of connected servers; its id.
    int AddConnectedSite(const QString& name, bool local, int linkType);
    // Breaks the store under the access layer: the global items table goes away.
    void DropGlobalItems();
    // Takes a table away under a connected console (a store that no longer answers).
    void DropTable(const QString& table);

    // The store refuses to `change` ("INSERT", "UPDATE" or "DELETE") a row of the table: at the
    // statement, or only at the commit of the transaction that made the change, after all its
    // statements went through. Allow ends it.
    void Refuse(const QString& change, const QString& table, bool atCommit);
    void Allow();

    // Runs a statement of the test's own (values bound); the first column of its first row.
    QVariant Scalar(const QString& sql, const QVariantList& binds = {});

    QString error() const { return m_error; }
    // The fixture's own session on the store (on PostgreSQL the store's owner), past every policy.
    std::shared_ptr<ZConfigStore::CMSession> RawSession() const { return m_session; }
    static QString PostgresUrl();
    // The name of a backend in parameterised tests' names.
    static std::string BackendName(Backend backend) { return backend == SQLite ? "SQLite" : "PostgreSQL"; }

private:
    void RunDdl(const QString& sql);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<ZConfigStore::CMSession> m_session;
    ZConfigStore::CMStoreLocation m_location;
    QString m_pgDatabase;
    QString m_error;
    QString m_refusedTable;
};
