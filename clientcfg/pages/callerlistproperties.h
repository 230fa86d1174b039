#pragma once
// CCallerListProperties: the lengths of the call and redial lists and the client's list switches.
#include "users/userpropertypage.h"

class CCallerListProperties : public CUserPropertyPage {
public:
    CCallerListProperties();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL LoadUserData(CUserData* user);
    BOOL SaveUserData(CUserData* user);
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    int m_nCallList = 20;
    int m_nRedialList = 20;
    BOOL m_bRedialImmediately = TRUE;
    BOOL m_bItem54 = FALSE;
    int m_nSeconds = 60;
    int m_nMode = 0;
    // The values as shown when loaded: a control still showing its held value writes nothing, so
    // a held value the page would not take (outside a range, a switch stored as 5) stays.
    int m_nShownCallList = 20;
    int m_nShownRedialList = 20;
    BOOL m_bShownRedialImmediately = TRUE;
    BOOL m_bShownItem54 = FALSE;
    int m_nShownSeconds = 60;
    int m_nShownMode = 0;
};
