/*
 * Loads users into the enumerator through fixed filters and builds the value lists shown beside
 * them. The filter methods hand a condition with bound values to the inherited Execute calls; the
 * look-ups of one user then reject an empty result and move to the first row, so the caller finds
 * the enumerator positioned. The value lists and the short name check run their own queries on the
 * session instead, after Require().
 */
#include "platform/storeclient/cmuserenum.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmvaluelistquery.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include <QSqlQuery>
#include <QStringList>

namespace ZConfigStore::ZUsers {
namespace {

// Each query's column order is a contract with CMValueListQuery::Build: key, text, description
// and, as a fourth column, the site. LocationDefaultPAP uses this to put the prefix in the text
// and the location's name in the description.
const CMValueListQuery::Spec Lists[] = {
    {CMValueListGroupID, "GroupID", R"(SELECT "GroupID", "Name", "Comment" FROM "groups" ORDER BY "GroupID")"},
    {CMValueListProfileID, "ProfileID", R"(SELECT "ProfileID", "Name", "Description" FROM "access_profiles" ORDER BY "ProfileID")"},
    {CMValueListLocationID, "LocationID", R"(SELECT "LocationID", "Name", "Description" FROM "locations" ORDER BY "LocationID")"},
    {CMValueListUserID, "UserID", R"(SELECT "UserID", "Name", "Comment" FROM "users" ORDER BY "UserID")"},
    {CMValueListAdminProfileID, "AdminProfileID",
     R"(SELECT "AdminProfileID", "Name", "Description" FROM "admin_profiles" ORDER BY "AdminProfileID")"},
    {CMValueListFeatureProfileID, "FeatureProfileID",
     R"(SELECT "FeatureProfileID", "Name", "Description" FROM "feature_profiles" ORDER BY "FeatureProfileID")"},
    {CMValueListLocationDefaultPAP, "LocationDefaultPAP",
     R"(SELECT "LocationID", "DefaultPublicAccessPrefix", "Name" FROM "locations" ORDER BY "LocationID")"},
    {CMValueListExternalUsers, "ExternalUsers",
     R"(SELECT "PartyID", "Name", "Description", "SiteID" FROM "external_parties" WHERE "Kind" = 0 ORDER BY "SiteID", "PartyID")"},
    {CMValueListExternalGroups, "ExternalGroups",
     R"(SELECT "PartyID", "Name", "Description", "SiteID" FROM "external_parties" WHERE "Kind" = 1 ORDER BY "SiteID", "PartyID")"},
};

} // namespace

CMValueListCollection CMUserEnum::getValueLists(int selector) const
{
    Require();
    // The selector is a bit mask: 20 (4 + 16) yields ProfileID and UserID, in the order of the
    // table above. A bit without a row there, such as 256, adds nothing.
    return CMValueListQuery::Build(Data()->session.lock(), Lists, static_cast<int>(std::size(Lists)), selector);
}

// Run this after a filter: it refuses zero rows only, so if several users match, the first one
// becomes current.
void CMUserEnum::RequireOne(const QString& what)
{
    if (Count() == 0)
        throw CMException(QStringLiteral("ObjectNotFoundException"), QStringLiteral("There is no user %1.").arg(what));
    MoveFirst();
}

void CMUserEnum::AddUserToEnumByAutoLoginPhone(const wchar_t* phone)
{
    ExecuteFieldFilter(CMUserEntry::AutoLoginPhone, phone ? QVariant(FromWide(phone)) : QVariant(), CMOrderByList());
    RequireOne(QStringLiteral("with the automatic log-in phone %1").arg(FromWide(phone)));
}

void CMUserEnum::AddUserToEnumByUserID(int userId)
{
    ExecuteFieldFilter(CMUserEntry::UserID, userId, CMOrderByList());
    // Asked for by its key, the user was known: it is gone, and the caller names it.
    if (Count() == 0)
        throw CMException(QStringLiteral("ObjectNotFoundException"),
                          CMZSqlMapper::RecordGone(QStringLiteral("user")).Message());
    MoveFirst();
}

void CMUserEnum::ExecuteFoldedNameFilter(const wchar_t* name)
{
    ExecuteWhere(QStringLiteral(R"(LOWER("Name") = LOWER(?))"), {FromWide(name ? name : L"")}, CMOrderByList());
}

void CMUserEnum::ExecuteSipUserIdFilter(const wchar_t* sipUserId)
{
    ExecuteWhere(QStringLiteral(R"(LOWER("SIPUserID") = LOWER(?))"), {FromWide(sipUserId ? sipUserId : L"")}, CMOrderByList());
}

void CMUserEnum::ExecuteFaxNumberOwnerFilter(const CMOrderByList& order)
{
    // EXISTS keeps a user with two fax numbers to one row, where a join would repeat the user.
    ExecuteWhere(QStringLiteral(R"(EXISTS (SELECT 1 FROM "internal_numbers" i WHERE i."UserID" = "users"."UserID" AND i."IsFaxNumber" <> 0))"),
                 {}, order);
}

void CMUserEnum::ExecuteUserIDsFilter(const QList<int>& userIds)
{
    if (userIds.isEmpty()) {
        // An empty IN () is a syntax error in PostgreSQL, so a condition that matches nothing
        // stands in and still leaves an empty result.
        ExecuteWhere(QStringLiteral("1 = 0"), {}, CMOrderByList());
        return;
    }
    QStringList marks;
    QVariantList binds;
    for (int id : userIds) {
        marks << QStringLiteral("?");
        binds << id;
    }
    // The IDs 3 and 8 give "UserID" IN (?, ?), with both values bound in that order.
    ExecuteWhere(QStringLiteral(R"("UserID" IN (%1))").arg(marks.join(QStringLiteral(", "))), binds, CMOrderByList());
}

BOOL CMUserEnum::IsShortNameFree(const wchar_t* shortName) const
{
    Require();
    QSqlQuery q = Data()->session.lock()->Exec(QStringLiteral(R"(SELECT 1 FROM "users" WHERE "ShortName" = ?)"), {FromWide(shortName)});
    return q.next() ? FALSE : TRUE;
}

} // namespace ZConfigStore::ZUsers
