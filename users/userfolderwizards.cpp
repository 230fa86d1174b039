// The users node's wizards: the user-list export over the server's users and groups, and the
// new-user wizard with what follows a creation (the template's relations and groups, the lists
// that show the new user).
#include "users/userfolder.h"

#include "console/wizardwrite.h"
#include "console/pbxserver.h"
#include "console/sheetcontroller.h"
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
constexpr int kPasteFeatureProfileList = 4;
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

std::vector<CUserFolder::TemplateGroup> CUserFolder::TemplateGroups(int templateId)
{
    std::vector<TemplateGroup> found;
    CPBXServer* server = GetServer();
    CFolder* groups = server ? server->GetChild(CPBXServer::SlotGroups) : nullptr;
    if (!groups)
        return found;
    // The group nodes made for this walk go again afterwards: nobody shows their lists.
    const bool made = groups->GetFirstChild() == nullptr;
    if (made)
        groups->CreateChildren();
    for (CFolder* child = groups->GetFirstChild(); child; child = child->GetNextSibling()) {
        auto* group = dynamic_cast<CUserFolder*>(child);
        // Every everyone group takes the new user when it is created.
        if (!group || group->GetFolderKind() != kGroupList || group->TakesEveryUser())
            continue;
        if (!group->IsLoaded()) {
            group->m_loaded = true;
            group->ReloadUsers();
        }
        if (group->FindUserItemById(templateId))
            found.push_back({group->GetFolderId(), group->m_displayName, made ? nullptr : group});
    }
    if (made)
        groups->DestroyChildren();
    return found;
}

UINT CUserFolder::RunNewUserWizard(FolderInsertion* out)
{
    CAccessCDS* access = Access();
    if (!access || !HasRight(RIGHT_CHANGE_USER))
        return 0;
    if (static_cast<int>(m_folderKind) == kPasteFeatureProfileList) {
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
    UINT result = 0;
    MarkBusy(true);
    // Finish creates the user while the wizard is open: a refusal leaves the input there.
    const BOOL finished = wizard.Run(access, &record, this, users.data(), static_cast<int>(users.size()),
                                     static_cast<int>(m_folderKind), m_folderId, [&](const NewUserRecord& typed) {
                                         CString templateName;
                                         for (const UserSelectionEntry& u : users)
                                             if (u.userId == typed.TemplateUserID)
                                                 templateName = u.name;
                                         bool stored = false;
                                         result = CreateNewUser(typed, templateName, out, &stored);
                                         return stored;
                                     });
    MarkBusy(false);
    return finished ? result : 0;
}

UINT CUserFolder::CreateNewUser(const NewUserRecord& record, const CString& templateName, FolderInsertion* out, bool* stored)
{
    CAccessCDS* access = Access();
    const CString name(record.Name ? record.Name : L"");
    // The template's groups as stored before the write; their lists follow once it is stored.
    const std::vector<TemplateGroup> groups = record.TemplateUserID > 0 ? TemplateGroups(record.TemplateUserID)
                                                                         : std::vector<TemplateGroup>{};
    UserListRecord* row = nullptr;
    CString publicNumberFailure, filesFailure;
    bool filesFailed = false;
    // The user, the template's relations and its groups are one write: a step that fails stores
    // nothing of the user and says which step it was. A public number or a file that cannot be
    // set up is no such step: the user is created without it, and the administrator is told.
    const auto failed = [&name](UINT stepId, const CString& insert, const CString& storeText) {
        return NothingStoredText(NameText(IDS_NU_NOTHING_STORED, name), NameText(stepId, insert), storeText);
    };
    BeginWaitCursor();
    const SheetSaveResult written = CSheetController::WriteOnce(
        this,
        [&] {
            SheetSaveResult r;
            r.failure.captionId = IDS_NU_APP_TITLE;
            if (access->CreateUser(&record, &row) != 0 || !row) {
                r.failure.text = failed(IDS_NU_STEP_CREATE, CString(), access->GetLastErrorText());
                return r;
            }
            // CreateUser leaves a failure of the public number set after a creation.
            if (access->GetLastErrorCode() != 0)
                publicNumberFailure = access->GetLastErrorText();
            filesFailed = access->NewUserFilesFailed(&filesFailure);
            if (record.TemplateUserID > 0 && CopyTemplateRelations(access, record.TemplateUserID, row->UserID) != 0) {
                r.failure.text = failed(IDS_NU_STEP_RELATIONS, templateName, access->GetLastErrorText());
                return r;
            }
            for (const TemplateGroup& group : groups)
                if (access->AddGroupMember(group.id, row->UserID, kAppendMember) != 0) {
                    r.failure.text = failed(IDS_NU_STEP_GROUP, group.name, access->GetLastErrorText());
                    return r;
                }
            r.saved = true;
            return r;
        },
        FramedOneWrite(access->OneWriteHook(),
                       [&](const CString& storeText) { return failed(IDS_NU_STEP_STORE, CString(), storeText); }),
        true);
    EndWaitCursor();
    if (!written.saved) {
        if (row)
            access->FreeUserRecord(row);
        return 0;
    }
    if (stored)
        *stored = true;
    for (const TemplateGroup& group : groups)
        if (group.node)
            group.node->ReloadResultData(nullptr);
    // The server's cache owns the row from here on.
    if (CPBXServer* server = GetServer())
        server->CacheUser(row);
    UINT result = 0;
    if (UserItem* item = AddUserItem(row); item && out) {
        out->object = static_cast<FolderResultRecord*>(item);
        out->second = ImageOf(*row);
        result = FolderFlags::CmdInsertItem | FolderFlags::CmdSelectNewItem;
    }
    AddUserToMatchingLists(row);
    // Each part the user was created without, with the store's text.
    const struct {
        bool failed;
        UINT textId;
        const CString& storeText;
    } parts[] = {{!publicNumberFailure.IsEmpty(), IDS_NU_PUBLIC_NOT_SET, publicNumberFailure},
                 {filesFailed, IDS_NU_FILES_NOT_COPIED, filesFailure}};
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
