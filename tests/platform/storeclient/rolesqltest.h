#pragma once
// Raw SQL on a shared (PostgreSQL) store as the database role of an administrator with given
// rights, past the library: what a second program or a SQL prompt could do. The store is created
// for each test; administrators are made on first use, each with a profile of exactly its rights
// (or by the test itself, with the password "pw-" + login).
#include "storefixture.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <map>

struct RawSqlResult {
    QSqlError error;
    int rows = -1;       // rows the statement wrote; -1 after an error
    QVariantList row;    // the first row's columns, if it returned one
    // PostgreSQL itself refused: a privilege, policy or trigger refusal (42501), or row policies
    // left every row out of an update or delete.
    bool Refused() const;
    // The server's own refusal for want of a right (privilege, policy or the store's rule).
    bool RefusedForRights() const;
    // Went through and wrote at least one row.
    bool Wrote() const { return !error.isValid() && rows > 0; }
    std::string Text() const;
};

class RoleSqlTest : public StoreTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Tests of rules both kinds of store hold run on SQLite too (where no database role exists).
    virtual bool SharedStoreOnly() const { return true; }

    // The login of an administrator with exactly these rights (password "pw-" + login).
    QString AdminWith(const std::vector<int>& rights);
    // An administrator with every right (0 to 56), besides the store's first one.
    QString FullAdmin();
    // A store account: a database role of the store's group, but no administrator.
    QString StoreAccount();
    // Runs the statement as the login and commits it (a login of the test's own has the password
    // "pw-" + login).
    RawSqlResult Run(const QString& login, const QString& sql, const QVariantList& binds = {});
    // Runs the statement as the login in a transaction of its own that is rolled back, so that each
    // attempt meets the same store.
    RawSqlResult Attempt(const QString& login, const QString& sql, const QVariantList& binds = {});
    // A connection as the login, named `name` (one of its own, for a transaction the test keeps
    // open), closed when the test ends; not open, with its error, when the server refused it.
    QSqlDatabase ConnectAs(const QString& login, const QString& name);

private:
    RawSqlResult Exec(const QString& login, const QString& sql, const QVariantList& binds, bool keep);

    std::map<std::vector<int>, QString> m_admins;
    bool m_account = false;
    std::map<QString, QString> m_connections;   // login -> connection name
    QStringList m_opened;                       // every connection's name
};
