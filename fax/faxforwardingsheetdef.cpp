/*
 * Builds the sheet that edits the fax numbers of a forwarding row's user. The read callback loads
 * the whole user, the page changes that copy, and save writes it back. The read, itemName and save
 * callbacks hold the node as a raw pointer, so it must outlive the sheet definition.
 */
#include "fax/faxforwardingsheetdef.h"

#include "fax/faxids.h"
#include "fax/faxserversheetdef.h"
#include "fax/scopepanefaxforwardings.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userpropfaxnumberspage.h"

namespace {

// The user here is the sheet's working copy: the page is given a pointer to it, and save passes
// the same object to the store.
struct FaxForwardingSheetData : SheetData {
    CUserData user;
    CAccessCDS* access = nullptr;
};

// The sheet's item is the user whose faxes it forwards, as the list names it (never by a name
// another console gave the user since).
CString ItemOf(CScopePaneFaxForwardings* node)
{
    CString text;
    text.FormatMessage(LoadText(IDS_FAX_SHEET_ITEM_USER).GetString(), node->SheetUserName().GetString());
    return text;
}

} // namespace

SheetDef MakeFaxForwardingSheetDef(CScopePaneFaxForwardings* node)
{
    SheetDef def;
    def.read = [node](SheetMessage* why) -> std::unique_ptr<SheetData> {
        auto d = std::make_unique<FaxForwardingSheetData>();
        d->access = node->Access();
        // The access check must come first, as the user is read through that pointer.
        if (!d->access || !d->access->GetUserData(node->SheetUserID(), &d->user)) {
            if (why) {
                why->captionId = IDS_FAX_CAPTION;
                why->text = d->access ? d->access->GetLastErrorText() : CString();
            }
            return nullptr;
        }
        return d;
    };
    def.pages.push_back(MakeSheetPage<CUserPropFaxNumbersPage, FaxForwardingSheetData>(
        IDD_FAX_USER_FAX_NUMBERS, {},
        [](FaxForwardingSheetData& d) {
            auto* page = new CUserPropFaxNumbersPage;
            page->SetData(&d.user, d.access);
            return page;
        },
        [](CUserPropFaxNumbersPage& page, FaxForwardingSheetData& d) {
            // The page hands back every fax number it holds; the user's own go first.
            d.user.RemoveFaxInternalNumbers();
            // Without the removal above, a number deleted on the page would stay with the user and
            // a kept one could appear twice.
            return page.SaveToUserData(&d.user) != FALSE;
        }));
    def.oneWrite = OneWriteOf(node);
    def.itemName = [node] { return ItemOf(node); };
    def.save = [node](SheetData& data) {
        auto& d = static_cast<FaxForwardingSheetData&>(data);
        SheetSaveResult result;
        result.failure.captionId = IDS_FAX_CAPTION;
        // Access and the write right are asked for again at each save, since either may have
        // changed while the sheet was open.
        CAccessCDS* access = node->Access();
        if (!access || !node->CanWrite()) {
            result.failure.text = LoadText(IDS_FAX_NO_RIGHT);
            return result;
        }
        if (!access->SetUserData(&d.user)) {
            result.failure.text.FormatMessage(LoadText(IDS_FAX_FORWARDING_NOT_SAVED).GetString(), ItemOf(node).GetString());
            // The store's own reason follows after a blank line, and only when it has one.
            if (const CString why = access->GetLastErrorText(); !why.IsEmpty())
                result.failure.text += L"\n\n" + why;
            return result;
        }
        // Reached only after a successful write; both early returns carry a failure text instead.
        result.saved = true;
        // The list is read again from the store.
        result.refresh = FolderFlags::PropSelect;
        return result;
    };
    return def;
}
