#pragma once
// An administrator at a SQL prompt: one statement on the administrator's own database role (a
// store account's role of a PostgreSQL store), past the library, with what it answered.
#include "platform/storeclient/cmstorelocation.h"
#include "platform/storeclient/cmstoresecurity.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>

struct AdministratorSqlResult {
    QSqlError error;
    QVariantList row;  // the first row's columns, if it returned one
    bool Refused() const { return error.isValid(); }
    // The server's own refusal for want of a right (privilege, policy or the store's rule).
    bool RefusedForRights() const { return error.nativeErrorCode() == QLatin1String("42501"); }
};

inline AdministratorSqlResult ExecAsAdministrator(const ZConfigStore::CMStoreLocation& store, const QString& login,
                                                  const QString& password, const QString& sql, const QVariantList& binds = {})
{
    const QString connection = QStringLiteral("prompt-") + login;
    AdministratorSqlResult result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(store.host);
        db.setPort(store.port);
        db.setDatabaseName(store.database);
        db.setUserName(ZConfigStore::CMStoreSecurity::RoleOfIdentity(store.database, QStringLiteral("quadrel:") + login));
        db.setPassword(password);
        if (db.open()) {
            QSqlQuery q(db);
            // Without values as typed (not every statement can be prepared).
            bool ran = false;
            if (binds.isEmpty()) {
                ran = q.exec(sql);
            } else {
                q.prepare(sql);
                for (const QVariant& b : binds)
                    q.addBindValue(b);
                ran = q.exec();
            }
            if (ran && q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    result.row << q.value(i);
            result.error = q.lastError();
            q.finish();
            db.close();
        } else {
            result.error = db.lastError();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}
