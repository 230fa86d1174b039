/*
 * Keeps one child node for each rights profile in the store. CreateChildren and ReloadResultData
 * both read the profiles through ReadProfiles; the first makes a node per record, the second
 * matches existing nodes to the new list. NewProfile runs the wizard on a local record, stores it
 * and then adds a node for it. The nodes copy their records, so the lists read here can be dropped
 * at once.
 */
#include "directory/scopepanerightprofiles.h"

#include "console/pbxserver.h"
#include "directory/addrightsprofilewizard.h"
#include "directory/directoryids.h"
#include "directory/profilechildsync.h"
#include "directory/scopepanerightprofile.h"
#include "platform/com/unknwn.h"
#include "store/accesscds.h"

namespace {
constexpr DWORD RightsToolbarNewProfile = 0x1000;
constexpr UINT RightsProfilesHelpId = 785;
} // namespace

const CNodeKind& CScopePaneRightProfiles::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("5f8a9638-c49c-4222-8248-2d26813fdfa1"),
                                .nameId = IDS_RIGHT_PROFILES,
                                .closedImage = IMG_RIGHTS_PROFILES_CLOSED,
                                .openImage = IMG_RIGHTS_PROFILES_OPEN,
                                .rowImage = IMG_RIGHTS_PROFILES_CLOSED,
                                .helpId = RightsProfilesHelpId,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 200}},
                                .childKinds = {CScopePaneRightProfile::NodeType()},
                                .serverSlot = CPBXServer::SlotRightProfiles,
                                .createServerChild = &MakeServerChild<CScopePaneRightProfiles>};
    return kind;
}

CScopePaneRightProfiles::CScopePaneRightProfiles(SnapinRootState* root, CPBXServer* server)
    : CProfilesFolder(root, server, Kind(),
                      {IDS_RIGHTS_PROFILE_NEW, IDS_RIGHTS_PROFILE_NEW_STATUS, IDS_RIGHTS_PROFILE_DELETE_CAPTION,
                       IDS_RIGHTS_PROFILE_DELETE_CONFIRM, IDS_RIGHTS_PROFILES_DELETE_CONFIRM_MANY, IDS_RIGHTS_PROFILE_DELETE_FAILED,
                       RIGHT_RIGHTS_PROFILES_CHANGE, RightsToolbarNewProfile})
{
}

bool CScopePaneRightProfiles::ReadProfiles(std::vector<AccessProfileRecord>* out)
{
    CAccessCDS* access = Access();
    if (!access)
        return false;
    out->clear();
    // The read loop ends with FALSE both after the last row and on an error. Clearing the code
    // first lets the return below tell the two apart, and keeps an older error from counting.
    access->LastErrorCode = ACCESS_ERROR_NONE;
    AccessProfileRecord r;
    for (BOOL more = access->GetFirstAccessProfile(&r); more; more = access->GetNextAccessProfile(&r))
        out->push_back(r);
    return access->GetLastErrorCode() == ACCESS_ERROR_NONE;
}

void CScopePaneRightProfiles::CreateChildren()
{
    CProfilesFolder::CreateChildren();
    std::vector<AccessProfileRecord> profiles;
    ReadProfiles(&profiles);
    for (const AccessProfileRecord& r : profiles)
        AddChild(new CScopePaneRightProfile(m_root, m_server, r));
}

UINT CScopePaneRightProfiles::NewProfile(FolderInsertion* out)
{
    CAccessCDS* access = Access();
    AccessProfileRecord record;
    CAddRightsProfileWizard wizard;
    wizard.Bind(access, &record);
    if (!wizard.Run())
        return 0;
    // The second step is an empty function unless the wizard asked for a new default. Its lambda
    // reads record.ProfileID when it runs, not when it is built, so it sees an ID that the add has
    // put into the record.
    const bool stored = StoreNewProfile(
        record.Name, [&] { return access->AddAccessProfile(&record) != FALSE; },
        wizard.MakeDefault() ? std::function<bool()>([&] { return access->SetDefaultCallAccessProfileID(record.ProfileID) != FALSE; })
                             : std::function<bool()>());
    if (!stored)
        return 0;
    // The node holds the profile without its rules, as it does after a sheet's save.
    record.Items.clear();
    return AddNewChild(new CScopePaneRightProfile(m_root, m_server, record), out);
}

bool CScopePaneRightProfiles::DeleteInStore(CProfileUserFolder* node)
{
    CAccessCDS* access = Access();
    // A node of another type gives null here, and the deletion is refused.
    auto* profile = dynamic_cast<CScopePaneRightProfile*>(node);
    return access && profile && access->DeleteAccessProfile(profile->Id(), profile->Record());
}

UINT CScopePaneRightProfiles::ReloadResultData(FolderInsertion*)
{
    CAccessCDS* access = Access();
    if (!access)
        return FolderFlags::ReloadSelectNode;
    BeginWaitCursor();
    access->LoadGlobalConfigItems();
    std::vector<AccessProfileRecord> profiles;
    const bool read = ReadProfiles(&profiles);
    EndWaitCursor();
    // After a failed read the list may be incomplete, and syncing with it could drop nodes of
    // profiles that still exist. Nodes not created yet need no sync, since CreateChildren reads
    // the store itself.
    if (read && m_childrenCreated)
        SyncProfileChildren<CScopePaneRightProfile>(this, GetRoot(), m_server, m_children, profiles,
                                                    [](const AccessProfileRecord& r) { return r.ProfileID; });
    return FolderFlags::ReloadEnumerate | FolderFlags::ReloadSelectNode | FolderFlags::ReloadSortChildren;
}
