/*
 * Drives the node that lists the profiles, from the new-profile command through the write in the
 * store to deletion and the refreshed images. The text ids, the toolbar button and the write right
 * come from the ProfilesFolderTexts given to the constructor; a derived class adds the wizard, the
 * deletion of one profile and the table name. Deletions from the list and from a profile's own
 * node meet in DeleteProfiles, which hands the work to DeleteProfileNodes through callbacks. The
 * store access is fetched from the server at each use, and without it every writing path ends
 * early.
 */
#include "directory/profilesfolder.h"

#include "console/util/stringhelpers.h"
#include "console/componentdata.h"
#include "console/wizardwrite.h"
#include "console/pbxserver.h"
#include "console/sheetcontroller.h"
#include "console/snapinrootstate.h"
#include "directory/directoryids.h"
#include "directory/profilenodedeletion.h"
#include "directory/profileuserfolder.h"
#include "store/accesscds.h"

namespace {
} // namespace

CProfilesFolder::CProfilesFolder(SnapinRootState* root, CPBXServer* server, const CNodeKind& kind, const ProfilesFolderTexts& texts)
    : CServerChildFolder(root, server, kind), m_texts(texts)
{
    m_canHaveChildren = TRUE;
}

CAccessCDS* CProfilesFolder::Access() const
{
    return m_server ? m_server->GetAccessCDS() : nullptr;
}

bool CProfilesFolder::CanWrite() const
{
    CAccessCDS* access = Access();
    return access && access->HasRight(m_texts.writeRight);
}

BOOL CProfilesFolder::GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags)
{
    // There is one entry, index 0, and only for the node itself (item 0); any other request gets
    // FALSE and leaves the outputs untouched.
    if (item != 0 || index != 0 || !text || !statusText || !command || !flags)
        return FALSE;
    // The caller receives pointers into these two members, so they must outlive the call; the next
    // call reloads them and ends the use of the earlier pointers.
    m_menuText.LoadString(m_texts.newCommand);
    m_menuStatus.LoadString(m_texts.newStatus);
    *text = m_menuText.GetString();
    *statusText = m_menuStatus.GetString();
    *command = static_cast<long>(m_texts.newCommand);
    // Offered only to who may change the profiles; the command checks the right again.
    *flags = CanWrite() ? 0 : MenuGreyed;
    return TRUE;
}

UINT CProfilesFolder::OnCommand(LPARAM item, UINT command, FolderInsertion* out)
{
    // The base class sees every command first. Its flags are the answer unless the command is the
    // new-profile one and the right is there; then NewProfile's answer replaces them.
    const UINT flags = CServerChildFolder::OnCommand(item, command, out);
    if (command == m_texts.newCommand && Access() && CanWrite())
        return NewProfile(out);
    return flags;
}

bool CProfilesFolder::StoreNewProfile(const CString& name, const std::function<bool()>& add, const std::function<bool()>& makeDefault)
{
    CAccessCDS* access = Access();
    if (!access)
        return false;
    CString what;
    what.FormatMessage(LoadText(IDS_PROFILE_NOTHING_STORED).GetString(), name.GetString());
    BeginWaitCursor();
    // An empty makeDefault counts as a successful second step, so the same list of steps serves a
    // profile that does not become the default.
    const SheetSaveResult written = WriteFinish(
        this, access->OneWriteHook(), what,
        {{IDS_PROFILE_STEP_ADD, add}, {IDS_PROFILE_STEP_DEFAULT, [&] { return !makeDefault || makeDefault(); }}},
        IDS_PROFILE_STEP_STORE, [access] { return access->GetLastErrorText(); });
    EndWaitCursor();
    // The images of the former and the new default change.
    if (written.saved && makeDefault)
        UpdateChildItems();
    return written.saved;
}

UINT CProfilesFolder::AddNewChild(CFolder* node, FolderInsertion* out)
{
    AddChild(node);
    // The node has joined the children either way. Only when they were created before, and the
    // caller can take an insertion, is the console told to insert it; otherwise 0 asks for
    // nothing.
    if (!m_childrenCreated || !out)
        return 0;
    out->object = node;
    out->second = 0;
    out->sibling = nullptr;
    return FolderFlags::CmdInsertChild;
}

DWORD CProfilesFolder::GetToolbarState(LPARAM item)
{
    return CServerChildFolder::GetToolbarState(item) | (CanWrite() ? m_texts.newToolbarButton : 0);
}

DWORD CProfilesFolder::GetResultVerbs(LPARAM)
{
    return CanWrite() ? FolderFlags::VerbDelete : 0;
}

DWORD CProfilesFolder::GetScopeVerbs()
{
    return FolderFlags::VerbRefresh | FolderFlags::DefaultRefresh;
}

UINT CProfilesFolder::OnDelete(int count, LPARAM* items)
{
    if (count <= 0 || !items)
        return 0;
    // Each item value is the address of a child node. The true passed on makes the deletion take
    // the nodes away itself, as this is a selection in the list.
    std::vector<CFolder*> nodes;
    for (int i = 0; i < count; ++i)
        nodes.push_back(reinterpret_cast<CFolder*>(items[i]));
    return DeleteProfiles(nodes, true);
}

UINT CProfilesFolder::DeleteProfiles(std::vector<CFolder*> nodes, bool removeNodes)
{
    CAccessCDS* access = Access();
    // The right is checked here as well as in GetResultVerbs, because a profile's own node calls
    // this method directly.
    if (!access || nodes.empty() || !CanWrite())
        return 0;
    std::vector<LPARAM> items;
    for (CFolder* n : nodes)
        items.push_back(reinterpret_cast<LPARAM>(n));
    ProfileNodeDeletion how;
    how.captionId = m_texts.deleteCaption;
    how.confirmOneId = m_texts.deleteConfirmOne;
    how.confirmManyId = m_texts.deleteConfirmMany;
    how.failedId = m_texts.deleteFailed;
    // A node of another class becomes null here; the callbacks then give an empty name, no open
    // sheet and a failed deletion instead of using a wrong pointer.
    const auto profile = [](CFolder* n) { return dynamic_cast<CProfileUserFolder*>(n); };
    how.name = [profile](CFolder* n) { return profile(n) ? NameOrKey(profile(n)->Name(), profile(n)->Id()) : CString(); };
    how.sheetOpen = [profile](CFolder* n) {
        CProfileUserFolder* p = profile(n);
        if (!p || !p->SheetOpen())
            return false;
        p->ActivateSheet();
        return true;
    };
    how.deleteInStore = [this, profile](CFolder* n) { return profile(n) && DeleteInStore(profile(n)); };
    how.lastError = [this, access, profile](CFolder* n) { return access->RemovalFailureText(StoreTable(), profile(n) ? profile(n)->Name() : CString()); };
    return DeleteProfileNodes(this, static_cast<int>(items.size()), items.data(), how, removeNodes);
}

void CProfilesFolder::UpdateChildItems()
{
    SnapinRootState* root = GetRoot();
    if (!root || !root->m_owner)
        return;
    // Children without a scope item have nothing in the console's tree to update and are passed
    // over.
    for (CFolder* child : m_children)
        if (child->m_scopeItem)
            root->m_owner->UpdateScopeItem(child);
}

BOOL CProfilesFolder::GetStatusText(CString* text, int countOrItemFlag, const LPARAM*)
{
    if (!text)
        return FALSE;
    const int children = static_cast<int>(m_children.size());
    // Zero asks for the number of children, a value above 1 is the size of a selection, and the
    // rest, such as 1, clears the text. With 3 selected of 12 children the format receives 3 and
    // 12.
    if (countOrItemFlag == 0)
        *text = CFolder::ItemCountText(children);
    else if (countOrItemFlag > 1)
        text->Format(LoadText(IDS_STATUS_SELECTED_COUNT).GetString(), countOrItemFlag, children);
    else
        text->Empty();
    return TRUE;
}
