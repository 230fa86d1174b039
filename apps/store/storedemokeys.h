#pragma once
// The demo's look-up of stored keys by name: the query's first column is the key, the second the name.
#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmsession.h"

#include <QHash>
#include <QSqlQuery>

inline QHash<QString, int> DemoKeys(ZConfigStore::CMLibManager& manager, const QString& sql)
{
    QHash<QString, int> keys;
    QSqlQuery q = manager.Session()->Exec(sql);
    while (q.next())
        keys.insert(q.value(1).toString(), q.value(0).toInt());
    return keys;
}
