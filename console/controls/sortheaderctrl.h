#pragma once
// CSortHeaderCtrl: the header of a CSortListCtrl; shows the arrow of the sorted column.
#include "platform/mfc/ui/headerctrl.h"

class CSortHeaderCtrl : public CHeaderCtrl {
public:
    // Remembers the column and direction, shows the arrow there; returns the column sorted before.
    int SetSortArrow(int column, BOOL ascending);
    int GetSortedColumn() const { return m_nSortColumn; }
    BOOL IsAscending() const { return m_bSortAscending; }

private:
    int m_nSortColumn = -1;
    BOOL m_bSortAscending = TRUE;
};
