/*
 * Runs the group queries that go beyond the general enumerator: by everyone flag, by one ID and by
 * member count.
 */
#include "platform/storeclient/cmgroupenum.h"
#include "platform/storeclient/cmsession.h"

namespace ZConfigStore::ZUsers {

void CMGroupEnum::ExecuteJoinFilter(int groupId)
{
    // An ID of 0 or less is bound as -1, so only the everyone groups match.
    ExecuteWhere(QStringLiteral(R"("IsEveryoneGroup" <> 0 OR "GroupID" = ?)"), {groupId > 0 ? groupId : -1}, CMOrderByList());
}

CMGroupEntry CMGroupEnum::AddUserToEnumByGroupID(int groupId)
{
    ExecuteIDFilter(groupId);
    return GetObjectByPrimaryKey(groupId);
}

int CMGroupEnum::MemberCount(int groupId) const
{
    Require();
    QSqlQuery q = Data()->session.lock()->Exec(QStringLiteral(R"(SELECT COUNT(*) FROM "group_members" WHERE "GroupID" = ?)"), {groupId});
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace ZConfigStore::ZUsers
