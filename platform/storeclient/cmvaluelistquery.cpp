/*
 * Turns a selector into value lists by running the query of each spec whose bit is set, in the
 * order of the specs.
 */
#include "platform/storeclient/cmvaluelistquery.h"
#include "platform/storeclient/cmsession.h"
#include <QSqlRecord>

namespace ZConfigStore {

CMValueListCollection CMValueListQuery::Build(const std::shared_ptr<CMSession>& session, const Spec* specs, int count,
                                              int selector)
{
    CMValueListCollection lists;
    for (int i = 0; i < count; ++i) {
        if (!(selector & specs[i].bit))
            continue;
        CMValueList list(QString::fromLatin1(specs[i].name));
        QSqlQuery q = session->Exec(QString::fromLatin1(specs[i].sql));
        // The column count tells whether the query supplies a site; with three columns the items
        // get site 0.
        const bool withSite = q.record().count() > 3;
        while (q.next())
            list.Add(CMValueItem(q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                 withSite ? q.value(3).toInt() : 0));
        // A query without rows still adds its list, empty.
        lists.Add(list);
    }
    return lists;
}

} // namespace ZConfigStore
