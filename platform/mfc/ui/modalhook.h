#pragma once
// Every modal loop of the console (dialog, sheet, wizard, message box, file and folder dialog) runs
// through RunModal. The program runs the Qt loop; tests install a driver that is handed the window
// once it is initialised and decides what is set, clicked or answered.
#include <QDialog>
#include <QPoint>
#include <functional>

class QAction;
class QMenu;

namespace qmfc {

enum class ModalKind { Dialog, PropertySheet, Wizard, MessageBox, FileDialog, FolderDialog, PopupMenu };

// Called with the initialised window; it may set controls, click buttons and open nested windows.
// A window the driver leaves open is cancelled afterwards, so a test never hangs.
using ModalDriver = std::function<void(QWidget* window, ModalKind kind)>;

// Installs a driver (an empty function removes it); returns the previous one. There is one driver
// per process: it answers the windows of the host and of every module alike.
ModalDriver SetModalDriver(ModalDriver driver);
bool HasModalDriver();
namespace detail {
ModalDriver& ModalDriverSlot(); // process-wide, in qmfcprocess
}

// Runs the window modally and returns its result code (QDialog::done's value).
int RunModal(QDialog* window, ModalKind kind);
// Runs a popup menu at a global position; answers the action chosen (null when none). With a
// driver installed, the driver is handed the menu and triggers one of its actions (or none).
QAction* RunPopupMenu(QMenu* menu, const QPoint& globalPos);

// Lets queued calls (posted messages, timers due) run; used between driven steps.
void ProcessPending();

} // namespace qmfc
