#pragma once
// A page of a user sheet that edits the record: made and given the sheet's user and access object,
// and handing its values back into the record with its write-back.
#include "users/userpropsheet.h"
#include "store/accesscds.h"
#include "users/usersheetdata.h"

#include <functional>

template <typename Page>
SheetPageDef UserEditPage(UINT templateId, std::function<void(Page&, UserSheetData&)> prepare = {})
{
    return UserSheetPage<Page>(
        templateId,
        [prepare](UserSheetData& d) {
            auto* page = new Page;
            page->SetData(d.user, d.access);
            if (prepare)
                prepare(*page, d);
            return page;
        },
        [](Page& page, UserSheetData& d) { return page.SaveToUserData(d.user) != FALSE; });
}
