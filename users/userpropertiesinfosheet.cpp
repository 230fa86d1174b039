/*
 * Shows the devices page as the only page of a sheet; the callback creates the page and loads it
 * with the sheet's user and access object before handing it over.
 */
#include "users/userpropertiesinfosheet.h"

#include "users/userids.h"
#include "users/userpropertiesinfo.h"

CUserPropertiesInfoSheet::CUserPropertiesInfoSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access)
    : CUserPropSheet(captionId, parent, user, access, nullptr)
{
}

std::vector<SheetPageDef> CUserPropertiesInfoSheet::Pages()
{
    return {UserSheetPage<CUserPropertiesInfo>(IDD_USER_INFO, [](UserSheetData& d) {
        auto* page = new CUserPropertiesInfo;
        page->Load(d.user, d.access, d.folder);
        return page;
    })};
}
