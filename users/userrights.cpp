#include "users/userrights.h"

#include "store/accesscds.h"

bool IsCallRoutingEnabled(CAccessCDS* access, int userId)
{
    return access && access->IsCallRoutingEnabledForUser(userId);
}
