#pragma once
// CFilesDropTarget: the file store dialog's list accepts files dragged from the desktop. Drops
// arrive as Qt drag events with local file URLs; only existing regular files count, and the
// dialog gets them through its posted message.
#include "store/filerecords.h"

#include <QObject>
#include <QPointer>
#include <vector>

class CWnd;
class QMimeData;
class QWidget;

class CFilesDropTarget : public QObject {
public:
    // The dialog's private message that hands the dropped files over.
    static constexpr UINT DroppedMessage = 0x401;

    // Registers on the widget (the list's viewport); the dialog gets DroppedMessage.
    void Register(QWidget* widget, CWnd* dialog);
    void Revoke();
    // The dropped files the last drop left, taken by the dialog.
    std::vector<FileRecord> TakeDropped();
    // The existing regular files among the drop data's local URLs.
    static std::vector<FileRecord> FilesOf(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_widget;
    CWnd* m_dialog = nullptr;
    bool m_filesOnBoard = false;
    std::vector<FileRecord> m_dropped;
};
