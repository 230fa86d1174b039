#pragma once
// CUserFolder: the users node of a server: the users of the filter given by kind and id (kind 0:
// all users; 1 a group, 2 a location, 3 a rights profile, 4 a feature profile), twenty columns per
// user, an image by fax type, lock and log-on. Rows are the server node's shared cache entries.
#include "console/serverchildfolder.h"
#include "users/forwardingnamemap.h"

#include <QString>

#include <array>
#include <list>
#include <memory>
#include <memory_resource>
#include <vector>

struct UserCacheEntry;
struct UserConsoleSheet;
struct UserListRecord;
struct NewUserRecord;
class CAccessCDS;
class CUserData;

// One row of the list; the console's record of the item.
struct UserItem : FolderResultRecord {
    // What a sort compares comes first, beside the record's own fields, so that a comparison
    // reads as little memory as it can.
    bool visible = false;
    bool nameIsNumber = false;
    long long sizeKb = 0; // the size cell's kilobytes
    // The name's sort key, taken when the row is set: case-folded, or its value when all digits.
    qulonglong nameValue = 0;
    // The folded name's first characters (zeros after a shorter name): most comparisons end here,
    // without reading the name itself.
    static constexpr size_t kNameKeyChars = 12;
    std::array<char16_t, kNameKeyChars> nameKey{};
    int nameLength = 0;  // of the folded name
    QString foldedName;  // kept only when longer than its key
    int userId = -1;
    UserCacheEntry* entry = nullptr;
    bool isNew = false;     // appended by a reload, not yet handed to the console
    bool removalMark = false;
    int shownImage = -1; // the image the console shows for the row
    int takenImage = -1; // the image of the row as it was taken
    // A digest of what the row shows; a refresh reports the row to the console only when it changed.
    size_t digest = 0;
    size_t rowDigest = 0;       // of the row's own fields, without the forwarding names
    bool numberTargets = false; // a forwarding goes to a number (not the voicemail)
    bool rowTaken = false;      // the item had a row when it was taken
    bool changed = true;
    // The forwarding targets (unconditional, no answer, busy) shown by their owner's name; none or
    // empty: the number is shown. Held apart, as few users forward to an owner's number: the item
    // stays small, and a sort reads fewer lines of memory.
    std::unique_ptr<std::array<CString, 3>> fwdNames;
};

// A user as the pickers of other pages see the list.
struct UserSelectionEntry {
    CString name, h323Alias, sipUserId;
    int faxType = 0;
    int userId = 0;
};

class CUserFolder : public CServerChildFolder {
public:
    enum Column {
        ColName, ColInternalNumbers, ColPublicNumbers, ColLocation, ColRightsProfile, ColFeatureProfile, ColLoginTime,
        ColDevices, ColFwdDefault, ColFwdNoAnswer, ColFwdBusy, ColSipUserId, ColH323Alias, ColLocked, ColNtAccounts,
        ColComment, ColFileSize, ColInternalFaxNumbers, ColPublicFaxNumbers, ColFaxForwarding, ColumnCount
    };
    // What a cell's text depends on beside its row.
    struct CellContext {
        BYTE serverLoginMask = 2; // the server's login-device mask, for rows that defer to it
        CString unlocked, locked, voicemail;
        const std::array<CString, 3>* fwdNames = nullptr;
    };
    // Numbers texts longer than this show as "...".
    static constexpr int MaxNumbersText = 144;

    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CUserFolder(SnapinRootState* root, CPBXServer* server, UINT folderKind, int folderId);
    ~CUserFolder() override;
    UINT GetFolderKind() const { return m_folderKind; }
    int GetFolderId() const { return m_folderId; }

    // The text of a column of a row (scratch holds computed texts); null outside the columns.
    static LPCWSTR CellText(const UserListRecord& row, int column, const CellContext& context, CString* scratch);
    // The result image of a row: by fax type, lock and log-on.
    static int ImageOf(const UserListRecord& row);

    BOOL GetColumnTable(int* count, FolderColumn** table) override;
    BOOL GetScopeRowText(int column, LPCWSTR* text) override;
    BOOL GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image) override;
    BOOL GetResultText(int column, LPARAM item, LPCWSTR* text) override;
    int GetResultImage(LPARAM item) override;
    int GetResultImageOfRecord(LPARAM item) override;
    BOOL CompareCells(int column, LPCWSTR text1, LPCWSTR text2, int* result) override;
    BOOL CompareItems(int column, LPARAM item1, LPARAM item2, int* result) override;
    BOOL CompareRecords(int column, const FolderResultRecord& a, const FolderResultRecord& b, int* result) override;
    BOOL AllowMultiSelect() override { return TRUE; }
    DWORD GetResultVerbs(LPARAM item) override;
    DWORD GetScopeVerbs() override;
    UINT ReloadResultData(FolderInsertion* out) override;
    UINT GetNextChange(UINT_PTR* cursor, FolderResultRecord** record, int* image) override;
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;
    int CutRows() const override;
    void ReleaseData() override;
    void SetResultItemId(LPARAM item, LONG_PTR itemId) override;
    // Console sheet of a user: five pages over one user record, saved on every Apply.
    int GetResultPageCount(LPARAM item) override;
    BOOL CreateResultPage(LPARAM item, int index, LPARAM param, LONG_PTR notifyHandle,
                          HPROPSHEETPAGE_VALUE* page) override;
    UINT OnPropertyChange(LPARAM param) override;
    // Deletion of users, and a user copied to a location's list.
    UINT OnDelete(int count, LPARAM* items) override;
    BOOL CopyItem(LPARAM item, void** copy) override;
    UINT Paste(LPARAM target, void* copy, BOOL queryOnly, LONG_PTR* itemIdToRemove) override;
    BOOL OnPasted(int count) override;
    // Menus, toolbar and commands of the node and of a user.
    BOOL GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags) override;
    DWORD GetToolbarState(LPARAM item) override;
    UINT OnCommand(LPARAM item, UINT command, FolderInsertion* out) override;

    // The list's own operations (the list must have been loaded for the additions).
    UserItem* AddUserItem(UserListRecord* row);
    BOOL RemoveUserItem(int userId, BOOL marked);
    UserItem* FindUserItemById(int userId) const;
    // The user of a result item of this list; -1 for an item that is not listed.
    int UserIdOf(LPARAM item) const;
    UserItem* FindUserItemByName(const CString& name) const;
    FolderResultRecord* FindResultRecordByName(const CString& name) override { return FindUserItemByName(name); }
    const wchar_t* FindUserNameById(int userId) const;
    void MarkUserForRemoval(int userId);
    // Adds or refreshes the item of a row the caller read (one user's row after a change).
    UserItem* AddOrUpdateUserItem(UserListRecord* row);
    void ReloadUsers();
    // FALSE, with the holder's name in *owner, when a user other than the one `editing` holds
    // has the SIP user ID (the whole ID, without regard to case, over every user of the server);
    // also FALSE, with the store's text, when the store could not be asked.
    BOOL IsSipUserIdFree(const CString* id, CUserData* editing, CString* owner);
    // The listed users, in list order (the list is read first when it never was); their count.
    int GetUserSelectionEntries(std::vector<UserSelectionEntry>* out);
    // The entries in the order of the list's name column.
    static std::vector<const UserSelectionEntry*> InNameOrder(const std::vector<UserSelectionEntry>& entries);
    // Marks the console busy for the connection watchdog while a modal window runs.
    void MarkBusy(bool busy);
    // Walks over every node below the server node after a user was deleted, created, pasted into
    // a location or saved: the lists that show the user follow.
    void RemoveUserFromOtherLists(int userId);
    void AddUserToMatchingLists(UserListRecord* row);
    void MoveUserToLocation(int userId);
    void MoveUserAfterChange(CUserData* user);
    // A list that shows every user of the server whatever its filter (the everyone group).
    virtual bool TakesEveryUser() const { return false; }
    CAccessCDS* GetAccess() const { return Access(); }
    // The user's console sheet while one is open, else null.
    static UserConsoleSheet* OpenSheetOf(const UserCacheEntry* entry);
    // A user's record was saved: the row shows the saved values; what the console refreshes.
    UINT UserSaved(UserCacheEntry* entry, CUserData& user);
    // A text of the node with the user's name for %1.
    static CString NameText(UINT textId, const CString& name);
    // The row's texts from a saved user record.
    void UpdateRowFromUserData(UserCacheEntry* entry, CUserData& user);
    int VisibleCount() const { return m_count; }
    bool IsLoaded() const { return m_loaded; }

private:
    UserItem* ItemOf(LPARAM item) const;
    CAccessCDS* Access() const;
    void ReleaseResultItems(bool free);
    void ResolveForwardings(UserItem* item) const;
    void Unlink(std::pmr::list<UserItem>::iterator it);
    void IndexItem(UserItem* item);
    UserItem* IndexedItem(int userId) const;
    // Takes `item` (every item when null) of the user out of the index.
    void Unindex(int userId, const UserItem* item);
    UserItem* NewItem();
    // Takes the item's row from its entry: forwarding names and sort key.
    void TakeRow(UserItem* item) const;
    // The two halves of it: what the row alone gives, then the forwarding names and the digest.
    static void TakeRowFields(UserItem* item);
    void TakeForwardings(UserItem* item) const;
    static void TakeNameKey(UserItem* item, const wchar_t* name);
    BYTE ServerLoginMask() const;
    UserCacheEntry* SheetEntryOf(LPARAM param) const;
    // The visitors of the walks (by the visited node's type).
    BYTE VisitRemoveUser(CFolder* node, LPARAM userId);
    BYTE VisitAddUser(CFolder* node, LPARAM row);
    BYTE VisitMoveToLocation(CFolder* node, LPARAM userId);
    BYTE VisitMoveAfterChange(CFolder* node, LPARAM user);
    void Walk(Visitor visitor, LPARAM param);
    // Takes the user out of a visited list, noting the row when the list's pane is shown.
    void RemoveFromVisited(CUserFolder* node, int userId);
    bool HasRight(int right) const;
    // The user as questions and messages name it: by its name, else by its key.
    CString NameOf(const UserItem* item) const;
    // The modal sheet of a command over a freshly read user record; what the console refreshes.
    UINT RunSheetCommand(UserItem* item, UINT command);
    UINT LogOff(UserItem* item);
    // Asks whether to log the user off after a change of numbers, and does.
    void OfferLogOff(UserItem* item);
    void ImportClientSettings(UserItem* item);
    // Runs the rule editor's forwardings or rules window for the user, then shows the row's
    // forwardings as the store has them; what the console refreshes.
    UINT RunRuleDesk(UserItem* item, bool redirection);
    void ExportClientSettings(UserItem* item);
    // The user's directory in the directory picker, read-only; and the import (first) or export
    // (second) of the user's own directory entries there. FALSE when the picker failed a step.
    BOOL ShowUserDirectoryView(int userId);
    BOOL RunDirectoryCommand(int userId, BOOL second);
    // The relations sheet over the user's relations read for it.
    void RunRelationSheet(UserItem* item);
    // The node's wizards: a new user (what the console inserts) and the user-list export.
    UINT RunNewUserWizard(FolderInsertion* out);
    void RunExportWizard();
    // Creates the user of the new-user wizard's record and lists it; what the console inserts.
    // `templateName` names the template user in a failure; `*stored` tells whether it was stored.
    UINT CreateNewUser(const NewUserRecord& record, const CString& templateName, FolderInsertion* out, bool* stored = nullptr);
    // A group list the template user is in; node is null where the group nodes were made only to
    // read them.
    struct TemplateGroup {
        int id = 0;
        CString name;
        CUserFolder* node = nullptr;
    };
    std::vector<TemplateGroup> TemplateGroups(int templateId);
    // A fresh record of the user read for a command; null (the store's text shown) when the
    // store refused the read.
    std::unique_ptr<CUserData> ReadUser(UserItem* item);
    void CloseOwnSheets();

    UINT m_folderKind;
    int m_folderId;
    bool m_loaded = false;
    // The console's pass over the rows follows the reload that read them: their taken images hold.
    bool m_imagesTaken = false;
    int m_count = 0;
    CString m_countText;
    std::vector<FolderColumn> m_columns;
    CellContext m_context;
    CString m_scratch;
    // The items' memory, before the lists that use it: items lie close together, so that a walk
    // or a sort of a long list reads little memory.
    std::pmr::unsynchronized_pool_resource m_itemMemory;
    std::pmr::list<UserItem> m_items{&m_itemMemory}; // in the order read; stable addresses for the console
    // The console's handle of an item (its value) is its slot here; a freed item leaves its slot
    // empty until the list is freed whole.
    std::vector<UserItem*> m_slots;
    // The listed item of each user, in the order of the user IDs, which is mostly the order the
    // store lists them in: a reload fills it without a search. An item taken out leaves a null.
    std::vector<std::pair<int, UserItem*>> m_byId;
    std::pmr::list<UserItem>::iterator m_cursor;     // where the console's enumeration stands
    std::vector<int> m_pendingRemovals;
    CForwardingNameMap m_owners;
    std::vector<int> m_sheetUsers; // users whose console sheet this node opened
    // Items taken out of the list stay until the console has dropped their rows (the next full
    // display): the console may still read a removed row's record.
    std::pmr::list<UserItem> m_released{&m_itemMemory};
    // Set by a visitor that took a row out of a shown pane, during a walk this node started.
    bool m_walkFlag = false;
    LONG_PTR m_changedItem = 0;
};
