/*
 * Keeps one driver in a function-local static; when it is set, it answers the dialog in place of
 * exec().
 */
#include "platform/mmc/modalrunner.h"

namespace mmc_detail {
namespace {
ModalDriver& Driver()
{
    static ModalDriver driver;
    return driver;
}
} // namespace

ModalDriver SetModalDriver(ModalDriver driver)
{
    ModalDriver old = std::move(Driver());
    Driver() = std::move(driver);
    return old;
}

int RunModalDialog(QDialog* dialog)
{
    if (!Driver()) return dialog->exec();
    dialog->setModal(true);
    dialog->show();
    Driver()(dialog);
    // A driver that returns with the dialog still open counts as a cancel.
    if (dialog->isVisible()) dialog->reject();
    return dialog->result();
}
} // namespace mmc_detail
