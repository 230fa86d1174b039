#pragma once
// CUserPropertiesRelation: the user's relations page of the console sheet: the user's signal
// relations with other users and groups, saved with the sheet.
#include "console/sheetdef.h"
#include "users/relationspage.h"

#include <functional>

struct UserSheetData;

class CUserPropertiesRelation : public CRelationsPage {
public:
    CUserPropertiesRelation();
    void SetData(CRelationData* relations, int localSiteId, const std::vector<int>& looseSiteIds)
    {
        SetRelationData(relations, localSiteId, looseSiteIds);
    }
    // The page in a user sheet over the relation data the sheet keeps; its state goes into that
    // data with the sheet's write-back.
    static SheetPageDef PageDef(std::function<CRelationData*(UserSheetData&)> relationsOf);
};
