/*
 * Builds a modal log-on dialog, runs it, and hands the typed values back through the caller's
 * pointers. Only flags is required: it is cleared before anything is shown and set again only
 * after OK, so S_OK with zero flags means the dialog was cancelled. One lambda, run on each
 * change, keeps the input fields and the OK button in step with the check box.
 */
#include "platform/components/credentialsdialog.h"

#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/windowtitle.h"
#include "platform/storeclient/cmsession.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

HRESULT CCredentialsDialog::Prompt(int, const CString& caption, const CString& text, CString* server, CString* user,
                                   CString* password, int* option, DWORD* flags)
{
    if (!flags) return E_POINTER;
    *flags = 0;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("credentialsDialog"));
    dialog.setWindowTitle(caption.q());
    auto* layout = new QVBoxLayout(&dialog);
    if (!text.IsEmpty()) {
        auto* intro = new QLabel(text.q(), &dialog);
        // Plain text keeps Qt from reading the caller's text as rich text, so characters such as
        // "<" show as they are.
        intro->setTextFormat(Qt::PlainText);
        intro->setWordWrap(true);
        layout->addWidget(intro);
    }
    auto* form = new QFormLayout;
    auto* serverEdit = new QLineEdit(server ? server->q() : QString(), &dialog);
    serverEdit->setObjectName(QStringLiteral("server"));
    auto* userEdit = new QLineEdit(user ? user->q() : QString(), &dialog);
    userEdit->setObjectName(QStringLiteral("user"));
    auto* passwordEdit = new QLineEdit(&dialog);
    passwordEdit->setObjectName(QStringLiteral("password"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    form->addRow(QObject::tr("&Server:"), serverEdit);
    form->addRow(QObject::tr("&User name:"), userEdit);
    form->addRow(QObject::tr("&Password:"), passwordEdit);
    layout->addLayout(form);
    const QString account = ZConfigStore::CMSession::CurrentAccountName();
    // The account name serves only the label; an empty name picks the wording without brackets.
    auto* useAccount = new QCheckBox(account.isEmpty() ? QObject::tr("Use the account I am logged on with")
                                                       : QObject::tr("Use the account I am logged on with (%1)").arg(account),
                                     &dialog);
    useAccount->setObjectName(QStringLiteral("useRunningAccount"));
    layout->addWidget(useAccount);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A store account needs its name; the running account needs nothing typed.
    auto update = [=] {
        userEdit->setEnabled(!useAccount->isChecked());
        passwordEdit->setEnabled(!useAccount->isChecked());
        buttons->button(QDialogButtonBox::Ok)
            ->setEnabled(!serverEdit->text().trimmed().isEmpty() &&
                         (useAccount->isChecked() || !userEdit->text().trimmed().isEmpty()));
    };
    QObject::connect(serverEdit, &QLineEdit::textChanged, &dialog, update);
    QObject::connect(userEdit, &QLineEdit::textChanged, &dialog, update);
    QObject::connect(useAccount, &QCheckBox::toggled, &dialog, update);
    // The signals fire only on later changes, so the first state is set by hand. With server
    // "alpha" and user "anna" passed in, OK is enabled at once; with an empty server it stays
    // disabled.
    update();
    (userEdit->text().isEmpty() ? userEdit : passwordEdit)->setFocus();
    qmfc::FitTitle(&dialog);

    if (qmfc::RunModal(&dialog, qmfc::ModalKind::Dialog) != QDialog::Accepted) return S_OK;
    *flags = FlagOk | (useAccount->isChecked() ? FlagUseWindowsAccount : 0);
    // From here the dialog was accepted. A cancelled dialog has returned already and left the
    // caller's strings as they were.
    if (server) *server = CString(serverEdit->text().trimmed());
    // Text typed before the box was ticked stays in the disabled fields, so user and password are
    // handed back empty for the running account.
    if (user) *user = useAccount->isChecked() ? CString() : CString(userEdit->text().trimmed());
    // Unlike server and user, the password is not trimmed, because spaces can belong to it.
    if (password) *password = useAccount->isChecked() ? CString() : CString(passwordEdit->text());
    if (option) *option = 0;
    return S_OK;
}

HRESULT CCredentialsDialog::Confirm(const CString&, const CString&, const CString&, int, int, BOOL* accepted)
{
    // Accepts without looking at the credentials.
    if (accepted) *accepted = TRUE;
    return S_OK;
}
