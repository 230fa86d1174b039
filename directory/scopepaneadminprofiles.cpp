/*
 * Builds the server's node for administration profiles and fills it with one child per profile
 * record that the store returns. The static description in Kind() goes to the base class in the
 * constructor. CreateChildren then reads the records through the server's CAccessCDS and wraps
 * each in a CScopePaneAdminProfile. The status text counts those children, so it covers only nodes
 * already created.
 */
#include "directory/scopepaneadminprofiles.h"

#include "console/pbxserver.h"
#include "directory/directoryids.h"
#include "directory/scopepaneadminprofile.h"
#include "platform/com/unknwn.h"
#include "store/accesscds.h"

const CNodeKind& CScopePaneAdminProfiles::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("034b17f9-dab3-42c2-90a9-7b90dee5f819"),
                                .nameId = IDS_ADMIN_PROFILES,
                                .closedImage = IMG_ADMIN_PROFILES_CLOSED,
                                .openImage = IMG_ADMIN_PROFILES_OPEN,
                                .rowImage = IMG_ADMIN_PROFILES_CLOSED,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 200}},
                                .childKinds = {CScopePaneAdminProfile::Kind().nodeType},
                                .serverSlot = CPBXServer::SlotAdminProfiles,
                                .createServerChild = &MakeServerChild<CScopePaneAdminProfiles>};
    return kind;
}

CScopePaneAdminProfiles::CScopePaneAdminProfiles(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
    m_canHaveChildren = TRUE;
}

DWORD CScopePaneAdminProfiles::GetScopeVerbs()
{
    return FolderFlags::VerbRefresh | FolderFlags::DefaultRefresh;
}

void CScopePaneAdminProfiles::CreateChildren()
{
    CServerChildFolder::CreateChildren();
    CAccessCDS* access = m_server ? m_server->GetAccessCDS() : nullptr;
    std::vector<AdminProfileListItem> profiles;
    // Without a server, store access or a successful read, the node stays without children and
    // shows no message.
    if (!access || !access->GetAdminProfiles(&profiles, FALSE))
        return;
    for (const AdminProfileListItem& p : profiles)
        AddChild(new CScopePaneAdminProfile(m_root, m_server, p));
}

BOOL CScopePaneAdminProfiles::GetStatusText(CString* text, int countOrItemFlag, const LPARAM*)
{
    if (!text)
        return FALSE;
    const int children = static_cast<int>(m_children.size());
    text->Empty();
    // Zero asks for the total; above one it is the number of selected rows, so 3 selected of 7
    // formats 3 and 7. Any other value leaves the text empty, yet still returns TRUE.
    if (countOrItemFlag == 0)
        *text = CFolder::ItemCountText(children);
    else if (countOrItemFlag > 1)
        text->Format(LoadText(IDS_STATUS_SELECTED_COUNT).GetString(), countOrItemFlag, children);
    return TRUE;
}
