#pragma once
// CUserPropertiesAuthentication: how the user logs on: with directory accounts, and/or with the
// system's own login (the user's name and a password).
#include "console/controls/adobjectpicker.h"
#include "console/recordpage.h"
#include "platform/mfc/ui/listbox.h"
#include "users/userpropertypage.h"
#include "users/usersecretfield.h"

#include <QStringList>

// What the authentication page edits, each member named as the user record's. NTAccounts holds
// the accounts as shown (their names where they resolve); the password stays out of it: it is
// write-only.
struct UserAuthenticationValues {
    int WindowsLoginAllowed = 0;
    int QuadrelLoginAllowed = 0;
    QStringList NTAccounts;
};

class CUserPropertiesAuthentication : public CRecordPage<UserAuthenticationValues, CUserPropertyPage> {
public:
    static constexpr int SiblingNameQuery = 1;

    CUserPropertiesAuthentication();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    // After a stored Apply the secret shows as stored and is not handed over again.
    void OnSheetSaved() override;
    // The secret, which no row of the table holds, is named by its edit's label in a refusal.
    int ControlOfList(const QString& field) const override;
    // An account chosen elsewhere (the administration page): added once, with Windows log-on on.
    void AddAccount(const CString& name);

    const QStringList& Accounts() const { return m_values.NTAccounts; }
    CADObjectPicker m_picker;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnAdd();
    void OnRemove();
    void OnSelectAccount();
    void OnLoginKindClicked();
    void OnRemovePassword();
    DECLARE_MESSAGE_MAP()

private:
    void EnableControls();
    // Adds and selects a name the list does not hold (exact comparison).
    void AddToList(const CString& name);

    BOOL m_bQuestionDone = FALSE;
    CString m_strLoginName;
    CUserSecretField m_password;
    CListBox m_ctlAccounts;
};
