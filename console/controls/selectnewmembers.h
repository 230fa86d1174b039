#pragma once
// CSelectNewMembers: picks users and groups from a list the caller prepares; sortable by either
// column, one row (mode 0) or several (mode 1).
#include "console/controls/selectionlistelement.h"
#include "console/controls/sortlistctrl.h"

#include "platform/mfc/carray.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/imagelist.h"

class CSelectNewMembers : public CDialog {
public:
    CSelectNewMembers(CWnd* parent, int mode);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Users before groups, each by the column's text ignoring case; all reversed when descending.
    static int CompareElements(const SelectionListElement& a, const SelectionListElement& b, int column, int mode,
                               BOOL ascending);
    // Sorts the rows by the column (0 the name, 1 the second text of the mode).
    void SortRows(int column, BOOL ascending);

    CArray<SelectionListElement>* m_pSource = nullptr;
    CArray<SelectionListElement> m_result;

protected:
    void OnClickList(NMHDR* header, LRESULT* result);
    void OnItemChangedList(NMHDR* header, LRESULT* result);
    void OnDblClkList(NMHDR* header, LRESULT* result);
    void OnHeaderClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void UpdateOk();

    CSortListCtrl m_ctlList;
    CImageList m_images;
    int m_nMode = 0;
    BOOL m_bAscending[2] = {TRUE, TRUE};
};
