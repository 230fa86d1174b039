#include "platform/mfc/ui/listcolumnfit.h"

#include "platform/mfc/ui/listctrl.h"
#include "platform/mfc/ui/listviewwidget.h"

#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>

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
    const int wanted = total + 2 * report->frameWidth() + report->verticalScrollBar()->sizeHint().width();
    v->setMinimumWidth(wanted);
    QWidget* window = v->window();
    if (window == v)
        return;
    // The layouts between the list and its window learn its new width now, not when their
    // requests come round: the window's least size is read at once.
    for (QWidget* w = v; w && w != window; w = w->parentWidget())
        w->updateGeometry();
    int need = window->minimumSizeHint().width();
    if (const QScreen* screen = window->screen()) {
        const int room = screen->availableGeometry().width() - (window->frameGeometry().width() - window->width());
        if (need > room) {
            v->setMinimumWidth(std::max(0, wanted - (need - room)));
            need = room;
        }
    }
    // A window already sized (a sheet is, before its later pages are filled) keeps that size: it is
    // widened to show the list.
    if (window->testAttribute(Qt::WA_Resized) && window->width() < need) {
        window->setMinimumWidth(std::max(window->minimumWidth(), need));
        window->resize(need, window->height());
    }
}
