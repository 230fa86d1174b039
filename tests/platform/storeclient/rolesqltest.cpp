/*
 * Runs raw SQL under the database role of a chosen login and hands back the server's answer.
 * AdminWith, FullAdmin and StoreAccount create a login on first request, with the password scheme
 * that ConnectAs later relies on. Run and Attempt both pass through Exec and differ only in
 * whether the statement's work is kept. Exec opens a connection on a login's first statement and
 * reuses it afterwards; m_opened also holds the names of connections a test opened itself, so that
 * TearDown can drop them before the base fixture cleans up.
 */
#include "rolesqltest.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmstoresecurity.h"

using namespace ZConfigStore;

bool RawSqlResult::Refused() const
{
    // Row policies hide rows without raising an error, so 0 rows written counts as a refusal. An
    // error counts only with code 42501; a syntax error, for instance, gives false.
    return error.isValid() ? RefusedForRights() : rows == 0;
}

bool RawSqlResult::RefusedForRights() const
{
    return error.nativeErrorCode() == QLatin1String("42501");
}

std::string RawSqlResult::Text() const
{
    return (error.isValid() ? error.text() : QStringLiteral("wrote %1 rows").arg(rows)).toStdString();
}

void RoleSqlTest::SetUp()
{
    StoreTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // checked here before a store is created.
    if (IsSkipped() || HasFatalFailure())
        return;
    if (GetParam() != Backend::PostgreSQL && SharedStoreOnly())
        GTEST_SKIP() << "raw SQL as an administrator's database role needs a PostgreSQL store";
    CreateStore();
}

void RoleSqlTest::TearDown()
{
    for (const QString& name : m_opened) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    m_opened.clear();
    m_connections.clear();
    StoreTest::TearDown();
}

QString RoleSqlTest::AdminWith(const std::vector<int>& rights)
{
    // The vector is the key as given, order included: {11, 12} and {12, 11} make two
    // administrators, r11_12 and r12_11.
    const auto known = m_admins.find(rights);
    if (known != m_admins.end())
        return known->second;
    QStringList numbers;
    for (int r : rights)
        numbers << QString::number(r);
    // Database role names are short; a long list of rights gets a numbered name.
    QString login = QStringLiteral("r") + numbers.join(u'_');
    // The map grows with each new administrator, so its size gives an unused number: the first
    // long list in a test becomes rmany0.
    if (login.size() > 24)
        login = QStringLiteral("rmany%1").arg(m_admins.size());
    AddAdministrator(login, QStringLiteral("pw-") + login, rights);
    m_admins.emplace(rights, login);
    return login;
}

QString RoleSqlTest::FullAdmin()
{
    std::vector<int> all;
    for (int r = CMRoleFirst; r <= CMRoleLast; ++r)
        all.push_back(r);
    return AdminWith(all);
}

QString RoleSqlTest::StoreAccount()
{
    const QString login = QStringLiteral("account");
    if (!m_account)
        AddAccountOnly(login, QStringLiteral("pw-") + login);
    m_account = true;
    return login;
}

RawSqlResult RoleSqlTest::Run(const QString& login, const QString& sql, const QVariantList& binds)
{
    return Exec(login, sql, binds, true);
}

RawSqlResult RoleSqlTest::Attempt(const QString& login, const QString& sql, const QVariantList& binds)
{
    return Exec(login, sql, binds, false);
}

QSqlDatabase RoleSqlTest::ConnectAs(const QString& login, const QString& name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(m_location->host);
    db.setPort(m_location->port);
    db.setDatabaseName(m_location->database);
    db.setUserName(CMStoreSecurity::RoleOfIdentity(m_location->database, QStringLiteral("quadrel:") + login));
    db.setPassword(QStringLiteral("pw-") + login);
    db.open();
    // Noted even when open() failed, because addDatabase has registered the name either way.
    m_opened << name;
    return db;
}

RawSqlResult RoleSqlTest::Exec(const QString& login, const QString& sql, const QVariantList& binds, bool keep)
{
    // Counts on across tests, so a login used again in a later test gets a new connection name.
    static int connections = 0;
    RawSqlResult result;
    QString name;
    if (const auto open = m_connections.find(login); open != m_connections.end()) {
        name = open->second;
    } else {
        name = QStringLiteral("rolesql-%1-%2").arg(login).arg(++connections);
        QSqlDatabase db = ConnectAs(login, name);
        if (!db.isOpen()) {
            result.error = db.lastError();
            return result;
        }
        m_connections.emplace(login, name);
    }
    QSqlDatabase db = QSqlDatabase::database(name, false);
    // Without this transaction, as in Run, the server commits the statement by itself.
    if (!keep)
        db.transaction();
    QSqlQuery q(db);
    bool ok;
    if (binds.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (const QVariant& b : binds)
            q.addBindValue(b);
        ok = ok && q.exec();
    }
    if (ok) {
        result.rows = q.numRowsAffected();
        if (q.isSelect() && q.next())
            for (int i = 0; i < q.record().count(); ++i)
                result.row << q.value(i);
    } else
        result.error = q.lastError();
    // Before the statement is freed: a failed one leaves the transaction unable to free it.
    if (!keep)
        db.rollback();
    return result;
}
