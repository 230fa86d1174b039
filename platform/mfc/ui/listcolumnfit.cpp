#include "platform/mfc/ui/listcolumnfit.h"

#include "platform/mfc/ui/listctrl.h"
#include "platform/mfc/ui/listviewwidget.h"

#include <QScrollBar>
#include <QTreeView>

void FitListColumnsToContents(CListCtrl& list)
{
    QmfcListView* v = list.View();
    if (!v)
        return;
    QTreeView* report = v->reportView();
    int total = 0;
    for (int c = 0; c < list.GetColumnCount(); ++c) {
        report->resizeColumnToContents(c);
        if (QmfcListModel::Column* column = v->model()->column(c))
            column->width = report->columnWidth(c);
        total += report->columnWidth(c);
    }
    v->setMinimumWidth(total + 2 * report->frameWidth() + report->verticalScrollBar()->sizeHint().width());
}
