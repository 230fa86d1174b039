#pragma once
// CCredentialPrompt: the process-wide holder of the credentials component used by the log-on.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"
#include "platform/components/icredentialcomponent.h"

#include <functional>
#include <memory>

class CCredentialPrompt {
public:
    using Factory = std::function<std::unique_ptr<ICredentialComponent>()>;

    // Prompt modes of the component.
    static constexpr int ModeLogOn = 21;
    static constexpr int ModeLogOnExtra = 22;

    CCredentialPrompt();
    ~CCredentialPrompt();
    CCredentialPrompt(const CCredentialPrompt&) = delete;
    CCredentialPrompt& operator=(const CCredentialPrompt&) = delete;

    // The one instance of the module.
    static CCredentialPrompt& Instance();
    // Installs how the component is created (the program's dialog, a test's script); an empty
    // factory means there is none, and every prompt answers FALSE without blocking.
    static void SetFactory(Factory factory);

    // Shows the prompt; TRUE when the administrator confirmed. server, user and password are in
    // and out; with the Windows-account choice user and password come back empty.
    BOOL Prompt(CString* server, CString* user, CString* password, int* option, int unused, BOOL extra = FALSE);
    BOOL ConfirmCredentials(CString* server, CString* user, CString* password, int option);
    // Drops the component (module exit; tests between cases).
    void Release();

private:
    std::unique_ptr<ICredentialComponent> m_component;
};
