#pragma once
// CRemoveManagerSecretaryOptions: which of the links found between a manager and a secretary are
// removed; Finish removes them, saves both users and deletes the chosen signal relations.
#include "platform/mfc/ui/propertypage.h"
#include "store/grouprecords.h"

class CAccessCDS;
class CUserData;

class CRemoveManagerSecretaryOptions : public CPropertyPage {
public:
    CRemoveManagerSecretaryOptions();
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;

    // Key 0 is dropped and the keys after it move up one; the freed last key is cleared.
    static void RemoveFirstNameKey(CUserData* user);
    // The changes of Finish on both records, before they are saved.
    void RemoveLinks();

    CUserData* m_manager = nullptr;
    CUserData* m_secretary = nullptr;
    CAccessCDS* m_access = nullptr;
    BOOL m_removeForwardings = TRUE;
    BOOL m_removeManagerKey = TRUE;
    BOOL m_removeSecretaryKey = TRUE;
    BOOL m_removeRelations = TRUE;
    CString m_description;
    BOOL m_forwardingsFound = FALSE;
    BOOL m_managerKeyFound = FALSE;
    BOOL m_secretaryKeyFound = FALSE;
    BOOL m_relationsFound = FALSE;
    // The pair's relations as read (SigRelID 0: none): Finish deletes each only as read.
    SignalRelationRecord m_secretaryToManagerType2;
    SignalRelationRecord m_secretaryToManagerOther;
    SignalRelationRecord m_managerToSecretaryType2;
    SignalRelationRecord m_managerToSecretaryOther;
    // What Finish did: both users saved, and the relations it deleted and failed to delete.
    BOOL m_saved = FALSE;
    int m_relationsDeleted = 0;
    int m_relationsNotDeleted = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
