/*
 * Keeps the feature profiles node of a server in step with the store. CreateChildren builds the
 * first set of child nodes, NewProfile adds one after the wizard and the store have both
 * succeeded, and ReloadResultData matches the existing children to a fresh list. Deleting is
 * split: the base class drives it and DeleteInStore does only the store part. Captions, messages,
 * the required right and the toolbar flag are passed to the base class in the constructor.
 */
#include "directory/scopepanefeaturesprofiles.h"

#include "console/pbxserver.h"
#include "directory/directoryids.h"
#include "directory/featuresprofilewizard.h"
#include "directory/profilechildsync.h"
#include "directory/scopepanefeaturesprofile.h"
#include "platform/com/unknwn.h"
#include "store/accesscds.h"

namespace {
constexpr DWORD ToolbarNewProfile = 0x400;
} // namespace

const CNodeKind& CScopePaneFeaturesProfiles::Kind()
{
    // The column order must match the indexes in CScopePaneFeaturesProfile::GetScopeRowText: 0
    // name, 1 description, 2 assigned users, 3 maximum users.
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
    : CProfilesFolder(root, server, Kind(),
                      {IDS_FEATURE_PROFILE_NEW, IDS_FEATURE_PROFILE_NEW_STATUS, IDS_PROFILE_DELETE_CAPTION,
                       IDS_FEATURE_PROFILE_DELETE_CONFIRM, IDS_PROFILES_DELETE_CONFIRM_MANY, IDS_FEATURE_PROFILE_DELETE_FAILED,
                       RIGHT_FEATURE_PROFILES_CHANGE, ToolbarNewProfile})
{
}

void CScopePaneFeaturesProfiles::CreateChildren()
{
    CProfilesFolder::CreateChildren();
    CAccessCDS* access = Access();
    std::vector<FeatureProfileRecord> profiles;
    // A failed read leaves the node without children and shows no message here.
    if (!access || !access->GetFeatureProfiles(&profiles))
        return;
    for (const FeatureProfileRecord& r : profiles)
        AddChild(new CScopePaneFeaturesProfile(m_root, m_server, r));
}

UINT CScopePaneFeaturesProfiles::NewProfile(FolderInsertion* out)
{
    CAccessCDS* access = Access();
    FeatureProfileRecord record;
    BOOL makeDefault = FALSE;
    // Leaving the wizard without a result ends here, before anything is stored.
    if (!RunNewFeaturesProfileWizard(&record, &makeDefault, access))
        return 0;
    // The name passed on falls back to Name when DisplayName is empty. The second step is an empty
    // function unless the profile is to become the default. It captures record by reference and
    // reads FeatureProfileID only when it runs, not now, before the profile has been added.
    const bool stored = StoreNewProfile(
        record.DisplayName.IsEmpty() ? record.Name : record.DisplayName, [&] { return access->AddFeatureProfile(&record) != FALSE; },
        makeDefault ? std::function<bool()>([&] { return access->SetDefaultFeatureProfileID(record.FeatureProfileID) != FALSE; })
                    : std::function<bool()>());
    if (!stored)
        return 0;
    return AddNewChild(new CScopePaneFeaturesProfile(m_root, m_server, record), out);
}

bool CScopePaneFeaturesProfiles::DeleteInStore(CProfileUserFolder* node)
{
    CAccessCDS* access = Access();
    auto* profile = dynamic_cast<CScopePaneFeaturesProfile*>(node);
    // The record goes along with the ID, so the store receives the profile as this node last knew
    // it. A node of another type is refused.
    return access && profile && access->DeleteFeatureProfile(profile->Id(), profile->Record());
}

UINT CScopePaneFeaturesProfiles::ReloadResultData(FolderInsertion*)
{
    CAccessCDS* access = Access();
    if (!access)
        return FolderFlags::ReloadSelectNode;
    BeginWaitCursor();
    access->LoadGlobalConfigItems();
    std::vector<FeatureProfileRecord> profiles;
    // The list is read into a local vector, so the children stay untouched until the read has
    // succeeded. If they were never created, no matching is needed: CreateChildren reads the list
    // itself.
    const BOOL read = access->GetFeatureProfiles(&profiles);
    EndWaitCursor();
    // A list that could not be read takes no profile away.
    if (read && m_childrenCreated)
        SyncProfileChildren<CScopePaneFeaturesProfile>(this, GetRoot(), m_server, m_children, profiles,
                                                       [](const FeatureProfileRecord& r) { return r.FeatureProfileID; });
    // These flags are returned after a failed read too, so the pane is listed again from the
    // children already there.
    return FolderFlags::ReloadEnumerate | FolderFlags::ReloadSelectNode | FolderFlags::ReloadSortChildren;
}
