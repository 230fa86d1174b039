#include "platform/mfc/ui/listcolumnfit.h"

#include "platform/mfc/ui/listctrl.h"
#include "platform/mfc/ui/listviewwidget.h"

#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>

namespace {
// What a window manager puts around a window at least, left and right: as a sheet's largest size.
constexpr int kLeastFrameWidth = 8;

void forgetSizes(QLayoutItem* item)
{
    item->invalidate();
    if (QLayout* layout = item->layout())
        for (int i = 0; QLayoutItem* child = layout->itemAt(i); ++i)
            forgetSizes(child);
}
} // namespace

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
    // A page not shown yet (a wizard's next) is hidden, and a hidden widget tells its parent's
    // layout nothing: each layout on the way forgets the sizes it holds of its items.
    for (QWidget* w = v; w && w != window; w = w->parentWidget()) {
        w->updateGeometry();
        if (QLayout* layout = w->parentWidget()->layout())
            forgetSizes(layout);
    }
    int need = window->minimumSizeHint().width();
    if (const QScreen* screen = window->screen()) {
        // The frame as the window manager draws it, at least as wide as the sheets allow for.
        const int room = screen->availableGeometry().width() - std::max(window->frameGeometry().width() - window->width(), kLeastFrameWidth);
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
