/*
 * Watches a widget's drag events as an event filter and collects the files dropped on it. Entering
 * decides whether the drag carries usable files, moving repeats that answer, and dropping stores
 * the files and posts a message to the dialog. The dialog then fetches them with TakeDropped,
 * which empties the store.
 */
#include "server/filesdroptarget.h"

#include "platform/mfc/ui/wnd.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

void CFilesDropTarget::Register(QWidget* widget, CWnd* dialog)
{
    // Detaches from an earlier widget first, so that only one widget at a time feeds this target.
    Revoke();
    m_widget = widget;
    m_dialog = dialog;
    if (!widget)
        return;
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

void CFilesDropTarget::Revoke()
{
    // The guarded pointer turns null when the widget is destroyed, so revoking after that is
    // harmless. Files already dropped stay until they are taken.
    if (m_widget) {
        m_widget->removeEventFilter(this);
        m_widget->setAcceptDrops(false);
    }
    m_widget = nullptr;
    m_filesOnBoard = false;
}

std::vector<FileRecord> CFilesDropTarget::TakeDropped()
{
    return std::exchange(m_dropped, {});
}

std::vector<FileRecord> CFilesDropTarget::FilesOf(const QMimeData* data)
{
    std::vector<FileRecord> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        // A URL that is not local gives an empty path; folders and missing files fail the second
        // test. A mixed drag thus yields just its files.
        if (path.isEmpty() || !info.isFile())
            continue;
        FileRecord f;
        f.LocalPath = CString(info.absoluteFilePath());
        f.Name = CString(info.fileName());
        files.push_back(f);
    }
    return files;
}

bool CFilesDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        // The answer is kept for the move events, which would otherwise look up every file on disk
        // again at each step.
        m_filesOnBoard = !FilesOf(e->mimeData()).empty();
        if (m_filesOnBoard) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        if (m_filesOnBoard) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        m_filesOnBoard = false;
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        // Replaces whatever an earlier drop left untaken. The list is built anew because a file
        // may have vanished since the drag entered.
        m_dropped = FilesOf(e->mimeData());
        m_filesOnBoard = false;
        if (m_dropped.empty()) {
            e->ignore();
            return true;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        if (m_dialog)
            m_dialog->PostMessage(DroppedMessage);
        // Returning true keeps the event from the widget's own drag handling, here as in the other
        // drag cases.
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
