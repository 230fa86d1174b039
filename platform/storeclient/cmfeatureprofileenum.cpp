/*
 * Counts the users of feature profiles with one grouped query, then lines the counts up with the
 * caller's IDs.
 */
#include "platform/storeclient/cmfeatureprofileenum.h"
#include "platform/storeclient/cmsession.h"
#include <QHash>
#include <QSqlQuery>

namespace ZConfigStore::ZUsers {

CMZIntList CMFeatureProfileEnum::GetAssignedUserCounts(const CMZIntList& featureProfileIds) const
{
    Require();
    // The locked pointer keeps the session alive until the function returns.
    const auto session = Data()->session.lock();
    if (!session)
        throw CMException(QStringLiteral("InvalidOperationException"), QStringLiteral("The store connection is closed."));
    QHash<int, int> counts;
    QSqlQuery q = session->Exec(QStringLiteral("SELECT \"FeatureProfileID\", COUNT(*) FROM \"users\" "
                                               "WHERE \"FeatureProfileID\" IS NOT NULL GROUP BY \"FeatureProfileID\""));
    while (q.next())
        counts.insert(q.value(0).toInt(), q.value(1).toInt());
    // A profile without users has no group in the result and so counts 0, and a repeated ID
    // repeats its count: with 3 users on profile 1 alone, the IDs 2, 1, 1 give 0, 3, 3.
    CMZIntList out;
    for (int id : featureProfileIds.Items())
        out.Add(counts.value(id, 0));
    return out;
}

} // namespace ZConfigStore::ZUsers
