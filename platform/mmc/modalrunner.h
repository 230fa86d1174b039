#pragma once
// Every modal window of the host (message boxes, file dialogs) runs through here so that tests
// can answer it; without a driver the dialog runs its own loop.
#include <QDialog>
#include <functional>

namespace mmc_detail {
using ModalDriver = std::function<void(QDialog* dialog)>;
// Returns the previous driver. The driver gets the dialog shown and must close it.
ModalDriver SetModalDriver(ModalDriver driver);
int RunModalDialog(QDialog* dialog);
} // namespace mmc_detail
