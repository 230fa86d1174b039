#pragma once
// CUserPropertiesRelation: the user's relations page of the console sheet: the user's signal
// relations with other users and groups, saved with the sheet.
#include "users/relationspage.h"

class CUserPropertiesRelation : public CRelationsPage {
public:
    CUserPropertiesRelation();
    void SetData(CRelationData* relations, int localSiteId, const std::vector<int>& looseSiteIds)
    {
        SetRelationData(relations, localSiteId, looseSiteIds);
    }
};
