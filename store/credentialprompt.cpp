/*
 * Asks for a server, user and password through a replaceable component and hands the answers back
 * through the caller's pointers. SetFactory supplies the component's maker; the first Prompt that
 * needs a component builds it, and later calls share it through the single instance until Release.
 * ConfirmCredentials reports to that same component whether the credentials were accepted, so it
 * must follow a Prompt with no Release between them.
 */
#include "store/credentialprompt.h"

#include <QCoreApplication>
#include <QThread>

#include "store/storeids.h"

namespace {
CCredentialPrompt::Factory& factorySlot()
{
    // Built on first call, so a factory can be set even during static initialization.
    static CCredentialPrompt::Factory factory;
    return factory;
}
} // namespace

CCredentialPrompt::CCredentialPrompt() = default;
CCredentialPrompt::~CCredentialPrompt() = default;

CCredentialPrompt& CCredentialPrompt::Instance()
{
    static CCredentialPrompt instance;
    return instance;
}

void CCredentialPrompt::SetFactory(Factory factory)
{
    factorySlot() = std::move(factory);
    // Drops a component the previous factory made; the next Prompt then builds from the new one.
    Instance().Release();
}

void CCredentialPrompt::Release()
{
    m_component.reset();
}

BOOL CCredentialPrompt::Prompt(CString* server, CString* user, CString* password, int* option, int, BOOL extra)
{
    // The prompt is a window: a worker that got here is refused as if cancelled, never shown one.
    if (const QCoreApplication* app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
        return FALSE;
    if (!m_component) {
        if (factorySlot())
            m_component = factorySlot()();
        if (!m_component)
            return FALSE;
    }
    CString caption;
    caption.LoadString(IDS_PROMPT_TITLE);
    CString text;
    text.LoadString(IDS_CREDENTIALS_PROMPT);

    // Work on copies: a cancelled or failed prompt leaves the caller's server, user and password
    // untouched, though option is already 0.
    CString newServer = server ? *server : CString();
    CString newUser = user ? *user : CString();
    CString newPassword;
    int newOption = 0;
    if (option)
        *option = 0;
    // Starts with all bits set, so a component that succeeds without writing flags counts as
    // confirmed with the Windows account.
    DWORD flags = 0xFFFFFFFFu;
    const HRESULT hr = m_component->Prompt(extra ? ModeLogOnExtra : ModeLogOn, caption, text, &newServer, &newUser,
                                           &newPassword, &newOption, &flags);
    if (FAILED(hr) || !(flags & ICredentialComponent::FlagOk))
        return FALSE;
    // An empty answer keeps the caller's server.
    if (server && !newServer.IsEmpty())
        *server = newServer;
    if (flags & ICredentialComponent::FlagUseWindowsAccount) {
        if (user)
            user->Empty();
        if (password)
            password->Empty();
    } else {
        if (user)
            *user = newUser;
        if (password)
            *password = newPassword;
    }
    if (option)
        *option = newOption;
    return TRUE;
}

BOOL CCredentialPrompt::ConfirmCredentials(CString* server, CString* user, CString* password, int option)
{
    if (!m_component)
        return FALSE;
    BOOL accepted = FALSE;
    const HRESULT hr = m_component->Confirm(server ? *server : CString(), user ? *user : CString(),
                                            password ? *password : CString(), 1, option, &accepted);
    return SUCCEEDED(hr) && accepted;
}
