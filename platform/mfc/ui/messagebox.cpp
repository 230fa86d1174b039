/*
 * Translates Win32 message box styles into a QMessageBox and the pressed button back into an ID
 * answer. CreateMessageBox builds the box and tags each button with its answer id and its place in
 * the Win32 order; RunMessageBox shows it, reads the id and deletes the box. The public
 * MessageBoxW and AfxMessageBox calls are thin wrappers around this pair. Keeping building and
 * running apart lets other code look at or change a box before it runs.
 */
#include "platform/mfc/ui/messagebox.h"

#include "platform/mfc/cstring.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/windowtitle.h"
#include "platform/mfc/ui/wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace qmfc {
namespace {
const char* const kIdProperty = "mbId";
const char* const kOrderProperty = "mbOrder";

struct ButtonSpec {
    QMessageBox::StandardButton standard;
    int id;
};

// Lists the buttons in Win32 order, which the default-button index in the style counts by. A type
// not listed gets a single OK.
QList<ButtonSpec> buttonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}
} // namespace

// The caller owns the box until it is handed to RunMessageBox, which deletes it.
QMessageBox* CreateMessageBox(QWidget* owner, const QString& text, const QString& caption, UINT type)
{
    auto* box = new QMessageBox(owner ? owner->window() : nullptr);
    // Plain text keeps Qt from reading a message that contains tags, such as "<b>", as rich text.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setWindowTitle(qmfc::TitleText(caption));
    box->setProperty("mbStyle", type);
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        box->setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box->setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box->setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box->setIcon(QMessageBox::Information);
        break;
    default:
        box->setIcon(QMessageBox::NoIcon);
        break;
    }
    QList<ButtonSpec> specs = buttonsOf(type);
    if (type & MB_HELP)
        specs.append({QMessageBox::Help, IDHELP});
    QList<QAbstractButton*> buttons;
    int order = 0;
    for (const ButtonSpec& spec : specs) {
        QPushButton* b = box->addButton(spec.standard);
        b->setProperty(kIdProperty, spec.id);
        b->setProperty(kOrderProperty, order++);
        buttons.append(b);
        // Cancel, where present, answers Escape. A plain OK box is handled after the loop, where
        // its only answer also becomes the escape answer.
        if (spec.id == IDCANCEL)
            box->setEscapeButton(b);
    }
    if ((type & MB_TYPEMASK) == MB_OK)
        box->setEscapeButton(buttons.first());
    // The style holds the default button's index in bits 8 to 11. MB_YESNO with MB_DEFBUTTON2
    // (0x100) gives 1, so No; with MB_DEFBUTTON3 the index 2 is past the two buttons and falls
    // back to 0, so Yes.
    const int defIndex = static_cast<int>((type & MB_DEFMASK) >> 8);
    box->setDefaultButton(qobject_cast<QPushButton*>(buttons.value(defIndex < buttons.size() ? defIndex : 0)));
    // A short text must not leave the title cut.
    FitTitle(box);
    return box;
}

QList<QAbstractButton*> MessageBoxButtons(QMessageBox* box)
{
    QList<QAbstractButton*> ordered;
    if (!box)
        return ordered;
    // QMessageBox returns its buttons in an order of its own, so the order stored at creation is
    // used to sort them back.
    ordered = box->buttons();
    std::sort(ordered.begin(), ordered.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return a->property(kOrderProperty).toInt() < b->property(kOrderProperty).toInt();
    });
    return ordered;
}

QAbstractButton* MessageBoxButton(QMessageBox* box, int id)
{
    for (QAbstractButton* b : MessageBoxButtons(box))
        if (b->property(kIdProperty).toInt() == id)
            return b;
    return nullptr;
}

// 0 means a null button or one without an id, and RunMessageBox relies on this to detect that no
// button was pressed.
int MessageBoxButtonId(QAbstractButton* button)
{
    return button ? button->property(kIdProperty).toInt() : 0;
}

// The new id is what MessageBoxButton then searches for and what RunMessageBox answers. Do not use
// 0, since that reads as no answer.
void SetMessageBoxButtonId(QAbstractButton* button, int id)
{
    if (button)
        button->setProperty(kIdProperty, id);
}

UINT MessageBoxStyle(QMessageBox* box)
{
    return box ? box->property("mbStyle").toUInt() : 0;
}

// Takes ownership: the box is deleted before the return, so the caller's pointer is dangling
// afterwards. The id is therefore read first.
int RunMessageBox(QMessageBox* box)
{
    RunModal(box, ModalKind::MessageBox);
    int id = MessageBoxButtonId(box->clickedButton());
    if (id == 0) {
        // Closed without a button: the escape answer, else the box's last button.
        QAbstractButton* escape = box->escapeButton();
        const QList<QAbstractButton*> buttons = MessageBoxButtons(box);
        id = escape ? MessageBoxButtonId(escape) : (buttons.isEmpty() ? IDCANCEL : MessageBoxButtonId(buttons.last()));
    }
    delete box;
    return id;
}

} // namespace qmfc

// A null caption gives the title "Error", while a null text gives an empty message.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    const QString t = text ? QString::fromWCharArray(text) : QString();
    const QString c = caption ? QString::fromWCharArray(caption) : QStringLiteral("Error");
    return qmfc::RunMessageBox(qmfc::CreateMessageBox(static_cast<QWidget*>(owner), t, c, type));
}

int AfxMessageBox(LPCWSTR text, UINT type, UINT)
{
    // There may be no active window; the box then has no parent.
    QWidget* owner = QApplication::activeWindow();
    return qmfc::RunMessageBox(qmfc::CreateMessageBox(owner, text ? QString::fromWCharArray(text) : QString(),
                                                      QApplication::applicationDisplayName(), type));
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId)
{
    CString text;
    text.LoadString(textId);
    return AfxMessageBox(text.GetString(), type, helpId);
}
