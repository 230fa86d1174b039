#pragma once
// Message boxes in the Win32 shape (MB_ styles in, ID answers out) over QMessageBox. Each box runs
// through the modal hook; its buttons carry their answer id in the "mbId" property.
#include "platform/mfc/ui/uidefs.h"

#include <QList>

class QAbstractButton;
class QMessageBox;
class QWidget;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
inline int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    return MessageBoxW(owner, text, caption, type);
}
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = 0);

namespace qmfc {
// Builds the box (not shown): plain text, icon, buttons in the Win32 order, default button.
QMessageBox* CreateMessageBox(QWidget* owner, const QString& text, const QString& caption, UINT type);
// Runs a box made by CreateMessageBox and answers the id of the button pressed.
int RunMessageBox(QMessageBox* box);
// The box's buttons in their Win32 order and the one that answers id (null when none).
QList<QAbstractButton*> MessageBoxButtons(QMessageBox* box);
QAbstractButton* MessageBoxButton(QMessageBox* box, int id);
int MessageBoxButtonId(QAbstractButton* button);
void SetMessageBoxButtonId(QAbstractButton* button, int id);
// The style the box was made with (tests read it).
UINT MessageBoxStyle(QMessageBox* box);
} // namespace qmfc
