#pragma once
// CTrunkGroupPropGeneralPage: name, description, kind, call recording and access prefix of a
// trunk group. Without the right to change trunks the sheet's OK is disabled.
#include "console/recordpage.h"
#include "store/trunkrecords.h"

class CAccessCDS;

class CTrunkGroupPropGeneralPage : public CRecordPage<TrunkGroupRecord> {
public:
    CTrunkGroupPropGeneralPage();
    void LoadFromRecord(const TrunkGroupRecord& record, const CString& kindName, CAccessCDS* access);
    // False when a check refused the input.
    bool SaveToRecord(TrunkGroupRecord& record) { return Save(record); }
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CString m_kindName;
    CAccessCDS* m_access = nullptr;
};
