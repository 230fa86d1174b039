#include "users/usersheetdef.h"

#include "console/consoleids.h"
#include "console/usercacheentry.h"
#include "directory/relationdata.h"
#include "store/accesscds.h"
#include "store/userrecords.h"
#include "users/userdata.h"
#include "users/userfolder.h"
#include "users/userids.h"
#include "users/userpropertiesinfo.h"
#include "users/userpropertiesmain.h"
#include "users/usereditpage.h"
#include "users/userpropertiesmgrsecretary.h"
#include "users/userpropertiesrelation.h"
#include "users/userpropertiesrights.h"
#include "users/userpropsheet.h"

namespace {

// The user the console sheet edits, read when it opens and kept until it closes.
struct UserConsoleSheetData : UserSheetData {
    std::unique_ptr<CUserData> record;
    // The user's signal relations, saved after the record.
    std::unique_ptr<CRelationData> relations;
};

// The relation data the console sheet read with the user.
CRelationData* ConsoleRelations(UserSheetData& d)
{
    return static_cast<UserConsoleSheetData&>(d).relations.get();
}

// The user as the console lists it; a name just typed on the sheet names no stored user.
CString UserName(const UserCacheEntry* entry, const CUserData* user)
{
    if (entry && entry->row && entry->row->Name && *entry->row->Name) return CString(entry->row->Name);
    return user ? user->Name : CString();
}
} // namespace

SheetDef MakeUserSheetDef(CUserFolder* folder, UserCacheEntry* entry)
{
    SheetDef def;
    def.read = [folder, entry](SheetMessage* why) -> std::unique_ptr<SheetData> {
        CAccessCDS* access = folder->GetAccess();
        if (!access || !entry->row) return nullptr;
        auto data = std::make_unique<UserConsoleSheetData>();
        data->record = std::make_unique<CUserData>();
        CUserData& user = *data->record;
        user.UserID = entry->row->UserID;
        user.AccessServer = access;
        user.SkipLocalHotKeyTest = TRUE;
        folder->BeginWaitCursor();
        const int read = user.Load();
        folder->EndWaitCursor();
        why->captionId = IDS_APP_TITLE;
        if (read != 0) {
            why->text = CUserFolder::NameText(IDS_USER_NOT_READ, UserName(entry, nullptr)) + L"\n\n" + access->GetLastErrorText();
            return nullptr;
        }
        if (user.ShortName.CompareNoCase(L"FAX") == 0) {
            why->textId = IDS_FAX_USER_NO_SHEET;
            return nullptr;
        }
        data->relations = std::make_unique<CRelationData>(access, TRUE);
        data->relations->Load(user.UserID);
        data->user = &user;
        data->access = access;
        data->folder = folder;
        return data;
    };
    def.pages = {
        UserSheetPage<CUserPropertiesMain>(IDD_USER_MAIN,
                                           [](UserSheetData& d) {
                                               auto* page = new CUserPropertiesMain;
                                               page->SetData(d.user, d.access, d.folder);
                                               return page;
                                           }),
        CUserPropertiesRelation::PageDef(&ConsoleRelations),
        CUserPropertiesMgrSecretary::PageDef(&ConsoleRelations),
        UserEditPage<CUserPropertiesRights>(IDD_USER_RIGHTS),
        UserSheetPage<CUserPropertiesInfo>(IDD_USER_INFO,
                                           [](UserSheetData& d) {
                                               auto* page = new CUserPropertiesInfo;
                                               page->Load(d.user, d.access, d.folder);
                                               return page;
                                           }),
    };
    // The rights page's values go into the record first.
    def.collectOrder = {IDD_USER_RIGHTS, IDD_USER_MAIN, IDD_USER_RELATIONS, IDD_USER_MGR_SECRETARY, IDD_USER_INFO};
    def.oneWrite = OneWriteOver([folder] { return folder->GetAccess(); });
    def.save = [folder, entry](SheetData& data) {
        auto& d = static_cast<UserConsoleSheetData&>(data);
        SheetSaveResult result;
        result.failure.captionId = IDS_APP_TITLE;
        CAccessCDS* access = folder->GetAccess();
        if (!access) return result;
        // The user and its relations are one Apply (the sheet's transaction): a failure of either
        // stores nothing, and the pages keep what the administrator entered.
        folder->BeginWaitCursor();
        const bool saved = SUCCEEDED(d.user->Save()) && d.relations->Save() == 0;
        folder->EndWaitCursor();
        if (!saved) {
            result.failure.text = CUserFolder::NameText(IDS_USER_NOT_SAVED, UserName(entry, d.user)) + L"\n\n" + access->GetLastErrorText();
            return result;
        }
        result.saved = true;
        result.stored = [folder, entry, &d] {
            // The next save starts from the relations as stored.
            folder->BeginWaitCursor();
            d.relations->Reload();
            folder->EndWaitCursor();
            return folder->UserSaved(entry, *d.user);
        };
        return result;
    };
    // The user as the list names it, not by a name another console gave it meanwhile.
    def.itemName = [entry] {
        CString text;
        text.FormatMessage(LoadText(IDS_SHEET_ITEM_USER).GetString(), UserName(entry, nullptr).GetString());
        return text;
    };
    // The user's own records that its sheets write with the user.
    def.otherRecords = {{QStringLiteral("User Config"), IDS_SHEET_RECORD_CLIENT_CONFIG},
                        {QStringLiteral("Fax Client Local Config"), IDS_SHEET_RECORD_FAX_CLIENT}};
    return def;
}
