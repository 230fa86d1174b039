#pragma once
// A page of a trunk or trunk-group sheet: made and loaded from the record read when the sheet
// opened (SheetData with a `record`), handing its part back into that record on every save.
#include "console/sheetdef.h"

template <typename Page, typename Data, typename Load>
SheetPageDef RecordSheetPage(UINT templateId, Load load)
{
    return MakeSheetPage<Page, Data>(
        templateId, {},
        [load](Data& d) {
            auto* page = new Page;
            load(*page, d);
            return page;
        },
        [](Page& page, Data& d) { return page.SaveToRecord(d.record); });
}
