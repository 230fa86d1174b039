/*
 * Reads the old column before overwriting it; the first call returns -1.
 */
#include "console/controls/sortheaderctrl.h"

int CSortHeaderCtrl::SetSortArrow(int column, BOOL ascending)
{
    const int previous = m_nSortColumn;
    m_nSortColumn = column;
    m_bSortAscending = ascending;
    CHeaderCtrl::SetSortArrow(column, ascending);
    return previous;
}
