/*
 * Shows one profile as a list of its users and handles its sheet, its deletion and users pasted
 * onto it. One sheet controller, created with the first page, serves activation, page creation and
 * refresh for as long as the node lives. The saving code of a derived class answers with Saved or
 * Failed, and Saved leaves the update of the node to a callback that runs after the store has the
 * data. Paste writes the assignment first and only then moves the user between the lists, with
 * m_droppedItem carrying the removed row from the visitor back to Paste.
 */
#include "directory/profileuserfolder.h"

#include "console/pbxserver.h"
#include "console/userclip.h"
#include "console/usercacheentry.h"
#include "users/userlisttexts.h"
#include "directory/directoryids.h"
#include "directory/profilesfolder.h"
#include "store/accesscds.h"

CProfileUserFolder::CProfileUserFolder(SnapinRootState* root, CPBXServer* server, UINT folderKind, int profileId,
                                       const ProfileNodeLook& look)
    : CUserFolder(root, server, folderKind, profileId), m_look(look)
{
    m_canHaveChildren = FALSE;
}

CProfileUserFolder::~CProfileUserFolder() = default;

CAccessCDS* CProfileUserFolder::Access() const
{
    return m_server ? m_server->GetAccessCDS() : nullptr;
}

bool CProfileUserFolder::HasRight(int right) const
{
    CAccessCDS* access = Access();
    return access && access->HasRight(right);
}

void CProfileUserFolder::ActivateSheet()
{
    if (m_sheet)
        m_sheet->Activate();
}

void CProfileUserFolder::GetScopeImages(int* closedImage, int* openImage)
{
    // Asked once so that both images agree; either pointer may be null when the caller wants only
    // the other image.
    const bool isDefault = IsDefault();
    if (closedImage)
        *closedImage = isDefault ? m_look.defaultClosedImage : m_look.closedImage;
    if (openImage)
        *openImage = isDefault ? m_look.defaultOpenImage : m_look.openImage;
}

int CProfileUserFolder::GetScopeRowImage()
{
    return IsDefault() ? m_look.defaultRowImage : m_look.rowImage;
}

DWORD CProfileUserFolder::GetResultVerbs(LPARAM item)
{
    using namespace FolderFlags;
    // The verbs follow the right for user rows, not the write right that CanWrite checks. Without
    // it Delete and Copy drop out, while Refresh stays; item -2 has no Properties and takes
    // Refresh as its default.
    const bool write = HasRight(UserRowsRight());
    if (item == static_cast<LPARAM>(-2))
        return write ? VerbDelete | VerbRefresh | VerbCopy | DefaultRefresh : VerbRefresh | DefaultRefresh;
    return write ? VerbProperties | VerbDelete | VerbRefresh | VerbCopy | DefaultProperties
                 : VerbProperties | VerbRefresh | DefaultProperties;
}

UINT CProfileUserFolder::OnDelete(int count, LPARAM* items)
{
    // The node itself: its parent deletes profiles.
    if (count == 1 && !items) {
        auto* parent = dynamic_cast<CProfilesFolder*>(GetParent());
        // False leaves it to the console to take this node out of the tree. Under a parent of
        // another class nothing is deleted.
        return parent ? parent->DeleteProfiles({this}, false) : 0;
    }
    return CUserFolder::OnDelete(count, items);
}

BOOL CProfileUserFolder::CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page)
{
    if (!Access())
        return FALSE;
    // MakeSheet runs only for the first page; the later pages must come from the same controller,
    // which holds the state of the whole sheet.
    if (!m_sheet)
        m_sheet = std::make_unique<CSheetController>(this, MakeSheet());
    return m_sheet->CreatePage(index, param, notifyHandle, page);
}

UINT CProfileUserFolder::OnPropertyChange(LPARAM param)
{
    // The node's own address marks a change from the profile's sheet; any other value belongs to
    // the base class.
    if (param != reinterpret_cast<LPARAM>(this))
        return CUserFolder::OnPropertyChange(param);
    return m_sheet ? m_sheet->TakeRefresh() : 0;
}

SheetSaveResult CProfileUserFolder::Saved(bool madeDefault, std::function<void()> takeOver)
{
    SheetSaveResult result;
    result.saved = true;
    result.refresh = FolderFlags::PropRefresh;
    // takeOver runs before the parent updates the images, so that IsDefault can already answer
    // from the new state. The callback holds this node's address, so the node must still exist
    // when it runs.
    result.stored = [this, madeDefault, takeOver = std::move(takeOver)] {
        if (takeOver)
            takeOver();
        if (madeDefault)
            if (auto* parent = dynamic_cast<CProfilesFolder*>(GetParent()))
                parent->UpdateChildItems();
        return 0u;
    };
    return result;
}

SheetSaveResult CProfileUserFolder::Failed() const
{
    SheetSaveResult result;
    // Without store access there is no reason to quote, and the result goes back without a
    // message.
    if (CAccessCDS* access = Access()) {
        // Named as the console lists it (a feature profile by its display name), then the store's reason.
        CString text;
        text.FormatMessage(SaveFailedId(), m_displayName.GetString());
        result.failure = SheetMessage{IDS_APP_TITLE, 0, text + L"\n\n" + access->GetLastErrorText()};
    }
    return result;
}

UINT CProfileUserFolder::Paste(LPARAM, void* copy, BOOL queryOnly, LONG_PTR* itemIdToRemove)
{
    const int userId = UserIdOfClip(copy);
    // A user already in the loaded list is refused, for a query too. A list not yet loaded cannot
    // tell, so the paste goes on to the store.
    if (userId <= 0 || (IsLoaded() && FindUserItemById(userId)))
        return 0;
    if (queryOnly)
        return FolderFlags::PasteAccepted;
    if (!HasRight(PasteRight()))
        return 0;
    BeginWaitCursor();
    const bool assigned = AssignUser(userId);
    EndWaitCursor();
    if (!assigned)
        return 0;
    // Cleared for each paste, or an item dropped by an earlier one would be reported for removal
    // again.
    m_droppedItem = 0;
    if (CPBXServer* server = GetServer()) {
        // The other lists drop the user before the shared row takes this profile's name. The row
        // is updated even if this list is not loaded, since other lists show it too; a user who is
        // not cached has no row to change.
        VisitChildren(server, static_cast<Visitor>(&CProfileUserFolder::VisitDropMovedUser), userId);
        if (UserCacheEntry* entry = server->FindCachedUser(userId); entry && entry->row) {
            ShowProfileInRow(entry->row);
            if (IsLoaded())
                AddOrUpdateUserItem(entry->row);
        }
    }
    UINT result = FolderFlags::PasteAccepted | (m_resultPaneShown ? FolderFlags::PasteReselect : 0);
    // Set only when the user left a list that is on display, where the console still shows the row
    // and has to remove it.
    if (m_droppedItem) {
        if (itemIdToRemove)
            *itemIdToRemove = m_droppedItem;
        result |= FolderFlags::PasteRemoveItem;
    }
    return result;
}

BYTE CProfileUserFolder::VisitDropMovedUser(CFolder* node, LPARAM userId)
{
    // The user leaves every other profile of this kind.
    auto* other = dynamic_cast<CProfileUserFolder*>(node);
    // Nodes of the other kind of profile keep the user: a pasted feature profile leaves the rights
    // profiles alone. The walk goes on in every case, so the whole tree is covered.
    if (!other || other == this || other->GetNodeType() != GetNodeType())
        return VisitDescend | VisitNext;
    const int id = static_cast<int>(userId);
    // The item id is read before RemoveUserItem, because the item may not outlast the removal.
    if (const UserItem* item = other->FindUserItemById(id)) {
        if (other->m_resultPaneShown)
            m_droppedItem = item->itemId;
        other->RemoveUserItem(id, FALSE);
    }
    return VisitDescend | VisitNext;
}
