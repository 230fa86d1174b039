#include "console/controls/sortlistctrl.h"

#include <QHeaderView>
#include <QTreeView>

CSortListCtrl::~CSortListCtrl()
{
    m_ctlHeader.Detach();
}

void CSortListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    if (QmfcListView* v = View())
        m_ctlHeader.SubclassWindow(v->reportView()->header());
}
