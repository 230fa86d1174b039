#pragma once
// MgrSecretaryWizard: makes the page's user and a user chosen in the wizard a manager/secretary
// pair. It changes both records as the administrator chose (the manager's forwardings to the
// secretary, the secretary's voicemail, a name key for each other, one skin), saves both and
// creates the signal relations between them. It lives on the caller's stack for one Run.
#include "platform/mfc/cstring.h"
#include "store/grouprecords.h"
#include "users/mgrsecretaryalignskin.h"
#include "users/mgrsecretaryfinal.h"
#include "users/mgrsecretaryintro.h"
#include "users/mgrsecretarynamekeys.h"

#include <memory>
#include <vector>

class CAccessCDS;
class CMgrSecretarySelectMgr;
class CRelationData;
class CUserData;
class CWnd;
struct UserSelectionEntry;

class MgrSecretaryWizard {
public:
    // The steps of Finish, in the order they run: prepare, save the manager, save the secretary,
    // create the relations.
    enum Step { StepPrepare = 0, StepSaveSecretary = 1, StepSaveManager = 2, StepBetweenSaves = 3, StepRelations = 4, StepDone = 5 };

    MgrSecretaryWizard();
    ~MgrSecretaryWizard();
    MgrSecretaryWizard(const MgrSecretaryWizard&) = delete;
    MgrSecretaryWizard& operator=(const MgrSecretaryWizard&) = delete;

    // mode TRUE: the page's user becomes the secretary of the manager chosen in the wizard; FALSE:
    // the manager of the chosen secretary. Entries with user ID -1 are not offered. TRUE when the
    // wizard ended with Finish.
    BOOL Run(CWnd* parent, CUserData* pageUser, CAccessCDS* access, CRelationData* relations,
             const std::vector<UserSelectionEntry>* entries, BOOL mode);
    // The template id of the page after (before) the given one; -1 to stay.
    int NextPage(UINT current);
    int PreviousPage(UINT current);
    // Reads the chosen user (once per choice); FALSE after telling the administrator.
    BOOL LoadChosenUser();
    // Runs the step *state names and moves *state on; FALSE at the end and on a failed save,
    // which fills caption, text and the name of the user.
    BOOL RunStep(int* state, UINT* captionId, UINT* textId, CString* name);
    // Runs the steps from *state to the end as one store write, so that a save that fails takes
    // back what the steps before it stored: the pair is set up whole or not at all. TRUE once
    // stored, with the steps that ran in *ran; FALSE fills caption, text and name as RunStep does
    // (the manager's when the store refused the write as a whole) and gives both records back as
    // they were before.
    BOOL RunAll(int* state, UINT* captionId, UINT* textId, CString* name, std::vector<int>* ran);
    // The store's text of the last failure of RunAll (empty when it gave none).
    const CString& FailureText() const { return m_failureText; }
    // FALSE, with the step's text id and the user's name, when the manager or the secretary is no
    // longer in the store, or whether they are could not be asked (*storeText then says why).
    static BOOL BothExist(CAccessCDS* access, const CUserData& manager, int managerId, const CUserData& secretary, UINT* textId,
                          CString* name, CString* storeText);
    // The box of a finish that stored nothing: what was not stored (whatId with the manager's and
    // the secretary's names), the step that failed (stepId with name) and the store's text.
    static CString NothingStoredText(UINT whatId, const CString& manager, const CString& secretary, UINT stepId, const CString& name,
                                     const CString& storeText);
    // Gives the other user a copy of the skin file (none needed for a shared skin).
    BOOL CopySkinFile(BOOL managerToSecretary);
    // Key 0 dials number under title; unless replace, the keys move down one first (the last is
    // lost). A user without name keys gets one.
    static void SetFirstNameKey(CUserData* user, int count, const CString& title, const CString& number, BOOL replace);

    BOOL m_mode = FALSE;
    CMgrSecretaryIntro m_intro;
    std::unique_ptr<CMgrSecretarySelectMgr> m_select;
    CMgrSecretaryNameKeys m_nameKeys;
    CMgrSecretaryAlignSkin m_skin;
    CMgrSecretaryFinal m_final;
    int m_managerId = 0;
    CAccessCDS* m_access = nullptr;
    const std::vector<UserSelectionEntry>* m_entries = nullptr;
    CUserData* m_manager = nullptr;
    CUserData* m_secretary = nullptr;
    int m_loadedId = 0;
    int m_chosenId = 0;
    CRelationData* m_relations = nullptr;

private:
    void Prepare();
    BOOL SaveUser(CUserData* user, BOOL manager);
    void CreateRelations();
    // Hands the relations created to the page's relation data, once they are stored.
    void KnowCreatedRelations();
    CString EntryName(int userId) const;
    // The record of the chosen user.
    std::unique_ptr<CUserData> m_chosen;
    // The keys of the relations created: manager to secretary of types 1 and 2, then secretary to
    // manager (-1 where one failed); empty until created.
    std::vector<SignalRelationRecord> m_createdRelations;   // as added (SigRelID 0: not added)
    CString m_failureText;
    // The entries offered: those of the node's list that the store held when the wizard opened.
    std::vector<UserSelectionEntry> m_offered;
};
