#pragma once
#include <QSet>
// One open, logged-on connection to a store (library side). Runs every statement with bound
// values, keeps the transaction depth and the administrator's roles, and seals secrets.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include "platform/storeclient/cmstorelocation.h"
#include "platform/storeclient/cmstoreschema.h"
#include "platform/storeclient/cmsessionticket.h"

class QThread;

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

    // A second connection of this logged-on session for another thread (a long operation's
    // worker): taken here, on this session's thread; refused (CMZSecurityException) when the
    // session is not logged on as an administrator.
    CMSessionTicket TicketForThread() const;
    // Opens the ticket's connection on the calling thread, which alone may use and close it. The
    // store authenticates it again with what the first connection was opened with (no prompt, no
    // log-on throttle); the administrator must still be the ticket's, with the rights the store
    // gives them now. Throws what Connect throws, and "ObjectDisposedException" for a ticket
    // already opened or whose session closed before.
    static std::shared_ptr<CMSession> OpenTicket(CMSessionTicket ticket);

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
    // Follows IsOpen for as long as anyone holds it, also after the session is gone (then false).
    std::shared_ptr<const std::atomic<bool>> OpenFlag() const { return m_openFlag; }
    // On the thread that opened the session (a QtSql connection belongs to it).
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

    // How long one statement, and one wait for another session's lock, may take on PostgreSQL
    // before it fails as "busy" (CMErrBusy): seconds for the console's own connection, minutes for
    // long work (a worker's ticket, the set-up tool). Open sets Interactive, OpenTicket Long.
    enum class Work { Interactive, Long };
    static constexpr int InteractiveLockTimeoutMs = 5000;
    static constexpr int InteractiveStatementTimeoutMs = 30000;
    static constexpr int LongWorkLockTimeoutMs = 60000;
    static constexpr int LongWorkStatementTimeoutMs = 30 * 60000;
    void SetTimeouts(Work work);

    // Runs a statement; a failure throws CMUserDbException (or "SocketException" when the
    // connection is gone).
    QSqlQuery Exec(const QString& sql, const QVariantList& binds = {});
    // Refuses a text the store would not keep whole: one holding a NUL character
    // (CMUserDbException CMErrInvalidValue) or longer than maxLength (CMErrValueTooLong); the
    // message names it by what ("Name", "A text"). Exec checks every bound text against
    // MaxBoundTextLength; the mapper checks each field against its own bound.
    static void CheckText(const QString& text, const QString& what, qsizetype maxLength);
    static constexpr qsizetype MaxBoundTextLength = qsizetype(1) << 20;
    // How many statements this connection has sent (for measuring the work of an operation).
    quint64 StatementCount() const { return m_statements; }
    // Whether the table's rows carry a record's version (CMStoreRecords), asked of the store once.
    bool HasRecordVersion(const char* table);
    // Throws the exception for a failed statement. Not const: a lock time-out's text asks who holds
    // the lock, which ends the failed transaction here first (LockHolderText).
    // The statement, where given, names the tables a whole-table lock may have held it up on.
    [[noreturn]] void ThrowDbError(const class QSqlError& error, const QString& statement = QString());
    // Where a statement waited for another session's lock past its time-out: who holds it, as
    // " It is held by ADMIN since TIME.", where the store can tell (empty where not): the row's
    // holder where the server names the row, else the holder of a whole-table lock on a table the
    // statement names. The server has ended the statement's transaction (or savepoint) already;
    // this ends it here too, and a transaction the caller goes on with is never committed.
    QString LockHolderText(const class QSqlError& error, const QString& statement = QString());
    // A server connection the driver closed when it was lost takes no further statement: each
    // throws "SocketException" at once instead of being sent to nothing.
    void RequireConnection() const;

    // Transactions nest; only the outermost commits. Undo actions put the library's objects back
    // when the transaction rolls back.
    void Begin();
    void Commit();
    void Rollback();
    // Runs reads that must agree with each other in one snapshot of the store, so that another
    // connection's commit meanwhile is seen by all of them or by none: a read-only REPEATABLE READ
    // transaction on PostgreSQL, a deferred one on SQLite (whose log keeps the snapshot of its first
    // read). Inside a transaction already begun, the reads run in that one.
    void ReadInOneSnapshot(const std::function<void()>& reads);
    int TransactionDepth() const { return m_depth; }
    void OnRollback(std::function<void()> undo);
    // Runs a step of a transaction whose failure may pass: a failure rolls back only the step (and
    // puts its objects back) and is thrown on; the transaction stays usable, also on PostgreSQL.
    void RunInSavepoint(const std::function<void()>& step);

    // The sealed form of a secret (needs the store's key; refused when this console has another).
    QString SealSecret(const QString& plain);
    // The keyed hash PINs are kept and looked up by (needs the key file).
    QString PinHash(const QString& pin);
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
    // Inside the transaction of a write that stores a sealed value: a store that records no check
    // value yet gets this console's in the same transaction; a store that records another key's
    // refuses the write (CMException "CryptographicException").
    void RequireKeyCheckForSealing();
    // The section of the items that are the store's own (its key's check value): no
    // administrator writes them.
    static const QString StoreItemSection;
    // Reads the store's check value and compares this console's key with it (done at log-on).
    void CheckStoreKey();

private:
    CMSession() = default;
    // Opens the prepared connection (the password leaves it at once) and sets SQLite's pragmas.
    void OpenConnection(QSqlDatabase db, const QString& role);
    void LogOnAsDatabaseRole(int mode);
    void FindAdministrator(const QString& identity);
    [[noreturn]] void ThrowMissingKey() const;
    [[noreturn]] void ThrowLost() const;
    void RequireOwnThread() const;
    // The outermost Begin sends `begin`; the nested ones only count.
    void BeginWith(const QString& begin);
    // After a failed statement of a PostgreSQL transaction: rolls back to the innermost savepoint,
    // or ends the transaction and begins one that only its rollback may end (m_aborted). Whether
    // the connection takes a statement now.
    bool ResumeAfterFailure();
    QString m_connectionName;
    QThread* m_thread = nullptr; // the thread that opened the connection
    int m_logOnMode = 0;
    QString m_role; // PostgreSQL: the database role of the connection
    QString m_serverName;
    QString m_keyFile;
    CMStoreSchema::Dialect m_dialect = CMStoreSchema::SQLite;
    bool m_open = false;
    std::shared_ptr<std::atomic<bool>> m_openFlag = std::make_shared<std::atomic<bool>>(false);
    QString m_identity;
    KeyState m_keyState = KeyState::Missing;
    QString m_recordedKeyCheck;
    int m_adminUserId = 0;
    quint64 m_rights = 0;
    int m_depth = 0;
    quint64 m_statements = 0;
    std::unique_ptr<QSet<QString>> m_versioned;
    int m_savepoints = 0;
    std::vector<QString> m_openSavepoints;   // the savepoints of RunInSavepoint, innermost last
    bool m_rollbackOnly = false;
    bool m_aborted = false;   // the transaction stands in for one a statement failed in
    std::vector<std::function<void()>> m_undo;
};

} // namespace ZConfigStore
