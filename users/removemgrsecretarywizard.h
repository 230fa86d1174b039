#pragma once
// RemoveMgrSecretaryWizard: dissolves a manager/secretary pair: it looks for the links between the
// two users (the manager's forwardings to the secretary, each one's first name key for the other,
// the signal relations between them), lets the administrator choose which to remove, and on Finish
// removes them with the pair's entries and saves both users. It lives on the caller's stack.
#include "users/removemanagersecretaryintro.h"
#include "users/removemanagersecretaryoptions.h"

class CAccessCDS;
class CRelationData;
class CUserData;
class CWnd;

class RemoveMgrSecretaryWizard {
public:
    RemoveMgrSecretaryWizard() = default;
    RemoveMgrSecretaryWizard(const RemoveMgrSecretaryWizard&) = delete;
    RemoveMgrSecretaryWizard& operator=(const RemoveMgrSecretaryWizard&) = delete;

    // Both records as read from the store. TRUE when the wizard ended with Finish and both users
    // were saved.
    BOOL Run(CWnd* parent, CUserData* secretary, CUserData* manager, CAccessCDS* access, CRelationData* relations,
             BOOL pageUserIsSecretary);
    // TRUE when any link was found.
    BOOL FindLinks();
    // Finish ran and a save failed: the records hold changes the store does not.
    BOOL SaveFailed() const { return m_finished && !m_options.m_saved; }

    CRemoveManagerSecretaryIntro m_intro;
    CRemoveManagerSecretaryOptions m_options;
    CAccessCDS* m_access = nullptr;
    CUserData* m_secretary = nullptr;
    CUserData* m_manager = nullptr;
    CRelationData* m_relations = nullptr;

private:
    BOOL m_finished = FALSE;
};
