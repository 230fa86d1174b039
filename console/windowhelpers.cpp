/*
 * Shows message boxes and adjusts windows, treating window handles as Qt widgets. The boxes with
 * custom captions share one path: the text is split at its tabs into message and captions, the box
 * is created for the given type, its buttons are put in a fixed order and relabelled, and the box
 * is run. The answer stays the button's id, whatever its caption says.
 */
#include "console/windowhelpers.h"

#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/wnd.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QWidget>

void ShowErrorCodeBox(int errorCode, LPCWSTR text)
{
    CString message;
    message.Format(L"%s.\n ErrorCode = %d", text ? text : L"", errorCode);
    message.Truncate(std::min(message.GetLength(), 99));
    MessageBoxW(nullptr, message.GetString(), L"Error", MB_ICONERROR);
}

BOOL CenterOnConsoleWindow(CWnd* window)
{
    if (!window)
        return FALSE;
    HWND console = FindWindowByClass(L"MMCMainFrame");
    if (!console)
        return FALSE;
    window->CenterWindow(CWnd::FromHandle(console));
    return TRUE;
}

BOOL SetWindowTransparency(HWND window, BYTE alpha)
{
    auto* w = static_cast<QWidget*>(window);
    if (!w)
        return FALSE;
    // Opacity belongs to the top-level window, so the handle of a child control changes the whole
    // window around it. An alpha of 128 gives about 0.5.
    w->window()->setWindowOpacity(alpha / 255.0);
    return TRUE;
}

namespace {
// The box's buttons in the order the captions label them; renumbers Cancel and Help of a
// Yes/No/Cancel box with Help.
QList<QAbstractButton*> orderedButtons(QMessageBox* box, UINT type)
{
    auto b = [box](int id) { return qmfc::MessageBoxButton(box, id); };
    QList<QAbstractButton*> order;
    switch (type & MB_TYPEMASK) {
    case MB_OK:
    case MB_OKCANCEL:
        order = {b(IDOK), b(IDCANCEL)};
        break;
    case MB_ABORTRETRYIGNORE:
        order = {b(IDABORT), b(IDRETRY), b(IDIGNORE)};
        break;
    case MB_YESNOCANCEL: {
        // Both buttons are fetched before any renumbering, since afterwards IDCANCEL stands for
        // the Help button.
        QAbstractButton* cancel = b(IDCANCEL);
        QAbstractButton* help = b(IDHELP);
        order = {b(IDYES), b(IDNO), cancel};
        if (help) {
            qmfc::SetMessageBoxButtonId(cancel, IDIGNORE);
            qmfc::SetMessageBoxButtonId(help, IDCANCEL);
            // Escape now presses the button that answers IDCANCEL, so leaving the box by keyboard
            // still counts as a cancel.
            box->setEscapeButton(help);
            order.append(help);
        }
        break;
    }
    case MB_YESNO:
        order = {b(IDYES), b(IDNO)};
        break;
    case MB_RETRYCANCEL:
        order = {b(IDRETRY), b(IDCANCEL)};
        break;
    default:
        break;
    }
    // Buttons the box does not have, such as Cancel in a plain OK box, are dropped so that
    // captions and buttons pair up by position.
    order.removeAll(nullptr);
    return order;
}

int runCustom(HWND owner, const QString& message, const QStringList& captions, const CString& caption, UINT type)
{
    QMessageBox* box = qmfc::CreateMessageBox(static_cast<QWidget*>(owner), message, caption.q(), type);
    const QList<QAbstractButton*> buttons = orderedButtons(box, type);
    // A message that is empty after formatting leaves the standard captions. Surplus captions are
    // ignored, and buttons without one keep their own.
    if (!message.isEmpty()) {
        for (int i = 0; i < captions.size() && i < buttons.size(); ++i)
            buttons[i]->setText(captions[i]);
    }
    return qmfc::RunMessageBox(box);
}
} // namespace

int MessageBoxCustomButtons(HWND owner, const CString& text, const CString& caption, UINT type)
{
    // "Delete?\tRemove\tKeep" with MB_YESNO asks "Delete?" and labels Yes as Remove and No as
    // Keep. Empty pieces are skipped, so two tabs in a row do not leave a button without a
    // caption.
    QStringList pieces = text.q().split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    const QString message = pieces.isEmpty() ? QString() : pieces.takeFirst();
    return runCustom(owner, message, pieces, caption, type);
}

int MessageBoxCustomButtonsId(HWND owner, UINT textId, LPCWSTR insert, const CString& caption, UINT type)
{
    CString format;
    format.LoadString(textId);
    QStringList pieces = format.q().split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    const QString messageFormat = pieces.isEmpty() ? QString() : pieces.takeFirst();
    CString message;
    message.FormatMessage(CString(messageFormat).GetString(), insert ? insert : L"");
    return runCustom(owner, message.q(), pieces, caption, type);
}

void EnableAllChildWindows(HWND parent, BOOL disable)
{
    auto* w = static_cast<QWidget*>(parent);
    if (!w)
        return;
    // The search goes through all levels below parent; parent itself keeps its state.
    for (QWidget* child : w->findChildren<QWidget*>())
        child->setEnabled(!disable);
}
