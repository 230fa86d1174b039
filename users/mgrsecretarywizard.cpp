/*
 * Pairs a manager with a secretary: it runs the pages, loads the chosen user, and stores both
 * users and their relations as one write. Run fixes which half the page's user is; NextPage and
 * PreviousPage then steer by page ID and carry the choices over to the summary page. On Finish
 * that page calls RunAll, which drives RunStep through the steps in order. Prepare changes the
 * records in memory, the saves and CreateRelations write to the store, and after a failure both
 * records get their former content back.
 */
#include "users/mgrsecretarywizard.h"

#include "console/actctxguard.h"
#include "console/consoleids.h"
#include "console/msgbox.h"
#include "console/propertysheetenh.h"
#include "console/wizardwrite.h"
#include "directory/relationdata.h"
#include "platform/res/resourcelibrary.h"
#include "store/accesscds.h"
#include "store/filerecords.h"
#include "store/grouprecords.h"
#include "users/mgrsecretaryselectmgr.h"
#include "users/userdata.h"
#include "users/userfolder.h"
#include "users/userids.h"

#include <QPixmap>

namespace {
constexpr int kManagerRelation = 1;   // SpecialRelation kind: names one of the user's managers
constexpr int kSecretaryRelation = 2; // names the user's secretary
constexpr int kPartyKindUser = 1;
const wchar_t kVoicemail[] = L"voicemail";
const wchar_t kSkinsCategory[] = L"Skins";
const wchar_t kUnknownUser[] = L"Unknown";
constexpr int kUserFileScope = 1;
} // namespace

// The selection page is absent here: its texts depend on the mode, so Run creates it.
MgrSecretaryWizard::MgrSecretaryWizard()
{
    m_intro.SetWizard(this);
    m_nameKeys.SetWizard(this);
    m_skin.SetWizard(this);
    m_final.SetWizard(this);
}

MgrSecretaryWizard::~MgrSecretaryWizard() = default;

// With `mode` set, the page's user is the secretary and a manager is chosen; otherwise it is the
// other way round. The caller's record is used directly, so Finish changes it.
BOOL MgrSecretaryWizard::Run(CWnd* parent, CUserData* pageUser, CAccessCDS* access, CRelationData* relations,
                             const std::vector<UserSelectionEntry>* entries, BOOL mode)
{
    if (!pageUser)
        return FALSE;
    m_access = access;
    m_entries = entries;
    // The node's list may still hold users another console deleted: only those the store holds
    // when the wizard opens are offered. Unasked, the list stays, and Next and Finish refuse them.
    if (std::unordered_set<int> existing; entries && access && access->ExistingUsers(&existing)) {
        m_offered.clear();
        // Entries with -1 belong to no stored ID and pass this filter; the selection page leaves
        // them out.
        for (const UserSelectionEntry& e : *entries)
            if (e.userId == -1 || existing.count(e.userId))
                m_offered.push_back(e);
        m_entries = &m_offered;
    }
    m_relations = relations;
    m_mode = mode;
    if (mode) {
        m_secretary = pageUser;
    } else {
        m_manager = pageUser;
        // The manager's ID is kept apart from the record because SaveUser writes it into the
        // record. When a manager is chosen, LoadChosenUser sets it.
        m_managerId = pageUser->UserID;
    }
    m_select = std::make_unique<CMgrSecretarySelectMgr>(mode ? IDS_MSW_CHOOSE_MANAGER_TITLE : IDS_MSW_CHOOSE_SECRETARY_TITLE,
                                                        mode ? IDS_MSW_CHOOSE_MANAGER_SUBTITLE : IDS_MSW_CHOOSE_SECRETARY_SUBTITLE,
                                                        mode);
    // Takes m_entries, which is the filtered list where the store could be asked.
    m_select->SetEntries(m_entries, pageUser->UserID);
    m_select->SetWizard(this);

    QPixmap watermark, header;
    if (CResourceLibrary* library = CResourceLibrary::Current()) {
        watermark = library->LoadBitmap(IDB_WIZARD_WATERMARK);
        header = library->LoadBitmap(IDB_WIZARD_HEADER);
    }
    // The sheet gets pointers to the two local pixmaps, which live until DoModal has returned.
    CPropertySheetEnh sheet(IDS_MSW_CAPTION, parent, 0, watermark.isNull() ? nullptr : &watermark, nullptr,
                            header.isNull() ? nullptr : &header);
    sheet.m_psh.dwFlags |= PSH_WIZARD97 | PSH_STRETCHWATERMARK;
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{m_select.get(), &m_intro, &m_nameKeys, &m_skin, &m_final})
        sheet.AddPage(page);
    CActCtxGuard guard(nullptr);
    return sheet.DoModal() == ID_WIZFINISH ? TRUE : FALSE;
}

// Returns the dialog ID of the page to show, or -1 to stay. With skin chosen but not name keys,
// the path is selection, intro, skin, final.
int MgrSecretaryWizard::NextPage(UINT current)
{
    switch (current) {
    case IDD_MSW_SELECT:
        // Leaving the list loads the user, so the later pages can count on both records.
        m_chosenId = m_select ? m_select->SelectedUserId() : 0;
        if (m_chosenId == 0 || !LoadChosenUser()) {
            if (m_select)
                m_select->UpdateButtons();
            return -1;
        }
        return IDD_MSW_INTRO;
    case IDD_MSW_INTRO:
        // From here on the copy in m_final decides the path in both directions, and Prepare reads
        // it too.
        m_final.m_choices = m_intro.m_choices;
        return m_final.m_choices.nameKeys ? IDD_MSW_NAME_KEYS : m_final.m_choices.skin ? IDD_MSW_SKIN : IDD_MSW_FINAL;
    case IDD_MSW_NAME_KEYS:
        return m_final.m_choices.skin ? IDD_MSW_SKIN : IDD_MSW_FINAL;
    case IDD_MSW_SKIN:
        // Copied when the skin page is left forwards. If that page is skipped, old values may
        // remain, but they are consulted only together with the skin choice.
        m_final.m_skinsEqual = m_skin.m_skinsEqual;
        m_final.m_managerToSecretary = m_skin.m_managerToSecretary;
        return IDD_MSW_FINAL;
    default:
        return -1;
    }
}

// Mirrors NextPage, so Back passes through the pages that were shown. A page added to one has to
// be added to the other.
int MgrSecretaryWizard::PreviousPage(UINT current)
{
    switch (current) {
    case IDD_MSW_INTRO: return IDD_MSW_SELECT;
    case IDD_MSW_NAME_KEYS: return IDD_MSW_INTRO;
    case IDD_MSW_SKIN: return m_final.m_choices.nameKeys ? IDD_MSW_NAME_KEYS : IDD_MSW_INTRO;
    case IDD_MSW_FINAL:
        return m_final.m_choices.skin ? IDD_MSW_SKIN : m_final.m_choices.nameKeys ? IDD_MSW_NAME_KEYS : IDD_MSW_INTRO;
    default: return IDD_MSW_SELECT;
    }
}

CString MgrSecretaryWizard::EntryName(int userId) const
{
    if (m_entries)
        for (const UserSelectionEntry& e : *m_entries)
            if (e.userId == userId)
                return e.name;
    return CString(kUnknownUser);
}

BOOL MgrSecretaryWizard::LoadChosenUser()
{
    // Going back and forth with the same user keeps the record already read; another ID forces a
    // new read.
    BOOL loaded = m_chosenId == m_loadedId && m_chosen;
    if (!loaded) {
        // A fresh record, so that a failed read never replaces the user read before.
        auto record = std::make_unique<CUserData>();
        record->SkipLocalHotKeyTest = TRUE;
        record->AccessServer = m_access;
        record->UserID = m_chosenId;
        if (m_access && record->Load() == 0) {
            // This frees the record read before, to which the pages and one of the two pointers
            // still refer. The assignments below and the SetRecords calls at the end replace those
            // pointers.
            m_chosen = std::move(record);
            m_loadedId = m_chosenId;
            if (m_mode) {
                m_manager = m_chosen.get();
                m_managerId = m_chosenId;
            } else {
                m_secretary = m_chosen.get();
            }
            loaded = TRUE;
        }
    }
    if (!loaded) {
        CPropertySheet* sheet = m_select ? m_select->GetSheet() : nullptr;
        CMsgBox(sheet ? sheet->GetSafeHwnd() : nullptr)
            .ShowInfoFormat(IDS_MSW_NOT_READ_CAPTION, IDS_MSW_NOT_READ, EntryName(m_chosenId).GetString());
        return FALSE;
    }
    // Repeated for a record that was kept as well, which does no harm as the pointers are the
    // same.
    m_nameKeys.SetRecords(m_manager, m_secretary);
    m_skin.SetRecords(m_manager, m_secretary);
    m_final.SetRecords(m_manager, m_secretary);
    return TRUE;
}

// Writes the key for the other user into place 0. With keys A, B, C and a count of 3, an insert
// gives new, A, B, so C drops out; a replace gives new, B, C.
void MgrSecretaryWizard::SetFirstNameKey(CUserData* user, int count, const CString& title, const CString& number, BOOL replace)
{
    if (!user)
        return;
    // Without name keys there is no key 0 to write: the user gets one.
    if (count <= 0 || user->NameKeys.empty()) {
        // The access to the first key below relies on this call having made one.
        user->SetNameKeyCount(1);
        count = 1;
        replace = TRUE;
    }
    // Keeps the shift within the vector if the count is larger than the keys held.
    count = std::min<int>(count, static_cast<int>(user->NameKeys.size()));
    // Runs from the back so that each key is copied before it is overwritten; from the front, A
    // would spread over every place.
    if (!replace)
        for (int i = count - 1; i >= 1; --i)
            user->NameKeys[static_cast<size_t>(i)]->Copy(user->NameKeys[static_cast<size_t>(i - 1)].get());
    // An insert leaves the old first key's content in place 0, so a field not set here keeps its
    // former value.
    CNameKeySetting& key = *user->NameKeys.front();
    key.DialNumber = number;
    key.DeleteBeforeDial = 1;
    key.DialImmediately = 1;
    key.DirectCall = 0;
    key.Title = title;
    key.UserBitmap.Empty();
}

// TRUE means the target can use the source's skin, either through a copy of its own or because the
// skin is shared. On FALSE, Prepare leaves both skin names as they are.
BOOL MgrSecretaryWizard::CopySkinFile(BOOL managerToSecretary)
{
    CUserData* source = managerToSecretary ? m_manager : m_secretary;
    CUserData* target = managerToSecretary ? m_secretary : m_manager;
    if (!m_access || !source || !target)
        return FALSE;
    const CString skin = source->ClientConfig.ClientItem28.Get();
    // An empty name would list every skin.
    if (skin.IsEmpty())
        return FALSE;
    // The filter takes a name pattern, which may match other files too, so a file counts only if
    // its whole name is equal, ignoring case.
    const auto findSkin = [&](int userId, FileRecord* out) {
        FileListFilter filter;
        filter.NamePattern = skin;
        filter.Category = kSkinsCategory;
        filter.UserID = userId;
        std::list<FileRecord> files;
        if (!m_access->GetFileList(&files, &filter))
            return false;
        for (const FileRecord& f : files) {
            if (f.Name.CompareNoCase(skin) == 0) {
                *out = f;
                return true;
            }
        }
        return false;
    };
    FileRecord own;
    if (findSkin(source->UserID, &own)) {
        // The copy differs from the source's record in its scope, its owner and the cleared system
        // flag.
        FileRecord copy = own;
        copy.Scope = kUserFileScope;
        copy.UserID = target->UserID;
        copy.SystemFile = FALSE;
        return m_access->CopyFile(&own, &copy, TRUE);
    }
    // A shared skin needs no copy.
    FileRecord shared;
    // User ID 0 is used to look for the shared skins.
    return findSkin(0, &shared) ? TRUE : FALSE;
}

// Applies the choices to both records, which must not be null; RunStep checks that. The step is
// not repeatable on the same records: a second run would insert the keys and append the relations
// again. RunAll therefore restores the records after a failure.
void MgrSecretaryWizard::Prepare()
{
    CUserData& manager = *m_manager;
    CUserData& secretary = *m_secretary;
    if (m_final.m_choices.voicemail) {
        CClientConfig& c = secretary.ClientConfig;
        // The voicemail forwarding on no answer is added only where ClientItem14 is 0, so a
        // setting the secretary already has stays.
        if (c.ClientItem14 == 0) {
            c.ClientItem14 = 1;
            c.ClientItem17 = 1;
            secretary.FwdOnNoAnswer = 1;
            secretary.FwdOnNoAnswerNumber = kVoicemail;
        }
        // For busy, both the user's flag and the client setting must be off; either one being on
        // keeps what is there.
        if (secretary.FwdOnBusy == 0 && c.ClientItem18 == 0) {
            c.ClientItem18 = 1;
            c.ClientItem20 = 1;
            secretary.FwdOnBusy = 1;
            secretary.FwdOnBusyNumber = kVoicemail;
        }
    }
    // Unlike the secretary's voicemail, this overwrites the manager's forwardings whatever they
    // were. The target is the secretary's first own number; without one, nothing is changed.
    if (m_final.m_choices.forwarding && !secretary.OwnNumbers.isEmpty()) {
        const CString number(secretary.OwnNumbers.front());
        CClientConfig& c = manager.ClientConfig;
        manager.DefaultFwd = 1;
        manager.DefaultFwdNum = number;
        manager.FwdOnBusy = 1;
        manager.FwdOnBusyNumber = number;
        manager.FwdOnNoAnswer = 1;
        manager.FwdOnNoAnswerNumber = number;
        c.ClientItem8 = 1;
        c.ClientItem10 = 0;
        c.ClientItem9.Set(number);
        c.ClientItem11 = 0;
        c.ClientItem14 = 1;
        c.ClientItem17 = 0;
        c.ClientItem16.Set(number);
        c.ClientItem18 = 1;
        c.ClientItem20 = 0;
        c.ClientItem19.Set(number);
        c.ClientItem47 = 0;
    }
    if (m_final.m_choices.nameKeys) {
        // Each user's key bears the other's name and dials the other's number.
        SetFirstNameKey(&manager, manager.NameKeyCount, secretary.Name, m_nameKeys.m_secretaryNumber, m_nameKeys.m_managerReplaces);
        SetFirstNameKey(&secretary, secretary.NameKeyCount, manager.Name, m_nameKeys.m_managerNumber, m_nameKeys.m_secretaryReplaces);
    }
    // CopySkinFile stands last because it writes to the store, so it runs only if the skin is to
    // change. Its failure does not fail the step: the pair is made without the skin.
    if (m_final.m_choices.skin && !m_final.m_skinsEqual && CopySkinFile(m_final.m_managerToSecretary)) {
        if (m_final.m_managerToSecretary)
            secretary.ClientConfig.ClientItem28 = manager.ClientConfig.ClientItem28;
        else
            manager.ClientConfig.ClientItem28 = secretary.ClientConfig.ClientItem28;
    }
    // Appended whatever the choices are, since these entries make the two users a pair. Each entry
    // names the other user and that user's role.
    manager.SpecialRelations.push_back({secretary.UserID, kSecretaryRelation});
    secretary.SpecialRelations.push_back({m_managerId, kManagerRelation});
}

BOOL MgrSecretaryWizard::SaveUser(CUserData* user, BOOL manager)
{
    user->SkipLocalHotKeyTest = TRUE;
    user->AccessServer = m_access;
    // Only the manager's ID is set; the secretary's record keeps the one it has.
    if (manager)
        user->UserID = m_managerId;
    if (!m_access)
        return FALSE;
    // The forwardings are written with the rest of the user, in one transaction.
    user->ForwardingsChanged = TRUE;
    return SUCCEEDED(user->Save()) ? TRUE : FALSE;
}

// Tries four relations: types 1 and 2 from the manager to the secretary, then types 1 and 2 the
// other way.
void MgrSecretaryWizard::CreateRelations()
{
    if (!m_access)
        return;
    const int site = m_access->GetLocalSiteID();
    const int managerId = m_managerId;
    const int secretaryId = m_secretary->UserID;
    const auto add = [&](int party, int target, int type) {
        SignalRelationRecord r{0, party, site, kPartyKindUser, target, site, kPartyKindUser, type};
        // A failed addition yields a default record that holds its place, because
        // KnowCreatedRelations finds the relations by index.
        return m_access->AddUserSignalRelation(&r) == 0 ? r : SignalRelationRecord();
    };
    // A relation that fails is left out; the pair is set up without it.
    m_createdRelations = {add(managerId, secretaryId, 1), add(managerId, secretaryId, 2), add(secretaryId, managerId, 1),
                          add(secretaryId, managerId, 2)};
}

// Passes the stored relations on to the relation data, once from each user's point of view.
// Without the relations choice the vector is empty and nothing is passed on.
void MgrSecretaryWizard::KnowCreatedRelations()
{
    if (!m_relations || !m_access || m_createdRelations.size() != 4)
        return;
    const int site = m_access->GetLocalSiteID();
    const int managerId = m_managerId;
    const int secretaryId = m_secretary->UserID;
    // A relation that was not stored has no positive ID and is passed as null.
    const auto added = [&](size_t i) { return m_createdRelations[i].SigRelID > 0 ? &m_createdRelations[i] : nullptr; };
    // The user's own two relations come first, then the two from the other user: for the secretary
    // these are indexes 2, 3, 0, 1.
    const SignalRelationRecord* ofSecretary[4] = {added(2), added(3), added(0), added(1)};
    const SignalRelationRecord* ofManager[4] = {added(0), added(1), added(2), added(3)};
    m_relations->AddStoredRelation(secretaryId, managerId, site, site, ofSecretary);
    m_relations->AddStoredRelation(managerId, secretaryId, site, site, ofManager);
}

// Does one step and advances the state. On failure the state stays at the failed step, and the
// output pointers, each of which may be null, get the texts and the user's name.
BOOL MgrSecretaryWizard::RunStep(int* state, UINT* captionId, UINT* textId, CString* name)
{
    if (!state || !m_manager || !m_secretary)
        return FALSE;
    const auto fail = [&](const CUserData* user) {
        if (captionId)
            *captionId = IDS_APP_TITLE;
        if (textId)
            *textId = IDS_USER_NOT_SAVED;
        if (name)
            *name = user->Name;
        return FALSE;
    };
    switch (*state) {
    case StepPrepare:
        Prepare();
        *state = StepSaveManager;
        return TRUE;
    case StepSaveManager:
        if (!SaveUser(m_manager, TRUE))
            return fail(m_manager);
        *state = StepSaveSecretary;
        return TRUE;
    case StepSaveSecretary:
        if (!SaveUser(m_secretary, FALSE))
            return fail(m_secretary);
        *state = StepBetweenSaves;
        return TRUE;
    // Does no work of its own but still counts as a step that ran.
    case StepBetweenSaves:
        *state = StepRelations;
        return TRUE;
    case StepRelations:
        // Without the choice the step passes without writing; the summary page then has no
        // relations line to tick.
        if (m_final.m_choices.relations)
            CreateRelations();
        *state = StepDone;
        return TRUE;
    // StepDone ends up here, and the FALSE is what stops the loop in RunAll.
    default:
        return FALSE;
    }
}

// Stops at the first user who is not confirmed, the manager first. The manager's ID comes
// separately, as the record may not hold it until SaveUser sets it. Without an access object there
// is nothing to ask, and the check passes.
BOOL MgrSecretaryWizard::BothExist(CAccessCDS* access, const CUserData& manager, int managerId, const CUserData& secretary,
                                   UINT* textId, CString* name, CString* storeText)
{
    if (!access)
        return TRUE;
    for (const auto& [user, id] : {std::pair{&manager, managerId}, std::pair{&secretary, secretary.UserID}}) {
        // 1 means the user exists and 0 that the user is gone. Any other value is taken as a
        // failed query, which gets its own text and the store's error.
        const int exists = access->PartyExists(id, FALSE);
        if (exists == 1)
            continue;
        if (textId)
            *textId = exists == 0 ? IDS_MSW_USER_REMOVED : IDS_MSW_USER_UNCHECKED;
        if (name)
            *name = user->Name;
        if (storeText)
            *storeText = exists == 0 ? CString() : access->GetLastErrorText();
        return FALSE;
    }
    return TRUE;
}

CString MgrSecretaryWizard::NothingStoredText(UINT whatId, const CString& manager, const CString& secretary, UINT stepId,
                                             const CString& name, const CString& storeText)
{
    CString what, step;
    what.FormatMessage(LoadText(whatId).GetString(), manager.GetString(), secretary.GetString());
    step.FormatMessage(LoadText(stepId).GetString(), name.GetString());
    // The leading colons pick the free function; without them the name would find this member,
    // which takes other arguments.
    return ::NothingStoredText(what, step, storeText);
}

// Runs the steps from `*state` to the end as one write. TRUE means that everything was stored and
// `ran` holds the steps. On FALSE the records are back to their former content, the output
// pointers name the cause, and m_failureText holds the store's text if there is one.
BOOL MgrSecretaryWizard::RunAll(int* state, UINT* captionId, UINT* textId, CString* name, std::vector<int>* ran)
{
    if (!state || !m_manager || !m_secretary)
        return FALSE;
    m_failureText.Empty();
    // A user another console removed since the list was shown is named before anything is written.
    if (captionId)
        *captionId = IDS_APP_TITLE;
    if (!BothExist(m_access, *m_manager, m_managerId, *m_secretary, textId, name, &m_failureText))
        return FALSE;
    // The relations as the store holds them now: an addition the access object's cache still
    // knows but another console removed would otherwise not be written.
    if (m_access && m_final.m_choices.relations)
        m_access->LoadAllSignalRelations(TRUE);
    std::vector<int> steps;
    // What both records held before Finish: nothing of the pair is stored after a failure, so
    // nothing of it stays in them either, where a later save of the page's user would store half.
    const std::unique_ptr<CUserData> managerBefore = m_manager->Copy();
    const std::unique_ptr<CUserData> secretaryBefore = m_secretary->Copy();
    // Repeats RunStep until it refuses. A full run records five steps, and the sixth call returns
    // FALSE at StepDone, which counts as success; a refusal in another state is a failure.
    const auto run = [&] {
        steps.clear();
        m_createdRelations.clear();
        for (;;) {
            const int step = *state;
            if (!RunStep(state, captionId, textId, name))
                return *state == StepDone;
            steps.push_back(step);
        }
    };
    CString commitText;
    // Without an access object SaveUser fails, so that branch leads to the restore below.
    const bool stored = m_access ? m_access->RunAsOneWrite(run, &commitText) : run();
    if (!stored) {
        // The IDs of relations created in this run count for nothing once the write is dropped.
        m_createdRelations.clear();
        // The content is assigned back into the same objects, because the pages and the caller
        // hold pointers to them.
        m_manager->Assign(*managerBefore);
        m_secretary->Assign(*secretaryBefore);
        // The state leaves StepDone so that the caller does not take the run for a success. The
        // name is emptied because the refusal concerns the whole write and not one user.
        if (*state == StepDone) {
            // Every step ran, but the store took none of it.
            *state = StepSaveManager;
            if (captionId)
                *captionId = IDS_APP_TITLE;
            if (textId)
                *textId = IDS_MSW_NOT_KEPT;
            if (name)
                name->Empty();
            m_failureText = commitText;
        } else if (m_access) {
            m_failureText = m_access->GetLastErrorText();
        }
        return FALSE;
    }
    // Comes after the write is kept, so the relation data does not learn of relations the store
    // has dropped.
    KnowCreatedRelations();
    if (ran)
        *ran = std::move(steps);
    return TRUE;
}
