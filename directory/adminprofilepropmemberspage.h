#pragma once
// CAdminProfilePropMembersPage: the members of an administration profile: users and administrator
// accounts, added and removed on the page; the sheet writes the changes when it saves.
#include "console/basepropertypage.h"
#include "console/controls/adobjectpicker.h"
#include "directory/adminprofilememberchanges.h"
#include "platform/mfc/ui/listctrl.h"

class CAccessCDS;

class CAdminProfilePropMembersPage : public CBasePropertyPage, private IServerAccounts {
public:
    // changes: the sheet's, kept by the sheet while the page lives. isDefault: the profile is the
    // server's default administration profile (its users cannot leave it here).
    CAdminProfilePropMembersPage(CAdminProfileMemberChanges* changes, CAccessCDS* access, bool isDefault);
    BOOL OnInitDialog() override;
    // The sheet saved: the rows show the members as the store now holds them.
    void OnSheetSaved() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnAddAccounts();
    void OnAddUsers();
    void OnRemove();
    void OnListChange(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    BOOL GetServerName(const wchar_t** out) override;
    IAccountDirectory* GetAccountDirectory() override { return nullptr; }
    void Fill();
    void AddRow(AdminProfileMemberChange* entry);
    void UpdateRemoveButton();
    CAdminProfileMemberChanges* m_changes;
    CAccessCDS* m_access;
    bool m_isDefault;
    CListCtrl m_list;
    CADObjectPicker m_picker;
};
