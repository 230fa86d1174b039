#pragma once
// CRightsProfilePropertiesRights: the rules of a rights profile: add, edit and remove them. The
// page edits the sheet's copy of the rules; they reach the store when the sheet saves.
#include "console/basepropertypage.h"
#include "directory/rightsprofilerulelist.h"

class CAccessCDS;

class CRightsProfilePropertiesRights : public CBasePropertyPage {
public:
    // rules: the sheet's record, kept by the sheet while the page lives.
    CRightsProfilePropertiesRights(AccessProfileRecord* record, CAccessCDS* access);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    int ControlOfList(const QString& field) const override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnDoubleClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void RunRuleDialog(AccessProfileItemRecord* rule);
    AccessProfileRecord* m_record;
    CAccessCDS* m_access;
    CRightsProfileRuleList m_list;
};
