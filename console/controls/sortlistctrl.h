#pragma once
// CSortListCtrl: a report list whose header (CSortHeaderCtrl) shows an arrow on the sorted column.
// The owner sorts the rows itself and tells the header which column is sorted.
#include "console/controls/sortheaderctrl.h"

#include "platform/mfc/ui/listctrl.h"

#include <functional>

class CSortListCtrl : public CListCtrl {
public:
    ~CSortListCtrl() override;
    void PreSubclassWindow() override;
    CSortHeaderCtrl* GetHeaderCtrl() { return &m_ctlHeader; }
    // A click on a column header (LVN_COLUMNCLICK): the same column again reverses the direction,
    // another column sorts ascending; `sort` runs with redrawing off.
    void SortByClick(const NMHDR* header, int* column, BOOL* ascending, const std::function<void()>& sort);

private:
    CSortHeaderCtrl m_ctlHeader;
};
