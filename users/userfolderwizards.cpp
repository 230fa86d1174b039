// The users node's wizards: the user-list export over the server's users and groups, and the
// new-user wizard with what follows a creation (the template's relations and groups, the lists
// that show the new user).
#include "users/userfolder.h"

#include "console/pbxserver.h"
#include "console/usercacheentry.h"
#include "directory/relationdata.h"
#include "store/accesscds.h"
#include "store/userrecords.h"
#include "users/exportuserlistwizard.h"
#include "users/newuserwizard.h"
#include "users/userids.h"

#include <climits>

namespace {
constexpr UINT kGroupList = 1;
constexpr int kFeatureProfileList = 4;
constexpr int kOwnerIsUser = TRUE;
constexpr int kRelationBits[] = {1, 2, 4, 8};
constexpr int kAppendMember = INT_MIN;
} // namespace

void CUserFolder::RunExportWizard()
{
    CAccessCDS* access = Access();
    if (!access)
        return;
    MarkBusy(true);
    CExportUserListWizard wizard(access);
    wizard.Run();
    MarkBusy(false);
}

// The template's relations given to the new user; 0, or the code of the save that failed.
static int CopyTemplateRelations(CAccessCDS* access, int templateId, int newUserId)
{
    CRelationData source(access, kOwnerIsUser);
    CRelationData target(access, kOwnerIsUser);
    if (const int read = source.Load(templateId))
        return read;
    if (const int read = target.Load(newUserId))
        return read;
    target.Members.clear();
    for (const CRelationMember& m : source.Members) {
        const int index = target.AddMember(m.Name, m.PartyID, m.PartySiteID, m.IsUser);
        const auto has = [&m](int bit) { return (m.WantedBits & bit) ? TRUE : FALSE; };
        target.SetMemberRelations(index, has(kRelationBits[0]), has(kRelationBits[1]), has(kRelationBits[2]), has(kRelationBits[3]));
    }
    return target.Save();
}

void CUserFolder::CopyTemplateGroups(int templateId, int newUserId)
{
    CAccessCDS* access = Access();
    CPBXServer* server = GetServer();
    CFolder* groups = server ? server->GetChild(CPBXServer::SlotGroups) : nullptr;
    if (!access || !groups)
        return;
    // The group nodes made for this walk go again afterwards.
    const bool made = groups->GetFirstChild() == nullptr;
    if (made)
        groups->CreateChildren();
    for (CFolder* child = groups->GetFirstChild(); child; child = child->GetNextSibling()) {
        auto* group = dynamic_cast<CUserFolder*>(child);
        // Every everyone group took the new user when it was created.
        if (!group || group->GetFolderKind() != kGroupList || group->TakesEveryUser())
            continue;
        if (!group->IsLoaded()) {
            group->m_loaded = true;
            group->ReloadUsers();
        }
        if (!group->FindUserItemById(templateId) || group->FindUserItemById(newUserId))
            continue;
        if (access->AddGroupMember(group->GetFolderId(), newUserId, kAppendMember) == 0)
            group->ReloadResultData(nullptr);
    }
    if (made)
        groups->DestroyChildren();
}

UINT CUserFolder::RunNewUserWizard(FolderInsertion* out)
{
    CAccessCDS* access = Access();
    if (!access || !HasRight(RIGHT_CHANGE_USER))
        return 0;
    if (static_cast<int>(m_folderKind) == kFeatureProfileList) {
        int reached = 0;
        // A limit that could not be read counts as not met: the store checks again.
        if (access->CheckFeatureProfileUserLimit(m_folderId, 0, &reached) && reached) {
            ShowErrorIdText(IDS_NU_APP_TITLE, access->GetLastErrorText());
            return 0;
        }
    }
    std::vector<UserSelectionEntry> users;
    GetUserSelectionEntries(&users);
    NewUserRecord record;
    CNewUserWizard wizard;
    MarkBusy(true);
    const BOOL finished = wizard.Run(access, &record, this, users.data(), static_cast<int>(users.size()),
                                     static_cast<int>(m_folderKind), m_folderId);
    MarkBusy(false);
    if (!finished)
        return 0;
    return CreateNewUser(record, out);
}

UINT CUserFolder::CreateNewUser(const NewUserRecord& record, FolderInsertion* out)
{
    CAccessCDS* access = Access();
    UserListRecord* row = nullptr;
    BeginWaitCursor();
    const int created = access->CreateUser(&record, &row);
    // CreateUser leaves a failure of the public number set after a creation.
    const CString publicNumberFailure = created == 0 && access->GetLastErrorCode() != 0 ? access->GetLastErrorText() : CString();
    CString filesFailure;
    const bool filesFailed = created == 0 && access->NewUserFilesFailed(&filesFailure);
    int relations = 0;
    CString relationsFailure;
    if (created == 0 && row && record.TemplateUserID > 0) {
        relations = CopyTemplateRelations(access, record.TemplateUserID, row->UserID);
        if (relations)
            relationsFailure = access->GetLastErrorText();
        CopyTemplateGroups(record.TemplateUserID, row->UserID);
    }
    EndWaitCursor();
    const CString name(record.Name ? record.Name : L"");
    if (created != 0 || !row) {
        CString text = NameText(IDS_NU_NOT_CREATED, name);
        const CString storeText = access->GetLastErrorText();
        if (!storeText.IsEmpty())
            text += L"\r\n" + storeText;
        ShowErrorIdText(IDS_NU_APP_TITLE, text);
        if (row)
            access->FreeUserRecord(row);
        return 0;
    }
    // The user exists: it is listed whatever was not copied, and the administrator is told. The
    // server's cache owns the row from here on.
    if (CPBXServer* server = GetServer())
        server->CacheUser(row);
    UINT result = 0;
    if (UserItem* item = AddUserItem(row); item && out) {
        out->object = static_cast<FolderResultRecord*>(item);
        out->second = ImageOf(*row);
        result = FolderFlags::CmdInsertItem | FolderFlags::CmdSelectNewItem;
    }
    AddUserToMatchingLists(row);
    // Each part that was not set up, with the store's text.
    const struct {
        bool failed;
        UINT textId;
        const CString& storeText;
    } parts[] = {{!publicNumberFailure.IsEmpty(), IDS_NU_PUBLIC_NOT_SET, publicNumberFailure},
                 {filesFailed, IDS_NU_FILES_NOT_COPIED, filesFailure},
                 {relations != 0, IDS_NU_RELATIONS_NOT_COPIED, relationsFailure}};
    for (const auto& part : parts) {
        if (!part.failed)
            continue;
        CString text = NameText(part.textId, name);
        if (!part.storeText.IsEmpty())
            text += L"\r\n" + part.storeText;
        ShowErrorIdText(IDS_NU_APP_TITLE, text);
    }
    return result;
}
