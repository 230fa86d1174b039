#pragma once
// CRelationsPage: the signal relations of an owner (a user or a group) with other parties: the
// parties in a list and the four relation bits of the selected party as check rows. The owner's
// sheet saves the relation data; a group's page adds the relations with itself.
#include "console/basepropertypage.h"
#include "console/controls/relationlist.h"
#include "platform/mfc/carray.h"
#include "console/controls/selectionlistelement.h"
#include "platform/mfc/ui/imagelist.h"
#include "platform/mfc/ui/listctrl.h"

#include <vector>

class CRelationData;

class CRelationsPage : public CBasePropertyPage {
public:
    explicit CRelationsPage(UINT templateId);
    void SetRelationData(CRelationData* data, int localSiteId, const std::vector<int>& looseSiteIds);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    // After a save the relation data was read again: the list follows it.
    void OnSheetSaved() override;

    // The check rows' relation bits in row order.
    static constexpr int RowBits[4] = {1, 4, 2, 8};
    // The bits a party's rows cannot change: of another site 1 and 4, of a loosely connected site
    // also 2.
    int ReadOnlyBits(int partySiteId) const;
    // The page's state into the relation data: the shown party's rows (and what a derived page adds).
    virtual void Collect();
    void AddParties(const CArray<SelectionListElement>& chosen);
    void RemoveSelected();
    // Selects the list row (its party's rows are shown).
    void SelectRow(int row);
    CListCtrl& List() { return m_list; }
    CRelationList& Rows() { return m_rows; }

protected:
    void OnAdd();
    void OnRemove();
    void OnItemChanged(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

    // What a derived page shows beside the parties when the list is filled.
    virtual void ShowOwnerValues() {}
    void WriteShown();

    CRelationData* m_data = nullptr;

private:
    void FillList();
    void ShowParty(int memberIndex);
    void ShowNone();
    int InsertRow(int memberIndex);

    int m_localSiteId = 0;
    std::vector<int> m_looseSites;
    CListCtrl m_list;
    CImageList m_images;
    CRelationList m_rows;
    int m_shown = -1;
};
