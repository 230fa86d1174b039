/*
 * Lets the administrator tick which links go and carries out the removal on Finish. FindLinks of
 * the wizard sets the found flags and relation records before the page opens; OnInitDialog enables
 * the boxes from them. OnWizardFinish reads the ticks, checks that both users still exist, keeps
 * copies of both records, changes them through RemoveLinks and then saves them together with the
 * relation deletions. If that write is not kept, the copies are put back, and m_saved tells the
 * wizard how it ended.
 */
#include "users/removemanagersecretaryoptions.h"

#include "console/consoleids.h"
#include "console/msgbox.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"
#include "users/mgrsecretarywizard.h"
#include "users/userdata.h"
#include "users/userids.h"

#include <algorithm>

namespace {
const wchar_t kVoicemailTarget[] = L"voicemail";
// The kind says what the other user is: the manager's list names the secretary with 2, the
// secretary's list names the manager with 1.
constexpr int kManagerRelationKind = 1;
constexpr int kSecretaryRelationKind = 2;

// Drops the first entry naming the user with that kind.
void RemoveFirstSpecialRelation(std::vector<CUserData::SpecialRelation>& relations, int userId, int kind)
{
    const auto it = std::find_if(relations.begin(), relations.end(),
                                 [&](const CUserData::SpecialRelation& r) { return r.UserID == userId && r.Kind == kind; });
    if (it != relations.end())
        relations.erase(it);
}
} // namespace

CRemoveManagerSecretaryOptions::CRemoveManagerSecretaryOptions()
    : CPropertyPage(IDD_RMS_OPTIONS, 0, IDS_RMS_OPTIONS_TITLE, IDS_RMS_OPTIONS_SUBTITLE)
{
}

void CRemoveManagerSecretaryOptions::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_RMS_FORWARDINGS, m_removeForwardings);
    DDX_Check(pDX, IDC_RMS_MANAGER_KEY, m_removeManagerKey);
    DDX_Check(pDX, IDC_RMS_SECRETARY_KEY, m_removeSecretaryKey);
    DDX_Check(pDX, IDC_RMS_RELATIONS, m_removeRelations);
    DDX_Text(pDX, IDC_RMS_DESCRIPTION, m_description);
}

BOOL CRemoveManagerSecretaryOptions::OnInitDialog()
{
    // Built before the base call, whose data exchange puts the text into the dialog.
    m_description.FormatMessage(IDS_RMS_DESCRIPTION, m_manager ? m_manager->Name.GetString() : L"",
                                m_secretary ? m_secretary->Name.GetString() : L"");
    CPropertyPage::OnInitDialog();
    const struct {
        int id;
        BOOL found;
    } boxes[] = {{IDC_RMS_FORWARDINGS, m_forwardingsFound},
                 {IDC_RMS_MANAGER_KEY, m_managerKeyFound},
                 {IDC_RMS_SECRETARY_KEY, m_secretaryKeyFound},
                 {IDC_RMS_RELATIONS, m_relationsFound}};
    // A box for a link that was not found is disabled but stays ticked, so Finish tests the found
    // flag along with the tick.
    for (const auto& box : boxes)
        if (CWnd* control = GetDlgItem(box.id))
            control->EnableWindow(box.found);
    return TRUE;
}

BOOL CRemoveManagerSecretaryOptions::OnSetActive()
{
    const BOOL shown = CPropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return shown;
}

void CRemoveManagerSecretaryOptions::RemoveFirstNameKey(CUserData* user)
{
    if (!user)
        return;
    // The smaller of the two limits the index, should the count and the vector differ.
    const int count = std::min<int>(user->NameKeyCount, static_cast<int>(user->NameKeys.size()));
    // Without name keys there is nothing to remove.
    if (count <= 0)
        return;
    // With keys A, B and C, key 0 becomes B and key 1 becomes C; key 2 still holds C and is
    // cleared below. The count stays 3.
    for (int i = 0; i + 1 < count; ++i)
        user->NameKeys[static_cast<size_t>(i)]->Copy(user->NameKeys[static_cast<size_t>(i + 1)].get());
    CNameKeySetting& last = *user->NameKeys[static_cast<size_t>(count - 1)];
    last.DialNumber.Empty();
    last.DeleteBeforeDial = 1;
    last.DialImmediately = 1;
    last.DirectCall = 0;
    last.Title.Empty();
    last.UserBitmap.Empty();
}

// Changes the two records in memory only. Both pointers must be set, which OnWizardFinish checks
// first.
void CRemoveManagerSecretaryOptions::RemoveLinks()
{
    CUserData& manager = *m_manager;
    CUserData& secretary = *m_secretary;
    if (m_removeForwardings && m_forwardingsFound) {
        const auto toSecretary = [&](const CString& number) { return secretary.OwnNumbers.contains(number.q()); };
        CClientConfig& c = manager.ClientConfig;
        // A target is reset only if it is one of the secretary's own numbers, so a forwarding to
        // someone else stays. The three fields of the user go to voicemail, the three client items
        // are emptied.
        if (toSecretary(manager.DefaultFwdNum)) {
            manager.DefaultFwdNum = kVoicemailTarget;
            manager.DefaultFwd = 0;
        }
        if (toSecretary(manager.FwdOnBusyNumber)) {
            manager.FwdOnBusyNumber = kVoicemailTarget;
            manager.FwdOnBusy = 0;
        }
        if (toSecretary(c.ClientItem19.Get())) {
            c.ClientItem19.Set(CString());
            c.ClientItem18 = 0;
        }
        if (toSecretary(c.ClientItem16.Get())) {
            c.ClientItem16.Set(CString());
            c.ClientItem14 = 0;
        }
        if (toSecretary(manager.FwdOnNoAnswerNumber)) {
            manager.FwdOnNoAnswerNumber = kVoicemailTarget;
            manager.FwdOnNoAnswer = 0;
        }
        if (toSecretary(c.ClientItem9.Get())) {
            c.ClientItem9.Set(CString());
            c.ClientItem8 = 0;
        }
    }
    if (m_removeManagerKey && m_managerKeyFound)
        RemoveFirstNameKey(&manager);
    if (m_removeSecretaryKey && m_secretaryKeyFound)
        RemoveFirstNameKey(&secretary);
    // The pair's entries go whatever boxes are ticked, because they are what makes the two users a
    // pair.
    RemoveFirstSpecialRelation(manager.SpecialRelations, secretary.UserID, kSecretaryRelationKind);
    RemoveFirstSpecialRelation(secretary.SpecialRelations, manager.UserID, kManagerRelationKind);
}

BOOL CRemoveManagerSecretaryOptions::OnWizardFinish()
{
    // Without both users there is nothing to dissolve; the page closes and m_saved keeps its
    // value.
    if (!m_manager || !m_secretary)
        return CPropertyPage::OnWizardFinish();
    // Brings the ticks into the members that RemoveLinks and the relation step read.
    UpdateData(TRUE);
    const CPropertySheet* sheet = GetSheet();
    CMsgBox box(sheet ? sheet->GetSafeHwnd() : GetSafeHwnd());
    // A refusal shows its message and still lets the wizard close; the caller learns of it from
    // m_saved.
    const auto refuse = [&](UINT stepId, const CString& name, const CString& storeText) {
        box.ShowErrorIdText(IDS_APP_TITLE, MgrSecretaryWizard::NothingStoredText(IDS_RMS_NOT_DISSOLVED, m_manager->Name, m_secretary->Name,
                                                                                stepId, name, storeText));
        m_saved = FALSE;
        return CPropertyPage::OnWizardFinish();
    };
    // A user another console removed since the wizard opened is named before anything is written.
    UINT stepId = 0;
    CString missing, why;
    if (!MgrSecretaryWizard::BothExist(m_access, *m_manager, m_manager->UserID, *m_secretary, &stepId, &missing, &why))
        return refuse(stepId, missing, why);
    // What both records held before: nothing of a refused finish stays in them.
    const std::unique_ptr<CUserData> managerBefore = m_manager->Copy();
    const std::unique_ptr<CUserData> secretaryBefore = m_secretary->Copy();
    RemoveLinks();
    const CUserData* failed = nullptr;
    CString commitText;
    {
        CWaitCursor wait;
        const auto save = [](CUserData* user) {
            // The forwardings are written with the rest of the user, in one transaction.
            user->ForwardingsChanged = TRUE;
            return user->AccessServer && SUCCEEDED(user->Save());
        };
        // The tick alone is not enough: the relations must have been found, and there must be a
        // store to delete them from.
        const bool removeRelations = m_removeRelations && m_relationsFound && m_access;
        // The owner is the user the relation starts from, so each direction is deleted under its
        // own user.
        const struct {
            int owner;
            const SignalRelationRecord& relation;
        } relations[] = {{m_secretary->UserID, m_secretaryToManagerType2},
                         {m_secretary->UserID, m_secretaryToManagerOther},
                         {m_manager->UserID, m_managerToSecretaryType2},
                         {m_manager->UserID, m_managerToSecretaryOther}};
        int deleted = 0;
        int notDeleted = 0;
        const auto saveBoth = [&] {
            // Counted locally and added to the members only once the whole write is kept.
            deleted = notDeleted = 0;
            // The manager goes first, and a failure ends the write at once; failed keeps the user
            // to name in the message.
            if (!save(m_manager))
                failed = m_manager;
            else if (!save(m_secretary))
                failed = m_secretary;
            if (failed)
                return false;
            // With the users: a relation the store will not delete stays, and the pair is
            // still dissolved.
            for (const auto& r : relations) {
                // An ID of 0 or less means this slot was never filled.
                if (!removeRelations || r.relation.SigRelID <= 0)
                    continue;
                // Run as a step of its own, so that a failed deletion is counted and does not undo
                // the two saves.
                if (m_access->RunStepThatMayFail([&] { return m_access->DeleteUserSignalRelation(r.owner, r.relation) == 0; }))
                    ++deleted;
                else
                    ++notDeleted;
            }
            return true;
        };
        // Both users and their relations are one write: a refused secretary leaves the manager
        // as stored too.
        const bool stored = m_access ? m_access->RunAsOneWrite(saveBoth, &commitText) : saveBoth();
        m_saved = stored ? TRUE : FALSE;
        if (m_saved) {
            m_relationsDeleted += deleted;
            m_relationsNotDeleted += notDeleted;
        }
    }
    // The caller still holds these records, so they must again show what the store has.
    if (!m_saved) {
        m_manager->Assign(*managerBefore);
        m_secretary->Assign(*secretaryBefore);
        // With failed still null both saves went through but the write as a whole was not kept, so
        // the commit text gives the reason.
        if (failed)
            return refuse(IDS_USER_NOT_SAVED, failed->Name, m_access ? m_access->GetLastErrorText() : CString());
        return refuse(IDS_MSW_NOT_KEPT, CString(), commitText);
    }
    return CPropertyPage::OnWizardFinish();
}
