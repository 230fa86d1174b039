#pragma once
// CRingingPropPage: which sound the user's telephony client plays for which calls: internal and
// external calls (two fixed rows) and one row per caller pattern.
#include "console/controls/sortlistctrl.h"
#include "users/userdata.h"
#include "users/userpropertypage.h"

#include <vector>

class CRingingPropPage : public CUserPropertyPage {
public:
    using Row = CUserData::RingingSoundElement;

    CRingingPropPage();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL LoadUserData(CUserData* user, CAccessCDS* store);
    BOOL SaveUserData(CUserData* user);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    const std::vector<Row>& Rows() const { return m_rows; }
    // The comparison of two rows for a column: case-insensitive, the column's keys in order.
    static int CompareRows(const Row& a, const Row& b, int column);
    // TRUE when another row than `except` has this pattern (case-sensitive).
    BOOL HasPattern(const CString& pattern, int except) const;
    // Selects and shows a list item.
    void SelectItem(int item);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnEdit();
    void OnAdd();
    void OnDelete();
    void OnListDoubleClick(NMHDR* header, LRESULT* result);
    void OnListKey(NMHDR* header, LRESULT* result);
    void OnListChanged(NMHDR* header, LRESULT* result);
    void OnColumnClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    int SelectedRow() const;
    void UpdateButtons();
    void SetItemTexts(int item, const Row& row);
    void SortItems();
    static int CompareItems(LPARAM a, LPARAM b, LPARAM page);

    std::vector<Row> m_rows;
    int m_sortFlags[3] = {};
    int m_nSortColumn = 0;
    BOOL m_bFirstActivation = TRUE;
    CSortListCtrl m_ctlList;
    BOOL m_bItem47 = FALSE;
    BOOL m_bItem73 = FALSE;
    int m_nItem81 = -1;
    CAccessCDS* m_pStore = nullptr;
};
