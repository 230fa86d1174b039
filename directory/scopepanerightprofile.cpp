/*
 * Shows one rights profile as a folder of its users. A copy of the profile's store record feeds
 * the texts, the ID and the default check. Changes run the other way: Save writes the sheet's
 * record to the store, and its closure then hands the stored values back to SetRecord. AssignUser
 * writes this profile to a pasted user, and ShowProfileInRow makes a list row agree with it. The
 * store comes from Access(), which can be null, so methods that use it test it first.
 */
#include "directory/scopepanerightprofile.h"

#include "console/pbxserver.h"
#include "console/userclip.h"
#include "directory/directoryids.h"
#include "directory/rightsprofilesheetdef.h"
#include "platform/com/unknwn.h"
#include "store/accesscds.h"
#include "users/userlisttexts.h"

namespace {
constexpr UINT RightsProfileFolderKind = 3;
constexpr UINT RightsProfileHelpId = 904;
} // namespace

const GUID& CScopePaneRightProfile::NodeType()
{
    static const GUID type = MakeGuid("413e4616-cfa3-4b20-8253-69816c170611");
    return type;
}

// The base gets the ID from the record argument because m_record, which Id() reads, is filled only
// in the body.
CScopePaneRightProfile::CScopePaneRightProfile(SnapinRootState* root, CPBXServer* server, const AccessProfileRecord& record)
    : CProfileUserFolder(root, server, RightsProfileFolderKind, record.ProfileID,
                         {NodeType(), IMG_RIGHTS_PROFILE_CLOSED, IMG_RIGHTS_PROFILE_OPEN, IMG_RIGHTS_PROFILE_DEFAULT_CLOSED,
                          IMG_RIGHTS_PROFILE_DEFAULT_OPEN, IMG_RIGHTS_PROFILE_ROW, IMG_RIGHTS_PROFILE_DEFAULT_ROW,
                          RightsProfileHelpId, RIGHT_RIGHTS_PROFILES_CHANGE})
{
    SetRecord(record);
}

void CScopePaneRightProfile::SetRecord(const AccessProfileRecord& record)
{
    m_record = record;
    m_displayName = record.Name;
    m_rowCut = record.Cut;
}

bool CScopePaneRightProfile::IsDefault() const
{
    CAccessCDS* access = Access();
    // An ID of 0 counts as no default, so it matches no profile.
    return access && access->GetDefaultCallAccessProfileID() != 0 && Id() == access->GetDefaultCallAccessProfileID();
}

SheetDef CScopePaneRightProfile::MakeSheet()
{
    return MakeRightsProfileSheetDef(this);
}

BOOL CScopePaneRightProfile::GetScopeRowText(int column, LPCWSTR* text)
{
    if (!text)
        return FALSE;
    // The caller gets a bare pointer, so the text is kept in a member; the next call replaces it.
    m_rowText = column == 0 ? m_record.Name : column == 1 ? m_record.Description : CString();
    *text = m_rowText.GetString();
    return TRUE;
}

DWORD CScopePaneRightProfile::GetScopeVerbs()
{
    using namespace FolderFlags;
    // Pasting changes the user rather than the profile, so it depends on the right to change
    // users.
    return VerbProperties | VerbRefresh | DefaultProperties | (CanWrite() ? VerbDelete : 0)
        | (HasRight(RIGHT_USERS_CHANGE) ? VerbPaste : 0);
}

SheetSaveResult CScopePaneRightProfile::Save(AccessProfileRecord& record, bool makeDefault, std::function<void()> takeOver)
{
    CAccessCDS* access = Access();
    BeginWaitCursor();
    const BOOL ok = access && access->UpdateAccessProfileAndDefault(Id(), &record, makeDefault ? TRUE : FALSE);
    EndWaitCursor();
    if (!ok)
        return Failed();
    return Saved(makeDefault, [this, &record, takeOver = std::move(takeOver)] {
        if (takeOver)
            takeOver();
        // Copied after takeOver has run, so its changes to record are included, and clearing the
        // rules below leaves the sheet's own in place.
        AccessProfileRecord stored = record;
        // The rules are read again with the sheet; the node keeps the profile's name and description.
        stored.Items.clear();
        SetRecord(stored);
    });
}

bool CScopePaneRightProfile::AssignUser(int userId)
{
    CAccessCDS* access = Access();
    if (!access)
        return false;
    if (access->SetUserProfile(userId, Id()))
        return true;
    CPBXServer* server = GetServer();
    ShowErrorIdText(IDS_APP_TITLE, PasteNothingStoredText(IDS_PASTE_RIGHTS_PROFILE_NOTHING_STORED, server ? server->FindCachedUser(userId) : nullptr,
                                                          Name(), access->GetLastErrorText()));
    return false;
}

void CScopePaneRightProfile::ShowProfileInRow(UserListRecord* row)
{
    UserListTexts texts;
    texts.rightsProfile = &m_record.Name;
    UpdateUserListRecord(row, texts);
    row->ProfileID = Id();
}
