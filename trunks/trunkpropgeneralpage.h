#pragma once
// CTrunkPropGeneralPage: name, description, host and enabled state of a trunk, with its kind and
// its group. The group opens in the modal trunk-group sheet (read from the store the first time
// only); what that sheet accepted is saved later, with the trunk. Without the right to change
// trunks the sheet's OK is disabled.
#include "console/recordpage.h"
#include "store/trunkrecords.h"

class CAccessCDS;

class CTrunkPropGeneralPage : public CRecordPage<TrunkRecord> {
public:
    CTrunkPropGeneralPage();
    // The record is the sheet's: the group's new name and provider go straight into it.
    void LoadFromRecord(TrunkRecord* record, const CString& kindName, const CString& groupName, CAccessCDS* access,
                        BOOL locationFixed);
    bool SaveToRecord(TrunkRecord& record) { return Save(record); }
    BOOL OnInitDialog() override;

    // Opens the trunk's group in the modal trunk-group sheet (button 970).
    void OpenGroup();
    BOOL IsGroupChanged() const { return m_groupChanged; }
    void GetGroupRecord(TrunkGroupRecord* out) const { *out = m_group; }
    // The group was saved: it counts as unchanged again and goes on from what is stored now (its
    // lists' keys, no deleted entries); without that, the next opening reads it again.
    void GroupSaved(const TrunkGroupRecord* stored);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    TrunkRecord* m_record = nullptr;
    CAccessCDS* m_access = nullptr;
    CString m_kindName;
    CString m_groupName;
    BOOL m_locationFixed = FALSE;
    BOOL m_groupLoaded = FALSE;
    BOOL m_groupChanged = FALSE;
    TrunkGroupRecord m_group;
};
