#pragma once
// CUserPropertiesFiles: how much the server's file store holds, and the way to the user's files
// in it.
#include "users/userpropertypage.h"

class CUserPropertiesFiles : public CUserPropertyPage {
public:
    CUserPropertiesFiles();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    // The page edits nothing.
    BOOL SaveToUserData(CUserData*) override { return TRUE; }
    BOOL OnSetActive() override;

protected:
    void OnOpenFiles();
    DECLARE_MESSAGE_MAP()

private:
    void ShowTotalSize();
    int m_nUserId = 0;
};
