// The admin facade's groups view and signal relations. Relations are written through the mapper,
// which checks the owner's change right on the row.
#include "platform/storeclient/cmadminfacade.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmzsqlmapper.h"

namespace ZConfigStore::ZAdmin {
namespace {

using Relation = ZUsers::CMSignalRelationEntry;

// The one order that the four reads of several relations share, so their lists agree with each
// other.
CMOrderByList BySigRelId()
{
    CMOrderByList order;
    order.Add(L"SigRelID", TRUE);
    return order;
}

// The local site's key; 0 when the store names none. A party of site 0 is local too.
int LocalSiteOf(const std::shared_ptr<CMSession>& s)
{
    // Should more than one row carry the local flag, the lowest ConnectedQuadrelID is taken, so
    // repeated calls give the same site.
    QSqlQuery q = s->Exec(QStringLiteral(R"(SELECT "ConnectedQuadrelID" FROM "connected_sites" WHERE "IsLocalSite" <> 0
                                            ORDER BY "ConnectedQuadrelID")"));
    return q.next() ? q.value(0).toInt() : 0;
}

// Copies a key into its local column when its site is the local one, so the store removes the
// relation with that party.
void SetLocal(Relation& entry, int keyField, int siteField, int localField, int localSite)
{
    // With local site 3, user key 12 at site 3 or 0 is copied to the local column; at site 5 the
    // local column is set to null, whatever it held before.
    const int site = entry.GetValue(siteField).toInt();
    if (!entry.IsFieldNull(keyField) && (site == 0 || site == localSite))
        entry.SetValue(localField, entry.GetValue(keyField));
    else
        entry.SetFieldNull(localField);
}

} // namespace

// Picks the members with a subquery instead of a join, so a user comes once even if group_members
// held the pair twice. A group without members gives an empty collection.
ZUsers::CMUserAdminView1PrimaryCollection CMAdminFacade::GetGroupMembersAdminView1(int groupId, const std::vector<int>& columns) const
{
    return ZUsers::CMUserAdminView1PrimaryCollection(
        CMZSqlMapper::Select(SessionOrThrow(), ZUsers::CMUserAdminView1Entry::Definition(),
                             QStringLiteral(R"("UserID" IN (SELECT "UserID" FROM "group_members" WHERE "GroupID" = ?))"), {groupId},
                             CMOrderByList(), columns));
}

ZUsers::CMGroupAdminView1PrimaryCollection CMAdminFacade::GetGroupAdminView1() const
{
    return ZUsers::CMGroupAdminView1PrimaryCollection(
        CMZSqlMapper::Select(SessionOrThrow(), ZUsers::CMGroupAdminView1Entry::Definition(), QString(), {}));
}

ZUsers::CMGroupAdminView1PrimaryCollection CMAdminFacade::GetGroupAdminView1(int groupId) const
{
    const CMZTableDef& def = ZUsers::CMGroupAdminView1Entry::Definition();
    // The column name is taken from the view's definition through the field index, so the
    // condition follows the definition; the ID itself is bound.
    return ZUsers::CMGroupAdminView1PrimaryCollection(CMZSqlMapper::Select(
        SessionOrThrow(), def, CMZSqlMapper::Quote(def.fields[ZUsers::CMGroupAdminView1Entry::GroupID].name) + QStringLiteral(" = ?"), {groupId}));
}

ZUsers::CMSignalRelationPrimaryCollection CMAdminFacade::GetAllSignalRelations() const
{
    return ZUsers::CMSignalRelationPrimaryCollection(CMZSqlMapper::Select(SessionOrThrow(), Relation::Definition(), QString(), {}, BySigRelId()));
}

ZUsers::CMSignalRelationsAggregatedTypePrimaryCollection CMAdminFacade::GetAllSignalRelationsWithAggregatedType() const
{
    return ZUsers::CMSignalRelationsAggregatedTypePrimaryCollection(
        CMZSqlMapper::Select(SessionOrThrow(), ZUsers::CMSignalRelationsAggregatedTypeEntry::Definition(), QString(), {}, BySigRelId()));
}

// Finds relations with the user at either end, which is why the ID is bound twice. Only the local
// columns are compared: AddSignalRelation leaves them null for a party of another site, so a
// foreign user who happens to have the same number does not match. The unnamed flag has no effect.
ZUsers::CMSignalRelationPrimaryCollection CMAdminFacade::GetUsersSignalRelations(int userId, bool) const
{
    return ZUsers::CMSignalRelationPrimaryCollection(CMZSqlMapper::Select(
        SessionOrThrow(), Relation::Definition(), QStringLiteral(R"("LocalUserId" = ? OR "LocalSignalToUserId" = ?)"), {userId, userId},
        BySigRelId()));
}

// The same search for a group, on the two local group columns; the flag is ignored here too.
ZUsers::CMSignalRelationPrimaryCollection CMAdminFacade::GetGroupSignalRelations(int groupId, bool) const
{
    return ZUsers::CMSignalRelationPrimaryCollection(CMZSqlMapper::Select(
        SessionOrThrow(), Relation::Definition(), QStringLiteral(R"("LocalGroupId" = ? OR "LocalSignalToGroupId" = ?)"),
        {groupId, groupId}, BySigRelId()));
}

// Fills in the local columns and then stores the relation as the single addition of a fresh
// collection. The caller's entry is changed on the way: its four local columns are overwritten.
void CMAdminFacade::AddSignalRelation(Relation& entry)
{
    auto s = SessionOrThrow();
    if (entry.IsNull())
        throw CMException(QStringLiteral("ArgumentNullException"), QStringLiteral("No signal relation to add."));
    const int localSite = LocalSiteOf(s);
    // The first two keys are judged by SiteId, the two signal-to keys by SignalToSiteId, so a
    // relation can have one local end and one at another site.
    SetLocal(entry, Relation::UserId, Relation::SiteId, Relation::LocalUserId, localSite);
    SetLocal(entry, Relation::GroupId, Relation::SiteId, Relation::LocalGroupId, localSite);
    SetLocal(entry, Relation::SignalToUserId, Relation::SignalToSiteId, Relation::LocalSignalToUserId, localSite);
    SetLocal(entry, Relation::SignalToGroupId, Relation::SignalToSiteId, Relation::LocalSignalToGroupId, localSite);
    auto added = std::make_shared<CMZCollectionData>(Relation::Definition(), s, CMZCollectionData::Primary);
    // No row meets this condition: the collection starts empty and was not read from the store.
    added->whereSql = QStringLiteral("1 = 0");
    ZUsers::CMSignalRelationPrimaryCollection(added).Add(entry);
    CMZSqlMapper::Store(s, *added);
}

// Deletes a relation as the caller last saw it: the row is fetched again, given the caller's read
// values and version, removed from the collection and stored. A relation that is already gone is
// no error.
void CMAdminFacade::DeleteSignalRelation(int sigRelId, const QVariantList& read, qint64 version)
{
    // The read must hold one value per field of the definition, or it could not be compared field
    // by field. This is tested before the store is asked for anything.
    if (read.size() != static_cast<qsizetype>(Relation::Definition().fields.size()))
        throw CMZSqlMapper::NoRead(QStringLiteral("relation"));
    auto s = SessionOrThrow();
    ZUsers::CMSignalRelationPrimaryCollection rows(
        CMZSqlMapper::Select(s, Relation::Definition(), QStringLiteral(R"("SigRelID" = ?)"), {sigRelId}));
    // Another console removed it already: what was asked is done.
    if (rows.get_Count() == 0)
        return;
    // Compared with the caller's read, not with this one.
    rows.get_Item(0).ReadAs(read, version);
    // ReadAs has to come before this, while the row is still item 0; Store then carries the
    // removal to the table.
    rows.RemoveAt(0);
    CMZSqlMapper::Store(s, *rows.Data());
}

} // namespace ZConfigStore::ZAdmin
