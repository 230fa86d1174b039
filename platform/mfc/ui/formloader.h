#pragma once
// Forms: Qt Designer files from the resource library, addressed by template id, whose controls carry
// their numeric id in the "controlId" property. Control notifications reach the owning window as
// WM_COMMAND and WM_NOTIFY.
#include "platform/mfc/ui/uidefs.h"

#include <QString>

class CWnd;
class QWidget;

namespace qmfc {
// Loads the form as a child widget of parent (a plain widget, whatever the form's top-level class);
// null with *error naming the id when the library has no such form or it doesn't load.
QWidget* LoadForm(UINT templateId, QWidget* parent, QString* error = nullptr);
// Loads a form from Designer data (used by LoadForm and by tests).
QWidget* LoadFormData(const QByteArray& data, QWidget* parent, QString* error = nullptr);
// Routes the notifications of every control below root to owner.
void ConnectNotifications(QWidget* root, CWnd* owner);
// Routes one control's notifications to owner (controls created at run time).
void ConnectControl(QWidget* control, CWnd* owner);
// Sends a control's notification to its owner: WM_COMMAND (id, code) or WM_NOTIFY with the header
// filled in (hwndFrom, idFrom). Answers the owner's result.
LRESULT SendCommandNotification(QWidget* control, WORD code);
LRESULT SendNotifyNotification(QWidget* control, NMHDR* header);
} // namespace qmfc
