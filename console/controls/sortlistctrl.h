#pragma once
// CSortListCtrl: a report list whose header (CSortHeaderCtrl) shows an arrow on the sorted column.
// The owner sorts the rows itself and tells the header which column is sorted.
#include "console/controls/sortheaderctrl.h"

#include "platform/mfc/ui/listctrl.h"

class CSortListCtrl : public CListCtrl {
public:
    ~CSortListCtrl() override;
    void PreSubclassWindow() override;
    CSortHeaderCtrl* GetHeaderCtrl() { return &m_ctlHeader; }

private:
    CSortHeaderCtrl m_ctlHeader;
};
