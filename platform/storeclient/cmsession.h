#pragma once
// One open, logged-on connection to a store (library side). Runs every statement with bound
// values, keeps the transaction depth and the administrator's roles, and seals secrets.
#include <functional>
#include <memory>
#include <vector>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include "platform/storeclient/cmstorelocation.h"
#include "platform/storeclient/cmstoreschema.h"

namespace ZConfigStore {

class CMSession : public std::enable_shared_from_this<CMSession> {
public:
    enum class Check { Current, None };
    // Opens the store; throws CMException "SocketException" when it cannot be reached and
    // "SchemaVersionException" when its schema is not the current one (unless Check::None).
    // On PostgreSQL the password (if any) goes to the server; a log-on it refuses throws
    // CMZSecurityException.
    static std::shared_ptr<CMSession> Open(const CMStoreLocation& location, const QString& keyFile,
                                           const QString& serverName, Check check = Check::Current,
                                           const QString& password = QString());
    // Opens the store and logs on (mode 1: store account "quadrel:" + login with its password;
    // mode 2: the running account). On SQLite the library checks the password; on PostgreSQL the
    // server authenticates the connection (mode 1 as the account's own database role, mode 2 as
    // the Linux account's role or the one the directory entry names) and the administrator is
    // the role it logged on as. Repeated failures of a store account are slowed down either way.
    static std::shared_ptr<CMSession> Connect(const CMStoreLocation& location, const QString& keyFile,
                                              const QString& serverName, int mode, const QString& user,
                                              const QString& password);
    ~CMSession();

    // Mode 1: store account (user "quadrel:" + name) with password; mode 2: the running Linux
    // account. Throws CMZSecurityException when refused. (A file store's log-on.)
    void LogOn(int mode, const QString& user, const QString& password);
    // The administrator this session logged on as ("quadrel:login" or an account name).
    QString Identity() const { return m_identity; }
    // The name of the Linux account running this program.
    static QString CurrentAccountName();
    // S-1-22-1-<uid>, the way a local account is written as a SID.
    static QString CurrentAccountSid();

    bool IsOpen() const { return m_open; }
    void Close();
    QSqlDatabase Db() const;
    CMStoreSchema::Dialect Dialect() const { return m_dialect; }
    QString ServerName() const { return m_serverName; }
    QString KeyFile() const { return m_keyFile; }

    int AdminUserID() const { return m_adminUserId; }
    quint64 Rights() const { return m_rights; }
    bool HasRole(int role) const;
    // Throws CMZSecurityException when the administrator lacks the role.
    void RequireRole(int role) const;
    void ReloadRights();
    // The store owner's session of the set-up tool: every role, no administrator of its own.
    void ActAsOwner();

    // Runs a statement; a failure throws CMUserDbException (or "SocketException" when the
    // connection is gone).
    QSqlQuery Exec(const QString& sql, const QVariantList& binds = {});
    [[noreturn]] void ThrowDbError(const class QSqlError& error) const;

    // Transactions nest; only the outermost commits. Undo actions put the library's objects back
    // when the transaction rolls back.
    void Begin();
    void Commit();
    void Rollback();
    int TransactionDepth() const { return m_depth; }
    void OnRollback(std::function<void()> undo);

    // The sealed form of a secret (needs the store's key; refused when this console has another).
    QString SealSecret(const QString& plain);
    // Whether this console holds the key the store's secrets are sealed with (compared with the
    // check value the store records).
    enum class KeyState { Matching, Missing, Other };
    KeyState StoreKeyState() const { return m_keyState; }
    // The check value the store records for its key; empty when it records none.
    QString RecordedKeyCheck() const { return m_recordedKeyCheck; }
    // The secret in the clear; throws CMException naming the store when this console lacks its key.
    QString OpenSecret(const QString& sealed) const;
    // Records the check value of this console's key when the store has none yet (set-up only).
    void RecordKeyCheck();
    // Reads the store's check value and compares this console's key with it (done at log-on).
    void CheckStoreKey();

private:
    CMSession() = default;
    void LogOnAsDatabaseRole(int mode);
    void FindAdministrator(const QString& identity);
    [[noreturn]] void ThrowMissingKey() const;
    QString m_connectionName;
    QString m_serverName;
    QString m_keyFile;
    CMStoreSchema::Dialect m_dialect = CMStoreSchema::SQLite;
    bool m_open = false;
    QString m_identity;
    KeyState m_keyState = KeyState::Missing;
    QString m_recordedKeyCheck;
    int m_adminUserId = 0;
    quint64 m_rights = 0;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    std::vector<std::function<void()>> m_undo;
};

} // namespace ZConfigStore
