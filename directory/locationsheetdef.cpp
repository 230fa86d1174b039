/*
 * Describes a location's property sheet as callbacks around one node. The read callback fills a
 * LocationSheetData, each page is loaded from its values and saves back into them, and the save
 * callback hands record and values to the node together. Several callbacks hold the bare node
 * pointer, so the node must outlive the returned SheetDef.
 */
#include "directory/locationsheetdef.h"

#include "console/consoleids.h"
#include "console/folder.h"
#include "directory/directoryids.h"
#include "directory/locationpropgeneralpage.h"
#include "directory/locationpropnumberspage.h"
#include "directory/locationproptimepage.h"
#include "directory/scopepanelocation.h"
#include "store/accesscds.h"

namespace {

struct LocationSheetData : SheetData {
    // The record as read stays beside the edited values, because the node's Save takes both.
    LocationRecord record;
    LocationValues values;
    BOOL canWrite = FALSE;
};
using LocationData = LocationSheetData;

} // namespace

SheetDef MakeLocationSheetDef(CScopePaneLocation* node)
{
    SheetDef def;
    def.read = [node](SheetMessage* why) -> std::unique_ptr<SheetData> {
        CAccessCDS* access = node->Access();
        auto d = std::make_unique<LocationData>();
        // Without an access object, or when the fetch fails, the result is null; the reason is
        // filled in only when there is an access object to ask for its error text.
        if (!access || !access->GetLocation(node->LocationID(), &d->record)) {
            if (why && access) {
                why->captionId = IDS_APP_TITLE;
                why->text = access->GetLastErrorText();
            }
            return nullptr;
        }
        node->TakeRecord(d->record);
        // The default flag comes from comparing keys: with default 3, a record with LocationID 3
        // gets both IsDefault and WasDefault, so IsNewDefault is false for it.
        d->values = LocationValues::FromRecord(d->record, access->GetDefaultLocationID());
        d->canWrite = access->HasRight(RIGHT_LOCATIONS_CHANGE);
        return d;
    };
    def.pages.push_back(MakeSheetPage<CLocationPropGeneralPage, LocationData>(
        IDD_LOCATION_GENERAL, {},
        [](LocationData& d) {
            auto* page = new CLocationPropGeneralPage(d.canWrite);
            page->Load(d.values);
            return page;
        },
        [](CLocationPropGeneralPage& page, LocationData& d) { return page.Save(d.values); }));
    def.pages.push_back(MakeSheetPage<CLocationPropNumbersPage, LocationData>(
        IDD_LOCATION_NUMBERS, {},
        [node](LocationData& d) {
            auto* page = new CLocationPropNumbersPage(node->Access());
            page->Load(d.values);
            return page;
        },
        [](CLocationPropNumbersPage& page, LocationData& d) { return page.Save(d.values); }));
    def.pages.push_back(MakeSheetPage<CLocationPropTimePage, LocationData>(
        IDD_LOCATION_TIME, {},
        [](LocationData& d) {
            auto* page = new CLocationPropTimePage();
            page->Load(d.values);
            return page;
        },
        [](CLocationPropTimePage& page, LocationData& d) { return page.Save(d.values); }));
    def.oneWrite = OneWriteOf(node);
    // The writer renews the read of the sheet's own record, which outlives the Apply.
    def.save = [node](SheetData& data) {
        // The cast relies on the data coming from def.read above, which creates nothing but
        // LocationData.
        auto& d = static_cast<LocationData&>(data);
        return node->Save(d.record, d.values);
    };
    def.itemName = [node] {
        CString text;
        // The name is looked up when the callback runs, not when the sheet is described, so it
        // follows the record the node holds then.
        text.FormatMessage(LoadText(IDS_SHEET_ITEM_LOCATION).GetString(), node->Record().Name.GetString());
        return text;
    };
    return def;
}
