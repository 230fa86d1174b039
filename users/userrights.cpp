#include "users/userrights.h"

#include "store/accesscds.h"

bool IsCallRoutingEnabled(CAccessCDS* access, int userId)
{
    // The store's feature check of a user comes with the feature profiles; until then no user
    // counts as enabled, so nothing is offered that the store could not confirm.
    (void)access;
    (void)userId;
    return false;
}
