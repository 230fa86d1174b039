#include "platform/storeclient/cmportbundleenum.h"
#include "platform/storeclient/cmvaluelistquery.h"

namespace ZConfigStore::ZPortBundle {
namespace {

const CMValueListQuery::Spec Lists[] = {
    {CMValueListLocationID, "LocationID", R"(SELECT "LocationID", "Name", "Description" FROM "locations" ORDER BY "LocationID")"},
    {CMValueListProfileID, "ProfileID", R"(SELECT "ProfileID", "Name", "Description" FROM "access_profiles" ORDER BY "ProfileID")"},
    {CMValueListUserID, "UserID", R"(SELECT "UserID", "Name", "Comment" FROM "users" ORDER BY "Name", "UserID")"},
    {CMValueListGroupID, "GroupID", R"(SELECT "GroupID", "Name", "Comment" FROM "groups" ORDER BY "Name", "GroupID")"},
};

} // namespace

CMValueListCollection CMPortBundleEnum::getValueLists(int selector) const
{
    return CMValueListQuery::Build(SessionOrThrow(), Lists, static_cast<int>(std::size(Lists)), selector);
}

} // namespace ZConfigStore::ZPortBundle
