// The log-on prompt: what the administrator types comes back, the running account comes back as
// empty credentials, a cancel as no OK flag, and OK waits for what a log-on needs.
#include "platform/components/credentialsdialog.h"
#include "platform/mfc/ui/modalhook.h"
#include "tests/platform/mfc/ui/qtapp.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What a prompt handed back. The flags start with all bits set, so a prompt that never writes them
// fails both the equality checks and the check that FlagOk is clear.
struct Answer {
    DWORD flags = 0xFFFFFFFFu;
    CString server, user, password;
    bool okWhenOpened = false;
};

// Runs the prompt for server "pbx" and user `user`, acting on the dialog with `act`.
Answer RunPrompt(const CString& user, const std::function<void(QDialog*)>& act)
{
    EnsureQtApp();
    Answer a;
    // The driver is called with the dialog while Prompt is running. It captures locals by
    // reference, so it has to be removed again before this function returns.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        ASSERT_EQ(kind, qmfc::ModalKind::Dialog);
        auto* dialog = qobject_cast<QDialog*>(window);
        // Read before act changes a field, so it shows the state that the passed-in server and
        // user produce on their own.
        a.okWhenOpened = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
        act(dialog);
    });
    a.server = L"pbx";
    a.user = user;
    // A leftover password goes in on purpose: later checks expect it neither shown in the field
    // nor returned for the running account.
    a.password = L"stale";
    int option = 7;
    CCredentialsDialog prompt;
    // S_OK is expected after a cancel too; the flags alone tell whether the user agreed.
    EXPECT_EQ(prompt.Prompt(21, L"Log on", L"Who are you?", &a.server, &a.user, &a.password, &option, &a.flags), S_OK);
    qmfc::SetModalDriver(nullptr);
    return a;
}

void Type(QDialog* d, const char* field, const QString& text)
{
    auto* edit = d->findChild<QLineEdit*>(QString::fromLatin1(field));
    // This ASSERT leaves only Type, not the calling test, but it does keep a renamed field from
    // being used as a null pointer.
    ASSERT_TRUE(edit);
    edit->setText(text);
}

void PressOk(QDialog* d)
{
    QPushButton* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // Clicking a disabled button does nothing, so this check names the cause when OK was not
    // available.
    EXPECT_TRUE(ok->isEnabled());
    ok->click();
}

TEST(CredentialsDialog, TypedStoreAccountComesBack)
{
    const Answer a = RunPrompt(L"", [](QDialog* d) {
        Type(d, "user", QStringLiteral("anna"));
        Type(d, "password", QStringLiteral("s3cret pass"));
        PressOk(d);
    });
    EXPECT_FALSE(a.okWhenOpened) << "no user name yet";
    EXPECT_EQ(a.flags, ICredentialComponent::FlagOk);
    EXPECT_EQ(a.server, CString(L"pbx"));
    EXPECT_EQ(a.user, CString(L"anna"));
    EXPECT_EQ(a.password, CString(L"s3cret pass"));
}

TEST(CredentialsDialog, RunningAccountGivesEmptyCredentials)
{
    const Answer a = RunPrompt(L"anna", [](QDialog* d) {
        // The box disables the password field, yet OK must stay usable, which PressOk verifies.
        // Both "anna" and the stale password have to be emptied on return.
        d->findChild<QCheckBox*>(QStringLiteral("useRunningAccount"))->setChecked(true);
        EXPECT_FALSE(d->findChild<QLineEdit*>(QStringLiteral("password"))->isEnabled());
        PressOk(d);
    });
    EXPECT_EQ(a.flags, ICredentialComponent::FlagOk | ICredentialComponent::FlagUseWindowsAccount);
    EXPECT_TRUE(a.user.IsEmpty());
    EXPECT_TRUE(a.password.IsEmpty());
}

TEST(CredentialsDialog, CancelAndAnEmptyServerGiveNoOk)
{
    // The server and a user name are enough to enable OK; a password is not required.
    Answer a = RunPrompt(L"anna", [](QDialog* d) { d->reject(); });
    EXPECT_TRUE(a.okWhenOpened) << "a remembered user may just press OK";
    EXPECT_EQ(a.flags & ICredentialComponent::FlagOk, 0u);
    EXPECT_EQ(a.user, CString(L"anna")) << "left as it was";

    a = RunPrompt(L"anna", [](QDialog* d) {
        // The user name is still filled in here, so it is the empty server alone that disables OK.
        Type(d, "server", QString());
        EXPECT_FALSE(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
        d->reject();
    });
    EXPECT_EQ(a.flags & ICredentialComponent::FlagOk, 0u);
}

TEST(CredentialsDialog, PasswordFieldHidesWhatIsTyped)
{
    RunPrompt(L"", [](QDialog* d) {
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("password"))->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(d->findChild<QLineEdit*>(QStringLiteral("password"))->text().isEmpty()) << "nothing shown";
        d->reject();
    });
}

} // namespace

// The prompt is as wide as its title with the program's name after it: the fields must not leave
// the title cut.
TEST(CredentialsDialogTitle, ThePromptIsAsWideAsItsTitle)
{
    EnsureQtApp();
    // The display name belongs to the whole process, so the old one is kept and put back at the
    // end for the tests that follow.
    const QString program = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quadrel Console"));
    int width = 0;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        // Sizes the window to what its layout asks for. The width has to be taken before reject
        // ends the dialog.
        window->adjustSize();
        width = window->width();
        qobject_cast<QDialog*>(window)->reject();
    });
    CString server = L"pbx", user, password;
    int option = 0;
    DWORD flags = 0;
    CCredentialsDialog prompt;
    prompt.Prompt(21, L"Quadrel Administration of the Server pbx", L"Who are you?", &server, &user, &password, &option, &flags);
    qmfc::SetModalDriver(nullptr);
    // Bold text usually runs wider than regular text, which makes this the stricter measure of the
    // title.
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(QStringLiteral("Quadrel Administration of the Server pbx \u2014 Quadrel Console")));
    QGuiApplication::setApplicationDisplayName(program);
}
