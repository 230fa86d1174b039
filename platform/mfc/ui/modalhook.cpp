/*
 * Runs dialogs and popup menus modally, or lets an installed driver answer them in the user's
 * place. Both run functions take their own copy of the driver from the shared slot, so a driver
 * that installs another one does not replace the function being executed. Without a driver they go
 * straight to Qt's exec().
 */
#include "platform/mfc/ui/modalhook.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace qmfc {
namespace {
ModalDriver& driverSlot()
{
    return detail::ModalDriverSlot();
}
} // namespace

ModalDriver SetModalDriver(ModalDriver driver)
{
    ModalDriver previous = std::move(driverSlot());
    driverSlot() = std::move(driver);
    return previous;
}

bool HasModalDriver()
{
    return static_cast<bool>(driverSlot());
}

void ProcessPending()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int RunModal(QDialog* window, ModalKind kind)
{
    if (!window)
        return -1;
    ModalDriver driver = driverSlot();
    if (!driver)
        return window->exec();
    QPointer<QDialog> guard(window);
    // The timer comes due inside the loop that exec() starts below, so the driver meets a running
    // window. guard turns null if the window is deleted on the way.
    QTimer::singleShot(0, window, [guard, driver, kind] {
        if (!guard)
            return;
        ProcessPending();
        if (guard && guard->isVisible())
            driver(guard, kind);
        ProcessPending();
        if (guard && guard->isVisible())
            guard->reject();
    });
    return window->exec();
}

QAction* RunPopupMenu(QMenu* menu, const QPoint& globalPos)
{
    if (!menu)
        return nullptr;
    ModalDriver driver = driverSlot();
    if (!driver)
        return menu->exec(globalPos);
    QAction* chosen = nullptr;
    QMetaObject::Connection c = QObject::connect(menu, &QMenu::triggered, menu, [&chosen](QAction* a) { chosen = a; });
    // The menu is not executed here: the action the driver triggers arrives through the connection
    // above, and with none chosen stays null.
    driver(menu, ModalKind::PopupMenu);
    QObject::disconnect(c);
    return chosen;
}

} // namespace qmfc
