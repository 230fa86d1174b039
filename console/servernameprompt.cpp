/*
 * Builds a modal dialog around one edit and lets OK close it only when the trimmed text is neither
 * empty nor too long. The button follows the text while it is typed, and the length is checked on
 * OK. The caller's string is written only after acceptance, so a cancel leaves it as it was.
 */
#include "console/servernameprompt.h"

#include "console/actctxguard.h"
#include "console/coreids.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
CString LoadText(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}
} // namespace

BOOL RunServerNamePrompt(CString* name, IConsole2*)
{
    if (!name) return FALSE;
    QDialog dialog;
    dialog.setWindowTitle(LoadText(IDS_ADD_SERVER).q());
    // The dialog owns the layout and the widgets, so they go with it when the function returns.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(LoadText(IDS_SERVER_NAME_PROMPT).q(), &dialog));
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("serverName"));
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // An edit that starts empty sends no textChanged, so the button has to be disabled here first.
    ok->setEnabled(false);
    QObject::connect(edit, &QLineEdit::textChanged, ok,
                     [ok](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // OK leads to this check and not straight to accept, which is what keeps the dialog open after
    // a refusal.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, edit]() {
        const QString text = edit->text().trimmed();
        if (text.isEmpty()) return;
        // A name of exactly the maximum length passes. The size counts UTF-16 units, so a
        // character outside the basic plane counts as two.
        if (text.size() > kMaxServerNameLength) {
            // A server entry holds 39 characters; the page stays for a shorter name.
            CString message;
            message.FormatMessage(LoadText(IDS_SERVER_NAME_TOO_LONG).GetString(), CString(text),
                                  kMaxServerNameLength);
            MessageBoxW(&dialog, message.GetString(), LoadText(IDS_APP_TITLE).GetString(), MB_ICONERROR);
            edit->setFocus();
            return;
        }
        dialog.accept();
    });
    CActCtxGuard guard(nullptr);
    if (qmfc::RunModal(&dialog, qmfc::ModalKind::Wizard) != QDialog::Accepted) return FALSE;
    *name = CString(edit->text().trimmed());
    return name->IsEmpty() ? FALSE : TRUE;
}
