/*
 * Builds the definition of a rights profile's sheet out of callbacks: read copies the profile from
 * the store, the two pages edit that copy, and save hands it to the node. The general page works
 * on a separate set of values, taken from the record in read and put back in save, while the rules
 * page changes the record in place. The callbacks hold the bare node pointer, so the node has to
 * outlive the definition.
 */
#include "directory/rightsprofilesheetdef.h"

#include "directory/directoryids.h"
#include "directory/rightsprofilepropertiesgeneral.h"
#include "directory/rightsprofilepropertiesrights.h"
#include "directory/scopepanerightprofile.h"
#include "store/accesscds.h"

namespace {

// The sheet's own copy of the profile: a refresh of the node does not touch what the pages edit.
struct RightsProfileSheetData : SheetData {
    AccessProfileRecord record;
    RightsProfileGeneralValues general;
};
using RightsData = RightsProfileSheetData;

} // namespace

SheetDef MakeRightsProfileSheetDef(CScopePaneRightProfile* node)
{
    SheetDef def;
    def.read = [node](SheetMessage* why) -> std::unique_ptr<SheetData> {
        CAccessCDS* access = node->Access();
        // Ends without a message in why, unlike the failed read below.
        if (!access)
            return nullptr;
        auto d = std::make_unique<RightsData>();
        if (!access->GetAccessProfile(node->Id(), &d->record, TRUE)) {
            why->captionId = IDS_APP_TITLE;
            why->text = access->GetLastErrorText();
            return nullptr;
        }
        d->general.Name = d->record.Name;
        d->general.Description = d->record.Description;
        // Shown as the server held it at this read, which the save compares with.
        d->general.IsDefault = d->general.WasDefault = d->record.DefaultAsRead.value_or(QVariant()).toInt() == node->Id();
        return d;
    };
    def.pages.push_back(MakeSheetPage<CRightsProfilePropertiesGeneral, RightsData>(
        IDD_RIGHTS_PROFILE_GENERAL, {},
        [node](RightsData& d) {
            // The right to write is asked when the page is created; a later change of rights does
            // not reach an open page.
            auto* page = new CRightsProfilePropertiesGeneral(node->CanWrite());
            page->Load(d.general);
            return page;
        },
        [](CRightsProfilePropertiesGeneral& page, RightsData& d) { return page.Save(d.general); }));
    // No step collects this page's input, since it edits d.record itself; the sheet's data must
    // therefore outlive the page.
    def.pages.push_back(MakeSheetPage<CRightsProfilePropertiesRights, RightsData>(
        IDD_RIGHTS_PROFILE_RULES, {}, [node](RightsData& d) { return new CRightsProfilePropertiesRights(&d.record, node->Access()); }));
    def.oneWrite = OneWriteOf(node);
    def.save = [node](SheetData& sd) {
        auto& d = static_cast<RightsData&>(sd);
        d.record.Name = d.general.Name;
        d.record.Description = d.general.Description;
        // The callback makes WasDefault follow IsDefault. With IsDefault 1 and WasDefault 0 the
        // profile is a new default; once the callback has run both are 1, and a second save from
        // the same sheet does not ask for it again. It refers to d, so it must run while the
        // sheet's data exists.
        return node->Save(d.record, d.general.IsNewDefault(), [&d] { d.general.WasDefault = d.general.IsDefault; });
    };
    // Its default is a setting of the server's, written with the profile.
    def.otherRecords = {{QStringLiteral("Setting"), IDS_SHEET_RECORD_SERVER_SETTINGS}};
    def.itemName = [node] {
        CString text;
        text.FormatMessage(LoadText(IDS_SHEET_ITEM_RIGHTS_PROFILE).GetString(), node->Name().GetString());
        return text;
    };
    return def;
}
