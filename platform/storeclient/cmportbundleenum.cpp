/*
 * Answers the queries made around trunk groups: value lists for choosing, routed numbers, provider
 * profiles and number profiles. Each method calls Require() first, then locks the session held in
 * the enumerator's data and hands it to the helper that runs the statement. Rows come back wrapped
 * in a typed collection, except from LockRoutedNumbers, which returns nothing.
 */
#include "platform/storeclient/cmportbundleenum.h"
#include "platform/storeclient/cmvaluelistquery.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "platform/storeclient/cmstoresecurity.h"
#include "platform/storeclient/cmsession.h"

namespace ZConfigStore::ZPortBundle {
namespace {

// Locations and profiles sort by key; users and groups sort by name, with the key breaking ties so
// that equal names keep a fixed order.
const CMValueListQuery::Spec Lists[] = {
    {CMValueListLocationID, "LocationID", R"(SELECT "LocationID", "Name", "Description" FROM "locations" ORDER BY "LocationID")"},
    {CMValueListProfileID, "ProfileID", R"(SELECT "ProfileID", "Name", "Description" FROM "access_profiles" ORDER BY "ProfileID")"},
    {CMValueListUserID, "UserID", R"(SELECT "UserID", "Name", "Comment" FROM "users" ORDER BY "Name", "UserID")"},
    {CMValueListGroupID, "GroupID", R"(SELECT "GroupID", "Name", "Comment" FROM "groups" ORDER BY "Name", "GroupID")"},
};

} // namespace

CMValueListCollection CMPortBundleEnum::getValueLists(int selector) const
{
    Require();
    // The selector is a sum of CMValueLists bits: 10, that is 2 + 8, asks for the locations and
    // the users.
    return CMValueListQuery::Build(Data()->session.lock(), Lists, static_cast<int>(std::size(Lists)), selector);
}

CMRoutedNumberPrimaryCollection CMPortBundleEnum::GetRoutedNumbers(int portBundleId) const
{
    Require();
    return CMRoutedNumberPrimaryCollection(CMZSqlMapper::Select(
        Data()->session.lock(), CMRoutedNumberEntry::Definition(), QStringLiteral("\"PortBundleID\" = ?"), {portBundleId}));
}

void CMPortBundleEnum::LockRoutedNumbers(int portBundleId) const
{
    Require();
    // The session is dereferenced here, so it must still be alive when the lock is taken.
    CMStoreSecurity::LockRoutingRecords(*Data()->session.lock(), portBundleId);
}

} // namespace ZConfigStore::ZPortBundle

namespace ZConfigStore::ZPortBundle {

CMProviderProfilePrimaryCollection CMPortBundleEnum::GetProviderProfileByPortBundleType(int portBundleType) const
{
    Require();
    CMOrderByList order;
    order.Add(L"ProviderProfileID");
    return CMProviderProfilePrimaryCollection(CMZSqlMapper::Select(Data()->session.lock(), CMProviderProfileEntry::Definition(),
                                                                   QStringLiteral("\"PortBundleType\" = ?"), {portBundleType}, order));
}

CMNumberProfilePrimaryCollection CMPortBundleEnum::GetAllNumberFormatProfiles() const
{
    Require();
    CMOrderByList order;
    order.Add(L"ProfileID");
    // No condition and no parameters, so every profile is read; only the order is given.
    return CMNumberProfilePrimaryCollection(
        CMZSqlMapper::Select(Data()->session.lock(), CMNumberProfileEntry::Definition(), QString(), {}, order));
}

} // namespace ZConfigStore::ZPortBundle
