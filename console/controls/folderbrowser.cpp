/*
 * Runs a directory-only Qt dialog and returns the chosen path through the caller's string.
 * BrowseForFolder first resolves the root id with SpecialFolderPath and shows nothing when that
 * fails. The dialog's accept() settles the typed name, creating the folder if agreed, and stores
 * the result in chosen, which is read only after an accepted close.
 */
#include "console/controls/folderbrowser.h"

#include "console/controls/controlsids.h"
#include "console/util/stringhelpers.h"

#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/wnd.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

namespace {
// The folder dialog: a typed name that is not a folder yet is offered for creation.
class FolderDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    // Set before each done(Accepted), so an accepted dialog has its result here.
    QString chosen;

    // Replaces the base class's accept(), which has its own checks of the name; done() closes the
    // dialog directly.
    void accept() override
    {
        const QStringList files = selectedFiles();
        // With nothing selected or typed, the folder being shown is taken.
        const QString typed = files.isEmpty() ? directory().absolutePath() : files.first();
        if (QFileInfo(typed).isDir()) {
            chosen = QFileInfo(typed).absoluteFilePath();
            done(QDialog::Accepted);
            return;
        }
        CString question;
        question.LoadString(IDS_CREATE_FOLDER);
        const CString text = question + L"\n\n" + CString(QDir::toNativeSeparators(typed));
        if (MessageBoxW(this, text.GetString(), qmfc::WidgetText(this).toStdWString().c_str(), MB_YESNO | MB_ICONQUESTION)
            == IDYES) {
            // mkpath also creates missing parent folders. On failure the return without done()
            // keeps the dialog open for another name.
            if (!QDir().mkpath(typed)) {
                const CString why(QString::fromLocal8Bit(std::strerror(errno)));
                MessageBoxW(this, why.GetString(), qmfc::WidgetText(this).toStdWString().c_str(), MB_OK | MB_ICONERROR);
                return;
            }
            chosen = QFileInfo(typed).absoluteFilePath();
        } else {
            // Closes as with OK, on the folder that was selected before the name was typed.
            chosen = directory().absolutePath();
        }
        done(QDialog::Accepted);
    }
};
} // namespace

// Maps the root id to a local folder. Both the desktop and the drives id become the file system
// root. An unknown id, or a folder that does not exist, gives the empty text.
QString SpecialFolderPath(int rootFolder)
{
    QString path;
    switch (rootFolder) {
    case CSIDL_DESKTOP:
    case CSIDL_DRIVES:
        path = QDir::rootPath();
        break;
    case CSIDL_PERSONAL:
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case CSIDL_PROFILE:
        path = QDir::homePath();
        break;
    case CSIDL_COMMON_APPDATA:
        // The first entry is the user's own writable location, so the second is the first shared
        // one; value(1) gives an empty text when there is none.
        path = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation).value(1);
        break;
    default:
        break;
    }
    return !path.isEmpty() && QFileInfo(path).isDir() ? path : QString();
}

CString* BrowseForFolder(CString* out, HWND owner, int rootFolder, LPCWSTR title, LPCWSTR initialFolder, UINT)
{
    if (!out)
        return out;
    // Emptied before anything can fail, so an unresolved root and a cancelled dialog both return
    // the empty text.
    out->Empty();
    const QString root = SpecialFolderPath(rootFolder);
    if (root.isEmpty())
        return out;
    const QString initial = initialFolder ? QString::fromWCharArray(initialFolder) : QString();
    FolderDialog dialog(static_cast<QWidget*>(owner), qmfc::TitleText(title ? QString::fromWCharArray(title) : QString()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // An initial folder that is missing or not a directory falls back to the root.
    dialog.setDirectory(!initial.isEmpty() && QFileInfo(initial).isDir() ? initial : root);
    if (qmfc::RunModal(&dialog, qmfc::ModalKind::FolderDialog) == QDialog::Accepted)
        *out = CString(dialog.chosen);
    return out;
}
