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
    static std::shared_ptr<CMSession> Open(const CMStoreLocation& location, const QString& keyFile,
                                           const QString& serverName, Check check = Check::Current);
    ~CMSession();

    // Mode 1: store account (user "quadrel:" + name) with password; mode 2: the running Linux
    // account. Throws CMZSecurityException when refused.
    void LogOn(int mode, const QString& user, const QString& password);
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

    // Runs a statement; a failure throws CMUserDbException (or "SocketException" when the
    // connection is gone).
    QSqlQuery Exec(const QString& sql, const QVariantList& binds = {});
    // How many statements this connection has sent (for measuring the work of an operation).
    quint64 StatementCount() const { return m_statements; }
    [[noreturn]] void ThrowDbError(const class QSqlError& error) const;

    // Transactions nest; only the outermost commits. Undo actions put the library's objects back
    // when the transaction rolls back.
    void Begin();
    void Commit();
    void Rollback();
    int TransactionDepth() const { return m_depth; }
    void OnRollback(std::function<void()> undo);
    // Runs a step of a transaction whose failure may pass: a failure rolls back only the step (and
    // puts its objects back) and is thrown on; the transaction stays usable, also on PostgreSQL.
    void RunInSavepoint(const std::function<void()>& step);

    // The sealed form of a secret (needs the key file).
    QString SealSecret(const QString& plain);
    // The keyed hash PINs are kept and looked up by (needs the key file).
    QString PinHash(const QString& pin);

private:
    CMSession() = default;
    QString m_connectionName;
    QString m_serverName;
    QString m_keyFile;
    CMStoreSchema::Dialect m_dialect = CMStoreSchema::SQLite;
    bool m_open = false;
    int m_adminUserId = 0;
    quint64 m_rights = 0;
    int m_depth = 0;
    quint64 m_statements = 0;
    int m_savepoints = 0;
    bool m_rollbackOnly = false;
    std::vector<std::function<void()>> m_undo;
};

} // namespace ZConfigStore
