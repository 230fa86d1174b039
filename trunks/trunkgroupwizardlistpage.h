#pragma once
// CTrunkGroupWizardListPage: a trunk-group wizard page that picks one entry of a store value list
// (rights profiles, locations) with its description beside it; the proposed entry is found by
// the page's own rule, else the first is taken.
#include "store/valuelistrecords.h"
#include "trunks/trunkgroupwizardpage.h"

class CTrunkGroupWizardListPage : public CTrunkGroupWizardPage {
public:
    CTrunkGroupWizardListPage(CTrunkGroupWizard* wizard, UINT templateId, UINT titleId, UINT subtitleId, int comboId,
                              int listKind);
    BOOL OnInitDialog() override;

    int m_id = 0;
    CString m_name;

protected:
    // Whether the entry is the one proposed.
    virtual bool IsProposed(int id, const ValueListItem& item) const = 0;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void TakeSelection();

    int m_comboId;
    int m_listKind;
    ValueListMap m_items;
};
