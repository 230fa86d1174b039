// A new user from what the new-user wizard collected, all or nothing in one transaction: the user
// entry, its first number (and public number), its client settings, and its memberships.
#include "store/accesscds.h"
#include "users/userdata.h"
#include "console/controls/accountnames.h"
#include "platform/storeclient/cmgroupenum.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmzsqlmapper.h"

#include <climits>
#include <utility>

using namespace ZConfigStore;
using ZConfigStore::ZUsers::CMUserEntry;

namespace {

// Null and empty text both count as not given, so each optional field of the wizard's record needs
// just this one test.
bool Given(const wchar_t* text)
{
    return text && *text;
}

// The codec flags that go with one fax type. CreateUser takes the row at index FaxType and sets
// all of its flags together, so a new fax type needs its row at the matching position.
struct CodecPreset {
    BOOL g711;
    BOOL g729;
    BOOL t38;
};
// By fax type 0, 1, 2.
const CodecPreset CodecPresets[] = {
    {TRUE, TRUE, FALSE},
    {FALSE, TRUE, FALSE},
    {FALSE, FALSE, TRUE},
};

// Stores a positive key and turns 0 or a negative one into null. A LocationID of 0, for example,
// is written as no location rather than as a reference to key 0.
void SetKey(CMUserEntry& e, int field, int key)
{
    if (key > 0)
        e.SetValue(field, key);
    else
        e.SetFieldNull(field);
}

// Stores missing and empty text alike as null, so the store never holds an empty string for the
// fields written through here.
void SetOptionalText(CMUserEntry& e, int field, const wchar_t* text)
{
    if (Given(text))
        e.SetValue(field, QString::fromWCharArray(text));
    else
        e.SetFieldNull(field);
}

} // namespace

// Copies the sample scripts and the sample announcements, one category per round. FALSE means that
// at least one of the two rounds failed; it does not mean that nothing was copied.
BOOL CAccessCDS::CopySampleFilesToUser(int userId)
{
    const CString sampleScript = LoadText(IDS_SAMPLE_SCRIPT_NAME);
    const CString sampleScriptCopy = LoadText(IDS_SAMPLE_SCRIPT_COPY_NAME);
    // Pairs each sample category with the category its copies are filed under. Only the scripts
    // have a sample whose copy gets another name.
    struct SampleKind {
        const wchar_t* category;
        const wchar_t* copyCategory;
        bool renames;
    } const kinds[] = {{L"SampleScripts", L"CallRoutingScripts", true}, {L"SampleAnnouncements", L"Announcements", false}};
    bool all = true;
    for (const SampleKind& kind : kinds) {
        FileListFilter filter;
        filter.Category = kind.category;
        // The callback turns a sample's record into that of its copy: owned by the user, filed
        // under the user's own category and no longer a system file. Fields not set here are taken
        // over from the sample.
        const bool copied = CopyFilesAlone(filter, [&](const FileRecord& sample) {
            FileRecord copy = sample;
            copy.Scope = ZFiles::CMFileScopeUser;
            copy.UserID = userId;
            copy.Category = kind.copyCategory;
            copy.SystemFile = FALSE;
            // Only the script with the known sample name, compared without regard to case, is
            // renamed. Any other sample script keeps its name.
            if (kind.renames && sample.Name.CompareNoCase(sampleScript) == 0)
                copy.Name = sampleScriptCopy;
            return copy;
        });
        // The copying has already run when this is evaluated, so a failure with the scripts does
        // not keep the announcements from being tried.
        all = all && copied;
    }
    return all ? TRUE : FALSE;
}

// To be asked after CreateUser has succeeded: TRUE means the user exists but some of its files
// could not be set up. The text is that of the first such failure; storeText may be null when only
// the answer matters.
BOOL CAccessCDS::NewUserFilesFailed(CString* storeText) const
{
    if (storeText)
        *storeText = m_newUserFilesText;
    return m_newUserFilesFailed ? TRUE : FALSE;
}

// Imports the name keys and the URL keys of the stored DEFAULT.KEY into the user model. They reach
// the store only with the caller's later Save().
bool CAccessCDS::ImportDefaultKeys(CUserData& user)
{
    FileListFilter filter;
    filter.NamePattern = L"DEFAULT.KEY";
    std::list<FileRecord> keyFiles;
    return RunStepThatMayFail([&] {
        if (!GetFileList(&keyFiles, &filter))
            return false;
        // A store without a default key file is no failure; the user simply starts without those
        // keys.
        if (keyFiles.empty())
            return true;
        // When several files match, the first one listed is used. The download has to come before
        // the imports, because these read the file at LocalPath.
        FileRecord keys = keyFiles.front();
        if (!DownloadFile(&keys))
            return false;
        user.ImportNameKeys(keys.LocalPath, FALSE);
        user.ImportUrlKeys(keys.LocalPath, FALSE);
        return true;
    });
}

// Adds a membership for each group the join filter yields. The user must already be stored, since
// its ID goes into each membership, and the caller must call Update() on the entry afterwards,
// because nothing is written here.
void CAccessCDS::JoinNewUserGroups(CMUserEntry& user, int requestedGroupId)
{
    ZUsers::CMGroupEnum groups = m_libManager.GetGroupEnum();
    groups.ExecuteJoinFilter(requestedGroupId);
    ZUsers::CMMembershipEntryCollection memberships = user.get_MembershipEntryCollection();
    for (BOOL more = groups.MoveFirst(); more; more = groups.MoveNext()) {
        const ZUsers::CMGroupEntry group = groups.GetCurrentObject();
        const int groupId = group.get_GroupID();
        // A group that is both the requested and an everyone group is joined once.
        if (memberships.ContainsObjectByPrimaryKey(groupId, user.get_UserID()))
            continue;
        ZUsers::CMMembershipEntry member;
        member.SetDefaultValues();
        memberships.Add(member);
        member.set_GroupID(groupId);
        member.set_UserID(user.get_UserID());
        // The new member goes to the end of the group. Its position is worked out from the group's
        // calling type and the number of members it has now.
        member.set_Position(AppendedMemberPosition(group.get_CallingType(), groups.MemberCount(groupId)));
    }
}

// Returns ACCESS_FAILED with nothing stored, or ACCESS_OK with the user stored. After ACCESS_OK
// the last error may still name a public number that was left out, and NewUserFilesFailed() tells
// of files. A row handed over through out is the caller's to free.
int CAccessCDS::CreateUser(const NewUserRecord* in, UserListRecord** out)
{
    LastErrorCode = ACCESS_ERROR_NONE;
    LastErrorText.Empty();
    if (!in || !Given(in->Name)) {
        LastErrorCode = ACCESS_ERROR_BAD_ARGUMENT;
        return ACCESS_FAILED;
    }
    m_newUserFilesFailed = false;
    m_newUserFilesText.Empty();
    // These results are filled inside the transaction and used after it, so they are declared
    // outside the lambda.
    int newUserId = -1;
    ZUsers::CMUserAdminView1Entry listed;
    int publicNumberError = ACCESS_ERROR_NONE;
    CString publicNumberText;
    // The user records read and saved here die with this call: a rollback of a write around it
    // must not give anything back to them.
    const int outerDepth = std::exchange(m_oneWriteDepth, 0);
    // An exception that leaves this lambda undoes the whole creation. Steps that may fail without
    // that, the public number and the files, therefore catch or report their failure themselves.
    const bool created = WriteInTransaction([&] {
        EnsureUserEnum();
        EnsureInternalNumberEnum();
        // An account that does not resolve is refused before anything is written.
        CString sid;
        if (Given(in->NTAccount)) {
            AccountNameToSidString(&sid, in->NTAccount);
            if (sid.IsEmpty())
                throw CMException(QStringLiteral("ArgumentException"),
                                  QStringLiteral("The Windows account \"%1\" cannot be found, so the user was not created.")
                                      .arg(QString::fromWCharArray(in->NTAccount)));
        }
        // The enumerator is a member shared between calls. Entries left from earlier use are
        // dropped first, so that the Update() below concerns the new user only.
        m_userEnum.Clear();
        ZUsers::CMUserPrimaryCollection users = m_userEnum.get_PrimaryCollection();
        // Here, as with the numbers, account and memberships below, the entry is given its
        // defaults, added to its collection and only then filled. The values set later still
        // belong to the added entry.
        CMUserEntry e;
        e.SetDefaultValues();
        users.Add(e);
        e.set_Name(in->Name);
        CString shortName;
        GetDefaultShortName(&shortName, CString(in->Name));
        // A short name that is empty or already taken is stored as null, so a clash does not stop
        // the user from being created.
        if (!shortName.IsEmpty() && m_userEnum.IsShortNameFree(shortName.GetString()))
            e.set_ShortName(shortName.GetString());
        else
            e.SetShortNameNull();
        SetOptionalText(e, CMUserEntry::Comment, in->Comment);
        SetKey(e, CMUserEntry::LocationID, in->LocationID);
        SetKey(e, CMUserEntry::AdminProfileID, in->AdminProfileID);
        SetKey(e, CMUserEntry::ProfileID, in->ProfileID);
        SetKey(e, CMUserEntry::FeatureProfileID, in->FeatureProfileID);
        SetOptionalText(e, CMUserEntry::VoicemailGreetingFile, m_cache.Record.DefaultVoiceMailFile.GetString());
        SetOptionalText(e, CMUserEntry::H323Alias, in->H323Alias);
        e.set_H323LoginAllowed(Given(in->H323Alias));
        SetOptionalText(e, CMUserEntry::SIPUserID, in->SIPUserID);
        e.set_SIPLoginAllowed(Given(in->SIPUserID));
        // Without a SIP user ID the mode stays at what SetDefaultValues() gave it.
        if (Given(in->SIPUserID))
            e.set_SIPAuthMode(in->SIPAuthMode);
        SetOptionalText(e, CMUserEntry::SIPUserName, in->SIPUserName);
        e.set_SIPPasswordDecrypted(Given(in->SIPPassword) ? in->SIPPassword : nullptr);
        e.set_LanPhonePinDecrypted(Given(in->LanPhonePin) ? in->LanPhonePin : nullptr);
        // Automatic login is switched on exactly when a LAN phone PIN was given.
        e.set_AutoLogin(Given(in->LanPhonePin));
        e.set_QuadrelLoginAllowed(in->QuadrelLoginAllowed);
        e.set_QuadrelPasswordDecrypted(Given(in->QuadrelPassword) ? in->QuadrelPassword : nullptr);
        e.set_WindowsLoginAllowed(in->WindowsLoginAllowed);
        // An account that was given but not found has thrown above, so an empty SID here means
        // that no account was given.
        if (!sid.IsEmpty()) {
            ZUsers::CMUserNTAccountEntry account;
            account.SetDefaultValues();
            e.get_UserNTAccountEntryCollection().Add(account);
            account.set_NTAccount(sid.GetString());
        }
        e.set_Locked(in->Locked);
        if (Given(in->EMailAddr)) {
            e.set_EMailAddress(in->EMailAddr);
            CString mailboxName, mailboxId;
            const CString address(in->EMailAddr);
            if (HasMailbox(&address, &mailboxName, &mailboxId)) {
                e.set_ExchangeMailbox(mailboxName.GetString());
                e.set_ExchangeMailboxID(mailboxId.GetString());
            } else {
                e.SetExchangeMailboxNull();
                e.SetExchangeMailboxIDNull();
            }
            // The recording length follows the mail address: 180 with one, 0 without.
            e.set_MaxVoiceMailRecLen(180);
        } else {
            e.SetEMailAddressNull();
            e.SetExchangeMailboxNull();
            e.SetExchangeMailboxIDNull();
            e.set_MaxVoiceMailRecLen(0);
        }
        // The range check guards the table index. FaxType 1 gives G.729 alone, while -1 or 3
        // leaves the fax type and the codec flags at their defaults.
        if (in->FaxType >= 0 && in->FaxType < static_cast<int>(std::size(CodecPresets))) {
            const CodecPreset& codecs = CodecPresets[in->FaxType];
            e.set_FaxType(in->FaxType);
            e.set_CodecG711(codecs.g711);
            e.set_CodecG729(codecs.g729);
            e.set_CodecT38(codecs.t38);
        }
        e.set_LoginDeviceType(1);
        if (Given(in->InternalNumber)) {
            ZUsers::CMInternalNumberEntry number;
            number.SetDefaultValues();
            e.get_InternalNumberEntryCollection().Add(number);
            number.set_Number(in->InternalNumber);
            // The wizard records whether the number is visible and the store whether it is hidden,
            // so the flag is turned round.
            number.set_Hide(in->InternalNumberVisible ? FALSE : TRUE);
        }
        e.set_MaxPhoneCallListLen(20);
        e.set_MaxRedialListLen(20);
        e.set_EnablePhoneCallList(1);
        e.set_DefaultFwd(0);
        e.set_FwdOnBusy(0);
        e.set_FwdOnNoAnswer(0);
        // The user must be written here, because the ID read on the next line is needed by the
        // files, the user model and the memberships.
        m_userEnum.Update();
        newUserId = e.get_UserID();

        // The public number may fail without undoing the user; the caller is told. One that has an
        // owner already is left out with that reason (the store would refuse it anyway).
        if (Given(in->InternalNumber) && Given(in->PublicNumber)) {
            bool owned = false;
            try {
                // The savepoint limits a refused public number to its own write; the user stored
                // above stays in the transaction.
                m_libManager.Session()->RunInSavepoint([&] {
                    owned = PublicNumberOwned(CString(in->PublicNumber));
                    if (owned)
                        return;
                    // Item 0 is the internal number added above, the only one a new user has. The
                    // outer condition makes sure that it exists.
                    ZUsers::CMInternalNumberEntry number = e.get_InternalNumberEntryCollection().get_Item(0);
                    ZUsers::CMPublicNumberEntry pub;
                    pub.SetDefaultValues();
                    number.get_PublicNumberEntryCollection().Add(pub);
                    pub.set_Hide(FALSE);
                    pub.set_Number(in->PublicNumber);
                    m_userEnum.Update();
                });
            } catch (...) {
                // The failure is turned into the last error and copied at once, because later
                // steps may overwrite LastErrorCode and LastErrorText.
                OnStandardFailure();
                publicNumberError = LastErrorCode;
                publicNumberText = LastErrorText;
            }
            if (owned) {
                SetPublicNumberOwnedError(CString(in->PublicNumber));
                publicNumberError = LastErrorCode;
                publicNumberText = LastErrorText;
            }
        }
        // Files are set up one by one: one that fails leaves the user and is reported.
        const auto filesFailed = [&] {
            // Only the first failure's text is kept. If the samples and then the template's files
            // both fail, the caller reads about the samples.
            if (!m_newUserFilesFailed)
                m_newUserFilesText = LastErrorText;
            m_newUserFilesFailed = true;
        };
        if (in->CopySampleFiles && !CopySampleFilesToUser(newUserId))
            filesFailed();

        // From here the settings go through the user model: load the stored user, change the
        // model, save it. A failed load or save throws and so undoes the user as well.
        CUserData data;
        data.AccessServer = this;
        data.UserID = newUserId;
        if (data.Load() != 0)
            throw CMException(QStringLiteral("InvalidOperationException"), LastErrorText.q());
        // A negative template ID means no template, and the user gets the default keys and client
        // settings. An ID of 0 or more takes the template branch.
        if (in->TemplateUserID < 0) {
            if (!ImportDefaultKeys(data))
                filesFailed();
            // The forwardings name voicemail but stay off.
            data.DefaultFwdNum = ACCESS_VOICEMAIL_TARGET;
            data.FwdOnBusyNumber = ACCESS_VOICEMAIL_TARGET;
            data.FwdOnNoAnswerNumber = ACCESS_VOICEMAIL_TARGET;
            data.ClientConfig.ClientItem10 = 1;
            data.ClientConfig.ClientItem13 = 1;
            data.ClientConfig.ClientItem17 = 1;
            data.ClientConfig.ClientItem20 = 1;
            data.ClientConfig.ClientItem28.Set(ACCESS_SERVER_DEFAULT_SKIN);
        } else {
            CUserData templateUser;
            templateUser.AccessServer = this;
            templateUser.UserID = in->TemplateUserID;
            if (templateUser.Load() == 0) {
                // The template's own files first: the settings keep the names of those copied.
                FileListFilter filter;
                filter.UserID = in->TemplateUserID;
                const bool copied = CopyFilesAlone(filter, [&](const FileRecord& file) {
                    FileRecord copy = file;
                    copy.UserID = newUserId;
                    return copy;
                });
                if (!copied)
                    filesFailed();
                templateUser.CopySettingsTo(&data);
                data.ForwardingsChanged = TRUE;
            }
        }
        if (data.Save() != S_OK)
            throw CMException(QStringLiteral("InvalidOperationException"), LastErrorText.q());
        // The model's save read the user anew; the memberships go with this entry.
        JoinNewUserGroups(e, in->GroupID);
        // Writes the memberships that JoinNewUserGroups() has so far only added to the entry.
        e.Update();
        // The row as the users list reads it, read back in this transaction: a later edit or
        // removal of the user compares with what was stored.
        EnsureAdminFacade();
        listed = m_adminFacade.GetUserAdminView1Where(ZUsers::CMUserAdminView1Entry::UserID, newUserId, UserListColumns())
                     .GetObjectByPrimaryKey(newUserId);
        if (listed.IsNull())
            throw ZConfigStore::CMZSqlMapper::RecordGone(QStringLiteral("user"));
    });
    // Put back before either return, so that a write around this call finds its own depth again.
    m_oneWriteDepth = outerDepth;
    if (!created) {
        // Nothing of the user stayed, its files neither.
        m_newUserFilesFailed = false;
        m_newUserFilesText.Empty();
        if (m_userEnum.get_ProxyValid())
            m_userEnum.Clear();
        return ACCESS_FAILED;
    }
    // A write around this one rolled back leaves the enumerator holding a user the store does not.
    OnOuterRollback([this] {
        if (m_userEnum.get_ProxyValid())
            m_userEnum.Clear();
    });
    // The row for the users list, as the list reads it.
    auto* row = new (std::nothrow) UserListRecord{};
    // The user is already stored at this point, so lacking memory for the row does not turn the
    // result into a failure.
    if (row) {
        FillUserListRecord(&listed, row);
        row->Listed = listed.Data();
        row->Self = row;
        if (out)
            *out = row;
        else
            FreeUserRecord(row);
    }
    // A public number that could not be stored is left as the last error for the caller to warn about.
    LastErrorCode = publicNumberError;
    // Assigned even when there is no error to report. That clears what a failed file step left in
    // the last error, since NewUserFilesFailed() reports those.
    LastErrorText = publicNumberText;
    return ACCESS_OK;
}
