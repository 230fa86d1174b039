#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmzsecurityexception.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmsecretbox.h"
#include "platform/storeclient/cmlogonthrottle.h"
#include "platform/storeclient/cmroles.h"
#include <pwd.h>
#include <unistd.h>
#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>

namespace ZConfigStore {
namespace {

const QString StoreAccountPrefix = QStringLiteral("quadrel:");
QAtomicInt connectionCounter;

[[noreturn]] void ThrowUnreachable(const QString& message)
{
    throw CMException(QStringLiteral("SocketException"), message);
}

// A verification against a throw-away hash, so that an unknown account costs as much as a known one.
const QString& DummyHash()
{
    static const QString hash = CMSecretBox::HashPassword(QStringLiteral("no account has this password"));
    return hash;
}

CMErr SqliteCode(const QString& text)
{
    if (text.contains(QLatin1String("FOREIGN KEY constraint failed")))
        return CMErrForeignKey;
    if (text.contains(QLatin1String("UNIQUE constraint failed")) || text.contains(QLatin1String("PRIMARY KEY")))
        return CMErrDuplicateKey;
    if (text.contains(QLatin1String("NOT NULL constraint failed")))
        return CMErrNotNull;
    if (text.contains(QLatin1String("CHECK constraint failed")))
        return CMErrCheck;
    if (text.contains(QLatin1String("database is locked")) || text.contains(QLatin1String("busy")))
        return CMErrBusy;
    if (text.contains(QLatin1String("readonly")))
        return CMErrReadOnly;
    if (text.contains(QLatin1String("no such")))
        return CMErrSchema;
    return CMErrUnknown;
}

CMErr PostgresCode(const QString& state)
{
    if (state == QLatin1String("23503"))
        return CMErrForeignKey;
    if (state == QLatin1String("23505"))
        return CMErrDuplicateKey;
    if (state == QLatin1String("23502"))
        return CMErrNotNull;
    if (state == QLatin1String("23514"))
        return CMErrCheck;
    if (state == QLatin1String("40001") || state == QLatin1String("40P01"))
        return CMErrConcurrency;
    if (state == QLatin1String("22001"))
        return CMErrValueTooLong;
    if (state == QLatin1String("25006"))
        return CMErrReadOnly;
    if (state == QLatin1String("55P03"))
        return CMErrBusy;
    if (state.startsWith(QLatin1String("08")))
        return CMErrConnectionLost;
    if (state.startsWith(QLatin1String("42")))
        return CMErrSchema;
    if (state.startsWith(QLatin1String("22")))
        return CMErrInvalidValue;
    return CMErrUnknown;
}

QString Explain(CMErr code)
{
    switch (code) {
    case CMErrForeignKey: return QStringLiteral("The record is still in use, or refers to a record that does not exist.");
    case CMErrDuplicateKey: return QStringLiteral("Another record already has this name or key.");
    case CMErrNotNull: return QStringLiteral("A required value is missing.");
    case CMErrCheck: return QStringLiteral("A value is outside what the store allows.");
    case CMErrConcurrency: return QStringLiteral("Another administrator changed the store at the same time; try again.");
    case CMErrValueTooLong: return QStringLiteral("A value is too long.");
    case CMErrBusy: return QStringLiteral("The store is busy with another change; try again.");
    case CMErrReadOnly: return QStringLiteral("The store can only be read.");
    case CMErrSchema: return QStringLiteral("The store's schema does not fit this program.");
    case CMErrInvalidValue: return QStringLiteral("A value is not valid.");
    default: return QStringLiteral("The store refused the operation.");
    }
}

} // namespace

std::shared_ptr<CMSession> CMSession::Open(const CMStoreLocation& location, const QString& keyFile, const QString& serverName,
                                           Check check)
{
    std::shared_ptr<CMSession> s(new CMSession);
    s->m_serverName = serverName;
    s->m_keyFile = keyFile;
    s->m_connectionName = QStringLiteral("quadrelstore-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    QSqlDatabase db;
    if (location.kind == CMStoreLocation::SQLite) {
        s->m_dialect = CMStoreSchema::SQLite;
        const QFileInfo info(location.path);
        if (!info.exists() && check != Check::None)
            ThrowUnreachable(QStringLiteral("The store of server %1 is not there (%2).").arg(serverName, location.path));
        if (!info.exists())
            QDir().mkpath(info.absolutePath());
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), s->m_connectionName);
        db.setDatabaseName(location.path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        s->m_dialect = CMStoreSchema::PostgreSQL;
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), s->m_connectionName);
        db.setHostName(location.host);
        db.setPort(location.port);
        db.setDatabaseName(location.database);
        if (!location.user.isEmpty())
            db.setUserName(location.user);
        // A server host that vanishes without closing the connection must not hold a query (and so the
        // console's window) until TCP gives up on its own after many minutes.
        db.setConnectOptions(QStringLiteral("connect_timeout=10;keepalives_idle=30;keepalives_interval=5;"
                                            "keepalives_count=3;tcp_user_timeout=15000"));
    }
    if (!db.open()) {
        const QString why = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(s->m_connectionName);
        ThrowUnreachable(QStringLiteral("The store of server %1 cannot be reached: %2").arg(serverName, why));
    }
    s->m_open = true;
    if (s->m_dialect == CMStoreSchema::SQLite) {
        s->Exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        s->Exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    }
    if (check == Check::Current) {
        QSqlDatabase d = s->Db();
        CMStoreSchema::Check(d);
    }
    return s;
}

CMSession::~CMSession()
{
    Close();
}

void CMSession::Close()
{
    if (!m_open)
        return;
    m_open = false;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase CMSession::Db() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QString CMSession::CurrentAccountName()
{
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::geteuid());
}

QString CMSession::CurrentAccountSid()
{
    return QStringLiteral("S-1-22-1-%1").arg(::geteuid());
}

void CMSession::LogOn(int mode, const QString& user, const QString& password)
{
    QString identity;
    if (mode == 1) {
        if (!user.startsWith(StoreAccountPrefix, Qt::CaseInsensitive) || user.size() == StoreAccountPrefix.size())
            throw CMZSecurityException(QStringLiteral("The user name or password is incorrect."));
        const QString account = user.mid(StoreAccountPrefix.size());
        const QString throttleKey = m_serverName.toLower() + u'\n' + account;
        CMLogOnThrottle::BeforeAttempt(throttleKey);
        QSqlQuery q = Exec(QStringLiteral("SELECT \"PasswordHash\" FROM \"store_accounts\" WHERE \"LoginName\" = ?"), {account});
        const bool known = q.next();
        const QString hash = known ? q.value(0).toString() : DummyHash();
        q.finish();
        if (!CMSecretBox::VerifyPassword(hash, password) || !known) {
            CMLogOnThrottle::Failed(throttleKey);
            throw CMZSecurityException(QStringLiteral("The user name or password is incorrect."));
        }
        CMLogOnThrottle::Succeeded(throttleKey);
        identity = StoreAccountPrefix + account;
    } else if (mode == 2) {
        identity = CurrentAccountName();
    } else {
        throw CMZSecurityException(QStringLiteral("The authentication mode %1 is not supported.").arg(mode));
    }
    QSqlQuery q = Exec(QStringLiteral("SELECT \"AdminUserID\" FROM \"admin_users\" WHERE \"WindowsIdentitiy\" = ?"), {identity});
    if (!q.next())
        throw CMZSecurityException(QStringLiteral("The account %1 is not an administrator of server %2.").arg(identity, m_serverName));
    m_adminUserId = q.value(0).toInt();
    q.finish();
    ReloadRights();
}

void CMSession::ReloadRights()
{
    m_rights = 0;
    QSqlQuery q = Exec(QStringLiteral("SELECT r.\"Role\" FROM \"admin_users\" u JOIN \"admin_profile_roles\" r "
                                      "ON r.\"AdminProfileID\" = u.\"AdminProfileID\" WHERE u.\"AdminUserID\" = ?"),
                       {m_adminUserId});
    while (q.next()) {
        const int role = q.value(0).toInt();
        if (role >= CMRoleFirst && role <= CMRoleLast)
            m_rights |= quint64(1) << role;
    }
}

bool CMSession::HasRole(int role) const
{
    return role >= CMRoleFirst && role <= CMRoleLast && (m_rights & (quint64(1) << role)) != 0;
}

void CMSession::RequireRole(int role) const
{
    if (!HasRole(role))
        throw CMZSecurityException(QStringLiteral("You do not have the right to make this change (role %1).").arg(role));
}

QSqlQuery CMSession::Exec(const QString& sql, const QVariantList& binds)
{
    if (!m_open)
        throw CMException(QStringLiteral("ObjectDisposedException"), QStringLiteral("The connection to the store is closed."));
    ++m_statements;
    QSqlQuery q(Db());
    q.setForwardOnly(true);
    if (binds.isEmpty()) {
        // Transaction control cannot be prepared on every server; without values there is nothing to bind.
        if (!q.exec(sql))
            ThrowDbError(q.lastError());
        return q;
    }
    if (!q.prepare(sql))
        ThrowDbError(q.lastError());
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec())
        ThrowDbError(q.lastError());
    return q;
}

void CMSession::ThrowDbError(const QSqlError& error) const
{
    // SQLite files report failed steps as connection errors too; only a server connection can be lost.
    // A server that went away mid-statement comes back as a statement error, after which the driver
    // has closed the connection.
    if (m_dialect == CMStoreSchema::PostgreSQL && !Db().isOpen())
        ThrowUnreachable(QStringLiteral("The connection to the store of server %1 was lost.").arg(m_serverName));
    const CMErr code = m_dialect == CMStoreSchema::PostgreSQL ? PostgresCode(error.nativeErrorCode())
                                                              : SqliteCode(error.databaseText() + u' ' + error.driverText());
    if (code == CMErrConnectionLost)
        ThrowUnreachable(QStringLiteral("The connection to the store of server %1 was lost.").arg(m_serverName));
    throw CMUserDbException(code, Explain(code) + QStringLiteral(" (") + error.databaseText().trimmed() + u')');
}

void CMSession::Begin()
{
    if (m_depth == 0) {
        m_undo.clear();
        m_rollbackOnly = false;
        Exec(m_dialect == CMStoreSchema::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    }
    ++m_depth;
}

void CMSession::Commit()
{
    if (m_depth <= 0)
        return;
    if (m_depth > 1) {
        --m_depth;
        return;
    }
    if (m_rollbackOnly) {
        Rollback();
        throw CMException(QStringLiteral("TransactionAbortedException"),
                          QStringLiteral("A part of the change failed, so none of it was stored."));
    }
    try {
        Exec(QStringLiteral("COMMIT"));
    } catch (...) {
        Rollback();
        throw;
    }
    m_depth = 0;
    m_undo.clear();
}

void CMSession::Rollback()
{
    if (m_depth <= 0)
        return;
    if (--m_depth > 0) {
        m_rollbackOnly = true;
        return;
    }
    if (m_open)
        QSqlQuery(Db()).exec(QStringLiteral("ROLLBACK"));
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it)
        (*it)();
    m_undo.clear();
    m_rollbackOnly = false;
}

void CMSession::RunInSavepoint(const std::function<void()>& step)
{
    if (m_depth <= 0)
        throw CMException(QStringLiteral("InvalidOperationException"), QStringLiteral("A savepoint needs a transaction."));
    const QString name = QStringLiteral("step%1").arg(++m_savepoints);
    Exec(QStringLiteral("SAVEPOINT ") + name);
    const bool rollbackOnly = m_rollbackOnly;
    const size_t undoCount = m_undo.size();
    const int depth = m_depth;
    try {
        step();
        Exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
    } catch (...) {
        if (m_open) {
            QSqlQuery(Db()).exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
            QSqlQuery(Db()).exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
        }
        for (size_t i = m_undo.size(); i > undoCount; --i)
            m_undo[i - 1]();
        m_undo.resize(undoCount);
        m_depth = depth;
        m_rollbackOnly = rollbackOnly;
        throw;
    }
}

void CMSession::OnRollback(std::function<void()> undo)
{
    if (m_depth > 0)
        m_undo.push_back(std::move(undo));
}

QString CMSession::PinHash(const QString& pin)
{
    const QByteArray key = CMSecretBox::LoadKey(m_keyFile);
    if (key.isEmpty())
        throw CMException(QStringLiteral("ConfigurationErrorsException"),
                          QStringLiteral("The key file of server %1 is missing, so no PIN can be checked or stored.").arg(m_serverName));
    return CMSecretBox::PinHash(key, pin);
}

QString CMSession::SealSecret(const QString& plain)
{
    const QByteArray key = CMSecretBox::LoadKey(m_keyFile);
    if (key.isEmpty())
        throw CMException(QStringLiteral("ConfigurationErrorsException"),
                          QStringLiteral("The key file of server %1 is missing, so no password can be stored.").arg(m_serverName));
    return CMSecretBox::Encrypt(key, plain);
}

} // namespace ZConfigStore
