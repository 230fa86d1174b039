#pragma once
// CGroupPropPageMembers: a group's members in calling order: add users, remove members, and move
// a member up or down for the ordered calling types.
#include "console/basepropertypage.h"
#include "console/controls/selectionlistelement.h"
#include "platform/mfc/carray.h"
#include "platform/mfc/ui/imagelist.h"
#include "platform/mfc/ui/listctrl.h"
#include "platform/mfc/ui/spinbuttonctrl.h"

class CGroupData;

class CGroupPropPageMembers : public CBasePropertyPage {
public:
    // The wizard's members page shares the list's behaviour with its own template.
    CGroupPropPageMembers(CGroupData* group, UINT templateId = 0);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnSheetSaved() override { Rebuild(0); }
    // A member's place in the order is shown by the list.
    int ControlOfList(const QString& field) const override;

    // The chosen users become new members at the end of the list.
    void AddMembers(const CArray<SelectionListElement>& chosen);
    void RemoveSelected();
    // Swaps the selected member with the one delta rows away (nothing outside the list).
    void MoveSelected(int delta);
    CListCtrl& List() { return m_list; }
    // The calling type the order follows (the wizard's hunt-group page may set it).
    void SetCallingType(int type) { m_callingType = type; }

protected:
    void OnAdd();
    void OnRemove();
    void OnItemChanged(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void Rebuild(int focusRow);
    void UpdateButtons();
    int CallingType() const;

    CGroupData* m_group;
    CListCtrl m_list;
    CImageList m_images;
    CSpinButtonCtrl m_spin;
    int m_callingType = -1;
    int m_spinValue = 0;
};
