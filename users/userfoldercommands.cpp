// The users node's menus, toolbar and commands: the node's new-user and export items, a user's
// log-off, the modal sheets over a freshly read user record, and the import and export of a
// user's client settings. Every command checks its right again before it acts.
#include "users/userfolder.h"

#include "console/componentdata.h"
#include "console/consoleids.h"
#include "console/directorypickercall.h"
#include "console/controls/filedialogex.h"
#include "console/pbxserver.h"
#include "console/quadreloptions.h"
#include "console/snapinrootstate.h"
#include "console/usercacheentry.h"
#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/messagebox.h"
#include "directory/relationdata.h"
#include "store/accesscds.h"
#include "store/userrecords.h"
#include "users/userdata.h"
#include "users/userids.h"
#include "users/userpropadminsheet.h"
#include "users/userpropertiesinfosheet.h"
#include "users/userpropertiesrightssheet.h"
#include "users/userpropfaxclientsheet.h"
#include "users/userpropkeylistsheet.h"
#include "users/userpropmgrsecretarysheet.h"
#include "users/userpropnumbersheet.h"
#include "users/userproprelationsheet.h"
#include "users/userpropskintonessheet.h"
#include "users/userrights.h"
#include "users/ruledesklauncher.h"
#include "users/ruledesklock.h"
#include "users/userlisttexts.h"

#include <map>

namespace {

// A user as a refusal in a sheet names it ("user Anna Berger").
CString RefusalItem(const CString& name)
{
    // Shown in a sheet's own message when a save is refused; RunSheetCommand and RunRelationSheet
    // hand it to their sheets through SetItemName.
    CString item;
    // The text carries %1 for the name. Both arguments go through GetString because FormatMessage
    // takes a variable argument list, which expects plain string pointers; the temporary from
    // LoadText lives until the end of the statement.
    item.FormatMessage(LoadText(IDS_SHEET_ITEM_USER).GetString(), name.GetString());
    return item;
}

// MF-style state of a menu item that cannot be chosen.
constexpr long kItemGrayed = 3;
// A menu entry that opens a submenu carries this bit beside the submenu's id.
constexpr unsigned long kSubmenu = 0x80000000u;
// The short name that marks the fax user. GetMenuItem grays every entry of such a user, and
// RunSheetCommand refuses the sheets for which it reads the record.
const wchar_t kFaxUserShortName[] = L"FAX";

// The command number is also the string id of the entry's text, so a new command needs a string
// under the same number. For a submenu entry it is moreover the id under which GetMenuItem is
// asked for the submenu's own entries.
struct MenuEntry {
    UINT command;
    UINT status;
    bool submenu = false;
};

// GetMenuItem picks these two by position: the first is offered on every users node and grayed
// without the change right, the second exists only on the node of all users (kind 0).
constexpr MenuEntry kNodeMenu[] = {{ID_NEW_USER, IDS_NEW_USER_STATUS}, {ID_EXPORT_USER_LIST, IDS_EXPORT_USER_LIST_STATUS}};
// The log-off entry comes first: a user who is not logged on gets the table from its second entry.
constexpr MenuEntry kUserMenu[] = {
    {ID_LOG_OFF_USER, IDS_LOG_OFF_USER_STATUS},
    {ID_USER_MGR_SECRETARY, IDS_USER_MGR_SECRETARY_STATUS},
    {ID_USER_RIGHTS, IDS_USER_RIGHTS_STATUS},
    {ID_USER_INFO, IDS_USER_INFO_STATUS},
    {ID_USER_PROPERTIES_MENU, IDS_USER_PROPERTIES_MENU_STATUS, true},
    {ID_CLIENT_SETTINGS_MENU, IDS_CLIENT_SETTINGS_MENU_STATUS, true},
    {ID_DIRECTORY_MENU, IDS_DIRECTORY_MENU_STATUS, true},
};
// Rights, info and manager/secretary stand in the user's main menu too. Both places use the same
// command, so they share the gray rules in GetMenuItem and the handling in OnCommand.
constexpr MenuEntry kPropertiesMenu[] = {
    {ID_USER_ADMIN, IDS_USER_ADMIN_STATUS},
    {ID_USER_NUMBERS, IDS_USER_NUMBERS_STATUS},
    {ID_USER_KEYS, IDS_USER_KEYS_STATUS},
    {ID_USER_RULE_EDITOR, IDS_USER_RULE_EDITOR_STATUS},
    {ID_USER_REDIRECTION, IDS_USER_REDIRECTION_STATUS},
    {ID_USER_SKINS, IDS_USER_SKINS_STATUS},
    {ID_USER_FAX_CLIENT, IDS_USER_FAX_CLIENT_STATUS},
    {ID_USER_RIGHTS, IDS_USER_RIGHTS_STATUS},
    {ID_USER_INFO, IDS_USER_INFO_STATUS},
    {ID_USER_RELATIONS, IDS_USER_RELATIONS_STATUS},
    {ID_USER_MGR_SECRETARY, IDS_USER_MGR_SECRETARY_STATUS},
};
constexpr MenuEntry kClientSettingsMenu[] = {{ID_IMPORT_CLIENT_SETTINGS, IDS_IMPORT_CLIENT_SETTINGS_STATUS},
                                             {ID_EXPORT_CLIENT_SETTINGS, IDS_EXPORT_CLIENT_SETTINGS_STATUS}};
constexpr MenuEntry kDirectoryMenu[] = {{ID_USER_DIRECTORY, IDS_USER_DIRECTORY_STATUS},
                                        {ID_DIRECTORY_IMPORT, IDS_DIRECTORY_IMPORT_STATUS},
                                        {ID_DIRECTORY_EXPORT, IDS_DIRECTORY_EXPORT_STATUS}};

// Toolbar bits (the console's toolbar table by image index).
constexpr DWORD Bit(int n)
{
    // The shift starts from an unsigned 32-bit one, so n may run from 0 to 31; Bit(27), for
    // example, is 0x08000000.
    return DWORD(1) << n;
}
// Set in every state GetToolbarState returns, whatever is selected: bits 0, 2 and 27 together make
// 0x08000005.
constexpr DWORD kToolbarStart = Bit(0) | Bit(2) | Bit(27);
constexpr DWORD kToolbarNewUser = Bit(1);
constexpr DWORD kToolbarDirectoryImport = Bit(8);
constexpr DWORD kToolbarDirectoryExport = Bit(9);
constexpr DWORD kToolbarLogOff = Bit(16);
// The buttons that need no right of their own, 0x07CE0000 in all. Bits 20 and 21 are left out of
// the run because the rule editor and the redirection have conditions of their own.
constexpr DWORD kToolbarSheets = Bit(17) | Bit(18) | Bit(19) | Bit(22) | Bit(23) | Bit(24) | Bit(25) | Bit(26);
constexpr DWORD kToolbarRuleEditor = Bit(20);
constexpr DWORD kToolbarRedirection = Bit(21);
constexpr LPARAM kMultiSelect = -2;

// The texts of an entry, loaded each time it is asked for and kept until the next time.
struct MenuTexts {
    CString text, status;
};

// The commands that OnCommand passes to RunSheetCommand. The two switches must list the same
// commands: one added only here would end in that method's default case and open nothing.
bool IsSheetCommand(UINT command)
{
    switch (command) {
    case ID_USER_ADMIN:
    case ID_USER_NUMBERS:
    case ID_USER_KEYS:
    case ID_USER_SKINS:
    case ID_USER_FAX_CLIENT:
    case ID_USER_MGR_SECRETARY:
    case ID_USER_RIGHTS:
    case ID_USER_INFO: return true;
    default: return false;
    }
}

} // namespace

CString CUserFolder::NameText(UINT textId, const CString& name)
{
    CString text;
    text.FormatMessage(LoadText(textId).GetString(), name.GetString());
    return text;
}

bool CUserFolder::HasRight(int right) const
{
    // Without a store connection every right counts as missing, so callers need no null check of
    // their own before asking.
    CAccessCDS* access = Access();
    return access && access->HasRight(right);
}

CString CUserFolder::NameOf(const UserItem* item) const
{
    // An item without an entry, an entry without a row and a row without a name all lead to an
    // empty name, for which NameOrKey is given the user ID to fall back on. Only a null item
    // yields a plain empty string.
    const UserListRecord* row = item && item->entry ? item->entry->row : nullptr;
    const CString name(row && row->Name ? row->Name : L"");
    return item ? NameOrKey(name, item->userId) : name;
}

void CUserFolder::MarkBusy(bool busy)
{
    // Each call with true needs one with false on every way out; the commands below therefore keep
    // a single exit between the two. Without a root or its owner there is nothing to mark and the
    // call does nothing.
    if (CComponentData* snapin = m_root ? m_root->m_owner : nullptr)
        snapin->ShowSplash(FALSE, busy ? TRUE : FALSE, CString());
}

// ---- menus ----

BOOL CUserFolder::GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags)
{
    // On entry *command tells which menu is meant: 0 for the top level, else the plain id of a
    // submenu without the kSubmenu bit. On return it holds the entry's command. FALSE means there
    // is no entry at this index.
    if (!text || !statusText || !command || index < 0)
        return FALSE;
    // The caller receives bare string pointers, so the strings must outlive the call. A map keeps
    // its elements in place when others are added; a pointer therefore holds until the same
    // command is asked for again, on whichever users node that happens.
    static std::map<UINT, MenuTexts> texts;
    // Fills all outputs of a found entry in one place. For a submenu the high bit is set in the
    // returned command, while the text is still loaded by the plain id.
    const auto hand = [&](const MenuEntry& e, long state) {
        MenuTexts& t = texts[e.command];
        t.text = LoadText(e.command);
        t.status = LoadText(e.status);
        *text = t.text.GetString();
        *statusText = t.status.GetString();
        *command = static_cast<long>(e.submenu ? (kSubmenu | e.command) : e.command);
        // The state is optional: a caller that passes no flags still gets the texts and the
        // command.
        if (flags)
            *flags = state;
        return TRUE;
    };
    if (item == 0) {
        // The node's menu has no submenus, so any id other than 0 has no entries here.
        if (*command != 0)
            return FALSE;
        if (index == 0)
            return hand(kNodeMenu[0], HasRight(RIGHT_CHANGE_USER) ? 0 : kItemGrayed);
        if (index == 1 && m_folderKind == 0)
            return hand(kNodeMenu[1], 0);
        return FALSE;
    }
    const UserItem* it = ItemOf(item);
    // An item that is hidden or has lost its row gets no menu at all; GetToolbarState and
    // OnCommand apply the same test, so the three agree on which items can be acted on.
    const UserListRecord* row = it && it->visible && it->entry ? it->entry->row : nullptr;
    if (!row)
        return FALSE;
    const MenuEntry* entry = nullptr;
    switch (static_cast<UINT>(*command)) {
    case 0: {
        // While the user's console sheet is open the menu offers nothing.
        if (OpenSheetOf(it->entry))
            return FALSE;
        // Shifts the index past the log-off entry for a user who is not logged on. Then index 0
        // gives entry 1 (manager/secretary), index 5 gives entry 6 (directory), and index 6 would
        // be entry 7 of a table of seven, so the menu ends there.
        const int first = row->LoggedIn ? 0 : 1;
        if (index + first < static_cast<int>(std::size(kUserMenu)))
            entry = &kUserMenu[index + first];
        break;
    }
    case ID_USER_PROPERTIES_MENU:
        if (index < static_cast<int>(std::size(kPropertiesMenu)))
            entry = &kPropertiesMenu[index];
        break;
    case ID_CLIENT_SETTINGS_MENU:
        if (index < static_cast<int>(std::size(kClientSettingsMenu)))
            entry = &kClientSettingsMenu[index];
        break;
    case ID_DIRECTORY_MENU:
        if (index < static_cast<int>(std::size(kDirectoryMenu)))
            entry = &kDirectoryMenu[index];
        break;
    default: break;
    }
    if (!entry)
        return FALSE;
    long state = 0;
    CAccessCDS* access = Access();
    // The state goes out only through flags, so the rights are not looked up for a caller that did
    // not ask for it.
    if (flags && access) {
        // Each rule grays the item; several rules gray it once.
        const auto gray = [&state](bool when) {
            if (when)
                state |= kItemGrayed;
        };
        // The conditions below must stay in step with the checks in OnCommand and the methods it
        // calls, which decide again when the command arrives.
        const bool change = access->HasRight(RIGHT_CHANGE_USER) != FALSE;
        const UINT c = entry->command;
        gray((c == ID_IMPORT_CLIENT_SETTINGS || c == ID_EXPORT_CLIENT_SETTINGS || c == ID_USER_RULE_EDITOR ||
              c == ID_USER_REDIRECTION) &&
             !change);
        // The command is compared first, so call routing is looked up only for the rule editor's
        // entry and not for each entry of the menu.
        gray(c == ID_USER_RULE_EDITOR && !IsCallRoutingEnabled(access, it->userId));
        // Either right is enough to open the directory view, so the entry is grayed only when both
        // are missing.
        gray(c == ID_USER_DIRECTORY && !access->HasRight(RIGHT_EXPORT_DIRECTORY) && !access->HasRight(RIGHT_VIEW_PHONEBOOK));
        gray(c == ID_DIRECTORY_EXPORT && !access->HasRight(RIGHT_EXPORT_DIRECTORY));
        // Users may import into their own directory without the import right; the entry is grayed
        // only for somebody else's directory.
        gray(c == ID_DIRECTORY_IMPORT && !access->HasRight(RIGHT_IMPORT_DIRECTORY) && access->GetCurrentUserID() != it->userId);
        gray(c == ID_USER_FAX_CLIENT && !access->IsFaxSetupDone());
        // Logging off takes the right the toolbar asks for.
        gray(c == ID_LOG_OFF_USER && !access->HasRight(RIGHT_LOG_OFF_USER));
        // Does not look at the command, so it grays every entry of the fax user's menus, the
        // submenu heads included. The comparison is exact, case included.
        gray(row->ShortName && std::wcscmp(row->ShortName, kFaxUserShortName) == 0);
    }
    return hand(*entry, state);
}

DWORD CUserFolder::GetToolbarState(LPARAM item)
{
    CAccessCDS* access = Access();
    // What the node itself offers; the states below add to it or take from it. With the change
    // right this is 0x08000007, without it 0x08000005.
    DWORD mask = kToolbarStart | (HasRight(RIGHT_CHANGE_USER) ? kToolbarNewUser : 0);
    if (item == 0)
        return mask;
    // With several rows selected no single user is meant, so no user button is added, and the
    // new-user button is taken away as well.
    if (item == kMultiSelect)
        return mask & ~kToolbarNewUser;
    const UserItem* it = ItemOf(item);
    const UserListRecord* row = it && it->visible && it->entry ? it->entry->row : nullptr;
    if (!row)
        return mask;
    const bool change = access && access->HasRight(RIGHT_CHANGE_USER);
    // While the user's console sheet is open the sheet, redirection and rule editor buttons stay
    // off, since both would edit the same user. Log-off and the directory buttons below do not
    // depend on the sheet.
    if (!OpenSheetOf(it->entry)) {
        mask |= kToolbarSheets;
        if (change)
            mask |= kToolbarRedirection;
        if (change && IsCallRoutingEnabled(access, it->userId))
            mask |= kToolbarRuleEditor;
    }
    if (!access)
        return mask;
    // The log-off button needs both a user who is logged on according to the row and the right;
    // the menu shows the same by leaving the entry out or graying it.
    if (row->LoggedIn && access->HasRight(RIGHT_LOG_OFF_USER))
        mask |= kToolbarLogOff;
    if (access->HasRight(RIGHT_IMPORT_DIRECTORY) || access->GetCurrentUserID() == it->userId)
        mask |= kToolbarDirectoryImport;
    if (access->HasRight(RIGHT_EXPORT_DIRECTORY))
        mask |= kToolbarDirectoryExport;
    return mask;
}

// ---- commands ----

UINT CUserFolder::OnCommand(LPARAM item, UINT command, FolderInsertion* out)
{
    // The base class handles the command first, and its refresh flags are kept: every return below
    // joins its own flags to them instead of replacing them.
    UINT result = CFolder::OnCommand(item, command, out);
    if (item == 0) {
        if (command == ID_NEW_USER)
            return result | RunNewUserWizard(out);
        if (command == ID_EXPORT_USER_LIST)
            RunExportWizard();
        return result;
    }
    UserItem* it = ItemOf(item);
    // Besides the row this makes sure of the store connection. RunSheetCommand, RunRelationSheet,
    // ReadUser, the client settings import and RunRuleDesk use Access() without testing it and
    // rely on this check.
    if (!it || !it->visible || !it->entry || !it->entry->row || !Access())
        return result;
    if (command == ID_LOG_OFF_USER)
        return result | LogOff(it);
    if (IsSheetCommand(command))
        return result | RunSheetCommand(it, command);
    switch (command) {
    case ID_USER_RULE_EDITOR: {
        if (!HasRight(RIGHT_CHANGE_USER))
            break;
        // One rule editor at a time, in every console of the account.
        CRuleDeskLock lock;
        // The lock object lives to the end of this case block, so it covers the whole run of the
        // window in RunRuleDesk. It must not be moved into a narrower scope.
        if (!lock.Acquire()) {
            ShowInfo(IDS_RULE_EDITOR_RUNNING_CAPTION, IDS_RULE_EDITOR_RUNNING, nullptr);
            break;
        }
        result |= RunRuleDesk(it, false);
        break;
    }
    case ID_USER_REDIRECTION:
        if (HasRight(RIGHT_CHANGE_USER))
            result |= RunRuleDesk(it, true);
        break;
    case ID_USER_RELATIONS: RunRelationSheet(it); break;
    case ID_USER_DIRECTORY:
        if (HasRight(RIGHT_EXPORT_DIRECTORY) || HasRight(RIGHT_VIEW_PHONEBOOK))
            ShowUserDirectoryView(it->userId);
        break;
    // Menu and toolbar send different ids for the same action; both must pass the same right
    // check, which lets users import into their own directory.
    case ID_DIRECTORY_IMPORT:
    case ID_TOOLBAR_DIRECTORY_IMPORT:
        if (HasRight(RIGHT_IMPORT_DIRECTORY) || Access()->GetCurrentUserID() == it->userId)
            RunDirectoryCommand(it->userId, FALSE);
        break;
    case ID_DIRECTORY_EXPORT:
    case ID_TOOLBAR_DIRECTORY_EXPORT:
        if (HasRight(RIGHT_EXPORT_DIRECTORY))
            RunDirectoryCommand(it->userId, TRUE);
        break;
    case ID_IMPORT_CLIENT_SETTINGS: ImportClientSettings(it); break;
    case ID_EXPORT_CLIENT_SETTINGS: ExportClientSettings(it); break;
    default: break;
    }
    return result;
}

void CUserFolder::RunRelationSheet(UserItem* item)
{
    CAccessCDS* access = Access();
    // Relations are not edited here while the user's console sheet is open, as the two would work
    // on the same user at once.
    if (OpenSheetOf(item->entry))
        return;
    const CString name = NameOf(item);
    // Declared before the sheet and so destroyed after it: the sheet holds a pointer to these
    // relations, and its callbacks refer to them.
    CRelationData relations(access, TRUE);
    BeginWaitCursor();
    const int read = relations.Load(item->userId);
    EndWaitCursor();
    // Load reports success as 0. On failure the store's text is shown and no sheet opens, as a
    // sheet over unread relations could save an incomplete set.
    if (read != 0) {
        ShowErrorIdText(IDS_APP_TITLE, NameText(IDS_USER_NOT_READ, name) + L"\n\n" + access->GetLastErrorText());
        return;
    }
    MarkBusy(true);
    CUserPropRelationSheet sheet(IDS_RELATIONS_SHEET, nullptr, name.GetString(), &relations, access);
    // Saved on OK and on every Apply, then, once the Apply is stored, read again so that the next
    // save starts from the store; a refused commit leaves the edits for another Apply.
    sheet.SetSave([this, access, &relations, &name](UserSheetData&, SheetMessage* failure) {
        BeginWaitCursor();
        const int saved = relations.Save();
        EndWaitCursor();
        // None was stored: the sheet keeps what the administrator set, for another Apply.
        if (saved != 0) {
            *failure = SheetMessage{IDS_APP_TITLE, 0, NameText(IDS_RELATIONS_NOT_SAVED, name) + L"\n\n" + access->GetLastErrorText()};
            return false;
        }
        return true;
    });
    sheet.SetItemName([name] { return RefusalItem(name); });
    sheet.SetStored([this, &relations] {
        BeginWaitCursor();
        relations.Reload();
        EndWaitCursor();
    });
    sheet.DoModal();
    MarkBusy(false);
}

BOOL CUserFolder::ShowUserDirectoryView(int userId)
{
    CDirectoryPickerCall picker;
    if (!picker.Open(Access()))
        return FALSE;
    bool ok = true;
    if (HasRight(RIGHT_VIEW_PHONEBOOK))
        ok = picker.Filter();
    if (HasRight(RIGHT_EXPORT_DIRECTORY))
        ok = picker.User(userId);
    // The picker is shown only when the steps before it succeeded; the conditional applies to the
    // whole expression, so TRUE means that Show succeeded too.
    return ok && picker.Show(kDirectoryViewMode, nullptr) ? TRUE : FALSE;
}

BOOL CUserFolder::RunDirectoryCommand(int userId, BOOL second)
{
    CDirectoryPickerCall picker;
    // Order matters: the picker is opened on the store connection, then given the user, and only
    // then told to import or export. Each step runs only if the one before it succeeded.
    if (!picker.Open(Access()) || !picker.User(userId))
        return FALSE;
    return (second ? picker.ExportUserEntries() : picker.ImportUserEntries()) ? TRUE : FALSE;
}

UINT CUserFolder::LogOff(UserItem* item)
{
    CAccessCDS* access = Access();
    // The right is checked before the question, so nobody is asked about a log-off that would then
    // be refused.
    if (!access || !access->HasRight(RIGHT_LOG_OFF_USER))
        return 0;
    const CString name = NameOf(item);
    if (!AskYesNo(IDS_LOG_OFF_CAPTION, IDS_LOG_OFF_QUESTION, name.GetString(), FALSE))
        return 0;
    // ForceLogoffUser returns 0 on success. The row is touched only after that, so a refused
    // log-off leaves the user shown as logged on.
    if (access->ForceLogoffUser(item->userId) != 0) {
        ShowInfo(IDS_LOG_OFF_FAILED_CAPTION, IDS_LOG_OFF_FAILED, name.GetString());
        return 0;
    }
    // The row belongs to the shared cache entry, so its state changes for every list that uses the
    // entry. TakeRow then derives this item's fields from it again, and the returned flag makes
    // the console redraw it.
    item->entry->row->LoggedIn = 0;
    TakeRow(item);
    return FolderFlags::CmdUpdateItem;
}

void CUserFolder::OfferLogOff(UserItem* item)
{
    CAccessCDS* access = Access();
    int loggedIn = 0;
    // Asks the store for the present log-on state instead of trusting the row, which may be older.
    // IsUserLoggedIn returns whether the question was answered; the state itself comes back in
    // loggedIn. If the option is off or the store does not answer, no question appears.
    if (!access || !QuadrelOptions::Get().confirmLogOff || !access->IsUserLoggedIn(item->userId, &loggedIn) || !loggedIn)
        return;
    const CString name = NameOf(item);
    if (!AskYesNo(IDS_LOG_OFF_CAPTION, IDS_LOG_OFF_AFTER_NUMBERS, name.GetString(), FALSE))
        return;
    if (access->ForceLogoffUser(item->userId) == 0) {
        // Changes only the row's flag, without TakeRow: the number sheet's save follows at once
        // and brings the row and the refresh flag up to date when it succeeds.
        if (item->entry && item->entry->row)
            item->entry->row->LoggedIn = 0;
    } else {
        ShowInfo(IDS_LOG_OFF_FAILED_CAPTION, IDS_LOG_OFF_FAILED, name.GetString());
    }
}

std::unique_ptr<CUserData> CUserFolder::ReadUser(UserItem* item)
{
    auto user = std::make_unique<CUserData>();
    // Load takes no arguments: it works from the user ID and the store connection set in the
    // record, so both must be in place before it.
    user->UserID = item->userId;
    user->AccessServer = Access();
    BeginWaitCursor();
    const int read = user->Load();
    EndWaitCursor();
    // The message is shown here, so a caller that gets null has only to stop. On success the
    // caller owns the record.
    if (read != 0) {
        ShowErrorIdText(IDS_APP_TITLE, NameText(IDS_USER_NOT_READ, NameOf(item)) + L"\n\n" + Access()->GetLastErrorText());
        return nullptr;
    }
    return user;
}

UINT CUserFolder::RunSheetCommand(UserItem* item, UINT command)
{
    CAccessCDS* access = Access();
    if (OpenSheetOf(item->entry))
        return 0;
    std::unique_ptr<CUserData> user;
    if (command == ID_USER_FAX_CLIENT) {
        // The fax client sheet reads only the user's fax client settings.
        user = std::make_unique<CUserData>();
        // Only the ID, the connection and the name are set, and Load is not called. The short name
        // therefore stays unread, which is why the fax user test stands in the other branch alone.
        user->UserID = item->userId;
        user->AccessServer = access;
        user->Name = item->entry && item->entry->row && item->entry->row->Name ? item->entry->row->Name : L"";
    } else {
        user = ReadUser(item);
        if (!user)
            return 0;
        // The menu already grays these entries for the fax user; this catches a command that
        // arrives another way, such as from the toolbar, whose state does not look at the short
        // name. Here case does not matter.
        if (user->ShortName.CompareNoCase(kFaxUserShortName) == 0) {
            ShowInfo(IDS_APP_TITLE, IDS_FAX_USER_NO_SHEET, nullptr);
            return 0;
        }
    }
    UINT result = 0;
    // Saves the record on OK and on every Apply; a refused save keeps the sheet open.
    // The user as the list names it, not by a name just typed on the sheet.
    const CString listed = NameOf(item);
    // Several sheets get a copy of this function, and the copies share result by reference. Flags
    // only accumulate: if one Apply is stored and the next refused, result still holds
    // CmdUpdateItem and the row is refreshed for the first.
    const auto saveUser = [this, item, access, &result, listed](UserSheetData& d, SheetMessage* failure) {
        BeginWaitCursor();
        const HRESULT saved = d.user->Save();
        EndWaitCursor();
        if (FAILED(saved)) {
            *failure = SheetMessage{IDS_APP_TITLE, 0, NameText(IDS_USER_NOT_SAVED, listed) + L"\n\n" + access->GetLastErrorText()};
            return false;
        }
        // Reached only after a successful save, so the list does not show values the store
        // refused.
        UpdateRowFromUserData(item->entry, *d.user);
        result |= FolderFlags::CmdUpdateItem;
        return true;
    };
    // Declared after the record and result, so it is destroyed first: the sheet keeps a bare
    // pointer to the record, and its save function writes to result.
    std::unique_ptr<CUserPropSheet> sheet;
    switch (command) {
    case ID_USER_ADMIN:
        sheet = std::make_unique<CUserPropAdminSheet>(IDS_ADMIN_SHEET, nullptr, user.get(), access, this);
        sheet->SetSave(saveUser);
        break;
    case ID_USER_NUMBERS:
        sheet = std::make_unique<CUserPropNumberSheet>(IDS_NUMBERS_SHEET, nullptr, user.get(), access);
        sheet->SetSave([this, item, saveUser](UserSheetData& d, SheetMessage* failure) {
            // The question comes before the save but does not decide it: after a No or a failed
            // log-off the record is saved all the same.
            OfferLogOff(item);
            return saveUser(d, failure);
        });
        break;
    case ID_USER_KEYS:
        sheet = std::make_unique<CUserPropKeyListSheet>(IDS_KEYS_SHEET, nullptr, user.get(), access);
        sheet->SetSave(saveUser);
        break;
    case ID_USER_SKINS:
        sheet = std::make_unique<CUserPropSkinTonesSheet>(IDS_SKINS_SHEET, nullptr, user.get(), access);
        sheet->SetSave(saveUser);
        break;
    case ID_USER_FAX_CLIENT:
        sheet = std::make_unique<CUserPropFaxClientSheet>(IDS_FAX_CLIENT_SHEET, nullptr, user.get(), access);
        // Writes only the fax client settings, since the rest of this record was not read and a
        // full Save would store it unread. Here a nonzero return means success. No refresh flag is
        // set.
        sheet->SetSave([access, listed](UserSheetData& d, SheetMessage* failure) {
            if (access->SetFaxClientLocalSettings(d.user))
                return true;
            *failure = SheetMessage{IDS_APP_TITLE, 0, NameText(IDS_USER_NOT_SAVED, listed) + L"\n\n" + access->GetLastErrorText()};
            return false;
        });
        break;
    case ID_USER_RIGHTS:
        sheet = std::make_unique<CUserPropertiesRightsSheet>(IDS_RIGHTS_SHEET, nullptr, user.get(), access);
        sheet->SetSave(saveUser);
        break;
    case ID_USER_INFO:
        sheet = std::make_unique<CUserPropertiesInfoSheet>(IDS_INFO_SHEET, nullptr, user.get(), access);
        sheet->SetSave(saveUser);
        break;
    case ID_USER_MGR_SECRETARY:
        // The page works through its own wizards; the sheet hands nothing back.
        sheet = std::make_unique<CUserPropMgrSecretarySheet>(IDS_MGR_SECRETARY_SHEET, nullptr, user.get(), access, this);
        break;
    default: return 0;
    }
    // Takes its own copy of the listed name, so a refusal names the user as the list did when the
    // sheet opened, even if the name was edited since.
    sheet->SetItemName([listed] { return RefusalItem(listed); });
    MarkBusy(true);
    sheet->DoModal();
    MarkBusy(false);
    return result;
}

// ---- client settings as key files ----

void CUserFolder::ImportClientSettings(UserItem* item)
{
    CAccessCDS* access = Access();
    if (!access->HasRight(RIGHT_CHANGE_USER))
        return;
    MarkBusy(true);
    // The warning comes before the file dialog; Cancel in either one leads straight to the end,
    // with nothing read from the store or changed.
    if (AfxMessageBox(IDS_IMPORT_CLIENT_SETTINGS_WARNING, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK) {
        CString folder;
        GetDocumentsFolder(&folder);
        const CString filter = LoadText(IDS_KEY_FILE_FILTER);
        CFileDialogEx dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter.GetString(), nullptr,
                             folder.GetString());
        if (dialog.DoModal() == IDOK) {
            // The user is read only after a file was chosen, so the record is as fresh as possible
            // when the keys are put into it and the whole record is saved.
            if (std::unique_ptr<CUserData> user = ReadUser(item)) {
                const CString path = dialog.GetPathName();
                // Name keys and URL keys come from the same file, each import picking out its own
                // kind; one Save below then stores both together.
                user->ImportNameKeys(path, TRUE);
                user->ImportUrlKeys(path, TRUE);
                BeginWaitCursor();
                const HRESULT saved = user->Save();
                EndWaitCursor();
                if (FAILED(saved))
                    ShowErrorIdText(IDS_APP_TITLE,
                                    NameText(IDS_USER_NOT_SAVED, user->Name) + L"\n\n" + access->GetLastErrorText());
            }
        }
    }
    MarkBusy(false);
}

void CUserFolder::ExportClientSettings(UserItem* item)
{
    if (!HasRight(RIGHT_CHANGE_USER))
        return;
    MarkBusy(true);
    CString folder;
    GetDocumentsFolder(&folder);
    const CString filter = LoadText(IDS_KEY_FILE_FILTER);
    CFileDialogEx dialog(FALSE, L"key", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter.GetString(), nullptr,
                         folder.GetString());
    if (dialog.DoModal() == IDOK) {
        // Exporting reads the user; nothing is written back.
        if (std::unique_ptr<CUserData> user = ReadUser(item)) {
            const CString path = dialog.GetPathName();
            CString error;
            // Both kinds of keys go into the one chosen file. The URL keys are written only if the
            // name keys succeeded, so the text shown is that of the first step that failed.
            if (user->ExportNameKeys(path, &error) != 0 || user->ExportUrlKeys(path, &error) != 0)
                ShowErrorIdText(IDS_APP_TITLE, error);
        }
    }
    MarkBusy(false);
}

// ---- the rule editor ----

UINT CUserFolder::RunRuleDesk(UserItem* item, bool redirection)
{
    CAccessCDS* access = Access();
    const wchar_t* server = nullptr;
    access->GetServerName(&server);
    const auto report = [this](UINT textId, const CString& path) {
        ShowInfo(IDS_RULE_EDITOR_CAPTION, textId, path.GetString());
    };
    // Blocks until the window is done, as the store is read right after it. On failure the row is
    // left as it was and nothing is refreshed; the launcher reports through the function passed to
    // it.
    if (!CRuleDeskLauncher::Run(redirection ? CRuleDeskLauncher::Window::Redirection : CRuleDeskLauncher::Window::Rules,
                                CString(server ? server : L""), access->GetLoginUserName(), item->userId, report))
        return 0;
    // The row shows the forwardings as the store has them now.
    UserListRecord* fresh = nullptr;
    BeginWaitCursor();
    const BOOL read = access->GetUser(item->userId, &fresh);
    EndWaitCursor();
    UserListRecord* row = item->entry ? item->entry->row : nullptr;
    if (!read || !fresh || !row)
        return 0;
    // Only the three voicemail flags and the three forwarding numbers are taken over from the
    // fresh record; the row's other columns keep what they had.
    row->DefaultFwdToVoicemail = fresh->DefaultFwdToVoicemail;
    row->BusyFwdToVoicemail = fresh->BusyFwdToVoicemail;
    row->NoAnswerFwdToVoicemail = fresh->NoAnswerFwdToVoicemail;
    // UserListTexts holds pointers to these strings, so they must be named variables that live
    // until UpdateUserListRecord has run. A missing number becomes an empty text.
    const CString always(fresh->DefaultFwdNumber ? fresh->DefaultFwdNumber : L"");
    const CString busy(fresh->BusyFwdNumber ? fresh->BusyFwdNumber : L"");
    const CString noAnswer(fresh->NoAnswerFwdNumber ? fresh->NoAnswerFwdNumber : L"");
    UserListTexts texts;
    texts.defaultFwd = &always;
    texts.busyFwd = &busy;
    texts.noAnswerFwd = &noAnswer;
    UpdateUserListRecord(row, texts);
    // The fresh record is the caller's to free, and only once its flags and numbers have been
    // taken; nothing after this line may use it.
    access->FreeUserRecord(fresh);
    // The targets are shown by their owners' names again.
    TakeRow(item);
    return FolderFlags::CmdUpdateItem;
}
