#pragma once
// CGroupPropNumbersPage: a group's internal numbers with their public numbers: a number is added
// after the checks of the new-group wizard, removed, or hidden from the phonebook; the changes
// are kept as the numbers' state flags and written with the group.
#include "console/basepropertypage.h"
#include "platform/mfc/ui/listctrl.h"

class CGroupData;

class CGroupPropNumbersPage : public CBasePropertyPage {
public:
    explicit CGroupPropNumbersPage(CGroupData* group);
    BOOL OnInitDialog() override;
    void OnSheetSaved() override { Fill(); }

    // The number as a new internal number after the checks; false with the refusal shown.
    bool AddNumber(const CString& number);
    void RemoveSelected();
    // The selected numbers hidden or shown.
    void SetSelectedHidden(bool hidden);
    CListCtrl& List() { return m_list; }

protected:
    void OnAdd();
    void OnRemove();
    void OnHidden();
    DECLARE_MESSAGE_MAP()

private:
    void Fill();
    CGroupData* m_group;
    CListCtrl m_list;
};
