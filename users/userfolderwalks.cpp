// The users node's deletion of users, copy and paste into a location's list, and the walks over
// the node tree that keep every list showing a user current after a change; the server-wide SIP
// user ID check and the list as the pickers of other pages see it.
#include "users/userfolder.h"

#include "console/coreids.h"
#include "console/pbxserver.h"
#include "console/usercacheentry.h"
#include "console/userclip.h"
#include "console/usermemberlist.h"
#include "platform/mfc/ui/uidefs.h"
#include "store/accesscds.h"
#include "store/userrecords.h"
#include "users/userconsolesheet.h"
#include "users/userdata.h"
#include "users/userids.h"
#include "users/userlisttexts.h"

#include <cstdlib>

namespace {

// What a visited node is, by its node type.
enum class ListKind { Other, Users, Group, RightsProfile, FeatureProfile, AdminProfile };

// These ids are compared with what a node's GetNodeType returns, and that comparison alone decides
// how a walk treats the node. An id that no longer matches turns its nodes into ListKind::Other,
// and the walks pass over them without any error.
constexpr GUID kGroupNodeType = MakeGuid("ba3204c0-d3c3-11d3-87c5-0020afe006ea");
constexpr GUID kRightsProfileNodeType = MakeGuid("413e4616-cfa3-4b20-8253-69816c170611");
constexpr GUID kFeatureProfileNodeType = MakeGuid("75861675-d3dc-4493-a404-b46fe91f38b4");
constexpr GUID kAdminProfileNodeType = MakeGuid("3473dc54-811b-449a-9336-5d61e9890b69");
// Filter kinds of a users list.
constexpr UINT kAllUsers = 0;
// With this filter m_folderId is compared with a user's LocationID; with kAllUsers it plays no
// part in choosing users.
constexpr UINT kLocationUsers = 2;
// Every node is visited.
constexpr BYTE kVisitAll = VisitDescend | VisitNext;
// Message box styles of a deletion: one user (OK), several (Yes, No, Cancel).
constexpr UINT kDeleteOneStyle = 16;
// 19 is 16, the error icon, plus 3, the Yes, No and Cancel buttons. Only this style can return
// IDNO or IDCANCEL, so the answers that silence or stop a deletion run arise only with several
// users.
constexpr UINT kDeleteSeveralStyle = 19;
// Results of the store's deletion of a user.
constexpr int kDeleteLoggedOn = 5;
// OnDelete treats this result and kDeleteLoggedOn as refusals and every other nonzero result as a
// failure; the two groups are silenced separately.
constexpr int kDeleteProtected = 12;

// A type not known here gives Other, which the visitors leave alone while the walk still goes on
// to the nodes below.
ListKind KindOf(CFolder* node)
{
    const GUID& type = node->GetNodeType();
    if (type == CUserFolder::Kind().nodeType) return ListKind::Users;
    if (type == kGroupNodeType) return ListKind::Group;
    if (type == kRightsProfileNodeType) return ListKind::RightsProfile;
    if (type == kFeatureProfileNodeType) return ListKind::FeatureProfile;
    if (type == kAdminProfileNodeType) return ListKind::AdminProfile;
    return ListKind::Other;
}

} // namespace

// ---- walks ----

void CUserFolder::Walk(Visitor visitor, LPARAM param)
{
    // Visitors run on the folder that started the walk and get the visited node as an argument, so
    // both members belong to the starter, not to the list that changed. They describe the latest
    // walk only: read them before starting another. Without a server they are still reset and
    // nothing is visited.
    m_walkFlag = false;
    m_changedItem = 0;
    if (CPBXServer* server = GetServer())
        VisitChildren(server, visitor, param);
}

void CUserFolder::RemoveFromVisited(CUserFolder* node, int userId)
{
    UserItem* item = node->FindUserItemById(userId);
    if (!item)
        return;
    // Only a list shown in the result pane reports a change, because only there does the console
    // have a row to take away. The item id is read before the removal, while the item still
    // exists. If several shown lists lose the user, the last one visited supplies m_changedItem.
    if (node->m_resultPaneShown) {
        m_walkFlag = true;
        m_changedItem = item->itemId;
    }
    node->RemoveUserItem(userId, FALSE);
}

BYTE CUserFolder::VisitRemoveUser(CFolder* node, LPARAM userId)
{
    const ListKind kind = KindOf(node);
    // An administration profile lists its members through operations of its own.
    if (kind == ListKind::AdminProfile) {
        if (auto* members = dynamic_cast<IUserMemberList*>(node))
            if (const LONG_PTR item = members->RemoveUserMember(static_cast<int>(userId))) {
                m_walkFlag = true;
                m_changedItem = item;
            }
        return kVisitAll;
    }
    // The node type is tested before the cast, so a CUserFolder of some other type keeps its rows.
    if (kind == ListKind::Users || kind == ListKind::Group || kind == ListKind::RightsProfile ||
        kind == ListKind::FeatureProfile)
        if (auto* list = dynamic_cast<CUserFolder*>(node))
            RemoveFromVisited(list, static_cast<int>(userId));
    // The walk goes on after a hit, since one user can be in a location's list, a group and a
    // profile at the same time.
    return kVisitAll;
}

BYTE CUserFolder::VisitAddUser(CFolder* node, LPARAM param)
{
    auto* row = reinterpret_cast<UserListRecord*>(param);
    auto* list = dynamic_cast<CUserFolder*>(node);
    // The starting folder is left out, so its caller has to bring that list up to date itself.
    if (!list || list == this)
        return kVisitAll;
    bool add = false;
    // Membership is read from the row, so its ids must be set before the walk. A row with
    // LocationID 7 and ProfileID 3 goes into the lists of all users, the location list with folder
    // id 7 and the rights profile with folder id 3. A group takes it only if it takes every user.
    switch (KindOf(node)) {
    case ListKind::Users:
        add = list->m_folderKind == kAllUsers || (list->m_folderKind == kLocationUsers && row->LocationID == list->m_folderId);
        break;
    case ListKind::Group: add = list->TakesEveryUser(); break;
    case ListKind::RightsProfile: add = row->ProfileID == list->m_folderId; break;
    case ListKind::FeatureProfile: add = row->FeatureProfileID == list->m_folderId; break;
    default: break;
    }
    if (add)
        list->AddUserItem(row);
    return kVisitAll;
}

BYTE CUserFolder::VisitMoveToLocation(CFolder* node, LPARAM userId)
{
    auto* list = dynamic_cast<CUserFolder*>(node);
    // A new location changes membership in location lists only, so groups, profiles and the lists
    // of all users keep their row.
    if (list && KindOf(node) == ListKind::Users && list->m_folderKind == kLocationUsers)
        RemoveFromVisited(list, static_cast<int>(userId));
    return kVisitAll;
}

BYTE CUserFolder::VisitMoveAfterChange(CFolder* node, LPARAM param)
{
    // Membership is judged by the saved user data, but the row put into a list comes from the
    // cache. UserSaved therefore updates the row first and walks afterwards; the other way round,
    // lists would take in the old texts.
    auto* user = reinterpret_cast<CUserData*>(param);
    if (KindOf(node) == ListKind::AdminProfile) {
        if (auto* members = dynamic_cast<IUserMemberList*>(node)) {
            // The user's own profile is told of a change only if it does not list the user yet.
            // Any other profile is asked to drop the user, and the flag is set only if it really
            // did.
            if (user->AdminProfileID == members->MemberListID()) {
                if (!members->ListsUser(user->UserID))
                    members->MembersChanged();
            } else if (members->RemoveUserMember(user->UserID)) {
                m_walkFlag = true;
            }
        }
        return kVisitAll;
    }
    auto* list = dynamic_cast<CUserFolder*>(node);
    if (!list)
        return kVisitAll;
    int wanted = 0;
    switch (KindOf(node)) {
    case ListKind::Users:
        // A list of all users holds the user before and after the change, so there is nothing to
        // move.
        if (list->m_folderKind != kLocationUsers)
            return kVisitAll;
        wanted = user->LocationID;
        break;
    case ListKind::RightsProfile: wanted = user->ProfileID; break;
    case ListKind::FeatureProfile: wanted = user->FeatureProfileID; break;
    case ListKind::Group:
        // A group's list is read again, when it was read at all.
        if (list->IsLoaded())
            list->ReloadResultData(nullptr);
        return kVisitAll;
    default: return kVisitAll;
    }
    // For a user moved from location 4 to 7, the list with folder id 7 adds or updates the row
    // here, and the list with folder id 4 reaches the branch below and lets it go. Lists that
    // never held the user do nothing.
    if (wanted == list->m_folderId) {
        CPBXServer* server = GetServer();
        UserCacheEntry* entry = server ? server->FindCachedUser(user->UserID) : nullptr;
        if (entry && entry->row)
            list->AddOrUpdateUserItem(entry->row);
    } else if (list->FindUserItemById(user->UserID)) {
        // A shown list drops the row at its next display; the console is told by the result.
        if (list->m_resultPaneShown) {
            list->MarkUserForRemoval(user->UserID);
            m_walkFlag = true;
        } else {
            list->RemoveUserItem(user->UserID, FALSE);
        }
    }
    return kVisitAll;
}

void CUserFolder::RemoveUserFromOtherLists(int userId)
{
    Walk(static_cast<Visitor>(&CUserFolder::VisitRemoveUser), userId);
}

void CUserFolder::AddUserToMatchingLists(UserListRecord* row)
{
    if (row)
        Walk(static_cast<Visitor>(&CUserFolder::VisitAddUser), reinterpret_cast<LPARAM>(row));
}

void CUserFolder::MoveUserToLocation(int userId)
{
    // The old location lists let the user go first. This list is not given the row here: after a
    // paste, OnPasted has it read again.
    Walk(static_cast<Visitor>(&CUserFolder::VisitMoveToLocation), userId);
    CPBXServer* server = GetServer();
    UserCacheEntry* entry = server ? server->FindCachedUser(userId) : nullptr;
    if (!entry || !entry->row)
        return;
    // The location is the node that holds this list.
    LPCWSTR location = nullptr;
    if (CFolder* parent = GetParent())
        parent->GetDisplayName(&location);
    // The texts structure holds pointers only, so this copy has to live until UpdateUserListRecord
    // returns.
    const CString name(location ? location : L"");
    UserListTexts texts;
    texts.location = &name;
    UpdateUserListRecord(entry->row, texts);
    // The id changes together with the text, because VisitAddUser chooses location lists by the id
    // and not by the name.
    entry->row->LocationID = m_folderId;
}

void CUserFolder::MoveUserAfterChange(CUserData* user)
{
    if (user)
        Walk(static_cast<Visitor>(&CUserFolder::VisitMoveAfterChange), reinterpret_cast<LPARAM>(user));
}

// ---- deletion ----

UINT CUserFolder::OnDelete(int count, LPARAM* items)
{
    CAccessCDS* access = Access();
    // Deleting takes the right to change users, whatever the menu offered.
    if (!access || count <= 0 || !items || !access->HasRight(RIGHT_CHANGE_USER))
        return 0;
    // A user whose sheet is open stays: the administrator closes the sheet first.
    bool sheetOpen = false;
    for (int i = 0; i < count; ++i)
        if (const UserItem* it = ItemOf(items[i]); it && OpenSheetOf(it->entry))
            sheetOpen = true;
    // One open sheet stops the whole deletion, including users without a sheet. The second loop
    // brings each open sheet forward so that the administrator can find it.
    if (sheetOpen) {
        ShowInfo(IDS_DELETE_USER_CAPTION, IDS_DELETE_USER_SHEET_OPEN, nullptr);
        for (int i = 0; i < count; ++i)
            if (const UserItem* it = ItemOf(items[i]))
                if (UserConsoleSheet* sheet = OpenSheetOf(it->entry))
                    sheet->controller->Activate();
        return 0;
    }
    const bool several = count > 1;
    const UINT caption = several ? IDS_DELETE_USERS_CAPTION : IDS_DELETE_USER_CAPTION;
    const UINT style = several ? kDeleteSeveralStyle : kDeleteOneStyle;
    CString question;
    if (several)
        question = NameText(IDS_DELETE_USERS_QUESTION, CString(QString::number(count)));
    else
        question = NameText(IDS_DELETE_USER_QUESTION, NameOf(ItemOf(items[0])));
    // A setting elsewhere that the deletion clears (a location's number for undeliverable calls) is
    // named before the administrator decides.
    std::vector<int> userIds;
    for (int i = 0; i < count; ++i)
        if (const UserItem* it = ItemOf(items[i]); it && it->visible)
            userIds.push_back(it->userId);
    // So are the routing records restricted to them, which go with them.
    std::vector<RoutingTableRow> routing;
    // Both calls add to the question, so they must run before it is asked. The routing records
    // collected here are the ones later passed to each DeleteUser call. If either call fails,
    // nothing has been deleted yet.
    if (!access->AddDeletionClears("users", userIds, &question) || !access->AddDeletionRoutingRecords("users", userIds, &question, &routing)) {
        ShowErrorIdText(caption, access->GetLastErrorText());
        return 0;
    }
    question += L"\r\n" + LoadText(IDS_DELETE_USER_WARNING);
    if (!AskYesNoIdText(caption, question, TRUE))
        return 0;
    const CString captionText = LoadText(caption);
    const CString goOn = several ? LoadText(IDS_DELETE_GO_ON) : CString();
    bool stop = false, askRefused = true, askFailed = true;
    int deleted = 0;
    for (int i = 0; i < count; ++i) {
        // Once stopped, the loop still runs to the end so that the remaining entries are set to
        // zero.
        UserItem* it = stop ? nullptr : ItemOf(items[i]);
        const LPARAM value = items[i];
        // The array also carries the answer: an entry stays zero unless its user was deleted. With
        // three users and the second refused, the caller gets the first and third values with a
        // zero between them.
        items[i] = 0;
        if (!it || !it->visible || !it->entry || !it->entry->row)
            continue;
        // Name and id are copied now, because the removals after a successful deletion can take
        // the item away.
        const CString name = NameOf(it);
        // A No here skips this user alone; the rest of the selection goes on.
        if (it->entry->row->ConferenceUser &&
            !AskYesNoIdText(caption, NameText(IDS_DELETE_CONFERENCE_USER, name), TRUE))
            continue;
        const int userId = it->userId;
        BeginWaitCursor();
        const int result = access->DeleteUser(userId, it->entry->row->Listed, routing);
        EndWaitCursor();
        if (result == 0) {
            RemoveUserFromOtherLists(userId);
            // This list too, also when it hangs elsewhere than below the server node.
            RemoveUserItem(userId, FALSE);
            ++deleted;
            items[i] = value;
            continue;
        }
        const bool refused = result == kDeleteLoggedOn || result == kDeleteProtected;
        // After a No to a refusal, later refusals are passed over silently, but the first other
        // failure is still reported, and the reverse holds too.
        if (refused ? !askRefused : !askFailed)
            continue;
        CString text;
        if (result == kDeleteLoggedOn)
            text = NameText(IDS_DELETE_USER_LOGGED_ON, name);
        else if (result == kDeleteProtected)
            text = NameText(IDS_DELETE_USER_PROTECTED, name);
        else
            text = NameText(IDS_DELETE_USER_FAILED, name) + L"\n" + access->RemovalFailureText("users", name);
        const int answer = ShowMessageBox(text + goOn, captionText, style);
        if (answer == IDCANCEL)
            stop = true;
        else if (answer == IDNO)
            (refused ? askRefused : askFailed) = false;
    }
    return deleted > 0 ? FolderFlags::DeleteItems : 0;
}

// ---- copy and paste ----

BOOL CUserFolder::CopyItem(LPARAM item, void** copy)
{
    const UserItem* it = ItemOf(item);
    if (!copy || !it || !it->visible)
        return FALSE;
    // The record carries ids and no pointers to rows, so the paste looks the user up afresh. This
    // folder keeps no pointer to the block; it goes to the caller through copy.
    auto* clip = static_cast<UserClipRecord*>(std::malloc(sizeof(UserClipRecord)));
    if (!clip)
        return FALSE;
    *clip = UserClipRecord{};
    clip->source = static_cast<DWORD>(it->value);
    clip->userId = it->userId;
    *copy = clip;
    return TRUE;
}

UINT CUserFolder::Paste(LPARAM, void* copy, BOOL queryOnly, LONG_PTR* itemIdToRemove)
{
    const int userId = UserIdOfClip(copy);
    if (m_folderKind != kLocationUsers || userId <= 0)
        return 0;
    // The list must be read before the duplicate check, or a user already in this location would
    // look new.
    if (!m_loaded) {
        m_loaded = true;
        ReloadUsers();
    }
    if (FindUserItemById(userId))
        return 0;
    // A query ends here, before the right is checked or anything is stored, so an accepted query
    // can still be followed by a paste that returns 0.
    if (queryOnly)
        return FolderFlags::PasteAccepted;
    CAccessCDS* access = Access();
    if (!access || !access->HasRight(RIGHT_CHANGE_USER))
        return 0;
    BeginWaitCursor();
    const BOOL moved = access->SetUserLocation(userId, m_folderId);
    EndWaitCursor();
    if (!moved) {
        // The location is this list's parent node.
        LPCWSTR location = nullptr;
        if (CFolder* parent = GetParent())
            parent->GetDisplayName(&location);
        CPBXServer* server = GetServer();
        ShowErrorIdText(IDS_APP_TITLE, PasteNothingStoredText(IDS_PASTE_USER_LOCATION_NOTHING_STORED, server ? server->FindCachedUser(userId) : nullptr,
                                                              CString(location ? location : L""), access->GetLastErrorText()));
        return 0;
    }
    MoveUserToLocation(userId);
    UINT result = FolderFlags::PasteAccepted | (m_resultPaneShown ? FolderFlags::PasteReselect : 0);
    // The flag comes from the walk inside MoveUserToLocation, so no other walk may come between.
    // It is set when a shown location list lost the user, and the console then gets that row's
    // item id to remove.
    if (m_walkFlag) {
        if (itemIdToRemove)
            *itemIdToRemove = m_changedItem;
        result |= FolderFlags::PasteRemoveItem;
    }
    return result;
}

BOOL CUserFolder::OnPasted(int)
{
    ReleaseResultItems(true);
    if (m_resultPaneShown) {
        m_loaded = true;
        ReloadUsers();
    } else {
        // A hidden list is only marked unread; Paste and GetUserSelectionEntries read it when they
        // next need it.
        m_loaded = false;
    }
    return TRUE;
}

// ---- questions of other pages ----

BOOL CUserFolder::IsSipUserIdFree(const CString* id, CUserData* editing, CString* owner)
{
    CAccessCDS* access = Access();
    if (!id)
        return TRUE;
    if (!access) {
        // A check that could not run never answers "free".
        return FALSE;
    }
    CString holder;
    // The edited user's own id is passed so that keeping the present SIP user ID is no clash; 0
    // stands for no such user. A result of 0 means free, a positive one names the holder, and a
    // negative one puts the store's error text into owner instead.
    const int found = access->FindSipUserIdOwner(*id, editing ? editing->UserID : 0, &holder);
    if (found == 0)
        return TRUE;
    if (owner)
        *owner = found > 0 ? holder : access->GetLastErrorText();
    return FALSE;
}

int CUserFolder::GetUserSelectionEntries(std::vector<UserSelectionEntry>* out)
{
    if (!out)
        return 0;
    out->clear();
    // Pickers may ask before the node was ever displayed, so the list is read on demand. A list
    // that was read and is really empty is not read again.
    if (m_items.empty() && !m_loaded) {
        m_loaded = true;
        ReloadUsers();
    }
    out->reserve(m_items.size());
    for (const UserItem& item : m_items) {
        // Hidden items and items without a cached row are left out, so the returned count can be
        // lower than the number of items: ten items with two hidden give eight entries.
        const UserListRecord* row = item.visible && item.entry ? item.entry->row : nullptr;
        if (!row)
            continue;
        UserSelectionEntry e;
        // The texts are copied into the entry, with null as an empty text, so a picker can keep
        // its entries after the row has changed.
        e.name = CString(row->Name ? row->Name : L"");
        e.h323Alias = CString(row->H323Alias ? row->H323Alias : L"");
        e.sipUserId = CString(row->SIPUserID ? row->SIPUserID : L"");
        e.faxType = row->FaxType;
        e.userId = row->UserID;
        out->push_back(std::move(e));
    }
    return static_cast<int>(out->size());
}
