/*
 * Shows one feature profile as a folder of its users, and changes the profile and its user
 * assignments in the store. The node works on its own copy of the record, which SetRecord replaces
 * together with the display name and the cut state. Save writes the sheet's record first and
 * leaves the node untouched until the returned callback runs. AssignUser changes only the store,
 * while ShowProfileInRow brings a list row in line with the profile.
 */
#include "directory/scopepanefeaturesprofile.h"

#include "console/pbxserver.h"
#include "console/userclip.h"
#include "directory/directoryids.h"
#include "directory/featuresprofilesheetdef.h"
#include "platform/com/unknwn.h"
#include "store/accesscds.h"
#include "users/userlisttexts.h"

namespace {
constexpr UINT FeatureProfileFolderKind = 4;
constexpr UINT FeatureProfileHelpId = 1045;
} // namespace

const GUID& CScopePaneFeaturesProfile::NodeType()
{
    static const GUID type = MakeGuid("75861675-d3dc-4493-a404-b46fe91f38b4");
    return type;
}

CScopePaneFeaturesProfile::CScopePaneFeaturesProfile(SnapinRootState* root, CPBXServer* server, const FeatureProfileRecord& record)
    : CProfileUserFolder(root, server, FeatureProfileFolderKind, record.FeatureProfileID,
                         {NodeType(), IMG_FEATURE_PROFILE_CLOSED, IMG_FEATURE_PROFILE_OPEN, IMG_FEATURE_PROFILE_DEFAULT_CLOSED,
                          IMG_FEATURE_PROFILE_DEFAULT_OPEN, IMG_FEATURE_PROFILE_ROW, IMG_FEATURE_PROFILE_DEFAULT_ROW,
                          FeatureProfileHelpId, RIGHT_FEATURE_PROFILES_CHANGE})
{
    SetRecord(record);
}

void CScopePaneFeaturesProfile::SetRecord(const FeatureProfileRecord& record)
{
    m_record = record;
    m_displayName = record.DisplayName;
    m_rowCut = record.Cut;
}

bool CScopePaneFeaturesProfile::IsDefault() const
{
    CAccessCDS* access = Access();
    // Without store access no profile counts as the default.
    return access && m_record.FeatureProfileID == access->GetDefaultFeatureProfileID();
}

SheetDef CScopePaneFeaturesProfile::MakeSheet()
{
    return MakeFeaturesProfileSheetDef(this);
}

BOOL CScopePaneFeaturesProfile::GetScopeRowText(int column, LPCWSTR* text)
{
    if (!text)
        return FALSE;
    // The returned pointer refers to m_rowText, so the next call overwrites the text. A negative
    // user count or a profile without a limit leaves its column empty instead of showing a number.
    m_rowText.Empty();
    if (column == 0)
        m_rowText = m_record.DisplayName;
    else if (column == 1)
        m_rowText = m_record.Description;
    else if (column == 2 && m_record.AssignedUsers >= 0)
        m_rowText.Format(L"%d", m_record.AssignedUsers);
    else if (column == 3 && m_record.HasLimit())
        m_rowText.Format(L"%d", m_record.MaxUsers);
    *text = m_rowText.GetString();
    return TRUE;
}

DWORD CScopePaneFeaturesProfile::GetScopeVerbs()
{
    using namespace FolderFlags;
    return VerbProperties | VerbRefresh | DefaultProperties | (CanWrite() ? VerbPaste | VerbDelete : 0);
}

SheetSaveResult CScopePaneFeaturesProfile::Save(FeatureProfileRecord& record, bool makeDefault, std::function<void()> takeOver)
{
    CAccessCDS* access = Access();
    BeginWaitCursor();
    // One call writes both the profile and the default choice, so the node has no half-finished
    // state to handle.
    const BOOL ok = access && access->UpdateFeatureProfileAndDefault(Id(), &record, makeDefault ? TRUE : FALSE);
    EndWaitCursor();
    if (!ok)
        return Failed();
    return Saved(makeDefault, [this, &record, takeOver = std::move(takeOver)] {
        if (takeOver)
            takeOver();
        // The node shows the profile as stored, with what another console changed and this save kept.
        const int users = m_record.AssignedUsers;
        // The user count shown before is put back over whatever the sheet's record holds. If the
        // reading below fails or does not list this profile, the count column therefore keeps its
        // number.
        SetRecord(record);
        m_record.AssignedUsers = users;
        std::vector<FeatureProfileRecord> all;
        if (CAccessCDS* stored = Access(); stored && stored->GetFeatureProfiles(&all))
            for (const FeatureProfileRecord& profile : all)
                if (profile.FeatureProfileID == Id())
                    SetRecord(profile);
    });
}

bool CScopePaneFeaturesProfile::AssignUser(int userId)
{
    CAccessCDS* access = Access();
    if (!access)
        return false;
    int full = 0;
    // Only a check that succeeds and sets full refuses the user here. If the check itself fails,
    // the assignment is still tried and the store's answer decides.
    if (access->CheckFeatureProfileUserLimit(Id(), userId, &full) && full) {
        ShowErrorIdText(IDS_APP_TITLE, access->GetLastErrorText());
        return false;
    }
    if (access->SetUserFeatureProfile(userId, Id()))
        return true;
    CPBXServer* server = GetServer();
    ShowErrorIdText(IDS_APP_TITLE, PasteNothingStoredText(IDS_PASTE_FEATURE_PROFILE_NOTHING_STORED, server ? server->FindCachedUser(userId) : nullptr,
                                                          m_displayName, access->GetLastErrorText()));
    return false;
}

void CScopePaneFeaturesProfile::ShowProfileInRow(UserListRecord* row)
{
    UserListTexts texts;
    texts.featureProfile = &m_record.DisplayName;
    UpdateUserListRecord(row, texts);
    // The ID is set along with the text so that the row does not name one profile and point to
    // another.
    row->FeatureProfileID = Id();
}
