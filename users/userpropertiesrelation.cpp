/*
 * Builds the relations page of a user sheet: one function creates it over the sheet's relation
 * data and the site ids from the store, the other collects its state at write-back.
 */
#include "users/userpropertiesrelation.h"

#include "store/accesscds.h"
#include "users/userids.h"
#include "users/userpropsheet.h"

CUserPropertiesRelation::CUserPropertiesRelation() : CRelationsPage(IDD_USER_RELATIONS) {}

SheetPageDef CUserPropertiesRelation::PageDef(std::function<CRelationData*(UserSheetData&)> relationsOf)
{
    return UserSheetPage<CUserPropertiesRelation>(
        IDD_USER_RELATIONS,
        [relationsOf](UserSheetData& d) {
            auto* page = new CUserPropertiesRelation;
            std::vector<int> loose;
            d.access->GetLooseConnectedSiteIDs(&loose);
            page->SetData(relationsOf(d), d.access->GetLocalSiteID(), loose);
            return page;
        },
        [](CUserPropertiesRelation& page, UserSheetData&) {
            // Reports success in every case, so this page never stops the write-back.
            page.Collect();
            return true;
        });
}
