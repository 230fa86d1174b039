#include "directory/scopepanefeaturesprofiles.h"

#include "console/componentdata.h"
#include "console/pbxserver.h"
#include "console/snapinrootstate.h"
#include "directory/directoryids.h"
#include "directory/featuresprofilewizard.h"
#include "directory/profilenodedeletion.h"
#include "directory/scopepanefeaturesprofile.h"
#include "platform/com/unknwn.h"
#include "store/accesscds.h"

#include <unordered_map>

namespace {
constexpr long MenuGreyed = 3;
constexpr DWORD ToolbarNewProfile = 0x400;
} // namespace

const CNodeKind& CScopePaneFeaturesProfiles::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("501c42a3-8781-4e26-86a4-2762e3ab729e"),
                                .nameId = IDS_FEATURE_PROFILES,
                                .closedImage = IMG_FEATURE_PROFILES_CLOSED,
                                .openImage = IMG_FEATURE_PROFILES_OPEN,
                                .rowImage = IMG_FEATURE_PROFILES_CLOSED,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 200},
                                            {IDS_COLUMN_ASSIGNED_USERS, 95}, {IDS_COLUMN_MAX_USERS, 95}},
                                .childKinds = {CScopePaneFeaturesProfile::NodeType()},
                                .serverSlot = CPBXServer::SlotFeatureProfiles,
                                .createServerChild = &MakeServerChild<CScopePaneFeaturesProfiles>};
    return kind;
}

CScopePaneFeaturesProfiles::CScopePaneFeaturesProfiles(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
    m_canHaveChildren = TRUE;
}

CAccessCDS* CScopePaneFeaturesProfiles::Access() const
{
    return m_server ? m_server->GetAccessCDS() : nullptr;
}

bool CScopePaneFeaturesProfiles::CanWrite() const
{
    CAccessCDS* access = Access();
    return access && access->HasRight(RIGHT_FEATURE_PROFILES_CHANGE);
}

CScopePaneFeaturesProfile* CScopePaneFeaturesProfiles::FindProfile(int profileId) const
{
    for (CFolder* child : m_children)
        if (auto* p = dynamic_cast<CScopePaneFeaturesProfile*>(child); p && p->Record().FeatureProfileID == profileId)
            return p;
    return nullptr;
}

void CScopePaneFeaturesProfiles::CreateChildren()
{
    CServerChildFolder::CreateChildren();
    CAccessCDS* access = Access();
    std::vector<FeatureProfileRecord> profiles;
    if (!access || !access->GetFeatureProfiles(&profiles))
        return;
    for (const FeatureProfileRecord& r : profiles)
        AddChild(new CScopePaneFeaturesProfile(m_root, m_server, r));
}

BOOL CScopePaneFeaturesProfiles::GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command,
                                             long* flags)
{
    if (item != 0 || index != 0 || !text || !statusText || !command || !flags)
        return FALSE;
    m_menuText.LoadString(IDS_FEATURE_PROFILE_NEW);
    m_menuStatus.LoadString(IDS_FEATURE_PROFILE_NEW_STATUS);
    *text = m_menuText.GetString();
    *statusText = m_menuStatus.GetString();
    *command = IDS_FEATURE_PROFILE_NEW;
    *flags = CanWrite() ? 0 : MenuGreyed;
    return TRUE;
}

UINT CScopePaneFeaturesProfiles::OnCommand(LPARAM item, UINT command, FolderInsertion* out)
{
    const UINT flags = CServerChildFolder::OnCommand(item, command, out);
    if (command == IDS_FEATURE_PROFILE_NEW && Access() && CanWrite())
        return NewProfile(out);
    return flags;
}

UINT CScopePaneFeaturesProfiles::NewProfile(FolderInsertion* out)
{
    CAccessCDS* access = Access();
    FeatureProfileRecord record;
    BOOL makeDefault = FALSE;
    if (!RunNewFeaturesProfileWizard(&record, &makeDefault, access))
        return 0;
    BeginWaitCursor();
    const BOOL added = access->AddFeatureProfile(&record);
    EndWaitCursor();
    if (!added) {
        ShowErrorIdText(IDS_APP_TITLE, access->GetLastErrorText());
        return 0;
    }
    if (makeDefault) {
        if (access->UpdateFeatureProfileAndDefault(record.FeatureProfileID, &record, TRUE))
            UpdateChildItems();
        else
            ShowErrorIdText(IDS_APP_TITLE, access->GetLastErrorText());
    }
    auto* node = new CScopePaneFeaturesProfile(m_root, m_server, record);
    AddChild(node);
    if (!m_childrenCreated || !out)
        return 0;
    out->object = node;
    out->second = 0;
    out->sibling = nullptr;
    return FolderFlags::CmdInsertChild;
}

DWORD CScopePaneFeaturesProfiles::GetToolbarState(LPARAM item)
{
    return CServerChildFolder::GetToolbarState(item) | (CanWrite() ? ToolbarNewProfile : 0);
}

DWORD CScopePaneFeaturesProfiles::GetResultVerbs(LPARAM)
{
    return CanWrite() ? FolderFlags::VerbDelete : 0;
}

DWORD CScopePaneFeaturesProfiles::GetScopeVerbs()
{
    return FolderFlags::VerbRefresh | FolderFlags::DefaultRefresh;
}

UINT CScopePaneFeaturesProfiles::OnDelete(int count, LPARAM* items)
{
    if (count <= 0 || !items)
        return 0;
    std::vector<CFolder*> nodes;
    for (int i = 0; i < count; ++i)
        nodes.push_back(reinterpret_cast<CFolder*>(items[i]));
    return DeleteProfiles(nodes, true);
}

UINT CScopePaneFeaturesProfiles::DeleteProfiles(std::vector<CFolder*> nodes, bool removeNodes)
{
    CAccessCDS* access = Access();
    if (!access || nodes.empty())
        return 0;
    std::vector<LPARAM> items;
    for (CFolder* n : nodes)
        items.push_back(reinterpret_cast<LPARAM>(n));
    ProfileNodeDeletion how;
    how.confirmOneId = IDS_FEATURE_PROFILE_DELETE_CONFIRM;
    how.confirmManyId = IDS_PROFILES_DELETE_CONFIRM_MANY;
    how.failedId = IDS_FEATURE_PROFILE_DELETE_FAILED;
    const auto profile = [](CFolder* n) { return dynamic_cast<CScopePaneFeaturesProfile*>(n); };
    how.name = [profile](CFolder* n) { return profile(n) ? profile(n)->Record().Name : CString(); };
    how.sheetOpen = [profile](CFolder* n) {
        CScopePaneFeaturesProfile* p = profile(n);
        if (!p || !p->SheetOpen())
            return false;
        p->ActivateSheet();
        return true;
    };
    how.deleteInStore = [access, profile](CFolder* n) {
        return profile(n) && access->DeleteFeatureProfile(profile(n)->Record().FeatureProfileID);
    };
    how.lastError = [access] { return access->GetLastErrorText(); };
    return DeleteProfileNodes(this, static_cast<int>(items.size()), items.data(), how, removeNodes);
}

void CScopePaneFeaturesProfiles::UpdateChildItems()
{
    SnapinRootState* root = GetRoot();
    if (!root || !root->m_owner)
        return;
    for (CFolder* child : m_children)
        if (child->m_scopeItem)
            root->m_owner->UpdateScopeItem(child);
}

UINT CScopePaneFeaturesProfiles::ReloadResultData(FolderInsertion*)
{
    CAccessCDS* access = Access();
    if (!access)
        return FolderFlags::ReloadSelectNode;
    BeginWaitCursor();
    access->LoadGlobalConfigItems();
    std::vector<FeatureProfileRecord> profiles;
    const BOOL read = access->GetFeatureProfiles(&profiles);
    EndWaitCursor();
    // A list that could not be read takes no profile away.
    if (!read || !m_childrenCreated)
        return FolderFlags::ReloadEnumerate | FolderFlags::ReloadSelectNode;
    std::unordered_map<int, const FeatureProfileRecord*> byId;
    for (const FeatureProfileRecord& r : profiles)
        byId.emplace(r.FeatureProfileID, &r);
    SnapinRootState* root = GetRoot();
    CComponentData* console = root ? root->m_owner : nullptr;
    for (CFolder* child : std::vector<CFolder*>(m_children)) {
        auto* p = dynamic_cast<CScopePaneFeaturesProfile*>(child);
        if (!p)
            continue;
        const auto found = byId.find(p->Record().FeatureProfileID);
        if (found == byId.end()) {
            // A profile with an open sheet stays until its sheet is closed.
            if (p->SheetOpen())
                continue;
            if (console && p->m_scopeItem)
                console->DeleteScopeItem(p->m_scopeItem);
            delete p;
            continue;
        }
        if (!p->SheetOpen())
            p->SetRecord(*found->second);
        byId.erase(found);
        if (console && p->m_scopeItem)
            console->UpdateScopeItem(p);
    }
    for (const FeatureProfileRecord& r : profiles) {
        if (!byId.count(r.FeatureProfileID))
            continue;
        auto* node = new CScopePaneFeaturesProfile(m_root, m_server, r);
        AddChild(node);
        if (console && m_scopeItem)
            console->InsertScopeItem(this, FolderInsertion{node, 0, nullptr});
    }
    return FolderFlags::ReloadEnumerate | FolderFlags::ReloadSelectNode | FolderFlags::ReloadSortChildren;
}

BOOL CScopePaneFeaturesProfiles::GetStatusText(CString* text, int countOrItemFlag, const LPARAM*)
{
    if (!text)
        return FALSE;
    const int children = static_cast<int>(m_children.size());
    if (countOrItemFlag == 0)
        text->Format(LoadText(IDS_STATUS_ITEM_COUNT).GetString(), children);
    else if (countOrItemFlag > 1)
        text->Format(LoadText(IDS_STATUS_SELECTED_COUNT).GetString(), countOrItemFlag, children);
    else
        text->Empty();
    return TRUE;
}
