/*
 * Builds the definition of the administration profile sheet as a set of callbacks around one data
 * object. The read callback copies the node's record and loads the members, the page factories
 * give the pages that data, and save hands the pending member changes to the store. The stored
 * callback then reads the members back, so that the change list starts from the store's state.
 */
#include "directory/adminprofilesheetdef.h"

#include "directory/adminprofilepropgeneralpage.h"
#include "directory/adminprofilepropmemberspage.h"
#include "directory/directoryids.h"
#include "directory/scopepaneadminprofile.h"
#include "store/accesscds.h"

namespace {

struct AdminProfileSheetData : SheetData {
    AdminProfileListItem profile;
    CAdminProfileMemberChanges members;
};
using Data = AdminProfileSheetData;

// The members as the store holds them; false with the store's text when they cannot be read.
bool ReadMembers(CScopePaneAdminProfile* node, Data& d, SheetMessage* why)
{
    // The caller has to check that the node has a store connection; it is used here without a
    // test.
    CAccessCDS* access = node->Access();
    std::list<AdminProfileMemberRecord*> members;
    const BOOL read = access->GetAdministrators(d.profile.AdminProfileID, &d.profile.Name, &members);
    if (read)
        d.members.Load(members);
    else if (why)
        *why = SheetMessage{IDS_APP_TITLE, 0, access->GetLastErrorText()};
    // The records belong to this function and are deleted after a failed read too. Load therefore
    // must not keep their pointers.
    for (AdminProfileMemberRecord* m : members)
        delete m;
    return read;
}

} // namespace

SheetDef MakeAdminProfileSheetDef(CScopePaneAdminProfile* node)
{
    SheetDef def;
    def.read = [node](SheetMessage* why) -> std::unique_ptr<SheetData> {
        if (!node->Access())
            return nullptr;
        auto d = std::make_unique<Data>();
        d->profile = node->Record();
        if (!ReadMembers(node, *d, why))
            return nullptr;
        return d;
    };
    def.pages.push_back(MakeSheetPage<CAdminProfilePropGeneralPage, Data>(IDD_ADMIN_PROFILE_GENERAL, {}, [](Data& d) {
        auto* page = new CAdminProfilePropGeneralPage();
        page->Load(d.profile);
        return page;
    }));
    // The page keeps the address of d.members, so the sheet data has to outlive the page.
    def.pages.push_back(MakeSheetPage<CAdminProfilePropMembersPage, Data>(
        IDD_ADMIN_PROFILE_MEMBERS, {},
        [node](Data& d) { return new CAdminProfilePropMembersPage(&d.members, node->Access(), node->IsDefault()); }));
    def.oneWrite = OneWriteOf(node);
    def.save = [node](SheetData& sd) {
        auto& d = static_cast<Data&>(sd);
        SheetSaveResult result;
        CAccessCDS* access = node->Access();
        if (!access)
            return result;
        if (!access->ApplyAdminProfileMembers(d.profile.AdminProfileID, d.members.Changes())) {
            result.failure = SheetMessage{IDS_APP_TITLE, 0, access->GetLastErrorText()};
            return result;
        }
        result.saved = true;
        result.refresh = FolderFlags::PropRefresh | FolderFlags::PropSelect;
        // Once committed, what was written is the store's: the list starts again from it. A commit
        // the store refuses leaves the changes pending, for the next Apply.
        result.stored = [node, &d] {
            // The data is captured by reference and must still exist when this runs. The members
            // are read before the node is told of the change.
            ReadMembers(node, d, nullptr);
            node->MembersChanged();
            return 0u;
        };
        return result;
    };
    return def;
}
