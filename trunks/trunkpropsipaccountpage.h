#pragma once
// CTrunkPropSIPAccountPage: the account of a SIP-gateway trunk and how it authenticates (the
// server's setting, none, or with name and password). The password is write-only, as on the SIP
// registration page.
#include "console/recordpage.h"
#include "store/trunkrecords.h"

class CAccessCDS;

class CTrunkPropSIPAccountPage : public CRecordPage<TrunkRecord> {
public:
    CTrunkPropSIPAccountPage();
    void LoadFromRecord(const TrunkRecord& record, CAccessCDS* access);
    bool SaveToRecord(TrunkRecord& record) { return Save(record); }
    BOOL OnInitDialog() override;
    // A password a stored Apply handed over is not handed again; the edit shows it is set.
    void OnSheetSaved() override;

    // The list's entry of a stored authentication mode, and the mode an entry stores.
    static int AuthIndexOfMode(int mode);
    static int AuthModeOfIndex(int index);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableAccount();

    CAccessCDS* m_access = nullptr;
    BOOL m_passwordSet = FALSE;
};
