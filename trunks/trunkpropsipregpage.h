#pragma once
// CTrunkPropSIPRegPage: the registration account of a SIP-provider trunk. The provider's name is
// the group's and follows a change made through the trunk-group sheet. The password is write-only:
// the edit starts empty, tells whether one is stored, and only a typed one is written.
#include "console/recordpage.h"
#include "store/trunkrecords.h"

class CAccessCDS;

class CTrunkPropSIPRegPage : public CRecordPage<TrunkRecord> {
public:
    CTrunkPropSIPRegPage();
    // The record is the sheet's: its provider name is shown on every activation.
    void LoadFromRecord(const TrunkRecord* record, CAccessCDS* access);
    bool SaveToRecord(TrunkRecord& record) { return Save(record); }
    BOOL OnInitDialog() override;
    // A password a stored Apply handed over is not handed again; the edit shows it is set.
    void OnSheetSaved() override;
    BOOL OnSetActive() override;

private:
    const TrunkRecord* m_record = nullptr;
    CAccessCDS* m_access = nullptr;
    bool m_firstActivation = true;
};
