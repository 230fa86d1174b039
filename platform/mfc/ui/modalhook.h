#pragma once
// Every modal loop of the console (dialog, sheet, wizard, message box, file and folder dialog) runs
// through RunModal. The program runs the Qt loop; tests install a driver that is handed the window
// once it is initialised and decides what is set, clicked or answered.
#include <QDialog>
#include <functional>

namespace qmfc {

enum class ModalKind { Dialog, PropertySheet, Wizard, MessageBox, FileDialog, FolderDialog };

// Called with the initialised window; it may set controls, click buttons and open nested windows.
// A window the driver leaves open is cancelled afterwards, so a test never hangs.
using ModalDriver = std::function<void(QDialog* window, ModalKind kind)>;

// Installs a driver (an empty function removes it); returns the previous one.
ModalDriver SetModalDriver(ModalDriver driver);
bool HasModalDriver();

// Runs the window modally and returns its result code (QDialog::done's value).
int RunModal(QDialog* window, ModalKind kind);

// Lets queued calls (posted messages, timers due) run; used between driven steps.
void ProcessPending();

} // namespace qmfc
