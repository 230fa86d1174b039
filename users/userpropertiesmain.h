#pragma once
// CUserPropertiesMain: the first page of a user's console sheet. It holds no settings of its own:
// its buttons open the modal sheets over the console sheet's user record (whose Apply and OK save
// the record through the console sheet at once) and start the rule editor.
#include "console/basepropertypage.h"

class CAccessCDS;
class CUserData;
class CUserFolder;
class CUserPropSheet;

class CUserPropertiesMain : public CBasePropertyPage {
public:
    CUserPropertiesMain();
    // FALSE without a user record or access object; the folder may be null.
    BOOL SetData(CUserData* user, CAccessCDS* access, CUserFolder* folder);
    BOOL OnInitDialog() override;

    CUserData* m_pUser = nullptr;
    CAccessCDS* m_pAccess = nullptr;
    CUserFolder* m_pFolder = nullptr;

protected:
    void OnAdminSheet();
    void OnKeysSheet();
    void OnSkinsSheet();
    void OnFaxClientSheet();
    void OnNumbersSheet();
    void OnRedirection();
    void OnRuleEditor();
    DECLARE_MESSAGE_MAP()

private:
    CWnd* Sheet() const;
    void RunSheet(CUserPropSheet& sheet);
    // The client configuration as stored now, where this sheet holds no change of it, so that a
    // sheet over it opened again shows what another console stored since.
    void ReadClientConfigAgain();
    // The forwardings window or the rules window of the rule editor, then the forwardings read
    // again into the sheet's record.
    void RunRuleEditor(bool rules);
};
