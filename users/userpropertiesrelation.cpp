#include "users/userpropertiesrelation.h"

#include "users/userids.h"

CUserPropertiesRelation::CUserPropertiesRelation() : CRelationsPage(IDD_USER_RELATIONS) {}
