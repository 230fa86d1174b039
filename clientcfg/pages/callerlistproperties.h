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
    // What the page shows for the user's record as it holds it now: a control showing that writes
    // nothing, so a held value the page would not take (outside a range, a switch stored as 5) stays.
    struct Shown {
        int callList;
        int redialList;
        BOOL redialImmediately;
        BOOL item54;
        int seconds;
        int mode;
    };
    static Shown ShownOf(const CUserData& user);
};
