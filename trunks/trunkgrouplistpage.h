#pragma once
// CTrunkGroupListPage: a trunk-group page that picks one entry of a store value list (the location
// or the rights profile) by its ID, with the entry's description beside it. An ID the list does
// not hold shows no selection and stays until the administrator picks an entry.
#include "console/recordpage.h"
#include "store/trunkrecords.h"
#include "store/valuelistrecords.h"

class CAccessCDS;

class CTrunkGroupListPage : public CRecordPage<TrunkGroupRecord> {
public:
    CTrunkGroupListPage(UINT templateId, int comboId, int listKind, int TrunkGroupRecord::*idMember,
                        CString TrunkGroupRecord::*nameMember);
    void LoadFromRecord(const TrunkGroupRecord& record, CAccessCDS* access, BOOL fixed = FALSE);
    bool SaveToRecord(TrunkGroupRecord& record) { return Save(record); }
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowDescription();

    int m_comboId;
    int m_listKind;
    int TrunkGroupRecord::*m_idMember;
    CString TrunkGroupRecord::*m_nameMember;
    CAccessCDS* m_access = nullptr;
    BOOL m_fixed = FALSE;
    ValueListMap m_items;
};
